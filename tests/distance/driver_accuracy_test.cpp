// The minimum distance reaches its closed form to the precision of the values, not to that of
// the parameter tolerance, and a patch too curved for the projection on one of its nine pieces
// still gives its answer.
#include <gtest/gtest.h>

#include <cmath>

#include "distance/distance_driver.h"
#include "distance_fixture.h"

namespace qrk::test {
namespace {

class DriverAccuracyTest : public DistanceTest {
  protected:
    int32_t pnt(const P3& x) {
        int32_t e = 0, label = 0, st = 0;
        const int32_t three = 3;
        vwrept(&three, x.data(), &e, &st);
        vwrpnt(&e, &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    // DMIN at the context's distance tolerances; the status in *st.
    double dmin(int32_t e1, int32_t e2, int32_t* st) {
        std::array<double, 2> tol{};
        EXPECT_EQ(tol::read_real("DRRACSPA", &tol[0]), 0);
        EXPECT_EQ(tol::read_real("ACSPACRB", &tol[1]), 0);
        const double dmax = -1.0;
        const int32_t iopt = 0, mode = 0;
        double d = -1.0;
        int32_t lpt1 = 0, lpt2 = 0, lcod = 0;
        vdsmg1(&e1, &e2, tol.data(), &dmax, &iopt, &mode, &d, &lpt1, &lpt2, &lcod, st);
        return d;
    }
};

// The root in (0, 1) of a x^3 + b x - c (a, b, c > 0), to rounding.
double cubic_root(double a, double b, double c) {
    double x = 0.5;
    for (int k = 0; k < 60; ++k)
        x -= (a * x * x * x + b * x - c) / (3 * a * x * x + b);
    return x;
}

TEST_F(DriverAccuracyTest, FootOnACurveIsExactToTheValues) {
    constexpr double tolerance = 1e-12;
    // (0.7, 0.1, 0.3) above the parabola (t, t^2, 0), in two halves over [-1, 1]: its foot
    // solves 2t^3 + 0.8t - 0.7 = 0.
    const std::vector<double> c{0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int32_t parabola = composite({-1, 0, 1}, {curve(3, c, -1, 0), curve(3, c, 0, 1)});
    const double t = cubic_root(2.0, 0.8, 0.7);
    int32_t st = -1;
    EXPECT_TRUE(near(dmin(pnt({0.7, 0.1, 0.3}), parabola, &st),
                     std::hypot(t - 0.7, t * t - 0.1, 0.3), tolerance));
    EXPECT_EQ(st, 0);
}

TEST_F(DriverAccuracyTest, PointUnderADomeReachesItsNearestCorner) {
    // Under z = 1 - u^2 - v^2 the distance rises towards the top: the nearest point is the
    // corner (1, -1, -1), and the projection on one of the nine pieces does not settle.
    int32_t st = -1;
    EXPECT_TRUE(
        near(dmin(pnt({0.3, -0.2, -1.5}), paraboloid(1.0, -1.0), &st), std::sqrt(1.38), 1e-12));
    EXPECT_EQ(st, 0);
}

} // namespace
} // namespace qrk::test
