// Frames of composite curves with higher derivatives and optional normalisation.
#include "analysis/higher_frames.h"

#include "analysis/curve_frames.h"
#include "analysis/frame_service.h"
#include "eval/curve_eval.h"
#include "eval/memo_registry.h"
#include "pile/context_read.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/curve_frames.h"
#include "platform/math/unit_vectors.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

eval::LabelMemo<ConstituentMemo> direction_memo{"STRDIR", eval::StoreNotes::noted};
eval::LabelMemo<ConstituentMemo> frenet_memo{"STRFRT", eval::StoreNotes::noted};

// Only the requested order is returned: order 0 gives the vectors, order 1 or 2 that derivative
// alone. The order is checked before the memo is touched. Negative statuses, from a failed or
// oversized read, become 2; spscip's 2 becomes 1 and its other positive ones 5.
int32_t direction_frame(int32_t label, double t, const double* direction, double tol,
                        int32_t normalise, int32_t order, double* point, double* frame) {
    if (order >= 3 || order < 0)
        return 1;
    Located where;
    const int32_t st = locate_constituent(direction_memo, label, t, tol, where);
    if (st < 0)
        return 2;
    if (st != 0)
        return st == 2 ? 1 : 5;
    const ConstituentMemo& c = direction_memo;
    if (c.d != 3)
        return 2;
    const double limits[2] = {c.a, c.b};
    double e[27];
    int32_t code = 0;
    vstrdr(&c.n, c.block.data(), limits, direction, &where.tl, &normalise, &order, point, e, e + 9,
           e + 18, &code);
    if (code >= 11 && code <= 14)
        return code;
    if (code != 0)
        return 5;
    // Each vector takes 9 reals of e, 3 for each order from 0 to 2. The first component of e3's
    // first derivative is at 9 * 2 + 3 * 1 = 21. Reversing the curve flips the tangent and so e1
    // and e3, which are linear in it, while e2 is the given direction and keeps its sign.
    for (int v = 0; v < 3; ++v)
        for (int r = 0; r < 3; ++r)
            frame[3 * v + r] = e[9 * v + 3 * order + r] * (v == 1 ? 1.0 : c.orientation);
    if (order >= 1) {
        double s = 0.0;
        if (chain_factor(label, where, &s) != 0)
            return 5;
        // Each differentiation brings one factor s: with s = 0.5 and order 2 the factor is 0.25.
        // No term in the derivative of s is added, so this relies on tl being linear in t. The
        // reals of e2 are skipped because its derivatives are zero.
        const double f = std::pow(s, order);
        scale_in_place(frame, 3, f);
        scale_in_place(frame + 6, 3, f);
    }
    return 0;
}

// The vectors are packed by the constituent's dimension d: the normal starts at frame + d and the
// binormal at frame + 2 * d, so a plane curve fills only the first 4 reals.
int32_t frenet_frame(int32_t label, double t, double tol, int32_t normalise,
                     const double* default_direction, double* point, double* frame) {
    Located where;
    const int32_t st = locate_constituent(frenet_memo, label, t, tol, where);
    if (st != 0)
        return service_status(st);
    const ConstituentMemo& c = frenet_memo;
    if (constituent_point(c, where, point) != 0)
        return 1;
    const int d = c.d;
    int32_t code = 0;
    vstfrt(&c.d, &c.n, c.block.data(), &where.tl, &normalise, default_direction, frame, frame + d,
           frame + 2 * d, &code);
    if (code == -1)
        return -1;
    if (code == 3)
        return -2;
    if (code != 0)
        return 1;
    // Running the curve backwards reverses the tangent but not the normal, so their cross product,
    // the binormal, reverses too. In dimension 2 there is no binormal to change.
    if (c.orientation == -1) {
        scale_in_place(frame, d, -1.0);
        if (d == 3)
            scale_in_place(frame + 2 * d, d, -1.0);
    }
    return 0;
}

// v normalised in place when asked; false when too short.
bool normalised(bool asked, double* v, double eps) {
    if (!asked)
        return true;
    const int32_t three = 3;
    int32_t st = 0;
    munivt(&three, v, v, &eps, &st);
    return st == 0;
}

} // namespace
} // namespace qrk::analysis

using namespace qrk::analysis;

extern "C" {

void strdir(const int32_t* label, const double* t, const double* direction, const double* tol,
            const int32_t* normalise, const int32_t* order, double* point, double* frame,
            int32_t* status) {
    run_frame_service("STRDIR", *label, empty_memo<direction_memo>, status, [&] {
        return direction_frame(*label, *t, direction, *tol, *normalise, *order, point, frame);
    });
}

void strfrt(const int32_t* label, const double* t, const double* tol, const int32_t* normalise,
            const double* default_direction, double* point, double* frame, int32_t* status) {
    run_frame_service("STRFRT", *label, empty_memo<frenet_memo>, status, [&] {
        return frenet_frame(*label, *t, *tol, *normalise, default_direction, point, frame);
    });
}

void vstrdr(const int32_t* n, const double* block, const double* limits, const double* direction,
            const double* t, const int32_t* normalise, const int32_t* order, double* point,
            double* e1, double* e2, double* e3, int32_t* status) {
    qrk::rt::guard_status("VSTRDR", status, 1, [&] {
        const qrk::db::StatusReport report("VSTRDR", status);
        *status = 0;
        // Orders that are not asked for stay zero, and so do the derivatives of e2, whose
        // direction does not depend on t.
        for (int i = 0; i < 9; ++i)
            e1[i] = e2[i] = e3[i] = 0.0;
        const int k = *order;
        // Written as a negated range test so that a NaN parameter is refused as well.
        if (k >= 3 || k < 0 || !(*t >= limits[0] && *t <= limits[1])) {
            *status = 1;
            return;
        }
        double eps = 0.0;
        if (qrk::tol::read_real("DDSPANUL", &eps) != 0) {
            *status = 5;
            return;
        }
        const int32_t three = 3;
        // The point is evaluated before the direction and the tangent are tested, so it is given
        // even with statuses 11 to 14.
        mpocrb(&three, n, block, &three, t, point);
        // Only the lowest bit counts: 1 and 3 normalise, 0 and 2 do not.
        const bool unit = (*normalise & 1) != 0;
        const Vec3 d = load3(direction);
        if (!(norm3(d) > eps)) {
            *status = 14;
            return;
        }
        store3(unit ? scaled3(d, 1.0 / norm3(d)) : d, e2);
        double tt[3], t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0};
        int32_t st = 0;
        mtrdfrt(&three, n, block, t, &eps, limits, order, tt, t1, t2, &st);
        if (st != 0) {
            *status = st == 1 ? 13 : st == 2 ? 11 : 5;
            return;
        }
        // The raw direction is used here even when e2 is made unit. u is the tangent's part
        // perpendicular to d, times |d| squared. With tt = (1, 0, 0) and d = (0, 0, 2), w = (0,
        // -2, 0) and u = (4, 0, 0), which normalise to e3 = (0, -1, 0) and e1 = (1, 0, 0).
        const Vec3 w = cross3(load3(tt), d), u = cross3(d, w);
        // A tangent parallel to the direction makes this product vanish and leaves no plane to
        // build the frame on.
        if (!(norm3(w) > eps)) {
            *status = 12;
            return;
        }
        store3(w, e3);
        store3(u, e1);
        if (!normalised(unit, e3, eps) || !normalised(unit, e1, eps)) {
            *status = 5;
            return;
        }
        if (k == 0)
            return;
        // Since d is constant, differentiating w and u only replaces the tangent by its
        // derivative; no other product term appears.
        const Vec3 w1 = cross3(load3(t1), d), u1 = cross3(d, w1);
        int32_t s1 = 0, s2 = 0;
        if (unit) {
            // The derivative of a unit vector needs the vector at its original length, which is
            // why w and u are kept apart from e3 and e1, already normalised in place.
            mdrvnr(&three, w.data(), w1.data(), &eps, e3 + 3, &s1);
            mdrvnr(&three, u.data(), u1.data(), &eps, e1 + 3, &s2);
        } else {
            store3(w1, e3 + 3);
            store3(u1, e1 + 3);
        }
        // Second derivatives are attempted only when both first ones succeeded; a failure at
        // either order ends in status 5 with the values stored so far left in place.
        if (s1 == 0 && s2 == 0 && k == 2) {
            const Vec3 w2 = cross3(load3(t2), d), u2 = cross3(d, w2);
            if (unit) {
                mdr2nr(&three, w.data(), w1.data(), w2.data(), &eps, e3 + 6, &s1);
                mdr2nr(&three, u.data(), u1.data(), u2.data(), &eps, e1 + 6, &s2);
            } else {
                store3(w2, e3 + 6);
                store3(u2, e1 + 6);
            }
        }
        if (s1 != 0 || s2 != 0)
            *status = 5;
    });
}

void vstfrt(const int32_t* d, const int32_t* n, const double* block, const double* t,
            const int32_t* normalise, const double* default_direction, double* tt, double* nn,
            double* bb, int32_t* status) {
    qrk::rt::guard_status("VSTFRT", status, 1, [&] {
        const qrk::db::StatusReport report("VSTFRT", status);
        *status = 0;
        const int dim = *d;
        if (*n < 2) {
            *status = 2;
            return;
        }
        if (dim != 2 && dim != 3) {
            *status = 1;
            return;
        }
        double eps = 0.0;
        meps1(&eps);
        Vec3 T{}, N{};
        bool use_default = false;
        // With two coefficients the curve is a straight segment: its derivative is the second
        // coefficient whatever t is, and with no curvature the normal must come from the default
        // direction.
        if (*n == 2) {
            for (int r = 0; r < dim; ++r)
                T[r] = block[dim + r];
            if (!(norm3(T) > eps)) {
                *status = 1;
                return;
            }
            use_default = true;
        } else {
            const double interval[2] = {0.0, 1.0};
            double unit_t[3] = {0, 0, 0}, w[3] = {0, 0, 0}, l = 0.0, x = 0.0;
            int32_t k = 0, a = 0, m = 0, b = 0, st = 0;
            mdiedr(d, n, block, t, &eps, interval, unit_t, &l, &k, &a, w, &x, &m, &b, &st);
            // Both vectors get their lengths back before the status is examined, because status -2
            // still needs T to build a normal from the default direction.
            for (int r = 0; r < dim; ++r) {
                T[r] = l * unit_t[r];
                N[r] = x * w[r];
            }
            if (st == -1) {
                *status = -1;
                return;
            }
            if (st != 0 && st != -2) {
                *status = 1;
                return;
            }
            use_default = st == -2;
        }
        Vec3 B{};
        if (use_default) {
            Vec3 g{};
            for (int r = 0; r < dim; ++r)
                g[r] = default_direction[r];
            const Vec3 c = cross3(T, g);
            if (!(norm3(c) > eps)) {
                for (int r = 0; r < dim; ++r)
                    tt[r] = T[r];
                *status = 3;
                return;
            }
            // N is the part of g perpendicular to T, times |T| squared. With T = (2, 0, 0) and g =
            // (1, 1, 0), c = (0, 0, 2), N = (0, 4, 0) and B = (0, 0, 8).
            N = cross3(c, T);
            B = cross3(T, N);
        } else {
            B = cross3(T, N);
        }
        const bool unit = (*normalise & 1) != 0;
        const int32_t dd = dim;
        int32_t s1 = 0, s2 = 0, s3 = 0;
        if (unit) {
            munivt(&dd, T.data(), T.data(), &eps, &s1);
            munivt(&dd, N.data(), N.data(), &eps, &s2);
            // In dimension 2 B lies along the third axis, so its first two reals are zero and
            // normalising them would fail.
            if (dim == 3)
                munivt(&dd, B.data(), B.data(), &eps, &s3);
        }
        for (int r = 0; r < dim; ++r) {
            tt[r] = T[r];
            nn[r] = N[r];
            if (dim == 3)
                bb[r] = B[r];
        }
        // Set after the copy, so the vectors are written even when one was too short to normalise.
        if (s1 != 0 || s2 != 0 || s3 != 0)
            *status = 1;
    });
}

} // extern "C"
