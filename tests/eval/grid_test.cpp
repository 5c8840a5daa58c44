// Grid surfaces: local and global parameters, point and derivative evaluators.
#include "eval/grid_eval.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <tuple>

#include "eval/grid_params.h"
#include "eval/pile_access.h"
#include "eval_fixture.h"
#include "pile/marks.h"
#include <vector>

namespace qrk::test {
namespace {

// Grids of patches that represent G(U, V) = (U, V, U V) over their cells, each patch on its own
// local box, so that every rescaling of the derivatives shows.
class GridTest : public EvalTest {
  protected:
    int32_t cell(double u0, double u1, double v0, double v1, std::vector<double> box) {
        const double su = (u1 - u0) / (box[1] - box[0]), sv = (v1 - v0) / (box[3] - box[2]);
        const double p = u0 - box[0] * su, q = v0 - box[2] * sv;
        // Coefficients (r, a, b), dimension fastest: U = p + su u, V = q + sv v, UV.
        return patch(3, 2, 2, {p, q, p * q, su, 0, q * su, 0, sv, p * sv, 0, 0, su * sv}, box);
    }
    int32_t make_grid(const std::vector<double>& us, const std::vector<double>& vs) {
        std::vector<int32_t> patches;
        for (std::size_t j = 0; j + 1 < vs.size(); ++j)
            for (std::size_t i = 0; i + 1 < us.size(); ++i)
                patches.push_back(
                    cell(us[i], us[i + 1], vs[j], vs[j + 1], {0.0, 1.0 + i, -1.0, 1.0 + j}));
        return grid(us, vs, patches);
    }
    std::array<double, 3> at(int32_t g, double u, double v, int32_t i, int32_t j, int32_t* status,
                             double tol_u = 1e-9) {
        std::array<double, 3> out{};
        const double tol[2] = {tol_u, 1e-9};
        const int32_t orders[2] = {i, j}, d = 3;
        mpogr2(&d, &g, tol, &u, &v, orders, out.data(), status);
        return out;
    }
};

TEST_F(GridTest, PointsAndDerivativesRescaledOnEveryPatch) {
    const int32_t g = make_grid({0.0, 1.0, 3.0}, {0.0, 2.0, 4.0});
    int32_t st = 0;
    // Inside, on inner grid lines, on the end, and beyond the last breakpoint.
    for (auto [u, v] : std::initializer_list<std::pair<double, double>>{
             {0.5, 0.5}, {1.0, 2.0}, {2.5, 3.9}, {3.0, 4.0}, {3.2, 4.1}, {0.25, 3.0}}) {
        SCOPED_TRACE(u);
        SCOPED_TRACE(v);
        auto p = at(g, u, v, 0, 0, &st);
        ASSERT_EQ(st, 0);
        EXPECT_TRUE(near(p[0], u, 1e-12));
        EXPECT_TRUE(near(p[1], v, 1e-12));
        EXPECT_TRUE(near(p[2], u * v, 1e-12));
        p = at(g, u, v, 1, 0, &st);
        EXPECT_TRUE(near(p[0], 1.0, 1e-12));
        EXPECT_TRUE(near(p[2], v, 1e-12));
        p = at(g, u, v, 0, 1, &st);
        EXPECT_TRUE(near(p[2], u, 1e-12));
        p = at(g, u, v, 1, 1, &st);
        EXPECT_TRUE(near(p[2], 1.0, 1e-12));
    }
    // All derivatives up to order 1: the point, G_U, G_V and G_UV.
    int32_t lists[2] = {0, 0};
    ASSERT_EQ(pile::read_int(g, "IDEN_LPRU", &lists[0]), 0);
    ASSERT_EQ(pile::read_int(g, "IDEN_LPRV", &lists[1]), 0);
    const double u = 2.0, v = 1.0, tol = 1e-9;
    const int32_t n = 1, d = 3;
    std::array<double, 12> all{};
    mpogr3(&d, &g, lists, &u, &tol, &v, &tol, &n, all.data(), &st);
    ASSERT_EQ(st, 0);
    const std::array<double, 12> expected{u, v, u * v, 1, 0, v, 0, 1, u, 0, 0, 1};
    for (int q = 0; q < 12; ++q)
        EXPECT_TRUE(near(all[q], expected[q], 1e-12)) << q;
}

TEST_F(GridTest, EmptySpanAndWrongDimension) {
    const int32_t g = make_grid({0.0, 1.0, 1.0, 2.0}, {0.0, 1.0});
    int32_t st = 0;
    at(g, 1.0, 0.5, 0, 0, &st, -1e-9);
    EXPECT_EQ(st, 1);
    at(g, 1.5, 0.5, 0, 0, &st);
    EXPECT_EQ(st, 0);
    std::array<double, 3> out{};
    const double tol[2] = {1e-9, 1e-9}, u = 0.5, v = 0.5;
    const int32_t orders[2] = {0, 0}, two = 2;
    mpogr2(&two, &g, tol, &u, &v, orders, out.data(), &st);
    EXPECT_EQ(st, 1);
}

TEST_F(GridTest, NonFiniteParametersAreRefused) {
    const int32_t g = make_grid({0.0, 1.0, 2.0}, {0.0, 1.0});
    for (const double w : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        int32_t st = 0;
        at(g, w, 0.5, 0, 0, &st);
        EXPECT_EQ(st, 1) << w;
        at(g, 0.5, w, 1, 0, &st);
        EXPECT_EQ(st, 1) << w;
    }
}

TEST_F(GridTest, IsoLineAcrossThreePatches) {
    const int32_t g = make_grid({0.0, 1.0, 2.0, 4.0}, {0.0, 1.0, 3.0});
    // The line v = 2 along u, points out of order, first derivative in v (G_V = (0, 1, U)).
    const int32_t direction = 2, n = 5, orders[2] = {0, 1};
    const double w = 2.0, tol = 1e-9;
    const double ts[5] = {0.5, 3.5, 1.5, 0.25, 4.0}, eps[5] = {1e-9, 1e-9, 1e-9, 1e-9, 1e-9};
    std::array<double, 15> values{};
    int32_t st = 0;
    mposca(&g, &direction, &w, &tol, &n, ts, eps, orders, values.data(), &st);
    ASSERT_EQ(st, 0);
    for (int p = 0; p < 5; ++p) {
        EXPECT_TRUE(near(values[3 * p + 1], 1.0, 1e-12));
        EXPECT_TRUE(near(values[3 * p + 2], ts[p], 1e-12));
    }
    // Points along u = 3 (direction 1), the point itself.
    const int32_t along_v = 1, point[2] = {0, 0};
    const double u = 3.0, vs[2] = {0.5, 2.5};
    int32_t lists[2] = {0, 0}, lca = 0;
    ASSERT_EQ(pile::read_int(g, "IDEN_LPRU", &lists[0]), 0);
    ASSERT_EQ(pile::read_int(g, "IDEN_LPRV", &lists[1]), 0);
    ASSERT_EQ(pile::read_int(g, "IDEN_ASSO", &lca), 0);
    const int32_t two = 2;
    mpogrl(&lca, lists, &along_v, &u, &tol, &two, vs, eps, point, values.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(values[2], 1.5, 1e-12));
    EXPECT_TRUE(near(values[5], 7.5, 1e-12));
}

TEST_F(GridTest, LocalAndGlobalParametersBothWays) {
    const int32_t g = make_grid({0.0, 1.0, 3.0}, {0.0, 2.0, 4.0});
    const double tol[2] = {1e-9, 1e-9};
    int32_t st = 0, flags[2] = {0, 0};
    // Rank 3 starts the second row: local box [0, 1] x [-1, 2], global [0, 1] x [2, 4].
    const int32_t rank = 3;
    double global[2] = {0, 0};
    const double corner[2] = {0.0, -1.0};
    spscag(&g, &rank, corner, tol, global, flags, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(global[0], 0.0);
    EXPECT_EQ(global[1], 2.0);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 1);
    const double inside[2] = {0.25, 0.5};
    spscag(&g, &rank, inside, tol, global, flags, &st);
    EXPECT_TRUE(near(global[0], 0.25, 1e-15));
    EXPECT_TRUE(near(global[1], 3.0, 1e-15));
    EXPECT_EQ(flags[0], 0);

    int32_t cellrc[2] = {0, 0}, patch_label = 0;
    double local[2], spans[4], box[4];
    const double back[2] = {2.0, 3.0};
    spscal(&g, back, tol, cellrc, local, flags, spans, box, &patch_label, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(cellrc[0], 2);
    EXPECT_EQ(cellrc[1], 2);
    EXPECT_TRUE(near(local[0], 1.0, 1e-15)); // [1, 3] onto [0, 2]
    EXPECT_TRUE(near(local[1], 0.5, 1e-15)); // [2, 4] onto [-1, 2]
    // Beyond the grid: the end cell, extrapolated.
    const double beyond[2] = {4.0, 5.0};
    spscal(&g, beyond, tol, cellrc, local, flags, spans, box, &patch_label, &st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(near(local[0], 3.0, 1e-15));
    EXPECT_EQ(flags[1], 2);
}

TEST_F(GridTest, ThreeGridsSharingTheirLists) {
    const int32_t g0 = make_grid({0.0, 1.0}, {0.0, 1.0});
    const int32_t g1 = make_grid({0.0, 1.0}, {0.0, 1.0}), g2 = make_grid({0.0, 1.0}, {0.0, 1.0});
    int32_t lists[2] = {0, 0}, list = 0, record = 0, st = 0;
    ASSERT_EQ(pile::read_int(g0, "IDEN_LPRU", &lists[0]), 0);
    ASSERT_EQ(pile::read_int(g0, "IDEN_LPRV", &lists[1]), 0);
    const int32_t first[3] = {g0, lists[0], lists[1]}, three = 3;
    vwrlst(&three, first, &list, &st);
    const int32_t outer[3] = {list, g1, g2};
    vwrlst(&three, outer, &record, &st);
    const int32_t d = 3;
    const double u = 0.5, v = 0.25;
    for (int32_t which : {0, 1, 2}) {
        std::array<double, 3> out{};
        mpo2id(&d, &record, &u, &v, &which, out.data(), &st);
        ASSERT_EQ(st, 0);
        EXPECT_TRUE(near(out[2], u * v, 1e-15));
    }
    const int32_t lpr = lists[0];
    std::array<double, 3> out{};
    const int32_t which = 0;
    mpo2id(&d, &lpr, &u, &v, &which, out.data(), &st);
    EXPECT_EQ(st, 2);
}

// A grid of patches that represent G(U, V) = (U, V, U V), each on its own local box, so that
// the derivatives are rescaled on every patch (ratios 2 and 0.8 in U, 1 and 1.5 in V).
TEST_F(GridTest, AllDerivativesToOrderOneAreRescaledOnEachPatch) {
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

// The derivatives served from mpogr2's memo are mpogr2's own, bit for bit, and only where its
// memo holds the grid and the patch of the point: not before the patch is loaded, not on or past
// its spans, not at debug level 2, not once a release or the flush has emptied the memo, and a
// label re-used by another grid is served its own derivatives once mpogr2 has loaded it.
TEST_F(GridTest, KeptDerivativesAreMpogr2sWhereItsMemoHoldsThePatch) {
    constexpr std::array<std::array<int32_t, 2>, 4> orders{{{1, 0}, {0, 1}, {1, 1}, {2, 1}}};
    auto kept = [&](int32_t g, double u, double v, std::array<double, 12>& out) {
        out.fill(-7.0);
        return eval::kept_grid_derivatives(g, u, v, orders, out.data());
    };
    auto expect_mpogr2s = [&](int32_t g, double u, double v) {
        std::array<double, 12> out{};
        ASSERT_TRUE(kept(g, u, v, out));
        for (std::size_t k = 0; k < orders.size(); ++k) {
            int32_t st = -1;
            const auto want = at(g, u, v, orders[k][0], orders[k][1], &st);
            EXPECT_EQ(st, 0);
            for (int r = 0; r < 3; ++r)
                EXPECT_EQ(out[3 * k + r], want[r]) << "order " << k << " component " << r;
        }
    };
    int32_t st = 0;
    vlbmem("OPERATION", &st, 9);
    const int32_t g = make_grid({0.0, 1.0, 3.0}, {0.0, 2.0, 4.0});
    std::array<double, 12> out{};
    EXPECT_FALSE(kept(g, 2.0, 3.0, out));
    at(g, 2.0, 3.0, 0, 0, &st);
    ASSERT_EQ(st, 0);
    expect_mpogr2s(g, 2.5, 2.5);
    EXPECT_FALSE(kept(g, 0.5, 3.0, out)); // another patch
    EXPECT_FALSE(kept(g, 1.0, 3.0, out)); // on the span's end
    EXPECT_FALSE(kept(g + 1, 2.0, 3.0, out));
    EXPECT_EQ(out[0], -7.0);
    constexpr std::array<std::array<int32_t, 2>, 2> with_point{{{1, 0}, {0, 0}}};
    EXPECT_FALSE(eval::kept_grid_derivatives(g, 2.0, 3.0, with_point, out.data()));
    int32_t level = 2;
    const int32_t option = 2;
    acinit(&option, &level);
    EXPECT_FALSE(kept(g, 2.0, 3.0, out));
    level = 0;
    acinit(&option, &level);
    vlbbak("OPERATION", &st, 9);
    EXPECT_FALSE(kept(g, 2.0, 3.0, out));
    // Another grid on the same labels.
    const int32_t again = make_grid({0.0, 2.0, 3.0}, {0.0, 1.0, 4.0});
    ASSERT_EQ(again, g);
    EXPECT_FALSE(kept(again, 2.5, 3.0, out));
    at(again, 2.5, 3.0, 0, 0, &st);
    expect_mpogr2s(again, 2.7, 2.0);
    ASSERT_EQ(eval::flush_memos(), 0);
    EXPECT_FALSE(kept(again, 2.7, 2.0, out));
}

// What mpogr2's memo tells of its last location is what the reads give, and only for that very
// location: the same point and tolerances, before a release; its block is the patch's own.
TEST_F(GridTest, KeptLocationAndBlockAreTheReadOnes) {
    int32_t st = 0;
    vlbmem("OPERATION", &st, 9);
    const int32_t g = make_grid({0.0, 1.0, 3.0}, {0.0, 2.0, 4.0});
    const double tol[2] = {1e-9, 1e-9}, other[2] = {1e-9, 0.0};
    eval::LocatedGridPatch found;
    EXPECT_FALSE(eval::located_grid_patch(g, 2.0, 3.0, tol, &found));
    at(g, 2.0, 3.0, 0, 0, &st);
    ASSERT_EQ(st, 0);
    at(g, 2.5, 3.5, 1, 0, &st); // served inside the same spans, located nowhere new
    ASSERT_TRUE(eval::located_grid_patch(g, 2.0, 3.0, tol, &found));
    int32_t patches = 0, label = 0;
    ASSERT_EQ(pile::read_int(g, "IDEN_ASSO", &patches), 0);
    EXPECT_EQ(found.patches, patches);
    EXPECT_EQ(found.columns, 2);
    EXPECT_EQ(found.number, 4);
    ASSERT_EQ(pile::read_constituents(patches, 4, 1, &label), 0);
    EXPECT_EQ(found.label, label);
    std::array<double, 4> box{};
    ASSERT_EQ(pile::read_patch_limits(label, box.data()), 0);
    EXPECT_EQ(found.box, box);
    EXPECT_EQ(found.span, (std::array<double, 4>{1.0, 3.0, 2.0, 4.0}));
    EXPECT_EQ(found.ratio[0], (box[1] - box[0]) / 2.0);
    EXPECT_FALSE(eval::located_grid_patch(g, 2.5, 3.5, tol, &found));
    EXPECT_FALSE(eval::located_grid_patch(g, 2.0, 3.0, other, &found));
    EXPECT_FALSE(eval::located_grid_patch(g + 1, 2.0, 3.0, tol, &found));

    std::vector<double> kept(3 * 21 * 21, -7.0), read(3 * 21 * 21, -7.0);
    int32_t d = 0, nu = 0, nv = 0, rd = 0, rnu = 0, rnv = 0;
    ASSERT_TRUE(eval::kept_patch_block(label, kept, d, nu, nv));
    ASSERT_EQ(eval::read_patch_block(label, read, rd, rnu, rnv), eval::BlockRead::ok);
    EXPECT_EQ(std::tie(d, nu, nv), std::tie(rd, rnu, rnv));
    for (int k = 0; k < d * nu * nv; ++k)
        EXPECT_EQ(kept[k], read[k]) << k;
    EXPECT_FALSE(eval::kept_patch_block(label + 1, kept, d, nu, nv));
    vlbbak("OPERATION", &st, 9);
    EXPECT_FALSE(eval::located_grid_patch(g, 2.0, 3.0, tol, &found));
    EXPECT_FALSE(eval::kept_patch_block(label, kept, d, nu, nv));
}

} // namespace
} // namespace qrk::test
