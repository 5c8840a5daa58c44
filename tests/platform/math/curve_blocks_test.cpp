// Curve blocks: points, derivatives and derivative blocks against closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/vector.h"

namespace {

// P(t) = (1 + 2t - t^2 + 0.5t^3, 3 - t^3, 2t) held with leading size 3 for dimension 2 and 3.
const double cubic[12] = {1, 3, 0, 2, 0, 2, -1, 0, 0, 0.5, -1, 0};

// The k-th derivative of the fixture's x, worked out by hand. Orders above 3 fall to the default
// because a cubic has none left.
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

// The same for y = 3 - t^3, whose linear and quadratic coefficients are zero.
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
    // Dimension 2 with leading size 3 makes the evaluation step over the z component. A wrong
    // stride would mix z into x or y.
    const int32_t d = 2, n = 4, ld = 3;
    for (double t : {-1.5, 0.0, 0.3, 1.0, 2.0}) {
        double p[2];
        mpocrb(&d, &n, cubic, &ld, &t, p);
        EXPECT_NEAR(p[0], x_derivative(0, t), 1e-14);
        EXPECT_NEAR(p[1], y_derivative(0, t), 1e-14);
    }
    // With no coefficients the point is zero; the 5 put in beforehand shows that it is really
    // written.
    const int32_t none = 0;
    const double t = 0.7;
    double p[2] = {5, 5};
    mpocrb(&d, &none, cubic, &ld, &t, p);
    EXPECT_EQ(p[0], 0.0);
}

TEST(CurveBlocks, DerivativesOfEveryOrder) {
    const int32_t d = 3, n = 4;
    for (double t : {-0.5, 0.25, 1.5}) {
        // Orders 4 and 5 exceed the degree of the cubic and must give zero vectors, not an error.
        for (int32_t k = 0; k <= 5; ++k) {
            double v[3];
            mdrvck(&n, &d, cubic, &k, &t, v);
            EXPECT_NEAR(v[0], x_derivative(k, t), 1e-13) << "order " << k;
            EXPECT_NEAR(v[1], y_derivative(k, t), 1e-13) << "order " << k;
            EXPECT_NEAR(v[2], k == 0 ? 2 * t : k == 1 ? 2 : 0, 1e-13);
        }
        // Orders 0 to 4 come back in one call, three reals per order, hence 15 reals with order k
        // starting at 3k.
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
    // A negative top order is refused. Status is reset to 0 first so that the 1 is known to come
    // from this call.
    const int32_t bad = -1;
    const double t = 0;
    double out[3];
    int32_t status = 0;
    mdrvcb(&bad, &d, &n, cubic, &t, out, &status);
    EXPECT_EQ(status, 1);
}

TEST(CurveBlocks, DerivativeBlocks) {
    const int32_t d = 3, n = 4;
    // Order 4 equals the coefficient count, so nothing is left to differentiate. The result is
    // still one coefficient, a zero vector, and can be evaluated like any other block. Orders 1
    // and 2 leave 3 and 2 coefficients.
    for (int32_t k : {1, 2, 4}) {
        std::vector<double> block(12, -7.0);
        int32_t count = -1;
        mcdriv(&d, &n, cubic, &k, &count, block.data());
        EXPECT_EQ(count, k < n ? n - k : 1);
        for (double t : {-1.0, 0.5}) {
            double v[3];
            const int32_t ld = 3;
            // The derivative block is evaluated as a curve of its own, using the returned count,
            // so a wrong count spoils the values as well.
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
    // Coefficient k is multiplied by k and moves down one place: x gives 1*2, 2*(-1), 3*0.5 and y
    // gives 0, 0, 3*(-1). The third real of each triple must be written as zero, since out is not
    // initialised.
    const double expected[9] = {2, 0, 0, -2, 0, 0, 1.5, -3, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
    // Unlike mcdriv, derivc reports a count of 0 for the derivative of a constant.
    const int32_t one = 1;
    derivc(&d2, &one, plane, &count, out);
    EXPECT_EQ(count, 0);
}

TEST(CurveBlocks, DegreeElevationKeepsTheCurve) {
    const int32_t d = 3, m = 7;
    std::vector<double> block(cubic, cubic + 12);
    // The room for the added coefficients holds 9.0, so the points below agree only if the
    // elevation clears it.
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
    // A refused target must leave n at the 7 set by the successful call.
    const int32_t too_many = 22;
    maugcv(&d, &n, block.data(), &too_many, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(n, 7);
}

// The plane cubic (x, y) of the fixture held as a 2D block.
const double plane_cubic[8] = {1, 3, 2, 0, -1, 0, 0.5, -1};

TEST(CurveBlocks, PlanePoint) {
    const int32_t n = 4;
    for (double t : {-1.5, 0.0, 0.3, 1.0}) {
        double p[2];
        vpscr2(&n, plane_cubic, &t, p);
        EXPECT_NEAR(p[0], x_derivative(0, t), 1e-14);
        EXPECT_NEAR(p[1], y_derivative(0, t), 1e-14);
    }
    // The trace is emptied first so that the single message expected below belongs to the call
    // without coefficients.
    qrk::db::clear_message_trace();
    const int32_t none = 0;
    const double t = 0.5;
    double p[2] = {5, 5};
    vpscr2(&none, plane_cubic, &t, p);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 0.0);
    ASSERT_EQ(qrk::db::message_trace().size(), 1u);
    EXPECT_EQ(qrk::db::message_trace()[0].name, "VPSCR2");
}

TEST(CurveBlocks, ReversalRunsTheCurveBackwards) {
    // (t, t^2, t^3) reversed is (1 - s, (1 - s)^2, (1 - s)^3), exactly.
    std::vector<double> twisted = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Stored by coefficient: (1 - s)^2 = 1 - 2s + s^2 and (1 - s)^3 = 1 - 3s + 3s^2 - s^3 fill the
    // second and third components. All values are small integers, so the vectors can be compared
    // exactly.
    const std::vector<double> expected = {1, 1, 1, -1, -2, -3, 0, 1, 3, 0, 0, -1};
    const int32_t four = 4;
    std::vector<double> out(12, -7.0);
    int32_t status = -9;
    vcvinv(&four, twisted.data(), out.data(), &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(out, expected);
    const std::vector<double> original = twisted;
    vcvinv(&four, out.data(), out.data(), &status); // in place, twice: the block back
    ASSERT_EQ(status, 0);
    EXPECT_EQ(out, original);

    // A 2D block of the full 21 coefficients, c_k = (1/(k+1), (-0.9)^k): C(1 - s) at s.
    const int32_t n = 21;
    std::vector<double> plane(42), back(42);
    for (int k = 0; k < n; ++k) {
        plane[2 * k] = 1.0 / (k + 1);
        plane[2 * k + 1] = std::pow(-0.9, k);
    }
    vcvin2(&n, plane.data(), back.data(), &status);
    ASSERT_EQ(status, 0);
    const int32_t two = 2;
    for (double s : {0.0, 0.2, 0.5, 0.9, 1.0}) {
        // The original is evaluated at 1 - s and the reversed block at s, so s = 0 compares the
        // old end with the new start.
        const double t = 1 - s;
        double p[2], q[2];
        mpocrb(&two, &n, plane.data(), &two, &t, p);
        mpocrb(&two, &n, back.data(), &two, &s, q);
        // Rounding of the shift: about n^2 units on sum |c_k| 2^k, well below 1e-9 here.
        EXPECT_NEAR(q[0], p[0], 1e-9) << s;
        EXPECT_NEAR(q[1], p[1], 1e-9) << s;
    }
    for (const int32_t bad : {0, 22}) {
        // 66 reals would hold 22 coefficients in space. The input holds only four, so the count
        // has to be refused before any coefficient is read.
        std::vector<double> untouched(66, -7.0);
        vcvinv(&bad, twisted.data(), untouched.data(), &status);
        EXPECT_EQ(status, 1);
        vcvin2(&bad, twisted.data(), untouched.data(), &status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(untouched[0], -7.0);
    }
}

// Runs mbtpnp on its own copy of the coefficients, with a work array of the same length but at
// least one real. If the call writes no bound, the -7 set here is returned, so callers check
// status first.
double bound(std::vector<double> poly, double a, double b, int32_t* status) {
    const int32_t m = static_cast<int32_t>(poly.size());
    const double interval[2] = {a, b};
    std::vector<double> work(std::max<std::size_t>(poly.size(), 1));
    double value = -7.0;
    mbtpnp(&m, poly.data(), interval, &value, work.data(), status);
    return value;
}

TEST(PolynomialBound, ClosedFormsAreTight) {
    struct Case {
        std::vector<double> poly;
        double a, b, maximum;
    };
    // Coefficients are in ascending order. On [-1.5, -0.5] the square (t - 0.5)^2 is largest at
    // -1.5, where it is (-2)^2 = 4. The constant -3 expects -3, so the bound is on the signed
    // value, not on its magnitude.
    const Case cases[] = {
        {{0, 0, 1}, 0, 1, 1.0},           // t^2
        {{0.25, -1, 1}, 0, 1, 0.25},      // (t - 0.5)^2
        {{0.25, -1, 1}, 0.2, 0.3, 0.09},  // on a piece: its value at 0.2
        {{0.25, -1, 1}, -1.5, -0.5, 4.0}, // a negative interval
        {{-3}, 2, 2, -3.0},               // a constant on a point
    };
    for (const Case& c : cases) {
        int32_t status = -9;
        const double value = bound(c.poly, c.a, c.b, &status);
        ASSERT_EQ(status, 0);
        // The bound may exceed the true maximum by rounding only, and may not fall below it.
        EXPECT_GE(value, c.maximum) << c.a << " " << c.b;
        EXPECT_LE(value, c.maximum + 1e-12) << c.a << " " << c.b;
    }
}

TEST(PolynomialBound, HighDegreeBoundIsNeverBelowItsValues) {
    std::vector<double> poly(41);
    for (int k = 0; k < 41; ++k)
        poly[k] = std::cos(1.7 * k) * std::pow(1.3, k % 7);
    const double a = -0.7, b = 0.95;
    int32_t status = -9;
    const double value = bound(poly, a, b, &status);
    ASSERT_EQ(status, 0);
    long double largest = -1e300L;
    // Samples include both ends of the interval. Their largest value cannot exceed the true
    // maximum, so a valid bound must reach it; how tight the bound is at this degree is not
    // tested.
    for (int i = 0; i <= 10000; ++i) {
        const long double t = a + (b - a) * i / 10000.0L;
        long double p = 0.0L;
        for (int k = 40; k >= 0; --k)
            p = p * t + poly[k];
        largest = std::max(largest, p);
    }
    EXPECT_GE(value, static_cast<double>(largest));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Bad {
        std::size_t m;
        double a, b, first;
    };
    // In order: one coefficient more than the 42 accepted below, none at all, a reversed interval,
    // a NaN end and a NaN coefficient. Each must give status 1 and leave the value alone.
    const Bad bad[] = {{43, 0, 1, 1}, {0, 0, 1, 1}, {3, 1, 0, 1}, {3, 0, nan, 1}, {3, 0, 1, nan}};
    for (const Bad& c : bad) {
        // At least one real is kept even for a count of 0, so that the first one can be set.
        std::vector<double> p(std::max<std::size_t>(c.m, 1), 0.5);
        p[0] = c.first;
        int32_t m = static_cast<int32_t>(c.m), st = -9;
        const double interval[2] = {c.a, c.b};
        std::vector<double> work(p.size());
        double v = -7.0;
        mbtpnp(&m, p.data(), interval, &v, work.data(), &st);
        EXPECT_EQ(st, 1) << c.m << " " << c.a << " " << c.b;
        EXPECT_EQ(v, -7.0);
    }
    // The largest accepted count: t^41 on [0, 1] reaches 1 at t = 1.
    std::vector<double> full(42, 0.0);
    full[41] = 1.0;
    EXPECT_GE(bound(full, 0, 1, &status), 1.0);
    EXPECT_EQ(status, 0);
}

TEST(CurveBlocks, NullArcToleranceIsTheParametricOne) {
    // The two start values differ, so the equality below fails if neither call writes its result.
    double eps = -1.0, parametric = -2.0;
    mveps3(&eps);
    meps1(&parametric);
    EXPECT_EQ(eps, parametric);
    EXPECT_GT(eps, 0.0);
}

} // namespace
