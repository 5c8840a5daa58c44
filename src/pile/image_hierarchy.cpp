// The image hierarchy reader and walker.
#include "pile/image_hierarchy.h"

#include "pile/layout.h"
#include "pile/readers.h"
#include "pile/store.h"

namespace qrk::pile {

HierarchyRead read_hierarchy(int32_t image, ImageHierarchy& h) {
    // Nothing is written between the reads: the block is looked up once for all four.
    static constexpr int32_t root_number = attribute_number("IDEN_RACN");
    static constexpr int32_t count_number = attribute_number("NBR_NIVEA");
    const BlockReader pile;
    if (read_int_with(pile, image, "IDEN_HNOL", &h.label) != 0)
        return HierarchyRead::no_root;
    // The root and the count the record holds itself are read in one pass.
    int32_t own[2] = {0, 0};
    if (read_own_ints_with(pile, h.label, {root_number, count_number}, own)) {
        h.root = own[0];
        h.levels = own[1];
    } else if (read_int_with(pile, h.label, "IDEN_RACN", &h.root) != 0) {
        return HierarchyRead::no_root;
    } else if (read_int_with(pile, h.label, "NBR_NIVEA", &h.levels) != 0) {
        return HierarchyRead::no_levels;
    }
    // Checked before the ranks are read: they fill the record to its end.
    if (h.levels < 0 || h.levels > max_hierarchy_levels)
        return HierarchyRead::too_deep;
    if (h.levels > 0 && read_int_with(pile, h.label, "TBI_NIVEA", h.ranks.data()) != 0)
        return HierarchyRead::no_levels;
    return HierarchyRead::ok;
}

bool walk_hierarchy(const ImageHierarchy& h, int32_t* support) {
    int32_t current = h.root;
    for (int32_t level = 0; level < h.levels; ++level)
        if (read_constituents(current, h.ranks[level], 1, &current) != 0)
            return false;
    *support = current;
    return true;
}

bool image_support(int32_t image, int32_t* support) {
    ImageHierarchy h;
    return read_hierarchy(image, h) == HierarchyRead::ok && walk_hierarchy(h, support);
}

bool hierarchy_root(int32_t image, int32_t* root) {
    ImageHierarchy h;
    if (read_hierarchy(image, h) != HierarchyRead::ok)
        return false;
    *root = h.root;
    return true;
}

} // namespace qrk::pile
