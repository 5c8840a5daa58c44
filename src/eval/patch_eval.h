// Patch evaluators with caches: a partial derivative of a patch at (u, v) (mpomca), and the
// derivatives at n points of an iso-parameter line (mpnmca one pair of orders, mdnmca every pair
// up to given orders).
//
// Each routine keeps the blocks of the last two patches it read (first in, first out); label 0
// empties its cache. Blocks hold at most 3969 reals. Direction 1 is the line u = value (running
// in v), direction 2 the line v = value. All arguments by address, status last, set to 0 on
// entry; the status is reported on every exit.
#pragma once

#include <cstdint>

extern "C" {
// Partial derivative of orders (i, j) of a patch (the point for (0, 0)); no limits test.
//   label      in       any record reaching an ECA, or 0 to empty the cache
//   u, v       in
//   i, j       in       the orders
//   d          in       dimension, <= 3
//   values     out      d reals, the patch's dimension filled
//   status     out
// Status: 0; 1 a failed read, a block too large, or memory exhausted; 2 a negative order, d above
// 3 or a patch dimension above d.
void mpomca(const int32_t* label, const double* u, const double* v, const int32_t* i,
            const int32_t* j, const int32_t* d, double* values, int32_t* status);

// Derivative of orders (i, j) at n points of an iso-parameter line.
//   label      in       or 0 to empty the cache
//   direction  in
//   value      in
//   n          in
//   t          in       [n] reals
//   i, j       in
//   d          in       <= 3
//   values     out      d x n reals, d apart
//   status     out
// Status: as mpomca, and 2 for a direction other than 1 and 2. Reported under "MPOCAR".
void mpnmca(const int32_t* label, const int32_t* direction, const double* value, const int32_t* n,
            const double* t, const int32_t* i, const int32_t* j, const int32_t* d, double* values,
            int32_t* status);

// Every derivative of orders (a, b), a <= i and b <= j, at n points of an iso-parameter line.
//   label      in       or 0 to empty the cache
//   direction  in
//   value      in
//   n          in
//   t          in       [n] reals
//   m          in       maximum order
//   i, j       in
//   d          in       leading size
//   values     out      (d, 0..m, 0..m, n) reals, entry (., a, b, p) the derivative of order a in
//                       u and b in v at point p
//   status     out
// Status: 0; 1 a failed read, a block too large, or memory exhausted; 2 a negative order, i or j
// above m, a patch dimension above d or a direction other than 1 and 2.
void mdnmca(const int32_t* label, const int32_t* direction, const double* value, const int32_t* n,
            const double* t, const int32_t* m, const int32_t* i, const int32_t* j, const int32_t* d,
            double* values, int32_t* status);
}

namespace qrk::eval {

// mpomca without its report (the dispatch's innermost path): its status.
int32_t patch_derivative(int32_t label, double u, double v, int32_t i, int32_t j, int32_t d,
                         double* values);

} // namespace qrk::eval
