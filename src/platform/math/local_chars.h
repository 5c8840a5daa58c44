// Local differential characteristics of a curve block at a parameter: the Frenet frame, the
// curvature, and the torsion and rate of change of the curvature.
//
// Accuracy: closed formulas on the Horner values of the first three derivatives; the relative
// error of the curvature is a few units of rounding times |C'|^3 / |C' x C''|, and that of the
// third-order values grows with the same factor squared.
#pragma once

#include <cstdint>

extern "C" {
// Characteristics of the curve c(d, n) at t, as far as the order mask asks: 1 the unit tangent
// T; 3 also the unit principal normal N, the binormal B = T x N and the curvature k; 7 also the
// torsion and dk/ds, the derivative of the curvature by arc length. The tangent is the
// direction of travel (at or beyond the interval's upper end, the limit from the left).
//   d          in       dimension (1 to 3; missing components 0)
//   n          in       coefficient count (1 to 21)
//   c          in       [d x n] block
//   t          in
//   interval   in       [2] reals [a, b], either order
//   mask       in       1, 3 or 7
//   tol        in       tolerance (>= 0): a derivative, or a curvature, at or below it is null
//   order      out      of the derivative the tangent comes from
//   tangent    out      [3] T
//   normal     out      [3] N
//   binormal   out      [3] B
//   curvature  out      k
//   third      out      [2] torsion, dk/ds
//   flags      out      [3]: 1 when the tangent comes from a higher derivative, 1 when N, B
//                       and k are not defined, 1 when the third-order values are not defined
//                       (a value not asked for, or not defined, is 0 with flag 0 when not
//                       asked)
//   status     out
// Status: 0; -1 the first derivative is null: only the tangent is given; -2 the curvature is
// null: N, B, k and the third-order values are not defined; 1 bad arguments, or memory
// exhausted; 2 every derivative is null at t (a curve reduced to a point).
void mprcrb(const int32_t* d, const int32_t* n, const double* c, const double* t,
            const double* interval, const int32_t* mask, const double* tol, int32_t* order,
            double* tangent, double* normal, double* binormal, double* curvature, double* third,
            int32_t* flags, int32_t* status);
}
