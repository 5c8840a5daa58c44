// Decomposition of an entity into elementary pieces.
#include "distance/decomposition.h"

#include <algorithm>
#include <array>
#include <vector>

#include "distance/boundary_pieces.h"
#include "eval/pile_access.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

// Breaks an entity into its elementary pieces and writes one list per parametric dimension. A
// queue grows as records that are not elementary are replaced by their constituents, each entry
// carrying the ranks that lead to it from the entity. The sorted pieces fill the slot of the
// entity's dimension, and the lower slots are then derived from it as boundaries, highest first.
// The entry point hands the lists out only when the whole chain succeeded.
struct Queued {
    int32_t label;
    int32_t r1;
    int32_t r2;
};

// Keeps a callee's status above 100 and folds the rest into 100: 500 stays 500, while 7 or a
// negative value becomes 100.
int32_t passed_on(int32_t st) {
    return st > 100 ? st : 100;
}

// A copy of piece x carrying its image on the entity.
int32_t copy_with_image(int32_t entity, int32_t h, int32_t d, const Queued& x, int32_t* copy) {
    eval::Tag tag;
    if (eval::read_tag(x.label, tag) != 0)
        return 500;
    // The image first, so that the copy is written with it.
    const std::array<int32_t, 2> ranks{x.r1, x.r2};
    int32_t hierarchy = 0, image = 0, st = 0;
    const int32_t none = 0;
    vwrhnl(&entity, &h, ranks.data(), &hierarchy, &st);
    if (st == 0)
        vwrimg(&hierarchy, &none, &image, &st);
    if (st != 0)
        return 500;
    // A record whose tag starts with E serves as the equation itself; otherwise the point's
    // IDEN_EQUA is followed, so the copy shares the equation.
    if (d == 0) {
        int32_t equation = x.label;
        if (tag.text[0] != 'E' && pile::read_int(x.label, "IDEN_EQUA", &equation) != 0)
            return 500;
        st = pile::write_point(equation, image, copy);
    } else if (tag.is("ECB")) {
        // An ECB is first limited to 0..1, since the oriented curve is written on a limited curve
        // here.
        const double lower = 0.0, upper = 1.0;
        int32_t limited = 0;
        vwrcbl(&x.label, &lower, &upper, &limited, &st);
        if (st == 0)
            st = pile::write_oriented_curve(limited, 0, 1, copy, image);
    } else {
        // For a CRB the copy is built on the curve it refers to, not on the CRB, so oriented
        // curves do not nest.
        int32_t curve = x.label;
        if (tag.is("CRB") && pile::read_int(x.label, "IDEN_ASSO", &curve) != 0)
            return 500;
        st = pile::write_oriented_curve(curve, 0, 1, copy, image);
    }
    return st == 0 ? 0 : 500;
}

int32_t decompose(int32_t entity, int32_t m, std::array<int32_t, 3>* lists) {
    if (entity < 1)
        return 1;
    if (m != 1 && m != 2)
        return 2;
    int32_t d = 0, h = 0, st = 0;
    // The depth first: the dimension reader does not descend three levels of lists.
    vrddmh(&entity, &h, &st);
    if (st != 0)
        return passed_on(st);
    // An entry holds two ranks only, so a third level could not be addressed.
    if (h >= 3)
        return 3;
    vrddmp(&entity, &d, &st);
    if (st != 0)
        return passed_on(st);
    std::vector<Queued> queue{{entity, 0, 0}};
    std::vector<int32_t> pieces, constituents;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        // Taken by value: the push_back calls below may reallocate the queue and would leave a
        // reference dangling.
        const Queued x = queue[next];
        int32_t unit = 0;
        if (pile::read_int(x.label, "UNIT_MULT", &unit) != 0)
            return 500;
        if (unit == 1 && d != 3) {
            int32_t piece = x.label;
            // Rank 0 marks the entity itself, which keeps its own label; surface pieces are not
            // copied even with M 2.
            if (m == 2 && d <= 1 && x.r1 >= 1)
                if (const int32_t s = copy_with_image(entity, h, d, x, &piece); s != 0)
                    return s;
            pieces.push_back(piece);
            continue;
        }
        // Only the first record can arrive here with dimension 3. A volume is thus expanded
        // whatever its UNIT_MULT, and what lies below it is handled as surfaces.
        if (d == 3)
            d = 2;
        int32_t n = 0;
        if (pile::read_int(x.label, "NBR_CONST", &n) != 0 || n < 0)
            return 500;
        constituents.resize(static_cast<std::size_t>(n));
        if (n > 0 && pile::read_constituents(x.label, 1, n, constituents.data()) != 0)
            return 500;
        // The third constituent of the entity's second constituent is queued with ranks 2 and 3; a
        // direct constituent k gets k and 0.
        for (int32_t k = 1; k <= n; ++k)
            queue.push_back(x.r1 >= 1 ? Queued{constituents[k - 1], x.r1, k}
                                      : Queued{constituents[k - 1], k, 0});
    }
    std::sort(pieces.begin(), pieces.end());
    pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());
    // Checked before d indexes the three slots.
    if (d < 0 || d > 2)
        return 500;
    std::array<int32_t, 3> slots{0, 0, 0};
    const auto count = static_cast<int32_t>(pieces.size());
    vwrlst(&count, pieces.data(), &slots[d], &st);
    if (st != 0)
        return 500;
    const std::array<int32_t, 2> choice{m, 1};
    if (d == 1 && !pieces.empty()) {
        if (st = curve_list_boundary(slots[1], pieces, choice.data(), &slots[0]); st != 0)
            return passed_on(st);
        *lists = slots;
        return 0;
    }
    // For surfaces, slot 2 yields the curves and slot 1 then yields the points, so the order must
    // descend. For points the loop does not run.
    for (int32_t k = d; k >= 1; --k) {
        if (slots[k] == 0)
            continue;
        vrdbor(&slots[k], choice.data(), &slots[k - 1], &st);
        if (st != 0)
            return passed_on(st);
    }
    *lists = slots;
    return 0;
}

} // namespace
} // namespace qrk::distance

using namespace qrk;
using namespace qrk::distance;

extern "C" {

void vrddec(const int32_t* entity, const int32_t* m, int32_t* points, int32_t* curves,
            int32_t* surfaces, int32_t* status) {
    rt::guard_status("VRDDEC", status, 600, [&] {
        const db::StatusReport report("VRDDEC", status, true);
        *status = 0;
        std::array<int32_t, 3> lists{};
        *status = decompose(*entity, *m, &lists);
        if (*status == 0) {
            *points = lists[0];
            *curves = lists[1];
            *surfaces = lists[2];
        }
    });
}
}
