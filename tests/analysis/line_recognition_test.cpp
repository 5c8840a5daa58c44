// Straight-line recognition: segments, curves that are not lines, a line that runs back along
// itself, lists of collinear curves; extreme points along a direction with their images.
#include "analysis/line_recognition.h"

#include <gtest/gtest.h>

#include "frames_fixture.h"
#include "pile/context_read.h"
#include "pile/vocabulary_builders.h"

namespace qrk::test {
namespace {

class LineRecognitionTest : public FramesTest {
  protected:
    int32_t run(int32_t curve, int32_t dim, int32_t* is_line, int32_t* points, double* deviation,
                double tol = 1e-6) {
        int32_t st = -99;
        sreccr(&curve, &tol, &dim, is_line, points, deviation, &st);
        return st;
    }
    std::vector<double> coordinates(int32_t pnt) {
        double p[3] = {0, 0, 0};
        int32_t n = 0, st = 0;
        vrdept(&pnt, &n, p, &st);
        EXPECT_EQ(st, 0);
        return std::vector<double>(p, p + n);
    }
    double image_parameter(int32_t pnt) {
        const int32_t image = int_of(pnt, "IDEN_IMA1");
        double t = -1.0;
        int32_t n = 0, st = 0;
        vrdept(&image, &n, &t, &st);
        EXPECT_EQ(st, 0);
        return t;
    }
};

TEST_F(LineRecognitionTest, SegmentIsALineWithItsEnds) {
    int32_t is_line = 0, points[2] = {0, 0};
    double deviation = -1.0;
    const int32_t seg = line({1, 2, 3}, {1, 2, 3});
    EXPECT_EQ(run(seg, 3, &is_line, points, &deviation), 0);
    EXPECT_EQ(is_line, -1);
    EXPECT_EQ(deviation, 0.0);
    EXPECT_EQ(coordinates(points[0]), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(coordinates(points[1]), (std::vector<double>{2, 4, 6}));
    EXPECT_EQ(image_parameter(points[0]), 0.0); // the normalised curve's t0 and t1
    EXPECT_EQ(image_parameter(points[1]), 1.0);
}

TEST_F(LineRecognitionTest, CurvesThatAreNotLines) {
    int32_t is_line = 0, points[2] = {0, 0};
    double deviation = -1.0;
    const int32_t arc = on_composite(helix_block(2.0, 0.0), 0.0, 1.0);
    EXPECT_EQ(run(arc, 3, &is_line, points, &deviation), 0);
    EXPECT_EQ(is_line, 0);
    EXPECT_EQ(points[0], 0);
    EXPECT_EQ(run(line({0, 0, 0}, {1e-9, 0, 0}), 3, &is_line, points, &deviation), 13);
    EXPECT_EQ(run(line({0, 0}, {1, 0}), 3, &is_line, points, &deviation), 1);
}

// A straight cubic along a tilted direction is a line at the context's spatial tolerance, with
// its end points and a deviation at rounding level.
TEST_F(LineRecognitionTest, TiltedStraightCubicIsALineAtTheSpatialTolerance) {
    double spatial = 0.0;
    ASSERT_EQ(tol::read_real("DDSPANUL", &spatial), 0);
    for (const double degrees : {40.0, 73.0}) {
        const double angle = degrees * std::acos(-1.0) / 180.0;
        const std::array<double, 3> d{std::cos(angle), 0.3 * std::sin(angle), std::sin(angle)};
        const std::array<double, 4> f{0.0, 1.0, 0.5, 0.25}; // 1.75 d from start to end
        std::vector<double> c;
        for (const double fk : f)
            for (int r = 0; r < 3; ++r)
                c.push_back((fk == 0.0 ? 1.0 : 0.0) + fk * d[r]);
        int32_t is_line = 0, points[2] = {0, 0};
        double deviation = -1.0;
        EXPECT_EQ(run(curve(3, c, 0.0, 1.0), 3, &is_line, points, &deviation, spatial), 0)
            << degrees;
        EXPECT_EQ(is_line, -1) << degrees;
        EXPECT_LE(deviation, 1e-13) << deviation / 1e-13;
        if (points[1] == 0)
            continue;
        const auto end = coordinates(points[1]);
        for (int r = 0; r < 3; ++r)
            EXPECT_TRUE(near(end[r], 1.0 + 1.75 * d[r], 1e-12)) << r;
    }
}

TEST_F(LineRecognitionTest, ALineThatRunsBackEndsAtItsExtremes) {
    // x(t) = 6t - 4.5t^2 on [0, 1]... goes from 0 to 2 (t = 2/3) and back to 1.5.
    const int32_t crb = curve(3, {0, 0, 0, 6, 0, 0, -4.5, 0, 0}, 0.0, 1.0);
    int32_t is_line = 0, points[2] = {0, 0};
    double deviation = -1.0;
    EXPECT_EQ(run(crb, 3, &is_line, points, &deviation), 0);
    EXPECT_EQ(is_line, -1);
    EXPECT_TRUE(near(coordinates(points[0])[0], 0.0, 1e-9));
    EXPECT_TRUE(near(coordinates(points[1])[0], 2.0, 1e-9));
    // Run backwards, the curve reaches 2 first... and the ends follow its order.
    const int32_t back = curve(3, {1.5, 0, 0, 3, 0, 0, -4.5, 0, 0}, 0.0, 1.0);
    EXPECT_EQ(run(back, 3, &is_line, points, &deviation), 0);
    EXPECT_TRUE(near(coordinates(points[0])[0], 2.0, 1e-9));
    EXPECT_TRUE(near(coordinates(points[1])[0], 0.0, 1e-9));
}

TEST_F(LineRecognitionTest, CollinearListGivesOnlyTheDeviation) {
    const int32_t list = lcb({line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {1, 0, 0})});
    int32_t is_line = 0, points[2] = {0, 0};
    double deviation = -1.0;
    EXPECT_EQ(run(list, 3, &is_line, points, &deviation), 0);
    EXPECT_EQ(is_line, 0);
    EXPECT_EQ(points[0], 0);
    EXPECT_TRUE(near(deviation, 0.0, 1e-9));
}

TEST_F(LineRecognitionTest, ExtremePointsAlongADirection) {
    // A parabola (t, t^2 - t, 0) on [0, 1] along y: the smallest height at t = 0.5.
    const int32_t crb = curve(3, {0, 0, 0, 1, -1, 0, 0, 1, 0}, 0.0, 1.0);
    const int32_t scr = composite({10.0, 12.0}, {crb});
    const int32_t dim = 3, global = 0;
    const double a[3] = {0, 0, 0}, d[3] = {0, 2, 0}, tol = 1e-9;
    double extent[2];
    int32_t points[2], swapped = 0, st = -1;
    sbtpsc(&scr, &dim, a, d, &global, &tol, extent, points, &swapped, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(extent[0], -0.25, 1e-12));
    EXPECT_TRUE(near(extent[1], 0.0, 1e-12));
    EXPECT_TRUE(near(coordinates(points[0])[0], 0.5, 1e-9));
    EXPECT_TRUE(near(image_parameter(points[0]), 11.0, 1e-9)); // global parameter
    // The largest height 0 is first met at t = 0 (global 10), before the smallest.
    EXPECT_TRUE(near(image_parameter(points[1]), 10.0, 1e-9));
    EXPECT_EQ(swapped, -1);
    const double null[3] = {0, 0, 0};
    sbtpsc(&scr, &dim, a, null, &global, &tol, extent, points, &swapped, &st);
    EXPECT_EQ(st, 1);
}

} // namespace
} // namespace qrk::test
