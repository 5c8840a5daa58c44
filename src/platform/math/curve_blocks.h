// Curve blocks of the mathematics layer: points, derivatives and derivative blocks of a curve
// in the power basis (layout in platform/math/power_basis.h), reversal, an upper bound of a
// polynomial over an interval, and the tolerance of a null arc.
//
// Accuracy: every value is a Horner sum with fused multiply-adds on exactly scaled
// coefficients (backward error of n units of rounding per coefficient); derivative blocks and
// degree elevation are exact up to one rounding of k * c per coefficient. Reversal is a Taylor
// shift, exact for coefficients that are small integers and otherwise within about n^2 units of
// rounding of sum_k |c_k| 2^k. The polynomial bound is the largest Bernstein coefficient on the
// interval plus twice a rounding allowance of (m^2 sum_k |c_k| M^k + 3 m sum_k |q_k|) units of
// rounding, M = |a| + |b - a| and q the coefficients on [0, 1]: never below a value of the
// polynomial there, and above its maximum by at most the Bernstein form's own excess (none
// when the largest coefficient is an end one, the value at that end) plus that allowance.
//
// A routine without a status reports an exception stopped at its entry (status 1) under its
// name, its outputs then unfinished.
#pragma once

#include <cstdint>

extern "C" {
// Point P(t) of a curve block. n < 1 gives the origin; d < 1 writes nothing.
// Arguments: d in; n in; block in [ld x n]; ld in (>= d); t in; point out [d].
void mpocrb(const int32_t* d, const int32_t* n, const double* block, const int32_t* ld,
            const double* t, double* point);

// k-th derivative of a curve block at t. k = 0 gives the point, k >= n (or k < 0) zeros.
// Arguments: n in; d in; block in [d x n]; k in; t in; vector out [d].
void mdrvck(const int32_t* n, const int32_t* d, const double* block, const int32_t* k,
            const double* t, double* vector);

// Point and derivatives up to order k at t.
//   k       in       order (>= 0)
//   d       in       dimension (>= 1)
//   n       in       coefficient count (>= 0)
//   block   in       [d x n]
//   t       in
//   out     out      [d x (k + 1)], entry (., j) the j-th derivative
//   status  out
// Status: 0; 1 k < 0, d < 1 or n < 0 (nothing written), or memory exhausted.
void mdrvcb(const int32_t* k, const int32_t* d, const int32_t* n, const double* block,
            const double* t, double* out, int32_t* status);

// Block of the k-th derivative, n' = max(n - k, 1) coefficients (zeros when k >= n). An order
// below 1 copies the block.
// Arguments: d in; n in; block in [d x n]; k in; count out (n'); out out [d x n'] (not
// overlapping the input).
void mcdriv(const int32_t* d, const int32_t* n, const double* block, const int32_t* k,
            int32_t* count, double* out);

// Coefficients of the first derivative, stored three reals apart, components beyond d set to
// 0. count = n - 1, the derivative's coefficient count (a caller that already holds n - 1 gets
// it back unchanged); n < 2 gives count 0 and writes nothing; d outside 1 to 3 gives count 0.
// Arguments: d in (1 to 3); n in; block in [d x n]; count out; out out [3 x (n - 1)].
void derivc(const int32_t* d, const int32_t* n, const double* block, int32_t* count, double* out);

// Degree elevation in place: the same curve written with m coefficients (in the power basis
// the new leading coefficients are zero).
// Arguments: d in; n in/out (m on success); block in/out [d x m], room for m coefficients; m
// in; status out.
// Status: 0 (also when m <= n: nothing changes); 1 d < 1, n < 1 or m above 21, or memory
// exhausted.
void maugcv(const int32_t* d, int32_t* n, double* block, const int32_t* m, int32_t* status);

// Point of a 2D curve block at t. Arguments: order in (coefficient count); c in (2, order); t
// in; point out (2). An order below 1 gives the origin and reports 1 under "VPSCR2".
void vpscr2(const int32_t* order, const double* c, const double* t, double* point);

// Reversal of a 3D curve block: the block of C(1 - s) on [0, 1].
// Arguments: n in (1 to 21); c in (3, n); out out (3, n; may be c); status out.
// Status: 0; 1 n outside 1 to 21 (nothing written). Reported under "VCVINV".
void vcvinv(const int32_t* n, const double* c, double* out, int32_t* status);

// The same for a 2D block c(2, n). Reported under "VCVIN2".
void vcvin2(const int32_t* n, const double* c, double* out, int32_t* status);

// Upper bound of p(t) = sum_k poly(k) t^(k - 1) over [a, b].
// Arguments: m in (1 to 42); poly in (m); interval in (a, b; a <= b); value out; work out (m
// reals); status out.
// Status: 0; 1 bad arguments (m outside 1 to 42, a > b, a non-finite coefficient or bound;
// value not written). Reported under "MBTPNP".
void mbtpnp(const int32_t* m, const double* poly, const double* interval, double* value,
            double* work, int32_t* status);

// The length below which a 2D arc counts as null: the layer's parametric tolerance (as meps1).
// Arguments: eps out.
void mveps3(double* eps);
}
