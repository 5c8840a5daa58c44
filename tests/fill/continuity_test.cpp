// Continuity conditions of the fill: the corners of sides on the plane P (shares, the fill ratio,
// the compatible tangent at a side's end, corrections vanishing at a free end), the breakpoint
// cuts of a pair and the stretch corrections that absorb a side's jumps.
#include "fill/continuity.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "eval/composite_derivatives.h"
#include "fill/contact_eval.h"
#include "fill/cross_directions.h"
#include "fill/fill_blocks.h"
#include "fill_fixture.h"
#include "pile/context_read.h"
#include "platform/math/fill_corners.h"

namespace qrk::test {
namespace {

using fill::Vector3;

constexpr Vector3 A{0, 0, 0}, B{1, 0, 0}, C{1, 1, 0}, D{0, 1, 0};

class ContinuityTest : public FillTest {
  protected:
    void SetUp() override {
        FillTest::SetUp();
        plane_ = plane_p();
        set_target_ranges({0, 1}, {0, 1});
        fill::fill_block() = {};
    }
    // The fill block outlives a test: leave it as the library loads it.
    void TearDown() override {
        fill::fill_block() = {};
        FillTest::TearDown();
    }

    // The corner data of the sides in the context, as the driver prepares them, then vrecnt.
    struct Corners {
        std::array<std::array<double, 90>, 4> contacts{};
        std::array<std::array<double, 30>, 4> tolerances{};
        std::array<double, 12> side_tolerances{};
        std::array<int32_t, 6> corrections34{}, corrections12{};
        std::array<double, 96> laws{};
        std::array<int32_t, 16> counts{};
        int32_t continuity = -1;
        int32_t status = -100;
    };
    Corners settle() {
        const fill::BoundaryContext& cx = fill::boundary_context();
        std::array<int32_t, 4> present{}, list{};
        std::array<double, 8> ranges{};
        int32_t count = 0, corner_count = 0;
        for (int32_t s = 1; s <= 4; ++s) {
            ranges[2 * s - 2] = cx.side_ranges[s - 1][0];
            ranges[2 * s - 1] = cx.side_ranges[s - 1][1];
            if (cx.boundaries[s - 1] != 0)
                present[count++] = s;
        }
        for (int32_t k = 1; k <= 4; ++k)
            if (cx.boundaries[fill::side_pair_table[2 * k - 2] - 1] != 0 &&
                cx.boundaries[fill::side_pair_table[2 * k - 1] - 1] != 0)
                list[corner_count++] = k;
        Corners r;
        const std::array<int32_t, 4> modes{2, 2, 2, 2};
        const int32_t three = 3;
        int32_t st = 0;
        vrege3(cx.boundaries.data(), cx.orders.data(), fill::side_pair_table.data(), &corner_count,
               list.data(), &three, cx.second_pair_range.data(), cx.first_pair_range.data(),
               r.contacts[0].data(), r.contacts[1].data(), r.contacts[2].data(),
               r.contacts[3].data(), &st);
        EXPECT_EQ(st, 0);
        vrege4(&count, present.data(), cx.boundaries.data(), cx.orders.data(), modes.data(),
               ranges.data(), r.side_tolerances.data(), r.tolerances[0].data(),
               r.tolerances[1].data(), r.tolerances[2].data(), r.tolerances[3].data(), &st);
        EXPECT_EQ(st, 0);
        vrecnt(&three, &count, present.data(), cx.boundaries.data(), ranges.data(), &corner_count,
               list.data(), cx.orders.data(), fill::side_pair_table.data(),
               cx.second_pair_range.data(), cx.first_pair_range.data(), r.tolerances[0].data(),
               r.tolerances[1].data(), r.tolerances[2].data(), r.tolerances[3].data(),
               r.side_tolerances.data(), r.contacts[0].data(), r.contacts[1].data(),
               r.contacts[2].data(), r.contacts[3].data(), r.corrections34.data(),
               r.corrections12.data(), r.laws.data(), r.counts.data(), &r.continuity, &r.status);
        return r;
    }
    // A straight side on P from p to q, leaving into the region along the direction given.
    void side_on_p(int32_t side, Vector3 p, Vector3 q, int32_t order, Vector3 into) {
        set_side(side, polyline({p, q}, plane_), order, into, into, {0, 1}, law({1.0}));
    }
    // Derivative n of a composite curve at t, on the side the step takes.
    Vector3 derivative(int32_t curve, double t, int32_t n, double step) {
        Vector3 v{};
        int32_t st = 0;
        sdnscr(&curve, &t, &step, &n, v.data(), &st);
        EXPECT_EQ(st, 0);
        return v;
    }

    int32_t plane_ = 0;
};

TEST_F(ContinuityTest, SharesAndTheFillRatio) {
    // Corner 1 joins side 1 (length 1) and side 3 (length 11).
    side_on_p(1, A, D, 0, {1, 0, 0});
    side_on_p(3, A, {11, 0, 0}, 0, {0, 1, 0});
    const int32_t store = 0, read = 1;
    double found = 0.0, ratio = 10.0;
    ssfilrat(&read, &found);
    ssfilrat(&store, &ratio);
    Corners r = settle();
    EXPECT_EQ(r.status, -1);
    EXPECT_TRUE(near(r.tolerances[0][0], 1.0 / 12.0, 1e-12));
    EXPECT_TRUE(near(r.tolerances[0][15], 11.0 / 12.0, 1e-12));
    ratio = 20.0;
    ssfilrat(&store, &ratio);
    r = settle();
    ssfilrat(&store, &found);
    EXPECT_EQ(r.status, 0);

    // The unit square: equal tolerances and lengths share 0.5 at every corner; nothing to correct.
    fill::boundary_context() = {};
    set_target_ranges({0, 1}, {0, 1});
    side_on_p(1, A, D, 1, {1, 0, 0});
    side_on_p(2, B, C, 1, {-1, 0, 0});
    side_on_p(3, A, B, 1, {0, 1, 0});
    side_on_p(4, D, C, 1, {0, -1, 0});
    r = settle();
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.continuity, 1);
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_TRUE(near(r.tolerances[k][0], 0.5, 1e-12)) << k;
        EXPECT_TRUE(near(r.tolerances[k][15], 0.5, 1e-12)) << k;
    }
    // The transfer laws of a side of order 1 are w1 = 1, w2 = 0.
    EXPECT_TRUE(near(r.laws[0], 1.0, 1e-12));
    EXPECT_TRUE(near(r.laws[6], 0.0, 1e-12));

    // Side 3 leaving corner 1 along side 1: the corner cannot be made compatible.
    fill::boundary_context().boundaries[1] = fill::boundary_context().boundaries[3] = 0;
    fill::boundary_context().orders[1] = fill::boundary_context().orders[3] = -1;
    side_on_p(3, A, {0, 2, 0}, 1, {1, 0, 0});
    r = settle();
    EXPECT_EQ(r.status, -3);
    EXPECT_TRUE(trace_holds("VRECNT", -3));
}

TEST_F(ContinuityTest, TangentAtASideEndMatchesTheCompatibleJet) {
    // Side 1 = AD on P ends at corner 2; side 4 leaves D tilted out of P, on the plane
    // D + u a + v b, so the corner moves side 1's tangent. Side 1's start has no crossing side.
    side_on_p(1, A, D, 1, {1, 0, 0});
    const Vector3 a{1, 0, 0.3}, b{0, -1, 0.4};
    const int32_t tilted = monomial_patch(
        2, 2, {{0, 0, 1, 1}, {1, 0, 0, a[0]}, {1, 0, 2, a[2]}, {0, 1, 1, b[1]}, {0, 1, 2, b[2]}});
    const int32_t piece =
        on_support({D[0], D[1], D[2], a[0], a[1], a[2]}, {0, 0, 1, 0}, tilted, 0, 1);
    set_side(4, composite({0, 1}, {piece}), 1, b, b, {0, 1}, law({1.0}));
    const Corners r = settle();
    ASSERT_LE(r.status, 0);
    ASSERT_NE(r.corrections12[0], 0);
    ASSERT_NE(r.corrections12[1], 0);
    EXPECT_EQ(r.corrections12[2], 0);

    // The compatible jet at corner 2 from the same corner data; side 1 is its second side.
    double null_derivative = 0.0;
    ASSERT_EQ(tol::read_real("DADERNUL", &null_derivative), 0);
    std::array<double, 45> da{}, db{};
    std::array<double, 8> ra{}, rb{};
    std::array<double, 48> rj{};
    const int32_t three = 3, one = 1;
    int32_t flag = 0, st = 0;
    mrpg1c(&three, &null_derivative, r.tolerances[1].data(), r.tolerances[1].data() + 15,
           r.contacts[1].data(), r.contacts[1].data() + 45, &one, &one, da.data(), db.data(),
           ra.data(), rb.data(), rj.data(), &flag, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(flag, 1);

    const int32_t side = fill::boundary_context().boundaries[0];
    const int32_t L = 1, counts[3] = {1, 0, -1};
    const double t = 1.0, step = -1e-9;
    std::array<double, 18> data{};
    vrgpos(&side, &L, counts, &t, &three, &step, data.data(), &st);
    ASSERT_EQ(st, 0);
    const Vector3 position = derivative(r.corrections12[0], t, 0, step);
    const Vector3 tangent = derivative(r.corrections12[0], t, 1, step);
    double moved = 0.0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(near(data[i] + position[i], rj[i], 1e-9)) << i;
        // B's leaving tangent E_B(1, 0), against side 1's running sense.
        EXPECT_TRUE(near(data[3 + i] + tangent[i], -rj[3 + i], 1e-9)) << i;
        moved = std::max(moved, std::fabs(tangent[i]));
    }
    EXPECT_GT(moved, 1e-3);
    // At side 1's free start every correction vanishes.
    for (int32_t k = 0; k < 2; ++k) {
        const Vector3 v = derivative(r.corrections12[k], 0.0, 0, 1e-9);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(near(v[i], 0.0, 1e-12)) << k << " " << i;
    }
}

class BreakpointsTest : public ContinuityTest {
  protected:
    static std::array<double, 13> block(double tolerance) {
        std::array<double, 13> b;
        b.fill(tolerance);
        b[0] = 2e-9;
        b[4] = b[5] = b[9] = b[12] = 1e300;
        return b;
    }
    struct Cuts {
        int32_t status = -100;
        std::vector<double> list;
        std::array<int32_t, 6> corrections{};
        std::array<int32_t, 2> flags{};
    };
    Cuts cuts(std::array<int32_t, 2> labels, std::array<int32_t, 2> orders,
              std::array<double, 4> ranges, int32_t control = 0,
              std::array<double, 2> tolerances = {1e-6, 1e-6}) {
        std::array<double, 26> blocks{};
        for (int32_t k = 0; k < 2; ++k) {
            const auto b = block(tolerances[k]);
            std::copy(b.begin(), b.end(), blocks.begin() + 13 * k);
        }
        const std::array<int32_t, 2> other{1, 1};
        const std::array<double, 2> target{0, 1};
        Cuts r;
        int32_t list = 0;
        vrenap(labels.data(), orders.data(), other.data(), blocks.data(), ranges.data(),
               target.data(), &control, &list, r.corrections.data(), r.flags.data(), &r.status);
        if (list != 0)
            r.list = list_values(list);
        return r;
    }
};

TEST_F(BreakpointsTest, CutsAndTheErrorTable) {
    const int32_t one = alternating_side(1, {0, 1, 2});
    // Breaks at 0.5 (the range's start) and 1 of [0.5, 2]: only 1 counts, at 1/3 of [0, 1].
    const int32_t two = alternating_side(2, {0, 0.5, 1, 2});
    auto& block = fill::fill_block();
    block.stored_boundaries = {one, two, 0, 0};
    for (auto& row : block.errors)
        for (auto& slot : row)
            slot = {1e300, 0.0};
    const Cuts r = cuts({one, two}, {1, 1}, {0, 2, 0.5, 2});
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.list.size(), 4u);
    EXPECT_TRUE(near(r.list[1], 1.0 / 3.0, 1e-12));
    EXPECT_TRUE(near(r.list[2], 0.5, 1e-12));
    EXPECT_EQ(r.flags, (std::array<int32_t, 2>{1, 1}));
    EXPECT_EQ(r.corrections, (std::array<int32_t, 6>{}));
    const double jump = 2 * std::sin(0.3);
    for (int32_t row = 1; row <= 2; ++row)
        for (int32_t slot = 0; slot < 9; ++slot) {
            EXPECT_TRUE(near(block.errors[row][slot][1], slot == 3 ? jump : 0.0, 1e-12)) << slot;
            EXPECT_EQ(block.errors[row][slot][0], slot == 3 ? block.errors[row][slot][1] : 1e300);
        }

    // A single curve contributes [c, d]; one side alone gives its own list.
    const int32_t single = on_support({0, 0, 0, 1, 0, 0}, {0, 0, 1, 0}, plane_, 0, 1);
    const Cuts mixed = cuts({single, one}, {1, 1}, {0, 1, 0, 2});
    ASSERT_EQ(mixed.status, 0);
    EXPECT_EQ(mixed.list, (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(mixed.flags, (std::array<int32_t, 2>{0, 1}));
    const Cuts alone = cuts({0, two}, {-1, 1}, {0, 0, 0, 2});
    ASSERT_EQ(alone.status, 0);
    EXPECT_EQ(alone.list.size(), 4u);
}

TEST_F(BreakpointsTest, OrderZeroSideKinkedBeyondItsThreshold) {
    // A side on P turning by theta at its middle: its first derivative jumps by 2 sin(theta / 2).
    const struct {
        double jump, tolerance;
        int32_t status;
    } cases[] = {{0.004, 1e-6, 0}, {0.05, 1e-6, 1}, {0.05, 0.1, 0}};
    for (const auto& c : cases) {
        const double theta = 2 * std::asin(c.jump / 2);
        const int32_t side = polyline(
            {A, {0.5, 0, 0}, {0.5 + 0.5 * std::cos(theta), 0.5 * std::sin(theta), 0}}, plane_);
        const Cuts r = cuts({side, 0}, {0, -1}, {0, 1, 0, 0}, 0, {c.tolerance, 0});
        EXPECT_EQ(r.status, c.status) << c.jump;
        EXPECT_EQ(r.list.size(), c.status == 1 ? 3u : 2u) << c.jump;
        EXPECT_EQ(r.flags, (std::array<int32_t, 2>{})) << c.jump;
    }
}

TEST_F(BreakpointsTest, StretchCorrectionsMakeTheDataContinuous) {
    // Side 1 on its own range [0, 2], broken at 1: T = 0.5 in the target range.
    const int32_t side = alternating_side(1, {0, 1, 2});
    const Cuts r = cuts({side, 0}, {1, -1}, {0, 2, 0, 0}, 1);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.list, (std::vector<double>{0, 1}));
    EXPECT_EQ(r.flags, (std::array<int32_t, 2>{2, 0}));
    ASSERT_NE(r.corrections[0], 0);
    ASSERT_NE(r.corrections[1], 0);
    EXPECT_EQ(r.corrections[2], 0);
    const int32_t L = 4, counts[3] = {2, 1, -1}, three = 3;
    const double T = 0.5;
    std::array<std::array<double, 45>, 2> data{};
    // Corrections of cross order 0 along 0 to 2, then of cross order 1 along 0 and 1.
    const auto slot = [](int32_t k, int32_t j) { return k == 0 ? j : 3 + j; };
    std::array<std::array<Vector3, 5>, 2> corrections{};
    for (int32_t s = 0; s < 2; ++s) {
        const double step = s == 0 ? -1e-9 : 1e-9;
        int32_t st = 0;
        vrgpos(&side, &L, counts, &T, &three, &step, data[s].data(), &st);
        ASSERT_EQ(st, 0);
        for (int32_t k = 0; k < 2; ++k)
            for (int32_t j = 0; j <= 2 - k; ++j)
                corrections[s][slot(k, j)] = derivative(r.corrections[k], T, j, step);
    }
    // Cross order 1 jumps by 2 sin 0.3 along (0, -sin 0.3, cos 0.3) (per target parameter, times
    // the side's 2 per unit): each stretch takes half of it.
    const double jump = 2 * std::sin(0.3);
    EXPECT_TRUE(near(corrections[0][3][2] - corrections[1][3][2], jump * std::cos(0.3), 1e-9));
    for (int32_t k = 0; k < 2; ++k)
        for (int32_t j = 0; j <= 2 - k; ++j)
            for (int i = 0; i < 3; ++i) {
                const int32_t at = contact_index(4, k, j) + i;
                const Vector3& before = corrections[0][slot(k, j)];
                const Vector3& after = corrections[1][slot(k, j)];
                EXPECT_TRUE(near(data[0][at] + before[i], data[1][at] + after[i], 1e-9))
                    << k << " " << j << " " << i;
            }
}

TEST_F(BreakpointsTest, StretchCurvesOfOneStretch) {
    // A position jump of (1, 0, 0) taken whole at the stretch's end, over [0, 0.5] of a side
    // twice as long as its target range: h = 1.
    const std::array<double, 15> end{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, start{};
    const int32_t e = 3, a0 = -1, a1 = 1, b0 = 2, b1 = 1, m = 1;
    const double r0 = 1.0, r1 = 1.0, t0 = 0.0, t1 = 0.5, scale = 2.0;
    std::array<int32_t, 3> curves{};
    int32_t st = 0;
    vrecor(&e, &a0, &a1, &b0, &b1, start.data(), end.data(), &r0, &r1, &t0, &t1, &scale, &m,
           curves.data(), &st);
    ASSERT_EQ(st, 0);
    // The position's curve: 0 with two derivatives at 0, (1, 0, 0) at 1, flat off the start.
    const int32_t scr = composite({0, 1}, {curves[0]});
    const Vector3 p1 = derivative(scr, 1.0, 0, -1e-9), d0 = derivative(scr, 0.0, 3, 1e-9);
    EXPECT_TRUE(near(p1[0], 1.0, 1e-12));
    EXPECT_TRUE(near(derivative(scr, 0.0, 0, 1e-9)[0], 0.0, 1e-12));
    EXPECT_TRUE(near(derivative(scr, 0.0, 2, 1e-9)[0], 0.0, 1e-12));
    EXPECT_TRUE(near(d0[0], 0.0, 1e-9));
    EXPECT_NE(curves[1], 0);
    const double ratio = 1.5;
    vrecor(&e, &a0, &a1, &b0, &b1, start.data(), end.data(), &ratio, &r1, &t0, &t1, &scale, &m,
           curves.data(), &st);
    EXPECT_EQ(st, 1);
    EXPECT_TRUE(trace_holds("VRECOR", 1));
}

} // namespace
} // namespace qrk::test
