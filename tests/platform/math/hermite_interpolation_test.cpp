// Two-point Hermite interpolation: the end conditions it must meet, a polynomial it must
// reproduce from its own end data, refusals.
#include "platform/math/hermite_interpolation.h"

#include <gtest/gtest.h>

#include <vector>

#include "closed_form_checks.h"
#include "platform/math/curve_blocks.h"

namespace qrk::test {
namespace {

TEST(HermiteInterpolation, MeetsTheFourConditionsOfACubic) {
    const int32_t e = 3, na = 1, nb = 1;
    const double range[2] = {0.0, 2.0};
    const double data[12] = {0, 0, 0, 1, 0, 0, 2, 1, 0, 0, 0, 0};
    std::vector<double> coeffs(12, 0.0);
    int32_t count = 0, status = -1;
    mrpg2d(&e, range, &na, &nb, data, &count, coeffs.data(), &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(count, 4);
    const int32_t top = 1;
    for (int end = 0; end < 2; ++end) {
        double out[6];
        mdrvcb(&top, &e, &count, coeffs.data(), &range[end], out, &status);
        ASSERT_EQ(status, 0);
        for (int k = 0; k < 6; ++k)
            EXPECT_TRUE(close_to(out[k], data[6 * end + k], 1e-14)) << "end " << end << " " << k;
    }
}

// P(t) = (t^5 - 2 t^3 + t, 3 - t^4, 0.5 t^2) on [-1.5, 2.5] from its derivatives 0..2 at the
// start and 0..2 at the end: the degree-5 interpolant is P itself.
TEST(HermiteInterpolation, ReproducesAQuinticOnATiltedInterval) {
    const int32_t e = 3, na = 2, nb = 2;
    const double range[2] = {-1.5, 2.5};
    const std::vector<double> p = {0, 3, 0, 1, 0, 0, 0, 0, 0.5, -2, 0, 0, 0, -1, 0, 1, 0, 0};
    std::vector<double> data;
    const int32_t n = 6, top = 2;
    for (double t : range) {
        double out[9];
        int32_t status = -1;
        mdrvcb(&top, &e, &n, p.data(), &t, out, &status);
        data.insert(data.end(), out, out + 9);
    }
    // The coefficients overwrite the data.
    int32_t count = 0, status = -1;
    mrpg2d(&e, range, &na, &nb, data.data(), &count, data.data(), &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(count, 6);
    for (int k = 0; k < 18; ++k)
        EXPECT_TRUE(close_to(data[k], p[k], 1e-11)) << "coefficient " << k / 3 << "." << k % 3;
}

TEST(HermiteInterpolation, RefusesWhatItCannotBuild) {
    struct Case {
        int32_t e, na, nb;
        double c, d;
    };
    const Case cases[] = {{3, 1, 1, 1.0, 1.0},
                          {3, 1, 1, 2.0, 1.0},
                          {3, -1, 1, 0.0, 1.0},
                          {3, 10, 10, 0.0, 1.0},
                          {0, 1, 1, 0.0, 1.0}};
    for (const Case& c : cases) {
        const double range[2] = {c.c, c.d};
        const std::vector<double> data(3 * 22, 1.0);
        std::vector<double> coeffs(3 * 22, 5.0);
        int32_t count = -4, status = 0;
        mrpg2d(&c.e, range, &c.na, &c.nb, data.data(), &count, coeffs.data(), &status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(count, -4);
        EXPECT_EQ(coeffs[0], 5.0);
    }
}

} // namespace
} // namespace qrk::test
