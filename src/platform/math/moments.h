// Moments and point-set shape of curve blocks in the mathematics layer: the centroid and
// principal axes of a chain of curve blocks, the plane of three or four points and its
// classification, Bezier poles of a 3D block, and the extremes of a polynomial on an interval.
//
// Accuracy: the moments are integrated by 20-point Gauss-Legendre rules on 16 equal pieces of
// every block (exact for the polynomial parts up to degree 39 per piece; the speed |C'| is
// smooth away from cusps, where the error stays below 1e-10 of the moments for the curves of
// the pile); the axes come from a symmetric eigen decomposition (accurate to the unit of
// rounding of the largest value). The extremes come from the roots of the derivative found by
// mrs1d0 (platform/math/roots.h).
#pragma once

#include <cstdint>

extern "C" {
// Centroid, principal axes and principal values of curve blocks weighted by arc length. With L
// the total length, G the centroid and S = (1/L) integral of (C - G)(C - G)^T ds, the axes are
// the unit eigenvectors of S (columns of a d x d matrix, right-handed in 3D) and value k is
// sqrt(3 lambda_k): the half-extent of a uniform spread with that variance (half the length
// of a segment along its axis), in decreasing order.
//   d             in       dimension (2 or 3)
//   mc            in       largest count (1 to 21)
//   n             in       block count (>= 1)
//   blocks        in       [d x mc x n], block k at d mc (k - 1)
//   counts        in       [n]
//   orientations  in       [n] (the moments do not depend on them)
//   limits        in       [2 x n], (start, end) of each block
//   classify      in       logical: when true, a value whose lambda is within 64 units of
//                          rounding of lambda_1 is set to 0, so that exactly straight or
//                          planar chains give exact zeros
//   centroid      out      [d]
//   axes          out      [d x d]
//   values        out      [d]
//   status        out
// Status: 0; 1 bad arguments, or memory exhausted; 2 total length zero.
void mblcr4(const int32_t* d, const int32_t* mc, const int32_t* n, const double* blocks,
            const int32_t* counts, const int32_t* orientations, const double* limits,
            const int32_t* classify, double* centroid, double* axes, double* values,
            int32_t* status);

// Plane of 3 or 4 points. Plane data (10 reals): 1 the point count; 2 the alignment height,
// the largest distance of a point from the line through the two points farthest apart; 3 the
// deviation, the largest distance of a point from the plane (0 for 3 points or in 2D); 4..6 the
// unit normal (0 when the points are aligned; in 2D (0, 0, 1)); 7..9 the point of the plane
// (the first point); 10 the distance of the two farthest points.
// Arguments: d in (2 or 3); count in (3 or 4); points in [d x count]; work out [count] (the
// signed distances of the points from the plane); plane out [10]; status out.
// Status: 0; 1 bad arguments, or memory exhausted; 2 the points coincide.
void mckpl0(const int32_t* d, const int32_t* count, const double* points, double* work,
            double* plane, int32_t* status);

// Shape of the point set mckpl0 described, within tol: "LINE" every point within tol of the
// line through the two farthest; "QCQU" four points in 3D, not aligned, one farther than tol
// from their plane; "PLAN" otherwise (not aligned, in a plane).
// Arguments: d in; plane in [10]; tol in; code out (4 characters); code length in.
// No status: an exception stopped at the entry is reported (status 1) under the routine's
// name, the code then unwritten.
void mckent(const int32_t* d, const double* plane, const double* tol, char* code, int code_len);

// Bezier poles over [0, 1] of a 3D block.
// Arguments: n in (1 to 21); block in [3 x n]; poles out [3 x n]; status out.
// Status: 0; 1 bad arguments, or memory exhausted.
void mcpol3(const int32_t* n, const double* block, double* poles, int32_t* status);

// Largest and smallest value of p(t) = sum_k c(k) t^k on [a, b], with their parameters.
//   n           in       coefficient count (1 to 21)
//   c           in       [n]
//   interval    in       [2] reals [a, b], a <= b
//   eps         in       (> 0) the parameter accuracy of the extremes
//   largest     out
//   smallest    out
//   t_largest   out      t of the largest
//   t_smallest  out      t of the smallest
//   status      out
// Status: 0; -10 the root search did not settle: the values are the bounds of the Bezier
// coefficients on [a, b], which enclose p, and the parameters are not located (set to a);
// 1 bad arguments, or memory exhausted.
void mbtpnu(const int32_t* n, const double* c, const double* interval, const double* eps,
            double* largest, double* smallest, double* t_largest, double* t_smallest,
            int32_t* status);
}
