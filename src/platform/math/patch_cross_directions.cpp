// Cross directions on a patch.
#include "platform/math/patch_cross_directions.h"

#include <cmath>
#include <cstddef>

#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/power_basis.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace math = qrk::math;

namespace {

// Both ends pass. A count of 1 is constant in that direction, and derivt then gives a block of
// zeros.
bool valid_count(int32_t n) {
    return n >= 1 && n <= math::max_coefficients;
}

} // namespace

extern "C" {

// The result keeps the counts and leading sizes of the input instead of dropping a degree, so
// mdarbx can evaluate it with the patch's own nu, nv and lu.
void derivt(const int32_t* d, const int32_t* ld, const int32_t* lu, const int32_t* nu,
            const int32_t* nv, const double* block, const int32_t* direction, double* out,
            int32_t* status) {
    qrk::rt::guard_status("DERIVT", status, 1, [&] {
        *status = 0;
        if (*d < 1 || *ld < *d || !valid_count(*nu) || !valid_count(*nv) || *lu < *nu ||
            (*direction != 1 && *direction != 2)) {
            *status = 1;
            qrk::db::report("DERIVT", *status);
            return;
        }
        const std::ptrdiff_t ldim = *ld, row = ldim * *lu;
        const bool along_u = *direction == 1;
        // Increasing degree: coefficient k + 1 is read before the write at k overwrites it.
        for (int j = 0; j < *nv; ++j)
            for (int i = 0; i < *nu; ++i) {
                // The source index is also the factor, since c x^k has derivative k c x^(k-1).
                // Coefficients 5, 4, 7 become 4, 14, 0.
                const int next = along_u ? i + 1 : j + 1;
                const bool top = along_u ? next == *nu : next == *nv;
                // For the top coefficient this offset can lie past the block, so the loop below
                // must test top before it reads. With ldim 3, lu 4, i 1, j 2 along u, offset 30 is
                // read and 27 written.
                const std::ptrdiff_t from = along_u ? ldim * next + row * j : ldim * i + row * next;
                for (int r = 0; r < *d; ++r)
                    out[r + ldim * i + row * j] = top ? 0.0 : next * block[r + from];
            }
    });
}

// Nothing checks that su and sv belong to patch, so a caller that changes the patch must form them
// again first.
void mdarbx(const int32_t* nu, const int32_t* nv, const int32_t* lu, const double* patch,
            const double* su, const double* sv, const int32_t* nc, const double* curve,
            const double* t, double* direction, int32_t* status) {
    qrk::rt::guard_status("MDARBX", status, 1, [&] {
        *status = 0;
        if (!valid_count(*nu) || !valid_count(*nv) || *lu < *nu || !valid_count(*nc) ||
            !std::isfinite(*t)) {
            *status = 1;
            qrk::db::report("MDARBX", *status);
            return;
        }
        const int32_t first = 1;
        double c[6];
        // Order 1 fills c with the point in c[0..2] and C'(t) in c[3..5].
        mdrcbl(nu, lu, nv, patch, nc, curve, t, &first, c, status);
        if (*status != 0) {
            *status = 1;
            qrk::db::report("MDARBX", *status);
            return;
        }
        // The curve interleaves u and v, hence the stride of 2 and the start at curve + 1 for v.
        // Order 0 gives the value itself.
        const double u = math::horner_derivative(*nc, curve, 2, 0, *t);
        const double v = math::horner_derivative(*nc, curve + 1, 2, 0, *t);
        double du[3], dv[3], normal[3], across[3];
        math::horner_patch_point(3, *nu, *nv, su, 3, *lu, u, v, du);
        math::horner_patch_point(3, *nu, *nv, sv, 3, *lu, u, v, dv);
        pvec(du, dv, normal);
        const int32_t three = 3;
        const double* tangent = c + 3;
        const double speed = zsnorm(&three, tangent), area = zsnorm(&three, normal);
        double eps = 0.0;
        meps3d(&eps);
        // Written as negated comparisons so that a NaN length also ends here with status 2.
        if (!(speed > eps) || !(area > eps)) {
            *status = 2;
            qrk::db::report("MDARBX", *status);
            return;
        }
        // Neither factor has unit length: lengths 2 and 3 at a right angle give 6, which the
        // division brings to 1. Swapping the factors would reverse the direction.
        pvec(tangent, normal, across);
        // T and N are orthogonal in exact arithmetic; the last division only removes rounding.
        const double length = zsnorm(&three, across);
        for (int r = 0; r < 3; ++r)
            direction[r] = across[r] / length;
    });
}

} // extern "C"
