// The power-basis block over [0, 1] of a Bezier control polygon of any dimension and leading
// size: the inverse of cpolyg.
//
// Accuracy: coefficient j is C(n - 1, j) times the j-th forward difference of the poles, the
// differences taken one level at a time. Integer poles and equal poles come out exactly (a
// constant, or a line through integer poles, has exact differences). Otherwise the transform,
// exact in real arithmetic, has a condition that grows fast with the count: each level doubles
// the rounding of the one before and the binomials multiply it again, about C(n - 1, j) 2^j
// units of rounding on the largest pole. A round trip through cpolyg of coefficients of size 1
// keeps about 13 digits at 8 coefficients and only about 7 at 21.
#pragma once

#include <cstdint>

extern "C" {
// Power coefficients over [0, 1] of n Bezier poles.
//   d       in       dimension (>= 1)
//   ld      in       leading size (>= d)
//   n       in       count (1 to 21)
//   poles   in       [ld x n]
//   block   out      [ld x n], the first d reals of each coefficient written; may be the poles
//   status  out
// Status: 0; 1 bad arguments (nothing written), or memory exhausted.
void polygc(const int32_t* d, const int32_t* ld, const int32_t* n, const double* poles,
            double* block, int32_t* status);
}
