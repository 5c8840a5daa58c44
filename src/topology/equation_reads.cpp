// The equations the grid topology and the edge coding read.
#include "topology/equation_reads.h"

#include "eval/pile_access.h"
#include "platform/math/patch_iso_blocks.h"

namespace qrk::topology {

bool read_patch(int32_t label, PatchBlock& patch) {
    int32_t d = 0, nu = 0, nv = 0;
    if (eval::read_patch_block(label, patch.c, d, nu, nv) != eval::BlockRead::ok ||
        d != math::space_components || nu > math::max_coefficients || nv > math::max_coefficients)
        return false;
    patch.nu = nu;
    patch.nv = nv;
    return true;
}

bool read_curve(int32_t label, int32_t dimension, CurveBlock& curve) {
    int32_t d = 0, n = 0;
    if (eval::read_curve_block(label, curve.c, d, n) != eval::BlockRead::ok || d != dimension ||
        n < 1 || n > math::max_coefficients)
        return false;
    curve.d = d;
    curve.n = n;
    return true;
}

void iso_curve(const PatchBlock& patch, int32_t direction, double value, CurveBlock& curve) {
    // Direction 1 fixes u (a curve in v), direction 2 fixes v (a curve in u).
    if (direction == 1) {
        veisou(&patch.nu, &patch.nv, patch.c.data(), &value, curve.c.data());
        curve.n = patch.nv;
    } else {
        veisov(&patch.nu, &patch.nv, patch.c.data(), &value, curve.c.data());
        curve.n = patch.nu;
    }
    curve.d = math::space_components;
}

} // namespace qrk::topology
