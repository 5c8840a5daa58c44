// The hierarchy of an image record (HNL): its reader and the walk from its root support down
// the ranked constituents to the support it names, with the one depth the library follows.
// Evaluation, composite code and the pile's own queries, super-curve and conversions read it here.
#pragma once

#include <array>
#include <cstdint>

namespace qrk::pile {

// The deepest image hierarchy followed.
inline constexpr int32_t max_hierarchy_levels = 15;

// An image's hierarchy (HNL): its root support and the ranks of its levels.
struct ImageHierarchy {
    int32_t label = 0;
    int32_t root = 0;
    int32_t levels = 0;
    std::array<int32_t, max_hierarchy_levels> ranks{};
};

// How a hierarchy read ended: no_root, the image's hierarchy or its root could not be read;
// no_levels, the level count or the ranks could not be read; too_deep, the count is below 0 or
// above max_hierarchy_levels.
enum class HierarchyRead { ok, no_root, no_levels, too_deep };

// Reads the hierarchy of an image (IDEN_HNOL, IDEN_RACN, NBR_NIVEA, TBI_NIVEA).
HierarchyRead read_hierarchy(int32_t image, ImageHierarchy& h);

// The record a hierarchy reaches: its root, then, level by level, the constituent of the listed
// rank; false when a constituent cannot be read.
bool walk_hierarchy(const ImageHierarchy& h, int32_t* support);

// The support record an image reaches through its hierarchy; false when a read fails or the
// chain is longer than max_hierarchy_levels.
bool image_support(int32_t image, int32_t* support);

// The root support of an image's hierarchy; false when the hierarchy cannot be read whole or is
// deeper than max_hierarchy_levels.
bool hierarchy_root(int32_t image, int32_t* root);

} // namespace qrk::pile
