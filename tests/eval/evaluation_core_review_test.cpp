// Review cases of the evaluation core: exact local parameters at span ends, the rescaled
// derivatives of mpogr3 at order 1, the order bounds of mdnmca, and patch blocks too large for
// the evaluators' fixed areas.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "eval/dispatch.h"
#include "eval/grid_eval.h"
#include "eval/param_location.h"
#include "eval/patch_eval.h"
#include "eval_fixture.h"

namespace qrk::test {
namespace {

using ReviewTest = EvalTest;

TEST_F(ReviewTest, SpanEndsGiveTheConstituentLimitsWithNoRounding) {
    // Limits and breaks chosen so that the affine map rounds at the lower limits (0.3 comes out
    // as 0.30000000000000004, 0.2 as 0.20000000000000007): only the end rule gives them exactly.
    const int32_t scr = composite({0.1, 0.7, 1.3}, {line({0, 0, 0}, {1, 0, 0}, 0.3, 1.1),
                                                    line({1, 0, 0}, {0, 1, 0}, 0.2, 0.9, -1)});
    struct Case {
        double before; // located first, so that t is also found through the memo
        double t, tol;
        int32_t k, position;
        double u;
    } cases[] = {
        {0.4, 0.1, 0.0, 1, 1, 0.3},   // first value: DEB_PARAU
        {0.4, 0.7, -1e-9, 1, 2, 1.1}, // inner break with tol < 0: end of the first span
        {0.4, 0.7, 0.0, 2, 1, 0.9},   // the same break: start of the reversed span, FIN_PARAU
        {1.0, 1.3, 0.0, 2, 2, 0.2},   // last value on the reversed span: DEB_PARAU
        {-1.0, 1.3, 1e-9, 2, 2, 0.2}, // the same on a fresh memo
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        SCOPED_TRACE(c.tol);
        if (c.before >= 0.0) {
            int32_t k = 0, position = 0, st = 0;
            double u = 0.0;
            spscip(&scr, &c.before, &c.tol, &k, &u, &position, &st);
            ASSERT_EQ(st, 0);
        } else {
            ASSERT_EQ(eval::flush_memos(), 0);
        }
        eval::CurveLocation w;
        double span[2], limits[2];
        int32_t st = 0;
        spsci2(&scr, &c.t, &c.tol, &w.k, &w.u, &w.position, span, &w.cod_param, limits,
               &w.constituent, &w.orientation, &st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(w.k, c.k);
        EXPECT_EQ(w.position, c.position);
        EXPECT_EQ(w.u, c.u);
    }
}

// A grid of patches that represent G(U, V) = (U, V, U V), each on its own local box, so that
// the derivatives are rescaled on every patch (ratios 2 and 0.8 in U, 1 and 1.5 in V).
TEST_F(ReviewTest, AllDerivativesToOrderOneAreRescaledOnEachPatch) {
    const std::vector<double> us{0.0, 0.5, 3.0}, vs{0.0, 2.0, 4.0};
    std::vector<int32_t> patches;
    for (std::size_t j = 0; j + 1 < vs.size(); ++j)
        for (std::size_t i = 0; i + 1 < us.size(); ++i) {
            const std::vector<double> box{0.0, 1.0 + i, -1.0, 1.0 + j};
            const double su = (us[i + 1] - us[i]) / (box[1] - box[0]);
            const double sv = (vs[j + 1] - vs[j]) / (box[3] - box[2]);
            const double p = us[i] - box[0] * su, q = vs[j] - box[2] * sv;
            patches.push_back(
                patch(3, 2, 2, {p, q, p * q, su, 0, q * su, 0, sv, p * sv, 0, 0, su * sv}, box));
        }
    const int32_t g = grid(us, vs, patches);
    int32_t lists[2] = {0, 0};
    ASSERT_EQ(pile::read_int(g, "IDEN_LPRU", &lists[0]), 0);
    ASSERT_EQ(pile::read_int(g, "IDEN_LPRV", &lists[1]), 0);
    const int32_t d = 3, one = 1, zero = 0;
    const double tol = 1e-9;
    for (auto [u, v] : std::initializer_list<std::pair<double, double>>{
             {0.25, 1.0}, {2.0, 3.0}, {0.3, 3.5}, {1.5, 0.5}}) {
        SCOPED_TRACE(u);
        SCOPED_TRACE(v);
        std::array<double, 12> all{};
        int32_t st = 0;
        mpogr3(&d, &g, lists, &u, &tol, &v, &tol, &one, all.data(), &st);
        ASSERT_EQ(st, 0);
        // Entries (., 0, 0), (., 1, 0), (., 0, 1), (., 1, 1): G, G_U, G_V, G_UV.
        const std::array<double, 12> expected{u, v, u * v, 1, 0, v, 0, 1, u, 0, 0, 1};
        for (int q = 0; q < 12; ++q)
            EXPECT_TRUE(near(all[q], expected[q], 1e-12)) << q;
        std::array<double, 3> point{};
        mpogr3(&d, &g, lists, &u, &tol, &v, &tol, &zero, point.data(), &st);
        ASSERT_EQ(st, 0);
        EXPECT_TRUE(near(point[2], u * v, 1e-12));
    }
}

TEST_F(ReviewTest, IsoLineOrdersAboveTheMaximumOrderAreRefused) {
    // S(u, v) = (u, v, u v) on [0, 1]^2.
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    const int32_t direction = 2, n = 2, m = 1, d = 3;
    const double w = 0.5, ts[2] = {0.25, 0.75};
    std::array<double, 3 * 2 * 2 * 2> values{};
    struct Case {
        int32_t i, j, status;
    } cases[] = {{1, 1, 0}, {2, 0, 2}, {0, 2, 2}, {1, -1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i);
        SCOPED_TRACE(c.j);
        values.fill(-7.0);
        int32_t st = 0;
        mdnmca(&car, &direction, &w, &n, ts, &m, &c.i, &c.j, &d, values.data(), &st);
        EXPECT_EQ(st, c.status);
        if (c.status != 0) {
            EXPECT_EQ(values[0], -7.0);
            continue;
        }
        // Entry (., a, b, p): S_u = (1, 0, v), S_v = (0, 1, u), S_uv = (0, 0, 1), at u = t(p).
        auto entry = [&](int a, int b, int p, int r) {
            return values[r + 3 * (a + 2 * (b + 2 * p))];
        };
        for (int p = 0; p < 2; ++p) {
            EXPECT_TRUE(near(entry(0, 0, p, 2), ts[p] * w, 1e-15));
            EXPECT_TRUE(near(entry(1, 0, p, 2), w, 1e-15));
            EXPECT_TRUE(near(entry(0, 1, p, 2), ts[p], 1e-15));
            EXPECT_TRUE(near(entry(1, 1, p, 2), 1.0, 1e-15));
        }
    }
}

TEST_F(ReviewTest, PatchBlocksLargerThanTheFixedAreasAreRefusedUnread) {
    // 10 components of 21 x 21 coefficients: 4410 reals, beyond the 3969 of the patch caches
    // and the 2646 of spomca's working layout.
    const int32_t components = 10, count = 21;
    std::vector<double> c(static_cast<std::size_t>(components) * count * count, 0.25);
    const int32_t car = patch(components, count, count, c);
    const double u = 0.5, v = 0.5, uv[2] = {u, v}, ts[1] = {0.5};
    const int32_t zero = 0, d = 3, one = 1, direction = 1;
    std::array<double, 3969> out{};
    out.fill(-7.0);
    int32_t st = 0;
    mpomca(&car, &u, &v, &zero, &zero, &d, out.data(), &st);
    EXPECT_EQ(st, 1);
    mpnmca(&car, &direction, &u, &one, ts, &zero, &zero, &d, out.data(), &st);
    EXPECT_EQ(st, 1);
    mdnmca(&car, &direction, &u, &one, ts, &zero, &zero, &zero, &d, out.data(), &st);
    EXPECT_EQ(st, 1);
    spomca(&car, uv, out.data(), &st);
    EXPECT_EQ(st, 1);
    vposx0(&car, uv, out.data(), &st);
    EXPECT_EQ(st, 1);
    const double tols[2] = {1e-9, 1e-9};
    const int32_t orders[2] = {0, 0};
    spomg2(&car, &u, &v, tols, orders, &d, out.data(), &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(out[0], -7.0);
    // A patch that fits is still evaluated by the same routines afterwards.
    const int32_t small = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    mpomca(&small, &u, &v, &zero, &zero, &d, out.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(out[2], u * v, 1e-15));
}

} // namespace
} // namespace qrk::test
