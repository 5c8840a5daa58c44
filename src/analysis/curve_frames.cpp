// Unit tangent and moving frames of composite curves, the fixed-direction and Darboux kernels,
// and the steps the frame services share.
#include "analysis/curve_frames.h"

#include "analysis/frame_service.h"
#include "eval/curve_eval.h"
#include "eval/memo_registry.h"
#include "pile/context_read.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/curve_frames.h"
#include "platform/math/roots.h"
#include "platform/math/surface_normals.h"
#include "platform/math/unit_vectors.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

// Each service family keeps its own memo, so calls that alternate between services on one curve do
// not displace each other's constituent. sstgte and sstgtn share tangent_memo. These are
// file-level objects whose content depends on the last call.
eval::LabelMemo<ConstituentMemo> tangent_memo{"SSTGTE", eval::StoreNotes::noted};
eval::LabelMemo<ConstituentMemo> frenet_memo{"SSTRFT", eval::StoreNotes::noted};
eval::LabelMemo<ConstituentMemo> direction_memo{"SSTRDR", eval::StoreNotes::noted};
eval::LabelMemo<DarbouxMemo> darboux_memo{"SSTRCA", eval::StoreNotes::noted};
// |dC/dt| of the last sstgte, for sstgtn.
double kept_length = 0.0;

// Locates t, differentiates the block at the local parameter, then turns the result to the curve's
// orientation. It also leaves the derivative's length in kept_length, which sstgtn reads straight
// afterwards.
int32_t tangent(const int32_t* label, const double* t, const double* tol, double* out) {
    Located where;
    double eps = 0.0;
    if (const int32_t st = locate_for_tangent(tangent_memo, *label, *t, *tol, where, &eps); st != 0)
        return st;
    const ConstituentMemo& c = tangent_memo;
    const double interval[2] = {c.a, c.b};
    double l = 0.0;
    int32_t k = 0, side = 1, code = 0;
    // Returns the unit tangent in out, with l and k the length and the order of the derivative it
    // was taken from; k is needed below to convert the length.
    mvtang(&c.d, &c.n, c.block.data(), &where.tl, &eps, interval, out, &l, &k, &side, &code);
    if (code > 0)
        return 1;
    if (code < 0) {
        // A warning is a usable result: the tangent keeps the curve's orientation.
        scale_in_place(out, c.d, c.orientation);
        // The chain factor is not applied on this path, so the length is kept as the routine gave
        // it.
        kept_length = l;
        return -1;
    }
    double s = 0.0;
    // A failure here leaves kept_length at its previous value and out not yet oriented, so neither
    // may be used after status 1.
    if (chain_factor(*label, where, &s) != 0)
        return 1;
    // A derivative of order k in the local parameter scales by the chain factor to the power k.
    // With s = -0.5, k = 2 and l = 8 the length is 0.25 x 8 = 2. The absolute value keeps it
    // non-negative; direction is left to the orientation.
    kept_length = std::pow(std::fabs(s), k) * l;
    scale_in_place(out, c.d, c.orientation);
    return 0;
}

int32_t frenet(int32_t label, double t, double tol, double* point, double* frame) {
    Located where;
    if (const int32_t st = locate_3d(frenet_memo, label, t, tol, where); st != 0)
        return st;
    const ConstituentMemo& c = frenet_memo;
    // vtrfrt has no point among its outputs, so the point is evaluated separately here, unlike in
    // the two services below, whose kernels write it.
    if (constituent_point(c, where, point) != 0)
        return 1;
    int32_t code = 0;
    vtrfrt(&c.n, c.block.data(), &where.tl, frame, frame + 3, frame + 6, &code);
    if (code > 0)
        return 1;
    // Reversing the curve reverses T and B but not N: (-T) x N = -B, so the frame keeps its
    // handedness.
    scale_in_place(frame, 3, c.orientation);
    scale_in_place(frame + 6, 3, c.orientation);
    return 0;
}

int32_t fixed_direction(int32_t label, double t, const double* direction, double tol, double* point,
                        double* frame) {
    Located where;
    if (const int32_t st = locate_3d(direction_memo, label, t, tol, where); st != 0)
        return st;
    const ConstituentMemo& c = direction_memo;
    const int32_t mode = weak_mode();
    // Other values must be refused here, because the choice below would send anything but 0 to
    // vtrdir2.
    if (mode != 0 && mode != 1)
        return 1;
    int32_t code = 0;
    (mode == 0 ? vtrdir : vtrdir2)(&c.n, c.block.data(), direction, &where.tl, point, frame,
                                   frame + 3, frame + 6, &code);
    if (code > 0)
        return 1;
    // e2 comes from the fixed direction and does not depend on the sense of travel. Turning e1 and
    // e3 together keeps the handedness.
    scale_in_place(frame, 3, c.orientation);
    scale_in_place(frame + 6, 3, c.orientation);
    return 0;
}

int32_t darboux(int32_t label, double t, double tol, double* point, double* frame) {
    Located where;
    if (const int32_t st = locate_3d(darboux_memo, label, t, tol, where); st != 0)
        return st;
    const ConstituentMemo& c = darboux_memo.constituent;
    const SupportMemo& s = darboux_memo.support;
    int32_t code = 0;
    // The curve block and its image are both evaluated at the same local parameter, so the normal
    // is taken at the surface point matching the curve point.
    vtrca2(&c.n, c.block.data(), &s.image_count, s.image.data(), &s.nu, &s.nv, s.patch.data(),
           &where.tl, point, frame, frame + 3, frame + 6, &code);
    if (code > 0)
        return 1;
    scale_in_place(frame, 3, c.orientation);
    scale_in_place(frame + 3, 3, s.orientation);
    // e3 is T x N and changes sign once for each reversed factor: orientations -1 and -1 leave it
    // unchanged, -1 and 1 reverse it.
    scale_in_place(frame + 6, 3, c.orientation * s.orientation);
    return 0;
}

// The start of the vtrdir2 and vtrca2 kernels: DDSPANUL in eps, then the point and the unit
// tangent (in e1) at t. False, with the status set, when DDSPANUL cannot be read (5) or there is
// no tangent (no_tangent).
bool tangent_start(int32_t no_tangent, const int32_t* n, const double* block, const double* t,
                   double* point, double* e1, double* eps, int32_t* status) {
    *status = 0;
    if (tol::read_real("DDSPANUL", eps) != 0) {
        *status = 5;
        return false;
    }
    const int32_t three = 3;
    int32_t st = 0;
    // The point is written before the tangent is tested, so it is filled even when the result is
    // no_tangent.
    mpocrb(&three, n, block, &three, t, point);
    mtgcb1(n, block, t, eps, e1, &st);
    if (st != 0) {
        *status = no_tangent;
        return false;
    }
    return true;
}

} // namespace

int32_t locate_3d(eval::LabelMemo<ConstituentMemo>& memo, int32_t label, double t, double tol,
                  Located& where) {
    if (const int32_t st = locate_constituent(memo, label, t, tol, where); st != 0)
        return service_status(st);
    // The dimension is read after the location has succeeded, when the memo holds the constituent
    // containing t.
    return memo.d == 3 ? 0 : 1;
}

int32_t locate_3d(eval::LabelMemo<DarbouxMemo>& memo, int32_t label, double t, double tol,
                  Located& where) {
    if (const int32_t st = locate_on_support(memo, label, t, tol, where); st != 0)
        return service_status(st);
    // Tests the dimension of the space curve, not that of its image on the support.
    return memo.constituent.d == 3 ? 0 : 1;
}

int32_t locate_for_tangent(eval::LabelMemo<ConstituentMemo>& memo, int32_t label, double t,
                           double tol, Located& where, double* eps) {
    const int32_t st = locate_constituent(memo, label, t, tol, where);
    // This must come before service_status, which would fold too_large into the general failure 1
    // and lose the separate status 3.
    if (st == too_large)
        return 3;
    if (st != 0)
        return service_status(st);
    return tol::read_real("DDSPANUL", eps) != 0 ? 1 : 0;
}

int32_t constituent_point(const ConstituentMemo& memo, const Located& where, double* point) {
    // The evaluator writes the constituent's own number of coordinates, so it gets a buffer of the
    // largest dimension rather than the caller's three places.
    double values[math::max_dimension];
    int32_t dimension = 0;
    const int32_t k = 0;
    int32_t st = 0;
    mpomc2(&memo.label, &where.tl, &k, &dimension, values, &st);
    if (st != 0)
        return st;
    // A planar point (4, 7) becomes (4, 7, 0); coordinates beyond the third are dropped.
    for (int r = 0; r < 3; ++r)
        point[r] = r < dimension ? values[r] : 0.0;
    return 0;
}

} // namespace qrk::analysis

using namespace qrk::analysis;

extern "C" {

void sstgte(const int32_t* label, const double* t, const double* tol, double* out,
            int32_t* status) {
    // t and tol are read inside the work, so a call with label 0, which just empties the memo,
    // does not touch them.
    run_frame_service("SSTGTE", *label, empty_memo<tangent_memo>, status,
                      [&] { return tangent(label, t, tol, out); });
}

// sstgte's memo and statuses, with the length added to the tangent.
void sstgtn(const int32_t* label, const double* t, const double* tol, const int32_t* unit,
            double* vector, int32_t* status) {
    run_frame_service("SSTGTN", *label, empty_memo<tangent_memo>, status, [&] {
        int32_t st = 0;
        // The nested call does its own tracing and reporting, so a failure is reported under
        // SSTGTE and then under SSTGTN. It must run first: it sets both the memo's dimension and
        // kept_length used below.
        sstgte(label, t, tol, vector, &st);
        // The warning -1 is scaled too. Only bit 0 of unit counts: 2 still scales, 3 does not.
        if (st <= 0 && (*unit & 1) == 0)
            scale_in_place(vector, tangent_memo.d, kept_length);
        return st;
    });
}

void sstrft(const int32_t* label, const double* t, const double* tol, double* point, double* frame,
            int32_t* status) {
    run_frame_service("SSTRFT", *label, empty_memo<frenet_memo>, status,
                      [&] { return frenet(*label, *t, *tol, point, frame); });
}

void sstrdr(const int32_t* label, const double* t, const double* direction, const double* tol,
            double* point, double* frame, int32_t* status) {
    run_frame_service("SSTRDR", *label, empty_memo<direction_memo>, status,
                      [&] { return fixed_direction(*label, *t, direction, *tol, point, frame); });
}

void sstrca(const int32_t* label, const double* t, const double* tol, double* point, double* frame,
            int32_t* status) {
    run_frame_service("SSTRCA", *label, empty_memo<darboux_memo>, status,
                      [&] { return darboux(*label, *t, *tol, point, frame); });
}

void vtrdir(const int32_t* n, const double* block, const double* direction, const double* t,
            double* point, double* e1, double* e2, double* e3, int32_t* status) {
    qrk::rt::guard_status("VTRDIR", status, 1, [&] {
        const qrk::db::StatusReport report("VTRDIR", status);
        *status = 0;
        double eps = 0.0;
        const int32_t three = 3;
        int32_t st = 0;
        if (qrk::tol::read_real("DDSPANUL", &eps) != 0) {
            *status = 5;
            return;
        }
        // The direction is tested before the tangent, so a null direction gives 3 even where the
        // curve has no tangent, and point is then not written. vtrdir2 tests in the opposite
        // order.
        munivt(&three, direction, e2, &eps, &st);
        if (st != 0) {
            *status = 3;
            return;
        }
        // The tangent stays in a local because e1 is not T here but its projection, built last.
        Vec3 tangent{};
        mpocrb(&three, n, block, &three, t, point);
        mtgcb1(n, block, t, &eps, tangent.data(), &st);
        if (st != 0) {
            *status = 4;
            return;
        }
        // The product vanishes when T is parallel to the direction; normalising it then fails and
        // gives status 1.
        const Vec3 w = cross3(tangent, load3(e2));
        munivt(&three, w.data(), e3, &eps, &st);
        if (st != 0) {
            *status = 1;
            return;
        }
        // e2 and e3 are perpendicular unit vectors, so e1 needs no normalisation. T = (0.6, 0.8,
        // 0) and D = (0, 2, 0) give e2 = (0, 1, 0), e3 = (0, 0, 1) and e1 = (1, 0, 0).
        store3(cross3(load3(e2), load3(e3)), e1);
    });
}

void vtrdir2(const int32_t* n, const double* block, const double* direction, const double* t,
             double* point, double* e1, double* e2, double* e3, int32_t* status) {
    qrk::rt::guard_status("VTRDIR2", status, 1, [&] {
        const qrk::db::StatusReport report("VTRDIR2", status);
        double eps = 0.0;
        if (!tangent_start(4, n, block, t, point, e1, &eps, status))
            return;
        const int32_t three = 3;
        int32_t st = 0;
        // e2 holds the unit direction only for the time being; it is needed for e3 and is replaced
        // at the end.
        munivt(&three, direction, e2, &eps, &st);
        if (st != 0) {
            *status = 3;
            return;
        }
        const Vec3 w = cross3(load3(e1), load3(e2));
        munivt(&three, w.data(), e3, &eps, &st);
        if (st != 0) {
            *status = 1;
            return;
        }
        // Makes e2 perpendicular to the tangent. With T = (0.6, 0.8, 0) and D = (0, 2, 0), e3 is
        // (0, 0, 1) and e2 becomes (-0.8, 0.6, 0). The status of this last normalisation is
        // returned as it is.
        const Vec3 v = cross3(load3(e3), load3(e1));
        munivt(&three, v.data(), e2, &eps, status);
    });
}

void vtrca2(const int32_t* n, const double* block, const int32_t* n2, const double* block2,
            const int32_t* nu, const int32_t* nv, const double* patch, const double* t,
            double* point, double* e1, double* e2, double* e3, int32_t* status) {
    qrk::rt::guard_status("VTRCA2", status, 1, [&] {
        const qrk::db::StatusReport report("VTRCA2", status);
        double eps = 0.0;
        if (!tangent_start(2, n, block, t, point, e1, &eps, status))
            return;
        // The patch is stored in a fixed number of slots per direction, so the stride is passed
        // apart from the actual counts nu and nv.
        const int32_t two = 2, slots = qrk::math::max_coefficients;
        int32_t st = 0;
        double uv[2] = {0.0, 0.0}, length = 0.0;
        int32_t order_u = 0, order_v = 0;
        // The image block gives the surface parameters (u, v) of the curve point at t, where the
        // normal is then taken.
        mpocrb(&two, n2, block2, &two, t, uv);
        mvtnml(&slots, nu, nv, patch, &uv[0], &uv[1], &eps, e2, &length, &order_u, &order_v, &st);
        // Only a positive status means no normal; a negative one goes on with the e2 returned.
        if (st > 0) {
            *status = 3;
            return;
        }
        // e1 enters as the tangent and leaves as the first axis, so T is no longer available after
        // this call.
        if (!darboux_axes(e1, e2, e3, eps)) {
            *status = 1;
            return;
        }
    });
}

} // extern "C"
