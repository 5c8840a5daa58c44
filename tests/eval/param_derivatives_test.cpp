// Arc-length parametrised composite curves on both layouts of their break values (cumulative
// lengths and lengths normalised to [0, 1]): derivatives against the curve's own points, the
// inverse location and the parameter at a fraction of the length.
#include "eval/param_derivatives.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "composite/composite_building.h"
#include "eval/composite_derivatives.h"
#include "eval/curve_eval.h"
#include "eval/dispatch.h"
#include "eval/param_location.h"
#include "eval_fixture.h"

namespace qrk::test {
namespace {

using Vec = std::array<double, 3>;

double norm(const Vec& v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Length of the parabola (u, u^2, 0) from 0 to u.
double parabola_arc(double u) {
    const double w = std::sqrt(1 + 4 * u * u);
    return u * w / 2 + std::asinh(2 * u) / 4;
}

// Length of the twisted cubic (u, u^2, u^3) from 0 to u, by composite Simpson's rule (error
// far below 1e-12 at this step).
double cubic_arc(double u) {
    const int n = 2000;
    const double h = u / n;
    const auto speed = [](double x) { return std::sqrt(1 + 4 * x * x + 9 * x * x * x * x); };
    double sum = speed(0) + speed(u);
    for (int i = 1; i < n; ++i)
        sum += (i % 2 == 1 ? 4 : 2) * speed(i * h);
    return sum * h / 3;
}

// Curvature of the twisted cubic at u: |C' x C''| / |C'|^3.
double cubic_curvature(double u) {
    const Vec d1{1, 2 * u, 3 * u * u}, d2{0, 2, 6 * u};
    const Vec cross{d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2],
                    d1[0] * d2[1] - d1[1] * d2[0]};
    return norm(cross) / std::pow(norm(d1), 3);
}

// A twisted cubic on [0, 1], the parabola (u, u^2) reversed on [1, 3] and a segment of length 3,
// parametrised by arc length with cumulative (code 2) or normalised (code 12) break values.
class ArcLengthCurveTest : public EvalTest, public ::testing::WithParamInterface<int32_t> {
  protected:
    void SetUp() override {
        EvalTest::SetUp();
        const int32_t cubic = curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, 0.0, 1.0);
        const int32_t parabola = curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, 1.0, 3.0, -1);
        const int32_t segment = line({3, 9, 0}, {1, 2, 2});
        const std::array<int32_t, 3> curves{cubic, parabola, segment};
        const int32_t n = 3, by_length = 2;
        int32_t lcb = 0, st = 0;
        vwrlcb(&n, curves.data(), &lcb, &st);
        ASSERT_EQ(st, 0);
        const int32_t code = GetParam();
        slcbsc(&lcb, &code, &by_length, &scr_, &st);
        ASSERT_EQ(st, 0);
        ASSERT_EQ(tol::read_real("DDPARNUL", &tol_), 0);
        lengths_ = {cubic_arc(1), parabola_arc(3) - parabola_arc(1), 3.0};
        const double total = lengths_[0] + lengths_[1] + lengths_[2];
        const double scale = code == 2 ? 1.0 : 1.0 / total;
        breaks_ = {0.0, lengths_[0] * scale, (lengths_[0] + lengths_[1]) * scale, total * scale};
    }
    Vec point(double t) {
        Vec p{};
        int32_t st = 0;
        sposcr(&scr_, &t, &tol_, p.data(), &st);
        EXPECT_EQ(st, 0) << "t " << t;
        return p;
    }
    // The local parameter of t, with its constituent.
    double local(double t, int32_t* k) {
        int32_t position = 0, st = 0;
        double u = 0.0;
        spscip(&scr_, &t, &tol_, k, &u, &position, &st);
        EXPECT_EQ(st, 0) << "t " << t;
        return u;
    }
    // ds/dt on constituent k: its length over its span.
    double rate(int32_t k) { return lengths_[k - 1] / (breaks_[k] - breaks_[k - 1]); }

    int32_t scr_ = 0;
    double tol_ = 0.0;
    std::array<double, 3> lengths_{};
    std::array<double, 4> breaks_{};
};

// The first derivative has the speed of the span and the direction of the points' central
// differences; the second is the curvature times the squared speed, normal to the tangent.
TEST_P(ArcLengthCurveTest, DerivativesFollowTheCurvesOwnPoints) {
    const double w = breaks_[3];
    for (const double fraction : {0.07, 0.12, 0.3, 0.55, 0.8, 0.97}) {
        const double t = fraction * w;
        int32_t k = 0;
        const double u = local(t, &k);
        Vec d1{}, d2{}, dn{};
        int32_t st = 0;
        const int32_t one = 1;
        sdrscr(&scr_, &t, &tol_, d1.data(), &st);
        ASSERT_EQ(st, 0);
        sdnscr(&scr_, &t, &tol_, &one, dn.data(), &st);
        ASSERT_EQ(st, 0);
        sd2scr(&scr_, &t, &tol_, d2.data(), &st);
        ASSERT_EQ(st, 0);
        const double speed = rate(k);
        EXPECT_TRUE(near(norm(d1), speed, 1e-9 * speed)) << "t " << t << " constituent " << k;
        const double h = 1e-4 * w;
        const Vec after = point(t + h), before = point(t - h);
        for (int e = 0; e < 3; ++e) {
            EXPECT_TRUE(near(d1[e], (after[e] - before[e]) / (2 * h), 1e-5 * speed))
                << "t " << t << " component " << e;
            EXPECT_EQ(dn[e], d1[e]);
        }
        const double along = (d1[0] * d2[0] + d1[1] * d2[1] + d1[2] * d2[2]) / norm(d1);
        EXPECT_TRUE(near(along, 0.0, 1e-9 * speed * speed)) << "t " << t;
        // The parabola (reversed or not) has curvature 2 / (1 + 4u^2)^(3/2); the segment none.
        const double kappa = k == 1   ? cubic_curvature(u)
                             : k == 2 ? 2 / std::pow(1 + 4 * u * u, 1.5)
                                      : 0.0;
        EXPECT_TRUE(near(norm(d2), kappa * speed * speed, 1e-8 * speed * speed))
            << "t " << t << " constituent " << k;
    }
}

TEST_P(ArcLengthCurveTest, InverseLocationRoundTripsAndMeasuresLengths) {
    const double w = breaks_[3];
    for (const double fraction : {0.02, 0.1, 0.2, 0.3439, 0.5, 0.7, 0.85, 0.999}) {
        const double t = fraction * w;
        int32_t k = 0, position = 0, st = 0;
        const double u = local(t, &k);
        double back = -1.0;
        spsci4(&scr_, &k, &u, &tol_, &back, &position, &st);
        ASSERT_EQ(st, 0);
        EXPECT_TRUE(near(back, t, 1e-9 * w)) << "t " << t << " constituent " << k;
    }
    // Halfway along the cubic, and at u = 2 on the reversed parabola (measured from u = 3).
    struct Case {
        int32_t k;
        double u, t;
    } cases[] = {{1, 0.5, breaks_[0] + (breaks_[1] - breaks_[0]) * cubic_arc(0.5) / lengths_[0]},
                 {2, 2.0,
                  breaks_[1] + (breaks_[2] - breaks_[1]) * (parabola_arc(3) - parabola_arc(2)) /
                                   lengths_[1]}};
    for (const Case& c : cases) {
        int32_t position = 0, st = 0;
        double t = -1.0;
        spsci4(&scr_, &c.k, &c.u, &tol_, &t, &position, &st);
        ASSERT_EQ(st, 0);
        EXPECT_TRUE(near(t, c.t, 1e-9 * w)) << "constituent " << c.k;
        EXPECT_EQ(position, 0);
    }
}

TEST_P(ArcLengthCurveTest, ParameterAtAFractionOfTheLength) {
    const std::array<double, 2> tols{1e-9, tol_};
    for (const double s : {0.1, 0.5, 0.9}) {
        double t = 0.0;
        int32_t position = 0, st = 0;
        mpossw(&scr_, &s, tols.data(), &t, &position, &st);
        ASSERT_EQ(st, 0);
        EXPECT_TRUE(near(t, s * breaks_[3], 1e-8 * breaks_[3])) << "s " << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ArcLengthCurveTest, ::testing::Values(2, 12),
                         [](const auto& info) {
                             return info.param == 2 ? std::string("Cumulative")
                                                    : std::string("Normalised");
                         });

} // namespace
} // namespace qrk::test
