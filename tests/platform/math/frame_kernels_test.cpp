// The mathematics layer's unit-vector derivatives, tangent and frame kernels, surface normals,
// small solves, moments, plane classification and polynomial extremes, against closed forms
// and central differences.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/math/curve_frames.h"
#include "platform/math/linear_solve.h"
#include "platform/math/moments.h"
#include "platform/math/surface_normals.h"
#include "platform/math/unit_vectors.h"

namespace {

using Vec = std::array<double, 3>;

::testing::AssertionResult near(double value, double expected, double tol) {
    // The bound is absolute and inclusive, so a tol of 0.0 demands exact equality. A NaN makes the
    // comparison false and is therefore reported as a failure.
    const double error = std::fabs(value - expected);
    if (error <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << value << " vs " << expected << ": error/tolerance = " << error / tol;
}

// w(s) = (cos 2s, s^2, sin s + 1) and its derivatives.
Vec w0(double s) {
    return {std::cos(2 * s), s * s, std::sin(s) + 1};
}
Vec w1(double s) {
    return {-2 * std::sin(2 * s), 2 * s, std::cos(s)};
}
Vec w2(double s) {
    return {-4 * std::cos(2 * s), 2, -std::sin(s)};
}

Vec unit(const Vec& v) {
    // The length is not tested before the division, so callers must pass a non-zero vector. The
    // ones built in these tests have at least one component well away from zero.
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

TEST(FrameKernels, UnitVectorDerivativesMatchDifferences) {
    const int32_t three = 3;
    const double s = 0.7, h = 1e-5, eps = 1e-12;
    Vec d1{}, d2{};
    // Starting from -1 makes the first ASSERT_EQ fail if the routine never writes its status.
    // Later calls reuse st without resetting it.
    int32_t st = -1;
    mdrvnr(&three, w0(s).data(), w1(s).data(), &eps, d1.data(), &st);
    ASSERT_EQ(st, 0);
    mdr2nr(&three, w0(s).data(), w1(s).data(), w2(s).data(), &eps, d2.data(), &st);
    ASSERT_EQ(st, 0);
    const Vec p = unit(w0(s + h)), m = unit(w0(s - h)), c = unit(w0(s));
    // With h = 1e-5 the first difference is off by about h * h = 1e-10, so 1e-9 is attainable. The
    // second difference divides rounding of about 1e-16 by h * h, which leaves about 1e-6 of
    // noise, hence the looser 1e-5.
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(near(d1[r], (p[r] - m[r]) / (2 * h), 1e-9));
        EXPECT_TRUE(near(d2[r], (p[r] - 2 * c[r] + m[r]) / (h * h), 1e-5));
    }
    // unit(a x b) with a = w(s), b = w'(s).
    Vec dp{};
    // Both middle arguments are w', because b = w' is also the derivative of a = w. The call
    // therefore cannot tell the two argument positions apart; only w and w'' fix the order.
    mdrvpv(w0(s).data(), w1(s).data(), w1(s).data(), w2(s).data(), &eps, dp.data(), &st);
    ASSERT_EQ(st, 0);
    auto cross_unit = [](double at) {
        const Vec a = w0(at), b = w1(at);
        return unit(
            {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]});
    };
    const Vec cp = cross_unit(s + h), cm = cross_unit(s - h);
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(near(dp[r], (cp[r] - cm[r]) / (2 * h), 1e-9));
    // Too short vectors.
    const Vec tiny{1e-13, 0, 0};
    Vec out{};
    // The vector's length 1e-13 lies below eps = 1e-12. The three routines report that same
    // condition with different codes, 101, -1 and 1, so a caller cannot share one status check
    // among them.
    munivt(&three, tiny.data(), out.data(), &eps, &st);
    EXPECT_EQ(st, 101);
    double l = 0.0;
    vnitvt(&eps, &three, tiny.data(), out.data(), &l, &st);
    EXPECT_EQ(st, -1);
    mdrvnr(&three, tiny.data(), w1(s).data(), &eps, out.data(), &st);
    EXPECT_EQ(st, 1);
}

TEST(FrameKernels, ComponentsInASurfaceBasisAndComparisons) {
    const Vec su{1, 0, 1}, sv{0, 2, 0}, su1{0, 0, 3}, sv1{1, 1, 0};
    const double eps = 1e-9;
    // direction = 0.5 su + 2 sv, and its derivative with a' = 1, b' = -1.
    Vec dir{}, ddir{};
    // The product rule gives dir' = a' su + b' sv + a su' + b sv'. With these numbers dir = (0.5,
    // 4, 0.5) and ddir = (1, -2, 1) + (0, 0, 1.5) + (2, 2, 0) = (3, 0, 2.5). The basis's own
    // change must be taken off before a' = 1 and b' = -1 can be recovered.
    for (int r = 0; r < 3; ++r) {
        dir[r] = 0.5 * su[r] + 2 * sv[r];
        ddir[r] = 1 * su[r] - 1 * sv[r] + 0.5 * su1[r] + 2 * sv1[r];
    }
    double ab[2], ab1[2];
    int32_t st = -1;
    const int32_t one = 1;
    mcoord1(&one, dir.data(), su.data(), sv.data(), ddir.data(), su1.data(), sv1.data(), &eps, ab,
            ab1, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(ab[0], 0.5, 1e-14));
    EXPECT_TRUE(near(ab[1], 2.0, 1e-14));
    EXPECT_TRUE(near(ab1[0], 1.0, 1e-14));
    EXPECT_TRUE(near(ab1[1], -1.0, 1e-14));
    // Passing su for both basis vectors leaves no second direction to solve for, so status 1 is
    // expected instead of components.
    mcoord(dir.data(), su.data(), su.data(), &eps, ab, &st);
    EXPECT_EQ(st, 1);
    const double a = 1.0, b = 1.01, tol = 0.02, strict = 0.001, zero = 0.0;
    // The result is -1 for a match and 0 for a mismatch. The values differ by 0.01, which is
    // within 0.02 but not within 0.001. The third call shows that equal values match even under a
    // zero tolerance.
    EXPECT_EQ(scmpval(&a, &b, &tol), -1);
    EXPECT_EQ(scmpval(&a, &b, &strict), 0);
    EXPECT_EQ(scmpval(&zero, &zero, &zero), -1);
    const double right = 90.0;
    // Neighbouring doubles near 1.57 are about 2.2e-16 apart, so a tolerance of 1e-16 in effect
    // asks for the identical value.
    EXPECT_TRUE(near(sdegrd(&right), std::acos(-1.0) / 2, 1e-16));
    const Vec x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 2};
    // (x cross y) = (0, 0, 1), and its dot product with z = (0, 0, 2) is 2. Small integers carry
    // no rounding, so an exact comparison is sound.
    EXPECT_EQ(pmixt(x.data(), y.data(), z.data()), 2.0);
}

TEST(FrameKernels, TangentDataAtRegularAndStationaryPoints) {
    const int32_t three = 3, four = 4;
    // C(t) = (t, t^2, t^3): at t = 0.5 the derivative of the unit tangent is x w / l.
    const std::vector<double> c{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double t = 0.5, eps = 1e-12, interval[2] = {0, 1}, h = 1e-6;
    double tangent[3], w[3], l = 0.0, x = 0.0;
    int32_t k = 0, a = 0, m = 0, b = 0, st = -1;
    // At t = 0.5, C' = (1, 1, 0.75) is non-zero and C'' = (0, 2, 3) is not parallel to it.
    // Derivatives of order 1 and 2 are thus enough for tangent and normal, matching the expected k
    // = 1 and m = 2.
    mdiedr(&three, &four, c.data(), &t, &eps, interval, tangent, &l, &k, &a, w, &x, &m, &b, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(m, 2);
    auto unit_tangent = [](double s) { return unit({1, 2 * s, 3 * s * s}); };
    const Vec p = unit_tangent(t + h), q = unit_tangent(t - h);
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(near(x * w[r] / l, (p[r] - q[r]) / (2 * h), 1e-8));
    // The same with mtrdfrt, also its second derivative.
    double tt[3], t1[3], t2[3];
    const int32_t two = 2;
    mtrdfrt(&three, &four, c.data(), &t, &eps, interval, &two, tt, t1, t2, &st);
    ASSERT_EQ(st, 0);
    const Vec mid = unit_tangent(t);
    // Here h is 1e-6, so the second difference divides rounding of about 1e-16 by 1e-12. That
    // leaves errors near 1e-4 and explains the tolerance of 1e-3 for t2.
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(near(t1[r], (p[r] - q[r]) / (2 * h), 1e-8));
        EXPECT_TRUE(near(t2[r], (p[r] - 2 * mid[r] + q[r]) / (h * h), 1e-3));
    }
    // A straight block: the tangent without normal (-2); a point: -1.
    const std::vector<double> line{1, 1, 1, 2, 0, 0, 0, 0, 0};
    // The block is (1 + 2t, 1, 1) with a zero quadratic term, so it has a tangent but no second
    // derivative to define a normal.
    mdiedr(&three, &three, line.data(), &t, &eps, interval, tangent, &l, &k, &a, w, &x, &m, &b,
           &st);
    EXPECT_EQ(st, -2);
    EXPECT_EQ(a, 0);
    const std::vector<double> point{1, 2, 3};
    const int32_t one = 1;
    // One coefficient means a constant curve with no derivative at all. The same input gives -1
    // here but 1 from mtrdfrt below.
    mdiedr(&three, &one, point.data(), &t, &eps, interval, tangent, &l, &k, &a, w, &x, &m, &b, &st);
    EXPECT_EQ(st, -1);
    mtrdfrt(&three, &one, point.data(), &t, &eps, interval, &two, tt, t1, t2, &st);
    EXPECT_EQ(st, 1);
    // C = (t^2, t^3, 0) at 0: the tangent from C'' and asked derivatives give 2.
    const std::vector<double> cusp{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    const double origin = 0.0;
    mtrdfrt(&three, &four, cusp.data(), &origin, &eps, interval, &two, tt, t1, t2, &st);
    EXPECT_EQ(st, 2);
    // C'(0) is zero and C''(0) = (2, 0, 0), which normalises to exactly (1, 0, 0).
    EXPECT_EQ(tt[0], 1.0);
    // The Frenet frame and its derivative by the arc length: T' = k N.
    double n[3], bb[3], dt[3], dn[3], db[3];
    const int32_t by_arc = 1;
    vtdfrt(&four, c.data(), &t, &by_arc, tt, n, bb, dt, dn, db, &st);
    ASSERT_EQ(st, 0);
    // This is |C'(0.5)|, the length of (1, 1, 0.75), about 1.60. Multiplying a derivative by arc
    // length with it gives the derivative by t, which is what the differences p - q measure.
    const double speed = std::sqrt(1 + 1 + 0.75 * 0.75);
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(near(dt[r] * speed, (p[r] - q[r]) / (2 * h), 1e-8));
    // The straight block has no principal normal, so no full frame exists and the status is 2.
    vtrfrt(&three, line.data(), &t, tt, n, bb, &st);
    EXPECT_EQ(st, 2);
}

TEST(FrameKernels, NormalsOfPatchBlocks) {
    // S(u, v) = (u, v, u^2 + u v): regular; normal and partials against differences.
    const int32_t ld = 3, nu = 3, nv = 2;
    std::vector<double> c(3 * 3 * 2, 0.0);
    // Coefficients are stored with the component r running fastest, then the power i of u, then
    // the power j of v. For example at(1, 1, 2), the u v term of z, is c[2 + 3 * 4] = c[14].
    auto at = [&](int i, int j, int r) -> double& { return c[r + 3 * (i + 3 * j)]; };
    at(1, 0, 0) = 1;
    at(0, 1, 1) = 1;
    at(2, 0, 2) = 1;
    at(1, 1, 2) = 1;
    const double u = 0.3, v = 0.6, eps = 1e-9, h = 1e-6;
    double n[3], l = 0.0, dnu[3], dnv[3];
    int32_t ou = 0, ov = 0, st = -1;
    mdvnml(&ld, &nu, &nv, c.data(), &u, &v, &eps, n, &l, dnu, dnv, &ou, &ov, &st);
    ASSERT_EQ(st, 0);
    // S_u = (1, 0, 2u + v) and S_v = (0, 1, u), whose cross product is (-(2u + v), -u, 1). At
    // (0.3, 0.6) that is (-1.2, -0.3, 1) before normalising.
    auto normal = [](double uu, double vv) { return unit({-(2 * uu + vv), -uu, 1.0}); };
    const Vec exact = normal(u, v), up = normal(u + h, v), um = normal(u - h, v),
              vp = normal(u, v + h), vm = normal(u, v - h);
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(near(n[r], exact[r], 1e-14));
        EXPECT_TRUE(near(dnu[r], (up[r] - um[r]) / (2 * h), 1e-8));
        EXPECT_TRUE(near(dnv[r], (vp[r] - vm[r]) / (2 * h), 1e-8));
    }
    // A pole: S(u, v) = (u v, u (1 - v) ... ) collapses at u = 0; the limit normal is given.
    std::vector<double> cone(3 * 2 * 2, 0.0);
    // The power index now has stride 2 because nu is 2, unlike the stride 3 of the first patch.
    cone[0 + 3 * (1 + 2 * 0)] = 1; // x = u - u v
    cone[0 + 3 * (1 + 2 * 1)] = -1;
    cone[1 + 3 * (1 + 2 * 1)] = 1; // y = u v
    cone[2 + 3 * (1 + 2 * 0)] = 1; // z = u
    const int32_t two = 2;
    const double zero = 0.0, half = 0.5;
    // At u = 0, S_v = (-u, u, 0) vanishes and the plain cross product is zero. Crossing S_u = (1 -
    // v, v, 1) with S_uv = (-1, 1, 0) gives (-1, -1, 1), the direction of the limit. Status -1
    // marks a normal found this way.
    mvtnml(&two, &two, &two, cone.data(), &zero, &half, &eps, n, &l, &ou, &ov, &st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(ov, 1);
    const double expected[3] = {-1 / std::sqrt(3.0), -1 / std::sqrt(3.0), 1 / std::sqrt(3.0)};
    // The patch satisfies x + y = z, so it is flat and its normal at u = 1e-3 equals the limit at
    // the pole. Comparing with it checks the sign too, which the comparison of absolute values
    // with expected does not.
    const Vec regular = [&] {
        double nn[3], ll;
        int32_t a = 0, b = 0, s = 0;
        const double small = 1e-3;
        mvtnml(&two, &two, &two, cone.data(), &small, &half, &eps, nn, &ll, &a, &b, &s);
        return Vec{nn[0], nn[1], nn[2]};
    }();
    for (int r = 0; r < 3; ++r) {
        EXPECT_TRUE(near(n[r], regular[r], 1e-6));
        EXPECT_TRUE(near(std::fabs(n[r]), std::fabs(expected[r]), 1e-6));
    }
    // At the same pole mdvnml returns 1, where mvtnml returned -1 along with a usable normal.
    mdvnml(&two, &two, &two, cone.data(), &zero, &half, &eps, n, &l, dnu, dnv, &ou, &ov, &st);
    EXPECT_EQ(st, 1);
}

TEST(FrameKernels, DenseSolve) {
    // The rows are (0, 1, 3), (2, 0, 1) and (1, 0, 4). The leading entry is zero, so elimination
    // cannot start without exchanging rows.
    const double a[9] = {0, 2, 1, 1, 0, 0, 3, 1, 4}; // by columns, needs a pivot
    double b[6] = {1, 2, 3, 4, 5, 6}, w1[9], w2[3];
    const int32_t n = 3, m = 2;
    const double eps = 1e-15;
    int32_t code = 0;
    rslw(a, b, &n, &m, w1, w2, &n, &n, &eps, &code);
    // Success is 1 for this routine, not 0 as for the status values elsewhere in these tests.
    ASSERT_EQ(code, 1);
    // The solutions replace the right-hand sides in b, so a second copy is needed to compute the
    // residual.
    const double rhs[6] = {1, 2, 3, 4, 5, 6};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k)
                s += a[i + 3 * k] * b[k + 3 * j];
            EXPECT_TRUE(near(s, rhs[i + 3 * j], 1e-14));
        }
    // The second column is twice the first, so no unique solution exists. Code 2 is expected, with
    // the first entry of b2 still at its input value.
    const double singular[9] = {1, 2, 3, 2, 4, 6, 0, 0, 1};
    double b2[3] = {1, 1, 1};
    const int32_t single = 1;
    rslw(singular, b2, &n, &single, w1, w2, &n, &n, &eps, &code);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(b2[0], 1.0);
}

TEST(FrameKernels, MomentsOfCurveBlocks) {
    // A segment of length 4 along (1, 1, 0) / sqrt 2: value 1 is half its length, the others 0.
    const double r = 4 / std::sqrt(2.0);
    const std::vector<double> seg{1, 2, 3, r, r, 0};
    const int32_t three = 3, two = 2, one = 1, counts[1] = {2}, orient[1] = {1}, yes = -1;
    const double limits[2] = {0, 1};
    double g[3], axes[9], values[3];
    int32_t st = -1;
    mblcr4(&three, &two, &one, seg.data(), counts, orient, limits, &yes, g, axes, values, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(values[0], 2.0, 1e-12));
    EXPECT_EQ(values[1], 0.0);
    EXPECT_EQ(values[2], 0.0);
    // The segment runs from x = 1 to x = 1 + r, so its centre lies at 1 + r / 2. An axis may point
    // either way, hence the absolute value in the next check.
    EXPECT_TRUE(near(g[0], 1 + r / 2, 1e-12));
    EXPECT_TRUE(near(std::fabs(axes[0]), std::sqrt(0.5), 1e-12));
    // Two quarter... a planar closed polygon of two segments: the normal is axis 3.
    const std::vector<double> blocks{0, 0, 0, 2, 0, 0, 2, 0, 0, -2, 1, 0};
    const int32_t counts2[2] = {2, 2}, orient2[2] = {1, -1}, n2 = 2;
    const double limits2[4] = {0, 1, 0, 1};
    // The blocks run from (0, 0, 0) to (2, 0, 0) and from (2, 0, 0) to (0, 1, 0), the second with
    // orientation -1. They are not collinear, so the second value is positive, while z = 0
    // throughout makes the third exactly zero.
    mblcr4(&three, &two, &n2, blocks.data(), counts2, orient2, limits2, &yes, g, axes, values, &st);
    ASSERT_EQ(st, 0);
    EXPECT_GT(values[1], 0.0);
    EXPECT_EQ(values[2], 0.0);
    EXPECT_TRUE(near(std::fabs(axes[8]), 1.0, 1e-12));
    // A zero-length chain.
    const std::vector<double> point{1, 1, 1, 0, 0, 0};
    // The second coefficient is zero, so the block stays at (1, 1, 1) over the whole interval and
    // has no length to weight a centre with.
    mblcr4(&three, &two, &one, point.data(), counts, orient, limits, &yes, g, axes, values, &st);
    EXPECT_EQ(st, 2);
}

TEST(FrameKernels, PlaneOfPointsAndItsCode) {
    const int32_t three = 3, n3 = 3, n4 = 4;
    double work[4], plane[10];
    char code[4];
    int32_t st = -1;
    const double tol = 0.01;
    // The count must equal p.size() / 3, as the routine sees only a raw pointer. The plane is
    // computed first and then turned into a code using tol. The code is four characters without a
    // terminator, so the string is built with an explicit length.
    auto classify = [&](int32_t count, const std::vector<double>& p) {
        mckpl0(&three, &count, p.data(), work, plane, &st);
        EXPECT_EQ(st, 0);
        mckent(&three, plane, &tol, code, 4);
        return std::string(code, 4);
    };
    // The third point is 0.001 off the x axis, below tol = 0.01, so the points count as collinear.
    // Likewise the fourth point below passes as planar at height 0.005 but not at 0.5.
    EXPECT_EQ(classify(n3, {0, 0, 0, 1, 0, 0, 2, 0.001, 0}), "LINE");
    EXPECT_EQ(classify(n3, {0, 0, 0, 1, 0, 0, 0, 1, 0}), "PLAN");
    EXPECT_EQ(classify(n4, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0.005}), "PLAN");
    EXPECT_EQ(classify(n4, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0.5}), "QCQU");
    // The array still holds the result of the last classify call, the set with the point at height
    // 0.5, so this check depends on the order of the calls. The wide tolerance of 0.2 allows for
    // that point's pull.
    EXPECT_TRUE(near(std::fabs(plane[5]), 1.0, 0.2));
    const std::vector<double> same{1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Coincident points are passed directly because classify expects status 0, whereas this input
    // gives 2.
    mckpl0(&three, &n3, same.data(), work, plane, &st);
    EXPECT_EQ(st, 2);
}

TEST(FrameKernels, PolynomialExtremesAndPoles) {
    // p(t) = t^3 - 3t on [-2, 1.5]: the largest 2 at t = -1 (and -2 gives -2), the smallest -2.
    const double c[4] = {0, -3, 0, 1}, interval[2] = {-1.5, 2.5}, eps = 1e-12;
    const int32_t four = 4;
    double hi, lo, thi, tlo;
    int32_t st = -1;
    // p' = 3t^2 - 3 vanishes at -1 and 1, where p is 2 and -2. At the ends, p(-1.5) = 1.125 and
    // p(2.5) = 8.125, so the maximum is at an end and the minimum inside. Both kinds of candidate
    // must be examined.
    mbtpnu(&four, c, interval, &eps, &hi, &lo, &thi, &tlo, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(hi, 2.5 * 2.5 * 2.5 - 7.5, 1e-12)); // the end 2.5 beats the maximum 2
    EXPECT_TRUE(near(thi, 2.5, 0.0));
    EXPECT_TRUE(near(lo, -2.0, 1e-12));
    // Near an extreme the value changes only with the square of the parameter error, so lo can be
    // held to 1e-12 while its position gets 1e-9.
    EXPECT_TRUE(near(tlo, 1.0, 1e-9));
    // The interval's start exceeds its end, which must be refused with status 1.
    const double bad[2] = {1.0, 0.0};
    mbtpnu(&four, c, bad, &eps, &hi, &lo, &thi, &tlo, &st);
    EXPECT_EQ(st, 1);
    // Poles of the parabola (t, t^2, 0): (0,0,0), (0.5,0,0), (1,1,0).
    const std::vector<double> parabola{0, 0, 0, 1, 0, 0, 0, 1, 0};
    double poles[9];
    const int32_t three = 3;
    mcpol3(&three, parabola.data(), poles, &st);
    ASSERT_EQ(st, 0);
    // For a parabola the middle pole is c0 + c1 / 2 = (0.5, 0, 0) and the last is c0 + c1 + c2 =
    // (1, 1, 0). Entries 3 and 4 are x and y of the middle pole, and entry 7 is y of the last.
    EXPECT_TRUE(near(poles[3], 0.5, 1e-15));
    EXPECT_TRUE(near(poles[4], 0.0, 1e-15));
    EXPECT_TRUE(near(poles[7], 1.0, 1e-15));
}

} // namespace
