// Patch evaluators: the order bounds of the iso-line evaluator, and patch blocks too large for
// the evaluators' fixed areas.
#include "eval/patch_eval.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "eval/dispatch.h"
#include "eval_fixture.h"

namespace qrk::test {
namespace {

using PatchEvalTest = EvalTest;

TEST_F(PatchEvalTest, IsoLineOrdersAboveTheMaximumOrderAreRefused) {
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

TEST_F(PatchEvalTest, PatchBlocksLargerThanTheFixedAreasAreRefusedUnread) {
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
