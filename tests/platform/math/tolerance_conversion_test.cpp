// The derivative tolerances of a distance tolerance at the two ends of a range.
#include "platform/math/tolerance_conversion.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "closed_form_checks.h"

namespace qrk::test {
namespace {

// Each test hands mrpg1d a tolerance, a range and an order for each end, and checks the values and
// status it returns. The values for the first end, orders 0 to n0, come first, then those for the
// second end, and an order of -1 means no values for that end. Order k is expected to be tol * k!
// / L^k for a range of length L: with L = 0.5 and k = 3, 0.001 * 6 / 0.125 = 0.048.
TEST(ToleranceConversion, TaylorTermBoundsAtBothEnds) {
    struct Case {
        double a, b;
        int32_t n0, n1;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {0.0, 2.0, 2, 1, {0.001, 0.0005, 0.0005, 0.001, 0.0005}},
        {0.0, 1.0, 2, -1, {0.001, 0.001, 0.002}},
        {-3.0, -2.5, -1, 3, {0.001, 0.002, 0.008, 0.048}},
    };
    const double tol = 0.001;
    const int32_t mode = 1;
    for (const Case& c : cases) {
        const double range[2] = {c.a, c.b};
        // One extra slot holds -7 as a sentinel, so a write past (n0 + 1) + (n1 + 1) values shows.
        std::vector<double> values(c.expected.size() + 1, -7.0);
        int32_t status = -1;
        mrpg1d(&tol, range, &c.n0, &c.n1, &mode, values.data(), &status);
        ASSERT_EQ(status, 0);
        for (std::size_t j = 0; j < c.expected.size(); ++j)
            EXPECT_TRUE(close_to(values[j], c.expected[j], 1e-18)) << "value " << j;
        EXPECT_EQ(values.back(), -7.0) << "written beyond the counts";
    }
}

TEST(ToleranceConversion, RefusesBadArgumentsWithoutWriting) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double tol, a, b;
        int32_t n0, n1, mode;
    };
    // In order: empty range, reversed range, negative tolerance, NaN tolerance, NaN bound, order
    // below -1, order 21, mode 0.
    const Case cases[] = {
        {0.001, 1.0, 1.0, 1, 1, 1},  {0.001, 1.0, 0.0, 1, 1, 1}, {-0.1, 0.0, 1.0, 1, 1, 1},
        {nan, 0.0, 1.0, 1, 1, 1},    {0.001, 0.0, nan, 1, 1, 1}, {0.001, 0.0, 1.0, -2, 1, 1},
        {0.001, 0.0, 1.0, 1, 21, 1}, {0.001, 0.0, 1.0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        const double range[2] = {c.a, c.b};
        double values[4] = {-7.0, -7.0, -7.0, -7.0};
        int32_t status = 0;
        mrpg1d(&c.tol, range, &c.n0, &c.n1, &c.mode, values, &status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(values[0], -7.0);
    }
}

} // namespace
} // namespace qrk::test
