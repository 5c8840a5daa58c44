// Grid surface evaluators: points and derivatives of a grid surface (SCA) at global parameters,
// through the patch whose span holds them (a parameter beyond the grid is evaluated on the end
// patch), derivatives rescaled by the chain rule of the linear map onto the patch's limits.
//
// mpogr2 and mpogr3 keep the grid, the located spans and the loaded patch (reused while (u, v)
// stays strictly inside the spans); mposca the grid's lists; mpo2id a record's lists and grids.
// Grid label 0 empties them. All arguments by address, status last, set to 0 on entry;
// non-zero statuses are reported under the routine's upper-case name.
#pragma once

#include <array>
#include <cstdint>
#include <span>

extern "C" {
// Point (orders (0, 0), d reals) or derivative of orders (i, j) of a grid surface.
//   d          in       the patches' dimension, at most 3
//   grid       in       SCA, or 0 to empty the memo
//   tol        in       [2] reals, U then V
//   u, v       in
//   orders     in       [2]
//   values     out      d reals
//   status     out
// Status: 0; 1 every failure (read, location, a span narrower than 1e-12, a patch dimension other
// than d, memory exhausted).
void mpogr2(const int32_t* d, const int32_t* grid, const double* tol, const double* u,
            const double* v, const int32_t* orders, double* values, int32_t* status);

// Point (n = 0) or every derivative up to order n in each direction (n > 0, d = 3).
//   d          in
//   grid       in       or 0 to empty the memo
//   lists      in       [2] parameter lists, U then V
//   u          in
//   tol_u      in       tolerance in U
//   v          in
//   tol_v      in       tolerance in V
//   n          in
//   values     out      (d, 0..n, 0..n) reals, entry (., a, b) of order a in u and b in v
//   status     out
// Status: 0; 1 every failure (memory exhausted too).
void mpogr3(const int32_t* d, const int32_t* grid, const int32_t* lists, const double* u,
            const double* tol_u, const double* v, const double* tol_v, const int32_t* n,
            double* values, int32_t* status);

// Derivative of orders (i, j) at n points of an iso-parameter line of a 3D grid surface.
//   patches    in       patch list (LCA) or grid
//   lists      in       [2] parameter lists, U then V
//   direction  in       1 the line at u = w, 2 the line at v = w
//   w          in
//   tol_w      in       tolerance for w
//   n          in
//   t          in       [n] parameters
//   eps        in       [n] tolerances
//   orders     in       [2]
//   values     out      3 x n reals
//   status     out
// Status: 0; 1 every failure (and a direction other than 1 and 2, a patch not of dimension 3,
// memory exhausted).
void mpogrl(const int32_t* patches, const int32_t* lists, const int32_t* direction, const double* w,
            const double* tol_w, const int32_t* n, const double* t, const double* eps,
            const int32_t* orders, double* values, int32_t* status);

// mpogrl on a grid given by its label (its lists memoised).
//   grid       in       or 0 to empty the memo
//   direction .. values as mpogrl, from the direction on
//   status     out
// Status: 0; 1 every failure (memory exhausted too).
void mposca(const int32_t* grid, const int32_t* direction, const double* w, const double* tol_w,
            const int32_t* n, const double* t, const double* eps, const int32_t* orders,
            double* values, int32_t* status);

// Point at (u, v) of one of three grids sharing their parameter lists: record R's constituent 1
// is a list L whose constituent 1 is grid 0 and constituents 2 and 3 the U and V lists; grids 1
// and 2 are R's constituents 2 and 3.
//   d          in
//   record     in       R, or 0 to empty the memo
//   u, v       in
//   which      in       0, 1 or 2; another value does nothing
//   values     out      d reals
//   status     out
// Status: 0; 1 memory exhausted; 2 reading R's structure; 3 the evaluation.
void mpo2id(const int32_t* d, const int32_t* record, const double* u, const double* v,
            const int32_t* which, double* values, int32_t* status);
}

namespace qrk::eval {

// Derivatives of orders (i, j), none (0, 0), of a grid surface at (u, v) as mpogr2 (d = 3) gives
// them one by one, where mpogr2 would read nothing, trace nothing and answer 0: its memo holds
// grid and a patch of dimension 3 whose spans hold (u, v) strictly, and the debug level is below
// 2. True then, with orders[k]'s derivative at out[3k]; false, with nothing done, otherwise.
bool kept_grid_derivatives(int32_t grid, double u, double v,
                           std::span<const std::array<int32_t, 2>> orders, double* out);

// What mpogr2's memo holds of the patch it located last on grid, when that location was made for
// exactly (u, v) and tol [2]: the patch list, the U and V lists, the columns, the patch's number
// and label, the spans it was found in, its limits and the ratios of its limits to the spans.
// True then; false, nothing written, otherwise.
struct LocatedGridPatch {
    int32_t patches = 0;
    std::array<int32_t, 2> lists{};
    int32_t columns = 0;
    int32_t number = 0;
    int32_t label = 0;
    std::array<double, 4> span{};
    std::array<double, 4> box{};
    std::array<double, 2> ratio{};
};
bool located_grid_patch(int32_t grid, double u, double v, const double* tol, LocatedGridPatch* out);

// The block read_patch_block(label, area, d, nu, nv) reads, where mpogr2's memo holds label's
// patch and its d nu nv reals fit area: those copied, with d, nu and nv, and true; false,
// nothing written, otherwise.
bool kept_patch_block(int32_t label, std::span<double> area, int32_t& d, int32_t& nu, int32_t& nv);

} // namespace qrk::eval
