// The mean plane of a tilted quarter circle has the plane's normal; a plane constituent is
// refused.
#include "pile/curve_mean_plane.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../eval/eval_fixture.h"

namespace qrk::test {
namespace {

using CurveMeanPlaneTest = EvalTest;

TEST_F(CurveMeanPlaneTest, TiltedQuarterCircleAndPlaneConstituent) {
    // Bezier quarter circle of radius 10 in the plane of normal (0, 0.6, 0.8) about (1, 2, 3).
    const double kappa = 4.0 * (std::sqrt(2.0) - 1.0) / 3.0;
    const double px[4] = {10, 10, 10 * kappa, 0}, py[4] = {0, 10 * kappa, 10, 10};
    const double e1[3] = {1, 0, 0}, e2[3] = {0, 0.8, -0.6}, c[3] = {1, 2, 3};
    double pw[4][2];
    const double m[4][4] = {{1, 0, 0, 0}, {-3, 3, 0, 0}, {3, -6, 3, 0}, {-1, 3, -3, 1}};
    for (int k = 0; k < 4; ++k) {
        pw[k][0] = pw[k][1] = 0.0;
        for (int j = 0; j < 4; ++j) {
            pw[k][0] += m[k][j] * px[j];
            pw[k][1] += m[k][j] * py[j];
        }
    }
    std::vector<double> block;
    for (int k = 0; k < 4; ++k)
        for (int e = 0; e < 3; ++e)
            block.push_back((k == 0 ? c[e] : 0.0) + pw[k][0] * e1[e] + pw[k][1] * e2[e]);
    const int32_t scr = composite({0.0, 1.0}, {curve(3, block, 0.0, 1.0)});
    const double tol = 1e-3;
    double normal[3] = {}, point[3] = {};
    int32_t code = 0, st = -99;
    shccmg(&scr, &tol, normal, &code, point, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(code, 1);
    const double sign = normal[2] < 0 ? -1.0 : 1.0;
    EXPECT_TRUE(near(sign * normal[0], 0.0, 1e-9));
    EXPECT_TRUE(near(sign * normal[1], 0.6, 1e-9));
    EXPECT_TRUE(near(sign * normal[2], 0.8, 1e-9));
    // The point lies in the plane.
    EXPECT_TRUE(near(0.6 * (point[1] - 2) + 0.8 * (point[2] - 3), 0.0, 1e-9));

    const int32_t flat = composite({0.0, 1.0}, {curve(2, {0, 0, 1, 1}, 0.0, 1.0)});
    shccmg(&flat, &tol, normal, &code, point, &st);
    EXPECT_EQ(st, 500);
}

} // namespace
} // namespace qrk::test
