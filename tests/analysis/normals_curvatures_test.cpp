// Characteristics of composite curves in the curve's direction and length metrics of curves
// and grid surfaces.
#include "analysis/normals_curvatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eval/dispatch.h"
#include "eval/eval_fixture.h"

namespace qrk::test {
namespace {

class NormalsCurvaturesTest : public EvalTest {
  protected:
    int32_t int_of_cbl(int32_t crb) {
        int32_t cbl = 0;
        EXPECT_EQ(pile::read_int(crb, "IDEN_ASSO", &cbl), 0);
        return cbl;
    }
};

TEST_F(NormalsCurvaturesTest, PrincipalCurvaturesAreSignedByTheirSum) {
    // S(u, v) = (u, v, -u^2 / 2) at the origin: Su x Sv points up, k = -1 across u and 0
    // along v; the sum is negative, so both curvatures and the normal are negated.
    const int32_t car = patch(3, 3, 2, {0, 0, 0, 1, 0, 0, 0, 0, -0.5, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    const double u = 0.0, v = 0.0, tol[2] = {1e-9, 1e-9}, space = 1e-9;
    double n[3], k1 = 0, k2 = 0, d1[3], d2[3];
    int32_t st = -1;
    sprmg2(&car, &u, &v, tol, &space, n, &k1, &k2, d1, d2, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(k1, 0.0, 1e-12));
    EXPECT_TRUE(near(k2, 1.0, 1e-12));
    EXPECT_TRUE(near(n[2], -1.0, 1e-12));
    EXPECT_TRUE(near(d2[0], 1.0, 1e-12)); // the u component made positive
    // d1 along N x d2 = (0, 0, -1) x (1, 0, 0) = (0, -1, 0).
    EXPECT_TRUE(near(d1[1], -1.0, 1e-12));
    // The same surface as a one-patch grid over [0, 2] x [0, 1]: the normal through sponml.
    const int32_t sca = grid({0.0, 2.0}, {0.0, 1.0}, {car});
    const int32_t orders[2] = {0, 0}, three = 3;
    const double gu = 1.0, gv = 0.5;
    sponmk(&sca, &gu, &gv, tol, orders, &three, &space, n, &st);
    ASSERT_EQ(st, 0);
    const double l = std::sqrt(1.0 + 0.25);
    EXPECT_TRUE(near(n[0], 0.5 / l, 1e-12)); // local u = 0.5: (u, 0, 1) / |.|
    const int32_t crb = line({0, 0, 0}, {1, 0, 0});
    sponmk(&crb, &gu, &gv, tol, orders, &three, &space, n, &st);
    EXPECT_EQ(st, 2);
}

TEST_F(NormalsCurvaturesTest, CharacteristicsFollowTheCurvesDirection) {
    // The parabola (s, s^2, 0) on [0, 1], stored forward and reversed (Q(s) = P(1 - s)).
    const int32_t forward = curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, 0.0, 1.0);
    const int32_t backward = curve(3, {1, 1, 0, -1, -2, 0, 0, 1, 0}, 0.0, 1.0, -1);
    const double t = 0.25, tol = 1e-9;
    const int32_t mask = 3;
    for (int32_t part : {forward, backward}) {
        const int32_t scr = composite({0.0, 1.0}, {part});
        int32_t order = 0, flags[3], st = -1;
        double tangent[3], normal[3], binormal[3], k = 0.0, third[2];
        sprscr(&scr, &t, &tol, &mask, &order, tangent, normal, binormal, &k, third, flags, &st);
        ASSERT_EQ(st, 0);
        // At s = 0.25: C' = (1, 0.5, 0), curvature 2 / |C'|^3.
        const double l = std::sqrt(1.25);
        EXPECT_TRUE(near(tangent[0], 1 / l, 1e-12));
        EXPECT_TRUE(near(tangent[1], 0.5 / l, 1e-12));
        EXPECT_TRUE(near(k, 2.0 / (l * l * l), 1e-12));
        EXPECT_TRUE(near(binormal[2], 1.0, 1e-12));
    }
}

TEST_F(NormalsCurvaturesTest, CurveMetricMeasuresAndClamps) {
    const int32_t seg = line({0, 0, 0}, {3, 4, 0}); // length 5, DBL__LONG not computed
    const int32_t scr = composite({0.0, 2.0}, {seg});
    const double t = 1.0, tol = 1e-9, wide[2] = {0.0, 10.0}, narrow[2] = {0.5, 1.0};
    double m = 0.0;
    int32_t st = -1;
    smtscr(&scr, &t, &tol, wide, &m, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(m, 2.0 / 5.0, 1e-12));
    EXPECT_TRUE(near(real(int_of_cbl(seg), "DBL__LONG"), 5.0, 1e-9)); // measured and stored
    smtscr(&scr, &t, &tol, narrow, &m, &st);
    EXPECT_EQ(m, 0.5);
}

TEST_F(NormalsCurvaturesTest, GridMetricsFromTheNearestIsoCurves) {
    // S(u, v) = (2u, 3v, 0) on a one-patch grid over [0, 1] x [0, 10].
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0});
    const int32_t sca = grid({0.0, 1.0}, {0.0, 10.0}, {car});
    const double u = 0.37, v = 6.4, tol = 1e-9, bounds[2] = {0.0, 100.0};
    double mu = 0.0, mv = 0.0;
    int32_t st = -1;
    smtsca(&sca, &u, &v, &tol, &tol, bounds, &mu, &mv, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(mu, 1.0 / 2.0, 1e-9));
    EXPECT_TRUE(near(mv, 10.0 / 3.0, 1e-9));
    const int32_t zero = 0;
    smtsca(&zero, &u, &v, &tol, &tol, bounds, &mu, &mv, &st);
    EXPECT_EQ(st, 0);
}

// The normal of a grid surface is the same whether the grid evaluator has just located the point
// (the normal then takes that location), located another point, or holds nothing.
TEST_F(NormalsCurvaturesTest, GridNormalWithAndWithoutTheEvaluatorsLocation) {
    // Two curved patches on boxes of their own, over [0, 1] and [1, 3] in U and [0, 2] in V.
    const int32_t left = patch(3, 3, 2, {0, 0, 0, 1, 0, 0.3, 0, 0, 1, 0, 1, 0, 0, 0, 0.5, 0, 0, 0},
                               {0.0, 1.0, 0.0, 1.0});
    const int32_t right =
        patch(3, 3, 2, {1, 0, 0, 1, 0.2, 0, 0, 0, 0.4, 0, 1, 0, 0, 0, 0, 0.7, 0, 0},
              {-1.0, 2.0, 0.0, 0.5});
    const int32_t sca = grid({0.0, 1.0, 3.0}, {0.0, 2.0}, {left, right});
    const double tol[2] = {1e-9, 1e-9}, space = 1e-9;
    const int32_t orders[2] = {0, 0}, three = 3;
    for (const auto& [u, v] : {std::pair{0.4, 1.5}, std::pair{2.2, 0.3}, std::pair{1.0, 1.0}}) {
        std::array<double, 3> fresh{}, located{}, elsewhere{}, point{};
        int32_t st = -1;
        ASSERT_EQ(eval::flush_memos(), 0);
        sponmk(&sca, &u, &v, tol, orders, &three, &space, fresh.data(), &st);
        ASSERT_EQ(st, 0);
        ASSERT_EQ(eval::flush_memos(), 0);
        spomg2(&sca, &u, &v, tol, orders, &three, point.data(), &st);
        sponmk(&sca, &u, &v, tol, orders, &three, &space, located.data(), &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(located, fresh) << u << " " << v;
        ASSERT_EQ(eval::flush_memos(), 0);
        const double u2 = 3.0 - u, v2 = 2.0 - v;
        spomg2(&sca, &u2, &v2, tol, orders, &three, point.data(), &st);
        sponmk(&sca, &u, &v, tol, orders, &three, &space, elsewhere.data(), &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(elsewhere, fresh) << u << " " << v;
    }
}

// The principal curvatures of the cylinder z = -U^2 / 2 as a grid of 20 patches over [0, 40] x
// [0, 12] (a list too long, and one short, for one-pass reads of their ends): 0 along V and
// 1 / (1 + U^2)^(3/2) across, on every patch.
TEST_F(NormalsCurvaturesTest, PrincipalCurvaturesOnALongGrid) {
    std::vector<int32_t> patches;
    std::vector<double> us;
    for (int k = 0; k <= 20; ++k)
        us.push_back(2.0 * k);
    for (int k = 0; k < 20; ++k) {
        const double u0 = us[static_cast<std::size_t>(k)];
        std::vector<double> c(18, 0.0);
        auto at = [&](int r, int a, int b) -> double& { return c[r + 3 * (a + 3 * b)]; };
        at(0, 0, 0) = u0, at(0, 1, 0) = 2.0, at(1, 0, 1) = 12.0;
        at(2, 0, 0) = -u0 * u0 / 2, at(2, 1, 0) = -2.0 * u0, at(2, 2, 0) = -2.0;
        patches.push_back(patch(3, 3, 2, c));
    }
    const int32_t sca = grid(us, {0.0, 12.0}, patches);
    const double tol[2] = {1e-9, 1e-9}, space = 1e-9;
    for (const double u : {1.0, 13.0, 39.5}) {
        const double v = 5.0;
        double n[3], k1 = 0, k2 = 0, d1[3], d2[3];
        int32_t st = -1;
        sprmg2(&sca, &u, &v, tol, &space, n, &k1, &k2, d1, d2, &st);
        ASSERT_EQ(st, 0) << u;
        const double k = 1.0 / std::pow(1.0 + u * u, 1.5);
        EXPECT_TRUE(near(k1, 0.0, 1e-12)) << u;
        EXPECT_TRUE(near(k2, k, 1e-12 * k)) << u;
        EXPECT_TRUE(near(std::fabs(n[1]), 0.0, 1e-12)) << u;
    }
}

TEST_F(NormalsCurvaturesTest, PrincipalCurvatureSignsInEveryBranch) {
    // Cylinders z = s w^2 / 2 (w = u or v) at the origin: |k2| = 1 across w, k1 = 0. The
    // curvatures come out with k1 + k2 >= 0 and the normal towards the centre of curvature;
    // d2 has a positive u component, or positive v when its u component is null; d1 = N x d2.
    struct Case {
        int32_t nu, nv;
        std::vector<double> c;
        std::array<double, 3> n, d1, d2;
    };
    const std::vector<Case> cases{
        {3,
         2,
         {0, 0, 0, 1, 0, 0, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 1},
         {0, 1, 0},
         {1, 0, 0}},
        {3,
         2,
         {0, 0, 0, 1, 0, 0, 0, 0, -0.5, 0, 1, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, -1},
         {0, -1, 0},
         {1, 0, 0}},
        {2,
         3,
         {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0.5, 0, 0, 0},
         {0, 0, 1},
         {-1, 0, 0},
         {0, 1, 0}},
        {2,
         3,
         {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, -0.5, 0, 0, 0},
         {0, 0, -1},
         {1, 0, 0},
         {0, 1, 0}},
    };
    const double u = 0.0, v = 0.0, tol[2] = {1e-9, 1e-9}, space = 1e-9;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        const int32_t car = patch(3, k.nu, k.nv, k.c);
        double n[3], k1 = 9, k2 = 9, d1[3], d2[3];
        int32_t st = -1;
        sprmg2(&car, &u, &v, tol, &space, n, &k1, &k2, d1, d2, &st);
        ASSERT_EQ(st, 0) << i;
        EXPECT_TRUE(near(k1, 0.0, 1e-12)) << i;
        EXPECT_TRUE(near(k2, 1.0, 1e-12)) << i;
        for (int j = 0; j < 3; ++j) {
            EXPECT_TRUE(near(n[j], k.n[j], 1e-12)) << i << " normal " << j;
            EXPECT_TRUE(near(d1[j], k.d1[j], 1e-12)) << i << " d1 " << j;
            EXPECT_TRUE(near(d2[j], k.d2[j], 1e-12)) << i << " d2 " << j;
        }
    }
}

TEST_F(NormalsCurvaturesTest, CurveMetricIsClampedAtBothBounds) {
    // A segment of length 5 over the span [0, 2]: m = 2 / 5.
    const int32_t scr = composite({0.0, 2.0}, {line({0, 0, 0}, {3, 4, 0})});
    const double t = 1.0, tol = 1e-9;
    const std::array<std::array<double, 2>, 3> bounds{{{0.0, 0.3}, {0.4, 1.0}, {0.0, 0.4}}};
    const std::array<double, 3> expected{0.3, 0.4, 0.4};
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        double m = -1.0;
        int32_t st = -1;
        smtscr(&scr, &t, &tol, bounds[i].data(), &m, &st);
        ASSERT_EQ(st, 0) << i;
        EXPECT_TRUE(near(m, expected[i], 1e-12)) << i;
    }
}

} // namespace
} // namespace qrk::test
