// The farthest point of a curve from a point: a segment whose maximum is an end, an arc about
// the point that stays in the band, an isolated interior maximum on a tilted and on a
// non-unit interval, refusals.
#include "platform/math/farthest_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "closed_form_checks.h"

namespace qrk::test {
namespace {

struct Answer {
    int32_t flag1 = -5, flag2 = -5, status = -5;
    double tloc = -99, sub[2] = {-99, -99}, M = -99;
};

Answer farthest(int32_t n, const std::vector<double>& c, double a, double b,
                const std::vector<double>& ref) {
    const int32_t e = 3, mode = -1, nans = 1;
    const double range[2] = {a, b}, tpar = 1e-6, tval = 1e-6, flat = 0.001;
    Answer r;
    mdpcv0(&e, &n, c.data(), range, ref.data(), &mode, &tpar, &tval, &flat, &nans, &r.flag1,
           &r.flag2, &r.tloc, r.sub, &r.M, &r.status);
    return r;
}

TEST(FarthestPoint, SegmentReachesItsFarthestPointAtAnEnd) {
    // (t, 1, 0) on [-1, 2] about the origin; the other way round the same answer.
    const Answer r = farthest(2, {0, 1, 0, 1, 0, 0}, -1.0, 2.0, {0, 0, 0});
    EXPECT_EQ(r.status, -3);
    EXPECT_TRUE(close_to(r.M, std::sqrt(5.0), 1e-14));
    EXPECT_EQ(r.tloc, 2.0);
    EXPECT_EQ(r.flag1, 0);
    EXPECT_EQ(r.flag2, 0);
    const Answer back = farthest(2, {0, 1, 0, -1, 0, 0}, -2.0, 1.0, {0, 0, 0});
    EXPECT_EQ(back.status, -3);
    EXPECT_TRUE(close_to(back.M, std::sqrt(5.0), 1e-14));
    EXPECT_EQ(back.tloc, -2.0);
}

TEST(FarthestPoint, ArcAboutThePointStaysInTheBand) {
    // The degree-8 Taylor block of (cos t, sin t, 0) on [0, 1]: its distance from the origin
    // stays within 3e-6 of 1, and its largest value is at t = 0.
    std::vector<double> c(27, 0.0);
    double factor = 1.0;
    for (int k = 0; k <= 8; ++k) {
        const double phase = k * std::acos(-1.0) / 2.0;
        c[3 * k] = std::round(std::cos(phase)) * factor;
        c[3 * k + 1] = std::round(std::sin(phase)) * factor;
        factor /= k + 1;
    }
    const Answer r = farthest(9, c, 0.0, 1.0, {0, 0, 0});
    ASSERT_GE(r.status, -3);
    ASSERT_LE(r.status, 0);
    EXPECT_EQ(r.flag2, 1);
    EXPECT_EQ(r.flag1, 0);
    EXPECT_TRUE(close_to(r.M, 1.0, 3e-6));
    EXPECT_EQ(r.sub[0], 0.0);
    EXPECT_EQ(r.sub[1], 1.0);
    EXPECT_GE(r.tloc, 0.0);
    EXPECT_LE(r.tloc, 1.0);
}

TEST(FarthestPoint, IsolatedInteriorMaximumOnPlainAndMovedIntervals) {
    // (t, t(1 - t), 0) on [0, 1] about (0.5, -1, 0): M = 1.25 at t = 0.5.
    const Answer r = farthest(3, {0, 0, 0, 1, 1, 0, 0, -1, 0}, 0.0, 1.0, {0.5, -1, 0});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.flag1, 1);
    EXPECT_EQ(r.flag2, 0);
    EXPECT_TRUE(close_to(r.M, 1.25, 1e-14));
    EXPECT_TRUE(close_to(r.tloc, 0.5, 1e-6));
    EXPECT_LT(r.sub[0], 0.5);
    EXPECT_GT(r.sub[1], 0.5);
    // The same curve as x = 10 + t' on [10, 11], tilted in the (y, z) plane by 30 degrees.
    const double cs = std::cos(std::acos(-1.0) / 6), sn = std::sin(std::acos(-1.0) / 6);
    // t(1 - t) with t = x - 10: -110 + 21 x - x^2.
    const std::vector<double> moved = {0, -110 * cs, -110 * sn, 1, 21 * cs, 21 * sn, 0, -cs, -sn};
    const Answer m = farthest(3, moved, 10.0, 11.0, {10.5, -cs, -sn});
    EXPECT_EQ(m.status, 0);
    EXPECT_EQ(m.flag1, 1);
    EXPECT_TRUE(close_to(m.M, 1.25, 1e-11));
    EXPECT_TRUE(close_to(m.tloc, 10.5, 1e-6));
}

TEST(FarthestPoint, RefusesBadArgumentsWithoutWriting) {
    const std::vector<double> c = {0, 1, 0, 1, 0, 0};
    const double ref[3] = {0, 0, 0};
    struct Case {
        int32_t e, n, mode, nans;
        double a, b, tpar, tval, flat;
    };
    const Case cases[] = {
        {0, 2, -1, 1, 0, 1, 1e-6, 1e-6, 1e-3},  {3, 0, -1, 1, 0, 1, 1e-6, 1e-6, 1e-3},
        {3, 22, -1, 1, 0, 1, 1e-6, 1e-6, 1e-3}, {3, 2, 1, 1, 0, 1, 1e-6, 1e-6, 1e-3},
        {3, 2, -1, 2, 0, 1, 1e-6, 1e-6, 1e-3},  {3, 2, -1, 1, 1, 1, 1e-6, 1e-6, 1e-3},
        {3, 2, -1, 1, 0, 1, 0, 1e-6, 1e-3},     {3, 2, -1, 1, 0, 1, 1e-6, -1, 1e-3},
        {3, 2, -1, 1, 0, 1, 1e-6, 1e-6, 0},     {3, 2, -1, 1, 0, 1, 1e-6, 1e-6, 1}};
    for (const Case& k : cases) {
        const double range[2] = {k.a, k.b};
        Answer r;
        mdpcv0(&k.e, &k.n, c.data(), range, ref, &k.mode, &k.tpar, &k.tval, &k.flat, &k.nans,
               &r.flag1, &r.flag2, &r.tloc, r.sub, &r.M, &r.status);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.M, -99.0);
        EXPECT_EQ(r.flag1, -5);
    }
}

} // namespace
} // namespace qrk::test
