// Small dense linear systems of the mathematics layer solved in place of their right-hand
// sides, by Gaussian elimination with partial pivoting.
//
// Accuracy: backward stable in practice (growth factor of partial pivoting); the solution's
// relative error is about the condition number times the unit of rounding.
#pragma once

#include <cstdint>

extern "C" {
// Solves A X = B and writes X over B.
//   a     in       [lda x n] A (not changed)
//   b     in/out   [ldb x m] B, then X
//   n     in       order (1 to 21)
//   m     in       right-hand sides (>= 1)
//   w1    out      [n x n] the eliminated matrix
//   w2    out      [n] the pivot rows, as reals
//   lda   in       (>= n)
//   ldb   in       (>= n)
//   eps   in       a pivot at or below eps times the largest entry of A makes the system
//                  singular
//   code  out
// Code: 1 solved; 2 singular (B unchanged); 3 bad arguments (nothing written) or memory
// exhausted (B unchanged).
void rslw(const double* a, double* b, const int32_t* n, const int32_t* m, double* w1, double* w2,
          const int32_t* lda, const int32_t* ldb, const double* eps, int32_t* code);
}
