// Patch blocks of the mathematics layer: points and partial derivatives of a patch in the
// power basis (layout in platform/math/power_basis.h), iso-parameter curves and re-laying.
//
// Accuracy: every value is a nested Horner sum with fused multiply-adds (backward error of
// nu + nv units of rounding per coefficient); iso-parameter blocks are exact up to the same
// Horner rounding in the fixed parameter; re-laying copies exactly.
//
// A routine without a status reports an exception stopped at its entry (status 1) under its
// name, its outputs then unfinished.
#pragma once

#include <cstdint>
#include <span>

extern "C" {
// Point S(u, v) of a patch block.
//   d       in       dimension
//   nu, nv  in       counts
//   block   in       [ld x lu x lv]
//   ld      in       leading size (>= d)
//   lu, lv  in       leading sizes (lu >= nu, lv >= nv)
//   u, v    in
//   point   out      [d]
void mpoca2(const int32_t* d, const int32_t* nu, const int32_t* nv, const double* block,
            const int32_t* ld, const int32_t* lu, const int32_t* lv, const double* u,
            const double* v, double* point);

// Partial derivative d^(i+j) S / du^i dv^j at (u, v). Orders at or above the counts give
// zeros; a negative order gives zeros.
//   d       in       dimension
//   nu      in       count in u
//   lu      in       leading size (>= nu)
//   nv      in       count in v
//   block   in       [d x lu x nv]
//   u, v    in
//   i, j    in       orders
//   vector  out      [d]
void mdrvpk(const int32_t* d, const int32_t* nu, const int32_t* lu, const int32_t* nv,
            const double* block, const double* u, const double* v, const int32_t* i,
            const int32_t* j, double* vector);

// Every partial derivative of a 3D patch up to order m in each direction.
//   m       in       order
//   nu, nv  in       counts (1 to 21)
//   block   in       [3 x nu x nv]
//   u, v    in
//   out     out      [3 x (m + 1) x (m + 1)], entry (., a, b) the derivative of order a in u
//                    and b in v
//   status  out
// Status: 0; 1 m < 0, or a count below 1 or above 21 (nothing written), or memory exhausted.
void mdrcar(const int32_t* m, const int32_t* nu, const int32_t* nv, const double* block,
            const double* u, const double* v, double* out, int32_t* status);

// First partial derivative S_u (mdrpu1) or S_v (mdrpv1).
//   d       in       dimension
//   nu      in       count in u
//   lu      in       leading size
//   nv      in       count in v
//   block   in       [d x lu x nv]
//   u, v    in
//   vector  out      [d]
void mdrpu1(const int32_t* d, const int32_t* nu, const int32_t* lu, const int32_t* nv,
            const double* block, const double* u, const double* v, double* vector);
void mdrpv1(const int32_t* d, const int32_t* nu, const int32_t* lu, const int32_t* nv,
            const double* block, const double* u, const double* v, double* vector);

// Iso-parameter curve of a patch block.
//   d           in       dimension
//   nu, nv      in       counts
//   block       in       [ld x lu x lv]
//   ld, lu, lv  in       leading sizes
//   direction   in       1: u fixed, the curve runs in v; 2: v fixed, it runs in u
//   value       in       the fixed value
//   curve       out      [d x count]
//   count       out      nv for direction 1, nu for direction 2; 0 for another direction,
//                        nothing written
void mexis1(const int32_t* d, const int32_t* nu, const int32_t* nv, const double* block,
            const int32_t* ld, const int32_t* lu, const int32_t* lv, const int32_t* direction,
            const double* value, double* curve, int32_t* count);

// Curve block, along an iso-parameter line, of the e-th partial derivative across it.
//   ld, lu, lv  in       leading sizes
//   block       in       [ld x lu x lv]
//   d           in       dimension
//   nu, nv      in       counts
//   direction   in       1: u fixed, derivative in u, curve in v; 2: v fixed, derivative in
//                        v, curve in u
//   value       in       the fixed value
//   e           in       order (0: the iso curve itself)
//   curve       out      [d x count]; zeros when e reaches the count across
//   count       out      nv or nu; 0 and nothing written for e < 0 or another direction
void mexis2(const int32_t* ld, const int32_t* lu, const int32_t* lv, const double* block,
            const int32_t* d, const int32_t* nu, const int32_t* nv, const int32_t* direction,
            const double* value, const int32_t* e, double* curve, int32_t* count);

// Re-lays a packed block c(d, nu, nv) to leading sizes (ld, lu, lv), e.g. the 3 x 21 x 21
// working layout. The padding between coefficients (the entries of the first ld * lu * nv
// reals that hold no coefficient) is set to 0; nothing beyond is written. Sizes that do not
// fit (ld < d, lu < nu or lv < nv) leave out unchanged.
//   d, nu, nv   in       dimension and counts
//   ld, lu, lv  in       leading sizes (ld >= d, lu >= nu, lv >= nv)
//   block       in       [d x nu x nv]
//   out         out      [ld x lu x lv]; may be the block itself (in place)
void mfmca8(const int32_t* d, const int32_t* nu, const int32_t* nv, const int32_t* ld,
            const int32_t* lu, const int32_t* lv, const double* block, double* out);

// Packs a block held with leading sizes (ld, lu, lv) into c(d, nu, nv). Sizes that do not fit
// leave out unchanged.
//   ld, lu, lv  in       leading sizes
//   d, nu, nv   in       dimension and counts (d <= ld, nu <= lu, nv <= lv)
//   block       in       [ld x lu x lv]
//   out         out      [d x nu x nv]; may be the block itself
void mfmca9(const int32_t* ld, const int32_t* lu, const int32_t* lv, const int32_t* d,
            const int32_t* nu, const int32_t* nv, const double* block, double* out);

// Point and derivatives up to order n of a plane curve (u(t), v(t)) composed with a 3D patch:
// C(t) = S(u(t), v(t)).
//   nu      in       count in u
//   lu      in       leading size
//   nv      in       count in v
//   patch   in       [3 x lu x nv]
//   nc      in       curve count
//   curve   in       [2 x nc]
//   t       in
//   n       in       order (0 to 4)
//   out     out      [3 x (n + 1)], entry (., k) the k-th derivative of C
//   status  out
// Status: 0; 1 n outside 0..4, a patch count below 1 or above 21, lu < nu, or nc < 1, or
// memory exhausted.
void mdrcbl(const int32_t* nu, const int32_t* lu, const int32_t* nv, const double* patch,
            const int32_t* nc, const double* curve, const double* t, const int32_t* n, double* out,
            int32_t* status);
}

namespace qrk::math {
// The points S(u, v) of a patch block (as mpoca2 gives each, the same bits) at every pair of a u
// of us and a v of vs, u major: points[(i * vs.size() + j) * d + r] at (us[i], vs[j]). The block
// and its leading sizes as for mpoca2.
void patch_grid_points(int d, int nu, int nv, const double* block, int ld, int lu,
                       std::span<const double> us, std::span<const double> vs, double* points);
} // namespace qrk::math
