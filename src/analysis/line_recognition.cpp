// Straight-line recognition of curves and extreme points along a direction.
#include "analysis/line_recognition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/deviation.h"
#include "analysis/planarity.h"
#include "composite/composite_building.h"
#include "eval/arc_length.h"
#include "eval/curve_eval.h"
#include "eval/dispatch.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/debug_lines.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/moments.h"
#include "platform/math/unit_vectors.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

// A point PNT of dim coordinates, with (when hierarchy is not 0) the image of parameter t.
int32_t write_point(int32_t dim, const double* p, int32_t hierarchy, double t, int32_t* pnt) {
    int32_t ept = 0, st = 0;
    vwrept(&dim, p, &ept, &st);
    if (st != 0)
        return 500;
    vwrpnt(&ept, pnt, &st);
    if (st != 0)
        return 500;
    // Without a hierarchy the point is complete as it stands; extremes passes 0 here for an
    // extreme whose parameter was not found.
    if (hierarchy == 0)
        return 0;
    const int32_t one = 1;
    int32_t parameter = 0, image = 0;
    vwrept(&one, &t, &parameter, &st);
    if (st != 0)
        return 500;
    // The image joins the hierarchy to a one-coordinate EPT holding t, so both records must exist
    // before it is written and hung on the point.
    vwrimg(&hierarchy, &parameter, &image, &st);
    if (st != 0 || pile::write_int(*pnt, "IDEN_IMA1", image) != 0)
        return 500;
    return 0;
}

int32_t hierarchy_on(int32_t root, int32_t levels, int32_t rank, int32_t* hnl) {
    int32_t st = 0;
    vwrhnl(&root, &levels, &rank, hnl, &st);
    return st == 0 ? 0 : 500;
}

// Best candidate so far for one end of the height range. Until the point is placed, t is in the
// constituent's own parametrisation; a and b are its limits as stored, which may run downwards,
// and rank counts from 1.
struct Extreme {
    double value = 0.0;
    double t = 0.0;
    int32_t rank = 0;
    int32_t label = 0;
    double a = 0.0;
    double b = 0.0;
    bool unlocated = false;
};

// Projects the coefficients of each constituent on the unit direction, which turns the curve into
// a scalar height polynomial, and lets mbtpnu bound that polynomial over the constituent's
// interval. The two winners are then turned into points with images. The points are written one
// after the other, so a failure on the second leaves the first already written.
int32_t extremes(int32_t curve, int32_t dim, const double* a, const double* d, bool local,
                 double tol, double* extent, int32_t* points, int32_t* swapped) {
    double eps = 0.0;
    if (tol::read_real("DDSPANUL", &eps) != 0)
        return 10;
    eval::Tag tag;
    int32_t cd = -1, st = 0;
    if (eval::read_tag(curve, tag) != 0 || !(tag.is("CRB") || tag.is("SCR")) ||
        (dim != 2 && dim != 3))
        return 1;
    vrddmg(&curve, &cd, &st);
    // The negated comparison also refuses a direction whose norm is not a number, which a plain <=
    // test would let through.
    if (st != 0 || cd != dim || !(zsnorm(&dim, d) > eps))
        return 1;
    std::array<double, 3> n{};
    const double dl = zsnorm(&dim, d);
    for (int r = 0; r < dim; ++r)
        n[r] = d[r] / dl;
    const bool composite = tag.is("SCR");
    std::vector<int32_t> parts{curve};
    int32_t list = 0, count = 1;
    if (composite) {
        if (pile::read_int(curve, "IDEN_ASSO", &list) != 0 ||
            pile::read_int(list, "NBR_CONST", &count) != 0 || count < 1)
            return 500;
        parts.assign(static_cast<std::size_t>(count), 0);
        if (pile::read_constituents(list, 1, count, parts.data()) != 0)
            return 500;
    }
    Extreme hi, lo;
    for (int32_t k = 0; k < count; ++k) {
        math::SpaceCurveBlock block{};
        int32_t bd = 0, bn = 0;
        double ca = 0.0, cb = 0.0;
        if (pile::read_real(parts[k], "DEB_PARAU", &ca) != 0 ||
            pile::read_real(parts[k], "FIN_PARAU", &cb) != 0 ||
            eval::read_curve_block(parts[k], block, bd, bn) != eval::BlockRead::ok || bd != dim)
            return 500;
        std::array<double, math::max_coefficients> height{};
        for (int32_t j = 0; j < bn; ++j)
            for (int r = 0; r < dim; ++r)
                height[j] += n[r] * block[dim * j + r];
        // Moving the origin to A changes the constant term alone. In 2D, with n = (1, 0), A = (1,
        // 0) and x(t) = 3 + 2t, the height becomes 2 + 2t.
        for (int r = 0; r < dim; ++r)
            height[0] -= n[r] * a[r];
        // mbtpnu gets the limits in ascending order, while ca and cb keep their stored order for
        // the end tests and the mirroring further down.
        const double interval[2] = {std::min(ca, cb), std::max(ca, cb)};
        double vmax = 0.0, vmin = 0.0, tmax = 0.0, tmin = 0.0;
        mbtpnu(&bn, height.data(), interval, &eps, &vmax, &vmin, &tmax, &tmin, &st);
        if (st > 0)
            return 2;
        // Status -10 is not a failure: the extreme value is still used, but its parameter is not,
        // so the point will be placed from the height alone.
        const bool marked = st == -10;
        // The first constituent seeds both extremes. The strict comparisons then keep the earliest
        // constituent when several reach the same height, as happens at a shared joint.
        if (k == 0 || vmax > hi.value)
            hi = {vmax, tmax, k + 1, parts[k], ca, cb, marked};
        if (k == 0 || vmin < lo.value)
            lo = {vmin, tmin, k + 1, parts[k], ca, cb, marked};
    }
    extent[0] = lo.value;
    extent[1] = hi.value;
    std::array<double, 2> params{};
    bool global = false;
    for (int which = 0; which < 2; ++which) {
        Extreme& e = which == 0 ? lo : hi;
        std::array<double, math::max_dimension> p{};
        int32_t hierarchy = 0;
        // The point is rebuilt on the axis at the height found, A + value * n; hierarchy stays 0,
        // so it gets no image.
        if (e.unlocated) {
            for (int r = 0; r < dim; ++r)
                p[r] = a[r] + e.value * n[r];
        } else {
            int32_t o = 1, pd = 0;
            const int32_t zero = 0;
            if (pile::read_int(e.label, "COD_ORIEN", &o) != 0)
                return 500;
            mpomc2(&e.label, &e.t, &zero, &pd, p.data(), &st);
            if (st != 0)
                return 4;
            if (!local && composite) {
                int32_t lprm = 0;
                double span[2];
                if (pile::read_int(curve, "IDEN_LPRM", &lprm) != 0 ||
                    pile::read_parameters(lprm, e.rank, 2, span) != 0)
                    return 500;
                double g = 0.0;
                // An extreme exactly at a constituent's end takes the global bound directly,
                // without rounding from the mapping. Orientation decides which one: with span [4,
                // 6], t = a gives 4 when o is 1 and 6 when o is -1.
                if ((e.t == e.a && o == 1) || (e.t == e.b && o == -1)) {
                    g = span[0];
                } else if ((e.t == e.a && o == -1) || (e.t == e.b && o == 1)) {
                    g = span[1];
                } else {
                    const double limits[2] = {e.a, e.b};
                    stulug(limits, span, &o, &e.t, &g, &st);
                    if (st != 0)
                        return 3;
                }
                // Evaluating again at g replaces the point from mpomc2, so that the coordinates
                // written match the global parameter stored in the image.
                sposcr(&curve, &g, &tol, p.data(), &st);
                if (st != 0)
                    return 4;
                e.t = g;
                global = true;
                if (hierarchy_on(curve, 0, 0, &hierarchy) != 0)
                    return 500;
            } else {
                // A reversed constituent is mirrored so that t grows in the curve's direction: on
                // [0, 1], 0.25 becomes 0.75. The order test at the end relies on this when both
                // extremes lie on the same constituent.
                if (o == -1)
                    e.t = e.a + e.b - e.t;
                if (hierarchy_on(curve, composite ? 1 : 0, e.rank, &hierarchy) != 0)
                    return 500;
            }
        }
        params[which] = e.t;
        if (write_point(dim, p.data(), hierarchy, e.t, &points[which]) != 0)
            return 500;
    }
    *swapped = 0;
    // An extreme without a parameter cannot be ordered along the curve, so these returns leave
    // swapped at 0.
    if (hi.unlocated)
        return lo.unlocated ? -3 : -2;
    if (lo.unlocated)
        return -1;
    // Parameters are comparable when both are global or belong to the same constituent; otherwise
    // the ranks decide. A smallest height on constituent 3 and a largest on constituent 1 give
    // swapped = -1.
    bool after = false;
    if (global || lo.rank == hi.rank)
        after = params[0] > params[1];
    else
        after = lo.rank > hi.rank;
    *swapped = after ? -1 : 0;
    return 0;
}

// Works from the cheapest test to the dearest: a single two-coefficient constituent is a line at
// once, three samples may rule a line out, then the principal moments decide, and the measured
// deviation settles what they leave open. The end points are written last, once the curve is known
// to be a line.
int32_t recognise(int32_t curve, double tol, int32_t dim, int32_t* line, int32_t* points,
                  double* deviation) {
    points[0] = points[1] = 0;
    *line = 0;
    *deviation = 0.0;
    const std::array<double, 3> fractions{0.12999999523162842, 0.4399999976158142,
                                          0.7900000214576721};
    eval::Tag tag;
    int32_t cd = -1, st = 0;
    if (eval::read_tag(curve, tag) != 0 ||
        !(tag.is("CRB") || tag.is("CBL") || tag.is("LCB") || tag.is("SCR")) ||
        (dim != 2 && dim != 3))
        return 1;
    vrddmg(&curve, &cd, &st);
    if (st != 0 || cd != dim)
        return 1;
    NormalisedCurve nc;
    // From here on the normalised curve replaces the input, and the point images refer to it as
    // their root.
    if ((st = normalise_curve(curve, tol, nc)) != 0)
        return st;
    const int32_t normal = nc.label;
    const double length = nc.length, t0 = nc.t0, t1 = nc.t1;
    const bool composite = nc.composite;
    int32_t list = normal, count = 0;
    if ((composite && pile::read_int(normal, "IDEN_ASSO", &list) != 0) ||
        pile::read_int(list, "NBR_CONST", &count) != 0)
        return 500;
    bool segment = false;
    if (count == 1) {
        int32_t first = 0, c = 0;
        if (pile::read_constituents(list, 1, 1, &first) != 0 ||
            pile::read_int(first, "NBR_COEFU", &c) != 0)
            return 500;
        // Two coefficients make a polynomial of degree one at most, so the sampling and the
        // deviation tests are skipped.
        segment = c == 2;
    }
    if (!segment && composite) {
        std::array<double, 9> p{};
        bool apart = true;
        for (int i = 0; i < 3 && apart; ++i) {
            double q[math::max_dimension];
            const double t = t0 + fractions[i] * (t1 - t0);
            sposcr(&normal, &t, &tol, q, &st);
            if (st != 0)
                return 3;
            std::copy(q, q + dim, p.begin() + 3 * i);
            for (int j = 0; j < i; ++j) {
                double sq = 0.0;
                for (int r = 0; r < dim; ++r)
                    sq += (p[3 * i + r] - p[3 * j + r]) * (p[3 * i + r] - p[3 * j + r]);
                // Samples within 10 tol of each other do not fix a direction reliably, so the
                // quick rejection is given up and the moments decide. With tol = 0.01 the squared
                // distance is compared with 0.01, that is 0.1 squared.
                if (sq <= (10 * tol) * (10 * tol))
                    apart = false;
            }
        }
        if (apart) {
            std::array<double, 9> packed{};
            // The samples are held three reals apart, while mckpl0 is given dim reals per point:
            // in 2D the second point moves from p[3], p[4] to packed[2], packed[3].
            for (int i = 0; i < 3; ++i)
                for (int r = 0; r < dim; ++r)
                    packed[dim * i + r] = p[3 * i + r];
            const int32_t three = 3;
            double work[4], plane[10];
            mckpl0(&dim, &three, packed.data(), work, plane, &st);
            if (st != 0)
                return 3;
            char code[4];
            const double wide = 10 * tol;
            mckent(&dim, plane, &wide, code, 4);
            const std::string_view c(code, 4);
            // Three samples that do not line up within 10 tol prove the curve is no line, so the
            // flag and the deviation keep their zeros. Passing this test proves nothing yet.
            if (c == "PLAN" || c == "QCQU")
                return 0;
        }
    }
    const double half = 0.5 * tol;
    const int32_t classify = segment ? 0 : -1;
    int32_t negligible = 0;
    double centroid[3], axes[9], values[3];
    mevfcr(&normal, &dim, &half, &classify, &negligible, centroid, axes, values, &st);
    if (st != 0)
        return 4;
    bool is_line = segment;
    if (!segment) {
        // With three negligible values the curve has no extent to carry a line. With two, the
        // first axis is the line and the second principal value serves as the deviation, without
        // calling mdmdpc.
        if (negligible == 3)
            return 13;
        if (negligible == 2) {
            // Between the clear cases the distance to the line through the centroid is measured. A
            // second value above 3 tol skips this, so the curve is refused with a deviation of 0.
            is_line = true;
            *deviation = values[1];
        } else if (values[1] <= 3 * tol) {
            const double k = 0.0;
            const int32_t line_mode = 1, samples = 0;
            int32_t within = 0;
            mdmdpc(&normal, &dim, centroid, axes, &k, &tol, &tol, &line_mode, &samples, deviation,
                   &within, &st);
            if (st != 0)
                return 5;
            is_line = within != 0;
        }
    }
    if (!is_line || !composite)
        return 0;
    std::array<std::array<double, math::max_dimension>, 2> ends{};
    for (int e = 0; e < 2; ++e) {
        const double t = e == 0 ? t0 : t1;
        sposcr(&normal, &t, &tol, ends[e].data(), &st);
        if (st != 0)
            return 6;
    }
    double chord = 0.0;
    for (int r = 0; r < dim; ++r)
        chord += (ends[1][r] - ends[0][r]) * (ends[1][r] - ends[0][r]);
    chord = std::sqrt(chord);
    int32_t status = 0;
    // A line run once has a length equal to its chord. One that goes from 0 to 10 and back to 6
    // has length 14 and chord 6, so its ends at t0 and t1 would miss the stretch from 6 to 10.
    if (!segment && std::fabs(length - chord) >= tol) {
        // The curve runs back along its line: its extreme points end it.
        double extent[2];
        int32_t swapped = 0;
        // A true local flag makes the images carry the constituent's rank and own parameter
        // instead of the global one.
        const int32_t local = -1;
        st = 0;
        sbtpsc(&normal, &dim, centroid, axes, &local, &tol, extent, points, &swapped, &st);
        if (st > 0)
            return 6;
        status = st;
        // sbtpsc returns the points by height, whereas the caller expects them in the order the
        // curve reaches them.
        if (swapped != 0) {
            std::swap(points[0], points[1]);
            if (status == -1 || status == -2)
                status = -3 - status;
        }
    } else {
        int32_t hierarchy = 0;
        if (hierarchy_on(normal, 0, 0, &hierarchy) != 0)
            return 500;
        for (int e = 0; e < 2; ++e)
            if (write_point(dim, ends[e].data(), hierarchy, e == 0 ? t0 : t1, &points[e]) != 0)
                return 500;
    }
    *line = -1;
    return status;
}

} // namespace
} // namespace qrk::analysis

using namespace qrk::analysis;

extern "C" {

// The 1 given to guard_status is the status reported when an exception stops the work, so it
// shares its value with the refused arguments.
void sreccr(const int32_t* curve, const double* tol, const int32_t* dim, int32_t* line,
            int32_t* points, double* deviation, int32_t* status) {
    qrk::rt::guard_status("SRECCR", status, 1, [&] {
        qrk::db::RoutineTrace trace("SRECCR");
        *status = recognise(*curve, *tol, *dim, line, points, deviation);
        qrk::db::report_failure("SRECCR", *status);
    });
}

void sbtpsc(const int32_t* curve, const int32_t* dim, const double* a, const double* d,
            const int32_t* local, const double* tol, double* extent, int32_t* points,
            int32_t* swapped, int32_t* status) {
    qrk::rt::guard_status("SBTPSC", status, 1, [&] {
        qrk::db::RoutineTrace trace("SBTPSC");
        *status = extremes(*curve, *dim, a, d, *local != 0, *tol, extent, points, swapped);
        qrk::db::report_failure("SBTPSC", *status);
    });
}

} // extern "C"
