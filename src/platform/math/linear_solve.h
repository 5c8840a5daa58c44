// Small dense linear systems of the mathematics layer solved in place of their right-hand
// sides, by Gaussian elimination with partial pivoting.
//
// Accuracy: backward stable in practice (growth factor of partial pivoting); the solution's
// relative error is about the condition number times the unit of rounding.
#pragma once

#include <cstdint>

extern "C" {
// Solves A X = B and writes X over B. Arguments: A(lda, n) (not changed); B(ldb, m) in/out;
// n (1 to 21); m (>= 1) right-hand sides; w1(n, n) out (the eliminated matrix); w2(n) out (the
// pivot rows, as reals); lda (>= n); ldb (>= n); eps (a pivot at or below eps times the
// largest entry of A makes the system singular); code. Code: 1 solved; 2 singular (B
// unchanged); 3 bad arguments (nothing written).
void rslw(const double* a, double* b, const int32_t* n, const int32_t* m, double* w1, double* w2,
          const int32_t* lda, const int32_t* ldb, const double* eps, int32_t* code);
}
