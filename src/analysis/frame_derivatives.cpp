// Parameter derivatives of the unit tangent and of the moving frames, and their kernels.
#include "analysis/frame_derivatives.h"

#include "analysis/curve_frames.h"
#include "analysis/frame_service.h"
#include "eval/curve_eval.h"
#include "eval/memo_registry.h"
#include "pile/context_read.h"
#include "pile/substitutes.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/curve_frames.h"
#include "platform/math/surface_normals.h"
#include "platform/math/unit_vectors.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

// One static memo per service, filled by its locate step and then read for the curve data. Calls
// of a service share it, so a reference into it is good only within the current call.
eval::LabelMemo<ConstituentMemo> tangent_memo{"SSTGTD", eval::StoreNotes::noted};
eval::LabelMemo<ConstituentMemo> frenet_memo{"SSTDFT", eval::StoreNotes::noted};
eval::LabelMemo<ConstituentMemo> direction_memo{"SSTDDR", eval::StoreNotes::noted};
eval::LabelMemo<DarbouxMemo> darboux_memo{"SSTDCA", eval::StoreNotes::noted};

// Used by the fixed-direction kernels only; vtgtdc and vtdca2 read DDSPANUL instead. It is a named
// object because mdrvpv takes it by address.
constexpr double null_length = 1e-6;

// The start of the fixed-direction derivative kernels: e2 the unit direction, the point, the
// unit tangent in e1 and its derivative in de1, and w = e1 x e2 with its length wn. 0; 3 a
// direction shorter than the null length; 4 no tangent; 1 w shorter than the null length.
int32_t direction_start(const int32_t* n, const double* block, const double* direction,
                        const double* t, double* point, double* e1, double* e2, double* de1,
                        Vec3& w, double& wn) {
    const Vec3 dir = load3(direction);
    const double dl = norm3(dir);
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(dl >= null_length))
        return 3;
    store3(scaled3(dir, 1.0 / dl), e2);
    const int32_t three = 3;
    mpocrb(&three, n, block, &three, t, point);
    int32_t st = 0;
    vtgtdc(n, block, t, e1, de1, &st);
    if (st != 0)
        return 4;
    // Both factors are unit vectors, so wn is the sine of the angle between tangent and direction.
    // The limit therefore refuses a direction within about 1e-6 radian of the tangent, either way
    // along it.
    w = cross3(load3(e1), load3(e2));
    wn = norm3(w);
    return wn >= null_length ? 0 : 1;
}

// Scales a frame and its derivative: the factors of e1, e2, e3, then the chain factor.
void scale_frames(double* frame, double* dframe, double f1, double f2, double f3, double s) {
    const double f[3] = {f1, f2, f3};
    // A frame is nine reals, e1, e2 and e3 one after the other. Each derivative takes its vector's
    // factor times s: with f1 = -1 and s = 0.5, e1 is multiplied by -1 and de1 by -0.5.
    for (int v = 0; v < 3; ++v) {
        scale_in_place(frame + 3 * v, 3, f[v]);
        scale_in_place(dframe + 3 * v, 3, f[v] * s);
    }
}

int32_t tangent_derivative(int32_t label, double t, double tol, double* tangent,
                           double* derivative) {
    Located where;
    double eps = 0.0;
    if (const int32_t st = locate_for_tangent(tangent_memo, label, t, tol, where, &eps); st != 0)
        return st;
    const ConstituentMemo& c = tangent_memo;
    const double interval[2] = {c.a, c.b};
    double l = 0.0, x = 0.0, w[3] = {0, 0, 0};
    int32_t k = 0, a = 0, m = 0, b = 0, code = 0;
    mdiedr(&c.d, &c.n, c.block.data(), &where.tl, &eps, interval, tangent, &l, &k, &a, w, &x, &m,
           &b, &code);
    // Positive codes are failures and leave at once; what follows handles warnings and results
    // that can be used.
    if (code > 0)
        return 1;
    if (code == -1) {
        // A warning is a usable result: the tangent keeps the curve's orientation.
        scale_in_place(tangent, c.d, c.orientation);
        for (int r = 0; r < c.d; ++r)
            derivative[r] = 0.0;
        return -1;
    }
    // Code -2 is a warning: the tangent is still oriented below, and the derivative is still
    // filled when its condition holds.
    int32_t status = (a == 0 || (b == 0 && m != 0)) ? -2 : 0;
    for (int r = 0; r < c.d; ++r)
        derivative[r] = 0.0;
    // In the other cases the derivative stays at the zeros just stored. The chain factor is asked
    // for only here, so its failure cannot spoil a result that does not need it.
    if (m == k + 1) {
        double s = 0.0;
        if (chain_factor(label, where, &s) != 0)
            return 1;
        // Carries the derivative to the caller's parameter through s and to the curve's
        // orientation. With x = 4, l = 2, k = 1, s = 0.5 and orientation 1 the factor is 1.
        const double f = c.orientation * s * x / (l * k);
        for (int r = 0; r < c.d; ++r)
            derivative[r] = f * w[r];
    }
    // The derivative already has the orientation through f, so only the tangent is scaled here.
    scale_in_place(tangent, c.d, c.orientation);
    return status;
}

int32_t frenet(int32_t label, double t, double tol, int32_t option, double* point, double* frame,
               double* dframe) {
    Located where;
    if (const int32_t st = locate_3d(frenet_memo, label, t, tol, where); st != 0)
        return st;
    const ConstituentMemo& c = frenet_memo;
    if (const int32_t st = constituent_point(c, where, point); st != 0)
        return st;
    int32_t code = 0;
    double s = 0.0;
    if (chain_factor(label, where, &s) != 0)
        return 1;
    vtdfrt(&c.n, c.block.data(), &where.tl, &option, frame, frame + 3, frame + 6, dframe,
           dframe + 3, dframe + 6, &code);
    if (code != 0)
        return 1;
    // Reversing the curve turns e1 and e3 and leaves e2, the principal normal, alone. Two flips
    // keep the frame right-handed; flipping e1 by itself would not.
    scale_frames(frame, dframe, c.orientation, 1.0, c.orientation, s);
    return 0;
}

int32_t fixed_direction(int32_t label, double t, const double* direction, double tol, double* point,
                        double* frame, double* dframe) {
    Located where;
    if (const int32_t st = locate_3d(direction_memo, label, t, tol, where); st != 0)
        return st;
    const ConstituentMemo& c = direction_memo;
    // The mode chooses which axis is exact. Mode 0 keeps e2 on the given direction and tilts e1
    // off the tangent; mode 1 keeps e1 on the tangent and tilts e2. Any other value is refused.
    const int32_t mode = weak_mode();
    if (mode != 0 && mode != 1)
        return 1;
    int32_t code = 0;
    (mode == 0 ? vtddir : vtddir2)(&c.n, c.block.data(), direction, &where.tl, point, frame,
                                   frame + 3, frame + 6, dframe, dframe + 3, dframe + 6, &code);
    double s = 0.0;
    if (code != 0 || chain_factor(label, where, &s) != 0)
        return 1;
    // In both kernels e1 and e3 change sign with the tangent and e2 does not, so the curve's
    // orientation goes on those two.
    scale_frames(frame, dframe, c.orientation, 1.0, c.orientation, s);
    return 0;
}

int32_t darboux(int32_t label, double t, double tol, double* point, double* frame, double* dframe) {
    Located where;
    if (const int32_t st = locate_3d(darboux_memo, label, t, tol, where); st != 0)
        return st;
    const ConstituentMemo& c = darboux_memo.constituent;
    const SupportMemo& sm = darboux_memo.support;
    int32_t code = 0;
    vtdca2(&c.n, c.block.data(), &sm.image_count, sm.image.data(), &sm.nu, &sm.nv, sm.patch.data(),
           &where.tl, point, frame, frame + 3, frame + 6, dframe, dframe + 3, dframe + 6, &code);
    double s = 0.0;
    // The kernel's separate codes for tangent, normal, axes and tolerance failures all become 1
    // here; they remain visible to direct callers of vtdca2.
    if (code != 0 || chain_factor(label, where, &s) != 0)
        return 1;
    // e1 follows the curve, e2 the support's normal and e3 the product of both signs, which
    // preserves handedness. With both orientations -1, e1 and e2 flip and e3 stays.
    scale_frames(frame, dframe, c.orientation, sm.orientation, c.orientation * sm.orientation, s);
    return 0;
}

} // namespace
} // namespace qrk::analysis

using namespace qrk::analysis;

extern "C" {

// The label is read before the service wrapper is entered, the other arguments inside it; none of
// them may be null.
void sstgtd(const int32_t* label, const double* t, const double* tol, double* tangent,
            double* derivative, int32_t* status) {
    run_frame_service("SSTGTD", *label, empty_memo<tangent_memo>, status,
                      [&] { return tangent_derivative(*label, *t, *tol, tangent, derivative); });
}

void sstdft(const int32_t* label, const double* t, const double* tol, const int32_t* option,
            double* point, double* frame, double* dframe, int32_t* status) {
    run_frame_service("SSTDFT", *label, empty_memo<frenet_memo>, status,
                      [&] { return frenet(*label, *t, *tol, *option, point, frame, dframe); });
}

void sstddr(const int32_t* label, const double* t, const double* direction, const double* tol,
            double* point, double* frame, double* dframe, int32_t* status) {
    run_frame_service("SSTDDR", *label, empty_memo<direction_memo>, status, [&] {
        return fixed_direction(*label, *t, direction, *tol, point, frame, dframe);
    });
}

void sstdca(const int32_t* label, const double* t, const double* tol, double* point, double* frame,
            double* dframe, int32_t* status) {
    run_frame_service("SSTDCA", *label, empty_memo<darboux_memo>, status,
                      [&] { return darboux(*label, *t, *tol, point, frame, dframe); });
}

void vtgtdc(const int32_t* n, const double* block, const double* t, double* tangent,
            double* derivative, int32_t* status) {
    qrk::rt::guard_status("VTGTCR", status, 1, [&] {
        *status = 0;
        double eps = 0.0;
        if (qrk::tol::read_real("DDSPANUL", &eps) != 0) {
            *status = qrk::pile::reported("VTGTCR", 1);
            return;
        }
        const int32_t three = 3;
        Vec3 d{};
        int32_t k = 1;
        // Looks for the lowest derivative order longer than the null length, so a point where the
        // first derivative vanishes still has a tangent. With n = 4 it tries orders 1, 2 and 3.
        for (; k < *n; ++k) {
            mdrvck(n, &three, block, &k, t, d.data());
            if (norm3(d) > eps)
                break;
        }
        // No order was long enough: the curve is a point within the tolerance. A single
        // coefficient also lands here, as the loop never runs.
        if (k >= *n) {
            const int32_t code = 1;
            vforma("VTGTDC", &code, nullptr, nullptr, nullptr, 6, 0);
            *status = qrk::pile::reported("VTGTCR", 1);
            return;
        }
        Vec3 d2{};
        const int32_t next = k + 1;
        mdrvck(n, &three, block, &next, t, d2.data());
        // Differentiates d / |d| for a d changing at the rate d2. At a regular point these are the
        // first and second derivatives, and the result is the rate of the unit tangent. A negative
        // status does not stop the routine.
        mdrvnr(&three, d.data(), d2.data(), &eps, derivative, status);
        if (*status > 0) {
            qrk::db::report("VTGTCR", *status);
            return;
        }
        // The tangent is written last, so it is untouched after a positive status. The division is
        // defined because d passed the length test.
        store3(scaled3(d, 1.0 / norm3(d)), tangent);
    });
}

void vtddir(const int32_t* n, const double* block, const double* direction, const double* t,
            double* point, double* e1, double* e2, double* e3, double* de1, double* de2,
            double* de3, int32_t* status) {
    qrk::rt::guard_status("VTDDIR", status, 1, [&] {
        const qrk::db::StatusReport report("VTDDIR", status);
        Vec3 w{};
        double wn = 0.0;
        *status = direction_start(n, block, direction, t, point, e1, e2, de1, w, wn);
        if (*status != 0)
            return;
        const Vec3 u2 = load3(e2);
        // The slots e1 and de1 come back from direction_start holding the true tangent and its
        // derivative. The copy must be taken before de1 is overwritten with the frame's own
        // derivative.
        const Vec3 dtangent = load3(de1);
        const Vec3 u3 = scaled3(w, 1.0 / wn);
        store3(u3, e3);
        // Replaces the tangent by its unit projection across the fixed direction, which makes the
        // three axes orthonormal while e2 stays exact.
        store3(cross3(u2, u3), e1);
        // The direction is constant, so the derivative of w = tangent x u2 has this one term.
        const Vec3 q = cross3(dtangent, u2);
        const double along = dot3(u3, q);
        Vec3 d3{};
        // Derivative of w / |w|: the part of q along u3 changes only the length and is removed.
        // With u3 = (0, 0, 1), q = (2, 0, 3) and wn = 0.5 the result is (4, 0, 0).
        for (int r = 0; r < 3; ++r)
            d3[r] = (q[r] - along * u3[r]) / wn;
        store3(d3, de3);
        // e1 is u2 x u3 with u2 constant, so its derivative needs only that of u3; for the same
        // reason de2 is zero.
        store3(cross3(u2, d3), de1);
        store3({0.0, 0.0, 0.0}, de2);
    });
}

void vtddir2(const int32_t* n, const double* block, const double* direction, const double* t,
             double* point, double* e1, double* e2, double* e3, double* de1, double* de2,
             double* de3, int32_t* status) {
    qrk::rt::guard_status("VTDDIR2", status, 1, [&] {
        const qrk::db::StatusReport report("VTDDIR2", status);
        Vec3 w{};
        double wn = 0.0;
        *status = direction_start(n, block, direction, t, point, e1, e2, de1, w, wn);
        if (*status != 0)
            return;
        const Vec3 u2 = load3(e2);
        const Vec3 tangent = load3(e1);
        const Vec3 zero{0.0, 0.0, 0.0};
        store3(zero, de2);
        int32_t st = 0; // w is longer than the null length: this derivative exists
        // The zero vector stands for the derivative of the constant direction. The raw direction
        // in u2 is used, since e2 is replaced further down.
        mdrvpv(e1, u2.data(), de1, zero.data(), &null_length, de3, &st);
        const Vec3 u3 = scaled3(w, 1.0 / wn);
        store3(u3, e3);
        // u3 is perpendicular to the tangent and both are unit vectors, so v has length 1 to
        // rounding, and scaling it merely removes that rounding.
        const Vec3 v = cross3(u3, tangent);
        const double vn = norm3(v);
        if (!(vn >= null_length)) {
            *status = 1;
            return;
        }
        store3(scaled3(v, 1.0 / vn), e2);
        // Differentiates e2 as e3 x e1, so it must come after de3 is known. It overwrites the
        // zeros put in de2 above.
        mdrvpv(e3, e1, de3, de1, &null_length, de2, status);
    });
}

void vtdca2(const int32_t* n, const double* block, const int32_t* n2, const double* block2,
            const int32_t* nu, const int32_t* nv, const double* patch, const double* t,
            double* point, double* e1, double* e2, double* e3, double* de1, double* de2,
            double* de3, int32_t* status) {
    qrk::rt::guard_status("VTRCA2", status, 1, [&] {
        const qrk::db::StatusReport report("VTRCA2", status);
        *status = 0;
        double eps = 0.0;
        if (qrk::tol::read_real("DDSPANUL", &eps) != 0) {
            *status = 5;
            return;
        }
        const int32_t three = 3, two = 2, slots = qrk::math::max_coefficients, one = 1;
        mpocrb(&three, n, block, &three, t, point);
        int32_t st = 0;
        vtgtdc(n, block, t, e1, de1, &st);
        if (st != 0) {
            *status = 2;
            return;
        }
        double uv[2] = {0.0, 0.0}, length = 0.0, nu_d[3], nv_d[3];
        int32_t order_u = 0, order_v = 0;
        // The parameter t that gave the space point also gave (u, v) on the image curve, so both
        // curves must share one parametrisation; otherwise the normal would belong to another
        // point.
        mpocrb(&two, n2, block2, &two, t, uv);
        mdvnml(&slots, nu, nv, patch, &uv[0], &uv[1], &eps, e2, &length, nu_d, nv_d, &order_u,
               &order_v, &st);
        if (st != 0) {
            *status = 3;
            return;
        }
        if (!darboux_axes(e1, e2, e3, eps)) {
            *status = 1;
            return;
        }
        double duv[2] = {0.0, 0.0};
        mdrvck(n2, &two, block2, &one, t, duv);
        // Chain rule along the image curve: with (u', v') = (2, -1) and partial derivatives (1, 0,
        // 0) and (0, 1, 0) of the normal, de2 is (2, -1, 0).
        for (int r = 0; r < 3; ++r)
            de2[r] = duv[0] * nu_d[r] + duv[1] * nv_d[r];
        // The order matters: de3 is formed while de1 still holds the tangent's derivative, then
        // de1 is rebuilt from e2, e3 and their derivatives to agree with the final axes.
        mdrvpv(e1, e2, de1, de2, &eps, de3, &st);
        mdrvpv(e2, e3, de2, de3, &eps, de1, status);
    });
}

} // extern "C"
