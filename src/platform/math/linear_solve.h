// Small dense linear systems of the mathematics layer, by Gaussian elimination with partial
// pivoting, and the eigen-decomposition of a symmetric matrix.
//
// Accuracy: the eliminations are backward stable in practice (growth factor of partial
// pivoting); the solution's relative error is about the condition number times the unit of
// rounding. The eigen-decomposition runs cyclic Jacobi rotations until the off-diagonal part's
// Frobenius norm is at most the tolerance times the matrix's (never below 4 n units of
// rounding), at most 60 sweeps: each eigenvalue is then within that norm of an exact one, and
// each eigenvector's error is about it divided by the gap to the nearest other eigenvalue.
#pragma once

#include <array>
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

// Solves A X = B by Gaussian elimination with partial pivoting, for any size.
//   n          in       order (>= 1)
//   ld         in       leading size of A, B and X (>= n)
//   nrhs       in       number of right-hand sides (>= 1)
//   a          in       A (ld, n), by columns; not changed
//   b          in       B (ld, nrhs); not changed unless X is B
//   threshold  in       pivot threshold (>= 0): a pivot of absolute value at or below it fails
//   work       out      n (n + nrhs) reals
//   x          out      X (ld, nrhs); may be B
//   status     out
// Status: 0; 1 a pivot at or below the threshold (X not written); 2 bad arguments (a size out
// of range, a non-finite or negative threshold, a missing array). Reported under "MRSLWD".
void mrslwd(const int32_t* n, const int32_t* ld, const int32_t* nrhs, const double* a,
            const double* b, const double* threshold, double* work, double* x, int32_t* status);

// Eigenvalues and unit eigenvectors of a symmetric matrix, by cyclic Jacobi rotations.
//   a          in/out   A (ld, n): its lower triangle is read; overwritten
//   n          in       order, 1 to 21
//   ld         in       leading size of A and of the vectors (>= n)
//   tol        in       convergence threshold relative to the matrix norm (>= 0)
//   values     out      n eigenvalues, decreasing
//   vectors    out      (ld, n): column k the unit eigenvector of value k, its first component
//                       of largest magnitude (ties within 1e-8 relative) positive
//   w1, w2     out      work, n reals each
//   status     out
// Status: 0; 1 bad arguments (a size out of range, a non-finite entry or tolerance); 2 no
// convergence within the sweep limit (outputs not to be used). Reported under "VPVPSY".
void vpvpsy(double* a, const int32_t* n, const int32_t* ld, const double* tol, double* values,
            double* vectors, double* w1, double* w2, int32_t* status);
}

namespace qrk::math {
// vpvpsy on a 3 x 3 matrix (n = ld = 3), for the inner loops of the searches: the same values,
// vectors and status, bit for bit, without the argument checks (tol finite and >= 0 is the
// caller's to give) and the exception barrier; a non-zero status is reported under "VPVPSY"
// as vpvpsy reports it. a is taken by value, so the caller's matrix is kept.
int32_t symmetric_eigen3(std::array<double, 9> a, double tol, std::array<double, 3>* values,
                         std::array<double, 9>* vectors);
} // namespace qrk::math
