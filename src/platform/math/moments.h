// Moments and point-set shape of curve blocks in the mathematics layer: the centroid and
// principal axes of a chain of curve blocks and of a set of patches, the mean plane of a chain
// of curve blocks and of a set of points, the meeting point of a line and a plane, the plane of
// three or four points and its classification, Bezier poles of a 3D block, and the extremes of
// a polynomial on an interval.
//
// Accuracy: the moments are integrated by 20-point Gauss-Legendre rules on 16 equal pieces of
// every block (exact for the polynomial parts up to degree 39 per piece; the speed |C'| is
// smooth away from cusps, where the error stays below 1e-10 of the moments for the curves of
// the pile); the axes come from a symmetric eigen decomposition (accurate to the unit of
// rounding of the largest value). The patch moments use the same rule on 4 x 4 equal pieces
// of [-1, 1]^2 (exact for the polynomial parts up to degree 39 per piece in each direction;
// for the area element of a smooth patch the moments come to about 1e-12 of their size). The
// least-squares plane of points is exact up to the rounding of its 3 x 3 eigen decomposition;
// the meeting point of a line and a plane is one division. The extremes come from the roots of the
// derivative found by mrs1d0 (platform/math/roots.h).
//
// A non-zero status is reported under the routine's upper-case name.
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

// Centroid, principal axes and principal values of 3D patch blocks over [-1, 1]^2 weighted by
// area, by mblcr4's rules: value k = sqrt(3 lambda_k) (the half-extents of a uniform spread),
// decreasing; axes by columns, each with its largest component positive and axis 3 = axis 1 x
// axis 2 (the normal of a planar set); classify alike.
// Arguments:
//   mu        in   largest count in u (1 to 21)
//   mv        in   largest count in v (1 to 21)
//   dim       in   dimension (3)
//   n         in   patch count (>= 1)
//   blocks    in   (3, mu, mv, n): patch k's coefficient (i, j) of component r at
//                  r + 3 (i + mu (j + mv (k - 1)))
//   nus       in   (n) counts in u (1 to mu)
//   nvs       in   (n) counts in v (1 to mv)
//   classify  in   logical, as mblcr4's
//   centroid  out  (3)
//   axes      out  (3, 3)
//   values    out  (3)
//   status    out
// Status: 0; 1 bad arguments; 2 total area zero (nothing written).
void mblsr2(const int32_t* mu, const int32_t* mv, const int32_t* dim, const int32_t* n,
            const double* blocks, const int32_t* nus, const int32_t* nvs, const int32_t* classify,
            double* centroid, double* axes, double* values, int32_t* status);

// Mean plane of 3D curve blocks over [0, 1] from their arc-length moments (mblcr4): point the
// centroid, normal axis 3 of the moments; code 1 when value 3 <= tol (planar within tol), else
// 0. Arguments:
//   n       in   block count (>= 1)
//   counts  in   (n) coefficient counts (1 to 21)
//   blocks  in   (3, 21, n): block k at 63 (k - 1)
//   tol     in   space tolerance (>= 0)
//   code    out
//   point   out  (3)
//   normal  out  (3)
//   status  out
// Status: 0; 1 bad arguments; 20 value 2 <= tol or no length: a straight or point-like chain
// has no mean plane (code, point and normal not written).
void mvdrpn(const int32_t* n, const int32_t* counts, const double* blocks, const double* tol,
            int32_t* code, double* point, double* normal, int32_t* status);

// Least-squares plane of 2m points: point the centroid, normal the unit eigenvector of the
// smallest scatter eigenvalue, turned so that the first m points (a loop's edge starts, in
// loop order) run counter-clockwise about it; where those m points enclose no area the loop is
// read as the starts interleaved with the other m points (start i, point m + i, ...).
// Arguments: m in (>= 2); points(3, 2m) in; tol in (>= 0); normal(3) out; point(3) out; aux
// out (the largest distance of a point from the plane); status out.
// Status: 0; 1 bad arguments; 2 every point within tol of one line (nothing written).
void vplmo2(const int32_t* m, const double* points, const double* tol, double* normal,
            double* point, double* aux, int32_t* status);

// The point Q = P + s D where the line through P along D meets the plane through P0 with
// normal N. Arguments: P(3) in; P0(3) in; N(3) in; D(3) in; Q(3) out; status out.
// Status: 0; 1 |N . D| <= 1e-12 |N| |D| (the line is parallel to the plane, or N or D is
// null) or a non-finite point (Q not written).
void pjptpl(const double* p, const double* p0, const double* n, const double* d, double* q,
            int32_t* status);
}
