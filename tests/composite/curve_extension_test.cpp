// Curve extension: lengths added at the ends in space and on a patch, radius bounds in closed
// form, inflection and turning-point shortening, and the cutting into pieces.
#include "composite/curve_extension.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "eval/eval_fixture.h"
#include "pile/readers.h"
#include "platform/math/curve_blocks.h"

namespace qrk::test {
namespace {

class CurveExtensionTest : public EvalTest {
  protected:
    // The second tolerance may be zero, but a pair of zeros is refused with status 2.
    const std::array<double, 2> tol{1e-6, 0.0};
    const double bound = 1e-7;
};

TEST_F(CurveExtensionTest, UnitSegmentGrowsAtBothEnds) {
    const int32_t crb = line({0, 0, 0}, {1, 0, 0});
    const double length = 0.5;
    const int32_t both = 3;
    // The limits start at 9, a value no extension here produces, so an untouched array can be
    // recognised.
    std::array<double, 2> limits{9, 9};
    int32_t code = -1, st = -1;
    vexcb0(&crb, &length, &both, tol.data(), &bound, limits.data(), &code, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(code, 0);
    // Limits are parameters of the equation, not lengths. At unit speed the two agree, so 0.5 of
    // length moves the limits to -0.5 and 1.5.
    EXPECT_TRUE(near(limits[0], -0.5, 1e-6));
    EXPECT_TRUE(near(limits[1], 1.5, 1e-6));

    // A length equal to the tolerance does nothing.
    limits = {9, 9};
    vexcb0(&crb, &tol[0], &both, tol.data(), &bound, limits.data(), &code, &st);
    EXPECT_EQ(st, 0);
    // Code 3 with status 0 marks a request with nothing to do. The limits are not written in that
    // case, so a caller cannot rely on them unless it has set them first.
    EXPECT_EQ(code, 3);
    EXPECT_EQ(limits, (std::array<double, 2>{9, 9}));

    // The start of a reversed curve is its equation's upper limit.
    const int32_t reversed = line({0, 0, 0}, {2, 0, 0}, 0.0, 1.0, -1);
    // The end selector is 1 for the start, 2 for the end and 3 for both; other values, such as 4
    // below, give status 2.
    const int32_t start = 1;
    vexcb0(&reversed, &length, &start, tol.data(), &bound, limits.data(), &code, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(limits[0], 0.0);
    // The segment runs at speed 2, so a length of 0.5 takes 0.25 of parameter. It is added to the
    // upper limit, where the reversed curve begins, and the lower one stays at 0.
    EXPECT_TRUE(near(limits[1], 1.25, 1e-6));

    const int32_t bad_end = 4;
    vexcb0(&crb, &length, &bad_end, tol.data(), &bound, limits.data(), &code, &st);
    EXPECT_EQ(st, 2);
    const std::array<double, 2> zero{0, 0};
    vexcb0(&crb, &length, &both, zero.data(), &bound, limits.data(), &code, &st);
    EXPECT_EQ(st, 2);
}

TEST_F(CurveExtensionTest, CurveOnAPatchGrowsOnTheSurface) {
    // S(u, v) = (2 u, v, 0); the image u = t, v = 0.5 runs at speed 2 in space.
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t crb = line({0, 0.5, 0}, {2, 0, 0});
    give_image(crb, {0, 0.5, 1, 0}, car);
    const double length = 1.0;
    const int32_t end = 2;
    std::array<double, 2> limits{};
    int32_t code = -1, st = -1;
    vexcb0(&crb, &length, &end, tol.data(), &bound, limits.data(), &code, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(limits[0], 0.0);
    // The length is measured on the surface, not in the (u, v) plane: 1.0 at speed 2 adds 0.5 to
    // the parameter, where a measure in the plane would add 1.
    EXPECT_TRUE(near(limits[1], 1.5, 1e-6));
}

TEST_F(CurveExtensionTest, RadiusBoundClosedForm) {
    // t^20 alone: R = (B 2^1022 / 1)^(1/20).
    std::vector<double> c(21, 0.0);
    c[20] = 1.0;
    const int32_t eq = equation(1, c);
    const double b = 1.0;
    double r = 0.0;
    int32_t st = -1;
    vbrmx0(&eq, &b, &r, &st);
    ASSERT_EQ(st, 0);
    // The tolerance is relative because r is about 2^51, where neighbouring doubles are 0.5 apart.
    EXPECT_TRUE(near(r, std::exp2(1022.0 / 20.0), 1e-6 * r));
    // A constant alone keeps the starting bound 2^(2^(11 - 3)).
    const int32_t constant = equation(3, {5, 5, 5});
    vbrmx0(&constant, &b, &r, &st);
    // With no power of t there is nothing to limit the radius, so the starting bound 2^256 comes
    // back exactly.
    EXPECT_EQ(r, std::exp2(256.0));
    const double none = 0.0;
    vbrmx0(&eq, &none, &r, &st);
    EXPECT_EQ(st, 2);
}

TEST_F(CurveExtensionTest, ShorteningAtInflectionAndTurningPoints) {
    // y'' = (t - 0.2)(t - 0.4): inflections at 0.2 and 0.4.
    const int32_t s = line({0, 0}, {1, 0}); // a straight line has none
    std::array<double, 2> interval{0, 1};
    const int32_t end = 2, start = 1;
    int32_t st = -1;
    // The interval is both input and output: it is shortened in place, so it has to be set again
    // before each independent call.
    srflx0(&s, interval.data(), &end, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(interval, (std::array<double, 2>{0, 1}));
    // Here x = t and y = 0.04 t^2 - 0.1 t^3 + t^4 / 12, whose second derivative is t^2 - 0.6 t +
    // 0.08.
    const int32_t wave = curve(2, {0, 0, 1, 0, 0, 0.04, 0, -0.1, 0, 1.0 / 12}, 0, 1);
    srflx0(&wave, interval.data(), &end, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(interval[0], 0.0, 0.0));
    // Shortening at the end stops at the first inflection, 0.2; shortening at the start moves up
    // to the last one, 0.4. Either way the interval that remains has no inflection inside it.
    EXPECT_TRUE(near(interval[1], 0.2, 1e-7));
    interval = {0, 1};
    srflx0(&wave, interval.data(), &start, &st);
    EXPECT_TRUE(near(interval[0], 0.4, 1e-7));

    // x = t - t^2 turns back at t = 0.5.
    const int32_t back = curve(3, {0, 0, 0, 1, 0, 0, -1, 0, 0}, 0, 1);
    interval = {0, 1};
    srptr0(&back, interval.data(), &end, &st);
    ASSERT_EQ(st, 0);
    // The derivative 1 - 2t vanishes once, so shortening from either side stops at the same
    // parameter.
    EXPECT_TRUE(near(interval[1], 0.5, 1e-7));
    interval = {0, 1};
    srptr0(&back, interval.data(), &start, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(interval[0], 0.5, 1e-7));
}

TEST_F(CurveExtensionTest, PiecesWithinTheirRadiusBound) {
    // t^4 over [0, 100] re-expressed over [0, 1] with B = 1e-300 needs two pieces.
    const int32_t eq = equation(1, {0, 0, 0, 0, 1});
    const std::array<double, 2> ab{0, 100}, cd{0, 1};
    // With the closed form of the radius test, R = (1e-300 * 2^1022)^(1/4) is about 81.9. A span
    // of 100 exceeds it and a half of 50 does not.
    const double b = 1e-300;
    std::array<int32_t, 5> pieces{};
    std::array<double, 6> breaks{};
    int32_t n = 0, code = -1, st = -1, one = 1, five = 5, none = 0;
    vexcb4(&eq, ab.data(), cd.data(), &b, &one, &n, pieces.data(), breaks.data(), &code, &st);
    ASSERT_EQ(st, 0);
    // Too few allowed pieces is reported by code 1 while the status stays 0, so a caller has to
    // look at both.
    EXPECT_EQ(code, 1);
    vexcb4(&eq, ab.data(), cd.data(), &b, &five, &n, pieces.data(), breaks.data(), &code, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(breaks[0], 0.0);
    // The cut falls at the middle of [0, 100], which is exact in binary, hence no tolerance.
    EXPECT_EQ(breaks[1], 50.0);
    EXPECT_EQ(breaks[2], 100.0);
    for (int k = 0; k < 2; ++k) {
        std::array<double, 5> c{};
        int32_t d = 0, count = 0;
        vrdecb(&pieces[k], &d, &count, c.data(), &st);
        ASSERT_EQ(st, 0);
        const int32_t dim = 1;
        // Each piece has its own parameter s on [0, 1]. For s = 0.3 the original parameter is 15
        // in the first piece and 65 in the second.
        const double s = 0.3, t = 50.0 * k + 50.0 * s;
        double value = 0.0;
        mpocrb(&dim, &count, c.data(), &dim, &s, &value);
        EXPECT_TRUE(near(value, std::pow(t, 4), 1e-9 * std::pow(t, 4)));
    }
    vexcb4(&eq, ab.data(), cd.data(), &b, &none, &n, pieces.data(), breaks.data(), &code, &st);
    EXPECT_EQ(code, 1);
}

TEST_F(CurveExtensionTest, CurveOnPatchAsSpacePieces) {
    // S(u, v) = (u, v, u^2) along u = t, v = 0.5: the space curve (t, 0.5, t^2).
    const int32_t d = 3, nu = 3;
    // The three u coefficients for v^0 come first, then those for v^1. The 1 in the third triple
    // is the z of u^2, and the 1 in the fifth is the y of v.
    const std::vector<double> s{0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    int32_t eca = 0, st = 0;
    const int32_t nv2 = 2;
    vwreca(&d, &nu, &nv2, s.data(), &eca, &st);
    ASSERT_EQ(st, 0);
    const int32_t plane = equation(2, {0, 0.5, 1, 0});
    const std::array<double, 2> cd{0, 1};
    const double tolerance = 1e-6;
    const int32_t k = 4, p = 0, option = 1;
    std::array<int32_t, 20> space{}, planes{};
    std::array<double, 80> intervals{};
    int32_t n = 0, flag = -1;
    vexcl5(&plane, cd.data(), &eca, &tolerance, &k, &p, &option, &n, space.data(), planes.data(),
           intervals.data(), &flag, &st);
    ASSERT_EQ(st, 0);
    // The exact space curve has degree 2, so it fits in a single piece with k = 4.
    ASSERT_EQ(n, 1);
    EXPECT_EQ(flag, 0);
    // The plane curve did not have to be cut and is returned under its own identifier.
    EXPECT_EQ(planes[0], plane);
    std::array<double, 12> c{};
    int32_t dim = 0, count = 0;
    vrdecb(&space[0], &dim, &count, c.data(), &st);
    ASSERT_EQ(st, 0);
    // The space piece keeps the parameter of the plane curve, so both can be compared at the same
    // t.
    for (double t : {0.0, 0.35, 1.0}) {
        std::array<double, 3> q{};
        mpocrb(&dim, &count, c.data(), &dim, &t, q.data());
        EXPECT_TRUE(near(q[0], t, 1e-9));
        EXPECT_TRUE(near(q[1], 0.5, 1e-9));
        EXPECT_TRUE(near(q[2], t * t, 1e-9));
    }
    // A value of 21 in place of p is refused with status 3.
    const int32_t many = 21;
    vexcl5(&plane, cd.data(), &eca, &tolerance, &k, &many, &option, &n, space.data(), planes.data(),
           intervals.data(), &flag, &st);
    EXPECT_EQ(st, 3);
}

} // namespace
} // namespace qrk::test
