// Closest-point parameters of two curves.
#include "distance/closest_parameters.h"

#include <gtest/gtest.h>

#include "distance_fixture.h"

namespace qrk::test {
namespace {

// Checks that vdstx1 returns the minimum distance of two curves with the parameter on each where
// it is reached, and that it refuses an unsupported option or a surface operand. The tests build
// curves, pass them through run and read the outcome from one Result.
class ClosestParametersTest : public DistanceTest {
  protected:
    struct Result {
        // The defaults are values no test expects from a successful call, so an output left
        // unwritten shows up.
        int32_t status = -99;
        double dmin = -1.0, t1 = -9.0, t2 = -9.0;
        int32_t lcod = -7;
    };
    static Result run(int32_t e1, int32_t e2, int32_t iopt = 0) {
        const std::array<double, 2> tol{1e-3, 1e-3};
        Result r;
        vdstx1(&e1, &e2, tol.data(), &iopt, &r.dmin, &r.t1, &r.t2, &r.lcod, &r.status);
        return r;
    }
};

TEST_F(ClosestParametersTest, CrossingCurvesGiveTheParametersOfTheCrossing) {
    const int32_t tilted = line({0, 0, 0}, {4, 0, 1});
    const int32_t upright = line({1, -1, 0.25}, {0, 2, 0});
    // Both lines reach (1, 0, 0.25): the tilted one at 0.25 * (4, 0, 1), the upright one at y = -1
    // + 2 * 0.5.
    const Result r = run(tilted, upright);
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(near(r.dmin, 0.0, 1e-9));
    EXPECT_TRUE(near(r.t1, 0.25, 1e-6));
    EXPECT_TRUE(near(r.t2, 0.5, 1e-6));
    EXPECT_EQ(members(r.lcod), std::vector<int32_t>{1});
    // Crossing a composite at its joint: the point's two images give one parameter.
    const int32_t halves =
        composite({0, 1, 2}, {line({1, -1, 0.25}, {0, 1, 0}), line({1, 0, 0.25}, {0, 1, 0})});
    const Result joint = run(tilted, halves);
    ASSERT_EQ(joint.status, 0);
    EXPECT_TRUE(near(joint.t1, 0.25, 1e-6));
    // The parameter is the composite's own: the joint is at its break 1, not at 0 on the second
    // half.
    EXPECT_TRUE(near(joint.t2, 1.0, 1e-6));
}

TEST_F(ClosestParametersTest, RefusedOptionAndNonCurveOperand) {
    const int32_t a = line({0, 0, 0}, {1, 0, 0});
    const Result refused = run(a, a, 1);
    EXPECT_EQ(refused.status, 4);
    // The refusal leaves dmin at its initial -1 but resets lcod from -7 to 0.
    EXPECT_EQ(refused.dmin, -1.0);
    EXPECT_EQ(refused.lcod, 0);
    const Result patch_operand = run(flat_car(), line({0.5, 0.5, 1}, {0, 0, 1}));
    EXPECT_EQ(patch_operand.status, 1);
}

} // namespace
} // namespace qrk::test
