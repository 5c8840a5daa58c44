// The minimum-distance driver on points, composite curves, patches, faces and volumes.
#include "distance/distance_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pile/readers.h"
#include "volume_fixture.h"

namespace qrk::test {
namespace {

// Runs the minimum-distance drivers vdsmg1 and vdsmg2 on pairs of entities whose nearest points
// can be worked out by hand. A result holds the distance and three list labels: the solution
// points on each operand and a code for each solution. From a solution point, IDEN_EQUA leads to
// its place in space, and IDEN_IMA1 to the entity it lies on and its parameters there. The cases
// also cover the distance-only mode, the bound of interest, contact with a volume and the argument
// checks.
struct Result {
    int32_t status = -99;
    double dmin = -1.0;
    int32_t lpt1 = -7, lpt2 = -7, lcod = -7;
};

class DriverTest : public VolumeTest {
  protected:
    int32_t pnt(const P3& x) {
        const int32_t e = point3(x);
        int32_t label = 0, st = 0;
        vwrpnt(&e, &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    // A negative dmax sets no bound, and second picks vdsmg2 in place of vdsmg1. The outputs start
    // from the values in Result, so a test can tell those that were left untouched.
    static Result run(int32_t e1, int32_t e2, int32_t mode, double dmax = -1.0,
                      std::array<double, 2> tol = {1e-3, 1e-3}, int32_t iopt = 0,
                      bool second = false) {
        Result r;
        (second ? vdsmg2 : vdsmg1)(&e1, &e2, tol.data(), &dmax, &iopt, &mode, &r.dmin, &r.lpt1,
                                   &r.lpt2, &r.lcod, &r.status);
        return r;
    }
    // The parabola (t, t^2, 0) over [-1, 1] as a composite of its halves.
    int32_t parabola() {
        const std::vector<double> c{0, 0, 0, 1, 0, 0, 0, 1, 0};
        return composite({-1, 0, 1}, {curve(3, c, -1, 0), curve(3, c, 0, 1)});
    }
    // Goes from the solution point to its first image, then to the hierarchy for the root and
    // ranks, and to the image's own equation for the parameters. The result has one value on a
    // curve, two on a surface and three in a volume.
    std::vector<double> image_values(int32_t point, int32_t* root,
                                     std::vector<int32_t>* ranks = nullptr) {
        const int32_t img = int_of(point, "IDEN_IMA1");
        const auto [r, levels] = hierarchy_of(img);
        *root = r;
        if (ranks != nullptr)
            *ranks = levels;
        return point_of(int_of(img, "IDEN_EQUA"));
    }
};

TEST_F(DriverTest, IdenticalPointsGiveOneIsolatedSolutionOrEmptyLists) {
    // Two separate records with equal coordinates, so the zero distance comes from comparing
    // positions, not labels.
    const int32_t a = pnt({1, 2, 3}), b = pnt({1, 2, 3});
    const Result with_points = run(a, b, 1);
    ASSERT_EQ(with_points.status, 0);
    EXPECT_EQ(with_points.dmin, 0.0);
    EXPECT_EQ(members(with_points.lpt1).size(), 1u);
    EXPECT_EQ(members(with_points.lcod), std::vector<int32_t>{1});
    const Result distance_only = run(a, b, 0);
    ASSERT_EQ(distance_only.status, 0);
    EXPECT_EQ(distance_only.dmin, 0.0);
    // The lists exist and can be read in MODE 0; they just have no members.
    for (const int32_t l : {distance_only.lpt1, distance_only.lpt2, distance_only.lcod})
        EXPECT_TRUE(members(l).empty());
}

TEST_F(DriverTest, PointAndParabolaGiveBothFeetWithImagesOnTheirConstituents) {
    const int32_t scr = parabola();
    const Result r = run(pnt({0, 1, 0}), scr, 2);
    ASSERT_EQ(r.status, 0);
    // The squared distance from (0, 1) to (t, t^2) is t^4 - t^2 + 1, smallest at t^2 = 1/2 where
    // it is 3/4. Hence two feet at t = -0.707 and 0.707, both with y = 0.5.
    EXPECT_TRUE(near(r.dmin, std::sqrt(3.0) / 2.0, 1e-9));
    const std::vector<int32_t> feet = members(r.lpt2);
    ASSERT_EQ(feet.size(), 2u);
    EXPECT_EQ(members(r.lcod), (std::vector<int32_t>{1, 1}));
    std::vector<std::pair<int32_t, double>> found;
    for (const int32_t p : feet) {
        int32_t root = 0;
        std::vector<int32_t> ranks;
        const std::vector<double> t = image_values(p, &root, &ranks);
        EXPECT_EQ(root, scr);
        ASSERT_EQ(ranks.size(), 1u);
        ASSERT_EQ(t.size(), 1u);
        found.push_back({ranks[0], t[0]});
        const std::vector<double> x = point_of(int_of(p, "IDEN_EQUA"));
        EXPECT_TRUE(near(x[1], 0.5, 1e-6));
    }
    // Sorting by rank makes the check independent of the order in which the feet are listed. The
    // negative foot belongs to the first half, [-1, 0], and the positive one to the second.
    std::sort(found.begin(), found.end());
    const double foot = 1.0 / std::sqrt(2.0);
    EXPECT_EQ(found[0].first, 1);
    EXPECT_TRUE(near(found[0].second, -foot, 1e-6));
    EXPECT_EQ(found[1].first, 2);
    EXPECT_TRUE(near(found[1].second, foot, 1e-6));
}

TEST_F(DriverTest, PointAndBowlReachTheFootOfTheCubicCondition) {
    // The foot (x, 0, x^2): 2x^3 + x - 1 = 0 has one real root.
    double x = 0.5;
    // Newton's iteration on half the derivative of (1 - x)^2 + x^4. Its slope 6x^2 + 1 is at least
    // 1, so the division is sound, and x settles near 0.5898.
    for (int k = 0; k < 50; ++k)
        x -= (2 * x * x * x + x - 1) / (6 * x * x + 1);
    const Result r = run(pnt({1, 0, 0}), paraboloid(0.0, 1.0), 1);
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(near(r.dmin, std::sqrt((1 - x) * (1 - x) + x * x * x * x), 1e-9));
    ASSERT_EQ(members(r.lpt2).size(), 1u);
    const std::vector<double> foot = point_of(int_of(members(r.lpt2)[0], "IDEN_EQUA"));
    EXPECT_TRUE(near(foot[0], x, 1e-6));
    EXPECT_TRUE(near(foot[2], x * x, 1e-6));
}

TEST_F(DriverTest, ParabolaAndSegmentMeetAtTheVertex) {
    const int32_t segment = line({-1, -1, 0}, {2, 0, 0});
    const Result r = run(parabola(), segment, 1);
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(near(r.dmin, 1.0, 1e-9));
    // The vertex t = 0 is the joint of the two halves and thus an end of both, yet it must be
    // reported once.
    ASSERT_EQ(members(r.lpt1).size(), 1u);
    EXPECT_TRUE(same_point(point_of(int_of(members(r.lpt1)[0], "IDEN_EQUA")), {0, 0, 0}, 1e-6));
    EXPECT_TRUE(same_point(point_of(int_of(members(r.lpt2)[0], "IDEN_EQUA")), {0, -1, 0}, 1e-6));
}

TEST_F(DriverTest, BowlOverDomeIsFoundInsideThePatchesNotOnTheirBorders) {
    // The surfaces are z = 1 + u^2 + v^2 and z = -(u^2 + v^2). The gap is 1 at the centre and
    // grows to 5 at the corners, so a search along the borders alone would miss the minimum.
    const int32_t top = paraboloid(1.0, 1.0), bottom = paraboloid(0.0, -1.0);
    const Result r = run(top, bottom, 2);
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(near(r.dmin, 1.0, 1e-9));
    EXPECT_EQ(members(r.lcod), std::vector<int32_t>{1});
    int32_t root = 0;
    const std::vector<double> uv1 = image_values(members(r.lpt1)[0], &root);
    EXPECT_EQ(root, top);
    EXPECT_TRUE(same_point(uv1, {0, 0}, 1e-6));
    const std::vector<double> uv2 = image_values(members(r.lpt2)[0], &root);
    EXPECT_EQ(root, bottom);
    EXPECT_TRUE(same_point(uv2, {0, 0}, 1e-6));
}

TEST_F(DriverTest, VolumeHoldingTheOtherOperandGivesContact) {
    const int32_t cube = volume_of(1, {box_envelope({0, 0, 0}, 1.0)});
    const int32_t inside = pnt({0.3, 0.4, 0.5});
    // TOL(1) 0 must stay the caller's 0: the classifier only sees a copy.
    std::array<double, 2> tol{0.0, 0.0};
    // Both orders are run because the volume may be either operand, and the answer must not depend
    // on which one it is.
    for (const bool cube_first : {true, false}) {
        SCOPED_TRACE(cube_first);
        const Result r =
            cube_first ? run(cube, inside, 2, -1.0, tol) : run(inside, cube, 2, -1.0, tol);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.dmin, 0.0);
        // On contact the two operands share the point, so both lists hold the same labels.
        EXPECT_EQ(members(r.lpt1), members(r.lpt2));
        EXPECT_EQ(members(r.lcod), std::vector<int32_t>{1});
        int32_t root = 0;
        // The image in a volume holds the space coordinates themselves, which must come back
        // exactly, hence the tolerance 0.
        EXPECT_TRUE(same_point(image_values(members(r.lpt1)[0], &root), {0.3, 0.4, 0.5}, 0.0));
        EXPECT_EQ(root, cube);
        EXPECT_EQ(tol[0], 0.0);
    }
    // MODE 0 writes the three lists empty on contact as well.
    for (const bool cube_first : {true, false}) {
        const Result r = cube_first ? run(cube, inside, 0) : run(inside, cube, 0);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.dmin, 0.0);
        for (const int32_t l : {r.lpt1, r.lpt2, r.lcod}) {
            // A positive label is required first, so that a list that was not written cannot pass
            // for an empty one.
            ASSERT_GT(l, 0) << cube_first;
            EXPECT_TRUE(members(l).empty()) << cube_first;
        }
    }
    // The segment from x = 0.2 to 0.7 lies wholly inside the unit cube, so the contact is a
    // continuum (code 4) and not a single point.
    const Result segment = run(cube, line({0.2, 0.5, 0.5}, {0.5, 0, 0}), 1);
    ASSERT_EQ(segment.status, 0);
    EXPECT_EQ(segment.dmin, 0.0);
    EXPECT_EQ(members(segment.lcod), std::vector<int32_t>{4});
}

TEST_F(DriverTest, BoundOfInterestLeavesFartherPairsOut) {
    const int32_t a = pnt({0, 0, 0}), b = pnt({0.6, 0.8, 0});
    const Result bounded = run(a, b, 1, 0.1);
    ASSERT_EQ(bounded.status, 0);
    // The points are sqrt(0.36 + 0.64) = 1 apart, beyond the bound 0.1. The status is still 0, but
    // the distance is then only known to exceed the bound, so its exact value is not checked.
    EXPECT_GT(bounded.dmin, 0.1);
    EXPECT_TRUE(members(bounded.lpt1).empty());
    EXPECT_TRUE(members(bounded.lcod).empty());
    const Result unbounded = run(a, b, 1, -1.0);
    ASSERT_EQ(unbounded.status, 0);
    EXPECT_TRUE(near(unbounded.dmin, 1.0, 1e-15));
    EXPECT_EQ(members(unbounded.lcod).size(), 1u);
}

TEST_F(DriverTest, CurveShorterThanTheLengthToleranceTakesPartByItsEnds) {
    // Its middle is 1 from the point; its ends sqrt(1.04).
    const int32_t short_segment = line({0, 0, 0}, {0.4, 0, 0});
    // The length 0.4 is below the first tolerance, 0.5, so the nearer interior point (0.2, 0, 0)
    // is not used.
    const Result r = run(pnt({0.2, 1, 0}), short_segment, 1, -1.0, {0.5, 1e-3});
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(near(r.dmin, std::sqrt(1.04), 1e-12));
}

TEST_F(DriverTest, ArgumentErrorsComeBeforeAnyRead) {
    // Label 999999 names no record: only the checks can have answered.
    const struct {
        // The statuses follow the argument order: first label, second label, option, mode. In the
        // second case the bad second label is reported although the first one could not be read
        // either.
        int32_t e1, e2, iopt, mode, status;
    } cases[] = {{0, 1, 0, 1, 1},
                 {999999, -3, 0, 1, 2},
                 {999999, 999999, 1, 1, 3},
                 {999999, 999999, 0, 3, 4},
                 {999999, 999999, 0, -1, 4}};
    for (const auto& c : cases) {
        const Result r = run(c.e1, c.e2, c.mode, -1.0, {1e-3, 1e-3}, c.iopt);
        EXPECT_EQ(r.status, c.status);
        // The distance and the labels must still hold the starting values of Result: a refused
        // call writes none of those checked here.
        EXPECT_EQ(r.dmin, -1.0);
        EXPECT_EQ(r.lpt1, -7);
        EXPECT_EQ(r.lcod, -7);
    }
}

TEST_F(DriverTest, SecondDriverGivesAPointOnAFaceEdgeTheFaceParameters) {
    // The u direction has length 2, so a parameter differs from the coordinate: x = 2u and y = v.
    const FacePlane f = plane({0, 0, 0}, {2, 0, 0}, {0, 1, 0});
    const int32_t fac = face(f, {loop(f, square(0, 1, 0, 1))});
    const Result r = run(fac, pnt({1, -1, 0.5}), 2, -1.0, {1e-3, 1e-3}, 0, true);
    ASSERT_EQ(r.status, 0);
    // The nearest point is (1, 0, 0) on the bottom edge, at sqrt(1 + 0.25).
    EXPECT_TRUE(near(r.dmin, std::sqrt(1.25), 1e-9));
    ASSERT_EQ(members(r.lpt1).size(), 1u);
    int32_t root = 0;
    const std::vector<double> uv = image_values(members(r.lpt1)[0], &root);
    // The root must be the face itself, and the image must hold (u, v) = (0.5, 0), not a single
    // parameter along the edge.
    EXPECT_EQ(root, fac);
    EXPECT_TRUE(same_point(uv, {0.5, 0.0}, 1e-6));
}

TEST_F(DriverTest, SegmentsPiercingTheBowlMeetItWhereverTheirEndsLie) {
    // The upper end of the vertical segment, above the bowl's middle, used to fail the
    // point-surface pair (status 100). Along p + s q the bowl is met where
    // p_z + s q_z = |p_xy + s q_xy|^2, a quadratic in s.
    const struct {
        P3 p, q;
    } cases[] = {{{0.3, -0.6, -1}, {0, 0, 3}}, {{-0.2, -0.3, 2.2}, {0.9, 0.7, -2.7}}};
    for (const auto& c : cases) {
        // With a, b and e the condition reads a s^2 + b s + e = 0, where e is negative when the
        // start lies above the bowl.
        const double a = c.q[0] * c.q[0] + c.q[1] * c.q[1];
        const double b = 2 * (c.p[0] * c.q[0] + c.p[1] * c.q[1]) - c.q[2];
        const double e = c.p[0] * c.p[0] + c.p[1] * c.p[1] - c.p[2];
        // The vertical segment has a = 0 and needs the linear form: e = 1.45 and b = -3 give s =
        // 0.483. The slanted one has a = 1.3, b = 1.92 and e = -2.07; its roots have opposite
        // signs, and the positive one, s = 0.724, lies on the segment.
        const double s = a == 0.0 ? -e / b : (-b + std::sqrt(b * b - 4 * a * e)) / (2 * a);
        const std::vector<double> crossing{c.p[0] + s * c.q[0], c.p[1] + s * c.q[1],
                                           c.p[2] + s * c.q[2]};
        const int32_t surface = paraboloid(0.0, 1.0);
        const Result r = run(surface, line({c.p[0], c.p[1], c.p[2]}, {c.q[0], c.q[1], c.q[2]}), 2);
        ASSERT_EQ(r.status, 0);
        EXPECT_TRUE(near(r.dmin, 0.0, 1e-9));
        EXPECT_EQ(members(r.lcod), std::vector<int32_t>{1});
        const int32_t on_bowl = members(r.lpt1)[0];
        EXPECT_TRUE(same_point(point_of(int_of(on_bowl, "IDEN_EQUA")), crossing, 1e-6));
        int32_t root = 0;
        // On this surface x = u and y = v, so the first two coordinates of the crossing are also
        // its expected parameters.
        EXPECT_TRUE(same_point(image_values(on_bowl, &root), {crossing[0], crossing[1]}, 1e-6));
        EXPECT_EQ(root, surface);
    }
}

} // namespace
} // namespace qrk::test
