// Power blocks of control polygons: the round trip through cpolyg at the transform's own
// condition, exact lines and constants, a leading size beyond the dimension, refusals.
#include "platform/math/control_polygons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "closed_form_checks.h"
#include "platform/math/boxes.h"

namespace qrk::test {
namespace {

// Coefficients in [-1, 1] of a block of dimension 3 held with leading size 4.
std::vector<double> random_block(int n, unsigned seed) {
    // An explicit seed makes each block repeatable, so a failing case can be run again with the
    // same numbers.
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    // Coefficient k starts at 4k. Its fourth real is padding for dimension 3 and gets a random
    // value too, so comparisons must stop at component 2.
    std::vector<double> block(4 * static_cast<std::size_t>(n));
    for (double& x : block)
        x = uniform(engine);
    return block;
}

TEST(ControlPolygons, RoundTripThroughCpolygKeepsTheTransformsDigits) {
    struct Case {
        int32_t n;
        double tol;
    };
    // 1e-12 cannot be met at 21 coefficients: the transform itself loses about 9 digits there.
    for (const Case c : {Case{8, 1e-12}, Case{21, 1e-6}}) {
        for (unsigned seed = 1; seed <= 5; ++seed) {
            const std::vector<double> block = random_block(c.n, seed);
            const int32_t d = 3, ld = 4;
            // The 9.0 lies outside the range of the random coefficients, so any value copied into
            // the padding of back would show up in the check below.
            std::vector<double> poles(block.size()), back(block.size(), 9.0);
            int32_t status = -1;
            cpolyg(&d, &ld, &c.n, block.data(), poles.data(), &status);
            ASSERT_EQ(status, 0);
            polygc(&d, &ld, &c.n, poles.data(), back.data(), &status);
            ASSERT_EQ(status, 0);
            for (int k = 0; k < c.n; ++k) {
                for (int r = 0; r < 3; ++r)
                    EXPECT_TRUE(close_to(back[r + 4 * k], block[r + 4 * k], c.tol))
                        << "n " << c.n << " coefficient " << k << " component " << r;
                EXPECT_EQ(back[3 + 4 * k], 9.0) << "padding written";
            }
            // In place, the same values.
            polygc(&d, &ld, &c.n, poles.data(), poles.data(), &status);
            // This call overwrote the poles, so it has to come after the separate-output call that
            // filled back. Equality is exact here: sharing one array for input and output may not
            // change any value.
            ASSERT_EQ(status, 0);
            for (int k = 0; k < c.n; ++k)
                for (int r = 0; r < 3; ++r)
                    EXPECT_EQ(poles[r + 4 * k], back[r + 4 * k]);
        }
    }
}

TEST(ControlPolygons, IntegerAndEqualPolesComeOutExactly) {
    const int32_t d = 1, ld = 1, n = 21;
    std::vector<double> poles(n), block(n);
    for (int i = 0; i < n; ++i)
        poles[i] = i;
    int32_t status = -1;
    polygc(&d, &ld, &n, poles.data(), block.data(), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(block[0], 0.0);
    EXPECT_EQ(block[1], 20.0);
    for (int k = 2; k < n; ++k)
        EXPECT_EQ(block[k], 0.0) << "coefficient " << k;
    // 0.3 has no exact binary form, yet differences of equal poles are exactly zero, so the
    // constant must come back unchanged.
    std::fill(poles.begin(), poles.end(), 0.3);
    polygc(&d, &ld, &n, poles.data(), block.data(), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(block[0], 0.3);
    for (int k = 1; k < n; ++k)
        EXPECT_EQ(block[k], 0.0) << "coefficient " << k;
}

TEST(ControlPolygons, RefusesBadSizesWithoutWriting) {
    struct Case {
        int32_t d, ld, n;
    };
    // In order: no dimension, a leading size below the dimension, no coefficients, and one
    // coefficient more than the 21 accepted above.
    for (const Case c : {Case{0, 1, 3}, Case{3, 2, 3}, Case{1, 1, 0}, Case{1, 1, 22}}) {
        const std::vector<double> poles(100, 1.0);
        std::vector<double> block(100, 5.0);
        // Status starts at 0, so the 1 expected below can only come from the call.
        int32_t status = 0;
        polygc(&c.d, &c.ld, &c.n, poles.data(), block.data(), &status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(block[0], 5.0);
    }
}

} // namespace
} // namespace qrk::test
