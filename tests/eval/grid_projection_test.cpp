// Newton projection of a space point onto a grid surface.
#include "eval/grid_projection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "eval_fixture.h"

namespace qrk::test {
namespace {

// Projects space points onto small polynomial grids with mnewtx and checks the status, the
// parameters and the surface point it hands back. The fixture builds the grids from patch
// coefficients, and run makes one call and gathers its three outputs in a Result. In these cases
// status 0 goes with a foot that was found, -1 with a foot beyond the border and 1 with a label
// that is no readable grid. After each test a call with label 0 is made before the base class
// tears down.
class GridProjectionTest : public EvalTest {
  protected:
    void TearDown() override {
        forget();
        EvalTest::TearDown();
    }
    struct Result {
        // The start values are ones no test expects, so an output that mnewtx leaves unwritten
        // does not pass for a result.
        int32_t status = -99;
        std::array<double, 2> uv{-9, -9};
        std::array<double, 3> point{-9, -9, -9};
    };
    static Result run(int32_t sca, std::array<double, 2> start, std::array<double, 3> target,
                      double tol = 1e-9) {
        Result r;
        mnewtx(start.data(), target.data(), &sca, &tol, r.uv.data(), r.point.data(), &r.status);
        return r;
    }
    static void forget() {
        const int32_t none = 0;
        const std::array<double, 3> x{};
        const double tol = 1e-9;
        std::array<double, 3> out{};
        int32_t st = -9;
        // Label 0 must be accepted with status 0, unlike the labels of the last test. Both output
        // arguments share one array because its contents are not looked at.
        mnewtx(x.data(), x.data(), &none, &tol, out.data(), out.data(), &st);
        EXPECT_EQ(st, 0);
    }
    // Two flat patches over [0, 2] x [0, 1], each on its local [0, 1]^2.
    int32_t two_flat() {
        const int32_t left = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
        // The constant term (1, 0, 0) carries local u in [0, 1] to x in [1, 2], so the whole grid
        // is (U, V, 0) and a foot's parameters equal the target's x and y.
        const int32_t right = patch(3, 2, 2, {1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
        return grid({0, 1, 2}, {0, 1}, {left, right});
    }
    // One patch (u, u + v, u^2) over [0, 1]^2: curved in u, sheared in y.
    int32_t bump() {
        std::vector<double> c(27, 0.0);
        // Writes component e of the coefficient of u^i v^j, dimension fastest: put(2, 0, 2, 1.0)
        // sets c[8], the u^2 in z.
        const auto put = [&](int i, int j, int e, double x) { c[3 * (i + 3 * j) + e] = x; };
        put(1, 0, 0, 1.0);
        put(1, 0, 1, 1.0);
        put(0, 1, 1, 1.0);
        put(2, 0, 2, 1.0);
        return grid({0, 1}, {0, 1}, {patch(3, 3, 3, c)});
    }
};

TEST_F(GridProjectionTest, FeetOnFlatAndCurvedGrids) {
    const int32_t flat = two_flat();
    const Result at_foot = run(flat, {1.5, 0.5}, {1.5, 0.5, 3});
    ASSERT_EQ(at_foot.status, 0);
    EXPECT_TRUE(near(at_foot.uv[0], 1.5, 1e-12));
    EXPECT_TRUE(near(at_foot.uv[1], 0.5, 1e-12));
    EXPECT_TRUE(near(at_foot.point[2], 0.0, 1e-12));
    // The start lies in the left patch and the foot in the right one, so the iteration has to
    // cross the grid line u = 1.
    const Result across = run(flat, {0.2, 0.1}, {1.7, 0.8, -2});
    ASSERT_EQ(across.status, 0);
    EXPECT_TRUE(near(across.uv[0], 1.7, 1e-9));
    EXPECT_TRUE(near(across.uv[1], 0.8, 1e-9));

    // The bump's point at (0.6, 0.3) moved 0.05 along its normal Su x Sv = (-2u, 0, 1), with
    // Su = (1, 1, 2u) and Sv = (0, 1, 0).
    const double u = 0.6, v = 0.3, h = 0.05;
    const std::array<double, 3> foot{u, u + v, u * u};
    // With these numbers the foot is (0.6, 0.9, 0.36) and the target (0.54, 0.9, 0.41).
    const std::array<double, 3> target{foot[0] - 2 * u * h, foot[1], foot[2] + h};
    const Result curved = run(bump(), {0.5, 0.5}, target);
    ASSERT_EQ(curved.status, 0);
    EXPECT_TRUE(near(curved.uv[0], u, 1e-8));
    EXPECT_TRUE(near(curved.uv[1], v, 1e-8));
    for (int e = 0; e < 3; ++e)
        EXPECT_TRUE(near(curved.point[static_cast<std::size_t>(e)],
                         foot[static_cast<std::size_t>(e)], 1e-6));
}

TEST_F(GridProjectionTest, BeyondTheBorderTheClampedStepNeverConverges) {
    const Result r = run(two_flat(), {1.5, 0.5}, {3, 0.5, 1});
    EXPECT_EQ(r.status, -1);
    // The foot would be at u = 3, but the grid ends at 2. The comparison is exact because the
    // clamp yields the border value itself.
    EXPECT_EQ(r.uv[0], 2.0);
    EXPECT_TRUE(near(r.uv[1], 0.5, 1e-12));
}

TEST_F(GridProjectionTest, ThePointReturnedIsTheSurfaceAtTheParametersReturned) {
    // (u, v, 1 - u^2 - v^2) on [-1, 1]^2, its one patch on its local [0, 1]^2; the target's
    // foot lies beyond u = 1, so the clamped steps wander and the best one is returned.
    std::vector<double> c(27, 0.0);
    const auto put = [&](int i, int j, std::array<double, 3> x) {
        for (int e = 0; e < 3; ++e)
            c[static_cast<std::size_t>(3 * (i + 3 * j) + e)] = x[static_cast<std::size_t>(e)];
    };
    // With u = -1 + 2s and v = -1 + 2t, the height 1 - u^2 - v^2 becomes -1 + 4s - 4s^2 + 4t -
    // 4t^2, which gives the z entries below.
    put(0, 0, {-1, -1, -1});
    put(1, 0, {2, 0, 4});
    put(2, 0, {0, 0, -4});
    put(0, 1, {0, 2, 4});
    put(0, 2, {0, 0, -4});
    const int32_t dome = grid({-1, 1}, {-1, 1}, {patch(3, 3, 3, c)});
    for (const auto& [start, target] :
         {std::pair<std::array<double, 2>, std::array<double, 3>>{{0.2, 0.1}, {3, 0, 0}},
          {{-0.5, 0.4}, {0.3, -0.2, 2}},
          {{0.6, -0.7}, {-2, 1.5, -1}}}) {
        const Result r = run(dome, start, target);
        SCOPED_TRACE(testing::Message()
                     << "status " << r.status << " at (" << r.uv[0] << ", " << r.uv[1] << ")");
        // Converged or not, the point must match the returned parameters, so both 0 and -1 are
        // accepted here.
        ASSERT_LE(r.status, 0);
        const double u = r.uv[0], v = r.uv[1];
        EXPECT_TRUE(near(r.point[0], u, 1e-12));
        EXPECT_TRUE(near(r.point[1], v, 1e-12));
        EXPECT_TRUE(near(r.point[2], 1 - u * u - v * v, 1e-12));
    }
}

TEST_F(GridProjectionTest, UnreadableGridGivesStatusOne) {
    // The label of a bare patch is refused just as an unknown label is.
    EXPECT_EQ(
        run(patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}), {0.5, 0.5}, {0, 0, 0}).status, 1);
    EXPECT_EQ(run(9999999, {0.5, 0.5}, {0, 0, 0}).status, 1);
}

} // namespace
} // namespace qrk::test
