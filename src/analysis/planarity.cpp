// Moments and planarity of curves.
#include "analysis/planarity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "analysis/deviation.h"
#include "composite/boxes.h"
#include "composite/composite_building.h"
#include "composite/derived_copies.h"
#include "eval/arc_length.h"
#include "eval/dispatch.h"
#include "eval/pile_access.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/block_limits.h"
#include "platform/math/moments.h"
#include "platform/math/reexpress.h"
#include "platform/math/unit_vectors.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

// Counts the directions of no extent, for values in descending order: the first one at or below
// eps settles the answer for those after it. With eps 0.01, (5, 2, 0.001) gives 1, (5, 0.004,
// 0.001) gives 2 and three tiny values give 3. In 2D the third direction counts as flat, so the
// result is never 0.
int32_t negligible_count(int32_t dim, double eps, const double* values) {
    if (eps >= values[0])
        return 3;
    if (eps >= values[1])
        return 2;
    // The dimension is tested first because a 2D caller's array has no third value to read.
    if (dim == 2 || eps >= values[2])
        return 1;
    return 0;
}

// Lists the elementary curves: a CRB is its own single constituent, an SCR is followed through
// IDEN_ASSO to its list, and other kinds are read as the list itself. An empty list succeeds with
// out empty; a failed read or a negative count gives 500.
int32_t constituents(int32_t curve, const eval::Tag& tag, std::vector<int32_t>& out) {
    if (tag.is("CRB")) {
        out = {curve};
        return 0;
    }
    int32_t list = curve, n = 0;
    if ((tag.is("SCR") && pile::read_int(curve, "IDEN_ASSO", &list) != 0) ||
        pile::read_int(list, "NBR_CONST", &n) != 0 || n < 0)
        return 500;
    out.assign(static_cast<std::size_t>(n), 0);
    return n == 0 || pile::read_constituents(list, 1, n, out.data()) == 0 ? 0 : 500;
}

// Gathers the constituents' coefficients, limits and orientations into flat arrays for one mblcr4
// call. Returns 1 for a refused argument, 500 for a record access, 100 for a work array and 2 for
// a layer failure. The outputs are zeroed only once kind and dimension are accepted, and count is
// written only when classify is set.
int32_t moments(int32_t curve, int32_t dim, double tol, bool classify, int32_t* count,
                double* centroid, double* axes, double* values) {
    eval::Tag tag;
    if (eval::read_tag(curve, tag) != 0 || !(tag.is("CRB") || tag.is("LCB") || tag.is("SCR")) ||
        (dim != 2 && dim != 3))
        return 1;
    int32_t d = -1, st = 0;
    vrddmg(&curve, &d, &st);
    if (st != 0)
        return st == 3 ? 1 : 500;
    if (d != dim)
        return 1;
    std::fill(centroid, centroid + dim, 0.0);
    std::fill(axes, axes + dim * dim, 0.0);
    std::fill(values, values + dim, 0.0);
    std::vector<int32_t> parts;
    if (constituents(curve, tag, parts) != 0)
        return 500;
    const auto n = static_cast<int32_t>(parts.size());
    // Starting at 1 keeps the stride positive even when there are no constituents.
    int32_t largest = 1;
    for (int32_t part : parts) {
        int32_t c = 0;
        if (pile::read_int(part, "NBR_COEFU", &c) != 0)
            return 500;
        largest = std::max(largest, c);
    }
    if (largest > math::max_coefficients)
        return 1;
    // Equal slots sized for the largest constituent: with dim 3 and largest 6 the stride is 18, so
    // the third constituent starts at 36.
    const int32_t stride = largest * dim;
    db::WorkArray<double> blocks(std::max(stride * n, 1)), limits(std::max(2 * n, 1));
    // Two tables in one array: coefficient counts in the first n entries, orientations in the next
    // n.
    db::WorkArray<int32_t> counts(std::max(2 * n, 1));
    if (blocks.status() != 0 || limits.status() != 0 || counts.status() != 0)
        return 100;
    for (int32_t k = 0; k < n; ++k) {
        math::SpaceCurveBlock block{};
        int32_t bd = 0, bn = 0;
        if (pile::read_real(parts[k], "DEB_PARAU", &limits[2 * k]) != 0 ||
            pile::read_real(parts[k], "FIN_PARAU", &limits[2 * k + 1]) != 0 ||
            pile::read_int(parts[k], "COD_ORIEN", &counts[n + k]) != 0 ||
            eval::read_curve_block(parts[k], block, bd, bn) != eval::BlockRead::ok || bd != dim)
            return 500;
        counts[k] = bn;
        // Coefficients are packed at the front of the slot; counts[k] tells the layer how many of
        // them are meaningful.
        std::copy(block.begin(), block.begin() + bd * bn, blocks.data() + stride * k);
    }
    const int32_t flag = classify ? -1 : 0;
    mblcr4(&dim, &largest, &n, blocks.data(), counts.data(), counts.data() + n, limits.data(),
           &flag, centroid, axes, values, &st);
    if (st != 0)
        return 2;
    if (classify)
        *count = negligible_count(dim, tol, values);
    return 0;
}

// How the first steps decided: not yet, a line, or a plane curve.
enum class Shape { undecided, line, plane };

// A parabolic arc is a line when its middle pole is within tol of the line of the other two.
int32_t parabola_shape(int32_t crb, double tol, Shape* shape) {
    // The caller comes here only for three coefficients, which is what the arrays of nine reals
    // hold in 3D. Every failure returns 3 and leaves the shape undecided.
    math::SpaceCurveBlock block{};
    int32_t d = 0, n = 0, st = 0;
    double a = 0.0, b = 0.0;
    if (eval::read_curve_block(crb, block, d, n) != eval::BlockRead::ok || d != 3 ||
        pile::read_real(crb, "DEB_PARAU", &a) != 0 || pile::read_real(crb, "FIN_PARAU", &b) != 0)
        return 3;
    std::array<double, 9> piece{}, poles{};
    // The block is re-expressed on [a, b] before the poles are taken, so that they belong to the
    // arc between its limits.
    marc41(&d, &d, &n, block.data(), &a, &b, piece.data(), &st);
    if (st != 0)
        return 3;
    mcpol3(&n, piece.data(), poles.data(), &st);
    if (st != 0)
        return 3;
    // Edges E1 = P1 - P2, E2 = P2 - P3, E3 = P3 - P1; the longest, from its first pole, against
    // the pole opposite it.
    int best = 0;
    // A negative start lets the first edge win even if all three have zero length. The longest
    // edge gives the steadiest direction: when P1 and P3 coincide, E3 is null and another edge is
    // used.
    double longest = -1.0;
    std::array<std::array<double, 3>, 3> edges{};
    for (int e = 0; e < 3; ++e) {
        double sq = 0.0;
        for (int r = 0; r < 3; ++r) {
            edges[e][r] = poles[3 * e + r] - poles[3 * ((e + 1) % 3) + r];
            sq += edges[e][r] * edges[e][r];
        }
        if (sq > longest) {
            longest = sq;
            best = e;
        }
    }
    // Edge e joins poles e and e + 1, so the remaining one is e + 2 modulo 3: for E2 (best = 1) it
    // is P1 (index 0).
    const int opposite = (best + 2) % 3;
    const int32_t three = 3;
    int32_t ept = 0;
    vwrept(&three, poles.data() + 3 * opposite, &ept, &st);
    if (st != 0)
        return 3;
    double deviation = 0.0, k = 0.0;
    const int32_t mode = 1, samples = 0;
    int32_t flag = 0;
    mdudpc(&ept, &three, poles.data() + 3 * best, edges[best].data(), &k, &tol, &tol, &mode,
           &samples, &deviation, &flag, &st);
    if (st != 0)
        return 3;
    *shape = flag != 0 ? Shape::line : Shape::plane;
    return 0;
}

// Four samples of an SCR; "QCQU" from the plane classifier means not planar.
int32_t sampled_not_planar(int32_t scr, double t0, double t1, double tol, bool* not_planar) {
    // Can only reject: not_planar is set when the classifier refuses the four points, and is
    // otherwise no proof of planarity, since the curve may leave the plane between samples. A
    // failed evaluation or plane computation returns 4.
    const std::array<double, 4> fractions{0.11999999731779099, 0.3799999952316284,
                                          0.6600000262260437, 0.8899999856948853};
    std::array<double, 12> points{};
    // Squared, to compare with squared distances without a root: tol 0.001 gives 0.0001, a
    // separation of 0.01.
    const double apart = (10 * tol) * (10 * tol);
    for (int i = 0; i < 4; ++i) {
        double p[math::max_dimension];
        const double t = t0 + fractions[i] * (t1 - t0);
        int32_t st = 0;
        sposcr(&scr, &t, &tol, p, &st);
        if (st != 0)
            return 4;
        std::copy(p, p + 3, points.begin() + 3 * i);
        for (int j = 0; j < i; ++j) {
            double sq = 0.0;
            for (int r = 0; r < 3; ++r)
                sq += (points[3 * i + r] - points[3 * j + r]) *
                      (points[3 * i + r] - points[3 * j + r]);
            // Samples this close define no dependable plane, so the test gives up with not_planar
            // unchanged and the moments decide.
            if (sq <= apart)
                return 0;
        }
    }
    const int32_t three = 3, four = 4;
    double work[4], plane[10];
    int32_t st = 0;
    mckpl0(&three, &four, points.data(), work, plane, &st);
    if (st != 0)
        return 4;
    char code[4];
    const double wide = 10 * tol;
    // The final 4 is the length of code, which is therefore compared by length and not as a
    // terminated string.
    mckent(&three, plane, &wide, code, 4);
    *not_planar = std::string_view(code, 4) == "QCQU";
    return 0;
}

// Tries the cheap decisions first, then the moments, then a measured deviation, and finally boxes
// the curve in its own frame. Status 0 with planar 0 means not planar; planar -1 comes with status
// 0 for a plane curve and -12 for a line. Outputs are zeroed at entry, so an early return leaves
// no stale values.
int32_t planarity(int32_t curve, double tol, int32_t dim, int32_t* planar, double* centroid,
                  double* axes, double* box, double* deviation) {
    *planar = 0;
    std::fill(centroid, centroid + 3, 0.0);
    std::fill(axes, axes + 9, 0.0);
    std::fill(box, box + 6, 0.0);
    *deviation = 0.0;
    eval::Tag tag;
    if (eval::read_tag(curve, tag) != 0 ||
        !(tag.is("CRB") || tag.is("CBL") || tag.is("LCB") || tag.is("SCR")) || dim != 3)
        return 1;
    int32_t d = -1, st = 0;
    vrddmg(&curve, &d, &st);
    if (st != 0 || d != 3)
        return 1;
    NormalisedCurve nc;
    if ((st = normalise_curve(curve, tol, nc)) != 0)
        return st;
    // Everything below works on the normalised label, whose kind can differ from the input's;
    // hence the second tag read.
    const int32_t normal = nc.label;
    if (eval::read_tag(normal, tag) != 0)
        return 1;
    std::vector<int32_t> parts;
    if (constituents(normal, tag, parts) != 0)
        return 500;
    const double t0 = nc.t0, t1 = nc.t1;
    Shape shape = Shape::undecided;
    // One constituent with two coefficients is straight, and with three it always lies in a plane,
    // so only line or plane remains to be settled. Higher counts stay undecided.
    if (parts.size() == 1) {
        int32_t c = 0;
        if (pile::read_int(parts[0], "NBR_COEFU", &c) != 0)
            return 500;
        if (c == 2)
            shape = Shape::line;
        else if (c == 3 && (st = parabola_shape(parts[0], tol, &shape)) != 0)
            return st;
    }
    // Restricted to SCR because sposcr evaluates that kind and normalise_curve fills t0 and t1
    // only for it.
    if (shape == Shape::undecided && tag.is("SCR")) {
        bool not_planar = false;
        if ((st = sampled_not_planar(normal, t0, t1, tol, &not_planar)) != 0)
            return st;
        if (not_planar)
            return 0;
    }
    double values[3] = {0, 0, 0};
    int32_t count = 0;
    // Needed even when the shape is known, since the centroid and axes define the frame of the
    // box; the classification is then skipped and count stays 0.
    if (moments(normal, 3, tol, shape == Shape::undecided, &count, centroid, axes, values) != 0)
        return 5;
    if (shape == Shape::undecided) {
        // All three values within tol: the curve has no extent that could define a line or a
        // plane.
        if (count == 3)
            return 13;
        if (count == 2) {
            shape = Shape::line;
            *deviation = values[1];
        } else if (count == 1) {
            shape = Shape::plane;
            *deviation = values[2];
        } else {
            // The smallest value exceeds tol here. Beyond three times tol the curve is refused at
            // once; in between, the deviation is measured. With tol 0.01, 0.04 is refused and 0.02
            // goes on to mdmdpc.
            if (values[2] > 3 * tol)
                return 0;
            const double k = 0.0;
            const int32_t plane_mode = 2, samples = 0, three = 3;
            int32_t within = 0;
            double measured = 0.0;
            // The candidate plane passes through the centroid with the third axis, at axes + 6, as
            // its normal.
            mdmdpc(&normal, &three, centroid, axes + 6, &k, &tol, &tol, &plane_mode, &samples,
                   &measured, &within, &st);
            if (st != 0)
                return 6;
            if (within == 0)
                return 0;
            shape = Shape::plane;
            *deviation = measured;
        }
    }
    int32_t frame_list = 0;
    double pairs[6];
    const int32_t box_mode = 3, box_type = 1;
    shfscp(&normal, centroid, axes, &frame_list, &st);
    if (st != 0)
        return 7;
    vbtmg0(&frame_list, &box_mode, &box_type, pairs, &st);
    if (st != 0)
        return 7;
    // The two bounds of each axis arrive side by side and are regrouped, first bounds in box[0..2]
    // and second in box[3..5]: pairs[2] and pairs[3] go to box[1] and box[4].
    for (int r = 0; r < 3; ++r) {
        box[r] = pairs[2 * r];
        box[3 + r] = pairs[2 * r + 1];
    }
    *planar = -1;
    return shape == Shape::line ? -12 : 0;
}

} // namespace

// Converts the curve through vmgscr and measures its length. Returns 1 for a failed conversion or
// read or an empty interval, 2 for a failed length and 13 for a length within tol. The limits t0
// and t1 are written only when the result is an SCR, so callers must check composite first.
int32_t normalise_curve(int32_t curve, double tol, NormalisedCurve& out) {
    double eps = 0.0;
    mepsnr(&eps);
    int32_t unchanged = 0, st = 0;
    const int32_t mode = 0;
    char kind[3];
    vmgscr(&curve, &mode, &unchanged, kind, &out.label, &st, 3);
    if (st != 0)
        return 1;
    double error = 0.0;
    int32_t flag = 0;
    vlnmg0(&out.label, &tol, &out.length, &error, &flag, &st);
    if (st != 0)
        return 2;
    if (out.length <= tol)
        return 13;
    eval::Tag tag;
    if (eval::read_tag(out.label, tag) != 0)
        return 1;
    out.composite = tag.is("SCR");
    if (out.composite) {
        vrdcex(&out.label, &out.t0, &out.t1, &st);
        if (st != 0)
            return 1;
        // The interval is parametric, so it is compared with the layer's eps and not with the
        // space tolerance tol.
        if (std::fabs(out.t1 - out.t0) <= eps) {
            eval::debug_text("SRECCR: Intervalle de definition NUL");
            return 1;
        }
    }
    return 0;
}

} // namespace qrk::analysis

using namespace qrk::analysis;

extern "C" {

// A zero classify leaves count untouched.
void mevfcr(const int32_t* curve, const int32_t* dim, const double* tol, const int32_t* classify,
            int32_t* count, double* centroid, double* axes, double* values, int32_t* status) {
    qrk::rt::guard_status("MEVFCR", status, 100, [&] {
        *status = moments(*curve, *dim, *tol, *classify != 0, count, centroid, axes, values);
        qrk::db::report_failure("MEVFCR", *status);
    });
}

// Status -12 accompanies a full set of results, so callers must not treat every nonzero status as
// a failure.
void splacr(const int32_t* curve, const double* tol, const int32_t* dim, int32_t* planar,
            double* centroid, double* axes, double* box, double* deviation, int32_t* status) {
    qrk::rt::guard_status("SPLACR", status, 1, [&] {
        *status = planarity(*curve, *tol, *dim, planar, centroid, axes, box, deviation);
        qrk::db::report_failure("SPLACR", *status);
    });
}

} // extern "C"
