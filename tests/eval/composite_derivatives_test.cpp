// Derivatives of composite curves and of curves on patches, and the Hermite block.
#include "eval/composite_derivatives.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "eval/param_location.h"
#include "eval_fixture.h"
#include "pile/records.h"
#include "platform/math/curve_blocks.h"

namespace qrk::test {
namespace {

using DerivativeTest = EvalTest;

// The constituent's parameter is linear in t, so no derivative of du/dt enters the chain rule: the
// order-k derivative in t is the order-k derivative in u times x to the power k.
TEST_F(DerivativeTest, LinearParametrisationChainRule) {
    // Constituent (u^3, u^2, u) on [1, 3], reversed, over the span [0, 4]: du/dt = -1/2.
    const int32_t c = curve(3, {0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0}, 1.0, 3.0, -1);
    const int32_t scr = composite({0.0, 4.0}, {c});
    // At t = 1 a quarter of the span is used, which is 0.5 of the constituent's length 2; the
    // reversal counts it back from the end, so u = 3 - 0.5 = 2.5 and x = -2/4.
    const double t = 1.0, tol = 0.0, u = 2.5, x = -0.5;
    std::array<double, 18> v{};
    int32_t st = 0;
    sdrscr(&scr, &t, &tol, v.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(v[0], 3 * u * u * x, 1e-12));
    EXPECT_TRUE(near(v[2], x, 1e-15));
    sd2scr(&scr, &t, &tol, v.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(v[0], 6 * u * x * x, 1e-12));
    EXPECT_TRUE(near(v[1], 2 * x * x, 1e-15));
    sd3scr(&scr, &t, &tol, v.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(v[0], 6 * x * x * x, 1e-12));
    // sdnscr takes the order as an argument: 3 has to agree with sd3scr, and 0 gives the point
    // itself, u^3 = 15.625.
    const int32_t zero = 0, three = 3;
    sdnscr(&scr, &t, &tol, &three, v.data(), &st);
    EXPECT_TRUE(near(v[0], 6 * x * x * x, 1e-12));
    sdnscr(&scr, &t, &tol, &zero, v.data(), &st);
    EXPECT_TRUE(near(v[0], u * u * u, 1e-12));
}

// The span has length 1, so an arc-length parametrisation moves at the constant speed L, about
// 1.479. Constant speed makes the second derivative normal to the first and leaves curvature times
// L^2 as its norm.
TEST_F(DerivativeTest, ArcLengthSecondDerivativeIsNormalToTheTangent) {
    // The parabola (u, u^2) on [0, 1], alone, arc-length parametrised over [0, 1].
    const int32_t c = curve(2, {0, 0, 1, 0, 0, 1}, 0.0, 1.0);
    const int32_t scr = composite({0.0, 1.0}, {c}, 2, 2);
    const double tol = 1e-9;
    for (double t : {0.2, 0.5, 0.9}) {
        std::array<double, 18> d1{}, d2{};
        int32_t st = 0;
        sdrscr(&scr, &t, &tol, d1.data(), &st);
        ASSERT_EQ(st, 0);
        sd2scr(&scr, &t, &tol, d2.data(), &st);
        ASSERT_EQ(st, 0);
        const double speed = std::hypot(d1[0], d1[1]);
        const double length = (2 * std::sqrt(5.0) + std::asinh(2.0)) / 4;
        EXPECT_TRUE(near(speed, length, 1e-6)); // |dC/dt| = L
        EXPECT_TRUE(near(d1[0] * d2[0] + d1[1] * d2[1], 0.0, 1e-9));
        // Its norm is the curvature times L^2.
        double u = 0.0;
        // The curvature formula is in the parabola's own u, which is not t here, so spscip has to
        // locate u for the given t first.
        int32_t k = 0, position = 0;
        spscip(&scr, &t, &tol, &k, &u, &position, &st);
        const double curvature = 2 / std::pow(1 + 4 * u * u, 1.5);
        EXPECT_TRUE(near(std::hypot(d2[0], d2[1]), curvature * length * length, 1e-5));
    }
    // An arc-length composite has its second derivative from sd2scr alone: sdnscr refuses order 2
    // with status 3, as sd3scr does for order 3.
    const int32_t two = 2;
    std::array<double, 18> v{};
    int32_t st = 0;
    const double t = 0.5;
    sdnscr(&scr, &t, &tol, &two, v.data(), &st);
    EXPECT_EQ(st, 3);
    sd3scr(&scr, &t, &tol, v.data(), &st);
    EXPECT_EQ(st, 3);
}

TEST_F(DerivativeTest, SeventhCurveReplacesSlotOneOfTheSecondDerivativeCache) {
    // Seven curves whose second derivative is (2, 0, 0); rewriting the first and second
    // constituents under the cache shows which slot the seventh took.
    std::vector<int32_t> scrs, eqs;
    for (int i = 0; i < 7; ++i) {
        const int32_t c = curve(3, {0, 0, 0, 0, 0, 0, 1, 0, 0}, 0.0, 1.0);
        int32_t eq = 0;
        ASSERT_EQ(pile::read_int(c, "IDEN_EQUA", &eq), 0);
        eqs.push_back(eq);
        scrs.push_back(composite({0.0, 1.0}, {c}));
    }
    const double t = 0.5, tol = 0.0;
    auto second = [&](int32_t scr) {
        std::array<double, 18> v{};
        int32_t st = 0;
        sd2scr(&scr, &t, &tol, v.data(), &st);
        EXPECT_EQ(st, 0);
        return v[0];
    };
    // Loads the first six curves in order, so curve i sits in slot i + 1 before any record is
    // rewritten.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(second(scrs[i]), 2.0);
    // Rewrites the x coefficient of t^2 from 1 to 3 in the pile only. A curve still held in the
    // cache then gives 2, and one read again gives 6.
    auto triple = [&](int32_t eq) {
        int32_t length = 0;
        // The record is 8 bytes of counts and 9 doubles, 80 bytes in all; double 6 is the x
        // component of the third coefficient, as the components of one coefficient lie together.
        std::array<unsigned char, 80> data{};
        vlrrec(&eq, &length, data.data());
        const double a = 3.0;
        std::memcpy(data.data() + 8 + 6 * 8, &a, 8);
        int32_t target = eq;
        vlmrec(&target, &length, data.data());
        // The label must stay the same, or the composite would still refer to the old record and
        // the test would show nothing about the cache.
        ASSERT_EQ(target, eq);
    };
    triple(eqs[0]);
    triple(eqs[1]);
    // The order of these calls matters, because each miss takes the next slot: the seventh curve
    // evicts curve 0 from slot 1, curve 0 returns into slot 2 over curve 1, and curve 1 returns
    // into slot 3.
    EXPECT_EQ(second(scrs[6]), 2.0);
    EXPECT_EQ(second(scrs[0]), 6.0);
    EXPECT_EQ(second(scrs[1]), 6.0);
    triple(eqs[3]);
    EXPECT_EQ(second(scrs[3]), 2.0); // slot 4 still holds the old block
}

// Two conditions at each end, a point followed by a tangent, give 2 + 2 = 4 coefficients, hence a
// cubic.
TEST_F(DerivativeTest, HermiteCubicFromEndPointsAndTangents) {
    const int32_t d = 2, two = 2;
    const double start[4] = {0, 1, 1, 0}; // P(1) = (0, 1), P'(1) = (1, 0)
    const double end[4] = {2, 3, 0, -1};  // P(3) = (2, 3), P'(3) = (0, -1)
    const double interval[2] = {1.0, 3.0};
    int32_t count = 0, st = 0;
    std::array<double, 8> c{};
    sdrcnn(&d, &two, start, &two, end, interval, &count, c.data(), &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(count, 4);
    // The block is evaluated at t = 1 and t = 3 themselves, so its coefficients are in powers of
    // the interval's own parameter and the tangents need no rescaling.
    for (auto [t, data] : {std::pair{1.0, start}, std::pair{3.0, end}}) {
        std::array<double, 2> p{}, q{};
        const int32_t zero = 0, one = 1;
        mdrvck(&count, &d, c.data(), &zero, &t, p.data());
        mdrvck(&count, &d, c.data(), &one, &t, q.data());
        for (int r = 0; r < 2; ++r) {
            EXPECT_TRUE(near(p[r], data[r], 1e-12));
            EXPECT_TRUE(near(q[r], data[2 + r], 1e-12));
        }
    }
    const int32_t eleven = 11;
    sdrcnn(&d, &eleven, start, &two, end, interval, &count, c.data(), &st);
    EXPECT_EQ(st, 1);
}

TEST_F(DerivativeTest, CurveOnPatchAgainstFiniteDifferences) {
    // S(u, v) = (u, v, u^2 v + v^2) and the image (0.2 + 0.5 s, 0.1 + 0.3 s + 0.4 s^2) of a
    // composite curve on [0, 2] whose constituent runs over [0, 1].
    std::vector<double> sc(3 * 3 * 3, 0.0);
    // Components run fastest, then powers of u, then powers of v: the u^2 v term of z is at 2 + 3
    // * (2 + 3 * 1) = 17.
    auto set = [&](int a, int b, int r, double value) { sc[r + 3 * (a + 3 * b)] = value; };
    set(1, 0, 0, 1);
    set(0, 1, 1, 1);
    set(2, 1, 2, 1);
    set(0, 2, 2, 1);
    const int32_t car = patch(3, 3, 3, sc);
    // This space line does not lie on the patch; the expected values below come from the image and
    // the surface alone.
    const int32_t c = line({0, 0, 0}, {1, 1, 1});
    give_image(c, {0.2, 0.1, 0.5, 0.3, 0.0, 0.4}, car);
    const int32_t scr = composite({0.0, 2.0}, {c});
    auto surface_z = [](double u, double v, int a, int b) {
        // Partial derivatives of z = u^2 v + v^2.
        if (a == 0 && b == 0)
            return u * u * v + v * v;
        if (a == 1 && b == 0)
            return 2 * u * v;
        if (a == 0 && b == 1)
            return u * u + 2 * v;
        if (a == 2 && b == 0)
            return 2 * v;
        if (a == 1 && b == 1)
            return 2 * u;
        if (a == 0 && b == 2)
            return 2.0;
        return 0.0;
    };
    auto image = [](double t) {
        const double s = t / 2;
        return std::pair{0.2 + 0.5 * s, 0.1 + 0.3 * s + 0.4 * s * s};
    };
    const double interval[2] = {0.0, 2.0}, t = 0.7, h = 1e-4;
    const int32_t n = 2, m = 2;
    // The room is for 3 components, 10 partials (orders 0 to 3) and 4 orders in t. The stride
    // between orders in t stays 3 * 10 = 30 even though n = 2 asks for just 6 partials.
    std::array<double, 3 * 10 * 4> e{};
    std::array<double, 2 * 4> im{};
    int32_t st = 0;
    sdrhc1(&scr, interval, &t, &n, &m, e.data(), im.data(), &st);
    ASSERT_EQ(st, 0);
    // The order of the partials in e: S, S_u, S_v, S_uu, S_uv, S_vv.
    const int pa[6] = {0, 1, 0, 2, 1, 0}, pb[6] = {0, 0, 1, 0, 1, 2};
    for (int p = 0; p < 6; ++p) {
        // Follows one partial along the image as a function of t, so its differences contain the
        // whole chain rule through u(t) and v(t).
        auto f = [&](double tt) {
            auto [u, v] = image(tt);
            return surface_z(u, v, pa[p], pb[p]);
        };
        const double d1 = (f(t + h) - f(t - h)) / (2 * h);
        // Dividing by h^2 = 1e-8 magnifies rounding, so the second difference gets a wider
        // tolerance than the first.
        const double d2 = (f(t + h) - 2 * f(t) + f(t - h)) / (h * h);
        EXPECT_TRUE(near(e[2 + 3 * p], f(t), 1e-12)) << p;
        EXPECT_TRUE(near(e[2 + 3 * p + 30], d1, 1e-7)) << p;
        EXPECT_TRUE(near(e[2 + 3 * p + 60], d2, 1e-5)) << p;
    }
    // The image derivatives with respect to t: (0.25, 0.15 + 0.2 s), then (0, 0.1).
    EXPECT_TRUE(near(im[0], 0.25, 1e-15));
    // dv/ds = 0.3 + 0.8 s with s = t/2, halved by ds/dt: at t = 0.7 this is 0.15 + 0.14 = 0.29.
    EXPECT_TRUE(near(im[1], 0.15 + 0.2 * t, 1e-15));
    // The second derivative of v carries (ds/dt)^2: 0.8 / 4 = 0.2.
    EXPECT_TRUE(near(im[3], 0.2, 1e-15));
    // The reversed constituent alone (a CRB): tau = 1 - t and x = -1.
    ASSERT_EQ(pile::write_int(c, "COD_ORIEN", -1), 0);
    const double t_crb = 0.3, tau = 0.7;
    sdrhc1(&c, interval, &t_crb, &n, &m, e.data(), im.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(im[0], -0.5, 1e-15));
    EXPECT_TRUE(near(im[1], -(0.3 + 0.8 * tau), 1e-15));
    ASSERT_EQ(pile::write_int(c, "COD_ORIEN", 1), 0);
    // t = t1 locates with a negative tolerance; past t1 + 1e-8 it is refused.
    const double end = 2.0, past = 2.0 + 2e-8;
    sdrhc1(&scr, interval, &end, &n, &m, e.data(), im.data(), &st);
    EXPECT_EQ(st, 0);
    sdrhc1(&scr, interval, &past, &n, &m, e.data(), im.data(), &st);
    EXPECT_EQ(st, 1);
}

} // namespace
} // namespace qrk::test
