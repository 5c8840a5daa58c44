// Degenerate sides of patches: a triangular patch, a patch without one, and the count limit.
#include "analysis/singular_iso.h"

#include <gtest/gtest.h>

#include "eval/eval_fixture.h"

namespace qrk::test {
namespace {

class SingularIsoTest : public EvalTest {};

TEST_F(SingularIsoTest, TriangularPatchCollapsingAtVZero) {
    // S(u, v) = (u v, v, 0): the side v = 0 is the origin.
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0});
    const double tol = 1e-6;
    const int32_t largest = 2;
    int32_t count = -1, directions[2] = {0, 0}, st = -1;
    double parameters[2] = {-1, -1};
    vexsng(&car, &tol, &largest, &count, directions, parameters, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(directions[0], 2);
    EXPECT_EQ(parameters[0], 0.0);
    const int32_t none = 0;
    vexsng(&car, &tol, &none, &count, directions, parameters, &st);
    EXPECT_EQ(st, 2);
    const int32_t square = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    vexsng(&square, &tol, &largest, &count, directions, parameters, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(count, 0);
    const int32_t crb = line({0, 0, 0}, {1, 0, 0});
    vexsng(&crb, &tol, &largest, &count, directions, parameters, &st);
    EXPECT_EQ(st, 1);
}

} // namespace
} // namespace qrk::test
