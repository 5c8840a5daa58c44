// Curve blocks of the mathematics layer: points, derivatives and derivative blocks of a curve
// in the power basis (layout in platform/math/power_basis.h).
//
// Accuracy: every value is a Horner sum with fused multiply-adds on exactly scaled
// coefficients (backward error of n units of rounding per coefficient); derivative blocks and
// degree elevation are exact up to one rounding of k * c per coefficient.
#pragma once

#include <cstdint>

extern "C" {
// Point P(t) of a curve block. Arguments: dimension d; coefficient count n; block c(ld, n);
// leading size ld (>= d); parameter t; point(d) out. n < 1 gives the origin; d < 1 writes
// nothing.
void mpocrb(const int32_t* d, const int32_t* n, const double* block, const int32_t* ld,
            const double* t, double* point);

// k-th derivative of a curve block at t. Arguments: count n; dimension d; block c(d, n);
// order k; parameter t; vector(d) out. k = 0 gives the point, k >= n (or k < 0) zeros.
void mdrvck(const int32_t* n, const int32_t* d, const double* block, const int32_t* k,
            const double* t, double* vector);

// Point and derivatives up to order k at t. Arguments: order k; dimension d; count n; block
// c(d, n); parameter t; out(d, 0..k) out, entry (., j) the j-th derivative; status.
// Status: 0; 1 k < 0, d < 1 or n < 0 (nothing written).
void mdrvcb(const int32_t* k, const int32_t* d, const int32_t* n, const double* block,
            const double* t, double* out, int32_t* status);

// Block of the k-th derivative. Arguments: dimension d; count n; block c(d, n); order k;
// count n' out = max(n - k, 1); block c'(d, n') out (zeros when k >= n). An order below 1 copies
// the block; out may not overlap the input.
void mcdriv(const int32_t* d, const int32_t* n, const double* block, const int32_t* k,
            int32_t* count, double* out);

// Coefficients of the first derivative, stored three reals apart. Arguments: dimension d
// (1 to 3); count n; block c(d, n); count out = n - 1, the derivative's coefficient count (a
// caller that already holds n - 1 gets it back unchanged); c'(3, n - 1) out, components beyond
// d set to 0. n < 2 gives count 0 and writes nothing; d outside 1 to 3 gives count 0.
void derivc(const int32_t* d, const int32_t* n, const double* block, int32_t* count, double* out);

// Degree elevation in place: the same curve written with m coefficients (in the power basis
// the new leading coefficients are zero). Arguments: dimension d; count n in/out (m on
// success); block c(d, m) in/out, room for m coefficients; target count m; status.
// Status: 0 (also when m <= n: nothing changes); 1 d < 1, n < 1 or m above 21.
void maugcv(const int32_t* d, int32_t* n, double* block, const int32_t* m, int32_t* status);
}
