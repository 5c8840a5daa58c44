// Tangents and moving frames of curve blocks: the unit tangent from the first non-null
// derivative, with the normal direction that the next derivatives give; the Frenet frame and
// its derivative; the unit tangent with its first and second derivatives.
//
// Blocks c(d, n) in the power basis (platform/math/power_basis.h), d at most 3, n at most 21.
//
// Accuracy: every output is a closed formula on Horner values of the derivatives (a few units
// of rounding relative to the sizes of the derivatives used, divided by |C'| for each order of
// differentiation of the tangent and by |C' x C''| for the torsion).
#pragma once

#include <cstdint>

extern "C" {
// Unit tangent of a 3D block at t, from its first derivative of norm above eps (the right-hand
// direction of travel).
// Arguments: n in; block in [3 x n]; t in; eps in; tangent out [3]; status out.
// Status: 0; 1 every derivative at or below eps, or n outside 1 to 21 (tangent not written),
// or memory exhausted.
void mtgcb1(const int32_t* n, const double* block, const double* t, const double* eps,
            double* tangent, int32_t* status);

// Unit tangent with the data of its derivative. The tangent is mvtang's: from the first
// derivative C^(k) of norm l above eps, as the direction of travel (from the left at or beyond
// the interval's upper end). The normal data come from the first derivative C^(m), m > k,
// whose part p orthogonal to C^(k) is longer than eps: x = |p| and w = +-p / |p|, the sign that
// of the tangent against C^(k). Then the derivative of the unit tangent is x w / (k l) when
// m = k + 1, and 0 when the next derivatives are parallel to the tangent.
//   d         in       dimension (1 to 3)
//   n         in       coefficient count (1 to 21)
//   block     in       [d x n]
//   t         in
//   eps       in
//   interval  in       [2] reals [a, b]
//   tangent   out      [d]
//   l         out      |C^(k)|
//   k         out
//   a         out      flag: 1 when a normal direction was found, else 0
//   w         out      [d]
//   x         out
//   m         out      0 when none was found
//   b         out      flag: 1 when m = k + 1, else 0
//   status    out
// Status: 0; -1 every derivative is null (tangent 0, k 0); -2 the tangent is given but its
// derivative is degenerate (flag a or flag b 0; w and x are 0 without a normal); 1 bad
// arguments (nothing written), or memory exhausted.
void mdiedr(const int32_t* d, const int32_t* n, const double* block, const double* t,
            const double* eps, const double* interval, double* tangent, double* l, int32_t* k,
            int32_t* a, double* w, double* x, int32_t* m, int32_t* b, int32_t* status);

// Frenet frame of a 3D block at t: the unit tangent T (mdiedr, right-hand), the unit principal
// normal N (towards the centre of curvature) and B = T x N; the layer's spatial tolerance is
// the null length.
//   n       in       coefficient count
//   block   in       [3 x n]
//   t       in
//   tt      out      [3] T
//   nn      out      [3] N
//   bb      out      [3] B
//   status  out
// Status: 0; 1 no tangent (every derivative null), or memory exhausted; 2 no normal (the
// derivatives after the tangent's are parallel to it, as on a line; T is set); 3 bad arguments.
void vtrfrt(const int32_t* n, const double* block, const double* t, double* tt, double* nn,
            double* bb, int32_t* status);

// Frenet frame of a 3D block at t and its derivative, from the Frenet-Serret formulas
// T' = v k N, N' = -v k T + v tau B, B' = -v tau N (v = |C'|, k the curvature, tau the
// torsion).
//   n           in       coefficient count
//   block       in       [3 x n]
//   t           in
//   option      in       1: derivatives by arc length (the formulas without the factor v);
//                        any other value: by the parameter t
//   tt, nn, bb  out      [3] each: T, N, B
//   dt, dn, db  out      [3] each: T', N', B'
//   status      out
// Status: 0; 1 |C'| at or below the layer's spatial tolerance, or memory exhausted; 2 C'' has
// no part orthogonal to C' above it (no normal); 3 bad arguments.
void vtdfrt(const int32_t* n, const double* block, const double* t, const int32_t* option,
            double* tt, double* nn, double* bb, double* dt, double* dn, double* db,
            int32_t* status);

// Unit tangent T = C' / |C'| and, up to the order asked, its derivatives T' and T'' with
// respect to t.
//   d       in       dimension (1 to 3)
//   n       in       coefficient count (1 to 21)
//   block   in       [d x n]
//   t       in
//   eps     in
//   limits  in       [2] reals [a, b] (the side of the tangent at the upper end, as mdiedr)
//   order   in       0 to 2
//   tt      out      [d] T
//   t1      out      [d] T' (not written beyond the order)
//   t2      out      [d] T'' (not written beyond the order)
//   status  out
// Status: 0; 1 every derivative is null at t (no tangent), or memory exhausted; 2 the first
// derivative is null, the tangent comes from a higher one, and derivatives were asked (T is
// given); 3 bad arguments.
void mtrdfrt(const int32_t* d, const int32_t* n, const double* block, const double* t,
             const double* eps, const double* limits, const int32_t* order, double* tt, double* t1,
             double* t2, int32_t* status);
}
