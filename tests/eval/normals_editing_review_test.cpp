// The patch normal kernel at a pole and its two-slot cache, the sign convention of the
// principal curvatures in every branch, the upper clamp of the curve metric, and the sum of a
// curve with itself and the identity map checked on every constituent.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "composite/curve_editing.h"
#include "eval/dispatch.h"
#include "analysis/normals_curvatures.h"
#include "analysis/patch_normals_eval.h"
#include "eval_fixture.h"
#include "pile/vocabulary_builders.h"

namespace qrk::test {
namespace {

class NormalsEditingReviewTest : public EvalTest {
  protected:
    // A limited patch (CAL) on a 2 x 2 equation; the equation's label in *equation_out.
    int32_t cal(const std::vector<double>& c, int32_t* equation_out) {
        const int32_t d = 3, nu = 2, nv = 2;
        const double a = 0.0, b = 1.0;
        int32_t eca = 0, label = 0, st = 0;
        vwreca(&d, &nu, &nv, c.data(), &eca, &st);
        EXPECT_EQ(st, 0);
        vwrcal(&eca, &a, &b, &a, &b, &label, &st);
        EXPECT_EQ(st, 0);
        *equation_out = eca;
        return label;
    }
    std::array<double, 3> normal(int32_t label, double u, double v, int32_t* st) {
        const int32_t m = 0, orders[2] = {0, 0}, d = 3;
        std::array<double, 3> n{};
        mdrnmk(&label, &u, &v, &m, orders, &d, tol_, n.data(), st);
        return n;
    }
    std::array<double, 3> point(int32_t scr, double t) {
        double out[18];
        const double tol = 1e-9;
        int32_t st = 0;
        sposcr(&scr, &t, &tol, out, &st);
        EXPECT_EQ(st, 0);
        return {out[0], out[1], out[2]};
    }
    // A parabola on [0, 1] and a reversed segment on [2, 5], over [0, 1] and [1, 2].
    int32_t two_pieces() {
        first_ = curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, 0.0, 1.0);
        second_ = line({1, 1, 0}, {0, 0, 1}, 2.0, 5.0, -1);
        EXPECT_EQ(pile::write_real(int_of(first_, "IDEN_ASSO"), "DBL__LONG", 1.5), 0);
        return composite({0.0, 1.0, 2.0}, {first_, second_});
    }
    const double tol_[2] = {1e-8, 1e-6};
    int32_t first_ = 0, second_ = 0;
};

TEST_F(NormalsEditingReviewTest, PatchNormalAtAPoleIsAFiniteUnitVector) {
    // S(u, v) = (u (1 - v), v, 0): the side v = 1 collapses to (0, 1, 0); the normal is z.
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, -1, 0, 0});
    for (double u : {0.0, 0.3, 1.0}) {
        int32_t st = -1;
        const auto n = normal(car, u, 1.0, &st);
        ASSERT_EQ(st, 0) << u;
        for (double x : n)
            EXPECT_TRUE(std::isfinite(x)) << u;
        EXPECT_TRUE(near(n[0], 0.0, 1e-12)) << u;
        EXPECT_TRUE(near(n[1], 0.0, 1e-12)) << u;
        EXPECT_TRUE(near(n[2], 1.0, 1e-12)) << u;
    }
}

TEST_F(NormalsEditingReviewTest, NormalCacheReplacesThePatchLoadedFirst) {
    // Planes with the normals z, -y and x; redirecting a patch to another equation under the
    // cache shows which patches are still held.
    const std::vector<double> xy{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    const std::vector<double> xz{0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<double> yz{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    int32_t eq_xy = 0, eq_xz = 0, eq_yz = 0;
    const int32_t a = cal(xy, &eq_xy), b = cal(xy, &eq_xy), c = cal(yz, &eq_yz);
    cal(xz, &eq_xz);
    int32_t st = -1;
    EXPECT_TRUE(near(normal(a, 0.5, 0.5, &st)[2], 1.0, 1e-14));
    EXPECT_TRUE(near(normal(b, 0.5, 0.5, &st)[2], 1.0, 1e-14));
    EXPECT_TRUE(near(normal(a, 0.5, 0.5, &st)[2], 1.0, 1e-14)); // a hit does not reorder
    ASSERT_EQ(pile::write_int(a, "IDEN_EQUA", eq_xz), 0);
    ASSERT_EQ(pile::write_int(b, "IDEN_EQUA", eq_xz), 0);
    EXPECT_TRUE(near(normal(c, 0.5, 0.5, &st)[0], 1.0, 1e-14));  // replaces a, loaded first
    EXPECT_TRUE(near(normal(b, 0.5, 0.5, &st)[2], 1.0, 1e-14));  // b still held
    EXPECT_TRUE(near(normal(a, 0.5, 0.5, &st)[1], -1.0, 1e-14)); // a read again
    EXPECT_TRUE(near(normal(b, 0.5, 0.5, &st)[1], -1.0, 1e-14)); // b was replaced
    ASSERT_EQ(st, 0);
    // Label 0 empties the cache.
    const int32_t zero = 0;
    normal(zero, 0.5, 0.5, &st);
    EXPECT_EQ(st, 0);
    ASSERT_EQ(pile::write_int(c, "IDEN_EQUA", eq_xy), 0);
    EXPECT_TRUE(near(normal(c, 0.5, 0.5, &st)[2], 1.0, 1e-14));
}

TEST_F(NormalsEditingReviewTest, PrincipalCurvatureSignsInEveryBranch) {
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

TEST_F(NormalsEditingReviewTest, CurveMetricIsClampedAtBothBounds) {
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

TEST_F(NormalsEditingReviewTest, SumWithItselfDoublesEveryConstituent) {
    const int32_t scr = two_pieces();
    int32_t sum = 0, st = -1;
    scrsom(&scr, &scr, &sum, &st);
    ASSERT_EQ(st, 0);
    for (double t : {0.0, 0.3, 1.0, 1.6, 2.0}) {
        const auto p = point(scr, t), q = point(sum, t);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(near(q[i], 2.0 * p[i], 1e-12)) << t << " component " << i;
    }
}

TEST_F(NormalsEditingReviewTest, IdentityMapLeavesEveryConstituentUnchanged) {
    const int32_t scr = two_pieces();
    const double zero[3] = {0, 0, 0}, identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t out = 0, st = -1;
    shctrf(&scr, zero, identity, &out, &st);
    ASSERT_EQ(st, 0);
    const auto parts = constituents_of(out);
    ASSERT_EQ(parts.size(), 2u);
    const int32_t originals[2] = {first_, second_};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(int_of(parts[i], "COD_ORIEN"), int_of(originals[i], "COD_ORIEN")) << i;
        EXPECT_EQ(real_of(parts[i], "DEB_PARAU"), real_of(originals[i], "DEB_PARAU")) << i;
        EXPECT_EQ(real_of(parts[i], "FIN_PARAU"), real_of(originals[i], "FIN_PARAU")) << i;
        EXPECT_EQ(real_of(int_of(parts[i], "IDEN_ASSO"), "DBL__LONG"),
                  real_of(int_of(originals[i], "IDEN_ASSO"), "DBL__LONG"))
            << i;
    }
    const int32_t moved = composite({0.0, 1.0, 2.0}, parts);
    for (double t : {0.0, 0.3, 1.0, 1.6, 2.0})
        EXPECT_EQ(point(moved, t), point(scr, t)) << t;
}

} // namespace
} // namespace qrk::test
