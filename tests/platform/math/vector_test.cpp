// Vector basics: products, lengths, angles, the guarded determinant and boxes of points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/math/context.h"
#include "platform/math/vector.h"

namespace {

// Calls the vector routines on small inputs with results worked out by hand, plus the inputs where
// a plain formula breaks down: huge and tiny lengths, nearly parallel vectors, singular matrices
// and empty sets. Arguments go by address, dimensions included, which is why the 3 is a named
// constant. The tests are independent except for the last one, which changes the shared math
// context and has to put it back.
constexpr int32_t three = 3;

TEST(VectorBasics, ProductsLengthsAndDistances) {
    const double u[3] = {1.0, 2.0, 3.0};
    const double v[3] = {4.0, -5.0, 6.0};
    EXPECT_DOUBLE_EQ(sc(&three, u, v), 12.0);
    EXPECT_DOUBLE_EQ(zsnorm(&three, u), std::sqrt(14.0));
    double d = -1.0;
    dsptpt(&three, u, v, &d);
    EXPECT_DOUBLE_EQ(d, std::sqrt(9.0 + 49.0 + 9.0));

    // Lengths near the ends of the double range neither overflow nor underflow.
    const double big[3] = {3e200, 4e200, 0.0};
    const double tiny[3] = {3e-200, 4e-200, 0.0};
    EXPECT_DOUBLE_EQ(zsnorm(&three, big), 5e200);
    EXPECT_DOUBLE_EQ(zsnorm(&three, tiny), 5e-200);

    const int32_t none = 0;
    // A dimension of 0 gives an empty sum, so the length and the product are 0.
    EXPECT_EQ(zsnorm(&none, u), 0.0);
    EXPECT_EQ(sc(&none, u, v), 0.0);
}

TEST(VectorBasics, CrossProductMayOverwriteItsInput) {
    const double i[3] = {1.0, 0.0, 0.0};
    double w[3] = {0.0, 1.0, 0.0};
    // Each result component needs two components of the old w, so the routine may not store one
    // before it has read what the others need.
    pvec(i, w, w); // w := i x j = k
    EXPECT_EQ(w[0], 0.0);
    EXPECT_EQ(w[1], 0.0);
    EXPECT_EQ(w[2], 1.0);
}

TEST(VectorBasics, AngleInDegreesAndRadians) {
    struct Case {
        double v[3];
        double radians;
    };
    const double u[3] = {2.0, 0.0, 0.0};
    const Case cases[] = {
        {{0.0, 5.0, 0.0}, std::numbers::pi / 2},
        {{3.0, 0.0, 0.0}, 0.0},
        {{-1.0, 0.0, 0.0}, std::numbers::pi},
        {{1.0, 1.0, 0.0}, std::numbers::pi / 4},
        {{1.0, 1e-9, 0.0}, 1e-9}, // acos would lose this one entirely
        {{-1.0, 1e-9, 0.0}, std::numbers::pi - 1e-9},
    };
    for (const Case& c : cases) {
        double degrees = -1.0, radians = -1.0;
        int32_t status = -1;
        mangle(&three, u, c.v, &degrees, &radians, &status);
        EXPECT_EQ(status, 0);
        // The bound grows with the angle: a fixed 1e-15 for tiny angles, plus about two rounding
        // units of the expected value for angles near pi.
        EXPECT_NEAR(radians, c.radians, 1e-15 + 4e-16 * c.radians);
        EXPECT_NEAR(degrees, c.radians * 180.0 / std::numbers::pi, 1e-12);
    }
    const double zero[3] = {0.0, 0.0, 0.0};
    double degrees = -1.0, radians = -1.0;
    int32_t status = 0;
    // A zero vector has no direction; the call reports 1 and sets the angle to 0.
    mangle(&three, u, zero, &degrees, &radians, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(radians, 0.0);
}

TEST(VectorBasics, GuardedDeterminant) {
    const double threshold = 1e-4;
    // The determinant is a11 * a22 - a12^2. When it is too close to 0, the expected result is the
    // threshold times the larger of the two products, with the sign kept. For a12 = -1 - 1e-9 the
    // determinant is about -2e-9, so the result is -1e-4 * a12^2. A matrix of zeros gives the
    // threshold itself.
    auto det_of = [&](double a11, double a22, double a12) {
        double det = 0.0;
        mtesvp(&a11, &a22, &a12, &threshold, &det);
        return det;
    };
    EXPECT_DOUBLE_EQ(det_of(2.0, 3.0, 1.0), 5.0);
    EXPECT_DOUBLE_EQ(det_of(1.0, 1e-6, 0.0), 1e-6); // diagonal: not singular, however small
    EXPECT_DOUBLE_EQ(det_of(1.0, 1.0, 1.0), 1e-4);  // singular: the bound, never 0
    EXPECT_DOUBLE_EQ(det_of(1.0, 1.0, -1.0 - 1e-9), -1e-4 * (1.0 + 1e-9) * (1.0 + 1e-9));
    EXPECT_DOUBLE_EQ(det_of(0.0, 0.0, 0.0), 1e-4);
}

TEST(VectorBasics, BoxOfPoints) {
    // Points are 4 numbers apart but only 3 are coordinates. The 99 fillers would show up in the
    // extents if the stride were mistaken for the dimension.
    const int32_t count = 3, ld = 4;
    const double points[12] = {1, 5, -2, 99, 4, -1, 0, 99, 2, 2, 7, 99};
    double lower[3], extents[3];
    int32_t code = -1;
    mbtcx2(&three, &count, points, &ld, lower, extents, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lower[0], 1.0);
    EXPECT_EQ(lower[1], -1.0);
    EXPECT_EQ(lower[2], -2.0);
    EXPECT_EQ(extents[0], 3.0);
    EXPECT_EQ(extents[1], 6.0);
    EXPECT_EQ(extents[2], 9.0);
    // An empty set has no box, so code 1 is expected.
    const int32_t none = 0;
    mbtcx2(&three, &none, points, &ld, lower, extents, &code);
    EXPECT_EQ(code, 1);
}

// The tolerances follow the context that mcxcom received; the previous one is sent back after.
TEST(VectorBasics, TolerancesFollowTheReceivedContext) {
    // All 22 slots are saved first, because mcxcom receives the whole context at once. Slots count
    // from 1, so slot 13 is index 12.
    int32_t integers[22];
    double reals[22];
    for (int slot = 1; slot <= 22; ++slot) {
        integers[slot - 1] = qrk::math::context_integer(slot);
        reals[slot - 1] = qrk::math::context_real(slot);
    }
    int32_t ints[22];
    double values[22];
    std::copy(integers, integers + 22, ints);
    std::copy(reals, reals + 22, values);
    values[12] = 2e-7; // DDPARNUL
    values[11] = 3e-8; // DDSPANUL
    const int32_t count = 22;
    int32_t status = -1;
    mcxcom(&count, ints, values, &status);
    ASSERT_EQ(status, 0);
    double eps = 0.0;
    meps1(&eps);
    EXPECT_EQ(eps, 2e-7);
    meps3d(&eps);
    EXPECT_EQ(eps, 3e-8);
    // Later tests in the same process read this context, so the saved values go back.
    mcxcom(&count, integers, reals, &status);
    ASSERT_EQ(status, 0);
    meps1(&eps);
    EXPECT_EQ(eps, reals[12]);
}

} // namespace
