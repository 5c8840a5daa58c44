// Arc length and its inverse against closed forms and a high-order reference integral.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/math/arc_length.h"

namespace {

// Measures curves given by power-basis coefficients, and curves lying on patches, then inverts the
// measurement to find the parameter at a given fraction of a length. Expected values come from
// closed forms such as 5 for the segment, or from a separate Gauss-Legendre sum where no simple
// form exists. Dimensions, sizes and tolerances are passed by address, which is why even plain
// numbers are named constants here. Length and inverse routines have their own status codes, so a
// code must be read against the routine that gave it.
const int32_t three = 3;

// The segment (0, 0, 0) + (3, 4, 0) t.
const double segment[6] = {0, 0, 0, 3, 4, 0};

// A quarter of the unit circle as a cubic Bezier curve, in the power basis.
std::vector<double> quarter_circle() {
    // With this handle length the cubic meets the circle at its middle: x(0.5) = (1 + 3 + 3k) / 8
    // = 0.7071, the same as y by symmetry.
    const double k = 0.5522847498307936;
    const double p[4][3] = {{1, 0, 0}, {1, k, 0}, {k, 1, 0}, {0, 1, 0}};
    std::vector<double> c(12);
    for (int r = 0; r < 3; ++r) {
        c[r] = p[0][r];
        // Turns Bezier points into powers of t. For y the points 0, k, 1, 1 give about 0, 1.657,
        // -0.314 and -0.343, whose sum is 1, the end point.
        c[r + 3] = 3 * (p[1][r] - p[0][r]);
        c[r + 6] = 3 * (p[2][r] - 2 * p[1][r] + p[0][r]);
        c[r + 9] = p[3][r] - 3 * p[2][r] + 3 * p[1][r] - p[0][r];
    }
    return c;
}

// Composite 5-point Gauss-Legendre over many subintervals.
template <class F> double reference_integral(const F& f, double a, double b, int pieces) {
    // Nodes and weights for [-1, 1]. The weights add up to 2, which is why the sum below carries
    // the factor 0.5 * h.
    const double x[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                         0.9061798459386640};
    const double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                         0.4786286704993665, 0.2369268850561891};
    double sum = 0.0;
    const double h = (b - a) / pieces;
    for (int i = 0; i < pieces; ++i)
        for (int k = 0; k < 5; ++k)
            sum += w[k] * f(a + h * (i + 0.5 + 0.5 * x[k])) * 0.5 * h;
    return sum;
}

TEST(Mcglc1, SegmentIsFiveEitherWay) {
    const int32_t n = 2;
    const double tol = 1e-9;
    // Swapping the limits must still give a positive length of 5.
    for (auto [t1, t2] : {std::array{0.0, 1.0}, std::array{1.0, 0.0}}) {
        double length = -1, error = -1;
        int32_t code = -1;
        mcglc1(&three, &three, &n, segment, &t1, &t2, &tol, &length, &error, &code);
        EXPECT_EQ(code, 0);
        EXPECT_NEAR(length, 5.0, 1e-14);
        EXPECT_LE(error, tol);
    }
}

TEST(Mcglc1, QuarterCircleCubicMatchesReference) {
    const auto c = quarter_circle();
    const int32_t n = 4;
    auto speed = [&](double t) {
        double s = 0;
        for (int r = 0; r < 3; ++r) {
            // The derivative of a cubic in power form; the speed is the length of this vector.
            const double v = c[r + 3] + 2 * c[r + 6] * t + 3 * c[r + 9] * t * t;
            s += v * v;
        }
        return std::sqrt(s);
    };
    // 2000 subintervals with 5 nodes make 10000 evaluations, so the reference's own error should
    // be far below the 1e-12 allowed when comparing.
    const double reference = reference_integral(speed, 0.0, 1.0, 2000);
    const double t1 = 0, t2 = 1, tol = 1e-13;
    double length, error;
    int32_t code;
    mcglc1(&three, &three, &n, c.data(), &t1, &t2, &tol, &length, &error, &code);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(length, reference, 1e-12) << "ratio " << std::abs(length - reference) / 1e-12;
    EXPECT_NEAR(length, M_PI / 2, 1e-3); // the cubic stays within 3e-4 of the circle
}

TEST(Mcglc1, UnreachableToleranceIsUsableCodeOne) {
    const auto c = quarter_circle();
    const int32_t n = 4;
    // No double-precision sum can prove an error this small, so the routine has to give up and
    // still hand back its best length.
    const double t1 = 0, t2 = 1, tol = 1e-300;
    double length, error;
    int32_t code;
    mcglc1(&three, &three, &n, c.data(), &t1, &t2, &tol, &length, &error, &code);
    EXPECT_EQ(code, 1);
    EXPECT_NEAR(length, M_PI / 2, 1e-3);
    EXPECT_GT(error, 0.0);
}

TEST(Mcglc1, BadArgumentsGiveCodeTwo) {
    const int32_t n = 2, bad_n = 22, one = 1, zero = 0;
    const double t1 = 0, t2 = 1, tol = 1e-9, no_tol = 0;
    double length, error;
    int32_t code;
    // One argument is wrong in each call. The segment has just two coefficients, so the count 22
    // must be refused before any coefficient is read.
    mcglc1(&three, &three, &bad_n, segment, &t1, &t2, &tol, &length, &error, &code);
    EXPECT_EQ(code, 2);
    mcglc1(&three, &one, &n, segment, &t1, &t2, &tol, &length, &error, &code);
    EXPECT_EQ(code, 2);
    mcglc1(&zero, &three, &n, segment, &t1, &t2, &tol, &length, &error, &code);
    EXPECT_EQ(code, 2);
    mcglc1(&three, &three, &n, segment, &t1, &t2, &no_tol, &length, &error, &code);
    EXPECT_EQ(code, 2);
}

TEST(Mcglc2, LineThroughScaledPlane) {
    // S(u, v) = (2u, 3v, 0) and the curve (t, t): length sqrt(13) on [0, 1].
    const double patch[12] = {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0};
    const double curve[4] = {0, 0, 1, 1};
    const int32_t nc = 2, pd = 3, nu = 2, nv = 2;
    const double t1 = 0, t2 = 1, tol = 1e-10;
    double length, error;
    int32_t code;
    // On the patch the curve becomes (2t, 3t, 0) with constant speed sqrt(4 + 9), so a very tight
    // comparison is fair.
    mcglc2(&nc, curve, &pd, &nu, &nv, patch, &t1, &t2, &tol, &length, &error, &code);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(length, std::sqrt(13.0), 1e-13);
}

TEST(Mposcv, FractionsOfSegmentAndParabola) {
    const double zero = 0.0, tol = 1e-11;
    // The segment: the arc is 5t. The parabola x = t^2 on [0, 1]: the arc is t^2.
    const double parabola[9] = {0, 0, 0, 0, 0, 0, 1, 0, 0};
    struct Case {
        const double* block;
        int32_t n;
        double length, fraction, expected;
    };
    // The target arc is length times fraction, with the length taken as the caller gives it: 10 *
    // 0.25 = 2.5 on the segment gives t = 0.5, although the segment measures 5. A fraction of 1.5
    // is followed past the end of the interval, to t = sqrt(1.5), about 1.22.
    const Case cases[] = {{segment, 2, 5.0, 0.5, 0.5},   {segment, 2, 5.0, 0.0, 0.0},
                          {segment, 2, 5.0, 1.0, 1.0},   {segment, 2, 10.0, 0.25, 0.5},
                          {parabola, 3, 1.0, 0.25, 0.5}, {parabola, 3, 1.0, 1.5, std::sqrt(1.5)}};
    for (const Case& c : cases) {
        const double a = 0, b = 1;
        double t = -1;
        int32_t steps, status = -1;
        mposcv(&three, &three, &c.n, c.block, &a, &b, &zero, &c.length, &c.fraction, &t, &tol,
               &steps, &status);
        EXPECT_EQ(status, 0) << c.fraction;
        EXPECT_NEAR(t, c.expected, 1e-10) << c.fraction;
    }
}

TEST(Mposcv, ReversedIntervalAndStillCurve) {
    const int32_t n = 2;
    // The walk starts at a = 1 and runs down: an arc of 0.2 * 5 = 1 at speed 5 moves t by 0.2, to
    // 0.8.
    const double a = 1, b = 0, zero = 0, length = 5, fraction = 0.2, tol = 1e-11;
    double t;
    int32_t steps, status;
    mposcv(&three, &three, &n, segment, &a, &b, &zero, &length, &fraction, &t, &tol, &steps,
           &status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(t, 0.8, 1e-11);
    // A single coefficient is a curve that stays at one point, so a positive arc can never be
    // reached.
    const double point[3] = {1, 2, 3};
    const int32_t one = 1;
    mposcv(&three, &three, &one, point, &a, &b, &zero, &length, &fraction, &t, &tol, &steps,
           &status);
    EXPECT_EQ(status, 2);
    const double none = 0.0; // the start itself is always reached
    mposcv(&three, &three, &one, point, &a, &b, &zero, &length, &none, &t, &tol, &steps, &status);
    EXPECT_EQ(status, 0);
    // Exact equality, since no search is needed when the requested arc is zero.
    EXPECT_EQ(t, a);
}

TEST(Mposcl, MiddleOnPatchAndNotFound) {
    const double patch[12] = {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0};
    const double curve[4] = {0, 0, 1, 1};
    const int32_t nc = 2, pd = 3, nu = 2, nv = 2;
    const double a = 0, b = 1, length = std::sqrt(13.0), half = 0.5, tol = 1e-11;
    double t;
    int32_t code;
    mposcl(&nc, curve, &pd, &nu, &nv, patch, &a, &b, &length, &half, &tol, &t, &code);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(t, 0.5, 1e-11);
    // The parameter curve stays at one point of the patch, so half of sqrt(13) cannot be found;
    // this routine reports that as 5, where mposcv reports 2.
    const double still[2] = {0.5, 0.5};
    const int32_t one = 1;
    mposcl(&one, still, &pd, &nu, &nv, patch, &a, &b, &length, &half, &tol, &t, &code);
    EXPECT_EQ(code, 5);
}

} // namespace
