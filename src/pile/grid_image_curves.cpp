// The 2D curve on a grid of a 3D aggregate curve.
#include "pile/grid_image_curves.h"

#include <array>
#include <vector>

#include "pile/image_hierarchy.h"
#include "pile/images.h"
#include "pile/support_images.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/messages.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"
#include "platform/database/scratch.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::pile {
namespace {

// Gathers one 2D image curve per element of a 3D aggregate curve, has ElementaryToCompositeSupport
// move it into the parameters of its root support, and writes the moved curves with the matching
// breaks as a new aggregate curve. plane_curve drives the passes and calls image_on_grid to choose
// the image when a grid was named. The flags array ties the passes together: an entry of moved has
// a meaning only where its flag is 1.
constexpr std::string_view choice_key = "CHOICE_SUPPORT";

// The image of an element on the chosen grid (its hierarchy, or a new one-level hierarchy for an
// image on one of the grid's patches): found, or an error code.
int32_t image_on_grid(int32_t element, int32_t images, int32_t grid,
                      const std::vector<int32_t>& patches, bool* found, int32_t* image,
                      int32_t* hierarchy) {
    *found = false;
    // Images are tried in stored order and the first that fits wins, whether it fits by the root
    // of its hierarchy or by lying on a patch of the grid.
    for (int32_t j = 1; j <= images; ++j) {
        int32_t curve = 0, support = 0;
        wdrimac(element, j, &curve, &support);
        if (support == 0)
            continue;
        if (wdntypc(support) == db::KTDHPR) {
            int32_t root = 0, count = 0;
            std::array<int32_t, max_hierarchy_levels> ranks{};
            const int32_t capacity = max_hierarchy_levels;
            wdrhpr(&support, &root, &count, ranks.data(), &capacity);
            if (root == grid) {
                *found = true;
                *image = curve;
                *hierarchy = support;
                return 0;
            }
            continue;
        }
        for (std::size_t i = 0; i < patches.size(); ++i) {
            if (patches[i] != support)
                continue;
            // The rank is the patch's place in the grid's list counted from 1, so a support equal
            // to patches[2] gives the one-level hierarchy with rank 3.
            const int32_t one = 1, rank = static_cast<int32_t>(i) + 1;
            *hierarchy = wdlhpr(&grid, &one, &rank);
            if (wdnerrc(*hierarchy) > 0)
                return 1;
            *found = true;
            *image = curve;
            return 0;
        }
    }
    // A return of 0 with found still false means the element has no image on this grid;
    // plane_curve then skips the element and does not fail.
    return 0;
}

int32_t plane_curve(int32_t curve, int32_t options) {
    int32_t u_para = 0, elements = 0;
    wriattc(curve, db::W_LBL_U_PARA, &u_para);
    wriattc(curve, db::W_PTR_HERDAT, &elements);
    if (wdnerrc(curve) > 0)
        return wdlwerc(2);
    const int32_t n = wdnsiz(&elements);
    if (n <= 0)
        return wdlwerc(101);
    if (wdndimc(curve) != 3)
        return wdlwerc(1022);
    int32_t grid = 0;
    std::vector<int32_t> patches;
    if (options != 0) {
        int32_t found = 0;
        wdrpai(&options, choice_key.data(), &found, &grid, static_cast<int>(choice_key.size()));
        if (found == 1) {
            if (wdntypc(grid) != db::KTDAPA)
                return wdlwerc(1500);
            int32_t cells = 0;
            wriattc(grid, db::W_PTR_HERDAT, &cells);
            const int32_t count = wdnsiz(&cells), first = 1;
            patches.assign(static_cast<std::size_t>(count > 0 ? count : 0), 0);
            if (count > 0)
                wdrmxl(&cells, &first, &first, &count, patches.data());
        } else {
            // Zero is the mark for no grid named, and the element loop branches on it, so whatever
            // the option read left in grid is cleared.
            grid = 0;
        }
    }
    db::WorkArray<int32_t> members(n), moved(n), flags(n);
    if (members.status() != 0 || moved.status() != 0 || flags.status() != 0)
        return wdlwerc(15000);
    wdrlisc(elements, 1, n, members.data());
    for (int32_t k = 0; k < n; ++k) {
        flags[k] = 0;
        const int32_t element = members[k];
        const int32_t images = wdnima(&element);
        if (images <= 0)
            continue;
        int32_t image = 0, hierarchy = 0;
        if (grid == 0) {
            wdrimac(element, 1, &image, &hierarchy);
            if (wdntypc(hierarchy) != db::KTDHPR)
                return wdlwerc(1500);
        } else {
            bool found = false;
            if (const int32_t st =
                    image_on_grid(element, images, grid, patches, &found, &image, &hierarchy);
                st != 0)
                return wdlwerc(st);
            if (!found)
                continue;
        }
        // Set before the checks that follow: once an image has been picked, one that cannot be
        // used ends the whole request and is not treated as a gap.
        flags[k] = 1;
        if (wdntypc(image) != db::KTDOCV || wdndimc(image) != 2)
            return wdlwerc(101);
        int32_t root = 0, composite = 0;
        ElementaryToCompositeSupport(hierarchy, image, &root, &composite);
        if (wdnerrc(hierarchy) > 0 || composite == 0)
            return wdlwerc(101);
        moved[k] = composite;
    }
    std::vector<int32_t> kept;
    std::vector<int32_t> ranks;
    for (int32_t k = 0; k < n; ++k) {
        if (flags[k] == 0)
            continue;
        // The ranks are element positions from 0 and must follow each other. Positions 1, 2, 3
        // pass; 1 followed by 3 stops here, because the last rank is 1 while k - 1 is 2.
        if (!ranks.empty() && ranks.back() != k - 1)
            return wdlwerc(1502);
        ranks.push_back(k);
        kept.push_back(moved[k]);
    }
    // Every element off the grid would make a curve of no piece.
    if (kept.empty())
        return wdlwerc(101);
    std::vector<double> parameters(static_cast<std::size_t>(n) + 1);
    const int32_t first = 1, count = n + 1;
    wdrflt(&u_para, &first, &count, parameters.data());
    if (wdnerrc(u_para) > 0)
        return wdlwerc(2);
    // Element k runs from parameter k to parameter k + 1. With four elements, parameters 0, 1, 3,
    // 4, 6 and ranks 1 and 2 kept, the breaks are 1, 3, 4. This works only because the kept ranks
    // are contiguous.
    std::vector<double> breaks{parameters[static_cast<std::size_t>(ranks.front())]};
    for (const int32_t k : ranks)
        breaks.push_back(parameters[static_cast<std::size_t>(k) + 1]);
    const int32_t m = static_cast<int32_t>(kept.size()), b = m + 1;
    const int32_t list = wdllis(&m, kept.data());
    const int32_t values = wdlflt(&b, breaks.data());
    if (wdnerrc(list) > 0 || wdnerrc(values) > 0)
        return wdlwerc(1);
    const int32_t result = wdlacv(&list, &values);
    if (wdnerrc(result) > 0)
        return wdlwerc(1);
    return result;
}

} // namespace
} // namespace qrk::pile

extern "C" {

int32_t wacv2dgr(const int32_t* curve, const int32_t* options) {
    return qrk::rt::guard_label(
        "WACV2DGR", 15000, [] { return wdlwerc(15000); },
        [&] {
            const int32_t result = qrk::pile::plane_curve(*curve, *options);
            const int32_t code = wdnerrc(result);
            if (code > 0)
                qrk::db::report("WACV2DGR", code);
            return result;
        });
}
}
