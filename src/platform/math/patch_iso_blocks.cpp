// Derivative blocks, iso-parameter curves and repacking of 3D patch blocks.
#include "platform/math/patch_iso_blocks.h"

#include "platform/math/block_limits.h"
#include "platform/math/patch_blocks.h"
#include "platform/runtime/entry_barrier.h"

namespace {

// A named constant because the routines called below take their sizes by address.
constexpr int32_t dim = qrk::math::space_components;

bool valid_count(int32_t n) {
    return n >= 1 && n <= qrk::math::max_coefficients;
}

// One extraction for S, S_u and S_v alike: each block is passed with its own counts.
void iso(int32_t nu, int32_t nv, const double* block, int32_t direction, double value,
         double* curve) {
    if (!valid_count(nu) || !valid_count(nv))
        return;
    // mexis1 must have somewhere to write the count, but callers already know it from nu or nv.
    int32_t count = 0;
    // The block is packed, so its dimension and counts serve again as its leading sizes.
    mexis1(&dim, &nu, &nv, block, &dim, &nu, &nv, &direction, &value, curve, &count);
}

} // namespace

extern "C" {

void vderiv(const int32_t* counts, const double* block, int32_t* out_counts, double* out,
            const int32_t* direction) {
    qrk::rt::guard_void("VDERIV", 1, [&] {
        // Cleared before any test, so every early return reports an empty block. The input counts
        // are read afterwards, so counts and out_counts must be separate arrays.
        out_counts[0] = 0;
        out_counts[1] = 0;
        const int32_t nu = counts[0], nv = counts[1];
        if (!valid_count(nu) || !valid_count(nv) || (*direction != 1 && *direction != 2))
            return;
        const bool in_u = *direction == 1;
        const int32_t mu = in_u ? nu - 1 : nu, mv = in_u ? nv : nv - 1;
        if (mu < 1 || mv < 1)
            return;
        for (int32_t j = 0; j < mv; ++j)
            for (int32_t i = 0; i < mu; ++i) {
                // The source lies one degree higher in the chosen direction, and that degree is
                // the factor. With nu 4, nv 2 in u, entry (2, 1) is written at 3 * (2 + 3 * 1) =
                // 15 from 3 * (3 + 4 * 1) = 21, times 3.
                const int32_t si = in_u ? i + 1 : i, sj = in_u ? j : j + 1;
                const double factor = in_u ? si : sj;
                for (int32_t r = 0; r < dim; ++r)
                    out[r + dim * (i + mu * j)] = factor * block[r + dim * (si + nu * sj)];
            }
        // Set only once the coefficients are written, so non-zero counts mean a finished block.
        out_counts[0] = mu;
        out_counts[1] = mv;
    });
}

void veisov(const int32_t* nu, const int32_t* nv, const double* block, const double* v,
            double* curve) {
    qrk::rt::guard_void("VEISOV", 1, [&] { iso(*nu, *nv, block, 2, *v, curve); });
}

void veisou(const int32_t* nu, const int32_t* nv, const double* block, const double* u,
            double* curve) {
    qrk::rt::guard_void("VEISOU", 1, [&] { iso(*nu, *nv, block, 1, *u, curve); });
}

void vlstce(const int32_t* nu, const int32_t* nv, const int32_t* lead, const double* block,
            const int32_t* lu, double* out) {
    qrk::rt::guard_void("VLSTCE", 1, [&] {
        if (!valid_count(*nu) || !valid_count(*nv) || *lead < *nu || *lead < *nv || *lu < *nu)
            return;
        // Packing comes first and leaves the coefficients tight at the front of out. With nu 2 and
        // lu 4, coefficient (0, 1) lands at 6 and the second step moves it to 12.
        mfmca9(&dim, lead, lead, &dim, nu, nv, block, out);
        // Works in place, which mfmca8 allows, and zeroes the padding. When lu equals nu the
        // packed block is already the result.
        if (*lu > *nu)
            mfmca8(&dim, nu, nv, &dim, lu, nv, out, out);
    });
}
}
