// Planarity of surfaces from their moments: flat squares (axis-aligned, tilted, as CAL or CAR)
// against the closed-form half-extents, degenerate strips and squares, a paraboloid.
#include "composite/surface_planarity.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "../eval/eval_fixture.h"

namespace qrk::test {
namespace {

class SurfacePlanarityTest : public EvalTest {
  protected:
    struct Result {
        int32_t status, planar;
        std::array<double, 3> centroid;
        std::array<double, 9> axes;
        std::array<double, 6> box;
        double deviation;
    };
    static Result run(int32_t surface, double tol = 1e-3) {
        Result r{};
        const int32_t dim = 3;
        r.status = -99;
        splasr(&surface, &tol, &dim, &r.planar, r.centroid.data(), r.axes.data(), r.box.data(),
               &r.deviation, &r.status);
        return r;
    }
    // The bilinear patch o + a u + b v over the unit square (u^a v^b at b x nu + a).
    int32_t flat(std::array<double, 3> o, std::array<double, 3> a, std::array<double, 3> b,
                 const std::vector<double>& box = {0.0, 1.0, 0.0, 1.0}) {
        return patch(3, 2, 2, {o[0], o[1], o[2], a[0], a[1], a[2], b[0], b[1], b[2], 0, 0, 0}, box);
    }
};

TEST_F(SurfacePlanarityTest, FlatSquaresGiveHalfExtentsAndNormal) {
    const Result r = run(flat({-0.5, -0.5, 0}, {1, 0, 0}, {0, 1, 0}));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.planar, -1);
    EXPECT_TRUE(near(r.deviation, 0.0, 1e-12));
    const std::array<double, 6> box{-0.5, -0.5, 0, 0.5, 0.5, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(near(r.box[i], box[i], 1e-12)) << i;
    EXPECT_TRUE(near(std::fabs(r.axes[8]), 1.0, 1e-12));

    // The same square as a CAL: the pile's limited patch under the CAR.
    const int32_t car = flat({-0.5, -0.5, 0}, {1, 0, 0}, {0, 1, 0});
    int32_t cal = 0;
    ASSERT_EQ(pile::read_int(car, "IDEN_ASSO", &cal), 0);
    const Result c = run(cal);
    ASSERT_EQ(c.status, 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(near(c.box[i], box[i], 1e-12)) << i;

    // A 2 x 1 rectangle in the plane of normal (0, 0.6, 0.8), about (1, 2, 3), measured over
    // the half [0.5, 1] of its u range: a 1 x 1 square centred at u = 0.75.
    const Result t = run(flat({0, 1.6, 3.3}, {2, 0, 0}, {0, 0.8, -0.6}, {0.5, 1.0, 0.0, 1.0}));
    ASSERT_EQ(t.status, 0);
    EXPECT_EQ(t.planar, -1);
    const double sign = t.axes[8] < 0 ? -1.0 : 1.0;
    EXPECT_TRUE(near(sign * t.axes[6], 0.0, 1e-12));
    EXPECT_TRUE(near(sign * t.axes[7], 0.6, 1e-12));
    EXPECT_TRUE(near(sign * t.axes[8], 0.8, 1e-12));
    EXPECT_TRUE(near(t.centroid[0], 1.5, 1e-12));
    EXPECT_TRUE(near(t.centroid[1], 2.0, 1e-12));
    EXPECT_TRUE(near(t.centroid[2], 3.0, 1e-12));
    EXPECT_TRUE(near(t.box[3], 0.5, 1e-12));
    EXPECT_TRUE(near(t.box[4], 0.5, 1e-12));
}

TEST_F(SurfacePlanarityTest, DegenerateAndCurvedSurfaces) {
    EXPECT_EQ(run(flat({0, 0, 0}, {1, 0, 0}, {0, 1e-5, 0})).status, 12);
    EXPECT_EQ(run(flat({0, 0, 0}, {1e-5, 0, 0}, {0, 1e-5, 0})).status, 13);
    // (u, v, (u^2 + v^2) / 2): bends 0.5 out of any plane over the unit square.
    std::vector<double> c(27, 0.0);
    c[3] = 1;        // u
    c[9 + 1] = 1;    // v
    c[6 + 2] = 0.5;  // u^2
    c[18 + 2] = 0.5; // v^2
    const Result p = run(patch(3, 3, 3, c));
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.planar, 0);
    // A 2D patch is refused.
    const int32_t plane2d = patch(2, 2, 2, {0, 0, 1, 0, 0, 1, 0, 0});
    EXPECT_EQ(run(plane2d).status, 1);
}

} // namespace
} // namespace qrk::test
