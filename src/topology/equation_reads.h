// The equations the grid topology and the edge coding read: patch and curve blocks read into
// fixed areas of 21 coefficients per direction, larger ones refused before they are used.
#pragma once

#include <cstdint>

#include "platform/math/block_limits.h"

namespace qrk::topology {

struct PatchBlock {
    int32_t nu = 0, nv = 0;
    math::SpacePatchBlock c{};
};

struct CurveBlock {
    int32_t d = 0, n = 0;
    math::SpaceCurveBlock c{};
};

// The 3D patch equation that label reaches; false when it cannot be read, is not 3D or has more
// than 21 coefficients in a direction.
bool read_patch(int32_t label, PatchBlock& patch);

// The curve equation that label reaches, of the given dimension (2 or 3); false as read_patch.
bool read_curve(int32_t label, int32_t dimension, CurveBlock& curve);

// The iso curve of a patch at u fixed (direction 1) or v fixed (direction 2).
void iso_curve(const PatchBlock& patch, int32_t direction, double value, CurveBlock& curve);

} // namespace qrk::topology
