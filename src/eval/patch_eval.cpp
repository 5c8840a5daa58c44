// Patch evaluators with their two-slot caches.
#include "eval/patch_eval.h"

#include <array>

#include "eval/memo_registry.h"
#include "eval/pile_access.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/patch_blocks.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::eval {
namespace {

using math::max_coefficients;
// Capacity of one slot in reals: the 3969 of the header is 9 * 21 * 21. The reader tests a block's
// total size against it, so a patch of low dimension could fit here with more than 21 coefficients
// one way; fetch therefore tests nu and nv separately.
constexpr std::size_t patch_area = 9 * max_coefficients * max_coefficients;

// Label 0 marks an empty slot; the sizes and block mean something only under a non-zero label.
struct PatchSlot {
    int32_t label = 0;
    int32_t d = 0;
    int32_t nu = 0;
    int32_t nv = 0;
    std::array<double, patch_area> block{};
};

// Two slots: a miss with both filled reloads the one loaded earlier; a hit changes nothing.
class PatchCache {
  public:
    void clear() {
        slots_[0].label = slots_[1].label = 0;
        next_ = 0;
    }
    bool holds_entries() const { return slots_[0].label != 0 || slots_[1].label != 0; }
    // A slot whose patch a release freed is refilled on its next use.
    void forget_from(int32_t position) {
        // Only labels are reset and next_ stays put, so the next miss fills the slot next_ names,
        // which need not be the one emptied here.
        for (PatchSlot& s : slots_)
            if (s.label >= position)
                s.label = 0;
    }
    // The slot holding the label's block, or nullptr when it cannot be read (or is too large).
    const PatchSlot* fetch(int32_t label) {
        // The label must be non-zero, since 0 would match an empty slot. The entry points branch
        // on 0 before they get here.
        for (const PatchSlot& s : slots_)
            if (s.label == label)
                return &s;
        PatchSlot& s = slots_[next_];
        // The read overwrites the block in place, so the slot is disowned first; after a failure
        // no later lookup can match a half-replaced block. next_ does not advance either, so the
        // next miss reuses this slot.
        s.label = 0;
        if (read_patch_block(label, s.block, s.d, s.nu, s.nv) != BlockRead::ok ||
            s.nu > max_coefficients || s.nv > max_coefficients)
            return nullptr;
        s.label = label;
        next_ = 1 - next_;
        return &s;
    }

  private:
    std::array<PatchSlot, 2> slots_;
    int next_ = 0;
};

// One cache per routine, so line evaluations do not evict the patches of point evaluations. Every
// path to fetch calls note_store on the same cache first; keep that order.
LabelMemo<PatchCache> line_cache{"MPNMCA", StoreNotes::noted};
LabelMemo<PatchCache> all_orders_cache{"MDNMCA", StoreNotes::noted};
LabelMemo<PatchCache> point_cache{"MPOMCA", StoreNotes::noted};

// Iso-parameter block of the e-th derivative across the line, and its value or f-th derivative
// along it at t, written into out (the patch's dimension).
struct IsoCurve {
    std::array<double, patch_area> block{};
    int32_t count = 0;
};

// Reduces the patch to a curve of the same dimension with iso.count coefficients, already
// differentiated e times across the line, so that evaluate_iso needs only the parameter along it.
void extract_iso(const PatchSlot& p, int32_t direction, double value, int32_t e, IsoCurve& iso) {
    mexis2(&p.d, &p.nu, &p.nv, p.block.data(), &p.d, &p.nu, &p.nv, &direction, &value, &e,
           iso.block.data(), &iso.count);
}

void evaluate_iso(const PatchSlot& p, const IsoCurve& iso, int32_t f, double t, double* out) {
    if (f == 0)
        mpocrb(&p.d, &iso.count, iso.block.data(), &p.d, &t, out);
    else
        mdrvck(&iso.count, &p.d, iso.block.data(), &f, &t, out);
}

} // namespace

// Shares point_cache with mpomca, so clearing through mpomca also affects direct callers. The
// orders and d are tested before the cache is touched.
int32_t patch_derivative(int32_t label, double u, double v, int32_t i, int32_t j, int32_t d,
                         double* values) {
    if (i < 0 || j < 0 || d > 3)
        return 2;
    point_cache.note_store();
    const PatchSlot* p = point_cache.fetch(label);
    if (p == nullptr)
        return 1;
    // The evaluator writes p->d reals, so a larger patch dimension would overrun values. A smaller
    // one is accepted and leaves the tail unwritten: with d = 3 and a plane patch, values[2] keeps
    // its old content.
    if (p->d > d)
        return 2;
    mdrvpk(&p->d, &p->nu, &p->nu, &p->nv, p->block.data(), &u, &v, &i, &j, values);
    return 0;
}

} // namespace qrk::eval

using namespace qrk;
using namespace qrk::eval;

extern "C" {

void mpomca(const int32_t* label, const double* u, const double* v, const int32_t* i,
            const int32_t* j, const int32_t* d, double* values, int32_t* status) {
    qrk::rt::guard_status("MPOMCA", status, 1, [&] {
        *status = 0;
        if (*label == 0)
            point_cache.clear();
        else
            *status = patch_derivative(*label, *u, *v, *i, *j, *d, values);
        db::report("MPOMCA", *status);
    });
}

void mpnmca(const int32_t* label, const int32_t* direction, const double* value, const int32_t* n,
            const double* t, const int32_t* i, const int32_t* j, const int32_t* d, double* values,
            int32_t* status) {
    qrk::rt::guard_status("MPOCAR", status, 1, [&] {
        *status = 0;
        const PatchSlot* p = nullptr;
        line_cache.note_store();
        // The tests run from cheap to costly: invalid arguments are refused before fetch, so they
        // cannot displace a cached patch.
        if (*label == 0) {
            line_cache.clear();
        } else if (*i < 0 || *j < 0 || *d > 3 || (*direction != 1 && *direction != 2)) {
            *status = 2;
        } else if ((p = line_cache.fetch(*label)) == nullptr) {
            *status = 1;
        } else if (p->d > *d) {
            *status = 2;
        } else {
            // Direction 1 holds u fixed, so the u order i is taken across the line and j along it;
            // direction 2 swaps them. With direction 2, i = 1 and j = 2, across is 2 and along is
            // 1.
            const int32_t across = *direction == 1 ? *i : *j;
            const int32_t along = *direction == 1 ? *j : *i;
            // Static storage keeps the large block off the stack but is shared by successive
            // calls, so two calls must not overlap.
            static IsoCurve iso;
            extract_iso(*p, *direction, *value, across, iso);
            // Results start *d reals apart whatever the patch's dimension: with *d = 3, point 2
            // starts at values + 6.
            for (int32_t point = 0; point < *n; ++point)
                evaluate_iso(*p, iso, along, t[point],
                             values + static_cast<std::ptrdiff_t>(point) * *d);
        }
        db::report("MPOCAR", *status);
    });
}

void mdnmca(const int32_t* label, const int32_t* direction, const double* value, const int32_t* n,
            const double* t, const int32_t* m, const int32_t* i, const int32_t* j, const int32_t* d,
            double* values, int32_t* status) {
    qrk::rt::guard_status("MDNMCA", status, 1, [&] {
        *status = 0;
        const PatchSlot* p = nullptr;
        all_orders_cache.note_store();
        // Orders above m are refused because a and b index dimensions of m + 1 entries. Unlike
        // mpnmca there is no upper bound of 3 on d, which serves here as the leading size of
        // values.
        if (*label == 0) {
            all_orders_cache.clear();
        } else if (*m < 0 || *i < 0 || *j < 0 || *i > *m || *j > *m ||
                   (*direction != 1 && *direction != 2)) {
            *status = 2;
        } else if ((p = all_orders_cache.fetch(*label)) == nullptr) {
            *status = 1;
        } else if (p->d > *d) {
            *status = 2;
        } else {
            const int32_t max_across = *direction == 1 ? *i : *j;
            const int32_t max_along = *direction == 1 ? *j : *i;
            const std::ptrdiff_t side = *m + 1;
            static IsoCurve iso;
            // The extraction depends only on the order across, so it is done once per e and reused
            // for every order along and every point.
            for (int32_t e = 0; e <= max_across; ++e) {
                extract_iso(*p, *direction, *value, e, iso);
                for (int32_t f = 0; f <= max_along; ++f) {
                    // Turns across and along back into u and v orders, so the layout of values is
                    // the same for both directions.
                    const std::ptrdiff_t a = *direction == 1 ? e : f;
                    const std::ptrdiff_t b = *direction == 1 ? f : e;
                    for (int32_t point = 0; point < *n; ++point) {
                        // Column-major rank of the entry. With m = 2, side is 3, and a = 1, b = 2,
                        // point = 1 give 1 + 3 * (2 + 3 * 1) = 16, that is values + 48 for d = 3.
                        // Entries with a > i or b > j are not written.
                        const std::ptrdiff_t entry = a + side * (b + side * point);
                        evaluate_iso(*p, iso, f, t[point], values + entry * *d);
                    }
                }
            }
        }
        db::report("MDNMCA", *status);
    });
}

} // extern "C"
