// Grid surface evaluators: points and derivatives of a grid surface (SCA) at global parameters,
// through the patch whose span holds them (a parameter beyond the grid is evaluated on the end
// patch), derivatives rescaled by the chain rule of the linear map onto the patch's limits.
//
// mpogr2 and mpogr3 keep the grid, the located spans and the loaded patch (reused while (u, v)
// stays strictly inside the spans); mposca the grid's lists; mpo2id a record's lists and grids.
// Grid label 0 empties them. All arguments by address, status last, set to 0 on entry;
// non-zero statuses are reported under the routine's upper-case name.
#pragma once

#include <cstdint>

extern "C" {
// Point (orders (0, 0), d reals) or derivative of orders (i, j) of a grid surface. Arguments:
// dimension d (the patches' dimension, at most 3); grid; tolerances [2] (U, V); u; v; orders
// [2]; values out. Status 1 for every failure (read, location, a span narrower than 1e-12, a
// patch dimension other than d).
void mpogr2(const int32_t* d, const int32_t* grid, const double* tol, const double* u,
            const double* v, const int32_t* orders, double* values, int32_t* status);

// Point (n = 0) or every derivative up to order n in each direction (n > 0, d = 3): values(d,
// 0..n, 0..n), entry (., a, b) of order a in u and b in v. Arguments: d; grid; parameter lists
// [2] (U, V); u; tolerance in U; v; tolerance in V; n; values out. Status 1 for every failure.
void mpogr3(const int32_t* d, const int32_t* grid, const int32_t* lists, const double* u,
            const double* tol_u, const double* v, const double* tol_v, const int32_t* n,
            double* values, int32_t* status);

// Derivative of orders (i, j) at n points of an iso-parameter line of a 3D grid surface.
// Arguments: patch list (LCA) or grid; parameter lists [2] (U, V); direction (1: line at u = w,
// 2: line at v = w); w; tolerance for w; n; parameters t(n); tolerances eps(n); orders [2];
// values out (3 x n). Status 1 for every failure (and a direction other than 1 and 2 or a patch
// not of dimension 3).
void mpogrl(const int32_t* patches, const int32_t* lists, const int32_t* direction, const double* w,
            const double* tol_w, const int32_t* n, const double* t, const double* eps,
            const int32_t* orders, double* values, int32_t* status);

// mpogrl on a grid given by its label (its lists memoised). Arguments: grid; then those of
// mpogrl from the direction on. Status 1 for every failure.
void mposca(const int32_t* grid, const int32_t* direction, const double* w, const double* tol_w,
            const int32_t* n, const double* t, const double* eps, const int32_t* orders,
            double* values, int32_t* status);

// Point at (u, v) of one of three grids sharing their parameter lists: record R's constituent 1
// is a list L whose constituent 1 is grid 0 and constituents 2 and 3 the U and V lists; grids 1
// and 2 are R's constituents 2 and 3. Arguments: d; R; u; v; which (0, 1 or 2; another value
// does nothing); values out. Statuses: 2 reading R's structure; 3 the evaluation.
void mpo2id(const int32_t* d, const int32_t* record, const double* u, const double* v,
            const int32_t* which, double* values, int32_t* status);
}
