// Intersection of two entities.
#include "distance/entity_intersection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "distance/distance_driver.h"
#include "distance_fixture.h"

namespace qrk::test {
namespace {

// Checks vintmg on small curves and surfaces whose meeting points can be worked out by hand. run()
// makes the call and returns the status with two list labels, one for points and one for codes,
// which members() opens. From a point, IDEN_EQUA leads to its coordinates, and IDEN_IMA1 and
// IDEN_IMA2 lead to its images on the two operands, which image() splits into parameter values and
// hierarchy. The status is asserted before a label is followed, because a refused call returns 0
// for both lists.
class EntityIntersectionTest : public DistanceTest {
  protected:
    static constexpr double tol = 1e-3;
    struct Result {
        int32_t status = -99, lpt = -7, lcod = -7;
    };
    static Result run(int32_t e1, int32_t e2, int32_t mode = 2, double t = tol) {
        Result r;
        vintmg(&e1, &e2, &t, &mode, &r.lpt, &r.lcod, &r.status);
        return r;
    }
    // The values of an image's equation and the root and levels of its hierarchy.
    struct Image {
        std::vector<double> values;
        int32_t root = 0;
        std::vector<int32_t> ranks;
    };
    // The number of values follows the operand: one parameter on a curve, the pair (u, v) on a
    // surface.
    Image image(int32_t img) {
        auto [root, ranks] = hierarchy_of(img);
        return {point_of(int_of(img, "IDEN_EQUA")), root, ranks};
    }
    int32_t pnt(const std::vector<double>& x) {
        const auto d = static_cast<int32_t>(x.size());
        int32_t ept = 0, label = 0, st = 0;
        vwrept(&d, x.data(), &ept, &st);
        vwrpnt(&ept, &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    // The parabola (t, t^2, 0) on [-1, 1].
    int32_t parabola() { return curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, -1, 1); }
    // The CAR (u, v, u^2 + v^2) over [-1, 1]^2.
    int32_t bowl() {
        std::vector<double> c(27, 0.0);
        // i is the power of u, j the power of v and e the coordinate, with i running fastest:
        // put(2, 0, 2, 1.0) sets c[8], the u^2 term of z, and put(0, 2, 2, 1.0) sets c[20], the
        // v^2 term.
        const auto put = [&](int i, int j, int e, double v) { c[3 * (i + 3 * j) + e] = v; };
        put(1, 0, 0, 1.0);
        put(0, 1, 1, 1.0);
        put(2, 0, 2, 1.0);
        put(0, 2, 2, 1.0);
        return patch(3, 3, 3, c, {-1, 1, -1, 1});
    }
};

TEST_F(EntityIntersectionTest, CrossingCurvesGiveOperandOnePointsWithFreshImages) {
    // The parabola crosses y = 0.25 at t = -0.5 and 0.5.
    const int32_t p = parabola();
    // The chord is (2s - 1, 0.25, 0), so a crossing at t on the parabola has s = (t + 1) / 2: t =
    // -0.5 gives 0.25 and t = 0.5 gives 0.75.
    const int32_t chord = line({-1, 0.25, 0}, {2, 0, 0});
    const Result r = run(p, chord);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(members(r.lcod), (std::vector<int32_t>{1, 1}));
    const std::vector<int32_t> points = members(r.lpt);
    ASSERT_EQ(points.size(), 2u);
    std::vector<double> ts;
    for (const int32_t pt : points) {
        const std::vector<double> x = point_of(int_of(pt, "IDEN_EQUA"));
        const Image i1 = image(int_of(pt, "IDEN_IMA1"));
        const Image i2 = image(int_of(pt, "IDEN_IMA2"));
        ASSERT_EQ(i1.values.size(), 1u);
        const double t = i1.values[0];
        ts.push_back(t);
        // Each point is checked against its own parameter, so the order of the crossings in the
        // list does not matter.
        EXPECT_TRUE(same_point(x, {t, t * t, 0.0}, 1e-6));
        EXPECT_TRUE(near(std::abs(t), 0.5, 1e-6)) << t;
        EXPECT_EQ(i1.root, p);
        EXPECT_TRUE(i1.ranks.empty());
        EXPECT_EQ(i2.root, chord);
        EXPECT_TRUE(near(i2.values.at(0), (t + 1.0) / 2.0, 1e-6));
    }
    // The same crossing listed twice would pass the checks in the loop but sum to 1 or -1 here.
    EXPECT_TRUE(near(ts[0] + ts[1], 0.0, 1e-6));
    // Mode 1 hands on the images of the distance search: rooted at the operands all the same.
    const Result reused = run(p, chord, 1);
    ASSERT_EQ(reused.status, 0);
    for (const int32_t pt : members(reused.lpt)) {
        EXPECT_EQ(image(int_of(pt, "IDEN_IMA1")).root, p);
        EXPECT_EQ(image(int_of(pt, "IDEN_IMA2")).root, chord);
    }
}

TEST_F(EntityIntersectionTest, CurvesThatDoNotMeetGiveEmptyLists) {
    // The line runs at y = -0.5, half a unit below the lowest point of the parabola. Finding
    // nothing is a success with empty lists, not a failure status.
    const Result r = run(parabola(), line({-1, -0.5, 0}, {2, 0, 0}));
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(members(r.lpt).empty());
    EXPECT_TRUE(members(r.lcod).empty());
}

TEST_F(EntityIntersectionTest, JointsGiveOneImageOnOperandTwoAndAListOnOperandOne) {
    // A tilted segment through the joint of two halves, global parameter 1.
    const int32_t tilted = line({0, 0, 0}, {4, 0, 1});
    const int32_t halves =
        composite({0, 1, 2}, {line({1, -1, 0.25}, {0, 1, 0}), line({1, 0, 0.25}, {0, 1, 0})});
    const Result r = run(tilted, halves);
    ASSERT_EQ(r.status, 0);
    // Both halves contain the joint, yet it must be reported once.
    ASSERT_EQ(members(r.lpt).size(), 1u);
    const int32_t pt = members(r.lpt)[0];
    EXPECT_TRUE(same_point(point_of(int_of(pt, "IDEN_EQUA")), {1, 0, 0.25}, 1e-6));
    const Image i2 = image(int_of(pt, "IDEN_IMA2"));
    EXPECT_EQ(i2.root, halves);
    EXPECT_TRUE(near(i2.values.at(0), 1.0, 1e-6));
    EXPECT_TRUE(near(image(int_of(pt, "IDEN_IMA1")).values.at(0), 0.25, 1e-6));

    // A closed triangle crossed at its start: parameters 0 and 3 on operand 1.
    const int32_t triangle =
        composite({0, 1, 2, 3}, {line({0, 0, 0}, {2, 0, 0}), line({2, 0, 0}, {-2, 2, 0}),
                                 line({0, 2, 0}, {0, -2, 0})});
    // The pole passes the origin at s = 0.5, where the third side ends and the first begins.
    const int32_t pole = line({0, 0, -1}, {0, 0, 2});
    const Result closed = run(triangle, pole);
    ASSERT_EQ(closed.status, 0);
    ASSERT_EQ(members(closed.lpt).size(), 1u);
    const int32_t start = members(closed.lpt)[0];
    // Here IDEN_IMA1 leads to a list of images instead of a single one, so it is opened with
    // members() before image() can read an entry.
    const std::vector<int32_t> list = members(int_of(start, "IDEN_IMA1"));
    ASSERT_EQ(list.size(), 2u);
    std::vector<double> values{image(list[0]).values.at(0), image(list[1]).values.at(0)};
    std::sort(values.begin(), values.end());
    EXPECT_TRUE(near(values[0], 0.0, 1e-9));
    EXPECT_TRUE(near(values[1], 3.0, 1e-9));
    EXPECT_TRUE(near(image(int_of(start, "IDEN_IMA2")).values.at(0), 0.5, 1e-6));
}

TEST_F(EntityIntersectionTest, OverlapIsOnePointOfCodeTwoWhereTheDriverFindsAContinuum) {
    const int32_t a = line({0, 0, 0}, {2, 0, 1});
    // b(s) equals a(s + 0.5), so the two share the stretch from (1, 0, 0.5) to (2, 0, 1): the
    // upper half of a and the lower half of b.
    const int32_t b = line({1, 0, 0.5}, {2, 0, 1});
    const std::array<double, 2> pair{tol, tol};
    const double dmax = 0.0;
    const int32_t iopt = 0, mode = 2;
    double dmin = 0.0;
    int32_t l1 = 0, l2 = 0, codes = 0, st = 0;
    vdsmg1(&a, &b, pair.data(), &dmax, &iopt, &mode, &dmin, &l1, &l2, &codes, &st);
    ASSERT_EQ(st, 0);
    bool continuum_on_one = false;
    for (const int32_t c : members(codes))
        continuum_on_one = continuum_on_one || c == 2 || c == 4;
    EXPECT_TRUE(continuum_on_one);

    const Result r = run(a, b);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(members(r.lcod), std::vector<int32_t>{2});
    EXPECT_EQ(members(r.lpt).size(), 1u);
}

TEST_F(EntityIntersectionTest, DegenerateOperandTwoGivesOnePointOfCodeThree) {
    // The segment is 1e-4 long, a tenth of the tolerance, and starts on the parabola at t = 0.5.
    // The point may lie anywhere along it, hence 1e-3 in the last check where other tests use
    // 1e-6.
    const int32_t speck = line({0.5, 0.25, 0}, {1e-4, 0, 0});
    const Result r = run(parabola(), speck);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(members(r.lcod), std::vector<int32_t>{3});
    ASSERT_EQ(members(r.lpt).size(), 1u);
    EXPECT_TRUE(
        same_point(point_of(int_of(members(r.lpt)[0], "IDEN_EQUA")), {0.5, 0.25, 0.0}, 1e-3));
}

TEST_F(EntityIntersectionTest, PatchCrossedBySegmentCarriesItsOwnParameters) {
    // The bowl z = u^2 + v^2 crossed by (0.3, -0.6, -1) + s (0.1, 0.1, 3): 0.02 s^2 - 3.06 s +
    // 1.45 = 0.
    const int32_t car = bowl();
    const int32_t slanted = line({0.3, -0.6, -1}, {0.1, 0.1, 3});
    // The smaller root is the one on the segment: s is about 0.475, giving u about 0.348 and v
    // about -0.552. The other root, near 152.5, is far beyond s = 1.
    const double s = (3.06 - std::sqrt(3.06 * 3.06 - 4 * 0.02 * 1.45)) / 0.04;
    const double u = 0.3 + 0.1 * s, v = -0.6 + 0.1 * s;
    const Result r = run(car, slanted);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(members(r.lcod), std::vector<int32_t>{1});
    const int32_t pt = members(r.lpt).at(0);
    EXPECT_TRUE(same_point(point_of(int_of(pt, "IDEN_EQUA")), {u, v, u * u + v * v}, 1e-6));
    const Image i1 = image(int_of(pt, "IDEN_IMA1"));
    EXPECT_EQ(i1.root, car);
    EXPECT_TRUE(i1.ranks.empty());
    EXPECT_TRUE(same_point(i1.values, {u, v}, 1e-6));
    EXPECT_TRUE(near(image(int_of(pt, "IDEN_IMA2")).values.at(0), s, 1e-6));
}

TEST_F(EntityIntersectionTest, GridSurfaceImageTakesTheGlobalParameters) {
    // Two flat patches over [0, 2] x [0, 1], each on its own local [0, 1]^2.
    const int32_t left = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t right = patch(3, 2, 2, {1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t sca = grid({0, 1, 2}, {0, 1}, {left, right});
    // The segment meets the plane at s = 0.5 in (1.5, 0.25, 0). That is u = 0.5 on the right
    // patch, so an image left in local parameters would show 0.5 instead of 1.5.
    const Result r = run(sca, line({1.5, 0.25, -1}, {0, 0, 2}));
    ASSERT_EQ(r.status, 0);
    const int32_t pt = members(r.lpt).at(0);
    const Image i1 = image(int_of(pt, "IDEN_IMA1"));
    EXPECT_EQ(i1.root, sca);
    EXPECT_TRUE(same_point(i1.values, {1.5, 0.25}, 1e-6));
}

TEST_F(EntityIntersectionTest, RefusedOperands) {
    const int32_t seg = line({0, 0, 0}, {1, 0, 0});
    const struct {
        int32_t e1, e2, status;
    } cases[] = {
        {pnt({0, 0, 0}), seg, 2},       // a point is no operand 1
        {seg, flat_car(), 2},           // a surface is no operand 2
        {seg, line({0, 0}, {1, 1}), 3}, // dimensions differ
        {9999999, seg, 1},              // no such record
    };
    for (const auto& c : cases) {
        const Result r = run(c.e1, c.e2);
        EXPECT_EQ(r.status, c.status) << c.e1 << " " << c.e2;
        // Both labels start at -7 in Result, so a 0 here was written by the refused call itself.
        EXPECT_EQ(r.lpt, 0);
        EXPECT_EQ(r.lcod, 0);
    }
}

} // namespace
} // namespace qrk::test
