// Roots of polynomials, inflections, tangents at degenerate points and feet of perpendiculars.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/math/reported_calls.h"
#include "platform/math/roots.h"

namespace {

// Runs four routines on curves and polynomials whose answers are known in closed form and compares
// counts, parameters, intervals and status codes. For mrs1d0, from_roots turns chosen roots into
// coefficients, roots_of makes the call and packs the output into a Found, and expect_roots
// compares the roots in ascending order. Coefficients run from the constant term upward, and an
// interval is two consecutive values, lower end first. The code starts at -99, a value the tests
// do not expect, so a call that leaves it unwritten fails. The last test passes failing and
// degenerate calls to expect_each_reported, which checks the message trace.
struct Found {
    int32_t code = -99;
    std::vector<double> roots, crossings, touchings;
};

Found roots_of(std::vector<double> c, double lo, double hi, double ptol = 1e-12,
               double vtol = 1e-13) {
    const int32_t n = static_cast<int32_t>(c.size());
    // A polynomial of n coefficients has at most n - 1 isolated roots, so n slots suffice; an
    // interval needs two values, hence 2 * n. The counts that come back number intervals, not
    // values, which is why the copies below take 2 * nc and 2 * nt.
    std::vector<double> roots(n), crossings(2 * n), touchings(2 * n);
    int32_t nr, nc, nt;
    Found f;
    const double interval[2] = {lo, hi};
    mrs1d0(c.data(), &n, interval, &ptol, &vtol, roots.data(), &nr, crossings.data(), &nc,
           touchings.data(), &nt, &f.code);
    f.roots.assign(roots.begin(), roots.begin() + nr);
    f.crossings.assign(crossings.begin(), crossings.begin() + 2 * nc);
    f.touchings.assign(touchings.begin(), touchings.begin() + 2 * nt);
    return f;
}

// Coefficients of prod (t - r).
std::vector<double> from_roots(const std::vector<double>& roots) {
    std::vector<double> c{1.0};
    // Multiplies the product so far by (t - r): shifting c up one power gives the t part, and
    // subtracting r * c gives the rest. For roots 0.5 and 0.5, {1} becomes {-0.5, 1} and then
    // {0.25, -1, 1}.
    for (double r : roots) {
        std::vector<double> next(c.size() + 1, 0.0);
        for (std::size_t k = 0; k < c.size(); ++k) {
            next[k + 1] += c[k];
            next[k] -= r * c[k];
        }
        c = next;
    }
    return c;
}

void expect_roots(const Found& f, const std::vector<double>& expected, double tol) {
    // A wrong count must stop this helper before the loop, which would otherwise index past the
    // end of f.roots.
    ASSERT_EQ(f.roots.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(f.roots[i], expected[i], tol) << "root " << i;
}

TEST(Mrs1d0, CubicRootsAndSubIntervals) {
    const auto cubic = from_roots({0.2, 0.5, 0.9});
    const Found all = roots_of(cubic, 0.0, 1.0);
    EXPECT_EQ(all.code, 0);
    expect_roots(all, {0.2, 0.5, 0.9}, 1e-12);
    expect_roots(roots_of(cubic, 0.3, 0.95), {0.5, 0.9}, 1e-12);
    expect_roots(roots_of(cubic, 0.0, 0.5), {0.2, 0.5}, 1e-12); // a root at the upper end
    expect_roots(roots_of(cubic, 0.55, 0.85), {}, 0.0);
    expect_roots(roots_of({1.0, 0.0, 1.0}, -5.0, 5.0), {}, 0.0);
    // Between these roots the polynomial dips to just -2.5e-9 and its slope at them is about 1e-4.
    // A value tolerance of 1e-13 would already cover about 1e-9 in t on either side, far more than
    // the parameter tolerance of 1e-12, so zero is passed to get two separate roots.
    expect_roots(roots_of(from_roots({0.5, 0.5001}), 0.0, 1.0, 1e-12, 0.0), {0.5, 0.5001}, 1e-12);
}

TEST(Mrs1d0, ChebyshevPolynomialOfDegreeTwenty) {
    // T_20 by its recurrence, its 20 roots cos((2k - 1) pi / 40) on [-1, 1].
    std::vector<double> previous{1.0}, current{0.0, 1.0};
    // T_(j+1) = 2 t T_j - T_(j-1), where multiplying by t moves a coefficient up one index. The
    // first pass turns {1} and {0, 1} into {-1, 0, 2}; the pass with j = 19 yields degree 20.
    for (int j = 1; j < 20; ++j) {
        std::vector<double> next(j + 2, 0.0);
        for (int i = 0; i <= j; ++i)
            next[i + 1] += 2.0 * current[i];
        for (std::size_t i = 0; i < previous.size(); ++i)
            next[i] -= previous[i];
        previous = current;
        current = next;
    }
    std::vector<double> expected;
    // k counts down because the cosine falls as k grows: k = 20 gives cos(39 pi / 40), the root
    // nearest -1, so the list ascends as expect_roots needs.
    for (int k = 20; k >= 1; --k)
        expected.push_back(std::cos((2 * k - 1) * M_PI / 40));
    expect_roots(roots_of(current, -1.0, 1.0, 1e-12, 1e-12), expected, 1e-11);
}

TEST(Mrs1d0, FlatStretchesAreIntervals) {
    // (t - 0.5)^2 touches zero: one touching interval around 0.5.
    const Found touch = roots_of({0.25, -1.0, 1.0}, 0.0, 1.0, 1e-9, 1e-9);
    EXPECT_EQ(touch.code, -1);
    EXPECT_TRUE(touch.roots.empty());
    ASSERT_EQ(touch.touchings.size(), 2u);
    EXPECT_NEAR(0.5 * (touch.touchings[0] + touch.touchings[1]), 0.5, 1e-9);
    // (t - 0.5)^2 stays within 1e-9 for |t - 0.5| up to about 3.2e-5, a stretch some 6.3e-5 wide,
    // so the bound of 1e-3 leaves ample room.
    EXPECT_LT(touch.touchings[1] - touch.touchings[0], 1e-3);
    // A triple root asked with no value tolerance: the values near 0.3 sink below their own
    // rounding, and that stretch is one crossing interval.
    const Found triple = roots_of(from_roots({0.3, 0.3, 0.3}), 0.0, 1.0, 1e-12, 0.0);
    EXPECT_EQ(triple.code, -1);
    EXPECT_TRUE(triple.roots.empty());
    ASSERT_EQ(triple.crossings.size(), 2u);
    EXPECT_LT(triple.crossings[0], 0.3);
    EXPECT_GT(triple.crossings[1], 0.3);
    // Rounding near 1e-16 hides (t - 0.3)^3 for |t - 0.3| below roughly 5e-6, which puts the
    // stretch near 1e-5 wide. The sign differs on its two sides, so it counts as a crossing and
    // not a touching.
    EXPECT_LT(triple.crossings[1] - triple.crossings[0], 1e-4);
    // The null polynomial: the whole interval is one crossing interval.
    const Found null = roots_of({0.0, 0.0}, 2.0, 3.0);
    EXPECT_EQ(null.code, -1);
    ASSERT_EQ(null.crossings.size(), 2u);
    EXPECT_EQ(null.crossings[0], 2.0);
    EXPECT_EQ(null.crossings[1], 3.0);
}

TEST(Mrs1d0, BadArguments) {
    const double c[2] = {1, 1}, good[2] = {0, 1}, empty[2] = {1, 1}, tol = 1e-9, none = 0;
    const int32_t two = 2, zero = 0, big = 65;
    double roots[70], pairs[140];
    int32_t nr, nc, nt, code;
    // Each row spoils one argument: an interval of zero length, no coefficients, 65 coefficients,
    // a zero parameter tolerance. As c holds two values, the count of 65 has to be refused before
    // the coefficients are read.
    for (auto [n, interval, ptol] : {std::tuple{&two, empty, &tol}, std::tuple{&zero, good, &tol},
                                     std::tuple{&big, good, &tol}, std::tuple{&two, good, &none}}) {
        mrs1d0(c, n, interval, ptol, &tol, roots, &nr, pairs, &nc, pairs, &nt, &code);
        EXPECT_EQ(code, 1);
        EXPECT_EQ(nr, 0);
    }
}

TEST(Mflx31, InflectionsOfPlaneAndStraightCurves) {
    // (t, (t - 0.3)^3, 0) turns its curvature at 0.3, in any plane: rotate it about x.
    const double s = std::sin(0.7), c = std::cos(0.7);
    // Expanded coefficients of (t - 0.3)^3. In the block they are scaled by cos and sin into y and
    // z, three coordinates per power of t, while x has just its t term.
    const double y[4] = {-0.027, 0.27, -0.9, 1.0};
    double block[12] = {};
    for (int k = 0; k < 4; ++k) {
        block[3 * k] = k == 1 ? 1.0 : 0.0;
        block[3 * k + 1] = c * y[k];
        block[3 * k + 2] = s * y[k];
    }
    const int32_t n = 4;
    const double interval[2] = {0, 1}, tol = 1e-10;
    double params[8];
    int32_t count, code;
    mflx31(block, &n, interval, &tol, &count, params, &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(params[0], 0.3, 1e-9);
    // Outside the interval, none; a parabola and a straight line have none either.
    const double later[2] = {0.5, 1};
    mflx31(block, &n, later, &tol, &count, params, &code);
    EXPECT_EQ(count, 0);
    const double parabola[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int32_t three = 3;
    mflx31(parabola, &three, interval, &tol, &count, params, &code);
    EXPECT_EQ(count, 0);
    // The line (t, 2t, 3t), padded with a zero square term, has no curvature anywhere, yet this
    // must give no inflections and code 0 rather than a degenerate status.
    const double line[9] = {0, 0, 0, 1, 2, 3, 0, 0, 0};
    mflx31(line, &three, interval, &tol, &count, params, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(count, 0);
}

TEST(Mvtang, RegularAndDegenerateTangents) {
    struct Case {
        std::vector<double> block; // c(3, n)
        double t, a, b;
        double tangent[3];
        double length;
        int32_t order, side, status;
    };
    const double r = 1.0 / std::sqrt(5.0);
    // The order is that of the first derivative that does not vanish, and the length is its norm:
    // (1, 2, 0) gives sqrt(5) at order 1, and at the cusps C'' = (2, 0, 0) gives 2 at order 2.
    // Side -1 means the point is approached from below, where C' = 2(t - 1) is negative in x, so
    // the tangent is opposite to C''.
    const Case cases[] = {
        {{0, 0, 0, 1, 2, 0}, 0.5, 0, 1, {r, 2 * r, 0}, std::sqrt(5.0), 1, 1, 0},
        // (t^2, t^3, 0) at its cusp, the start: along +x.
        {{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}, 0.0, 0, 1, {1, 0, 0}, 2.0, 2, 1, 0},
        // ((t - 1)^2, (t - 1)^3, 0) arriving at its end t = 1: travelling along -x.
        {{1, -1, 0, -2, 3, 0, 1, -3, 0, 0, 1, 0}, 1.0, 0, 1, {-1, 0, 0}, 2.0, 2, -1, 0},
        // A curve reduced to a point.
        {{1, 2, 3}, 0.5, 0, 1, {0, 0, 0}, 0.0, 0, 1, -1},
    };
    const int32_t d = 3;
    const double tol = 1e-12;
    for (const Case& c : cases) {
        const int32_t n = static_cast<int32_t>(c.block.size() / 3);
        const double interval[2] = {c.a, c.b};
        double tangent[3], length;
        int32_t order, side, status;
        mvtang(&d, &n, c.block.data(), &c.t, &tol, interval, tangent, &length, &order, &side,
               &status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(side, c.side);
        EXPECT_NEAR(length, c.length, 1e-14);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(tangent[i], c.tangent[i], 1e-14);
    }
}

TEST(Mpjpc3, FeetOnParabolaAndStillCurve) {
    // (t, t^2, 0) from (0, 1, 0): (C - P).C' = 2t^3 - t, feet at 0 and +-1/sqrt(2).
    const double parabola[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int32_t d = 3, n = 3, m = 21, k = 41;
    const double limits[2] = {-1, 1}, point[3] = {0, 1, 0}, stol = 1e-12, ptol = 1e-12;
    int32_t ni, n1, n2, status;
    std::vector<double> isolated(k), first(2 * k), second(2 * k), work(k);
    mpjpc3(&d, &n, &m, parabola, limits, point, &stol, &stol, &ptol, &k, &ni, isolated.data(), &n1,
           first.data(), &n2, second.data(), work.data(), &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(ni, 3);
    EXPECT_EQ(n1 + n2, 0);
    const double h = 1 / std::sqrt(2.0);
    EXPECT_NEAR(isolated[0], -h, 1e-11);
    EXPECT_NEAR(isolated[1], 0.0, 1e-11);
    EXPECT_NEAR(isolated[2], h, 1e-11);
    EXPECT_NEAR(work[1], 1.0, 1e-12);             // the foot at the vertex
    // The outer feet are (+-0.707, 0.5, 0), at distance sqrt(0.5 + 0.25) from (0, 1, 0); work
    // lists distances in the order of isolated.
    EXPECT_NEAR(work[0], std::sqrt(0.75), 1e-11); // the two nearest feet
    // A curve standing still: one interval of the second kind, the degenerate status.
    const int32_t one = 1;
    // The arrays swap roles: point becomes a block with one coefficient, and the first three
    // values of parabola, the origin, become the point. C' is zero, so (C - P).C' vanishes on the
    // whole of [-1, 1].
    mpjpc3(&d, &one, &m, point, limits, parabola, &stol, &stol, &ptol, &k, &ni, isolated.data(),
           &n1, first.data(), &n2, second.data(), work.data(), &status);
    EXPECT_EQ(status, -2);
    ASSERT_EQ(n2, 1);
    EXPECT_EQ(second[0], -1.0);
    EXPECT_EQ(second[1], 1.0);
    // No room for three feet.
    const int32_t small = 2;
    mpjpc3(&d, &n, &m, parabola, limits, point, &stol, &stol, &ptol, &small, &ni, isolated.data(),
           &n1, first.data(), &n2, second.data(), work.data(), &status);
    EXPECT_EQ(status, 3);
}

TEST(RootsFamily, EveryNonZeroStatusReachesTheMessageService) {
    const double zero[3] = {0, 0, 0}, unit[2] = {0, 1}, tol = 1e-9, none = 0.0;
    const double point[6] = {1, 2, 3, 0, 0, 0}, at = 0.5;
    const int32_t two = 2, three = 3, empty = 0, capacity = 4;
    double roots[8], pairs[16], out[16], length = 0;
    int32_t a = 0, b = 0, c = 0, status = 0;
    // The lambdas capture by reference, so every call writes the same status, which is returned at
    // once. Output buffers may be shared between arguments because just the status and the trace
    // are examined.
    const qrk::test::ReportedCall calls[] = {
        {"MRS1D0", 1,
         [&] {
             mrs1d0(zero, &empty, unit, &tol, &tol, roots, &a, pairs, &b, pairs, &c, &status);
             return status;
         }},
        {"MRS1D0", -1, // p = 0 throughout: one interval
         [&] {
             mrs1d0(zero, &three, unit, &tol, &tol, roots, &a, pairs, &b, pairs, &c, &status);
             return status;
         }},
        {"MFLX31", 1,
         [&] {
             mflx31(point, &empty, unit, &tol, &a, out, &status);
             return status;
         }},
        {"MVTANG", -1, // a curve reduced to a point
         [&] {
             mvtang(&three, &two, point, &at, &tol, unit, out, &length, &a, &b, &status);
             return status;
         }},
        {"MPJPC3", 1,
         [&] {
             mpjpc3(&three, &two, &two, point, unit, point, &tol, &tol, &none, &capacity, &a, out,
                    &b, out, &c, out, out, &status);
             return status;
         }},
    };
    qrk::test::expect_each_reported(calls);
}

} // namespace
