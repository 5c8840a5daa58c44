// Patch blocks: a hand-expanded bicubic checked against its closed-form derivatives.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/math/patch_blocks.h"

namespace {

// S(u, v) = ((1 + u)^3 (2 - v)^3, u v, u^3 + v^2), packed c(3, 4, 4).
std::vector<double> bicubic() {
    const double a[4] = {1, 3, 3, 1};    // (1 + u)^3
    const double b[4] = {8, -12, 6, -1}; // (2 - v)^3
    std::vector<double> c(3 * 16, 0.0);
    // The component runs fastest, then the power of u, then the power of v; the coefficient of u^3
    // in component 2 sits at 2 + 3 * 3 = 11.
    auto at = [](int r, int i, int j) { return r + 3 * (i + 4 * j); };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            c[at(0, i, j)] = a[i] * b[j];
    c[at(1, 1, 1)] = 1;
    c[at(2, 3, 0)] = 1;
    c[at(2, 0, 2)] = 1;
    return c;
}

double power_derivative(int k, double base, double sign) {
    // d^k/dx^k of (base)^3 where base = c0 + sign x.
    const double f[4] = {1, 3, 6, 6};
    // A cubic has no derivative beyond the third, and returning here also keeps k inside the table
    // of factors.
    if (k > 3)
        return 0;
    // The factors are 1, 3, 3 * 2 and 3 * 2 * 1, and every derivative brings in the sign once
    // more. For (2 - v)^3 at v = 0.7, k = 2 gives 6 * 1.3 = 7.8.
    return f[k] * std::pow(base, 3 - k) * std::pow(sign, k);
}

// d^(a+b) S / du^a dv^b, component r.
double exact(int r, int a, int b, double u, double v) {
    switch (r) {
    case 0:
        // The component is a product of a function of u and one of v, so a mixed derivative is the
        // product of the separate ones.
        return power_derivative(a, 1 + u, 1) * power_derivative(b, 2 - v, -1);
    case 1:
        return (a == 0 ? u : a == 1 ? 1 : 0) * (b == 0 ? v : b == 1 ? 1 : 0);
    default: {
        const double fu = a == 0 ? u * u * u : a == 1 ? 3 * u * u : a == 2 ? 6 * u : a == 3 ? 6 : 0;
        const double fv = b == 0 ? v * v : b == 1 ? 2 * v : b == 2 ? 2 : 0;
        // In a sum of a function of u and one of v, a derivative in one variable removes the
        // other's term, so mixed derivatives are zero.
        return (b == 0 ? fu : 0) + (a == 0 ? fv : 0);
    }
    }
}

// The kernels take their integers by address, so these sizes need to be named objects.
const int32_t three = 3, four = 4;

TEST(PatchBlocks, AllDerivativesMatchTheExpandedBicubic) {
    const auto c = bicubic();
    // One order more than the cubic's degree, so derivatives that must vanish are checked too.
    const int32_t m = 4;
    // The points include the origin and one well outside the unit square, because the block is a
    // polynomial without bounds on its parameters.
    for (auto [u, v] : {std::pair{0.3, 0.7}, std::pair{-1.2, 2.5}, std::pair{0.0, 0.0}}) {
        std::vector<double> out(3 * 25, -1.0);
        int32_t status = -1;
        mdrcar(&m, &four, &four, c.data(), &u, &v, out.data(), &status);
        ASSERT_EQ(status, 0);
        for (int b = 0; b <= m; ++b)
            for (int a = 0; a <= m; ++a)
                for (int r = 0; r < 3; ++r) {
                    const double e = exact(r, a, b, u, v);
                    // The order in u runs fastest with a step of m + 1 = 5. The tolerance is
                    // relative for large values and absolute near zero, where a relative one would
                    // demand exactness.
                    EXPECT_NEAR(out[r + 3 * (a + 5 * b)], e, 1e-12 * (1 + std::fabs(e)))
                        << "component " << r << " order (" << a << ", " << b << ")";
                    int32_t i = a, j = b;
                    double single[3];
                    mdrvpk(&three, &four, &four, &four, c.data(), &u, &v, &i, &j, single);
                    EXPECT_NEAR(single[r], e, 1e-12 * (1 + std::fabs(e)));
                }
        double p[3], su[3], sv[3];
        mpoca2(&three, &four, &four, c.data(), &three, &four, &four, &u, &v, p);
        mdrpu1(&three, &four, &four, &four, c.data(), &u, &v, su);
        mdrpv1(&three, &four, &four, &four, c.data(), &u, &v, sv);
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(p[r], exact(r, 0, 0, u, v), 1e-12 * (1 + std::fabs(p[r])));
            EXPECT_NEAR(su[r], exact(r, 1, 0, u, v), 1e-12 * (1 + std::fabs(su[r])));
            EXPECT_NEAR(sv[r], exact(r, 0, 1, u, v), 1e-12 * (1 + std::fabs(sv[r])));
        }
    }
    // A count of 22 is one more than the 21 the working layout has room for.
    const int32_t bad = 22, order = 1;
    const double u = 0, v = 0;
    double out[12];
    int32_t status = 0;
    // The temporary block lives until the end of this full expression, so its pointer holds for
    // the whole call.
    mdrcar(&order, &bad, &four, bicubic().data(), &u, &v, out, &status);
    EXPECT_EQ(status, 1);
}

TEST(PatchBlocks, WorkingLayoutRoundTrip) {
    const auto c = bicubic();
    const int32_t room = 21;
    // The fill value 42 makes any padding left uncleared visible.
    std::vector<double> work(3 * 21 * 21, 42.0);
    std::copy(c.begin(), c.end(), work.begin());
    // Source and target are the same memory. Rows move from a step of 12 to a step of 63, so none
    // may be overwritten before it has been read.
    mfmca8(&three, &four, &four, &three, &room, &room, work.data(), work.data());
    const double u = 0.4, v = -0.6;
    double p[3];
    mpoca2(&three, &four, &four, work.data(), &three, &room, &room, &u, &v, p);
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(p[r], exact(r, 0, 0, u, v), 1e-12 * (1 + std::fabs(p[r])));
    // Entry 15 held the packed coefficient 3 * -12 = -36 of u v before the rows moved apart, so
    // zero here shows that old data was cleared.
    EXPECT_EQ(work[3 * 5], 0.0); // padding after the first row is cleared
    mfmca9(&three, &room, &room, &three, &four, &four, work.data(), work.data());
    // Both conversions just move numbers, so the comparison is exact.
    for (std::size_t k = 0; k < c.size(); ++k)
        EXPECT_EQ(work[k], c[k]) << k;
}

TEST(PatchBlocks, IsoCurvesAndCrossDerivatives) {
    const auto c = bicubic();
    const double fixed = 0.35;
    for (int32_t direction : {1, 2}) {
        for (int32_t e = 0; e <= 2; ++e) {
            std::vector<double> iso(12, -5.0);
            int32_t count = -1;
            mexis2(&three, &four, &four, c.data(), &three, &four, &four, &direction, &fixed, &e,
                   iso.data(), &count);
            // The count stays 4 for derivatives as well, although their degree is lower; the top
            // coefficients are then zero.
            ASSERT_EQ(count, 4);
            for (double t : {0.0, 0.8}) {
                // The iso block is a curve in the running parameter; evaluate by hand.
                for (int r = 0; r < 3; ++r) {
                    double value = 0;
                    for (int k = 3; k >= 0; --k)
                        value = value * t + iso[r + 3 * k];
                    // Direction 1 holds u fixed and differentiates in u, leaving a curve in v;
                    // direction 2 is the reverse.
                    const double e_exact =
                        direction == 1 ? exact(r, e, 0, fixed, t) : exact(r, 0, e, t, fixed);
                    EXPECT_NEAR(value, e_exact, 1e-12 * (1 + std::fabs(e_exact)));
                }
            }
        }
        std::vector<double> iso(12);
        int32_t count = -1;
        mexis1(&three, &four, &four, c.data(), &three, &four, &four, &direction, &fixed, iso.data(),
               &count);
        EXPECT_EQ(count, 4);
    }
    // A direction other than 1 or 2 is reported through a count of 0, since this call has no
    // status.
    const int32_t wrong = 3, e = 0;
    double iso[12];
    int32_t count = -1;
    mexis2(&three, &four, &four, c.data(), &three, &four, &four, &wrong, &fixed, &e, iso, &count);
    EXPECT_EQ(count, 0);
}

// A plane curve on the patch: the composed derivatives follow the chain rule.
TEST(PatchBlocks, CurveComposedWithThePatch) {
    const auto c = bicubic();
    const double t = 0.4;
    const int32_t order = 4;
    // Straight line u = 0.2 + 0.5 t, v = 0.1 - 0.3 t: C^(k) = sum C(k, a) 0.5^a (-0.3)^(k-a)
    // S_a,k-a.
    {
        // Coefficients lie as (u, v) pairs by rising power: the constant pair first, then the
        // slopes.
        const double line[4] = {0.2, 0.1, 0.5, -0.3};
        const int32_t nc = 2;
        double out[15];
        int32_t status = -1;
        mdrcbl(&four, &four, &four, c.data(), &nc, line, &t, &order, out, &status);
        ASSERT_EQ(status, 0);
        const double u = 0.2 + 0.5 * t, v = 0.1 - 0.3 * t;
        const double binom[5][5] = {{1}, {1, 1}, {1, 2, 1}, {1, 3, 3, 1}, {1, 4, 6, 4, 1}};
        for (int k = 0; k <= 4; ++k)
            for (int r = 0; r < 3; ++r) {
                double e = 0;
                // The line's second and higher derivatives are zero, so the chain rule shrinks to
                // this binomial sum.
                for (int a = 0; a <= k; ++a)
                    e += binom[k][a] * std::pow(0.5, a) * std::pow(-0.3, k - a) *
                         exact(r, a, k - a, u, v);
                EXPECT_NEAR(out[r + 3 * k], e, 1e-12 * (1 + std::fabs(e))) << k;
            }
    }
    // Parabola u = 0.2 + 0.5 t + 0.25 t^2, v = 0.6 t: second derivative by hand.
    {
        const double parabola[6] = {0.2, 0.0, 0.5, 0.6, 0.25, 0.0};
        const int32_t nc = 3, two = 2;
        double out[9];
        int32_t status = -1;
        mdrcbl(&four, &four, &four, c.data(), &nc, parabola, &t, &two, out, &status);
        ASSERT_EQ(status, 0);
        const double u = 0.2 + 0.5 * t + 0.25 * t * t, v = 0.6 * t;
        // At t = 0.4 the slope in u is 0.5 + 2 * 0.25 * 0.4 = 0.7. The second derivative of v is
        // zero, so the sum below has no term for it.
        const double du = 0.5 + 0.5 * t, dv = 0.6, ddu = 0.5;
        for (int r = 0; r < 3; ++r) {
            const double first = exact(r, 1, 0, u, v) * du + exact(r, 0, 1, u, v) * dv;
            const double second = exact(r, 2, 0, u, v) * du * du +
                                  2 * exact(r, 1, 1, u, v) * du * dv +
                                  exact(r, 0, 2, u, v) * dv * dv + exact(r, 1, 0, u, v) * ddu;
            EXPECT_NEAR(out[r], exact(r, 0, 0, u, v), 1e-12 * (1 + std::fabs(out[r])));
            EXPECT_NEAR(out[r + 3], first, 1e-12 * (1 + std::fabs(first)));
            EXPECT_NEAR(out[r + 6], second, 1e-12 * (1 + std::fabs(second)));
        }
    }
    // Order 4 was accepted above and 5 is refused; the output still has space for the six vectors
    // of order 5.
    const int32_t five = 5, nc = 2;
    double out[18];
    int32_t status = 0;
    mdrcbl(&four, &four, &four, c.data(), &nc, c.data(), &t, &five, out, &status);
    EXPECT_EQ(status, 1);
}

// The points of a grid of parameters, each row summed in u once for all the vs, are mpoca2's bit
// for bit: the bicubic in space within its working layout (leading sizes beyond the counts), a
// plane block of one row in v, and negative and non-unit parameters.
TEST(PatchBlocks, GridPointsAreMpoca2sBitForBit) {
    std::vector<double> work(3 * 6 * 5, 42.0);
    const int32_t three = 3, four = 4, six = 6, five = 5;
    mfmca8(&three, &four, &four, &three, &six, &five, bicubic().data(), work.data());
    // Three (x, y) pairs by rising power of u, constant in v; the first component is 0.5 + 0.25 u
    // - 0.125 u^2.
    const std::vector<double> plane{0.5, -1.0, 0.25, 2.0, -0.125, 0.75};
    struct Case {
        int32_t d, nu, nv, lu, lv;
        const double* block;
    };
    const std::vector<double> us{-1.5, 0.0, 0.3, 2.75}, vs{0.6, -0.2, 1.0 / 3.0};
    for (const Case& c : {Case{3, 4, 4, 6, 5, work.data()}, Case{2, 3, 1, 3, 1, plane.data()}}) {
        std::vector<double> grid(us.size() * vs.size() * static_cast<std::size_t>(c.d), -7.0);
        // Takes no leading size for v, as stepping from row to row needs just those of the
        // component and of u.
        qrk::math::patch_grid_points(c.d, c.nu, c.nv, c.block, c.d, c.lu, us, vs, grid.data());
        for (std::size_t i = 0; i < us.size(); ++i)
            for (std::size_t j = 0; j < vs.size(); ++j) {
                double p[3];
                mpoca2(&c.d, &c.nu, &c.nv, c.block, &c.d, &c.lu, &c.lv, &us[i], &vs[j], p);
                for (std::size_t r = 0; r < static_cast<std::size_t>(c.d); ++r) {
                    // Points run through the vs for one u before the next u. With d = 3, i = 1 and
                    // j = 2 the point starts at (1 * 3 + 2) * 3 = 15.
                    const double g = grid[(i * vs.size() + j) * static_cast<std::size_t>(c.d) + r];
                    // Comparing the bits also tells 0.0 from -0.0, which == on doubles treats as
                    // equal.
                    EXPECT_EQ(std::bit_cast<uint64_t>(g), std::bit_cast<uint64_t>(p[r]))
                        << "d " << c.d << " at (" << us[i] << ", " << vs[j] << ") component " << r
                        << ": " << g << " vs " << p[r];
                }
            }
    }
}

} // namespace
