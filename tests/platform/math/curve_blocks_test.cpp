// Curve blocks: points, derivatives and derivative blocks against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/math/curve_blocks.h"

namespace {

// P(t) = (1 + 2t - t^2 + 0.5t^3, 3 - t^3, 2t) held with leading size 3 for dimension 2 and 3.
const double cubic[12] = {1, 3, 0, 2, 0, 2, -1, 0, 0, 0.5, -1, 0};

double x_derivative(int k, double t) {
    switch (k) {
    case 0:
        return 1 + 2 * t - t * t + 0.5 * t * t * t;
    case 1:
        return 2 - 2 * t + 1.5 * t * t;
    case 2:
        return -2 + 3 * t;
    case 3:
        return 3;
    default:
        return 0;
    }
}

double y_derivative(int k, double t) {
    switch (k) {
    case 0:
        return 3 - t * t * t;
    case 1:
        return -3 * t * t;
    case 2:
        return -6 * t;
    case 3:
        return -6;
    default:
        return 0;
    }
}

TEST(CurveBlocks, PointWithLeadingSize) {
    const int32_t d = 2, n = 4, ld = 3;
    for (double t : {-1.5, 0.0, 0.3, 1.0, 2.0}) {
        double p[2];
        mpocrb(&d, &n, cubic, &ld, &t, p);
        EXPECT_NEAR(p[0], x_derivative(0, t), 1e-14);
        EXPECT_NEAR(p[1], y_derivative(0, t), 1e-14);
    }
    const int32_t none = 0;
    const double t = 0.7;
    double p[2] = {5, 5};
    mpocrb(&d, &none, cubic, &ld, &t, p);
    EXPECT_EQ(p[0], 0.0);
}

TEST(CurveBlocks, DerivativesOfEveryOrder) {
    const int32_t d = 3, n = 4;
    for (double t : {-0.5, 0.25, 1.5}) {
        for (int32_t k = 0; k <= 5; ++k) {
            double v[3];
            mdrvck(&n, &d, cubic, &k, &t, v);
            EXPECT_NEAR(v[0], x_derivative(k, t), 1e-13) << "order " << k;
            EXPECT_NEAR(v[1], y_derivative(k, t), 1e-13) << "order " << k;
            EXPECT_NEAR(v[2], k == 0 ? 2 * t : k == 1 ? 2 : 0, 1e-13);
        }
        const int32_t top = 4;
        double all[15];
        int32_t status = -1;
        mdrvcb(&top, &d, &n, cubic, &t, all, &status);
        ASSERT_EQ(status, 0);
        for (int k = 0; k <= top; ++k) {
            EXPECT_NEAR(all[3 * k], x_derivative(k, t), 1e-13);
            EXPECT_NEAR(all[3 * k + 1], y_derivative(k, t), 1e-13);
        }
    }
    const int32_t bad = -1;
    const double t = 0;
    double out[3];
    int32_t status = 0;
    mdrvcb(&bad, &d, &n, cubic, &t, out, &status);
    EXPECT_EQ(status, 1);
}

TEST(CurveBlocks, DerivativeBlocks) {
    const int32_t d = 3, n = 4;
    for (int32_t k : {1, 2, 4}) {
        std::vector<double> block(12, -7.0);
        int32_t count = -1;
        mcdriv(&d, &n, cubic, &k, &count, block.data());
        EXPECT_EQ(count, k < n ? n - k : 1);
        for (double t : {-1.0, 0.5}) {
            double v[3];
            const int32_t ld = 3;
            mpocrb(&d, &count, block.data(), &ld, &t, v);
            EXPECT_NEAR(v[0], x_derivative(k, t), 1e-13) << "order " << k;
            EXPECT_NEAR(v[1], y_derivative(k, t), 1e-13) << "order " << k;
        }
    }

    // derivc: a plane curve's derivative stored three reals apart, its count n - 1; a caller
    // that passes n - 1 in gets the same back.
    const int32_t d2 = 2;
    const double plane[8] = {1, 3, 2, 0, -1, 0, 0.5, -1};
    double out[9];
    int32_t count = 3;
    derivc(&d2, &n, plane, &count, out);
    EXPECT_EQ(count, 3);
    const double expected[9] = {2, 0, 0, -2, 0, 0, 1.5, -3, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
    const int32_t one = 1;
    derivc(&d2, &one, plane, &count, out);
    EXPECT_EQ(count, 0);
}

TEST(CurveBlocks, DegreeElevationKeepsTheCurve) {
    const int32_t d = 3, m = 7;
    std::vector<double> block(cubic, cubic + 12);
    block.resize(3 * 7, 9.0);
    int32_t n = 4, status = -1;
    maugcv(&d, &n, block.data(), &m, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(n, 7);
    for (double t : {-0.5, 0.8}) {
        double p[3];
        mpocrb(&d, &n, block.data(), &d, &t, p);
        EXPECT_NEAR(p[0], x_derivative(0, t), 1e-14);
        EXPECT_NEAR(p[1], y_derivative(0, t), 1e-14);
    }
    const int32_t too_many = 22;
    maugcv(&d, &n, block.data(), &too_many, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(n, 7);
}

} // namespace
