// Circle tolerance: the precision times the radius of curvature at the start or the length.
#include "composite/circle_tolerance.h"

#include <gtest/gtest.h>

#include "../eval/eval_fixture.h"

namespace qrk::test {
namespace {

using CircleToleranceTest = EvalTest;

TEST_F(CircleToleranceTest, RadiusAtStartOrLength) {
    const double precision = 0.001;
    double tol = -1.0;
    int32_t st = -99;
    // (t, t^2, 0) on [0, 1]: R = 1/2 at the start, below the length 1.4789.
    const int32_t parabola = curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, 0.0, 1.0);
    scirto(&parabola, &precision, &tol, &st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(near(tol, 0.0005, 1e-15));
    // Stored reversed it starts at (1, 1), R = 5^(3/2) / 2 = 5.59 above the length.
    const int32_t reversed = curve(3, {1, 1, 0, -1, -2, 0, 0, 1, 0}, 0.0, 1.0);
    scirto(&reversed, &precision, &tol, &st);
    EXPECT_EQ(st, 0);
    const double length = (2 * std::sqrt(5.0) + std::asinh(2.0)) / 4;
    EXPECT_TRUE(near(tol, 0.001 * length, 1e-9));
    // A segment has no radius of curvature.
    const int32_t seg = line({0, 0, 0}, {1, 2, 2});
    scirto(&seg, &precision, &tol, &st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(tol, 0.0);
    // At or below ACSPACRB (0.001) in length.
    const int32_t tiny = line({0, 0, 0}, {5e-4, 0, 0});
    scirto(&tiny, &precision, &tol, &st);
    EXPECT_EQ(st, 10);
    const int32_t flat = line({0, 0, 0, 0}, {1, 0, 0, 0});
    scirto(&flat, &precision, &tol, &st);
    EXPECT_EQ(st, 1);
}

} // namespace
} // namespace qrk::test
