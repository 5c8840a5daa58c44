// Patch blocks of the mathematics layer: points and partial derivatives of a patch in the
// power basis (layout in platform/math/power_basis.h), iso-parameter curves and re-laying.
//
// Accuracy: every value is a nested Horner sum with fused multiply-adds (backward error of
// nu + nv units of rounding per coefficient); iso-parameter blocks are exact up to the same
// Horner rounding in the fixed parameter; re-laying copies exactly.
#pragma once

#include <cstdint>

extern "C" {
// Point S(u, v) of a patch block. Arguments: dimension d; counts nu, nv; block
// c(ld, lu, lv); leading sizes ld (>= d), lu (>= nu), lv (>= nv); u; v; point(d) out.
void mpoca2(const int32_t* d, const int32_t* nu, const int32_t* nv, const double* block,
            const int32_t* ld, const int32_t* lu, const int32_t* lv, const double* u,
            const double* v, double* point);

// Partial derivative d^(i+j) S / du^i dv^j at (u, v). Arguments: dimension d; count nu;
// leading size lu (>= nu); count nv; block c(d, lu, nv); u; v; orders i, j; vector(d) out.
// Orders at or above the counts give zeros; a negative order gives zeros.
void mdrvpk(const int32_t* d, const int32_t* nu, const int32_t* lu, const int32_t* nv,
            const double* block, const double* u, const double* v, const int32_t* i,
            const int32_t* j, double* vector);

// Every partial derivative of a 3D patch up to order m in each direction. Arguments: m;
// counts nu, nv; block c(3, nu, nv); u; v; out(3, 0..m, 0..m) out, entry (., a, b) the
// derivative of order a in u and b in v; status.
// Status: 0; 1 m < 0, or a count below 1 or above 21 (nothing written).
void mdrcar(const int32_t* m, const int32_t* nu, const int32_t* nv, const double* block,
            const double* u, const double* v, double* out, int32_t* status);

// First partial derivatives S_u and S_v. Arguments: dimension d; count nu; leading size lu;
// count nv; block c(d, lu, nv); u; v; vector(d) out.
void mdrpu1(const int32_t* d, const int32_t* nu, const int32_t* lu, const int32_t* nv,
            const double* block, const double* u, const double* v, double* vector);
void mdrpv1(const int32_t* d, const int32_t* nu, const int32_t* lu, const int32_t* nv,
            const double* block, const double* u, const double* v, double* vector);

// Iso-parameter curve of a patch block. Arguments: dimension d; counts nu, nv; block
// c(ld, lu, lv); leading sizes ld, lu, lv; direction (1: u fixed, the curve runs in v; 2: v
// fixed, it runs in u); fixed value; curve c'(d, count) out; count out (nv for direction 1,
// nu for direction 2; 0 for another direction, nothing written).
void mexis1(const int32_t* d, const int32_t* nu, const int32_t* nv, const double* block,
            const int32_t* ld, const int32_t* lu, const int32_t* lv, const int32_t* direction,
            const double* value, double* curve, int32_t* count);

// Curve block, along an iso-parameter line, of the e-th partial derivative across it.
// Arguments: leading sizes ld, lu, lv; block c(ld, lu, lv); dimension d; counts nu, nv;
// direction (1: u fixed, derivative in u, curve in v; 2: v fixed, derivative in v, curve in u);
// fixed value; order e (0: the iso curve itself); curve c'(d, count) out; count out (nv or
// nu; zeros when e reaches the count across; count 0 and nothing written for e < 0 or another
// direction).
void mexis2(const int32_t* ld, const int32_t* lu, const int32_t* lv, const double* block,
            const int32_t* d, const int32_t* nu, const int32_t* nv, const int32_t* direction,
            const double* value, const int32_t* e, double* curve, int32_t* count);

// Re-lays a packed block c(d, nu, nv) to leading sizes (ld, lu, lv), e.g. the 3 x 21 x 21
// working layout. Arguments: d, nu, nv; ld (>= d), lu (>= nu), lv (>= nv); block in; out, which
// may be the block itself (in place). The padding between coefficients (the entries of the
// first ld * lu * nv reals that hold no coefficient) is set to 0; nothing beyond is written.
// Sizes that do not fit (ld < d, lu < nu or lv < nv) leave out unchanged.
void mfmca8(const int32_t* d, const int32_t* nu, const int32_t* nv, const int32_t* ld,
            const int32_t* lu, const int32_t* lv, const double* block, double* out);

// Packs a block held with leading sizes (ld, lu, lv) into c(d, nu, nv). Arguments: ld, lu, lv;
// d (<= ld), nu (<= lu), nv (<= lv); block in; out, which may be the block itself. Sizes that
// do not fit leave out unchanged.
void mfmca9(const int32_t* ld, const int32_t* lu, const int32_t* lv, const int32_t* d,
            const int32_t* nu, const int32_t* nv, const double* block, double* out);

// Point and derivatives up to order n of a plane curve (u(t), v(t)) composed with a 3D patch:
// C(t) = S(u(t), v(t)). Arguments: count nu; leading size lu; count nv; patch block
// c(3, lu, nv); curve count nc; curve block (2, nc); t; order n (0 to 4); out(3, 0..n) out,
// entry (., k) the k-th derivative of C; status.
// Status: 0; 1 n outside 0..4, a patch count below 1 or above 21, lu < nu, or nc < 1.
void mdrcbl(const int32_t* nu, const int32_t* lu, const int32_t* nv, const double* patch,
            const int32_t* nc, const double* curve, const double* t, const int32_t* n, double* out,
            int32_t* status);
}
