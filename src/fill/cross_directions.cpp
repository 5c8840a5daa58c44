// Cross data of the fill: cross laws, corner contact tables, side and corner tolerances.
#include "fill/cross_directions.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "analysis/curve_frames.h"
#include "composite/composite_restriction.h"
#include "distance/distance_driver.h"
#include "eval/dispatch.h"
#include "eval/pile_access.h"
#include "fill/boundary_preparation.h"
#include "fill/contact_eval.h"
#include "fill/fill_blocks.h"
#include "pile/context_read.h"
#include "pile/image_hierarchy.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/patch_cross_directions.h"
#include "platform/math/tolerance_conversion.h"
#include "topology/surface_curve_records.h"

namespace qrk::fill {
namespace {

// Prepares what the fill needs to know across its sides and at its corners. For one side, vredir
// derives the cross directions at both ends from the side's own frame or from the crossing sides,
// orients them towards the inside of the fill, and stores them in the shared boundary context
// together with a constant cross law made by vhcpoi. That context must therefore hold the
// boundaries and side ranges beforehand. The other two main entries work on corners: vrege3
// tabulates position and derivatives of both sides leaving each corner, and vrege4 turns side
// tolerances into tables of the same slot order, which sretab fills.
constexpr int32_t last_slot = 4;
// Half a corner table belongs to one side: 3 cross orders times 5 along slots times 3 reals make
// 45. The tolerance tables hold one real per slot, hence 15.
constexpr int32_t half = 45;
constexpr int32_t tolerance_half = 15;

// Measures a distance d and writes it as a polynomial with a single coefficient, so the law has
// the same value along the whole side. A mode outside 0 to 4 measures nothing and gives the
// constant 0.
int32_t cross_law(const int32_t* labels, const double* ranges, int32_t mode, int32_t* law) {
    *law = 0;
    double epsilon = 0.0, drracspa = 0.0, acspacrb = 0.0;
    if (tol::read_real("DDPARNUL", &epsilon) != 0 || tol::read_real("DRRACSPA", &drracspa) != 0 ||
        tol::read_real("ACSPACRB", &acspacrb) != 0)
        return 100;
    double d = 0.0;
    if (mode == 0) {
        // Each composite curve is first cut to its range, since the distance must not be taken to
        // a part of the curve that lies outside the side.
        std::array<int32_t, 2> pieces{};
        const int32_t largest = 21, code = 0;
        for (int32_t k = 0; k < 2; ++k) {
            int32_t st = 0;
            slmscb(&labels[k], &ranges[2 * k], &epsilon, &largest, &code, &pieces[k], &st);
            if (st != 0)
                return 100;
        }
        if (minimum_distance(pieces[0], pieces[1], drracspa, &d) != 0)
            return 100;
    } else if (mode >= 1 && mode <= 4) {
        // Here the second label is a crossing side, and the distance runs from its far end to the
        // first curve. Modes 1 and 2 take its end, because it touches the first side at its start;
        // modes 3 and 4 take its start.
        const double t = mode <= 2 ? ranges[3] : ranges[2];
        std::array<double, 18> out{};
        const int32_t order = 0, selector = 0;
        int32_t st = 0, point = 0;
        spomg1(&labels[1], &t, &epsilon, &order, &selector, out.data(), &st);
        if (st != 0)
            return 100;
        if (topology::write_point(3, out.data(), &point) != 0)
            return 500;
        if (minimum_distance(point, labels[0], drracspa, &d) != 0)
            return 100;
    }
    const int32_t one = 1;
    int32_t st = 0;
    vwrecb(&one, &one, &d, law, &st);
    return st == 0 ? 0 : 500;
}

// The derivative counts of a side of order o whose partner at a corner has order p.
std::array<int32_t, 3> counts(int32_t o, int32_t p) {
    // For o = 2 and p = 1 the counts are 3, 2, 1; for o = 1 and p = 2 they are 3, 2, -1. The
    // largest value, 4 for two sides of order 2, just fits the last slot. A side of order -1 gets
    // -1 throughout, meaning nothing is computed.
    std::array<int32_t, 3> d{-1, -1, -1};
    for (int32_t k = 0; k <= o && k < 3; ++k)
        d[static_cast<std::size_t>(k)] = o + p - k;
    return d;
}

// Tells whether the side runs away from the corner. The answer is also false for a side that does
// not meet the corner, so callers pass only sides belonging to it.
bool starts_at(int32_t side, int32_t corner) {
    for (int32_t which = 1; which <= 2; ++which) {
        const CornerSide c = corner_side(corner, which);
        if (c.side == side)
            return c.end == SideEnd::start;
    }
    return false;
}

// Fills one table per listed corner, the first side's half before the second's. Corners, sides and
// the pair table count from 1, so corner 3 reads its two sides at pairs[4] and pairs[5].
int32_t corner_tables(const int32_t* labels, const int32_t* orders, const int32_t* pairs,
                      int32_t count, const int32_t* corner_list, int32_t dimension,
                      const double* second, const double* first,
                      const std::array<double*, 4>& tables) {
    double epsilon = 0.0;
    if (tol::read_real("DDPARNUL", &epsilon) != 0)
        return 100;
    // All four tables are cleared before any other check, so corners left out of the list and
    // slots beyond the computed orders read as zero.
    for (double* t : tables)
        for (int32_t k = 0; k < 2 * half; ++k)
            t[k] = 0.0;
    if (dimension != 3)
        return 1;
    for (int32_t c = 0; c < count; ++c) {
        const int32_t corner = corner_list[c];
        if (corner < 1 || corner > corners)
            return 100;
        const std::array<int32_t, 2> sides{pairs[2 * corner - 2], pairs[2 * corner - 1]};
        for (int32_t h = 0; h < 2; ++h) {
            const int32_t side = sides[static_cast<std::size_t>(h)];
            const int32_t partner = sides[static_cast<std::size_t>(1 - h)];
            if (side < 1 || side > side_slots || partner < 1 || partner > side_slots)
                return 100;
            const std::array<int32_t, 3> d = counts(orders[side - 1], orders[partner - 1]);
            // The side is evaluated in the parameter it shares with its opposite, so its
            // derivatives are those with respect to the target range of its own pair.
            const double* target = pair_of(side) == 1 ? first : second;
            const bool starts = starts_at(side, corner);
            const double t = starts ? target[0] : target[1];
            // The sign of the step points into the side, so that at a limit of the range the
            // values come from the side's interior.
            const double step = starts ? epsilon : -epsilon;
            double* table = tables[static_cast<std::size_t>(corner - 1)] + half * h;
            int32_t st = 0;
            vrgpos(&labels[side - 1], &last_slot, d.data(), &t, &dimension, &step, table, &st);
            if (st != 0)
                return 100;
            // A side that begins at the corner already leaves it. One that ends there has its
            // sense reversed, which changes the sign of the odd along derivatives, slots 1 and 3,
            // and leaves the even ones as they are.
            if (starts)
                continue;
            for (int32_t k = 0; k < 3; ++k)
                for (const int32_t j : {1, 3})
                    for (int32_t i = 0; i < 3; ++i)
                        table[3 * (j + (last_slot + 1) * k) + i] =
                            -table[3 * (j + (last_slot + 1) * k) + i];
        }
    }
    return 0;
}

// The corner at the start (end = start) or end of a side, and the side's half of its tables.
struct Seat {
    int32_t corner = 0;
    int32_t half = 0;
};

// Searches the four corners for the one where the side has the given end. The half is 0 or 1, the
// factor by which the caller offsets into that corner's tolerance table.
Seat seat_of(int32_t side, SideEnd end) {
    for (int32_t corner = 1; corner <= corners; ++corner)
        for (int32_t which = 1; which <= 2; ++which) {
            const CornerSide c = corner_side(corner, which);
            if (c.side == side && c.end == end)
                return {corner, which - 1};
        }
    return {};
}

// The smallest |C| sin(C, T) over eleven even parameters of the side.
int32_t transverse_size(int32_t label, const double* range, double epsilon, double* h) {
    const int32_t L = 1, e = 3;
    const std::array<int32_t, 3> d{1, 0, -1};
    *h = 0.0;
    for (int32_t m = 0; m <= 10; ++m) {
        // The last parameter is taken directly from the range, because the sum could miss the
        // limit by rounding.
        const double u = m == 10 ? range[1] : range[0] + m * (range[1] - range[0]) / 10.0;
        std::array<double, 3 * 2 * 3> table{};
        int32_t st = 0;
        vpocnt(&label, &L, d.data(), &u, &e, &epsilon, table.data(), &st);
        if (st != 0)
            return 100;
        const double* t = &table[3];
        const double* c = &table[6];
        const std::array<double, 3> x{c[1] * t[2] - c[2] * t[1], c[2] * t[0] - c[0] * t[2],
                                      c[0] * t[1] - c[1] * t[0]};
        const double along = std::hypot(t[0], t[1], t[2]);
        // The first derivative is the divisor just below, so a side that is stationary at one of
        // the samples makes the whole routine fail.
        if (!(along > 0.0))
            return 100;
        const double size = std::hypot(x[0], x[1], x[2]) / along;
        if (m == 0 || size < *h)
            *h = size;
    }
    return 0;
}

// For each present side it sets three tolerances, scales the cross ones by the side's size, and
// converts each into tolerances on the end derivatives, stored in the tables of the two corners.
// Rows of sides that are not listed keep the caller's values.
int32_t tolerance_tables(int32_t count, const int32_t* present, const int32_t* labels,
                         const int32_t* orders, const int32_t* modes, const double* ranges,
                         double* tolerances, const std::array<double*, 4>& tables) {
    double ddspanul = 0.0, epsilon = 0.0, acspacrb = 0.0, angle = 0.0, curvature = 0.0;
    if (tol::read_real("DDSPANUL", &ddspanul) != 0 || tol::read_real("DDPARNUL", &epsilon) != 0 ||
        tol::read_real("ACSPACRB", &acspacrb) != 0 || tol::read_angle("DDANGNUL", &angle) != 0 ||
        tol::read_real("CBVARCRB", &curvature) != 0)
        return 100;
    for (int32_t p = 0; p < count; ++p) {
        const int32_t side = present[p];
        if (side < 1 || side > side_slots)
            return 100;
        const int32_t o = orders[side - 1];
        double* tol = tolerances + 3 * (side - 1);
        if (modes[side - 1] < 2) {
            tol[0] = tol[1] = tol[2] = ddspanul;
        } else {
            tol[0] = acspacrb;
            tol[1] = angle;
            tol[2] = curvature;
        }
        const Seat seats[2] = {seat_of(side, SideEnd::start), seat_of(side, SideEnd::end)};
        // For a side of order -1 the counts are all negative and sretab stores nothing, so this is
        // the only value such a side gets at its corners.
        for (const Seat& s : seats)
            tables[static_cast<std::size_t>(s.corner - 1)][tolerance_half * s.half] = tol[0];
        if (o >= 1) {
            double h = 0.0;
            if (transverse_size(labels[side - 1], ranges + 2 * (side - 1), epsilon, &h) != 0)
                return 100;
            // An angle becomes a deviation of the cross derivative when multiplied by its size h,
            // and a curvature one of the second cross derivative when multiplied by h squared; h =
            // 4 gives factors 4 and 16. The smallest h along the side is used, which gives the
            // strictest tolerance. These values replace the ones chosen by mode.
            tol[1] = angle * h;
            tol[2] = curvature * h * h;
        }
        // The partner at each end is the crossing side there.
        const int32_t at_start = side <= 2 ? 3 : 1, at_end = at_start + 1;
        const std::array<int32_t, 3> d0 = counts(o, orders[at_start - 1]);
        const std::array<int32_t, 3> d1 = counts(o, orders[at_end - 1]);
        const Range target = target_range(side);
        std::array<std::array<double, 2 * (last_slot + 1)>, 3> start{}, end{};
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t n0 = d0[static_cast<std::size_t>(k)],
                          n1 = d1[static_cast<std::size_t>(k)];
            // Nothing is prescribed at either end for this cross order, so there is nothing to
            // convert.
            if (n0 < 0 && n1 < 0)
                continue;
            std::array<double, 2 * (last_slot + 1)> values{};
            const int32_t one = 1;
            int32_t st = 0;
            mrpg1d(&tol[k], target.data(), &n0, &n1, &one, values.data(), &st);
            if (st != 0)
                return 100;
            for (int32_t j = 0; j <= n0; ++j)
                start[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] =
                    values[static_cast<std::size_t>(j)];
            // The converted values hold n0 + 1 entries for the start, then n1 + 1 for the end.
            // With n0 = 2 the end begins at index 3; with n0 = -1 the start has none and the end
            // begins at index 0.
            for (int32_t j = 0; j <= n1; ++j)
                end[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] =
                    values[static_cast<std::size_t>(n0 + 1 + j)];
        }
        sretab(start[0].data(), &d0[0], start[1].data(), &d0[1], start[2].data(), &d0[2],
               tables[static_cast<std::size_t>(seats[0].corner - 1)] +
                   tolerance_half * seats[0].half);
        sretab(end[0].data(), &d1[0], end[1].data(), &d1[1], end[2].data(), &d1[2],
               tables[static_cast<std::size_t>(seats[1].corner - 1)] +
                   tolerance_half * seats[1].half);
    }
    return 0;
}

double dot(const Vector3& p, const Vector3& q) {
    return p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
}

Vector3 negated(const Vector3& v) {
    return {-v[0], -v[1], -v[2]};
}

// Point (order 0) or first derivative (order 1) of a curve at t.
int32_t evaluate(int32_t label, double t, double step, int32_t order, Vector3* v) {
    std::array<double, 18> out{};
    const int32_t selector = 0;
    int32_t st = 0;
    spomg1(&label, &t, &step, &order, &selector, out.data(), &st);
    if (st != 0)
        return 100;
    *v = {out[0], out[1], out[2]};
    return 0;
}

// The Darboux frame of a composite side at t: its second (normal) and third (T x N) vectors.
int32_t frame_at(int32_t label, double t, double step, Vector3* normal, Vector3* across) {
    std::array<double, 3> point{};
    std::array<double, 9> frame{};
    int32_t st = 0;
    sstrca(&label, &t, &step, point.data(), frame.data(), &st);
    if (st != 0)
        return 100;
    *normal = {frame[3], frame[4], frame[5]};
    *across = {frame[6], frame[7], frame[8]};
    return 0;
}

// Takes T x N at both ends and makes the two vectors point to the same side of the curve. This
// takes a walk over the breakpoints, because the normal may change sense from one constituent to
// the next.
int32_t composite_directions(int32_t label, const Range& r, double epsilon, Vector3* d0,
                             Vector3* d1) {
    Vector3 normal{};
    if (frame_at(label, r[0], epsilon, &normal, d0) != 0 ||
        frame_at(label, r[1], epsilon, &normal, d1) != 0)
        return 100;
    int32_t lpr = 0, n = 0;
    if (pile::read_int(label, "IDEN_LPRM", &lpr) != 0 || pile::read_int(lpr, "NBR_PARAM", &n) != 0)
        return -3;
    int32_t sign = 1;
    // The first and last parameters are the curve's limits, so only inner breakpoints are visited;
    // with four parameters these are the second and the third.
    for (int32_t k = 2; k < n; ++k) {
        double p = 0.0;
        if (pile::read_parameters(lpr, k, 1, &p) != 0)
            return -3;
        Vector3 before{}, after{}, unused{};
        // The same parameter is evaluated with a negative and a positive step to get the normal
        // just before and just after the breakpoint.
        if (frame_at(label, p, -epsilon, &before, &unused) != 0 ||
            frame_at(label, p, epsilon, &after, &unused) != 0)
            return 100;
        // Only the parity of the reversals counts: two of them cancel, and the end vector stays as
        // it is.
        if (dot(before, after) < 0.0)
            sign = -sign;
    }
    if (sign < 0)
        *d1 = negated(*d1);
    return 0;
}

// A single curve: T x N of its first image on the image's patch, at a and at b.
int32_t curve_directions(int32_t label, const Range& r, Vector3* d0, Vector3* d1) {
    // Failures keep their kind: -3 for a record that cannot be read or has the wrong dimension, 1
    // for a curve without an image, 2 for a failed computation.
    int32_t image = 0, support = 0;
    if (pile::read_int(label, "IDEN_IMA1", &image) != 0)
        return -3;
    if (image < 1)
        return 1;
    if (!pile::image_support(image, &support))
        return -3;
    math::SpacePatchBlock patch{};
    math::PlaneCurveBlock plane{};
    int32_t dp = 0, nu = 0, nv = 0, dc = 0, nc = 0;
    const eval::BlockRead patch_read = eval::read_patch_block(support, patch, dp, nu, nv);
    const eval::BlockRead plane_read = eval::read_curve_block(image, plane, dc, nc);
    if (patch_read != eval::BlockRead::ok || plane_read != eval::BlockRead::ok || dp != 3 ||
        dc != 2)
        return -3;
    math::SpacePatchBlock su{}, sv{};
    const int32_t three = 3, along_u = 1, along_v = 2;
    int32_t st = 0;
    // The two partial derivatives of the patch are computed once, as patches of their own, and
    // serve both ends of the curve.
    derivt(&three, &three, &nu, &nu, &nv, patch.data(), &along_u, su.data(), &st);
    if (st == 0)
        derivt(&three, &three, &nu, &nu, &nv, patch.data(), &along_v, sv.data(), &st);
    if (st != 0)
        return 2;
    for (int32_t e = 0; e < 2; ++e) {
        Vector3& d = e == 0 ? *d0 : *d1;
        mdarbx(&nu, &nv, &nu, patch.data(), su.data(), sv.data(), &nc, plane.data(),
               &r[static_cast<std::size_t>(e)], d.data(), &st);
        if (st != 0)
            return 2;
    }
    return 0;
}

// The first derivative of crossing side c where it touches the side, pointing away from the
// corner: at its own start when `at_start`, else at its own end and negated.
int32_t leaving(int32_t c, bool at_start, double epsilon, Vector3* v) {
    // The result keeps the length of the derivative. That is enough for a sign test; a caller that
    // stores it as a direction normalises it first.
    const Range& r = boundary_context().side_ranges[c - 1];
    if (evaluate(boundary_context().boundaries[c - 1], at_start ? r[0] : r[1], epsilon, 1, v) != 0)
        return 100;
    if (!at_start)
        *v = negated(*v);
    return 0;
}

// A null vector is returned unchanged, which avoids a division by zero.
Vector3 unit(const Vector3& v) {
    const double n = std::hypot(v[0], v[1], v[2]);
    return n > 0.0 ? Vector3{v[0] / n, v[1] / n, v[2] / n} : v;
}

// The vector from a point to the closest point of a curve, or to the curve's point at t when
// no closest point is returned.
int32_t towards(const Vector3& from, int32_t curve, double t, double drracspa, double epsilon,
                Vector3* v) {
    // The distance routine works on labels, so the starting point has to be written as a record
    // first.
    int32_t point = 0;
    if (topology::write_point(3, from.data(), &point) != 0)
        return -3;
    const std::array<double, 2> pair{drracspa, drracspa};
    const double no_limit = -1.0;
    const int32_t option = 0, mode = 1;
    int32_t points1 = 0, points2 = 0, codes = 0, st = 0, n = 0;
    double d = 0.0;
    vdsmg1(&point, &curve, pair.data(), &no_limit, &option, &mode, &d, &points1, &points2, &codes,
           &st);
    if (st != 0)
        return 100;
    Vector3 target{};
    if (pile::read_int(points2, "NBR_CONST", &n) != 0)
        return -3;
    // When several closest points are returned, the first one is used.
    if (n > 0) {
        int32_t first = 0, dimension = 0;
        if (pile::read_constituents(points2, 1, 1, &first) != 0 ||
            pile::read_coordinates(first, 3, &dimension, target.data()) != 0)
            return -3;
    } else if (evaluate(curve, t, epsilon, 0, &target) != 0) {
        return 100;
    }
    for (int32_t i = 0; i < 3; ++i)
        (*v)[static_cast<std::size_t>(i)] =
            target[static_cast<std::size_t>(i)] - from[static_cast<std::size_t>(i)];
    return 0;
}

// Works in four steps: the side's own directions, their replacement by crossing sides when mode is
// not 0, the orientation towards the inside, and the cross law. Since the directions are stored
// before the law is computed, a failure in the last step leaves them changed in the context.
int32_t side_directions(int32_t i, int32_t mode) {
    BoundaryContext& cx = boundary_context();
    double ddspanul = 0.0, epsilon = 0.0, drracspa = 0.0, acspacrb = 0.0;
    if (tol::read_real("DDSPANUL", &ddspanul) != 0 || tol::read_real("DDPARNUL", &epsilon) != 0 ||
        tol::read_real("DRRACSPA", &drracspa) != 0 || tol::read_real("ACSPACRB", &acspacrb) != 0)
        return 100;
    if (i < 1 || i > side_slots)
        return -3;
    const int32_t label = cx.boundaries[i - 1];
    std::string tag;
    if (label == 0 || pile::read_tag(label, &tag) != 0)
        return -3;
    const Range r = cx.side_ranges[i - 1];
    // Crossing side k = 0 at the start, 1 at the end; each touches side i at its own start when
    // i is 1 or 3.
    const std::array<int32_t, 2> crossing{i <= 2 ? 3 : 1, i <= 2 ? 4 : 2};
    const bool own_start = i % 2 == 1;
    std::array<bool, 2> present{};
    for (int32_t k = 0; k < 2; ++k)
        present[k] = cx.boundaries[crossing[k] - 1] != 0;
    const std::array<bool, 2> used{mode != 0 && present[0], mode != 0 && present[1]};

    std::array<Vector3, 2> d{};
    // The side's own frame is needed only if at least one end will not take its direction from a
    // crossing side.
    if (!(used[0] && used[1])) {
        const int32_t st = tag == "SCR" ? composite_directions(label, r, epsilon, &d[0], &d[1])
                                        : curve_directions(label, r, &d[0], &d[1]);
        if (st != 0)
            return st;
    }
    if (used[0] || used[1]) {
        std::array<Vector3, 2> t{};
        for (int32_t k = 0; k < 2; ++k)
            if (used[k]) {
                if (leaving(crossing[k], own_start, epsilon, &t[k]) != 0)
                    return 100;
                t[k] = unit(t[k]);
            }
        if (used[0] && used[1]) {
            d = t;
        } else {
            const int32_t k = used[0] ? 0 : 1;
            // The crossing side decides the sense at its end. If the side's own vector there
            // points the other way, the vector at the far end is reversed too, so that both remain
            // on the same side of the curve; this must come before d[k] is overwritten.
            if (dot(t[k], d[k]) < 0.0)
                d[1 - k] = negated(d[1 - k]);
            d[k] = t[k];
            // Mode 2 carries the single crossing direction over to the free end, in place of the
            // side's own vector.
            if (mode == 2)
                d[1 - k] = d[k];
        }
    }

    // The opposite sides are 1 with 2 and 3 with 4.
    const int32_t opposite = i % 2 == 1 ? i + 1 : i - 1;
    const int32_t opposite_label = cx.boundaries[opposite - 1];
    std::array<int32_t, 2> sign{};
    for (int32_t k = 0; k < 2; ++k) {
        Vector3 v{};
        // Each end needs a vector known to point into the fill: the crossing side leaving the
        // corner or, at a free end, the way to the nearest point of the opposite side. Opposite
        // sides run in the same sense, so the fallback parameter is taken at the same end k.
        if (present[k]) {
            if (leaving(crossing[k], own_start, epsilon, &v) != 0)
                return 100;
        } else if (opposite_label != 0) {
            Vector3 from{};
            if (evaluate(label, r[k], epsilon, 0, &from) != 0)
                return 100;
            const Range& ro = cx.side_ranges[opposite - 1];
            if (const int32_t st = towards(from, opposite_label, ro[k], drracspa, epsilon, &v);
                st != 0)
                return st;
        } else {
            // Without a crossing or an opposite side there is no reference, and the sign remains
            // 0, which neither confirms nor reverses the direction.
            continue;
        }
        sign[k] = dot(v, d[k]) < 0.0 ? -1 : 1;
    }
    // One end points inwards and the other outwards, so reversing both cannot help. A product of 0
    // means that an end had no reference, and this is accepted.
    if (sign[0] * sign[1] == -1)
        return -3;
    // Both vectors are reversed together, when at least one end points outwards and none inwards,
    // as with signs (-1, -1) or (0, -1). A non-zero mark for the side suppresses the reversal.
    if (sign[0] != 1 && sign[1] != 1 && (sign[0] == -1 || sign[1] == -1) &&
        cx.reversal_marks[i - 1] == 0)
        d = {negated(d[0]), negated(d[1])};
    cx.start_directions[i - 1] = d[0];
    cx.end_directions[i - 1] = d[1];

    std::array<int32_t, 2> labels{label, opposite_label};
    std::array<double, 4> ranges{r[0], r[1], 0.0, 0.0};
    int32_t law_mode = 0, other = opposite;
    // Without an opposite side the width of the fill is taken from a crossing side, the one at the
    // start if it exists. With neither, no distance can be measured and the routine fails.
    if (opposite_label == 0) {
        const int32_t k = present[0] ? 0 : 1;
        if (!present[k])
            return 100;
        other = crossing[k];
        labels[1] = cx.boundaries[other - 1];
        // For side 1 with only side 4 present k is 1 and the mode 2, the end of side 4; for side 2
        // with side 3 present it is 3, the start of side 3.
        law_mode = (own_start ? 1 : 3) + k;
    }
    ranges[2] = cx.side_ranges[other - 1][0];
    ranges[3] = cx.side_ranges[other - 1][1];
    int32_t st = 0;
    vhcpoi(labels.data(), ranges.data(), &law_mode, &cx.cross_laws[i - 1], &st);
    return st == 0 ? 0 : 100;
}

} // namespace
} // namespace qrk::fill

using namespace qrk;

void vredir(const int32_t* side, const int32_t* mode, int32_t* status) {
    db::run_traced("VREDIR", status, 100, [&] { return fill::side_directions(*side, *mode); });
}

void vhcpoi(const int32_t* labels, const double* ranges, const int32_t* mode, int32_t* law,
            int32_t* status) {
    db::run_traced("VHCPOI", status, 100,
                   [&] { return fill::cross_law(labels, ranges, *mode, law); });
}

// The target range of the second pair comes before that of the first, here and in corner_tables.
// Exchanging them would evaluate each side at the other pair's limits.
void vrege3(const int32_t* labels, const int32_t* orders, const int32_t* pairs,
            const int32_t* count, const int32_t* corner_list, const int32_t* dimension,
            const double* second, const double* first, double* c1, double* c2, double* c3,
            double* c4, int32_t* status) {
    db::run_traced("VREGE3", status, 100, [&] {
        return fill::corner_tables(labels, orders, pairs, *count, corner_list, *dimension, second,
                                   first, {c1, c2, c3, c4});
    });
}

void vrege4(const int32_t* count, const int32_t* present, const int32_t* labels,
            const int32_t* orders, const int32_t* modes, const double* ranges, double* tolerances,
            double* t1, double* t2, double* t3, double* t4, int32_t* status) {
    db::run_traced("VREGE4", status, 100, [&] {
        return fill::tolerance_tables(*count, present, labels, orders, modes, ranges, tolerances,
                                      {t1, t2, t3, t4});
    });
}

void sretab(const double* v0, const int32_t* n0, const double* v1, const int32_t* n1,
            const double* v2, const int32_t* n2, double* slots) {
    const std::array<const double*, 3> values{v0, v1, v2};
    const std::array<int32_t, 3> last{*n0, *n1, *n2};
    // Cross order k begins at slot 5k, so along order 2 of cross order 1 goes to slot 7. Slots
    // above the last order are not touched and keep what the caller had there; a last order of -1
    // writes nothing for that cross order.
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t j = 0; j <= last[static_cast<std::size_t>(k)] && j < 5; ++j)
            slots[5 * k + j] = values[static_cast<std::size_t>(k)][j];
}
