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
// Arguments: dimension d (1 to 3; missing components 0); count n (1 to 21); block c(d, n); t;
// interval [a, b] (2 reals, either order); mask (1, 3 or 7); tolerance (>= 0: a derivative,
// or a curvature, at or below it is null); order out, of the derivative the tangent comes from;
// T(3), N(3), B(3) out; curvature out; third(2) out: torsion, dk/ds; flags(3) out: 1 when the
// tangent comes from a higher derivative, 1 when N, B and k are not defined, 1 when the third-
// order values are not defined (a value not asked for, or not defined, is 0 with flag 0 when
// not asked); status.
// Status: 0; -1 the first derivative is null: only the tangent is given; -2 the curvature is
// null: N, B, k and the third-order values are not defined; 1 bad arguments; 2 every
// derivative is null at t (a curve reduced to a point).
void mprcrb(const int32_t* d, const int32_t* n, const double* c, const double* t,
            const double* interval, const int32_t* mask, const double* tol, int32_t* order,
            double* tangent, double* normal, double* binormal, double* curvature, double* third,
            int32_t* flags, int32_t* status);
}
