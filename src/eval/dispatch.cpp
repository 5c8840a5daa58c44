// Evaluation dispatch by record kind, and the evaluators of curve images on their supports.
#include "eval/dispatch.h"

#include <array>
#include <cmath>

#include "eval/composite_derivatives.h"
#include "eval/curve_eval.h"
#include "eval/grid_eval.h"
#include "eval/grid_params.h"
#include "eval/memo_registry.h"
#include "eval/param_location.h"
#include "eval/patch_eval.h"
#include "eval/pile_access.h"
#include "pile/image_hierarchy.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/ranges.h"

namespace qrk::eval {
namespace {

using math::max_coefficients;
using math::max_dimension;
using PlaneBlock = math::PlaneCurveBlock;
using SpacePatch = math::SpacePatchBlock;

// The image label of a record for selector 1 or -1 (IDEN_IMA1) or any other (IDEN_IMA2).
int32_t read_image(int32_t record, int32_t selector, int32_t* image) {
    // The sign is ignored, so -1 reads the same field as 1. Every other value, -2 and out-of-range
    // ones included, reads IDEN_IMA2; rejecting a bad selector is left to the callers or to the
    // evaluators they call.
    return pile::read_int(record, selector == 1 || selector == -1 ? "IDEN_IMA1" : "IDEN_IMA2",
                          image);
}

// An image's plane curve block and the block of its supporting 3D patch.
bool read_image_blocks(int32_t image, PlaneBlock& plane, int32_t& nc, SpacePatch& patch,
                       int32_t& nu, int32_t& nv) {
    int32_t dc = 0, dp = 0, support = 0;
    // The dimension and size tests are part of the result: an image that is not 2D, a support that
    // is not 3D or a patch with too many coefficients in either direction gives false just like a
    // failed read. The && order matters, since dc, support and dp mean something only once the
    // call before them has succeeded.
    return read_curve_block(image, plane, dc, nc) == BlockRead::ok && dc == 2 &&
           pile::image_support(image, &support) &&
           read_patch_block(support, patch, dp, nu, nv) == BlockRead::ok && dp == 3 &&
           nu <= max_coefficients && nv <= max_coefficients;
}

// The 3 components of order n of the image composed with the patch; false when it fails.
bool compose(const PlaneBlock& plane, int32_t nc, const SpacePatch& patch, int32_t nu, int32_t nv,
             double t, int32_t n, double* out) {
    // Room for orders 0 to 4, three components each. Order n starts at index 3n, so n = 2 is
    // copied from all[6] to all[8] and n = 4 from the last three entries. Callers must keep n
    // within 0 to 4, as nothing here tests it.
    std::array<double, 3 * 5> all{};
    int32_t st = 0;
    mdrcbl(&nu, &nu, &nv, patch.data(), &nc, plane.data(), &t, &n, all.data(), &st);
    if (st != 0)
        return false;
    for (int r = 0; r < 3; ++r)
        out[r] = all[3 * n + r];
    return true;
}

// The constituent of a composite curve holding t, with its local parameter.
bool located_constituent(int32_t curve, double t, double tol, int32_t* constituent, double* u) {
    // Two steps: spscip turns the global t into a rank k and a local parameter u, then the
    // IDEN_ASSO list turns the rank into a label. Both outputs are to be used only when the result
    // is true.
    int32_t k = 0, position = 0, st = 0, list = 0;
    spscip(&curve, &t, &tol, &k, u, &position, &st);
    return st == 0 && pile::read_int(curve, "IDEN_ASSO", &list) == 0 &&
           pile::read_constituents(list, k, 1, constituent) == 0;
}

// ---- the composition memo ------------------------------------------------------------------

template <typename Block> struct BlockSlot {
    // Label 0 marks an empty slot. A curve slot keeps its coefficient count in nu and leaves nv at
    // 0; a patch slot uses both.
    int32_t label = 0;
    int32_t nu = 0;
    int32_t nv = 0;
    Block block{};
};

// Slots are replaced in the order they were loaded, and a hit does not change that order. After A,
// B, C, D and E fill slots 0 to 4, loading F overwrites A even if A was the last one used. A
// pointer from fetch is good only until its slot is loaded again or the memo is cleared.
template <typename Block> class RoundRobin {
  public:
    void clear() {
        // Clearing the labels is enough: the old blocks stay in memory, but fetch finds a slot by
        // its label alone.
        for (auto& s : slots_)
            s.label = 0;
        last_used_ = 0;
        next_ = 0;
    }
    bool holds_entries() const {
        for (const auto& s : slots_)
            if (s.label != 0)
                return true;
        return false;
    }
    // The slot of the label: the last used first, then the others; a miss loads the next slot in
    // turn through load(label, slot), which returns false when the block cannot be read.
    // Label 0 names no record: it is loaded (and refused), never matched with an empty slot.
    template <typename Load> const BlockSlot<Block>* fetch(int32_t label, Load load) {
        // The last used slot can itself be empty, after a clear or a failed reload, and then
        // carries label 0; hence the test on label before the comparison.
        if (label != 0 && slots_[last_used_].label == label)
            return &slots_[last_used_];
        for (int i = 0; i < size && label != 0; ++i)
            if (slots_[i].label == label) {
                last_used_ = i;
                return &slots_[i];
            }
        BlockSlot<Block>& s = slots_[next_];
        // The label is dropped before load starts writing into the block. If the read fails
        // halfway, no slot still claims the old label over partly overwritten data.
        s.label = 0;
        if (!load(label, s))
            return nullptr;
        // Reached only after a successful load. A failure leaves next_ where it was, so the
        // following miss tries the same slot and the other four keep their blocks.
        s.label = label;
        last_used_ = next_;
        next_ = (next_ + 1) % size;
        return &s;
    }

  private:
    static constexpr int size = 5;
    std::array<BlockSlot<Block>, size> slots_;
    int last_used_ = 0;
    int next_ = 0;
};

// The curve and patch slots of one composition memo, emptied together.
struct CompositionMemo {
    // Curves and patches have separate slots, so loading a patch cannot displace the curve block
    // fetched just before it in spocmp.
    RoundRobin<PlaneBlock> curves;
    RoundRobin<SpacePatch> patches;

    void clear() {
        curves.clear();
        patches.clear();
    }
    bool holds_entries() const { return curves.holds_entries() || patches.holds_entries(); }
};

// Static storage: blocks loaded by one spocmp call can serve later ones.
LabelMemo<CompositionMemo> composition{"SPOCMP", StoreNotes::noted};

// Image selector column of spomg1: the record the image is read from, and the selector to use
// (0 when falling back to space); a status otherwise.
int32_t image_selector(int32_t record, bool composite, double t, double tol, int32_t selector,
                       int32_t* chosen) {
    // A simple curve carries its own image labels. For a composite curve they belong to the
    // constituent holding t, so holder is replaced by that constituent before any image is read.
    int32_t holder = record;
    if (composite) {
        int32_t lprm = 0, k = 0, st = 0, list = 0;
        if (pile::read_int(record, "IDEN_LPRM", &lprm) != 0)
            return 1;
        // Only the rank is needed here, and it comes from the IDEN_LPRM record; the local
        // parameter is worked out later by sposcl.
        splpin(&lprm, &t, &tol, &k, &st);
        if (st != 0 || pile::read_int(record, "IDEN_ASSO", &list) != 0 ||
            pile::read_constituents(list, k, 1, &holder) != 0)
            return 1;
    }
    int32_t image = 0;
    if (read_image(holder, selector, &image) != 0)
        return 1;
    if (image == 0) {
        // With no image, selector 2 ends in status 5, while -2 returns status 0 with chosen 0,
        // which makes curve_like evaluate in space. When the image exists, -2 becomes 2, because
        // spomcl and sposcl accept only 1 and 2.
        if (selector > 0)
            return 5;
        *chosen = 0;
        return 0;
    }
    *chosen = selector < 0 ? -selector : selector;
    return 0;
}

// Works by elimination: points are answered at once, other kinds are refused, simple curves are
// checked against their limits, and only then is the selector resolved to an image or to space.
// The selector has no effect on a point.
int32_t curve_like(int32_t record, double t, double tol, int32_t n, int32_t selector, double* out) {
    Tag tag;
    if (read_tag(record, tag) != 0)
        return 1;
    if (tag.is("PNT")) {
        int32_t d = 0;
        if (pile::read_int(record, "DIM_ESPAC", &d) != 0)
            return 1;
        // Tested before anything is written, because out has room for max_dimension reals at most.
        if (d > max_dimension || d < 0)
            return 4;
        if (n == 0)
            return pile::read_coordinates(record, max_dimension, &d, out) == 0 ? 0 : 1;
        // A point does not depend on t, so its derivatives are zero in each of its d components.
        for (int32_t r = 0; r < d; ++r)
            out[r] = 0.0;
        return 0;
    }
    const bool curve = tag.is("CBL") || tag.is("CRB");
    const bool composite = tag.is("SCR");
    if (!curve && !composite)
        return 3;
    if (curve) {
        double a = 0.0, b = 0.0;
        if (pile::read_real(record, "DEB_PARAU", &a) != 0 ||
            pile::read_real(record, "FIN_PARAU", &b) != 0)
            return 1;
        // This comes before the image is chosen, so t outside the limits gives 2 even when the
        // requested image is missing. Composite curves skip it and rely on the routines that
        // locate t.
        if (!rt::inside(t, a, b))
            return 2;
    }
    int32_t chosen = 0;
    if (selector != 0) {
        const int32_t st = image_selector(record, composite, t, tol, selector, &chosen);
        if (st != 0)
            return st;
    }
    int32_t st = 0, d = 0;
    // The image evaluator's status is returned unchanged, so 100 and 500 can come out of spomg1.
    // sposcl takes order 0 only: a derivative asked for on a composite curve's image returns 1.
    if (chosen != 0) {
        if (curve)
            spomcl(&record, &t, &n, &chosen, out, &st);
        else
            sposcl(&record, &t, &tol, &n, &chosen, out, &st);
        return st;
    }
    if (curve)
        return evaluate_equation(record, t, n, &d, out);
    // Reached only by composite curves evaluated in space, so status 5 for the order never
    // concerns an image.
    if (n < 0 || n > 2)
        return 5;
    return composite_derivative(record, t, tol, n, &d, out);
}

// Single patches go to patch_derivative, which needs no tolerance, and grids to mpogr2, which
// receives both. Any non-zero evaluator status becomes 1, so that 2 can only mean a kind that is
// not handled.
int32_t surface_like(int32_t record, double u, double v, const double* tol, const int32_t* orders,
                     const int32_t* dimension, double* out) {
    Tag tag;
    if (read_tag(record, tag) != 0)
        return 1;
    int32_t st = 0;
    if (tag.is("CAR") || tag.is("CAL") || tag.is("FAC") || tag.is("ECA")) {
        st = patch_derivative(record, u, v, orders[0], orders[1], *dimension, out);
    } else if (tag.is("SCA")) {
        mpogr2(dimension, &record, tol, &u, &v, orders, out, &st);
    } else {
        return 2;
    }
    return st == 0 ? 0 : 1;
}

// Goes from t to a constituent and local parameter, from there to a point on its 2D image, then up
// the image's hierarchy to the root record, whose kind decides how that point is expressed. uv and
// support are written only on the successful paths, so the -1 values set by sposc2 survive a
// failure.
int32_t support_parameters(int32_t curve, double t, double tol, int32_t order, int32_t selector,
                           double* uv, int32_t* support) {
    if (order != 0)
        return 1;
    int32_t constituent = 0;
    double u = 0.0;
    // Location comes before the selector test, so a t that cannot be located gives 3 even with a
    // bad selector.
    if (!located_constituent(curve, t, tol, &constituent, &u))
        return 3;
    if (selector != 1 && selector != 2)
        return 1;
    int32_t image = 0, d = 0;
    if (read_image(constituent, selector, &image) != 0 || image == 0)
        return 3;
    // Sized for the largest dimension, not for 2, because evaluate_equation fills the values
    // before d can be compared with 2.
    double point[max_dimension] = {};
    if (evaluate_equation(image, u, 0, &d, point) != 0 || d != 2)
        return 2;
    pile::ImageHierarchy hierarchy;
    if (pile::read_hierarchy(image, hierarchy) != pile::HierarchyRead::ok)
        return 3;
    int32_t root = hierarchy.root;
    Tag tag;
    if (read_tag(root, tag) != 0)
        return 3;
    if (tag.is("CAR") || tag.is("FAC")) {
        uv[0] = point[0];
        uv[1] = point[1];
        *support = root;
    } else if (tag.is("SCA")) {
        // A patch directly under the grid is the one layout accepted. Its rank tells spscag which
        // patch the local point belongs to, and the values returned are the grid's global
        // parameters.
        if (hierarchy.levels != 1)
            return 3;
        const double tols[2] = {tol, tol};
        int32_t flags[2] = {0, 0}, st = 0;
        double global[2] = {0.0, 0.0};
        spscag(&root, &hierarchy.ranks[0], point, tols, global, flags, &st);
        if (st != 0)
            return 2;
        uv[0] = global[0];
        uv[1] = global[1];
        *support = root;
    } else if (tag.is("EVL")) {
        // Two levels separate the volume from the face: with ranks 2 and 5, constituent 2 of the
        // root is read as the envelope, then constituent 5 of that envelope as the face. The point
        // is already in the face's own parameters, so it is copied unchanged and the face, not the
        // root, is returned as support.
        int32_t envelope = 0, face = 0;
        if (hierarchy.levels != 2 ||
            pile::read_constituents(root, hierarchy.ranks[0], 1, &envelope) != 0 ||
            pile::read_constituents(envelope, hierarchy.ranks[1], 1, &face) != 0)
            return 3;
        uv[0] = point[0];
        uv[1] = point[1];
        *support = face;
    } else {
        return 5;
    }
    return 0;
}

} // namespace

// The global t is used only to find the constituent; the equation is evaluated at the local
// parameter where.u. Either step's status is passed on as it is, and values must have room for
// max_dimension reals because the dimension is known only afterwards.
int32_t composite_point(int32_t curve, double t, double tol, int32_t* dimension, double* values) {
    CurveLocation where;
    const int32_t st = locate_curve(curve, t, tol, where);
    if (st != 0)
        return st;
    return evaluate_equation(where.constituent, where.u, 0, dimension, values);
}

} // namespace qrk::eval

using namespace qrk;
using namespace qrk::eval;

extern "C" {

void spomg1(const int32_t* record, const double* t, const double* tol, const int32_t* n,
            const int32_t* selector, double* out, int32_t* status) {
    qrk::rt::guard_status("SPOMG1", status, 1, [&] {
        *status = curve_like(*record, *t, *tol, *n, *selector, out);
        db::report_failure("SPOMG1", *status);
    });
}

void spomg2(const int32_t* record, const double* u, const double* v, const double* tol,
            const int32_t* orders, const int32_t* dimension, double* out, int32_t* status) {
    qrk::rt::guard_status("SPOMG2", status, 1, [&] {
        *status = surface_like(*record, *u, *v, tol, orders, dimension, out);
        db::report_failure("SPOMG2", *status);
    });
}

void spomg3(const int32_t* record, const double* u, const double* v, const double* tol,
            const int32_t* m, double* out, int32_t* count, int32_t* status) {
    qrk::rt::guard_status("SPOMG3", status, 1, [&] {
        db::RoutineTrace trace("SPOMG3");
        *status = 0;
        // Rows are grouped by total order, so the derivatives up to order m are always a leading
        // part of the table.
        static constexpr int32_t orders[9][2] = {{1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2},
                                                 {3, 0}, {2, 1}, {1, 2}, {0, 3}};
        // Number of rows up to order m: 2, then 2 + 3 = 5, then 5 + 4 = 9. For m = 2 that makes
        // five vectors, hence a count of 15 reals.
        static constexpr int32_t vectors[4] = {0, 2, 5, 9};
        const int32_t three = 3;
        // Must come before vectors[*m] is read, since m is the index.
        if (*m < 1 || *m > 3) {
            *status = 1;
        } else {
            // Row p fills out[3p] to out[3p + 2]. A failure stops the loop with the earlier
            // vectors already written and count left untouched.
            for (int32_t p = 0; p < vectors[*m]; ++p)
                if (surface_like(*record, *u, *v, tol, orders[p], &three, out + 3 * p) != 0) {
                    *status = 1;
                    break;
                }
            if (*status == 0)
                *count = 3 * vectors[*m];
        }
        db::report_failure("SPOMG3", *status);
    });
}

void spomg2d(const int32_t* curve, const double* t, const double* tol, const int32_t* order,
             const int32_t* selector, double* out, int32_t* status) {
    qrk::rt::guard_status("SPOMG2D", status, 1, [&] {
        db::RoutineTrace trace("SPOMG2D");
        *status = 0;
        // The curve is located twice: the first time gives the constituent and local parameter for
        // spomcl1, the second the interval ends and orientation for the scale factor. Any failure
        // of spomcl1, a bad order or selector included, becomes 100.
        int32_t constituent = 0;
        double u = 0.0;
        CurveLocation where;
        double image[2] = {0.0, 0.0};
        int32_t st = 0;
        if (!located_constituent(*curve, *t, *tol, &constituent, &u)) {
            *status = 500;
        } else if (spomcl1(&constituent, &u, order, selector, image, &st); st != 0) {
            *status = 100;
        } else if (locate_curve(*curve, *t, *tol, where) != 0) {
            *status = 100;
        } else if (where.cod_param != 1 || where.t1 == where.t0) {
            *status = 1;
        } else {
            // du/dt of the linear map from the global interval [t0, t1] to the constituent's [a,
            // b]. With t0 = 2, t1 = 4, a = 0, b = 1 and orientation -1 the factor is -0.5. The
            // branch before has refused t1 == t0, so the division is defined.
            const double x = where.orientation * (where.b - where.a) / (where.t1 - where.t0);
            out[0] = image[0] * x;
            out[1] = image[1] * x;
        }
        db::report_failure("SPOMG2D", *status);
    });
}

void spomca(const int32_t* patch, const double* uv, double* out, int32_t* status) {
    qrk::rt::guard_status("SPOMCA", status, 1, [&] {
        db::RoutineTrace trace("SPOMCA");
        *status = 0;
        constexpr int32_t lu = max_coefficients, lv = max_coefficients;
        // Static, so this large array takes no stack; all calls share it and each overwrites the
        // previous contents.
        static std::array<double, 6 * lu * lv> block{};
        int32_t d = 0, nu = 0, nv = 0;
        if (read_patch_block(*patch, block, d, nu, nv) != BlockRead::ok || d > 6 || nu > lu ||
            nv > lv || d < 1) {
            *status = 1;
        } else {
            // Respaces the coefficients in place, from array sizes d, nu, nv as read to the fixed
            // d, lu, lv that the next call passes to mpoca2. The two calls must agree on these
            // sizes; vposx0 skips this step and passes nu and nv instead.
            mfmca8(&d, &nu, &nv, &d, &lu, &lv, block.data(), block.data());
            mpoca2(&d, &nu, &nv, block.data(), &d, &lu, &lv, &uv[0], &uv[1], out);
        }
        db::report_failure("SPOMCA", *status);
    });
}

void spomcl(const int32_t* curve, const double* t, const int32_t* n, const int32_t* selector,
            double* out, int32_t* status) {
    qrk::rt::guard_status("SPOMCL", status, 1, [&] {
        db::RoutineTrace trace("SPOMCL");
        *status = 0;
        int32_t image = 0, nc = 0, nu = 0, nv = 0;
        PlaneBlock plane{};
        static SpacePatch patch{};
        // The order test keeps the index 3n inside the array in compose. The limits of t are not
        // checked here; spomg1 does that before calling.
        if (*n < 0 || *n > 4 || (*selector != 1 && *selector != 2)) {
            *status = 1;
        } else if (read_image(*curve, *selector, &image) != 0) {
            *status = 500;
        } else if (image == 0) {
            *status = 1;
        } else if (!read_image_blocks(image, plane, nc, patch, nu, nv)) {
            *status = 500;
        } else if (!compose(plane, nc, patch, nu, nv, *t, *n, out)) {
            *status = 100;
        }
        db::report_failure("SPOMCL", *status);
    });
}

void spomcl1(const int32_t* curve, const double* t, const int32_t* n, const int32_t* selector,
             double* out, int32_t* status) {
    qrk::rt::guard_status("SPOMCL1", status, 1, [&] {
        db::RoutineTrace trace("SPOMCL1");
        *status = 0;
        int32_t image = 0, dc = 0, nc = 0;
        PlaneBlock plane{};
        if (*n < 0 || *n >= 5 || (*selector != 1 && *selector != 2)) {
            *status = 1;
        } else if (read_image(*curve, *selector, &image) != 0) {
            *status = 500;
        } else if (image == 0) {
            *status = 1;
        } else if (read_curve_block(image, plane, dc, nc) != BlockRead::ok || dc != 2) {
            *status = 500;
        } else {
            // Two components per order, orders 0 to 4: order 3 is read from all[6] and all[7]. The
            // test n < 5 above keeps the index in range.
            std::array<double, 2 * 5> all{};
            const int32_t two = 2;
            int32_t st = 0;
            mdrvcb(n, &two, &nc, plane.data(), t, all.data(), &st);
            if (st != 0) {
                *status = 100;
            } else {
                out[0] = all[2 * *n];
                out[1] = all[2 * *n + 1];
            }
        }
        db::report_failure("SPOMCL1", *status);
    });
}

void spocmp(const int32_t* curve, const int32_t* patch, const int32_t* count,
            const double* parameters, const int32_t* n, const int32_t*, double* out,
            int32_t* status) {
    qrk::rt::guard_status("SPOCMP", status, 1, [&] {
        // Stands in for a report_failure line at the end, which the early returns below would
        // skip.
        const db::StatusReport report("SPOCMP", status);
        *status = 0;
        // Empties the patch slots as well as the curve slots; the other arguments are not read.
        if (*curve == 0) {
            composition.clear();
            return;
        }
        if (*n < 0 || *n >= 5) {
            *status = 1;
            return;
        }
        composition.note_store();
        // The coefficient count goes into slot.nu along with the block. An equation that is not 2D
        // makes the load fail, so it is never kept under its label.
        const auto* plane = composition.curves.fetch(*curve, [](int32_t label, auto& slot) {
            int32_t d = 0;
            return read_curve_block(label, slot.block, d, slot.nu) == BlockRead::ok && d == 2;
        });
        // The patch is not fetched once the curve has failed, so a null surface covers both
        // failures and the test below needs no second check.
        const auto* surface =
            plane == nullptr
                ? nullptr
                : composition.patches.fetch(*patch, [](int32_t label, auto& slot) {
                      int32_t d = 0;
                      return read_patch_block(label, slot.block, d, slot.nu, slot.nv) ==
                                 BlockRead::ok &&
                             d == 3 && slot.nu <= max_coefficients && slot.nv <= max_coefficients;
                  });
        if (surface == nullptr) {
            *status = 100;
        } else {
            // The point for parameter p goes to out[3p] onwards. A failure leaves the earlier
            // results in place; a count of 0 still loads both blocks but writes nothing.
            for (int32_t p = 0; p < *count; ++p)
                if (!compose(plane->block, plane->nu, surface->block, surface->nu, surface->nv,
                             parameters[p], *n, out + 3 * p)) {
                    *status = 100;
                    break;
                }
        }
    });
}

void vposx0(const int32_t* record, const double* parameters, double* out, int32_t* status) {
    qrk::rt::guard_status("VPOSX0", status, 1, [&] {
        LevelTrace trace("VPOSX0", 3);
        *status = 0;
        Tag tag;
        // Sized for a patch and shared by the curve branch, which offers the reader only the first
        // curve_area reals.
        static std::array<double, 9 * max_coefficients * max_coefficients> block{};
        int32_t d = 0, nu = 0, nv = 0;
        if (read_tag(*record, tag) != 0) {
            *status = 1;
        } else if (tag.is("CRB") || tag.is("CBL") || tag.is("ARE") || tag.is("ECB")) {
            if (read_curve_block(*record, std::span(block).first(math::curve_area), d, nu) !=
                BlockRead::ok)
                *status = 1;
            else
                mpocrb(&d, &nu, block.data(), &d, &parameters[0], out);
        } else if (tag.is("CAR") || tag.is("ECA") || tag.is("FAC")) {
            if (read_patch_block(*record, block, d, nu, nv) != BlockRead::ok)
                *status = 1;
            else
                mpoca2(&d, &nu, &nv, block.data(), &d, &nu, &nv, &parameters[0], &parameters[1],
                       out);
        } else if (tag.is("PNT")) {
            // The dimension is read and checked first, so a point with too many coordinates is
            // refused before out is touched.
            int32_t dim = 0;
            if (pile::read_int(*record, "DIM_ESPAC", &dim) != 0 || dim > max_dimension ||
                pile::read_coordinates(*record, max_dimension, &dim, out) != 0)
                *status = 1;
        } else {
            *status = 2;
        }
        db::report_failure("VPOSX0", *status);
    });
}

void sposcr(const int32_t* curve, const double* t, const double* tol, double* out,
            int32_t* status) {
    qrk::rt::guard_status("SPOSCR", status, 1, [&] {
        int32_t d = 0;
        *status = composite_point(*curve, *t, *tol, &d, out);
        db::report_failure("SPOSCR", *status);
    });
}

void sposcl(const int32_t* curve, const double* t, const double* tol, const int32_t* order,
            const int32_t* selector, double* out, int32_t* status) {
    qrk::rt::guard_status("SPOSCL", status, 1, [&] {
        db::RoutineTrace trace("SPOSCL");
        *status = 0;
        int32_t constituent = 0, image = 0, nc = 0, nu = 0, nv = 0;
        double u = 0.0;
        PlaneBlock plane{};
        static SpacePatch patch{};
        // Order of the tests decides the status: order, then location, then selector, so a bad
        // selector with a t that cannot be located gives 500. A missing image also gives 500 here,
        // whereas spomcl gives 1 for it.
        if (*order != 0) {
            *status = 1;
        } else if (!located_constituent(*curve, *t, *tol, &constituent, &u)) {
            *status = 500;
        } else if (*selector != 1 && *selector != 2) {
            *status = 1;
        } else if (read_image(constituent, *selector, &image) != 0 || image == 0 ||
                   !read_image_blocks(image, plane, nc, patch, nu, nv)) {
            *status = 500;
        } else if (!compose(plane, nc, patch, nu, nv, u, 0, out)) {
            *status = 100;
        }
        db::report_failure("SPOSCL", *status);
    });
}

void sposc2(const int32_t* curve, const double* t, const double* tol, const int32_t* order,
            const int32_t* selector, double* uv, int32_t* support, int32_t* status) {
    qrk::rt::guard_status("SPOSC2", status, 1, [&] {
        db::RoutineTrace trace("SPOSC2");
        // Written before any work, so a caller that ignores the status still finds values that
        // mark a failure.
        uv[0] = uv[1] = -1.0;
        *support = -1;
        *status = support_parameters(*curve, *t, *tol, *order, *selector, uv, support);
        db::report_failure("SPOSC2", *status);
    });
}

void spod2s(const int32_t* curve, const double* t, const double* tol, double* first, double* second,
            int32_t* status) {
    qrk::rt::guard_status("SPOD2S", status, 1, [&] {
        db::RoutineTrace trace("SPOD2S");
        *status = 0;
        double uv[2];
        int32_t support = 0;
        const int32_t zero = 0, one = 1, three = 3;
        const double tols[2] = {*tol, *tol};
        // The first two rows go to first, the other three to second, in this order.
        static constexpr int32_t orders[5][2] = {{1, 0}, {0, 1}, {2, 0}, {1, 1}, {0, 2}};
        int32_t st = 0;
        // Fixed to order 0 and the first image. It gives both the record to differentiate and the
        // parameters to do it at, so the loop works on the support and no longer on the curve.
        sposc2(curve, t, tol, &zero, &one, uv, &support, &st);
        if (st != 0) {
            *status = 1;
        } else {
            for (int p = 0; p < 5 && *status == 0; ++p) {
                // For example p = 3, orders (1, 1), lands at second + 3, just after Suu.
                double* out = p < 2 ? first + 3 * p : second + 3 * (p - 2);
                if (surface_like(support, uv[0], uv[1], tols, orders[p], &three, out) != 0)
                    *status = p < 2 ? 2 : 3;
            }
        }
        db::report_failure("SPOD2S", *status);
    });
}

void spndmg(const int32_t* curve, const double* t, const double* tol, const double* threshold,
            const int32_t* mode, double* out, int32_t* status) {
    qrk::rt::guard_status("SPNDMG", status, 1, [&] {
        *status = 0;
        // Full size, because composite_point writes its values before the dimension can be
        // compared with 3.
        std::array<double, max_dimension> value{};
        int32_t d = 0;
        const int32_t three = 3;
        if (composite_point(*curve, *t, *tol, &d, value.data()) != 0 || d != 3) {
            *status = 1;
        } else {
            const double norm = zsnorm(&three, value.data());
            // The zero test must come first, as it protects the division. The second test holds
            // when the norm is below the threshold: 1e-6 against a norm of 1e-7 gives 10, so
            // status 2. Both precede the mode test, so a short vector gives 2 even with an unknown
            // mode.
            if (norm == 0.0 || *threshold * (1.0 / norm) > 1.0) {
                *status = 2;
            } else if (*mode == 0) {
                for (int r = 0; r < 3; ++r)
                    out[r] = value[r] / norm;
            } else if (*mode == 1) {
                std::array<double, max_dimension> derivative{};
                int32_t st = 0;
                sdrscr(curve, t, tol, derivative.data(), &st);
                if (st != 0) {
                    *status = 1;
                } else {
                    // Removes the part of D' along D, leaving a result perpendicular to D. With D
                    // = (2, 0, 0) and D' = (1, 4, 0), norm is 2 and along is 2, so out is (1/2 -
                    // 4/8, 4/2, 0) = (0, 2, 0).
                    const double along = sc(&three, value.data(), derivative.data());
                    for (int r = 0; r < 3; ++r)
                        out[r] = derivative[r] / norm - along * value[r] / (norm * norm * norm);
                }
            } else {
                *status = 3;
            }
        }
        db::report_failure("SPNDMG", *status);
    });
}

} // extern "C"
