// Elementary pair routines of a point piece: point against point, point against curve piece.
#include "distance/point_pairs.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "distance/pair_contract.h"
#include "eval/memo_registry.h"
#include "pile/context_read.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "platform/database/objects.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/distance_search.h"
#include "platform/math/roots.h"
#include "platform/math/vector.h"

namespace qrk::distance {
namespace {

using namespace pairs;

// Measures the distance between two points and writes a single solution when it lies within the
// range. With known given, the kinds are not looked up, so the caller must already have
// established that both pieces are points.
int32_t point_point(int32_t p1, int32_t p2, const double* tol, double r, int32_t iopt, int32_t mode,
                    double* d, int32_t* l1, int32_t* l2, int32_t* lc,
                    const PairKinds* known = nullptr) {
    if (p1 < 1 || p2 < 1)
        return 1;
    // Values outside 0 to 3 give 2, while 1, 2 and 3 are recognised but not served here and give
    // 3.
    if (iopt > 3 || iopt < 0)
        return 2;
    if (iopt != 0)
        return 3;
    // MODE -1 is refused here with 6, whereas point_curve takes it as a request to empty its memo.
    if (mode < 0 || mode > 3)
        return 6;
    int32_t k1 = 0, k2 = 0, st = 0;
    if (known == nullptr) {
        vrddmp(&p1, &k1, &st);
        if (st == 0)
            vrddmp(&p2, &k2, &st);
        if (st != 0)
            return passed_on(st);
    }
    if (k1 != 0 || k2 != 0)
        return 5;
    // A point the caller keeps is taken in the caller's space; one it does not hold yet is
    // read, and kept once whole.
    std::array<PointPiece, 2> read;
    // Each entry points either into the caller's kept points or into read above, which therefore
    // has to live until the solution is written.
    std::array<const PointPiece*, 2> on{};
    std::array<int32_t, 2> g{};
    const std::array<int32_t, 2> labels{p1, p2};
    const auto keep = [&](std::size_t k) { return known != nullptr ? known->points[k] : nullptr; };
    for (std::size_t k = 0; k < 2; ++k) {
        // A kept point is used only when its label matches; a slot holding another point is read
        // over and replaced below.
        if (keep(k) != nullptr && keep(k)->label == labels[k]) {
            on[k] = keep(k);
            g[k] = known->space;
            continue;
        }
        if (const int32_t rs = read_point(labels[k], &read[k]); rs != 0)
            return rs;
        on[k] = &read[k];
    }
    // Comparing addresses tells which points were read in this call; the kept ones already have
    // their space from the caller.
    for (std::size_t k = 0; k < 2; ++k)
        if (on[k] == &read[k]) {
            if (pile::read_int(read[k].equation, "DIM_ESPAC", &g[k]) != 0)
                return 500;
            // The copy waits until the dimension is read too, so a failure before that leaves the
            // caller's slot as it was.
            if (keep(k) != nullptr)
                *keep(k) = read[k];
        }
    if (g[0] != g[1])
        return 4;
    const PointPiece& a = *on[0];
    const PointPiece& b = *on[1];
    dsptpt(&g[0], a.x.data(), b.x.data(), d);
    *l1 = *l2 = *lc = 0;
    // The distance is returned even when no solution is written. With R = 5 and TOL(2) = 0.1, a
    // distance of 5.05 still gives a solution and 5.2 gives none.
    if (*d > r + tol[1])
        return 0;
    const std::array<Solution, 1> one{{{1, {a.x, {}}, {b.x, {}}}}};
    const auto kept = [&](std::size_t k) { return known != nullptr ? known->records[k] : nullptr; };
    return write_solutions(mode, g[0], {p1, 0, a.equation, kept(0)}, {p2, 0, b.equation, kept(1)},
                           one, true, l1, l2, lc, known != nullptr ? known->written : nullptr);
}

// The last point and the last curve piece that vdsu01 read.
struct PointCurveMemo {
    PointPiece point;
    CurvePiece curve;

    // Label 0 marks an empty entry, as real labels start at 1. The stored coordinates stay but are
    // no longer matched.
    void clear() { point.label = curve.label = 0; }
    bool holds_entries() const { return point.label != 0 || curve.label != 0; }
    // Drops the entries whose label is at or after the position: from 100, a point 120 is
    // forgotten and a curve 80 stays.
    void forget_from(int32_t position) {
        if (point.label >= position)
            point.label = 0;
        if (curve.label >= position)
            curve.label = 0;
    }
};

eval::LabelMemo<PointCurveMemo>& point_curve_memo() {
    static eval::LabelMemo<PointCurveMemo> memo("VDSU01", eval::StoreNotes::noted);
    // Every store goes through here; a read noted with them costs only a flush's look.
    memo.note_store();
    return memo;
}

// Derivative of |C(t) - P|^2 at t.
double squared_distance_slope(const CurvePiece& c, const std::array<double, 3>& p, double t) {
    std::array<double, 3> x{}, dx{};
    const int32_t one = 1;
    mpocrb(&c.d, &c.n, c.c.data(), &c.d, &t, x.data());
    mdrvck(&c.n, &c.d, c.c.data(), &one, &t, dx.data());
    double slope = 0.0;
    for (int32_t e = 0; e < c.d; ++e)
        slope += 2.0 * (x[e] - p[e]) * dx[e];
    return slope;
}

// C(t) into x, and |C(t) - P|^2.
double squared_gap(const CurvePiece& c, const std::array<double, 3>& p, double t,
                   std::array<double, 3>* x) {
    mpocrb(&c.d, &c.n, c.c.data(), &c.d, &t, x->data());
    double sum = 0.0;
    for (int32_t e = 0; e < c.d; ++e)
        sum += ((*x)[e] - p[e]) * ((*x)[e] - p[e]);
    return sum;
}

// The projection settles a foot to a fraction of its parameter tolerance, the band TOL(2), which
// leaves the distance wrong by about its square; Newton on (C - P).C' = 0 within the limits
// carries it to the precision of the values, each step kept only while it brings C nearer.
double polished_foot(const CurvePiece& c, const std::array<double, 3>& p,
                     const std::array<double, 2>& limits, double t) {
    std::array<double, 3> x{};
    double best = squared_gap(c, p, t, &x);
    // A fixed bound on the steps; the tests below usually end the loop sooner.
    for (int k = 0; k < 8; ++k) {
        std::array<double, 3> d1{}, d2{};
        const int32_t one = 1, two = 2;
        mdrvck(&c.n, &c.d, c.c.data(), &one, &t, d1.data());
        mdrvck(&c.n, &c.d, c.c.data(), &two, &t, d2.data());
        double g = 0.0, h = 0.0;
        for (int32_t e = 0; e < c.d; ++e) {
            g += (x[e] - p[e]) * d1[e];
            // h is the derivative of g: |C'|^2 + (C - P).C''. For C(t) = (t,0), P = (3,1) and t =
            // 2.9, g = -0.1 and h = 1, so the step lands on 3.0 and the squared gap falls from
            // 1.01 to 1.
            h += d1[e] * d1[e] + (x[e] - p[e]) * d2[e];
        }
        // Without positive curvature the step would not head for a minimum, and a zero h would
        // divide by zero. The negated test also stops on a NaN.
        if (!(h > 0.0))
            break;
        const double next = std::clamp(t - g / h, limits[0], limits[1]);
        std::array<double, 3> y{};
        const double value = squared_gap(c, p, next, &y);
        // A step that brings no gain is thrown away, so the returned parameter is never farther
        // from P than the one given, apart from rounding.
        if (!(value < best))
            break;
        best = value;
        t = next;
        // x must follow t, since the next g and h are formed from it.
        x = y;
    }
    return t;
}

struct Candidate {
    double t;
    // Set when t stands for a whole interval at the same distance, of which only the start is
    // kept. point_curve gives such a candidate the code 2 or 3 instead of 1.
    bool continuum;
    // An end met by the slope test, not by the projection.
    bool end;
};
// A few feet and ends: no heap block.
using Candidates = db::SmallVector<Candidate, 8>;

void push(Candidates* out, const Candidate& c) {
    out->append(&c, &c + 1);
}

// The candidate parameters of the point on the curve, in the order they are turned into
// solutions: isolated feet, the ends that are one-sided minima, then the two interval kinds.
int32_t point_curve_candidates(const CurvePiece& c, const std::array<double, 3>& p,
                               double space_null, double band, Candidates* out) {
    // The limits of a piece may come in descending order; everything below relies on the lower one
    // being first.
    const std::array<double, 2> limits{std::min(c.limits[0], c.limits[1]),
                                       std::max(c.limits[0], c.limits[1])};
    double value = 0.0;
    int32_t flag = 0, st = 0;
    mcvcrc(&c.d, &c.n, c.c.data(), p.data(), &value, &flag, &st);
    if (st > 0)
        return passed_on(st);
    // A raised flag makes the whole piece one continuum, represented by its lower limit, and no
    // projection is run.
    if (flag != 0) {
        push(out, {limits[0], true, false});
        return 0;
    }
    // The bound applies to each list separately. An interval takes a start and an end, hence the
    // doubled arrays.
    constexpr int32_t capacity = 50;
    std::array<double, capacity> isolated{}, work{};
    std::array<double, 2 * capacity> first{}, second{};
    int32_t ni = 0, nf = 0, ns = 0;
    mpjpc3(&c.d, &c.n, &c.n, c.c.data(), limits.data(), p.data(), &space_null, &space_null, &band,
           &capacity, &ni, isolated.data(), &nf, first.data(), &ns, second.data(), work.data(),
           &st);
    if (st > 0)
        return passed_on(st);
    // Treated like the flag above, as one continuum. Other negative statuses go on with the lists
    // returned.
    if (st == -2) {
        push(out, {limits[0], true, false});
        return 0;
    }
    for (int32_t k = 0; k < ni; ++k) {
        // Stored back in place, because the end test below compares against the polished feet.
        isolated[k] = polished_foot(c, p, limits, isolated[k]);
        push(out, {isolated[k], false, false});
    }
    // The projection gives perpendicular feet only: an end where the distance does not
    // decrease into the piece is a closest point too.
    const auto returned = [&](double t) {
        std::array<double, 3> x{}, y{};
        mpocrb(&c.d, &c.n, c.c.data(), &c.d, &t, x.data());
        for (int32_t k = 0; k < ni; ++k) {
            double gap = 0.0;
            mpocrb(&c.d, &c.n, c.c.data(), &c.d, &isolated[k], y.data());
            dsptpt(&c.d, x.data(), y.data(), &gap);
            if (gap <= space_null)
                return true;
        }
        for (int32_t k = 0; k < nf; ++k)
            if (t >= first[2 * k] && t <= first[2 * k + 1])
                return true;
        for (int32_t k = 0; k < ns; ++k)
            if (t >= second[2 * k] && t <= second[2 * k + 1])
                return true;
        return false;
    };
    // At the lower end the distance must not fall as t grows, at the upper end it must not still
    // be falling. For C(t) = (t,0) on 0 to 1 and P = (3,0), the slopes are -6 and -4, so only t =
    // 1 is added.
    if (squared_distance_slope(c, p, limits[0]) >= 0.0 && !returned(limits[0]))
        push(out, {limits[0], false, true});
    if (squared_distance_slope(c, p, limits[1]) <= 0.0 && !returned(limits[1]))
        push(out, {limits[1], false, true});
    for (int32_t k = 0; k < nf; ++k)
        push(out, {first[2 * k], true, false});
    for (int32_t k = 0; k < ns; ++k)
        push(out, {second[2 * k], true, false});
    return 0;
}

// Whether a point pair against the point has written the solution at x already, at a distance
// no greater: the candidate store then keeps that one wherever it would keep this one.
bool written_already(const PairKinds& known, int32_t point, const std::array<double, 3>& x,
                     double distance) {
    return std::any_of(known.ends.begin(), known.ends.end(), [&](const WrittenEnd& e) {
        return e.point == point && e.at == x && e.distance <= distance;
    });
}

// Collects candidate parameters on the curve, filters them by distance through the band and writes
// those kept. The pieces may come in either order, and the solutions follow the order of the
// arguments.
int32_t point_curve(int32_t p1, int32_t p2, const double* tol, double r, int32_t iopt, int32_t mode,
                    double* d, int32_t* l1, int32_t* l2, int32_t* lc,
                    const PairKinds* known = nullptr) {
    double space_null = 0.0;
    if (const int32_t st = tol::read_real("DDSPANUL", &space_null); st != 0)
        return passed_on(st);
    PointCurveMemo& memo = point_curve_memo();
    // Empties the memo and returns before any label is checked, leaving the distance and the
    // output labels untouched.
    if (mode == -1) {
        memo.clear();
        return 0;
    }
    int32_t kind1 = 0, space = 0;
    // With known given, kind and space come from the caller, so only the arguments themselves are
    // checked.
    if (known != nullptr) {
        if (const int32_t st = check_arguments(p1, p2, iopt, mode); st != 0)
            return st;
        kind1 = known->kind1;
        space = known->space;
    } else if (const int32_t st = check_pair(p1, p2, iopt, mode, 0, 1, &kind1, &space); st != 0) {
        return st;
    }
    const bool curve_is_p1 = kind1 == 1;
    const int32_t point_label = curve_is_p1 ? p2 : p1;
    const int32_t curve_label = curve_is_p1 ? p1 : p2;
    // What the caller keeps stands for the memo's reading, and takes what the memo reads.
    PointPiece* kept_point = known != nullptr ? known->points[curve_is_p1 ? 1 : 0] : nullptr;
    const CurvePiece* known_curve = known != nullptr ? known->curve : nullptr;
    const bool point_kept = kept_point != nullptr && kept_point->label == point_label;
    // The memo is read only when neither the caller nor the memo holds this point, so repeated
    // calls with one point against many curves read it once.
    if (!point_kept && memo.point.label != point_label)
        if (const int32_t st = read_point(point_label, &memo.point); st != 0)
            return st;
    if (kept_point != nullptr && !point_kept)
        *kept_point = memo.point;
    if (known_curve == nullptr && memo.curve.label != curve_label)
        if (const int32_t st = read_curve(curve_label, &memo.curve); st != 0)
            return st;
    // References, not copies: the piece used is the caller's or the memo's, and neither may be
    // changed before the solutions are written.
    const CurvePiece& c = known_curve != nullptr ? *known_curve : memo.curve;
    const PointPiece& p = point_kept ? *kept_point : memo.point;
    Candidates candidates;
    if (const int32_t st = point_curve_candidates(c, p.x, space_null, tol[1], &candidates); st != 0)
        return st;
    Band<Solution> band(r, tol[1], 50);
    // The code tells which side carries the interval: 2 for the first piece, 3 for the second.
    const int32_t continuum = curve_is_p1 ? 2 : 3;
    const bool screened = known != nullptr && !known->ends.empty();
    for (const Candidate& k : candidates) {
        SolutionSide on_curve, on_point{p.x, {}};
        mpocrb(&c.d, &c.n, c.c.data(), &c.d, &k.t, on_curve.x.data());
        on_curve.params[0] = k.t;
        double dist = 0.0;
        dsptpt(&c.d, on_curve.x.data(), p.x.data(), &dist);
        // Only ends are screened; feet and intervals are always offered. The distance of a skipped
        // end is still given to the band, so that it counts without a second solution.
        if (screened && k.end && written_already(*known, point_label, on_curve.x, dist)) {
            band.offer_distance(dist);
            continue;
        }
        // MODE 0 writes no solution: only its distance and its count matter.
        if (mode == 0) {
            if (const int32_t st = band.offer_unwritten(dist); st != 0)
                return st;
            continue;
        }
        const int32_t code = k.continuum ? continuum : 1;
        // The sides are swapped here to match P1 and P2, since the search above always works with
        // the curve first.
        const Solution s =
            curve_is_p1 ? Solution{code, on_curve, on_point} : Solution{code, on_point, on_curve};
        if (const int32_t st = band.offer(dist, s); st != 0)
            return st;
    }
    *d = band.distance();
    const auto kept = [&](bool of_p1) {
        return known != nullptr ? known->records[of_p1 ? 0 : 1] : nullptr;
    };
    // The kept records are indexed by argument, 0 for P1 and 1 for P2, so each side picks its own
    // according to curve_is_p1.
    const PieceSide curve_side{c.label, 1, 0, kept(curve_is_p1)},
        point_side{point_label, 0, p.equation, kept(!curve_is_p1)};
    WrittenPoints* written = known != nullptr ? known->written : nullptr;
    return curve_is_p1 ? write_solutions(mode, space, curve_side, point_side, band.kept(), false,
                                         l1, l2, lc, written)
                       : write_solutions(mode, space, point_side, curve_side, band.kept(), false,
                                         l1, l2, lc, written);
}

} // namespace

// Runs the same routine under the same name as vdsu00, but with what the caller already knows of
// the two pieces.
void point_point_of_kinds(const PairKinds& kinds, const int32_t* p1, const int32_t* p2,
                          const double* tol, const double* r, const int32_t* iopt,
                          const int32_t* mode, double* d, int32_t* l1, int32_t* l2, int32_t* lc,
                          int32_t* ier) {
    pairs::run_pair("VDSU00", 500, ier, [&] {
        return point_point(*p1, *p2, tol, *r, *iopt, *mode, d, l1, l2, lc, &kinds);
    });
}

void point_curve_of_kinds(const PairKinds& kinds, const int32_t* p1, const int32_t* p2,
                          const double* tol, const double* r, const int32_t* iopt,
                          const int32_t* mode, double* d, int32_t* l1, int32_t* l2, int32_t* lc,
                          int32_t* ier) {
    pairs::run_pair("VDSU01", 500, ier, [&] {
        return point_curve(*p1, *p2, tol, *r, *iopt, *mode, d, l1, l2, lc, &kinds);
    });
}

} // namespace qrk::distance

using namespace qrk::distance;

extern "C" {

void vdsu00(const int32_t* p1, const int32_t* p2, const double* tol, const double* r,
            const int32_t* iopt, const int32_t* mode, double* d, int32_t* l1, int32_t* l2,
            int32_t* lc, int32_t* ier) {
    pairs::run_pair("VDSU00", 500, ier,
                    [&] { return point_point(*p1, *p2, tol, *r, *iopt, *mode, d, l1, l2, lc); });
}

// Passes no known kinds, so the pair is fully checked and both pieces go through the memo shared
// between calls.
void vdsu01(const int32_t* p1, const int32_t* p2, const double* tol, const double* r,
            const int32_t* iopt, const int32_t* mode, double* d, int32_t* l1, int32_t* l2,
            int32_t* lc, int32_t* ier) {
    pairs::run_pair("VDSU01", 500, ier,
                    [&] { return point_curve(*p1, *p2, tol, *r, *iopt, *mode, d, l1, l2, lc); });
}
}
