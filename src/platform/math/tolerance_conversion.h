// Conversion of a distance tolerance into tolerances on the derivatives of a curve at the two
// ends of its parameter range.
//
// Accuracy: each value is tol j! / L^j built by j multiplications and divisions (a few units of
// rounding); it is the Taylor-term bound: a change d in the j-th derivative at an end moves the
// point at parameter distance L from that end by d L^j / j!, so the values keep every such move
// within tol over the range given.
#pragma once

#include <cstdint>

extern "C" {
// Tolerances on the derivatives of orders 0 to n0 at the start of [a, b] and 0 to n1 at its
// end: value j is tol j! / (b - a)^j.
//   tol     in       distance tolerance (finite, >= 0)
//   range   in       [2] reals [a, b], b - a > 0 and finite
//   n0      in       last order at the start (-1: none, up to 20)
//   n1      in       last order at the end (-1: none, up to 20)
//   mode    in       1
//   values  out      [n0 + n1 + 2] the n0 + 1 values of the start, then the n1 + 1 of the end
//   status  out
// Status: 0; 1 b - a not positive or not finite, tol negative or not finite, a count outside
// -1 to 20, or a mode other than 1 (nothing written).
void mrpg1d(const double* tol, const double* range, const int32_t* n0, const int32_t* n1,
            const int32_t* mode, double* values, int32_t* status);
}
