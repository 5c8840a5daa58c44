// Cutting curves at grid lines: equations re-expressed, interval lists, cuts at a parameter list,
// iso-line crossings (the table grows past four per constituent) and the per-patch cut on G.
#include "topology/grid_line_cuts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "topology/grid_curves.h"
#include "topology/surface_curves_fixture.h"

namespace qrk::test {
namespace {

using GridLineCutsTest = SurfaceCurvesTest;

// mfmgc1 rewrites the curve so that [0, 1] covers its old limits [2, 5] linearly, t = 2 + 3s. For
// example, s = 0.5 gives t = 3.5 and the point (3.5, 12.25, -2.5).
TEST_F(GridLineCutsTest, EquationReexpressedOnATargetInterval) {
    // A space parabola on [2, 5]: (t, t^2, 1 - t).
    const int32_t crb = curve(3, {0, 0, 1, 1, 0, -1, 0, 1, 0}, 2, 5);
    // The first interval is passed only to fill the argument; with given = 0 the curve's own
    // limits, 2 and 5, are the source range.
    const std::array<double, 2> unused{0, 0}, target{0, 1};
    const int32_t mode = 1, given = 0, reserved = 0;
    int32_t ecb = 0, st = -9;
    mfmgc1(&crb, unused.data(), target.data(), &mode, &given, &reserved, &ecb, &st);
    ASSERT_EQ(st, 0);
    for (const auto& [s, t] : {std::pair{0.0, 2.0}, {1.0, 5.0}, {0.5, 3.5}}) {
        const std::vector<double> p = at(ecb, s);
        EXPECT_TRUE(near(p[0], t, 1e-13));
        EXPECT_TRUE(near(p[1], t * t, 1e-12));
        EXPECT_TRUE(near(p[2], 1 - t, 1e-13));
    }
    // A composite gives an LST of one equation per constituent; bad controls are refused.
    const int32_t scr = composite({2, 5}, {crb});
    mfmgc1(&scr, unused.data(), target.data(), &mode, &given, &reserved, &ecb, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(labels(ecb).size(), 1u);
    // Each refused call changes one argument: mode 2 gives status 4, a nonzero reserved value
    // gives 6, and a parameter list in place of a curve gives 1.
    const int32_t two = 2, one = 1, point = parameters({1, 2});
    mfmgc1(&crb, unused.data(), target.data(), &two, &given, &reserved, &ecb, &st);
    EXPECT_EQ(st, 4);
    mfmgc1(&crb, unused.data(), target.data(), &mode, &given, &one, &ecb, &st);
    EXPECT_EQ(st, 6);
    mfmgc1(&point, unused.data(), target.data(), &mode, &given, &reserved, &ecb, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(GridLineCutsTest, IntervalsAndRunsOfIntervals) {
    const int32_t lpr = parameters({0, 1, 3});
    int32_t points = 0, st = -9;
    // Turns n breaks into n - 1 two-value points, one per interval, each holding its lower and
    // upper end.
    mfmdc1(&lpr, &points, &st);
    ASSERT_EQ(st, 0);
    std::vector<std::array<double, 2>> got;
    for (const int32_t p : labels(points)) {
        std::array<double, 2> ab{};
        ASSERT_EQ(topology::read_point(p, ab.data(), 2), 0);
        got.push_back(ab);
    }
    EXPECT_EQ(got, (std::vector<std::array<double, 2>>{{0, 1}, {1, 3}}));

    std::vector<int32_t> pts;
    // The first two intervals touch at 2 and the third starts after a gap, so both joining and
    // splitting are exercised.
    for (const auto& ab : {std::array<double, 2>{0, 1}, {1, 2}, {3, 4}}) {
        int32_t p = 0;
        ASSERT_EQ(topology::write_point(2, ab.data(), &p), 0);
        pts.push_back(p);
    }
    const int32_t n = 3;
    int32_t lpt = 0, lists = 0;
    vwrlpt(&n, pts.data(), &lpt, &st);
    // Does the reverse: intervals whose ends meet are chained into one parameter list, and a gap
    // starts a new one. (0, 1) and (1, 2) become {0, 1, 2}, while (3, 4) stays alone.
    mfmdc2(&lpt, &lists, &st);
    ASSERT_EQ(st, 0);
    const std::vector<int32_t> runs = labels(lists);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(values(runs[0]), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(values(runs[1]), (std::vector<double>{3, 4}));
    // mfmdc1 takes a parameter list, so the list of points is refused. The trace entry appears
    // under MREP13, not under the name called.
    mfmdc1(&lpt, &points, &st);
    EXPECT_EQ(st, 1);
    EXPECT_TRUE(trace_holds("MREP13", 1));
}

TEST_F(GridLineCutsTest, CutAtAParameterList) {
    // Two constituents over [0, 1, 3]: (t, t^2) and a line on; cut at 0 (the first parameter)
    // and at 2.
    const int32_t a = curve(2, {0, 0, 1, 0, 0, 1}, 0, 1);
    // This constituent has limits [0, 2] but covers [1, 3] of the composite, so the global cut at
    // 2 falls at its local parameter 1, the point (1.5, 2).
    const int32_t b = curve(2, {1, 1, 0.5, 1}, 0, 2);
    const int32_t scr = composite({0, 1, 3}, {a, b});
    const double tol = 1e-9;
    int32_t cut = 0, st = -9;
    const int32_t cuts = parameters({0, 2});
    mdcscr(&scr, &cuts, &tol, &cut, &st);
    ASSERT_EQ(st, 0);
    // The cut at 0 adds nothing because a break is already there, the joint at 1 survives, and 2
    // is inserted.
    EXPECT_EQ(values(integer(cut, "IDEN_LPRM")), (std::vector<double>{0, 1, 2, 3}));
    const std::vector<int32_t> pieces = constituents(cut);
    ASSERT_EQ(pieces.size(), 3u);
    // Each piece starts where the curve is at 0, 1 and 2: (0, 0), (1, 1), (1.5, 2).
    const std::vector<std::array<double, 2>> starts{{0, 0}, {1, 1}, {1.5, 2}};
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        double lo = 0, hi = 0;
        ASSERT_EQ(pile::read_limits(pieces[k], &lo, &hi), 0);
        // A piece is evaluated at its own lower limit, which need not be 0, so the check does not
        // depend on how the cut sets the limits.
        const std::vector<double> q = at(pieces[k], lo);
        EXPECT_TRUE(near(q[0], starts[k][0], 1e-14));
        EXPECT_TRUE(near(q[1], starts[k][1], 1e-14));
    }
    const int32_t below = parameters({-0.5});
    mdcscr(&scr, &below, &tol, &cut, &st);
    EXPECT_EQ(st, 1);
    // One value beyond the last break is enough to refuse the whole list, even though 1.5 alone
    // would be a valid cut.
    const int32_t above = parameters({1.5, 3.5});
    mdcscr(&scr, &above, &tol, &cut, &st);
    EXPECT_EQ(st, 1);
}

class IsoCrossingsTest : public SurfaceCurvesTest {
  protected:
    // Runs miscsi on G and checks its three parallel lists against each other: curve parameters,
    // 2D points and 3D points. Direction 1 looks for u = value and direction 2 for v = value.
    // Returns the parameters for the caller to compare.
    std::vector<double> crossings(int32_t scr, int32_t direction, double value) {
        const int32_t g = grid_g();
        // The labels start at -1 so that the zeros expected when there is no crossing must have
        // been written by the call.
        int32_t list = -1, p2 = -1, p3 = -1, st = -9;
        miscsi(&scr, &g, &direction, &value, &list, &p2, &p3, &st);
        EXPECT_EQ(st, 0);
        // No crossing is a normal outcome with status 0, shown by all three labels being 0 rather
        // than by empty lists.
        if (list == 0) {
            EXPECT_EQ(p2, 0);
            EXPECT_EQ(p3, 0);
            return {};
        }
        const std::vector<double> t = values(list);
        const std::vector<int32_t> plane = labels(p2), space = labels(p3);
        EXPECT_EQ(plane.size(), t.size());
        EXPECT_EQ(space.size(), t.size());
        // The bound on both sizes keeps the loop within the lists, since the size checks above do
        // not stop the test.
        for (std::size_t k = 0; k < plane.size() && k < space.size(); ++k) {
            std::array<double, 2> uv{};
            std::array<double, 3> xyz{};
            EXPECT_EQ(topology::read_point(plane[k], uv.data(), 2), 0);
            EXPECT_EQ(topology::read_point(space[k], xyz.data(), 3), 0);
            EXPECT_TRUE(near(uv[direction - 1], value, 1e-8));
            // The height is taken at the point found, not at the exact line, so the root's error
            // of up to 1e-8 does not enter and a tighter bound can hold.
            EXPECT_TRUE(near(xyz[2], height(uv[0], uv[1]), 1e-12));
        }
        return t;
    }
};

TEST_F(IsoCrossingsTest, CrossingsOfACurvedCurve) {
    // (2t, 4t(1 - t)) meets v = 0.5 at t = (1 +- 1/sqrt 2) / 2.
    const std::vector<double> t = crossings(plane_curve({0, 0, 2, 4, 0, -4}), 2, 0.5);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_TRUE(near(t[0], (1 - 1 / std::sqrt(2.0)) / 2, 1e-9));
    EXPECT_TRUE(near(t[1], (1 + 1 / std::sqrt(2.0)) / 2, 1e-9));
    // Reversed constituents on [0, 1] and [1, 2]: the crossings in the global parameter.
    const int32_t a = curve(2, {2, 0, -2, 0}, 0, 1, -1), b = curve(2, {0, 1, 2, 0}, 0, 1, -1);
    const std::vector<double> r = crossings(composite({0, 1, 2}, {a, b}), 1, 0.5);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(near(r[0], 0.25, 1e-9));
    EXPECT_TRUE(near(r[1], 1.75, 1e-9));
}

TEST_F(IsoCrossingsTest, SharedBreakpointAndConstituentOnTheLine) {
    // Two segments meeting on u = 1 at their shared breakpoint: one crossing.
    const int32_t a = curve(2, {0.5, 0.2, 0.5, 0.3}, 0, 1), b = curve(2, {1, 0.5, 0.5, 0.3}, 0, 1);
    // Both segments reach u = 1 at global parameter 1, one at its end and the other at its start,
    // and the duplicate must be merged.
    const std::vector<double> shared = crossings(composite({0, 1, 2}, {a, b}), 1, 1.0);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_TRUE(near(shared[0], 1.0, 1e-8));
    // A middle constituent lying on v = 1: cuts at both its ends.
    const int32_t c = curve(2, {0.2, 0.5, 0.3, 0.5}, 0, 1), d = curve(2, {0.5, 1, 1, 0}, 0, 1),
                  e = curve(2, {1.5, 1, 0.3, 0.5}, 0, 1);
    const std::vector<double> on = crossings(composite({0, 1, 2, 3}, {c, d, e}), 2, 1.0);
    ASSERT_EQ(on.size(), 2u);
    EXPECT_TRUE(near(on[0], 1.0, 1e-8));
    EXPECT_TRUE(near(on[1], 2.0, 1e-8));
    EXPECT_TRUE(crossings(plane_curve({0.2, 0.2, 0.3, 0.3}), 1, 1.0).empty());
}

TEST_F(IsoCrossingsTest, MoreCrossingsThanTheFirstTableHolds) {
    // u = 0.5 + (t - 0.1)(t - 0.3)(t - 0.5)(t - 0.7)(t - 0.9), v = t: five crossings of u = 0.5
    // by one constituent, past the four a constituent first has room for.
    std::vector<double> p{1.0};
    for (const double r : {0.1, 0.3, 0.5, 0.7, 0.9}) {
        std::vector<double> q(p.size() + 1, 0.0);
        for (std::size_t k = 0; k < p.size(); ++k) {
            q[k + 1] += p[k];
            q[k] -= r * p[k];
        }
        p = q;
    }
    std::vector<double> c;
    for (std::size_t k = 0; k < p.size(); ++k) {
        // Interleaves the two coordinates per power: u takes the product plus 0.5 in the constant
        // term, and v has only the coefficient 1 of t.
        c.push_back(p[k] + (k == 0 ? 0.5 : 0.0));
        c.push_back(k == 1 ? 1.0 : 0.0);
    }
    const std::vector<double> t = crossings(plane_curve(c), 1, 0.5);
    ASSERT_EQ(t.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_TRUE(near(t[k], 0.1 + 0.2 * static_cast<double>(k), 1e-8));
    const int32_t g = grid_g(), three = 3, scr = plane_curve(c);
    const double value = 0.5;
    int32_t list = 0, p2 = 0, p3 = 0, st = 0;
    // Only directions 1 and 2 exist, so 3 is refused with status 1.
    miscsi(&scr, &g, &three, &value, &list, &p2, &p3, &st);
    EXPECT_EQ(st, 1);
    // A space curve without images has no 2D form in which to look for crossings, hence status 2.
    const int32_t space = composite({0, 1}, {line({0, 0, 0}, {1, 1, 1})}), one = 1;
    miscsi(&space, &g, &one, &value, &list, &p2, &p3, &st);
    EXPECT_EQ(st, 2);
}

TEST_F(GridLineCutsTest, CutAtTheGridLinesOfG) {
    const int32_t g = grid_g();
    struct Case {
        std::array<double, 2> p, q;
        std::vector<double> breaks;
        std::vector<int32_t> ranks;
    };
    // The segments are in G's own parameters, as mrep02 does not scale from the unit square. From
    // 0.2 to 1.8 the value 1 is reached at t = 0.5.
    const std::vector<Case> cases = {
        {{0.2, 0.2}, {1.8, 1.8}, {0, 0.5, 1}, {1, 4}}, // u = 1 and v = 1 at one parameter
        {{0.2, 0.5}, {1.8, 0.5}, {0, 0.5, 1}, {1, 2}},
        {{0.2, 0.2}, {0.8, 0.9}, {0, 1}, {1}}, // inside one patch: not cut
    };
    for (const Case& c : cases) {
        const int32_t scr = segment(c.p, c.q);
        int32_t cut = 0, st = -9;
        mrep02(&scr, &g, &cut, &st);
        ASSERT_EQ(st, 0);
        const std::vector<double> b = values(integer(cut, "IDEN_LPRM"));
        ASSERT_EQ(b.size(), c.breaks.size());
        for (std::size_t k = 0; k < b.size(); ++k)
            EXPECT_TRUE(near(b[k], c.breaks[k], 1e-9));
        const std::vector<int32_t> pieces = constituents(cut);
        ASSERT_EQ(pieces.size(), c.ranks.size());
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const Image im = image_of(pieces[k]);
            EXPECT_EQ(im.root, g);
            EXPECT_EQ(im.rank, c.ranks[k]);
            // The piece is already a plane curve, so its image refers to the very same equation
            // label instead of a copy.
            EXPECT_EQ(im.equation, integer(pieces[k], "IDEN_EQUA"));
        }
    }
}

TEST_F(GridLineCutsTest, ACurvePassingBeyondABorderLineTwice) {
    // u = 0.5 - 3 t (1 - t) dips below u = 0 between its two crossings; v = 0.5.
    const int32_t g = grid_g();
    // u falls to 0.5 - 0.75 = -0.25 at t = 0.5, outside G, while both ends lie at u = 0.5.
    const int32_t scr = plane_curve({0.5, 0.5, -3, 0, 3, 0});
    int32_t cut = 0, st = 0;
    mrep02(&scr, &g, &cut, &st);
    // The negative status comes with a usable result: the cut curve is still returned and is
    // examined below. Test for a positive status, not a nonzero one, to detect a refusal.
    EXPECT_EQ(st, -1);
    const std::vector<int32_t> pieces = constituents(cut);
    ASSERT_EQ(pieces.size(), 3u);
    // The middle piece lies outside G and yet gets rank 1, the patch next to the border it
    // crossed.
    for (const int32_t piece : pieces)
        EXPECT_EQ(image_of(piece).rank, 1);
    // The roots of 3t^2 - 3t + 0.5 = 0, about 0.2113 and 0.7887, symmetric about 0.5.
    const double r = (1 - std::sqrt(1 - 4.0 / 6.0)) / 2;
    const std::vector<double> b = values(integer(cut, "IDEN_LPRM"));
    ASSERT_EQ(b.size(), 4u);
    EXPECT_TRUE(near(b[1], r, 1e-8));
    EXPECT_TRUE(near(b[2], 1 - r, 1e-8));
}

TEST_F(GridLineCutsTest, TheImagesGoOnCurvesOfTheCallNotOnTheCallersConstituents) {
    const int32_t g = grid_g();
    // Inside patch 1 (no cut), and across u = v = 1 with its first and last constituents uncut.
    const std::vector<std::vector<int32_t>> inputs = {{curve(2, {0.2, 0.3, 0.5, 0.3}, 0, 1)},
                                                      {curve(2, {0.2, 0.2, 0.3, 0.3}, 0, 1),
                                                       curve(2, {0.5, 0.5, 1.0, 1.0}, 0, 1),
                                                       curve(2, {1.5, 1.5, 0.3, 0.3}, 0, 1)}};
    // In the second input only the middle constituent crosses u = v = 1, at its midpoint. It
    // splits in two, so three constituents become four pieces, two on patch 1 and two on patch 4.
    const std::vector<std::vector<int32_t>> ranks = {{1}, {1, 1, 4, 4}};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        std::vector<double> breaks;
        // A composite needs one break more than it has constituents, hence the <= in the loop.
        for (std::size_t k = 0; k <= inputs[i].size(); ++k)
            breaks.push_back(static_cast<double>(k));
        const int32_t scr = composite(breaks, inputs[i]);
        // Both modes run on the same input curve, so a mark left by the first call would also show
        // up after the second.
        for (const int32_t mode : {-1, 2}) {
            const std::array<int32_t, 2> options{0, mode};
            const int32_t max_curves = 20, total = 0, count = 6;
            const double tolerance = 1e-4;
            int32_t list = 0, st = -9;
            mretopg(&scr, &g, options.data(), &max_curves, &total, &count, &tolerance, &list, &st);
            ASSERT_EQ(st, 0) << "input " << i << " mode " << mode;
            // The caller's constituents must still have no image after the call, including those
            // that needed no cut and could have been reused as they were.
            for (const int32_t c : inputs[i])
                EXPECT_EQ(integer(c, "IDEN_IMA1"), 0) << "input " << i << " mode " << mode;
            // Mode 2 returns a 3D curve, so the ranks are compared only for the 2D cut of mode -1.
            if (mode == 2)
                continue;
            const std::vector<int32_t> result = labels(list);
            ASSERT_EQ(result.size(), 1u);
            std::vector<int32_t> got;
            for (const int32_t piece : constituents(result[0]))
                got.push_back(image_of(piece).rank);
            EXPECT_EQ(got, ranks[i]) << "input " << i;
        }
    }
}

} // namespace
} // namespace qrk::test
