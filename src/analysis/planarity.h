// Planarity of curves: the centroid, principal axes and principal values of a curve weighted
// by arc length (mevfcr), and the decision whether a space curve lies in a plane within a
// tolerance (splacr), with its mean plane and its box in the principal frame.
//
// Principal values: dim non-negative lengths in decreasing order (mblcr4 of
// platform/math/moments.h); the axes are the columns of a dim x dim matrix, axis 3 the normal
// of the mean plane, axis 1 the direction of the mean line. Count of negligible values against
// eps: 3 when eps >= value 1 (a point), else 2 when eps >= value 2 (straight), else 1 when the
// dimension is 2 or eps >= value 3 (planar), else 0 (not decided by the moments).
//
// All arguments by address, status last (0 on entry), reported under the routine's name when
// non-zero. Calls into the evaluation subsystem: vmgscr, vlnmg0, sposcr, mpomc2, shfscp.
#pragma once

#include <cstdint>

extern "C" {
// Moments of a curve.
//   curve     in      CRB, LCB or SCR
//   dim       in      2 or 3, the curve's
//   tol       in
//   classify  in      logical
//   count     out     set when classify is true
//   centroid  out     [dim] reals
//   axes      out     [dim * dim] reals
//   values    out     [dim] reals
//   status    out
// centroid, axes and values are 0 before they are computed.
// Status: 0; 1 wrong kind or dimension; 2 the moments failed (a curve of zero length); 100 a
// work array request failed, or memory exhausted; 500 a record read failed.
void mevfcr(const int32_t* curve, const int32_t* dim, const double* tol, const int32_t* classify,
            int32_t* count, double* centroid, double* axes, double* values, int32_t* status);

// Whether a space curve lies in a plane within tol.
//   curve      in      CRB, CBL, LCB or SCR
//   tol        in
//   dim        in      3
//   planar     out     logical: -1 true, 0 false
//   centroid   out     [3] reals
//   axes       out     [9] reals
//   box        out     [6] reals, the minima then the maxima of the curve's coordinates
//                      in the principal frame
//   deviation  out
//   status     out
// Status: 0; -12 the curve is straight (planar true); 1 wrong kind or dimension, failed
// normalisation, a null parameter interval ("SRECCR: Intervalle de definition NUL" on the
// debug unit), or memory exhausted; 2 the length failed; 3 the pole test of a parabolic arc
// failed; 4 the sampling or the plane routine failed; 5 the moments; 6 the plane deviation; 7
// the box; 13 the curve's length, or every principal value, at or below tol. Non-planar returns
// and status 13 keep what was computed so far (0 at first).
void splacr(const int32_t* curve, const double* tol, const int32_t* dim, int32_t* planar,
            double* centroid, double* axes, double* box, double* deviation, int32_t* status);
}

namespace qrk::analysis {

// A curve normalised for the recognition tools (vmgscr mode 0: a CRB, CBL or one-curve LCB
// becomes a one-constituent SCR), its length and, for an SCR, its parameter range.
struct NormalisedCurve {
    int32_t label = 0;
    double length = 0.0;
    bool composite = false;
    double t0 = 0.0;
    double t1 = 0.0;
};

// Normalises and measures the curve (length with tol). Returns 0; 1 the normalisation failed,
// or a null parameter range ("SRECCR: Intervalle de definition NUL" on the debug unit); 2 the
// length failed; 13 the length at or below tol.
int32_t normalise_curve(int32_t curve, double tol, NormalisedCurve& out);

} // namespace qrk::analysis
