// Patch normals on degenerate sides: a triangular patch's pole, sides in both directions, the
// argument checks (orders beyond 2 included), and the auxiliary construction.
#include "analysis/patch_normals_eval.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "eval/eval_fixture.h"
#include "limited_patch_fixture.h"
#include "pile/marks.h"
#include "pile/vocabulary_builders.h"
#include "platform/database/messages.h"

namespace qrk::test {
namespace {

class PatchNormalsEvalTest : public EvalTest {
  protected:
    // S(u, v) = (u (1 - v), v, 0): the side v = 1 collapses to (0, 1, 0).
    int32_t triangle() { return patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, -1, 0, 0}); }
    const double tol_[2] = {1e-8, 1e-6};
};

TEST_F(PatchNormalsEvalTest, FiniteUnitNormalAtAPole) {
    const int32_t car = triangle();
    const int32_t orders[2] = {0, 0}, d = 3;
    for (double v : {0.5, 1.0}) {
        const double u = 0.3;
        double n[3] = {0, 0, 0};
        int32_t st = -1;
        mponmk(&car, &u, &v, orders, &d, tol_, n, &st);
        ASSERT_EQ(st, 0) << v;
        EXPECT_TRUE(near(n[2], 1.0, 1e-12)) << v;
    }
    // Derivatives of the normal of a plane are 0 away from the pole.
    const int32_t du[2] = {1, 0};
    const double u = 0.3, v = 0.5;
    double dn[3] = {9, 9, 9};
    int32_t st = -1;
    mponmk(&car, &u, &v, du, &d, tol_, dn, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(dn[2], 0.0, 1e-12));
    // Orders beyond 2 are refused.
    const int32_t third[2] = {3, 0};
    mponmk(&car, &u, &v, third, &d, tol_, dn, &st);
    EXPECT_EQ(st, 2);
    // The auxiliary patch of the side v = 1: one step, (S - S(u, 1)) / (v - 1) = (-u, 1, 0).
    const int32_t one = 1, two = 2;
    const double side = 1.0;
    int32_t aux = 0, counts[1] = {0};
    vcasin(&car, &one, &two, &side, &tol_[1], &aux, counts, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(int_of(aux, "NBR_COEFV"), 1);
    double c[12];
    int32_t dd = 0, nu = 0, nv = 0;
    vrdeca(&aux, &dd, &nu, &nv, c, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(c[0], 0.0, 1e-12));
    EXPECT_TRUE(near(c[1], 1.0, 1e-12));
    EXPECT_TRUE(near(c[3], -1.0, 1e-12));
}

TEST_F(PatchNormalsEvalTest, SidesInBothDirectionsAndArgumentChecks) {
    // S = (u v, u^2 v, u v^2): the sides u = 0 and v = 0 are both the origin.
    std::vector<double> c(3 * 3 * 3, 0.0);
    c[0 + 3 * (1 + 3 * 1)] = 1;
    c[1 + 3 * (2 + 3 * 1)] = 1;
    c[2 + 3 * (1 + 3 * 2)] = 1;
    const int32_t corner = patch(3, 3, 3, c);
    const int32_t m = 0, orders[2] = {0, 0}, d = 3;
    const double u = 0.5, v = 0.5;
    double values[27];
    int32_t st = -1;
    mdrnmk(&corner, &u, &v, &m, orders, &d, tol_, values, &st);
    EXPECT_EQ(st, 3);
    const int32_t car = triangle(), big_m = 3, big_d = 4;
    mdrnmk(&car, &u, &v, &big_m, orders, &d, tol_, values, &st);
    EXPECT_EQ(st, 2);
    mdrnmk(&car, &u, &v, &m, orders, &big_d, tol_, values, &st);
    EXPECT_EQ(st, 2);
    // Along a line: 66 points refused, none accepted, 3 points at the pole's row.
    const int32_t direction = 2, many = 66, none = 0, three_points = 3;
    const double w = 1.0, t[3] = {0.1, 0.5, 0.9};
    std::vector<double> line_values(3 * 66, 0.0);
    mdnnmk(&car, &direction, &w, &many, t, &m, orders, &d, tol_, line_values.data(), &st);
    EXPECT_EQ(st, 2);
    mdnnmk(&car, &direction, &w, &none, t, &m, orders, &d, tol_, line_values.data(), &st);
    EXPECT_EQ(st, 0);
    mdnnmk(&car, &direction, &w, &three_points, t, &m, orders, &d, tol_, line_values.data(), &st);
    ASSERT_EQ(st, 0);
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(near(line_values[3 * p + 2], 1.0, 1e-12)) << p;
}

TEST_F(PatchNormalsEvalTest, PlainNormalsAndOneStepConstruction) {
    const int32_t saddle = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    const double uv[2] = {0.2, 0.4};
    const int32_t orders[2] = {0, 0}, d = 3;
    double n[3];
    int32_t st = -1;
    mponmq(&saddle, uv, orders, &d, n, &st);
    ASSERT_EQ(st, 0);
    const double l = std::sqrt(0.16 + 0.04 + 1.0);
    EXPECT_TRUE(near(n[0], -0.4 / l, 1e-14));
    const int32_t small_d = 2;
    mponmq(&saddle, uv, orders, &small_d, n, &st);
    EXPECT_EQ(st, 2);
    // One coefficient across the side: the result has none, which the writer refuses.
    const int32_t flat_row = patch(3, 2, 1, {0, 0, 0, 1, 0, 0});
    const int32_t two = 2;
    const double side = 0.0;
    int32_t result = 0;
    scasin(&flat_row, &two, &side, &result, &st);
    EXPECT_EQ(st, 500);
    const int32_t crb = line({0, 0, 0}, {1, 0, 0});
    scasin(&crb, &two, &side, &result, &st);
    EXPECT_EQ(st, 100);
    // Direction 1 on the transposed triangle, S = (v, u (1 - v) ... ) collapsing at u = 1.
    const int32_t transposed = patch(3, 2, 2, {0, 0, 0, 0, 1, 0, 1, 0, 0, -1, 0, 0});
    const int32_t one = 1;
    const double at_one = 1.0;
    scasin(&transposed, &one, &at_one, &result, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(int_of(result, "NBR_COEFU"), 1);
    EXPECT_EQ(int_of(result, "NBR_COEFV"), 2);
}

class PatchNormalCacheTest : public EvalTest {
  protected:
    std::array<double, 3> normal(int32_t label, double u, double v, int32_t* st) {
        const int32_t m = 0, orders[2] = {0, 0}, d = 3;
        std::array<double, 3> n{};
        mdrnmk(&label, &u, &v, &m, orders, &d, tol_, n.data(), st);
        return n;
    }
    const double tol_[2] = {1e-8, 1e-6};
};

TEST_F(PatchNormalCacheTest, PatchNormalAtAPoleIsAFiniteUnitVector) {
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

TEST_F(PatchNormalCacheTest, NormalCacheReplacesThePatchLoadedFirst) {
    // Planes with the normals z, -y and x; redirecting a patch to another equation under the
    // cache shows which patches are still held.
    const std::vector<double> xy{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    const std::vector<double> xz{0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<double> yz{0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    int32_t eq_xy = 0, eq_xz = 0, eq_yz = 0;
    const int32_t a = limited_patch(xy, &eq_xy), b = limited_patch(xy, &eq_xy),
                  c = limited_patch(yz, &eq_yz);
    limited_patch(xz, &eq_xz);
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

// The degenerate sides found for a patch are kept across the end-of-operation flush, for that
// patch as its records stand: the same patch is answered without examining its iso-curves again,
// with the same reports; a patch changed under its label, or a new patch on a released label, is
// examined afresh. The tilted plane P = O + u A + v B, with A x B = (-0.5, -0.25, 1), has no
// degenerate side; the triangle's side v = 1 collapses, so that a side kept for the wrong patch
// gives the plane a normal of the auxiliary patch, which has none.
TEST_F(PatchNormalCacheTest, DegenerateSidesAreKeptOnlyForThePatchAsItStands) {
    // Moved at each run, so that no examination kept before answers for it.
    static int runs = 0;
    const double x0 = 0.125 * ++runs;
    const std::vector<double> triangle{x0, 0, 0, 1, 0, 0, 0, 1, 0, -1, 0, 0};
    const std::vector<double> plane{0.2, -0.1, 0.3, 1, 0, 0.5, 0, 1, 0.25, 0, 0, 0};
    const std::array<double, 3> tilted{-0.5 / std::sqrt(1.3125), -0.25 / std::sqrt(1.3125),
                                       1.0 / std::sqrt(1.3125)};
    const int32_t zero = 0;
    const auto flushed_normal = [&](int32_t label, double v, int32_t* written,
                                    std::vector<db::MessageReport>* reports) {
        int32_t st = -1;
        normal(zero, 0.0, 0.0, &st);
        db::clear_message_trace();
        const int32_t top = pile::top();
        const auto n = normal(label, 0.3, v, &st);
        *written = pile::top() - top;
        *reports = db::message_trace();
        EXPECT_EQ(st, 0);
        return n;
    };
    const auto near_normal = [](const std::array<double, 3>& n, const std::array<double, 3>& e) {
        return near(n[0], e[0], 1e-12) && near(n[1], e[1], 1e-12) && near(n[2], e[2], 1e-12);
    };
    int32_t eq_triangle = 0, eq_plane = 0, first = 0, again = 0;
    std::vector<db::MessageReport> first_reports, again_reports;
    const int32_t cal = limited_patch(triangle, &eq_triangle);
    limited_patch(plane, &eq_plane);

    // Unchanged: the same normal at the pole and the same reports, fewer records written.
    EXPECT_TRUE(near_normal(flushed_normal(cal, 1.0, &first, &first_reports), {0, 0, 1}));
    EXPECT_TRUE(near_normal(flushed_normal(cal, 1.0, &again, &again_reports), {0, 0, 1}));
    EXPECT_LT(again, first) << "the iso-curves are not written again";
    ASSERT_EQ(again_reports.size(), first_reports.size());
    for (std::size_t k = 0; k < first_reports.size(); ++k) {
        EXPECT_EQ(again_reports[k].name, first_reports[k].name) << k;
        EXPECT_EQ(again_reports[k].status, first_reports[k].status) << k;
    }

    // Changed under the same label: the plane's equation.
    ASSERT_EQ(pile::write_int(cal, "IDEN_EQUA", eq_plane), 0);
    EXPECT_TRUE(near_normal(flushed_normal(cal, 0.5, &first, &first_reports), tilted));

    // Released: a plane written where a triangle was examined.
    ASSERT_EQ(pile::push_mark("SIDES"), 0);
    const int32_t freed = limited_patch(triangle, &eq_triangle);
    EXPECT_TRUE(near_normal(flushed_normal(freed, 1.0, &first, &first_reports), {0, 0, 1}));
    ASSERT_EQ(pile::release_mark("SIDES"), 0);
    ASSERT_EQ(limited_patch(plane, &eq_plane), freed);
    EXPECT_TRUE(near_normal(flushed_normal(freed, 0.5, &first, &first_reports), tilted));
}

} // namespace
} // namespace qrk::test
