// The Hermite basis: end conditions and the reproduction of polynomials from their end data.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/math/curve_blocks.h"
#include "platform/math/hermite.h"

namespace {

TEST(Hermite, ReproducesACubicFromEndValuesAndDerivatives) {
    // P(t) = 2 - t + 0.5 t^2 + 0.25 t^3 on [1, 3].
    const double p[4] = {2.0, -1.0, 0.5, 0.25};
    auto value = [&](double t) { return p[0] + t * (p[1] + t * (p[2] + t * p[3])); };
    // Derivative of the same cubic in nested form. The end data come out as value 1.75 and slope
    // 0.75 at t = 1, value 10.25 and slope 8.75 at t = 3.
    auto slope = [&](double t) { return p[1] + t * (2 * p[2] + 3 * t * p[3]); };
    const double interval[2] = {1.0, 3.0};
    const int32_t orders[2] = {1, 1}, ld = 20;
    std::vector<double> h(20 * 4, -1.0), work(1);
    int32_t code = -1;
    mherm2(interval, orders, &ld, work.data(), h.data(), &code);
    ASSERT_EQ(code, 0);
    // Same order as the columns of h: the start's derivatives from order 0 up, then the end's.
    const double data[4] = {value(1.0), slope(1.0), value(3.0), slope(3.0)};
    for (int j = 0; j < 4; ++j) {
        double c = 0;
        // Column k, 20 doubles apart, holds basis polynomial k by rising powers, so row j weighted
        // by the data gives coefficient j.
        for (int k = 0; k < 4; ++k)
            c += data[k] * h[j + 20 * k];
        EXPECT_NEAR(c, p[j], 1e-13) << "coefficient " << j;
    }
}

TEST(Hermite, EachBasisPolynomialMeetsItsConditions) {
    const double interval[2] = {-1.0, 2.0};
    // Unequal orders make a mix-up of the two ends show; n is 2 + 3 + 2 = 7.
    const int32_t orders[2] = {2, 3}, ld = 20, one = 1;
    const int32_t n = orders[0] + orders[1] + 2;
    std::vector<double> h(20 * n);
    int32_t code = -1;
    mherm2(interval, orders, &ld, nullptr, h.data(), &code);
    ASSERT_EQ(code, 0);
    for (int k = 0; k < n; ++k) {
        // Both ends are evaluated up to order 3, but order 3 at the start is no condition and
        // stays unchecked.
        const int32_t top = std::max(orders[0], orders[1]);
        double at_a[8], at_b[8];
        int32_t status = -1;
        mdrvcb(&top, &one, &n, h.data() + 20 * k, &interval[0], at_a, &status);
        mdrvcb(&top, &one, &n, h.data() + 20 * k, &interval[1], at_b, &status);
        for (int m = 0; m <= orders[0]; ++m)
            EXPECT_NEAR(at_a[m], k == m ? 1.0 : 0.0, 1e-11) << "basis " << k << " order " << m;
        // The end's conditions follow the start's three: k = 3 is the end value, k = 6 its third
        // derivative.
        for (int m = 0; m <= orders[1]; ++m)
            EXPECT_NEAR(at_b[m], k == orders[0] + 1 + m ? 1.0 : 0.0, 1e-11)
                << "basis " << k << " end order " << m;
    }
}

TEST(Hermite, RefusesWhatItCannotBuild) {
    struct Case {
        double a, b;
        int32_t k1, k2, ld;
    };
    // In turn: an empty interval, a negative order, 22 coefficients for columns of 20, and 6 for
    // columns of 5.
    const Case cases[] = {{0, 0, 1, 1, 20}, {0, 1, -1, 1, 20}, {0, 1, 10, 10, 20}, {0, 1, 2, 2, 5}};
    for (const Case& c : cases) {
        const double interval[2] = {c.a, c.b};
        const int32_t orders[2] = {c.k1, c.k2};
        std::vector<double> h(20 * 22);
        // Starts at 0 so that a call leaving it unwritten fails the check.
        int32_t code = 0;
        mherm2(interval, orders, &c.ld, nullptr, h.data(), &code);
        EXPECT_EQ(code, 1);
    }
}

} // namespace
