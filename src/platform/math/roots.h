// Roots of one-variable polynomials and the curve routines built on them: real roots on an
// interval, inflection parameters, the unit tangent with degenerate ends, and the feet of the
// perpendiculars from a point onto a curve.
//
// Accuracy: roots are isolated by bisection with Taylor bounds at each piece's middle (which
// prove a discarded piece root-free and a kept one monotone, allowing for the rounding of
// Horner sums in the caller's own basis) and refined by safeguarded secant steps on that basis
// to a quarter of the parameter tolerance, so a simple root is as accurate as the polynomial's
// values allow; a root is lost only where the polynomial stays within the value tolerance of
// zero, and that stretch is then reported as an interval. At most 64 halvings and 20000 pieces
// per call; at most 200 refining steps per root.
//
// A non-zero status is reported under the routine's upper-case name.
#pragma once

#include <cstdint>
#include <span>

#include "platform/database/objects.h"

extern "C" {
// Real roots of p(t) = sum_k c(k) t^k within an interval.
//   c           in       [count]
//   count       in       1 to 64
//   interval    in       [2] reals [lo, hi], lo < hi
//   ptol        in       parameter tolerance (> 0): roots to that accuracy, and roots closer
//                        than it counted once
//   vtol        in       value tolerance (>= 0): |p| at or below it is zero
//   roots       out      [count - 1] reals, increasing
//   nroots      out      root count
//   crossings   out      [2 x count] crossing intervals: stretches longer than 4 parameter
//                        tolerances where p, not monotone, stays within the value tolerance (or
//                        its own rounding) and does not keep its sign across, or reaches an end
//                        of the interval, so that both ends matter
//   ncrossings  out      their count
//   touchings   out      [2 x count] touching intervals: such stretches that p leaves with the
//                        same sign on both sides, whose middle is the contact
//   ntouchings  out      their count
//   code        out
// Code: 0; -1 some interval was returned (the roots are still valid); 1 bad arguments, or
// memory exhausted; 2 the subdivision did not settle within its limits (all counts 0).
void mrs1d0(const double* c, const int32_t* count, const double* interval, const double* ptol,
            const double* vtol, double* roots, int32_t* nroots, double* crossings,
            int32_t* ncrossings, double* touchings, int32_t* ntouchings, int32_t* code);

// Inflection parameters of a 3D curve within an open interval: the parameters where the
// curvature vector C' x C'' vanishes and its component along the curve's main binormal changes
// sign (exact for plane curves; on a twisted curve only the points where C' x C'' vanishes as a
// whole count).
//   c         in       [3 x n] block
//   n         in       coefficient count (1 to 21)
//   interval  in       [2] reals [lo, hi], lo < hi
//   tol       in       parameter tolerance (> 0)
//   count     out
//   params    out      [2n] reals, increasing
//   code      out
// Code: 0 (also for a straight line: count 0); 1 bad arguments, or memory exhausted; 2 the
// root search failed.
void mflx31(const double* c, const int32_t* n, const double* interval, const double* tol,
            int32_t* count, double* params, int32_t* code);

// Unit tangent of a curve block at t, also where the first derivatives vanish: the tangent is
// taken from the first derivative C^(k) of norm above the tolerance, as the one-sided limit of
// the direction of travel, from the right except at or beyond the interval's upper end, where
// the left-hand limit (-1)^(k-1) C^(k) serves.
//   d         in       dimension (1 to 3)
//   n         in       coefficient count (1 to 21)
//   c         in       [d x n] block
//   t         in
//   tol       in       space tolerance (>= 0): a derivative of norm at or below it is null
//   interval  in       [2] reals [a, b], either order
//   tangent   out      [d] unit tangent
//   length    out      |C^(k)(t)|
//   order     out      k
//   side      out      +1 right-hand limit, -1 left-hand limit
//   status    out
// Status: 0; -1 every derivative is null at t (a curve reduced to a point: tangent 0, length
// 0, order 0); 1 bad arguments (nothing written), a derivative that overflows at t, or memory
// exhausted.
void mvtang(const int32_t* d, const int32_t* n, const double* c, const double* t, const double* tol,
            const double* interval, double* tangent, double* length, int32_t* order, int32_t* side,
            int32_t* status);

// Feet of the perpendiculars from a point onto a curve block between two limits: the
// parameters where (C(t) - P) . C'(t) = 0.
//   d          in       dimension (1 to 3)
//   n          in       coefficient count (1 to 21)
//   m          in       capacity of the block in coefficients (>= n)
//   c          in       [d x m] block, the first n columns read
//   limits     in       [2] reals [lo, hi], lo < hi
//   point      in       [d] P
//   stol       in       space tolerance: a foot is where the tangential part of C - P is at
//                       most it
//   dtol       in       stationary tolerance: the curve stands still where |C'| is at most it
//   ptol       in       parameter tolerance (> 0)
//   k          in       capacity of the outputs
//   nisolated  out      isolated count
//   isolated   out      [k] isolated parameters, increasing
//   nfirst     out      first count
//   first      out      [2 x k] first intervals: stretches of feet at one distance from P (arcs
//                       of a sphere about P)
//   nsecond    out      second count
//   second     out      [2 x k] second intervals: stretches where the curve stands still
//   work       out      [k] the distance from P to each isolated foot
//   status     out
// Status: 0; -2 the whole piece is one stretch of feet (degenerate projection: it is returned
// as the single interval of its kind); 1 bad arguments, or memory exhausted; 2 the root search
// failed; 3 more feet or stretches than the capacity k.
void mpjpc3(const int32_t* d, const int32_t* n, const int32_t* m, const double* c,
            const double* limits, const double* point, const double* stol, const double* dtol,
            const double* ptol, const int32_t* k, int32_t* nisolated, double* isolated,
            int32_t* nfirst, double* first, int32_t* nsecond, double* second, double* work,
            int32_t* status);
}

namespace qrk::math {

// The real roots of a polynomial on [lo, hi], as mrs1d0 defines them. A search finds a few,
// so they stay inline.
using RootList = db::SmallVector<double, 8>;
struct PolynomialRoots {
    RootList roots;
    RootList crossings; // pairs
    RootList touchings; // pairs
    bool settled = true;
};

// p(t) = sum_k coefficients[k] t^k on [lo, hi]; tolerances as for mrs1d0 (ptol > 0, vtol >= 0).
PolynomialRoots find_polynomial_roots(std::span<const double> coefficients, double lo, double hi,
                                      double ptol, double vtol);

} // namespace qrk::math
