// Local characteristics of curve blocks against closed forms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/math/local_chars.h"

namespace {

// The starting values -1 and -99 are marks that no test expects back, so an order, curvature or
// status that was never written stands out.
struct Result {
    int32_t order = -1, status = -99;
    std::array<double, 3> t{}, n{}, b{};
    double curvature = -1;
    std::array<double, 2> third{};
    std::array<int32_t, 3> flags{};
};

// Runs mprcrb on a block of three components over the interval 0 to 1. The block lists the
// coefficients by rising power, three numbers each, so the factor of t^k starts at block[3 * k].
// Mask 1 asks for the tangent; the tests use 3 and 7 to ask for more.
Result characteristics(const double* block, int32_t count, double t, int32_t mask) {
    Result r;
    const int32_t d = 3;
    const double interval[2] = {0, 1}, tol = 1e-8;
    mprcrb(&d, &count, block, &t, interval, &mask, &tol, &r.order, r.t.data(), r.n.data(),
           r.b.data(), &r.curvature, r.third.data(), r.flags.data(), &r.status);
    return r;
}

TEST(Mprcrb, TwistedCubicAtOrigin) {
    // (t, t^2, t^3) at 0: T = x, N = y, B = z, curvature 2, torsion 3, dk/ds = 0.
    const double cubic[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const Result r = characteristics(cubic, 4, 0.0, 7);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.order, 1);
    const std::array<double, 3> x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(r.t[i], x[i], 1e-15);
        EXPECT_NEAR(r.n[i], y[i], 1e-15);
        EXPECT_NEAR(r.b[i], z[i], 1e-15);
    }
    EXPECT_NEAR(r.curvature, 2.0, 1e-15);
    // third[0] is the torsion and third[1] the rate of curvature along the arc. At 0 the
    // derivatives are (1, 0, 0), (0, 2, 0) and (0, 0, 6), so the torsion is their determinant 12
    // over the squared cross product 4, which is 3.
    EXPECT_NEAR(r.third[0], 3.0, 1e-15);
    EXPECT_NEAR(r.third[1], 0.0, 1e-15);
    EXPECT_EQ(r.flags, (std::array<int32_t, 3>{0, 0, 0}));
}

TEST(Mprcrb, ParabolaCurvatureAndItsRate) {
    // (t, t^2, 0): k = 2 / (1 + 4t^2)^(3/2), dk/dt = -24 t / (1 + 4t^2)^(5/2), torsion 0.
    const double parabola[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // At t = 0.5 q is 2, so the curvature is 2 / 2^1.5, about 0.707.
    const double t = 0.5, q = 1 + 4 * t * t;
    const Result r = characteristics(parabola, 3, t, 7);
    EXPECT_EQ(r.status, 0);
    EXPECT_NEAR(r.curvature, 2 / std::pow(q, 1.5), 1e-15);
    EXPECT_NEAR(r.third[0], 0.0, 1e-15);
    // The last division by sqrt(q) is by the speed ds/dt and turns the rate per t into a rate per
    // unit of arc: -12 / 2^2.5 / sqrt(2) = -1.5.
    EXPECT_NEAR(r.third[1], -24 * t / std::pow(q, 2.5) / std::sqrt(q), 1e-14);
    // The normal points to the inside of the bend: (-2t, 1, 0) / sqrt(q).
    EXPECT_NEAR(r.n[0], -2 * t / std::sqrt(q), 1e-15);
    EXPECT_NEAR(r.n[1], 1 / std::sqrt(q), 1e-15);
    // Mask 1: the tangent alone.
    const Result first = characteristics(parabola, 3, t, 1);
    EXPECT_EQ(first.status, 0);
    // The field started at -1, so 0 shows that the routine writes the curvature even when the mask
    // does not ask for it.
    EXPECT_EQ(first.curvature, 0.0);
    EXPECT_EQ(first.n, (std::array<double, 3>{0, 0, 0}));
}

// Negative statuses go with a tangent that can still be used, which is checked in both cases; the
// positive ones at the end are refusals.
TEST(Mprcrb, DegenerateCases) {
    const double line[6] = {0, 0, 0, 1, 1, 0};
    const Result straight = characteristics(line, 2, 0.5, 7);
    EXPECT_EQ(straight.status, -2);
    // The second derivative of (t, t, 0) is zero, so the tangent flag stays 0 while the two for
    // the normal and the third-order values are raised.
    EXPECT_EQ(straight.flags, (std::array<int32_t, 3>{0, 1, 1}));
    EXPECT_NEAR(straight.t[0], 1 / std::sqrt(2.0), 1e-15);

    // The curve (t^2, t^3, 0) stands still at t = 0. The tangent then comes from the second
    // derivative (2, 0, 0), which is why the order is 2 and the tangent is the x axis.
    const double cusp[12] = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    const Result tip = characteristics(cusp, 4, 0.0, 3);
    EXPECT_EQ(tip.status, -1);
    EXPECT_EQ(tip.order, 2);
    EXPECT_EQ(tip.flags, (std::array<int32_t, 3>{1, 1, 0}));
    EXPECT_NEAR(tip.t[0], 1.0, 1e-15);

    const double point[3] = {1, 2, 3};
    // A constant block has no nonzero derivative of any order, so there is no direction to return.
    EXPECT_EQ(characteristics(point, 1, 0.5, 7).status, 2);
    EXPECT_EQ(characteristics(line, 2, 0.5, 2).status, 1);
    // The array holds only two coefficients, so a count of 22 has to be refused before the block
    // is read.
    EXPECT_EQ(characteristics(line, 22, 0.5, 7).status, 1);
}

// A block of fewer than three components reads as the same block padded with zero components.
TEST(Mprcrb, PlanarAndLinearBlocksMatchTheirSpaceForm) {
    // A parabola (t, t^2) turned by 0.3 radian in its plane: k = 2 / q^(3/2), q = 1 + 4t^2, the
    // tangent the turned (1, 2t) / sqrt(q), the normal the turned (-2t, 1) / sqrt(q).
    const double c = std::cos(0.3), s = std::sin(0.3), t = 0.5, q = 1 + 4 * t * t;
    // The factor of t is (1, 0) turned into (c, s), and the factor of t^2 is (0, 1) turned into
    // (-s, c).
    const double planar[6] = {0, 0, c, s, -s, c};
    const double planar_in_space[9] = {0, 0, 0, c, s, 0, -s, c, 0};
    // x = 1 + t + t^2 + t^3: straight, so its curvature is 0.
    const double linear[4] = {1, 1, 1, 1};
    const double linear_in_space[12] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
    struct Case {
        int32_t d, count;
        const double* block;
        const double* space;
    };
    const Case cases[] = {{2, 3, planar, planar_in_space}, {1, 4, linear, linear_in_space}};
    for (const Case& k : cases) {
        for (const int32_t mask : {1, 3, 7}) {
            Result r, expected = characteristics(k.space, k.count, t, mask);
            const double interval[2] = {0, 1}, tol = 1e-8;
            int32_t count = k.count;
            mprcrb(&k.d, &count, k.block, &t, interval, &mask, &tol, &r.order, r.t.data(),
                   r.n.data(), r.b.data(), &r.curvature, r.third.data(), r.flags.data(), &r.status);
            // This and the comparisons below are exact: padding with zeros must not change even
            // the last bit. For the linear block with masks 3 and 7 the two forms must agree on a
            // degenerate outcome too.
            EXPECT_EQ(r.status, expected.status) << k.d << " " << mask;
            EXPECT_EQ(r.order, expected.order) << k.d;
            EXPECT_EQ(r.t, expected.t) << k.d << " " << mask;
            EXPECT_EQ(r.n, expected.n) << k.d << " " << mask;
            EXPECT_EQ(r.b, expected.b) << k.d << " " << mask;
            EXPECT_EQ(r.curvature, expected.curvature) << k.d << " " << mask;
            EXPECT_EQ(r.third, expected.third) << k.d << " " << mask;
            EXPECT_EQ(r.flags, expected.flags) << k.d << " " << mask;
        }
    }
    // The loop only shows that the two forms agree with each other; from here on the space form
    // itself is held against the closed forms.
    const Result r = characteristics(planar_in_space, 3, t, 7);
    EXPECT_EQ(r.status, 0);
    EXPECT_NEAR(r.curvature, 2 / std::pow(q, 1.5), 1e-15);
    const double along[2] = {1 / std::sqrt(q), 2 * t / std::sqrt(q)};
    const double across[2] = {-2 * t / std::sqrt(q), 1 / std::sqrt(q)};
    EXPECT_NEAR(r.t[0], c * along[0] - s * along[1], 1e-15);
    EXPECT_NEAR(r.t[1], s * along[0] + c * along[1], 1e-15);
    EXPECT_NEAR(r.n[0], c * across[0] - s * across[1], 1e-15);
    EXPECT_NEAR(r.n[1], s * across[0] + c * across[1], 1e-15);
    // The parabola bends to the left and a turn within the plane keeps it so, hence the binormal
    // is +z and not -z.
    EXPECT_NEAR(r.b[2], 1.0, 1e-15);
    const Result straight = characteristics(linear_in_space, 4, t, 7);
    EXPECT_EQ(straight.status, -2);
    EXPECT_NEAR(straight.t[0], 1.0, 1e-15);
}

} // namespace
