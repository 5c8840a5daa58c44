// Derivative, transformed and normalised copies of composite curves.
#include "composite/derived_copies.h"

#include <algorithm>
#include <array>
#include <vector>

#include "composite/curve_editing.h"
#include "composite/transforms.h"
#include "eval/pile_access.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/reexpress.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::composite {
namespace {

// The constituent list of an LCB or SCR (CRB too when allowed); 2 another kind, 1 a failure.
int32_t list_of(int32_t curve, bool crb_allowed, int32_t* list, int32_t* count) {
    eval::Tag tag;
    if (read_tag(curve, tag) != 0)
        return 1;
    if (tag.is("CRB") && crb_allowed) {
        // A single curve is wrapped in a new list of one, so callers handle lists only.
        const int32_t one = 1;
        int32_t st = 0;
        vwrlcb(&one, &curve, list, &st);
        if (st != 0)
            return 1;
    } else if (tag.is("SCR")) {
        if (pile::read_int(curve, "IDEN_ASSO", list) != 0)
            return 1;
    } else if (tag.is("LCB")) {
        *list = curve;
    } else {
        return 2;
    }
    return pile::read_int(*list, "NBR_CONST", count) == 0 && *count >= 0 ? 0 : 1;
}

// Rewrites each constituent of the list with edit(piece) and writes the new list.
template <typename Edit> int32_t copy_list(int32_t list, int32_t count, Edit&& edit, int32_t* out) {
    // An empty list still asks for a block of one entry; vwrlcb then receives the true count of 0.
    db::WorkArray<int32_t> labels(std::max(count, 1));
    if (labels.status() != 0)
        return 1;
    // Positions in the pile count from 1, entries of labels from 0.
    for (int32_t k = 1; k <= count; ++k) {
        int32_t crb = 0;
        CurvePiece p;
        if (pile::read_constituents(list, k, 1, &crb) != 0 || !read_piece(crb, p))
            return 1;
        // A label of 0 is how edit reports failure. The copy stops there, and copies already
        // written are not removed by this function.
        const int32_t copy = edit(p);
        if (copy == 0)
            return 1;
        labels[k - 1] = copy;
    }
    int32_t st = 0;
    vwrlcb(&count, labels.data(), out, &st);
    return st == 0 ? 0 : 1;
}

// A CRB is refused here, and both failure codes of list_of become 1, so callers cannot tell a
// wrong kind from a failed read.
int32_t derivatives(int32_t curve, int32_t* result) {
    int32_t list = 0, count = 0;
    if (list_of(curve, false, &list, &count) != 0)
        return 1;
    return copy_list(
        list, count,
        [](const CurvePiece& p) {
            math::SpaceCurveBlock out{};
            const int32_t one = 1;
            int32_t n = 0;
            mcdriv(&p.d, &p.n, p.block.data(), &one, &n, out.data());
            // The derivative is taken of the stored equation, so the limits still apply and the
            // orientation is passed on, not folded into the coefficients. The length of the source
            // says nothing about the derivative's, hence -1.0 for not computed.
            return write_constituent(p.d, n, out.data(), p.a, p.b, p.orientation, -1.0);
        },
        result);
}

// Splits the change of coordinates in two: stqc3d finds the map sending A, B, C to the unit
// vectors with the origin fixed, and each constituent is moved by -O before that map is applied.
// Example: O = (1,0,0), A = (0,1,0), B = (-1,0,0), C = (0,0,1). The point (1,2,0) becomes (0,2,0),
// which is 2A, and so ends at (2,0,0).
int32_t in_frame(int32_t curve, const double* origin, const double* frame, int32_t* result) {
    const double zero[3] = {0, 0, 0}, e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0}, e3[3] = {0, 0, 1};
    const int32_t three = 3;
    std::array<double, 9> m{};
    std::array<double, 3> t{};
    int32_t st = 0;
    stqc3d(&three, zero, frame, frame + 3, frame + 6, zero, e1, e2, e3, m.data(), t.data(), &st);
    if (st != 0)
        return 1;
    // The frame has been solved by now, so a degenerate one gives 1 even when the curve is of an
    // unsupported kind.
    int32_t list = 0, count = 0;
    const int32_t kind = list_of(curve, true, &list, &count);
    if (kind != 0)
        return kind;
    const bool isometry = is_isometry(3, m.data());
    return copy_list(
        list, count,
        [&](CurvePiece& p) {
            // The map is a 3 by 3 matrix, so a piece of another dimension is refused; the 0 makes
            // copy_list fail.
            if (p.d != 3)
                return 0;
            // Shifting a polynomial curve changes only its constant term, which is the first three
            // reals. The piece is a local copy, so the stored record keeps its coefficients.
            for (int r = 0; r < 3; ++r)
                p.block[r] -= origin[r];
            stfcrb(&three, m.data(), t.data(), p.block.data(), &p.n);
            return write_constituent(3, p.n, p.block.data(), p.a, p.b, p.orientation,
                                     isometry ? p.length : -1.0);
        },
        result);
}

// A constituent rebuilt over [0, 1] with orientation +1 (and its first image the same way).
int32_t normalised_constituent(int32_t crb, int32_t d) {
    // Returns the label of the new constituent, or 0 for any failure. The caller's dimension must
    // match the one stored.
    CurvePiece p;
    int32_t image = 0;
    if (!read_piece(crb, p) || p.d != d || pile::read_int(crb, "IDEN_IMA1", &image) != 0)
        return 0;
    // The limits in order of travel. With limits 2 and 5 and orientation -1, from is {5, 2}, so 0
    // on the new range falls on 5 and 1 falls on 2. That reversal is what allows the copy to have
    // orientation +1.
    const double from[2] = {p.orientation == 1 ? p.a : p.b, p.orientation == 1 ? p.b : p.a};
    const double unit[2] = {0.0, 1.0};
    int32_t st = 0, new_image = 0;
    if (image != 0) {
        math::PlaneCurveBlock plane{};
        int32_t pd = 0, pn = 0, hierarchy = 0, ecb = 0;
        if (eval::read_curve_block(image, plane, pd, pn) != eval::BlockRead::ok || pd != 2 ||
            pile::read_int(image, "IDEN_HNOL", &hierarchy) != 0)
            return 0;
        // The image goes through the same from and unit as the space curve; otherwise equal
        // parameters would no longer give matching points on the two.
        mfmcb2(&pd, &pn, plane.data(), &pd, from, plane.data(), unit, &st);
        if (st != 0)
            return 0;
        vwrecb(&pd, &pn, plane.data(), &ecb, &st);
        if (st != 0)
            return 0;
        vwrimg(&hierarchy, &ecb, &new_image, &st);
        if (st != 0)
            return 0;
    }
    mfmcb2(&p.d, &p.n, p.block.data(), &p.d, from, p.block.data(), unit, &st);
    if (st != 0)
        return 0;
    // Changing the parameter leaves the arc length as it was, so a known positive length is kept;
    // any other value becomes -1.0.
    const int32_t copy =
        write_constituent(p.d, p.n, p.block.data(), 0.0, 1.0, 1, p.length > 0.0 ? p.length : -1.0);
    if (copy == 0 || (new_image != 0 && pile::write_int(copy, "IDEN_IMA1", new_image) != 0))
        return 0;
    return copy;
}

// Replaces labels in place and leaves those already in normal form, so the new list can mix input
// records with rebuilt ones.
int32_t normalised(int32_t curve, int32_t d, int32_t* result) {
    int32_t cod_param = 0, cod_repar = 0, count = 0, lprm = 0, list = 0;
    if (pile::read_int(curve, "COD_PARAM", &cod_param) != 0 ||
        pile::read_int(curve, "COD_REPAR", &cod_repar) != 0 ||
        pile::read_int(curve, "IDEN_ASSO", &list) != 0 ||
        pile::read_int(list, "NBR_CONST", &count) != 0 ||
        pile::read_int(curve, "IDEN_LPRM", &lprm) != 0 || count < 0)
        return 2;
    db::WorkArray<int32_t> labels(std::max(count, 1));
    if (labels.status() != 0 ||
        (count > 0 && pile::read_constituents(list, 1, count, labels.data()) != 0))
        return 2;
    bool rebuilt = false;
    for (int32_t k = 0; k < count; ++k) {
        int32_t orientation = 0;
        double a = 0.0, b = 0.0;
        if (pile::read_int(labels[k], "COD_ORIEN", &orientation) != 0 ||
            pile::read_real(labels[k], "DEB_PARAU", &a) != 0 ||
            pile::read_real(labels[k], "FIN_PARAU", &b) != 0)
            return 2;
        // The comparison is exact: limits that differ from 0 and 1 only by rounding still cause a
        // rebuild.
        if (orientation == 1 && a == 0.0 && b == 1.0)
            continue;
        labels[k] = normalised_constituent(labels[k], d);
        if (labels[k] == 0)
            return 2;
        rebuilt = true;
    }
    // Also the outcome for an empty list. Nothing has been written, and the caller receives the
    // input's own label, not a copy.
    if (!rebuilt) {
        *result = curve;
        return 0;
    }
    int32_t lcb = 0, st = 0;
    vwrlcb(&count, labels.data(), &lcb, &st);
    if (st != 0)
        return 2;
    // The parameter list is shared with the input: only the constituents' own ranges changed, not
    // the values at the joints.
    vwrscr(&lprm, &lcb, result, &st);
    if (st != 0 || pile::write_int(*result, "COD_PARAM", cod_param) != 0 ||
        pile::write_int(*result, "COD_REPAR", cod_repar) != 0)
        return 2;
    return 0;
}

} // namespace
} // namespace qrk::composite

using namespace qrk::composite;

extern "C" {

void shfscd(const int32_t* curve, int32_t* result, int32_t* status) {
    qrk::rt::guard_status("SHFSCD", status, 1, [&] {
        // The trace object lives until the lambda ends, so the failure is reported before the exit
        // is traced. The status is stored first because report_failure is given its value.
        qrk::db::RoutineTrace trace("SHFSCD");
        *status = derivatives(*curve, result);
        qrk::db::report_failure("SHFSCD", *status);
    });
}

void shfscp(const int32_t* curve, const double* origin, const double* frame, int32_t* result,
            int32_t* status) {
    qrk::rt::guard_status("SHFSCP", status, 1, [&] {
        qrk::db::RoutineTrace trace("SHFSCP");
        *status = in_frame(*curve, origin, frame, result);
        qrk::db::report_failure("SHFSCP", *status);
    });
}

void shcrpa(const int32_t* curve, const int32_t* dimension, int32_t* result, int32_t* status) {
    qrk::rt::guard_status("SHCRPA", status, 2, [&] {
        qrk::db::RoutineTrace trace("SHCRPA");
        *status = normalised(*curve, *dimension, result);
        qrk::db::report_failure("SHCRPA", *status);
    });
}

} // extern "C"
