// Vector basics of the mathematics layer: scalar and cross products, lengths, distances,
// angles, and the layer's own parametric and spatial tolerances.
//
// Accuracy: sc, zsnorm and dsptpt are sums of products with fused multiply-adds (relative
// error about n units of rounding on each term); pvec is exact up to one rounding per
// component after cancellation; mangle uses the half-angle formula on the normalised
// vectors, accurate to a few units of rounding over the whole range [0, pi], also near 0 and pi.
//
// A routine without a status reports an exception stopped at its entry (status 1) under its
// name; one returning a value then returns 0, the others leave their outputs unfinished.
#pragma once

#include <cstdint>

extern "C" {
// Scalar product of u and v.
// Arguments: n in; u in [n]; v in [n].
// Returns: u . v; 0 for n < 1.
double sc(const int32_t* n, const double* u, const double* v);

// Euclidean length of v.
// Arguments: n in; v in [n].
// Returns: |v|; 0 for n < 1.
double zsnorm(const int32_t* n, const double* v);

// Cross product of two 3-vectors: w = u x v.
// Arguments: u in [3]; v in [3]; w out [3] (may be u or v).
void pvec(const double* u, const double* v, double* w);

// Distance between points p and q; 0 for n < 1.
// Arguments: n in; p in [n]; q in [n]; d out.
void dsptpt(const int32_t* n, const double* p, const double* q, double* d);

// Angle between u and v, in [0, 180] degrees and [0, pi] radians.
// Arguments: n in; u in [n]; v in [n]; degrees out; radians out; status out.
// Status: 0; 1 n < 1, or a vector of zero or non-finite length (both angles set to 0), or
// memory exhausted.
void mangle(const int32_t* n, const double* u, const double* v, double* degrees, double* radians,
            int32_t* status);

// Determinant of the symmetric 2 x 2 matrix ((a11, a12), (a12, a22)), guarded for a Newton
// step: when |det| is below threshold times the larger of |a11 a22| and a12^2 (a matrix that
// is singular to that relative precision), the determinant used is that bound with the sign
// of det (+ for 0), so that dividing by it never blows up. A zero matrix gives det = threshold.
// Arguments: a11 in; a22 in; a12 in; threshold in (relative, e.g. 0.0001); det out.
void mtesvp(const double* a11, const double* a22, const double* a12, const double* threshold,
            double* det);

// Axis-aligned box of n points of dimension d held with leading size ld.
//   d        in       dimension
//   n        in       point count
//   points   in       [ld x n]
//   ld       in       leading size (>= d)
//   lower    out      [d] lower corner
//   extents  out      [d] largest minus smallest coordinate
//   code     out
// Code: 0; 1 d < 1, n < 1 or ld < d (nothing written), or memory exhausted.
void mbtcx2(const int32_t* d, const int32_t* n, const double* points, const int32_t* ld,
            double* lower, double* extents, int32_t* code);

// The layer's parametric tolerance: the null parameter distance DDPARNUL of the context last
// received by mcxcom (its default, 1e-08, before any).
// Arguments: value out.
void meps1(double* value);

// The layer's spatial tolerance: the null space distance DDSPANUL of the context last
// received by mcxcom (its default, 1e-09, before any).
// Arguments: value out.
void meps3d(double* value);
}
