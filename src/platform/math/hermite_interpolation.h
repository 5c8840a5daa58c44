// Two-point Hermite interpolation: the polynomial with given derivatives at both ends of an
// interval, in the power basis of the raw parameter.
//
// Accuracy: the block is the sum of the data times mherm2's basis on [c, d] (closed form on
// [0, 1], re-expressed by the exact binomial substitution), so it reproduces the data to a few
// units of rounding of sum_k |c_k| (|c| + |d - c|)^k / |d - c|^j on the derivative of order j:
// to about 1e-14 on unit data over intervals near the origin.
#pragma once

#include <cstdint>

extern "C" {
// The polynomial P of count = na + nb + 2 coefficients with P^(j)(c) = data_j (j = 0 to na)
// and P^(j)(d) = data_(na + 1 + j) (j = 0 to nb).
//   e       in       dimension (>= 1)
//   range   in       [2] reals [c, d], c < d, finite
//   na, nb  in       last orders at c and at d (>= 0)
//   data    in       [e x (na + nb + 2)] the na + 1 vectors at c, then the nb + 1 at d
//   count   out      na + nb + 2
//   coeffs  out      [e x count] (may be the data)
//   status  out
// Status: 0; 1 e < 1, a negative order, a count above 21, or c >= d or not finite (nothing
// written), or memory exhausted.
void mrpg2d(const int32_t* e, const double* range, const int32_t* na, const int32_t* nb,
            const double* data, int32_t* count, double* coeffs, int32_t* status);
}
