// The two-point Hermite basis of the mathematics layer, in the power basis of the raw
// parameter like every other block.
//
// Accuracy: the basis is built in closed form on [0, 1] (products of small integer
// polynomials, exact up to rounding of coefficients that stay below 2^53 for n <= 20) and
// re-expressed on [a, b] by the exact binomial substitution; the result inherits that
// substitution's rounding (about n^2 units on sum_k |c_k| (|a| + |b - a|)^k / |b - a|^k).
#pragma once

#include <cstdint>

extern "C" {
// Hermite basis on [a, b] with derivatives up to order k1 at a and k2 at b (n = k1 + k2 + 2
// basis polynomials, each of degree n - 1). Column k of h holds the n power-basis
// coefficients (raw parameter t) of the polynomial whose derivative of order k is 1 at a and
// whose other derivatives up to k1 at a and up to k2 at b are 0 (k = 0..k1), then those for
// the end data: column k1 + 1 + m is 1 in derivative m at b (m = 0..k2).
// Arguments: interval in [2] reals [a, b]; orders in [2] integers (k1, k2); ld in, leading
// size of h (>= n); work (not used: the basis needs no caller storage); h out [ld x n]; code
// out.
// Code: 0; 1 a negative order, n above ld or above 21, a = b, or a non-finite bound, or memory
// exhausted.
void mherm2(const double* interval, const int32_t* orders, const int32_t* ld, double* work,
            double* h, int32_t* code);
}
