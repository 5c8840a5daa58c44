// Boxes of a 2D frontier's arcs and the position of points against the frontier.
#include "platform/math/frontier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/boxes.h"
#include "platform/math/moments.h"
#include "platform/math/power_basis.h"
#include "platform/math/reexpress.h"
#include "platform/math/roots.h"
#include "platform/runtime/entry_barrier.h"

namespace {

using qrk::math::horner_derivative;
using qrk::math::max_coefficients;

struct Point {
    double u = 0.0, v = 0.0;
};

// The coefficient array is borrowed, not owned: siepf1 points c into its caller's coef, with u in
// the even places and v in the odd ones. The ends pa and pb are stored once so that the distance
// tests, the crossing counts and the bridges all compare the same values.
struct Arc {
    int n = 0;
    const double* c = nullptr; // (2, n)
    double a = 0.0, b = 0.0;   // a <= b
    Point pa, pb;              // the arc at a and at b
    double umin = 0.0, vmin = 0.0, umax = 0.0, vmax = 0.0;

    Point at(double t) const {
        return {horner_derivative(n, c, 2, 0, t), horner_derivative(n, c + 1, 2, 0, t)};
    }
};

double distance(Point p, Point q) {
    return std::hypot(p.u - q.u, p.v - q.v);
}

// Projects x on the line through p and q and holds the foot between the two ends. For p = (0, 0),
// q = (2, 0), x = (3, 1), s = 6 / 4 is cut to 1 and the distance is sqrt(2). Coincident ends give
// s = 0, hence the distance to p, with no division by zero.
double segment_distance(Point p, Point q, Point x) {
    const double du = q.u - p.u, dv = q.v - p.v, l2 = du * du + dv * dv;
    double s = l2 > 0.0 ? ((x.u - p.u) * du + (x.v - p.v) * dv) / l2 : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    return distance({p.u + s * du, p.v + s * dv}, x);
}

// Roots accurate to this fraction of an arc's interval.
constexpr double root_fraction = 1e-12;

// The scale includes the size of the parameters as well as the length, since doubles are spaced
// wider far from zero: [0, 1] gives 1e-12, [100, 104] gives 1.04e-10.
double root_tolerance(const Arc& arc) {
    return root_fraction * std::max({1.0, arc.b - arc.a, std::fabs(arc.a), std::fabs(arc.b)});
}

// Whether x lies within tol of the arc; false with failed set when the root search fails.
bool near_arc(const Arc& arc, Point x, double tol, bool& failed) {
    // The nearest point may be an end, where the perpendicular condition below need not hold, so
    // the ends are tested on their own.
    if (distance(arc.pa, x) <= tol || distance(arc.pb, x) <= tol)
        return true;
    // A constant arc or an empty interval is a single point, which the end tests have already
    // settled.
    if (arc.n < 2 || !(arc.b > arc.a))
        return false;
    // (C - x) . C', whose roots are the feet of the perpendiculars.
    std::vector<double> g(static_cast<std::size_t>(2 * arc.n - 2), 0.0);
    for (int i = 0; i < arc.n; ++i)
        for (int j = 1; j < arc.n; ++j)
            for (int r = 0; r < 2; ++r) {
                // The point is subtracted from the constant coefficient alone, which turns C into
                // C - x.
                const double ci = arc.c[r + 2 * i] - (i == 0 ? (r == 0 ? x.u : x.v) : 0.0);
                // The derivative of t^j is j t^(j - 1), so the product falls at power i + j - 1.
                // Its largest value, 2n - 3, is the last place of g.
                g[i + j - 1] += ci * j * arc.c[r + 2 * j];
            }
    const auto found = qrk::math::find_polynomial_roots(g, arc.a, arc.b, root_tolerance(arc), 0.0);
    if (!found.settled) {
        failed = true;
        return false;
    }
    auto close = [&](double t) { return distance(arc.at(t), x) <= tol; };
    if (std::any_of(found.roots.begin(), found.roots.end(), close))
        return true;
    // These lists hold stretches as consecutive pairs of start and end; both ends and the middle
    // of each are tried.
    for (const auto* list : {&found.crossings, &found.touchings})
        for (std::size_t i = 0; i + 1 < list->size(); i += 2)
            if (close((*list)[i]) || close((*list)[i + 1]) ||
                close(0.5 * ((*list)[i] + (*list)[i + 1])))
                return true;
    return false;
}

// The number of changes of side of v(t) - v0 along the arc that lie right of u0.
int crossings_right(const Arc& arc, Point x, bool& failed) {
    if (arc.n < 2 || !(arc.b > arc.a))
        return 0;
    std::array<double, max_coefficients> g{};
    for (int k = 0; k < arc.n; ++k)
        g[k] = arc.c[1 + 2 * k];
    // From here g is v(t) - x.v, so its sign tells the side of the ray's line.
    g[0] -= x.v;
    const auto found = qrk::math::find_polynomial_roots(
        std::span<const double>(g.data(), static_cast<std::size_t>(arc.n)), arc.a, arc.b,
        root_tolerance(arc), 0.0);
    // The 0 returned here is no count: the caller must look at failed before using it.
    if (!found.settled) {
        failed = true;
        return 0;
    }
    // Stretches where g vanishes: roots, and the flat stretches of either kind, merged.
    std::vector<std::array<double, 2>> events;
    for (double t : found.roots)
        events.push_back({t, t});
    for (const auto* list : {&found.crossings, &found.touchings})
        for (std::size_t i = 0; i + 1 < list->size(); i += 2)
            events.push_back({(*list)[i], (*list)[i + 1]});
    // Ordering by start lets one pass merge the overlaps: [0.2, 0.4] and [0.3, 0.5] become [0.2,
    // 0.5]. Without it a stretch could be compared with the wrong neighbour.
    std::sort(events.begin(), events.end());
    std::vector<std::array<double, 2>> merged;
    for (const auto& e : events) {
        if (!merged.empty() && e[0] <= merged.back()[1])
            merged.back()[1] = std::max(merged.back()[1], e[1]);
        else
            merged.push_back(e);
    }
    // The side is sampled at both ends and inside every gap between the stretches; a change
    // between two samples happens at the stretch between them, or at the end sampled.
    int count = 0;
    // A point level with the ray counts as above, here and in every other side test of the count,
    // the bridges in siepf1 included. Mixing >= with > would lose or double a crossing at a
    // vertex.
    bool side = arc.pa.v >= x.v;
    double where = arc.a;
    bool pending = false;
    // Compares a new side with the last one and counts a change only if the arc is strictly right
    // of x there. The place is the stretch just passed when one is pending, else the fallback end.
    auto sample = [&](bool s, double fallback) {
        if (s != side && arc.at(pending ? where : fallback).u > x.u)
            ++count;
        side = s;
        pending = false;
    };
    // With roots at 0.25 and 0.75 on [0, 1], the gaps are sampled at 0.125, 0.5 and 0.875. A
    // simple root shows different sides before and after it and counts; a double root shows the
    // same side twice and does not.
    double lo = arc.a;
    for (const auto& e : merged) {
        if (e[0] > lo) {
            const double mid = 0.5 * (lo + e[0]);
            sample(horner_derivative(arc.n, g.data(), 1, 0, mid) >= 0.0, arc.a);
        }
        where = 0.5 * (e[0] + e[1]);
        pending = true;
        lo = std::max(lo, e[1]);
    }
    // Skipped when the last stretch reaches the end of the arc, as no gap is left to sample.
    if (arc.b > lo)
        sample(horner_derivative(arc.n, g.data(), 1, 0, 0.5 * (lo + arc.b)) >= 0.0, arc.a);
    // Closing on the stored end makes the arc finish on the side from which the bridge at that end
    // starts, so the parity stays consistent round a joined loop.
    sample(arc.pb.v >= x.v, arc.b);
    return count;
}

// The bound on kmax, with each order at most kmax, keeps the fixed arrays of max_coefficients from
// overrunning. Intervals need only be finite: reversed ones pass and are put in order by the
// callers.
bool valid_sizes(int32_t kmax, int32_t narc, const int32_t* ordsense, const double* interv) {
    if (kmax < 1 || kmax > max_coefficients || narc < 0)
        return false;
    for (int k = 0; k < narc; ++k)
        if (ordsense[k] < 1 || ordsense[k] > kmax || !std::isfinite(interv[2 * k]) ||
            !std::isfinite(interv[2 * k + 1]))
            return false;
    return true;
}

} // namespace

extern "C" {

void mbtcbn(const int32_t* kmax, const double* tolp, const int32_t* narc, const double* interv,
            const int32_t* ordsense, const double* coef, double* arcbox, double* box,
            int32_t* status) {
    qrk::db::StatusReport report("MBTCBN", status);
    qrk::rt::guard_status("MBTCBN", status, 1, [&] {
        *status = 0;
        // Written as a negation so that a NaN tolerance is refused too.
        if (!valid_sizes(*kmax, *narc, ordsense, interv) || !(*tolp > 0.0)) {
            *status = 1;
            return;
        }
        const double big = std::numeric_limits<double>::max();
        std::array<double, 4> all{big, big, -big, -big};
        // Results gather here and are copied out after the last arc, so a failed search leaves
        // arcbox and box untouched. The zero fill supplies entries 3 and 4 of each box, which are
        // not assigned below.
        std::vector<double> boxes(6 * static_cast<std::size_t>(*narc), 0.0);
        for (int k = 0; k < *narc; ++k) {
            const int32_t n = ordsense[k];
            const double limits[2] = {std::min(interv[2 * k], interv[2 * k + 1]),
                                      std::max(interv[2 * k], interv[2 * k + 1])};
            double lo[2], hi[2];
            for (int r = 0; r < 2; ++r) {
                // Gathers one coordinate from the interleaved pairs. The stride is kmax, not the
                // arc's own order: with kmax = 4, coefficient j = 2 of v in arc k = 1 is at 1 + 2
                // (2 + 4) = 13.
                std::array<double, max_coefficients> c{};
                for (int j = 0; j < n; ++j)
                    c[j] = coef[r + 2 * (j + static_cast<std::ptrdiff_t>(*kmax) * k)];
                double t_hi = 0.0, t_lo = 0.0;
                int32_t st = 0;
                mbtpnu(&n, c.data(), limits, tolp, &hi[r], &lo[r], &t_hi, &t_lo, &st);
                // -10: Bezier bounds, which still enclose the coordinate.
                if (st > 0) {
                    *status = 2;
                    return;
                }
            }
            // Corners (1, 2) and (4, 3) are stored as (1, 2, 3, 0, 0, 1): side lengths, not the
            // upper corner.
            double* b = &boxes[6 * static_cast<std::size_t>(k)];
            b[0] = lo[0];
            b[1] = lo[1];
            b[2] = hi[0] - lo[0];
            b[5] = hi[1] - lo[1];
            all = {std::min(all[0], lo[0]), std::min(all[1], lo[1]), std::max(all[2], hi[0]),
                   std::max(all[3], hi[1])};
        }
        std::copy(boxes.begin(), boxes.end(), arcbox);
        std::copy(all.begin(), all.end(), box);
    });
}

// Works in three stages: build the arcs with usable boxes, pair their ends, then classify each
// point by distance first and parity second. Answers are held in result until all points succeed.
void siepf1(const int32_t* kmax, const int32_t* narc, const double* coef, const double* interv,
            const int32_t* ordsense, const double* arcbox, const int32_t* d, const int32_t* npt,
            const double* uv, const double* tolp, int32_t* pos, int32_t* status) {
    qrk::db::StatusReport report("SIEPF1", status);
    qrk::rt::guard_status("SIEPF1", status, 1, [&] {
        *status = 0;
        const int na = *narc, np = *npt;
        const double tol = *tolp;
        if (*d != 2 || np < 0 || !(tol >= 0.0) || !std::isfinite(tol) ||
            !valid_sizes(*kmax, na, ordsense, interv)) {
            *status = 1;
            return;
        }
        for (int k = 0; k < na; ++k) {
            // The senses follow the na orders. They are checked but take no part in the
            // classification.
            const int32_t sense = ordsense[na + k];
            if (sense != 1 && sense != -1 && sense != 10) {
                *status = 1;
                return;
            }
        }
        for (int i = 0; i < 2 * np; ++i)
            if (!std::isfinite(uv[i])) {
                *status = 1;
                return;
            }
        std::vector<Arc> arcs(static_cast<std::size_t>(na));
        for (int k = 0; k < na; ++k) {
            Arc& arc = arcs[k];
            arc.n = ordsense[k];
            arc.c = coef + 2 * static_cast<std::ptrdiff_t>(*kmax) * k;
            arc.a = std::min(interv[2 * k], interv[2 * k + 1]);
            arc.b = std::max(interv[2 * k], interv[2 * k + 1]);
            arc.pa = arc.at(arc.a);
            arc.pb = arc.at(arc.b);
            const double* given = arcbox + 6 * static_cast<std::ptrdiff_t>(k);
            arc.umin = given[0];
            arc.vmin = given[1];
            arc.umax = given[0] + given[2];
            arc.vmax = given[1] + given[5];
            // Both ends must lie in the given box, widened by tol, for it to be trusted for
            // skipping. A NaN in the box fails these comparisons and leads to the hull below.
            auto holds = [&](Point p) {
                return p.u >= arc.umin - tol && p.u <= arc.umax + tol && p.v >= arc.vmin - tol &&
                       p.v <= arc.vmax + tol;
            };
            if (holds(arc.pa) && holds(arc.pb))
                continue;
            // A box clamped away from its arc: the Bezier hull of the arc serves instead.
            std::array<double, 2 * max_coefficients> poles{};
            const int32_t two = 2;
            int32_t st = 0;
            marc41(&two, &two, &arc.n, arc.c, &arc.a, &arc.b, poles.data(), &st);
            if (st == 0)
                cpolyg(&two, &two, &arc.n, poles.data(), poles.data(), &st);
            if (st != 0) {
                *status = 1;
                return;
            }
            // A Bezier arc stays within the convex hull of its poles, so their extremes bound it,
            // though perhaps loosely; a loose box only costs extra root searches.
            arc.umin = arc.umax = poles[0];
            arc.vmin = arc.vmax = poles[1];
            for (int j = 1; j < arc.n; ++j) {
                arc.umin = std::min(arc.umin, poles[2 * j]);
                arc.umax = std::max(arc.umax, poles[2 * j]);
                arc.vmin = std::min(arc.vmin, poles[2 * j + 1]);
                arc.vmax = std::max(arc.vmax, poles[2 * j + 1]);
            }
        }
        // Each arc end joined to the nearest other end within tol (another arc's first).
        const int ends = 2 * na;
        // Ends are numbered 2k for the start of arc k and 2k + 1 for its finish, so e / 2 gives
        // the arc.
        auto end_point = [&](int e) { return e % 2 == 0 ? arcs[e / 2].pa : arcs[e / 2].pb; };
        std::vector<int> partner(static_cast<std::size_t>(ends), -1);
        // Pairing is greedy in order of end number: an end already taken is not offered again, and
        // one with no free neighbour within tol keeps -1.
        for (int e = 0; e < ends; ++e) {
            if (partner[e] >= 0)
                continue;
            int best = -1;
            double best_distance = 0.0;
            for (int f = 0; f < ends; ++f) {
                if (f == e || partner[f] >= 0)
                    continue;
                const double dist = distance(end_point(e), end_point(f));
                // An arc may be joined to its own other end, which closes a loop made of one arc.
                const bool same = f / 2 == e / 2;
                if (dist > tol)
                    continue;
                const bool best_same = best >= 0 && best / 2 == e / 2;
                // On equal distances another arc's end displaces the arc's own, so a tiny arc is
                // not closed on itself when a neighbour is just as near.
                if (best < 0 || dist < best_distance ||
                    (dist == best_distance && best_same && !same)) {
                    best = f;
                    best_distance = dist;
                }
            }
            if (best >= 0) {
                partner[e] = best;
                partner[best] = e;
            }
        }
        std::vector<int32_t> result(static_cast<std::size_t>(np), -1);
        for (int i = 0; i < np; ++i) {
            const Point x{uv[2 * i], uv[2 * i + 1]};
            bool on = false, failed = false;
            int count = 0;
            for (int e = 0; e < ends && !on; ++e) {
                const int f = partner[e];
                // Passes over unpaired ends (-1) and the second visit to a pair, so each bridge
                // counts once.
                if (f <= e)
                    continue;
                const Point p = end_point(e), q = end_point(f);
                on = segment_distance(p, q, x) <= tol;
                // Besides finding a change of side, this ensures p.v and q.v differ before the
                // division below.
                if ((p.v >= x.v) == (q.v >= x.v))
                    continue;
                // Where the bridge meets the ray's line: p = (0, 0), q = (2, 4) and x.v = 1 give u
                // = 0.5, a crossing for points with x.u below 0.5.
                const double u = p.u + (q.u - p.u) * (x.v - p.v) / (q.v - p.v);
                if (u > x.u)
                    ++count;
            }
            for (int k = 0; k < na && !on && !failed; ++k) {
                const Arc& arc = arcs[k];
                // An arc wholly above, below or left of the point can neither touch it nor cross
                // the ray. One wholly to the right must stay, as it may still be crossed.
                if (x.v < arc.vmin - tol || x.v > arc.vmax + tol || x.u > arc.umax + tol)
                    continue;
                if (x.u >= arc.umin - tol)
                    on = near_arc(arc, x, tol, failed);
                if (!on && !failed)
                    count += crossings_right(arc, x, failed);
            }
            // One failed search ends the whole call, leaving pos as it was for every point.
            if (failed) {
                *status = 2;
                return;
            }
            // The loops stop as soon as the point is on the frontier, so count may be partial then
            // and must not be consulted.
            result[i] = on ? 0 : (count % 2 == 1 ? 1 : -1);
        }
        std::copy(result.begin(), result.end(), pos);
    });
}

} // extern "C"

void qrk::math::clamp_arc_boxes(double* arcbox, std::size_t narc, double* box) {
    // Starting values lie outside [-1, 1], so the first arc replaces them; with no arc they are
    // returned as they stand.
    double umin = 100.0, umax = -100.0, vmin = 100.0, vmax = -100.0;
    for (std::size_t k = 0; k < narc; ++k) {
        double* b = arcbox + 6 * k;
        // The new corner is kept aside because the sides are still measured from the old one: b[0]
        // = -1.5 with b[2] = 3 ends at min(1.5, 1) = 1, giving corner -1 and side 2.
        const double u = std::max(b[0], -1.0), v = std::max(b[1], -1.0);
        b[2] = std::min(b[0] + b[2], 1.0) - u;
        b[5] = std::min(b[1] + b[5], 1.0) - v;
        b[0] = u;
        b[1] = v;
        umin = std::min(umin, b[0]);
        vmin = std::min(vmin, b[1]);
        umax = std::max(umax, b[0] + b[2]);
        vmax = std::max(vmax, b[1] + b[5]);
    }
    // The order differs from the box of mbtcbn, which puts both minima first.
    box[0] = umin;
    box[1] = umax;
    box[2] = vmin;
    box[3] = vmax;
}
