// The sweep's intersection of two entities with its corner check.
#include "distance/sweep_intersections.h"

#include <gtest/gtest.h>

#include <cmath>

#include "distance_fixture.h"
#include "eval/image_points.h"

namespace qrk::test {
namespace {

class SweepIntersectionTest : public DistanceTest {
  protected:
    static constexpr double tol = 1e-6;
    struct Result {
        int32_t status = -99, lpt = -7;
    };
    static Result run(int32_t first, int32_t second) {
        Result r;
        const double t = tol;
        shcint2(&first, &second, &t, &r.lpt, &r.status);
        return r;
    }
    static double image_parameter(int32_t point, int32_t selector) {
        double t = 0.0;
        int32_t rank = 0, st = 0;
        shcci0(&point, &selector, &t, &rank, &st);
        EXPECT_EQ(st, 0);
        return t;
    }
    // A polyline through (-1, 0), (0, 0) and (cos a, sin a): its unit tangent turns by a at the
    // joint, global parameter 1.
    int32_t bent(double a) {
        return composite({0, 1, 2},
                         {line({-1, 0}, {1, 0}), line({0, 0}, {std::cos(a), std::sin(a)})});
    }
};

TEST_F(SweepIntersectionTest, CrossingSegmentsGiveOnePointWithBothParameters) {
    const Result r = run(line({0, 0}, {1, 1}), line({0, 1}, {1, -1}));
    ASSERT_EQ(r.status, 0);
    const std::vector<int32_t> points = members(r.lpt);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(near(image_parameter(points[0], 1), 0.5, 1e-9));
    EXPECT_TRUE(near(image_parameter(points[0], 2), 0.5, 1e-9));
}

TEST_F(SweepIntersectionTest, ParallelSegmentsAreAFailure) {
    const Result r = run(line({0, 0}, {1, 1}), line({0, 1}, {1, 1}));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(trace_holds("SHCINT", 1));
}

TEST_F(SweepIntersectionTest, AJointIsACornerOnlyWhenTheTangentTurnsBeyondOneHundredthRadian) {
    // A tilted segment through the joint at the origin, crossing both turns of the tangent.
    const int32_t probe = line({-0.5, -1}, {1, 2});
    const Result corner = run(probe, bent(0.02));
    EXPECT_EQ(corner.status, 4);
    EXPECT_TRUE(trace_holds("SHCINT", 4));
    ASSERT_EQ(members(corner.lpt).size(), 1u);
    EXPECT_TRUE(near(image_parameter(members(corner.lpt)[0], 2), 1.0, 1e-6));

    const Result smooth = run(probe, bent(0.005));
    EXPECT_EQ(smooth.status, 0);
    ASSERT_EQ(members(smooth.lpt).size(), 1u);
    // Away from the joint nothing is checked, whatever the turn.
    const Result inside = run(line({-0.5, -1}, {0, 2}), bent(0.5));
    EXPECT_EQ(inside.status, 0);
}

} // namespace
} // namespace qrk::test
