// Curve ends moved onto two curves: the law measured from T1 (not from the curve's start), ends
// moved exactly, and targets already met.
#include "topology/curve_end_moves.h"

#include <gtest/gtest.h>

#include "eval/dispatch.h"
#include "pile/queries.h"
#include "topology/surface_curves_fixture.h"

namespace qrk::test {
namespace {

class CurveEndMovesTest : public SurfaceCurvesTest {
  protected:
    // The parabola (t, t^2 / 2, 0) over [0, 2] in two constituents, split at 1.
    int32_t parabola() {
        const std::vector<double> c{0, 0, 0, 1, 0, 0, 0, 0.5, 0};
        return composite({0, 1, 2}, {curve(3, c, 0, 1), curve(3, c, 1, 2)});
    }
    // The vertical segment (x, 0, s) over [0, 5].
    int32_t vertical(double x) { return composite({0, 5}, {line({x, 0, 0}, {0, 0, 1}, 0, 5)}); }
    int32_t move(int32_t first, int32_t second, int32_t scr, double t1, double t2, double s1,
                 double s0) {
        const double step = 1e-9, tolerance = 1e-6;
        int32_t result = 0, st = -9;
        sh2d3d(&first, &second, &scr, &t1, &t2, &s1, &s0, &step, &tolerance, &result, &st);
        EXPECT_EQ(st, 0);
        return result;
    }
    // The point of the result's constituent k at its local parameter t (the constituents keep
    // their limits).
    std::vector<double> on(int32_t result, std::size_t k, double t) {
        return at(constituents(result)[k], t);
    }
};

TEST_F(CurveEndMovesTest, InnerParametersLandOnTheTargets) {
    // The segment (t, 0, 0) on [0, 2]; T1 = 0.5 and T2 = 1.5 moved onto (0.5, 0, 1) and
    // (1.5, 0, 3): the law (0, 0, 1 + 2 (t - 0.5)) gives (0, 0, 0) -> (2, 0, 4). Measured from
    // the curve's start the law would give (0, 0, 1) -> (2, 0, 5).
    const int32_t segment = composite({0, 2}, {line({0, 0, 0}, {1, 0, 0}, 0, 2)});
    const int32_t r = move(vertical(0.5), vertical(1.5), segment, 0.5, 1.5, 3, 1);
    for (const auto& [t, z] : {std::pair{0.0, 0.0}, {0.5, 1.0}, {1.5, 3.0}, {2.0, 4.0}}) {
        const std::vector<double> p = on(r, 0, t);
        EXPECT_TRUE(near(p[0], t, 1e-14) && near(p[1], 0, 1e-14) && near(p[2], z, 1e-14)) << t;
    }
    // On the curved two-constituent parabola: the targets met on both constituents.
    const int32_t c = move(vertical(0.5), vertical(1.5), parabola(), 0.5, 1.5, 3, 1);
    const std::vector<double> p = on(c, 0, 0.5), q = on(c, 1, 1.5);
    EXPECT_TRUE(near(p[0], 0.5, 1e-14) && near(p[1], 0, 1e-14) && near(p[2], 1, 1e-14));
    EXPECT_TRUE(near(q[0], 1.5, 1e-14) && near(q[1], 0, 1e-14) && near(q[2], 3, 1e-14));
    int32_t repar = 0;
    ASSERT_EQ(pile::read_int(c, "COD_REPAR", &repar), 0);
    EXPECT_EQ(repar, 3);
}

TEST_F(CurveEndMovesTest, EndsMovedOntoTheTargetsAndTargetsAlreadyMet) {
    // T1, T2 at the ends: starts at P0 = (0.5, 0, 2), ends at P1 = (1.5, 0, 1).
    const int32_t r = move(vertical(0.5), vertical(1.5), parabola(), 0, 2, 1, 2);
    const std::vector<double> start = on(r, 0, 0), end = on(r, 1, 2);
    EXPECT_TRUE(near(start[0], 0.5, 1e-14) && near(start[1], 0, 1e-14) && near(start[2], 2, 1e-14));
    EXPECT_TRUE(near(end[0], 1.5, 1e-14) && near(end[1], 0, 1e-14) && near(end[2], 1, 1e-14));
    // Targets on the curve itself: the law is zero, the shape kept.
    const int32_t curve = parabola();
    const int32_t same = move(curve, curve, curve, 0.5, 1.5, 1.5, 0.5);
    for (const double t : {0.0, 0.7, 1.0}) {
        const std::vector<double> p = on(same, 0, t);
        EXPECT_TRUE(near(p[0], t, 1e-15) && near(p[1], t * t / 2, 1e-15) && near(p[2], 0, 1e-15));
    }
    const int32_t point = parameters({0, 1});
    const double t1 = 0, t2 = 1, s = 0, step = 1e-9, tolerance = 1e-6;
    int32_t result = 0, st = 0;
    sh2d3d(&point, &curve, &curve, &t1, &t2, &s, &s, &step, &tolerance, &result, &st);
    EXPECT_EQ(st, 1);
    EXPECT_TRUE(trace_holds("SH2D3D", 1));
}

} // namespace
} // namespace qrk::test
