// Restriction of patches and grid surfaces: copies over the whole limits, one-cell boxes,
// slivers trimmed from the border, boxes outside the grid, and kinds without a piece.
#include "composite/surface_restriction.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "eval/eval_fixture.h"
#include "pile/readers.h"
#include "platform/math/patch_blocks.h"

namespace qrk::test {
namespace {

class SurfaceRestrictionTest : public EvalTest {
  protected:
    int32_t cut(int32_t surface, const std::array<double, 4>& box, int32_t* st) {
        const double eps = 1e-6;
        const int32_t dim = 3, max = 21;
        int32_t result = 0;
        slmsca(&surface, box.data(), &eps, &dim, &max, &max, &result, st);
        return result;
    }
    std::vector<double> list(int32_t sca, const char* key) {
        int32_t lpr = 0, n = 0;
        EXPECT_EQ(pile::read_int(sca, key, &lpr), 0);
        EXPECT_EQ(pile::read_int(lpr, "NBR_PARAM", &n), 0);
        std::vector<double> v(static_cast<std::size_t>(n));
        EXPECT_EQ(pile::read_parameters(lpr, 1, n, v.data()), 0);
        return v;
    }
    // The plane patch S(u, v) = (a + w u, v, 0) over [0, 1]^2.
    int32_t strip(double a, double w) {
        return patch(3, 2, 2, {a, 0, 0, w, 0, 0, 0, 1, 0, 0, 0, 0});
    }
    std::array<double, 3> point_of(int32_t car, double u, double v) {
        std::vector<double> c(3 * 21 * 21);
        int32_t d = 0, nu = 0, nv = 0, st = 0;
        vrdeca(&car, &d, &nu, &nv, c.data(), &st);
        EXPECT_EQ(st, 0);
        std::array<double, 3> p{};
        mpoca2(&d, &nu, &nv, c.data(), &d, &nu, &nv, &u, &v, p.data());
        return p;
    }
};

TEST_F(SurfaceRestrictionTest, PatchPieces) {
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0}, {0, 1, 0, 1});
    int32_t st = -9;
    const int32_t copy = cut(car, {0, 1, 0, 1}, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(real(copy, "DEB_PARAU"), 0.0);
    EXPECT_EQ(real(copy, "FIN_PARAV"), 1.0);
    int32_t orientation = 0;
    ASSERT_EQ(pile::read_int(copy, "COD_ORIEN", &orientation), 0);
    EXPECT_EQ(orientation, 1);
    const int32_t quarter = cut(car, {0.5, 1, 0, 0.5}, &st);
    ASSERT_EQ(st, 0);
    const auto p = point_of(quarter, 0, 1);
    EXPECT_TRUE(near(p[0], 1.0, 1e-15));
    EXPECT_TRUE(near(p[1], 1.5, 1e-15));
    cut(car, {0.5, 1.2, 0, 0.5}, &st);
    EXPECT_EQ(st, 4);
    cut(car, {0.5, 0.5 + 1e-9, 0, 0.5}, &st);
    EXPECT_EQ(st, 4);
    const int32_t lpr = parameters({0, 1});
    cut(lpr, {0, 1, 0, 1}, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(SurfaceRestrictionTest, GridPieces) {
    const int32_t sca = grid({0, 1, 2, 3}, {0, 1}, {strip(0, 1), strip(1, 1), strip(2, 1)});
    int32_t st = -9;
    const int32_t inside = cut(sca, {1.25, 1.75, 0.25, 0.5}, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(list(inside, "IDEN_LPRU"), (std::vector<double>{1.25, 1.75}));
    EXPECT_EQ(list(inside, "IDEN_LPRV"), (std::vector<double>{0.25, 0.5}));

    const int32_t wide = cut(sca, {0.5, 2.5, 0, 1}, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(list(wide, "IDEN_LPRU"), (std::vector<double>{0.5, 1, 2, 2.5}));

    // Cut just past grid line 1 by 1e-4 in space, below DRRACSPA: the sliver column goes.
    const int32_t trimmed = cut(sca, {1 - 1e-4, 2.5, 0, 1}, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(list(trimmed, "IDEN_LPRU"), (std::vector<double>{1, 2, 2.5}));

    cut(sca, {-1e-9, 2.5, 0, 1}, &st);
    EXPECT_EQ(st, 4);
    // A one-cell result whose only patch is a sliver is kept, with status -1.
    const int32_t sliver = cut(sca, {1 - 1e-4, 1 - 2e-5, 0, 1}, &st);
    EXPECT_EQ(st, -1);
    EXPECT_NE(sliver, 0);
}

} // namespace
} // namespace qrk::test
