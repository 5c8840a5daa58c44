// Arc fit and its verdict on plane cubics close to circular arcs: quarter circles moved, turned
// and reversed, closed circles once and twice around, flat arcs and a curve too short.
#include "analysis/arc_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../eval/eval_fixture.h"
#include "arc_fixture.h"

namespace qrk::test {
namespace {

constexpr double pi = std::numbers::pi;

struct Verdict {
    int32_t status = -99, code = -99, fold = -99;
    double a[2]{}, b[2]{}, c[2]{};
    double radius = -1.0, theta = 0.0, deviation = -1.0;
};

class ArcFitTest : public EvalTest {
  protected:
    // The arc of radius r and angle alpha from angle start about centre, anticlockwise, as a 2D
    // CRB on [0, 1].
    int32_t arc(double r, double start, double alpha, const std::array<double, 2>& centre = {},
                int32_t orientation = 1) {
        return curve(2, arc_coefficients(r, start, alpha, {centre[0], centre[1]}, {1, 0}, {0, 1}),
                     0.0, 1.0, orientation);
    }
    // Quarters of radius 10 about the origin, one after the other from angle 0.
    int32_t quarters(int count) {
        std::vector<int32_t> curves;
        std::vector<double> breaks{0.0};
        for (int i = 0; i < count; ++i) {
            curves.push_back(arc(10.0, i * pi / 2, pi / 2));
            breaks.push_back(i + 1.0);
        }
        return composite(breaks, curves);
    }
    static Verdict judge(int32_t scr) {
        const double tols[2] = {1e-3, 0.01}, bound = 100000.0;
        Verdict v;
        mrsar2(&scr, tols, &bound, &v.code, v.a, v.b, v.c, &v.radius, &v.theta, &v.fold,
               &v.deviation, &v.status);
        return v;
    }
};

// The quarter circle Q, as built and moved by a turn and a shift, forwards and reversed: the
// centre, radius, swept angle and outward normal of the circle through it.
TEST_F(ArcFitTest, QuarterCircleIsAnArc) {
    struct Case {
        double start;
        std::array<double, 2> centre;
        int32_t orientation;
    };
    for (const Case& q :
         {Case{0.0, {0.0, 0.0}, 1}, Case{0.7, {3.0, -2.0}, 1}, Case{0.7, {3.0, -2.0}, -1}}) {
        SCOPED_TRACE(q.orientation * q.start);
        const int32_t scr =
            composite({0.0, 1.0}, {arc(10.0, q.start, pi / 2, q.centre, q.orientation)});
        const Verdict v = judge(scr);
        ASSERT_EQ(v.status, 0);
        EXPECT_EQ(v.code, 3);
        EXPECT_EQ(v.fold, 0);
        EXPECT_NEAR(v.radius, 10.0, 1e-12);
        EXPECT_NEAR(v.theta, q.orientation * pi / 2, 1e-12);
        EXPECT_NEAR(v.c[0], q.centre[0], 1e-9);
        EXPECT_NEAR(v.c[1], q.centre[1], 1e-9);
        // The Bezier quarter's radial error is 2.7e-4 of its radius.
        EXPECT_GT(v.deviation, 1e-3);
        EXPECT_LT(v.deviation, 2.8e-3) << "deviation " << v.deviation;
        const double at = q.orientation == 1 ? q.start : q.start + pi / 2;
        EXPECT_NEAR(v.a[0], q.centre[0] + 10 * std::cos(at), 1e-12);
        EXPECT_NEAR(v.a[1], q.centre[1] + 10 * std::sin(at), 1e-12);
    }
    // The fit's own normal, curvature and turns for Q as built.
    const int32_t scr = quarters(1);
    const double tols[2] = {1e-3, 0.01};
    double a[2], b[2], n[2], k = 0, theta = 0, deviation = 0;
    int32_t turns = -1, fit = -1, flag = 0, st = -99;
    mrsarc(&scr, tols, a, b, n, &k, &theta, &turns, &fit, &deviation, &flag, &st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(n[0], 1.0, 1e-9);
    EXPECT_NEAR(n[1], 0.0, 1e-9);
    EXPECT_NEAR(k, 0.1, 1e-12);
    EXPECT_EQ(turns, 0);
    EXPECT_EQ(fit, 0);
    EXPECT_EQ(flag, -1);
}

TEST_F(ArcFitTest, ClosedCirclesOnceAndTwice) {
    const Verdict once = judge(quarters(4));
    ASSERT_EQ(once.status, 0);
    EXPECT_EQ(once.code, 4);
    EXPECT_NEAR(std::fabs(once.theta), 2 * pi, 1e-12);
    EXPECT_NEAR(once.radius, 10.0, 1e-2);
    EXPECT_NEAR(std::hypot(once.c[0], once.c[1]), 0.0, 1e-2);

    const Verdict twice = judge(quarters(8));
    ASSERT_EQ(twice.status, 0);
    EXPECT_EQ(twice.code, 5);
    EXPECT_NEAR(std::fabs(twice.theta), 4 * pi, 1e-12);
    EXPECT_NEAR(twice.radius, 10.0, 1e-2);
}

// Flat arcs: one whose sagitta fits in the deviation tolerance is a line carrying it; one too
// large in radius is no circle. A curve below the length tolerance is too short.
TEST_F(ArcFitTest, FlatArcsAndShortCurves) {
    const double small = 2 * std::asin(1.0 / 2000.0); // chord 1 on radius 1000
    const Verdict line = judge(composite({0.0, 1.0}, {arc(1000.0, 0.3, small)}));
    ASSERT_EQ(line.status, 0);
    EXPECT_EQ(line.code, 2);
    EXPECT_EQ(line.radius, 0.0);
    const double sagitta = small * small / (8 * 1e-3);
    EXPECT_NEAR(line.deviation, sagitta, 1e-7) << "sagitta " << sagitta;

    const double wide = 2 * std::asin(1000.0 / 200000.0); // chord 2000 on radius 2e5
    EXPECT_EQ(judge(composite({0.0, 1.0}, {arc(200000.0, 0.0, wide)})).code, 0);

    const Verdict tiny = judge(composite({0.0, 1.0}, {arc(1e-4, 0.0, pi / 2)}));
    EXPECT_EQ(tiny.status, 0);
    EXPECT_EQ(tiny.code, 1);
    EXPECT_LT(tiny.deviation, 1e-3);
}

} // namespace
} // namespace qrk::test
