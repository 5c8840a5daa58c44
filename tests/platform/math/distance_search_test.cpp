// The sphere test of a curve, the feet of a point on a patch, the closest pairs of two curves and
// the curve-patch gradient and Newton refinement, against closed forms and central differences.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/curve_blocks.h"
#include "platform/math/distance_search.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/vector.h"

namespace {

using Block = std::vector<double>;

::testing::AssertionResult near(double value, double expected, double tol) {
    const double error = std::fabs(value - expected);
    if (error <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << value << " vs " << expected << ": error/tolerance = " << error / tol;
}

double space_tolerance() {
    double e = 0.0;
    meps3d(&e);
    return e;
}

double parameter_tolerance() {
    double e = 0.0;
    meps1(&e);
    return e;
}

// The degree-14 Taylor block of (cos t, sin t, 0) about 0, centred on c: within 1e-12 of the
// unit circle about c on [0, 1].
Block taylor_circle(std::array<double, 3> c = {0, 0, 0}) {
    Block b(3 * 15, 0.0);
    double factorial = 1.0;
    for (int k = 0; k < 15; ++k) {
        if (k > 0)
            factorial *= k;
        const double sign = (k / 2) % 2 == 0 ? 1.0 : -1.0;
        b[3 * k + (k % 2 == 0 ? 0 : 1)] = sign / factorial;
    }
    for (int r = 0; r < 3; ++r)
        b[r] += c[r];
    return b;
}

// The segment from a to b over [0, 1].
Block segment(std::array<double, 3> a, std::array<double, 3> b) {
    return {a[0], a[1], a[2], b[0] - a[0], b[1] - a[1], b[2] - a[2]};
}

TEST(CurveOnSphere, FlagsTheCurvesThatStayAtOneDistance) {
    struct Case {
        std::string name;
        Block block;
        std::array<double, 3> point;
        int32_t flag;
        double value;
    };
    const std::vector<Case> cases = {
        {"circle about its centre", taylor_circle(), {0, 0, 0}, 1, 1.0},
        {"moved circle about its centre", taylor_circle({1, -2, 3}), {1, -2, 3}, 1, 1.0},
        {"circle about another point", taylor_circle(), {0.5, 0, 0}, 0, 0.5},
        {"segment", segment({0, 0, 0}, {1, 1, 0}), {0, 0, 1}, 0, 1.0},
        {"one coefficient", {3, 4, 0}, {0, 0, 0}, 1, 5.0},
    };
    const int32_t d = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t n = static_cast<int32_t>(c.block.size() / 3);
        double value = -1;
        int32_t flag = -1, status = -1;
        mcvcrc(&d, &n, c.block.data(), c.point.data(), &value, &flag, &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(flag, c.flag);
        EXPECT_TRUE(near(value, c.value, 1e-12));
    }
    const std::vector<std::array<int32_t, 2>> bad = {{4, 2}, {0, 2}, {3, 22}, {3, 0}};
    for (const auto& [dd, nn] : bad) {
        double value = 0;
        int32_t flag = 0, status = 0;
        mcvcrc(&dd, &nn, cases[0].block.data(), cases[0].point.data(), &value, &flag, &status);
        EXPECT_EQ(status, 1);
    }
}

struct Feet {
    int32_t status = -9, count = 0;
    std::vector<double> solutions;
};

// mpjpk4 on a packed 3D block c(3, nu, nv) at the context's tolerances.
Feet project(const Block& block, int32_t nu, int32_t nv, std::array<double, 4> box,
             std::array<double, 3> p, int32_t capacity = 50) {
    const int32_t d = 3;
    const double tols[2] = {parameter_tolerance(), space_tolerance()};
    Feet f;
    f.solutions.assign(6 * std::max(capacity, 1), 0.0);
    mpjpk4(&d, &nu, &nv, block.data(), &nu, &nv, box.data(), p.data(), tols, &capacity, &f.count,
           f.solutions.data(), &f.status);
    return f;
}

// (u, v, u^2 + v^2): c(3, 3, 3).
Block bowl() {
    Block b(27, 0.0);
    auto at = [&](int r, int i, int j) -> double& { return b[r + 3 * (i + 3 * j)]; };
    at(0, 1, 0) = 1;
    at(1, 0, 1) = 1;
    at(2, 2, 0) = 1;
    at(2, 0, 2) = 1;
    return b;
}

// O + u a + v b: c(3, 2, 2).
Block plane(std::array<double, 3> o, std::array<double, 3> a, std::array<double, 3> b) {
    return {o[0], o[1], o[2], a[0], a[1], a[2], b[0], b[1], b[2], 0, 0, 0};
}

TEST(PointPatchFeet, IsolatedFeetOnFlatTiltedAndCurvedPatches) {
    {
        const auto f =
            project(plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 2, 2, {0, 1, 0, 1}, {0.3, 0.7, 2});
        ASSERT_EQ(f.status, 0);
        ASSERT_EQ(f.count, 1);
        EXPECT_TRUE(near(f.solutions[0], 0.3, 1e-10));
        EXPECT_TRUE(near(f.solutions[1], 0.7, 1e-10));
        EXPECT_TRUE(near(f.solutions[4], 0.0, 1e-10));
        EXPECT_TRUE(near(f.solutions[5], 2.0, 1e-12));
    }
    {
        // Skewed, tilted axes; the normal of a x b is (4, -2, 1) / sqrt(21).
        const double root = std::sqrt(21.0);
        const std::array<double, 3> o{1, 2, -1}, a{1, 2, 0}, b{0, 1, 2},
            n{4 / root, -2 / root, 1 / root};
        std::array<double, 3> p{};
        for (int r = 0; r < 3; ++r)
            p[r] = o[r] + 0.3 * a[r] + 0.6 * b[r] + 1.5 * n[r];
        const auto f = project(plane(o, a, b), 2, 2, {0, 1, 0, 1}, p);
        ASSERT_EQ(f.status, 0);
        ASSERT_EQ(f.count, 1);
        EXPECT_TRUE(near(f.solutions[0], 0.3, 1e-9));
        EXPECT_TRUE(near(f.solutions[1], 0.6, 1e-9));
        EXPECT_TRUE(near(f.solutions[5], 1.5, 1e-12));
    }
    {
        // Below the bowl: |S - P|^2 = w + (w + 1)^2 with w = u^2 + v^2, least at the bottom.
        const auto f = project(bowl(), 3, 3, {-1, 1, -1, 1}, {0, 0, -1});
        ASSERT_EQ(f.status, 0);
        ASSERT_EQ(f.count, 1);
        EXPECT_TRUE(near(f.solutions[0], 0.0, 1e-9));
        EXPECT_TRUE(near(f.solutions[1], 0.0, 1e-9));
        EXPECT_TRUE(near(f.solutions[5], 1.0, 1e-12));
    }
    {
        // Beyond a side: the nearest point is a border minimum, which is not a foot.
        const auto f =
            project(plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 2, 2, {0, 1, 0, 1}, {2, 0.5, 1});
        EXPECT_EQ(f.status, 0);
        EXPECT_EQ(f.count, 0);
    }
}

TEST(PointPatchFeet, DescentsAboveAConcaveRegionSettle) {
    // Above the middle of the bowl the full Newton steps climbed and bounced between two points
    // until the iterations ran out. A foot (u, v) = (x, y) / k, k = 1 + 2 (u^2 + v^2 - z), solves
    // k^3 + (2 z - 1) k^2 = 2 (x^2 + y^2); from (0.3, -0.6, 2) the nearest point lies on the side
    // v = -1 and no foot inside the box is a minimum.
    const struct {
        std::array<double, 3> p;
        int32_t count;
    } cases[] = {{{0.3, -0.6, 2.0}, 0}, {{0.3, -0.6, 1.2}, 1}, {{0.5, 0.3, 1.0}, 1}};
    for (const auto& c : cases) {
        const auto f = project(bowl(), 3, 3, {-1, 1, -1, 1}, c.p);
        ASSERT_EQ(f.status, 0);
        ASSERT_EQ(f.count, c.count);
        if (c.count == 0)
            continue;
        const double b = 2 * c.p[2] - 1, q = 2 * (c.p[0] * c.p[0] + c.p[1] * c.p[1]);
        double k = 1.0;
        for (int i = 0; i < 60; ++i)
            k -= (k * k * k + b * k * k - q) / (3 * k * k + 2 * b * k);
        const double u = c.p[0] / k, v = c.p[1] / k, w = u * u + v * v;
        const double distance = std::hypot(u - c.p[0], v - c.p[1], w - c.p[2]);
        EXPECT_TRUE(near(f.solutions[0], u, 1e-9));
        EXPECT_TRUE(near(f.solutions[1], v, 1e-9));
        EXPECT_TRUE(near(f.solutions[5], distance, 1e-12));
    }
}

TEST(PointPatchFeet, StretchesGiveOneFootEach) {
    // Above the bowl the feet form the ring u^2 + v^2 = 1.5 at distance sqrt(1.75), cut by the
    // box into four arcs; the bottom is a maximum.
    const auto ring = project(bowl(), 3, 3, {-1, 1, -1, 1}, {0, 0, 2});
    ASSERT_EQ(ring.status, -2);
    ASSERT_EQ(ring.count, 4);
    for (int k = 0; k < ring.count; ++k) {
        const double* s = &ring.solutions[6 * k];
        EXPECT_TRUE(near(s[5], std::sqrt(1.75), 1e-9));
        EXPECT_TRUE(near(s[0] * s[0] + s[1] * s[1], 1.5, 1e-8));
    }
    // The collapsed patch (u, 0, 0): every v is a foot at u = 0.5.
    const Block line = {0, 0, 0, 1, 0, 0};
    const auto collapsed = project(line, 2, 1, {0, 1, 0, 1}, {0.5, 1, 0});
    ASSERT_EQ(collapsed.status, -2);
    ASSERT_EQ(collapsed.count, 1);
    EXPECT_TRUE(near(collapsed.solutions[0], 0.5, 1e-9));
    EXPECT_TRUE(near(collapsed.solutions[5], 1.0, 1e-12));
    // A full table keeps the nearest.
    const auto full = project(bowl(), 3, 3, {-1, 1, -1, 1}, {0, 0, 2}, 2);
    EXPECT_EQ(full.status, -3);
    EXPECT_EQ(full.count, 2);
}

TEST(PointPatchFeet, RefusesBadArguments) {
    const Block b = plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const double box[4] = {0, 1, 0, 1}, reversed[4] = {1, 0, 0, 1}, p[3] = {0, 0, 1};
    const double tols[2] = {1e-8, 1e-9}, no_ptol[2] = {0, 1e-9};
    struct Case {
        int32_t d, nu, nv, lu;
        const double* box;
        const double* tols;
    };
    for (const auto& c :
         {Case{0, 2, 2, 2, box, tols}, Case{3, 22, 2, 22, box, tols}, Case{3, 2, 2, 1, box, tols},
          Case{3, 2, 2, 2, reversed, tols}, Case{3, 2, 2, 2, box, no_ptol}}) {
        const int32_t capacity = 4;
        int32_t count = -1, status = 0;
        double out[24];
        mpjpk4(&c.d, &c.nu, &c.nv, b.data(), &c.lu, &c.nv, c.box, p, c.tols, &capacity, &count, out,
               &status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(count, 0);
    }
}

struct Pairs {
    int32_t status = -9, count = 0;
    double bound = 0.0;
    std::vector<double> pairs;
    std::vector<int32_t> codes;
};

Pairs closest(const Block& c1, const Block& c2, int32_t capacity = 50, double bound = 1e30) {
    const int32_t d = 3, one = 1;
    const int32_t n1 = static_cast<int32_t>(c1.size() / 3),
                  n2 = static_cast<int32_t>(c2.size() / 3);
    const double breaks[2] = {0, 1};
    const double tol = space_tolerance(), band = 1e-3;
    Pairs p;
    p.bound = bound;
    p.pairs.assign(2 * std::max(capacity, 1), -1.0);
    p.codes.assign(std::max(capacity, 1), 0);
    mdmgmg(&d, &one, &one, breaks, breaks, &n1, &one, &n2, &one, c1.data(), c2.data(), &tol, &tol,
           &band, &p.bound, &capacity, &one, &p.count, p.pairs.data(), p.codes.data(), &p.status);
    return p;
}

TEST(CurvePairs, ClosestPairsAndTheirCodes) {
    struct Case {
        std::string name;
        Block c1, c2;
        double s, t, distance;
        int32_t code;
    };
    // A tilted crossing, skew segments one apart (C2 along (0.6, 0.8, 0) at height 1), parallel
    // segments overlapping on x in [0.5, 1], and the circle about a segment through its centre
    // (every point of the circle is nearest to the centre).
    const std::vector<Case> cases = {
        {"crossing", segment({-1, -1, 0.5}, {1, 1, 0.5}), segment({-1, 1, 0.5}, {1, -1, 0.5}), 0.5,
         0.5, 0.0, 1},
        {"skew", segment({-1, 0, 0}, {1, 0, 0}), segment({-0.22, -0.56, 1}, {0.98, 1.04, 1}), 0.6,
         0.35, 1.0, 1},
        {"parallel overlap", segment({0, 0, 0}, {1, 0, 0}), segment({0.5, 1, 0}, {1.5, 1, 0}), -1,
         -1, 1.0, 4},
        {"circle and axis", taylor_circle(), segment({0, 0, -1}, {0, 0, 1}), -1, 0.5, 1.0, 2},
        {"axis and circle", segment({0, 0, -1}, {0, 0, 1}), taylor_circle(), 0.5, -1, 1.0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = closest(c.c1, c.c2);
        ASSERT_EQ(p.status, 0);
        ASSERT_EQ(p.count, 1);
        EXPECT_EQ(p.codes[0], c.code);
        if (c.s >= 0) {
            EXPECT_TRUE(near(p.pairs[0], c.s, 1e-8));
        }
        if (c.t >= 0) {
            EXPECT_TRUE(near(p.pairs[1], c.t, 1e-8));
        }
        std::array<double, 3> a{}, b{};
        const int32_t d = 3, n1 = int32_t(c.c1.size() / 3), n2 = int32_t(c.c2.size() / 3);
        mpocrb(&d, &n1, c.c1.data(), &d, &p.pairs[0], a.data());
        mpocrb(&d, &n2, c.c2.data(), &d, &p.pairs[1], b.data());
        const double distance = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
        EXPECT_TRUE(near(distance, c.distance, 1e-9));
        EXPECT_TRUE(near(p.bound, c.distance, 1e-9));
    }
    // On the overlap, C1 at s is nearest to C2 at s - 0.5.
    const auto overlap = closest(cases[2].c1, cases[2].c2);
    EXPECT_TRUE(near(overlap.pairs[0] - overlap.pairs[1], 0.5, 1e-8));
}

TEST(CurvePairs, BordersBoundsCapacityAndArguments) {
    // The nearest points are ends: a border minimum, no pair.
    const auto ends = closest(segment({0, 0, 0}, {1, 0, 0}), segment({2, 1, 0}, {3, 1, 0}));
    EXPECT_EQ(ends.status, 0);
    EXPECT_EQ(ends.count, 0);
    // A pair beyond the bound and band is not returned; the bound is kept.
    const Block c1 = segment({-1, -1, 0.5}, {1, 1, 0.5}), c2 = segment({-1, 1, 2}, {1, -1, 2});
    const auto far = closest(c1, c2, 50, 1.0);
    EXPECT_EQ(far.status, 0);
    EXPECT_EQ(far.count, 0);
    EXPECT_EQ(far.bound, 1.0);
    const auto full = closest(c1, c2, 0);
    EXPECT_EQ(full.status, 3);
    EXPECT_EQ(full.count, 0);
    // Only one piece per operand in its own direction, every minimum.
    const int32_t d = 3, one = 1, two = 2, zero = 0, capacity = 4, n = 2;
    const double breaks[2] = {0, 1}, tol = 1e-9, band = 1e-3;
    const std::vector<std::array<const int32_t*, 3>> bad = {
        {&two, &one, &one}, {&one, &zero, &one}, {&one, &one, &two}};
    for (const auto& [p1, o1, option] : bad) {
        double bound = 1e30, pairs[8];
        int32_t count = -1, codes[4], status = 0;
        mdmgmg(&d, p1, &one, breaks, breaks, &n, o1, &n, &one, c1.data(), c2.data(), &tol, &tol,
               &band, &bound, &capacity, option, &count, pairs, codes, &status);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(count, 0);
    }
}

// f(u, v, t) = |C(t) - S(u, v)|^2 for packed blocks.
double squared_distance(const Block& patch, int32_t nu, int32_t nv, const Block& curve, double u,
                        double v, double t) {
    const int32_t d = 3, n = static_cast<int32_t>(curve.size() / 3);
    std::array<double, 3> s{}, c{};
    mpoca2(&d, &nu, &nv, patch.data(), &d, &nu, &nv, &u, &v, s.data());
    mpocrb(&d, &n, curve.data(), &d, &t, c.data());
    return (c[0] - s[0]) * (c[0] - s[0]) + (c[1] - s[1]) * (c[1] - s[1]) +
           (c[2] - s[2]) * (c[2] - s[2]);
}

TEST(CurvePatchDerivatives, ExactOnALineOverAPlane) {
    const Block patch = plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), line = {0, 0, 1, 1, 0, 0};
    const int32_t two = 2, d = 3, one = 1;
    const double u = 0.5, v = 0.5, t = 0.5;
    double M[9], F[3];
    int32_t status = -1;
    mdtjac(&two, &d, &two, &two, patch.data(), &two, &two, line.data(), &two, &u, &v, &t, M, F,
           &status);
    ASSERT_EQ(status, 0);
    const double expected_F[3] = {0, -1, 0}, expected_M[9] = {2, 0, -2, 0, 2, 0, -2, 0, 2};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(near(F[i], expected_F[i], 1e-15));
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(near(M[i], expected_M[i], 1e-15));
    // Mode 1 leaves M alone; another mode is refused.
    double untouched[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    mdtjac(&one, &d, &two, &two, patch.data(), &two, &two, line.data(), &two, &u, &v, &t, untouched,
           F, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(untouched[0], 7);
    const int32_t three = 3;
    mdtjac(&three, &d, &two, &two, patch.data(), &two, &two, line.data(), &two, &u, &v, &t, M, F,
           &status);
    EXPECT_EQ(status, 1);
}

TEST(CurvePatchDerivatives, MatchCentralDifferencesOnABicubicAndACubic) {
    Block patch(48), cubic(12);
    for (int k = 0; k < 48; ++k)
        patch[k] = 0.1 * ((k * 7) % 11) - 0.4;
    for (int k = 0; k < 12; ++k)
        cubic[k] = 0.2 * ((k * 5) % 7) - 0.5;
    const int32_t mode = 2, d = 3, four = 4;
    const double x[3] = {0.3, 0.6, 0.45}, h = 1e-4;
    double M[9], F[3];
    int32_t status = -1;
    mdtjac(&mode, &d, &four, &four, patch.data(), &four, &four, cubic.data(), &four, &x[0], &x[1],
           &x[2], M, F, &status);
    ASSERT_EQ(status, 0);
    auto f = [&](std::array<double, 3> y) {
        return squared_distance(patch, 4, 4, cubic, y[0], y[1], y[2]);
    };
    for (int i = 0; i < 3; ++i) {
        std::array<double, 3> p{x[0], x[1], x[2]}, m = p;
        p[i] += h;
        m[i] -= h;
        EXPECT_TRUE(near(F[i], -(f(p) - f(m)) / (2 * h), 1e-6));
        for (int j = 0; j < 3; ++j) {
            auto shifted = [&](double a, double b) {
                std::array<double, 3> y{x[0], x[1], x[2]};
                y[i] += a;
                y[j] += b;
                return f(y);
            };
            const double second =
                (shifted(h, h) - shifted(h, -h) - shifted(-h, h) + shifted(-h, -h)) / (4 * h * h);
            EXPECT_TRUE(near(M[i + 3 * j], second, 1e-6));
        }
    }
}

// The sample matrices of the start search, formed once per sample and sharing the rows' sums in
// u along runs of one u, are mdtjac's M bit for bit: in space and in the plane, for pairs in any
// order and repeated, for samples whose u comes back after another and for u = -0 beside +0.
TEST(CurvePatchDerivatives, SampleMatricesAreMdtjacsBitForBit) {
    for (const int32_t d : {3, 2}) {
        const int32_t nu = 4, nv = 3, n = 4;
        Block patch(static_cast<std::size_t>(d * nu * nv)), cubic(static_cast<std::size_t>(d * n));
        for (std::size_t k = 0; k < patch.size(); ++k)
            patch[k] = k % 5 == 0 ? 0.0 : 0.1 * static_cast<double>((k * 7) % 11) - 0.4;
        for (std::size_t k = 0; k < cubic.size(); ++k)
            cubic[k] = 0.2 * static_cast<double>((k * 5) % 7) - 0.5;
        const std::vector<double> t{-0.3, 0.25, 1.5};
        const std::vector<double> uv{0.2, 0.1,  0.2, 0.7, 0.2, -0.4, 0.9, 0.1, 0.2,
                                     0.3, -0.0, 0.5, 0.0, 0.5, -1.2, 2.0, 0.9, 0.6};
        const std::vector<std::array<int32_t, 2>> pairs{{2, 8}, {0, 0}, {1, 4}, {0, 1}, {2, 5},
                                                        {0, 2}, {1, 3}, {0, 6}, {1, 0}, {2, 7},
                                                        {0, 0}, {1, 5}, {2, 4}};
        std::vector<std::array<double, 9>> m(pairs.size());
        ASSERT_EQ(qrk::math::curve_patch_sample_matrices(d, nu, nv, patch.data(), nu, nv,
                                                         cubic.data(), n, t, uv, pairs, m),
                  0);
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            const auto i = static_cast<std::size_t>(pairs[k][0]);
            const auto j = static_cast<std::size_t>(pairs[k][1]);
            const int32_t mode = 2;
            std::array<double, 9> expected{};
            double F[3];
            int32_t status = -1;
            mdtjac(&mode, &d, &nu, &nv, patch.data(), &nu, &nv, cubic.data(), &n, &uv[2 * j],
                   &uv[2 * j + 1], &t[i], expected.data(), F, &status);
            ASSERT_EQ(status, 0);
            for (std::size_t e = 0; e < 9; ++e)
                EXPECT_EQ(std::bit_cast<uint64_t>(m[k][e]), std::bit_cast<uint64_t>(expected[e]))
                    << "d " << d << " pair " << k << " entry " << e << ": " << m[k][e] << " vs "
                    << expected[e];
        }
    }
}

struct Refined {
    int32_t status = -9, count = 0;
    std::vector<double> solutions;
};

Refined refine(const Block& patch, int32_t nu, int32_t nv, std::array<double, 4> box,
               const Block& curve, const std::vector<double>& starts, double h = 0.05,
               std::array<double, 2> tol = {space_tolerance(), 1e-3}) {
    const int32_t d = 3, n = static_cast<int32_t>(curve.size() / 3);
    const int32_t nstart = static_cast<int32_t>(starts.size() / 3);
    const double limits[2] = {0, 1}, tau0 = 1e-6;
    Refined r;
    r.solutions.assign(starts.size() + 3, 0.0);
    mnewdt(&d, &nu, &nv, patch.data(), &nu, &nv, box.data(), curve.data(), &n, limits, tol.data(),
           &nstart, starts.data(), &tau0, &h, &r.count, r.solutions.data(), &r.status);
    return r;
}

TEST(CurvePatchNewton, ConvergesMergesAndDropsBorderMinima) {
    const Block flat = plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // (0.5, 0.5, 2t - 1) crosses the plane at t = 0.5, from the corners of a cube around it.
    std::vector<double> starts;
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 3; ++i)
            starts.push_back(0.5 + ((k >> i) & 1 ? 0.2 : -0.2));
    const auto crossing = refine(flat, 2, 2, {0, 1, 0, 1}, {0.5, 0.5, -1, 0, 0, 2}, starts);
    ASSERT_EQ(crossing.status, 0);
    ASSERT_EQ(crossing.count, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(near(crossing.solutions[i], 0.5, 1e-9));
    // The vertical line (0.3, 0.4, 2t) meets the bowl at t = 0.125.
    const auto pierce =
        refine(bowl(), 3, 3, {-1, 1, -1, 1}, {0.3, 0.4, 0, 0, 0, 2}, {0.2, 0.5, 0.3, 0.4, 0.3, 0});
    ASSERT_EQ(pierce.status, 0);
    ASSERT_EQ(pierce.count, 1);
    EXPECT_TRUE(near(pierce.solutions[0], 0.3, 1e-9));
    EXPECT_TRUE(near(pierce.solutions[1], 0.4, 1e-9));
    EXPECT_TRUE(near(pierce.solutions[2], 0.125, 1e-9));
    // A line beyond the side u = 1: its nearest points are on the border, with -F pointing out.
    const auto beyond = refine(flat, 2, 2, {0, 1, 0, 1}, {2, 0.5, 0, 0, 0, 1}, {0.8, 0.5, 0.5});
    EXPECT_EQ(beyond.status, 0);
    EXPECT_EQ(beyond.count, 0);
    // A line parallel to the plane: every (t, 0.5, t) is a minimum; each start settles on one.
    const auto parallel =
        refine(flat, 2, 2, {0, 1, 0, 1}, {0, 0.5, 1, 1, 0, 0}, {0.2, 0.3, 0.3, 0.7, 0.6, 0.6});
    ASSERT_EQ(parallel.status, 0);
    ASSERT_EQ(parallel.count, 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(near(parallel.solutions[3 * k], parallel.solutions[3 * k + 2], 1e-8));
        EXPECT_TRUE(near(parallel.solutions[3 * k + 1], 0.5, 1e-8));
    }
}

TEST(CurvePatchNewton, TwoTangenciesWithinTheSpaceToleranceStayTwoWhereTheDistanceRisesBetween) {
    // (t, 0.5, k ((t - 1/2)^2 - a^2)^2) touches the plane at t = 1/2 -+ a, 2a = 5e-4 apart, below
    // TOL(1) = 1e-3; between them it rises to k a^4 = 3.9e-12, above the band 1e-12.
    const double k = 1000.0, a = 2.5e-4, a2 = a * a;
    const double z0 = k * (0.0625 - 0.5 * a2 + a2 * a2), z1 = k * (2 * a2 - 0.5),
                 z2 = k * (1.5 - 2 * a2), z3 = -2 * k, z4 = k;
    const Block curve{0, 0.5, z0, 1, 0, z1, 0, 0, z2, 0, 0, z3, 0, 0, z4};
    std::vector<double> starts;
    for (const double sense : {-1.0, 1.0})
        for (const double e : {1e-5, -2e-5})
            starts.insert(starts.end(), {0.5 + sense * a + e, 0.5 - e, 0.5 + sense * a - e});
    const Block flat = plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const auto two = refine(flat, 2, 2, {0, 1, 0, 1}, curve, starts, 0.05, {1e-3, 1e-12});
    ASSERT_EQ(two.status, 0);
    ASSERT_EQ(two.count, 2);
    for (int j = 0; j < 2; ++j) {
        const double t = 0.5 + (j == 0 ? -a : a);
        EXPECT_TRUE(near(two.solutions[3 * j + 2], t, 1e-7)) << two.solutions[3 * j + 2];
        EXPECT_TRUE(near(two.solutions[3 * j], t, 1e-7));
    }
    // With the band above the rise they are one contact.
    const auto one = refine(flat, 2, 2, {0, 1, 0, 1}, curve, starts, 0.05, {1e-3, 1e-9});
    ASSERT_EQ(one.status, 0);
    EXPECT_EQ(one.count, 1);
}

TEST(CurvePatchNewton, StartsOffACurveLyingOnThePatchReachIt) {
    // (x, 0, x^2) with x = t - 0.5 lies on the bowl along v = 0: every start 0.05 off it in
    // each parameter settles on it, at distance 0 to rounding, with the step cap of the
    // curve-surface search.
    const Block curve = {-0.5, 0, 0.25, 1, 0, -1, 0, 0, 1};
    std::vector<double> starts;
    for (const double t : {0.2, 0.5, 0.8})
        for (int k = 0; k < 8; ++k) {
            const double du = (k & 1 ? 0.05 : -0.05), dv = (k & 2 ? 0.05 : -0.05),
                         dt = (k & 4 ? 0.05 : -0.05);
            starts.insert(starts.end(), {t - 0.5 + du, dv, t + dt});
        }
    const auto on = refine(bowl(), 3, 3, {-1, 1, -1, 1}, curve, starts, 0.01);
    ASSERT_EQ(on.status, 0);
    ASSERT_GE(on.count, 1);
    for (int k = 0; k < on.count; ++k) {
        const double* x = &on.solutions[3 * k];
        EXPECT_LE(squared_distance(bowl(), 3, 3, curve, x[0], x[1], x[2]), 1e-24);
        EXPECT_TRUE(near(x[1], 0.0, 1e-9));
    }
}

TEST(CurvePatchNewton, ATangentLineAtTheOriginTouchesOnceAtRounding) {
    // (1.6t - 0.8, 0, 0) touches the bowl at its bottom, the origin: the points there are near 0
    // while their Horner terms are not, and every start reaches the one contact.
    const Block curve = {-0.8, 0, 0, 1.6, 0, 0};
    std::vector<double> starts;
    for (const double u : {-0.1, 0.05, 0.2})
        for (const double v : {-0.1, 0.07})
            for (const double t : {0.4, 0.55})
                starts.insert(starts.end(), {u, v, t});
    for (const double tol : {1e-3, 1e-9}) {
        const int32_t d = 3, nu = 3, n = 2, nstart = static_cast<int32_t>(starts.size() / 3);
        const double box[4] = {-1, 1, -1, 1}, limits[2] = {0, 1}, tols[2] = {tol, tol}, tau0 = 1e-6,
                     h = 0.01;
        std::vector<double> solutions(starts.size());
        int32_t count = 0, status = -9;
        mnewdt(&d, &nu, &nu, bowl().data(), &nu, &nu, box, curve.data(), &n, limits, tols, &nstart,
               starts.data(), &tau0, &h, &count, solutions.data(), &status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(count, 1) << tol;
        EXPECT_LE(squared_distance(bowl(), 3, 3, curve, solutions[0], solutions[1], solutions[2]),
                  1e-30);
        EXPECT_TRUE(near(solutions[2], 0.5, 1e-7));
    }
}

TEST(CurvePatchNewton, RefusesBadArguments) {
    const Block flat = plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), line = {0, 0, 1, 1, 0, 0};
    const std::vector<double> start = {0.5, 0.5, 0.5};
    EXPECT_EQ(refine(flat, 2, 2, {0, 1, 0, 1}, line, start, 0.0).status, 1);
    EXPECT_EQ(refine(flat, 2, 2, {1, 0, 0, 1}, line, start).status, 1);
    EXPECT_EQ(refine(flat, 2, 22, {0, 1, 0, 1}, line, start).status, 1);
    EXPECT_EQ(refine(flat, 2, 2, {0, 1, 0, 1}, line, std::vector<double>(3003, 0.5)).status, 1);
    // Values that overflow leave M unformed.
    const Block huge = plane({0, 0, 0}, {1e300, 0, 0}, {0, 1e300, 0});
    EXPECT_EQ(refine(huge, 2, 2, {0, 1, 0, 1}, line, start).status, 2);
}

} // namespace
