// Normals of patches given as a pair of blocks, so that they stay defined on degenerate sides:
// block A serves the derivatives in u and block B those in v, and the normal is the direction
// of W = A_u x B_v. A patch without degenerate side is given twice; on a side that collapses,
// the caller hands the auxiliary patch whose derivative across replaces the vanishing one.
//
// Blocks: dimension d (1 to 3, missing components taken as 0), counts nu, nv (1 to 21),
// leading sizes lu (>= nu), lv (>= nv), block c(d, lu, lv). Work per point: 27 reals,
// W(3, 0..2, 0..2), entry (., a, b) the derivative of order a in u and b in v of W.
//
// Accuracy: W and its derivatives are exact sums of products of Horner values (a few units of
// rounding relative to |A_u| |B_v|); the derivatives of the normal come from truncated Taylor
// arithmetic on W / |W| (exact series algebra), so their relative error is that of W times the
// amplification |W^(a,b)| / |W|, which mdrnn2 refuses beyond 10^digits. The fallback normal at a
// singular point is the exact limit of the normal along the way into the box when the first or
// second directional derivative of W is non-zero; otherwise it is sampled at a regular point
// at most 2^-nstep of the box away.
#pragma once

#include <cstdint>

extern "C" {
// W and its derivatives up to order m in each direction at (u, v).
//   d         in       dimension (1 to 3)
//   nu1, nv1  in       counts of A
//   lu1, lv1  in       leading sizes of A
//   a         in       [d x lu1 x lv1] block A
//   nu2, nv2  in       counts of B
//   lu2, lv2  in       leading sizes of B
//   b         in       [d x lu2 x lv2] block B
//   u, v      in
//   m         in       0 to 2
//   orders    in       [2] integers (i, j), 0 to m
//   work      out      [27] (entries beyond order m set to 0)
//   code      out
// Code: 0; 1 bad arguments (nothing written), or memory exhausted.
void mdrnnn(const int32_t* d, const int32_t* nu1, const int32_t* nv1, const int32_t* lu1,
            const int32_t* lv1, const double* a, const int32_t* nu2, const int32_t* nv2,
            const int32_t* lu2, const int32_t* lv2, const double* b, const double* u,
            const double* v, const int32_t* m, const int32_t* orders, double* work, int32_t* code);

// The same at n points of an iso-parameter line.
//   d .. b     in       the blocks as for mdrnnn
//   direction  in       1: the line u = w, point p at (w, t(p)); 2: the line v = w, at
//                       (t(p), w)
//   w          in
//   n          in       0 to 65 (0 does nothing)
//   t          in       [n]
//   m          in
//   orders     in       [2]
//   work       out      [27 x n]
//   code       out
// Code: 0; 1 bad arguments, or memory exhausted.
void mdnnnn(const int32_t* d, const int32_t* nu1, const int32_t* nv1, const int32_t* lu1,
            const int32_t* lv1, const double* a, const int32_t* nu2, const int32_t* nv2,
            const int32_t* lu2, const int32_t* lv2, const double* b, const int32_t* direction,
            const double* w, const int32_t* n, const double* t, const int32_t* m,
            const int32_t* orders, double* work, int32_t* code);

// Unit normal at (u, v) from the work of mdrnnn, with the fallback at singular points. The
// point is regular when the parallelogram of A_u and B_v has a height above the space
// tolerance, |W| > tol(2) max(|A_u|, |B_v|); elsewhere the normal is the limit of W / |W| when
// (u, v) is approached from the box's centre.
//   d .. b  in       the blocks as for mdrnnn
//   u, v    in
//   ubox    in       [2] reals [u0, u1]
//   vbox    in       [2] reals [v0, v1]
//   work    in       [27] as mdrnnn left it
//   tol     in       [2] reals: parametric (not read) and space
//   nstep   in       1 to 50, halvings allowed to the sampled fallback
//   normal  out      [3]
//   length  out      |W| of the vector the normal was taken from
//   flag1   out      1 when A_u vanishes (or A_u and B_v are parallel) and the fallback served
//   flag2   out      1 when B_v vanishes (or they are parallel)
//   code    out
// Code: 0 (with a flag set the normal is the fallback's, and no derivative of it is offered);
// 1 bad arguments, or memory exhausted; 100 no normal exists near the point (normal set to 0).
void mvtnm0(const int32_t* d, const int32_t* nu1, const int32_t* nv1, const int32_t* lu1,
            const int32_t* lv1, const double* a, const int32_t* nu2, const int32_t* nv2,
            const int32_t* lu2, const int32_t* lv2, const double* b, const double* u,
            const double* v, const double* ubox, const double* vbox, const double* work,
            const double* tol, const int32_t* nstep, double* normal, double* length, int32_t* flag1,
            int32_t* flag2, int32_t* code);

// Derivatives of the unit normal N = W / |W| up to order m in each direction.
//   dv            in       value dimension (1 to 3: the first dv components are written)
//   pd            in       patch dimension (1 to 3)
//   m             in       0 to 2
//   orders        in       [2] (i, j), 0 to m
//   digits        in       1 to 15
//   flag1, flag2  in       as mvtnm0 set them
//   work          in       [27] of mdrnnn
//   values        out      [dv x (m + 1) x (m + 1)], entry (., a, b) at r + dv (a + (m + 1) b)
//   code          out
// Code: 0; 1 bad arguments, or memory exhausted; 100 |W| = 0, or a derivative of W exceeds
// 10^digits |W| (the derivatives of N would carry no significant digit); 200 a flag is set
// (only the normal exists there).
void mdrnn2(const int32_t* dv, const int32_t* pd, const int32_t* m, const int32_t* orders,
            const int32_t* digits, const int32_t* flag1, const int32_t* flag2, const double* work,
            double* values, int32_t* code);

// One derivative of the unit normal at (u, v): mdrnnn, mvtnm0 over the box [0, 1]^2 with the
// layer's tolerances and 10 halvings, and mdrnn2 with 10 digits.
//   pd          in       patch dimension (1 to 3)
//   nu1 .. b    in       the blocks as for mdrnnn (dimension pd)
//   u, v        in
//   orders      in       [2] (i, j), 0 to 2 each
//   values      out      [pd] the first pd components of the (i, j) derivative of N
//   status      out
// Status: 0; 2 bad arguments, or memory exhausted; 100 no normal at the point, or derivatives
// without significant digits; 200 derivatives asked where only the fallback normal exists.
void mponnn(const int32_t* pd, const int32_t* nu1, const int32_t* nv1, const int32_t* lu1,
            const int32_t* lv1, const double* a, const int32_t* nu2, const int32_t* nv2,
            const int32_t* lu2, const int32_t* lv2, const double* b, const double* u,
            const double* v, const int32_t* orders, double* values, int32_t* status);
}

namespace qrk::math {

// The unit normal that mdrnnn (m = 2), mvtnm0 (space tolerance space_tol) and mdrnn2 (m = 2, 10
// digits) give at a point where their answer is plain: true, with normal (3 reals) as mdrnn2's
// entry (0, 0), when the point is regular and a bound on every derivative of W up to order 2
// shows that mdrnn2 answers 0; false, writing nothing, where those routines must run (a bad
// argument, a singular point, derivatives that may pass mdrnn2's limit).
bool plain_unit_normal(int32_t d, int32_t nu1, int32_t nv1, int32_t lu1, int32_t lv1,
                       const double* a, int32_t nu2, int32_t nv2, int32_t lu2, int32_t lv2,
                       const double* b, double u, double v, double space_tol, double* normal);

} // namespace qrk::math
