// Boundary re-approximation of the fill: the tolerance vector of a pair, the pairs approximated
// over the sides of the hole H = [0.25, 0.75]^2 in B = (u, v, u^2 - v^2 + uv) and over sides on
// P cut at their breakpoints, the side tolerance rows each pair takes, and the function being
// approximated against its own differences and at breakpoints.
#include "fill/reapproximation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "eval/composite_derivatives.h"
#include "fill/contact_eval.h"
#include "fill_fixture.h"
#include "pile/context_read.h"
#include "platform/math/tolerance_conversion.h"

namespace qrk::test {
namespace {

using fill::Vector3;

class ReapproximationTest : public FillTest {
  protected:
    void SetUp() override {
        FillTest::SetUp();
        plane_ = plane_p();
        set_target_ranges({0, 1}, {0, 1});
        fill::fill_block() = {};
        for (auto& row : fill::fill_block().side_tolerances)
            row.fill(0.0005);
    }
    // The fill block outlives a test: leave it as the library loads it.
    void TearDown() override {
        fill::fill_block() = {};
        FillTest::TearDown();
    }
    // Side 1 (u = 0.25) or side 2 (u = 0.75) of H, v from 0.25 to 0.75, on the strip of B beyond
    // it, with its cross law.
    int32_t side_of_h(int32_t side, int32_t order, const std::vector<double>& cross_law) {
        const double u = side == 1 ? 0.25 : 0.75, s = side == 1 ? 1.0 : 0.0;
        const int32_t strip =
            side == 1 ? strip_of_b(0, 0.25, 0.25, 0.5) : strip_of_b(0.75, 0.25, 0.25, 0.5);
        // (u, 0.25 + 0.5 tau, B) with B = u^2 - v^2 + uv along it.
        const double v0 = 0.25, dv = 0.5;
        const std::vector<double> space{u, v0, b_height(u, v0), 0, dv, -2 * v0 * dv + u * dv,
                                        0, 0,  -dv * dv};
        const int32_t piece = on_support(space, {s, 0, 0, 1}, strip, 0, 1);
        const int32_t label = composite({0, 1}, {piece});
        const Vector3 into{side == 1 ? 1.0 : -1.0, 0, 0};
        set_side(side, label, order, into, into, {0, 1}, law(cross_law));
        return label;
    }
    // A side on P through p with a kink at its break: (0, 1, 0) per unit of parameter before it,
    // turned by theta towards +x after it.
    int32_t kinked(int32_t side, const Vector3& p, double at, double theta, int32_t order = 0) {
        const Vector3 q{p[0], p[1] + at, 0};
        const double rest = 1 - at, dx = rest * std::sin(theta), dy = rest * std::cos(theta);
        const int32_t first =
            on_support({p[0], p[1], 0, 0, at, 0}, {p[0], p[1], 0, at}, plane_, 0, 1);
        const int32_t second =
            on_support({q[0], q[1], 0, dx, dy, 0}, {q[0], q[1], dx, dy}, plane_, 0, 1);
        const int32_t label = composite({0, at, 1}, {first, second});
        const Vector3 into{side == 2 ? -1.0 : 1.0, 0, 0};
        set_side(side, label, order, into, into, {0, 1}, law({1.0}));
        return label;
    }

    struct Run {
        int32_t status = -100;
        std::array<int32_t, 2> results{77, 77};
        std::array<int32_t, 4> errors{};
        std::array<int32_t, 4> flags{9, 9, 9, 9};
    };
    // vrgapr on the context's sides with the given laws (w1 = 1, w2 = 0 where not given).
    Run approximate(std::array<double, 96> laws = {}, std::array<int32_t, 16> counts = {},
                    int32_t pieces = 20, double tolerance = 0.001) {
        const fill::BoundaryContext& cx = fill::boundary_context();
        std::array<double, 8> ranges{};
        for (int32_t s = 0; s < 4; ++s) {
            ranges[2 * s] = cx.side_ranges[s][0];
            ranges[2 * s + 1] = cx.side_ranges[s][1];
            if (counts[4 * s] == 0) {
                laws[24 * s] = 1.0;
                counts[4 * s] = counts[4 * s + 1] = 1;
            }
        }
        std::array<double, 12> tolerances;
        tolerances.fill(tolerance);
        const std::array<int32_t, 6> none{};
        const int32_t control = 0;
        Run r;
        vrgapr(cx.boundaries.data(), ranges.data(), &pieces, &pieces, cx.orders.data(),
               cx.second_pair_range.data(), cx.first_pair_range.data(), none.data(), none.data(),
               laws.data(), counts.data(), tolerances.data(), &control, &r.results[0],
               &r.results[1], &r.errors[0], &r.errors[2], r.flags.data(), &r.status);
        return r;
    }
    std::vector<double> evaluate(int32_t curve, double t, int32_t n = 0) {
        std::vector<double> v(18);
        int32_t st = 0;
        const double step = 1e-9;
        sdnscr(&curve, &t, &step, &n, v.data(), &st);
        EXPECT_EQ(st, 0);
        return v;
    }
    std::vector<double> callback(int32_t dimension, double t, int32_t r, double a = 0,
                                 double b = 1) {
        std::vector<double> v(static_cast<std::size_t>(dimension));
        const double interval[2] = {a, b};
        int32_t st = 0;
        mxrpgc(&dimension, interval, &t, &r, v.data(), &st);
        EXPECT_EQ(st, 0);
        return v;
    }
    // The along derivative of order 1 of a side's position at t, on the side the step takes.
    Vector3 tangent(int32_t side, double t, double step) {
        const int32_t L = 1, counts[3] = {1, -1, -1}, three = 3;
        std::array<double, 18> table{};
        int32_t st = 0;
        vrgpos(&side, &L, counts, &t, &three, &step, table.data(), &st);
        EXPECT_EQ(st, 0);
        return {table[3], table[4], table[5]};
    }

    int32_t plane_ = 0;
};

TEST_F(ReapproximationTest, GroupTolerances) {
    const std::array<double, 6> ones{1, 1, 1, 1, 1, 1}, halves{1, 2, 3, 4, 5, 6};
    const std::array<double, 12> large{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(fill::group_tolerances(2, 2, ones.data(), large.data()),
              (std::array<double, 6>{1, 1, 0.05, 1, 1, 0.05}));
    // A side of order 0, then one of order 1: each side's groups hold its own values.
    const std::array<double, 6> mixed = fill::group_tolerances(0, 1, halves.data(), large.data());
    EXPECT_EQ(mixed[0], 1);
    EXPECT_EQ(mixed[1], 4);
    EXPECT_EQ(mixed[2], 5);
    const std::array<double, 6> alone = fill::group_tolerances(-1, 2, halves.data(), large.data());
    EXPECT_EQ(alone[0], 4);
    EXPECT_EQ(alone[1], 5);
    EXPECT_EQ(alone[2], 0.05);
    // Larger tolerances than half AKSPACAR, converted to each group's order, are cut to it.
    double space = 0.0;
    ASSERT_EQ(tol::read_real("AKSPACAR", &space), 0);
    const double half = 0.5 * space, range[2] = {0, 1};
    const int32_t two = 2, one = 1;
    std::array<double, 12> converted{};
    int32_t st = 0;
    mrpg1d(&half, range, &two, &two, &one, converted.data(), &st);
    ASSERT_EQ(st, 0);
    const std::array<double, 6> cut = fill::group_tolerances(2, 2, ones.data(), converted.data());
    for (int32_t j = 0; j < 6; ++j)
        EXPECT_EQ(cut[j], j % 3 == 2 ? 2 * half : half) << j;
}

TEST_F(ReapproximationTest, CurvaturePairOfTheHole) {
    side_of_h(1, 2, {0.25});
    side_of_h(2, 2, {0.25});
    const Run r = approximate();
    ASSERT_LE(r.status, 0);
    ASSERT_GE(r.status, -1);
    // The second pair (orders -1, -1) is not approximated.
    EXPECT_EQ(r.results[1], 77);
    EXPECT_EQ(r.flags, (std::array<int32_t, 4>{0, 0, 0, 0}));
    const std::vector<int32_t> pieces = curves_of(r.results[0]);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(integer(pieces[0], "DIM_ESPAC"), 18);
    EXPECT_EQ(list_values(r.errors[0]).size(), 6 * pieces.size());
    EXPECT_EQ(list_values(r.errors[1]).size(), 6 * pieces.size());
    // The position groups follow the sides of H on B.
    for (const double t : {0.0, 0.3, 0.8}) {
        const std::vector<double> v = evaluate(r.results[0], t);
        const double y = 0.25 + 0.5 * t;
        EXPECT_TRUE(near(v[2], b_height(0.25, y), 5e-4)) << t;
        EXPECT_TRUE(near(v[9], 0.75, 5e-4)) << t;
        EXPECT_TRUE(near(v[11], b_height(0.75, y), 5e-4)) << t;
    }
    // No breakpoint was measured: every minimum and maximum reads 0.
    for (const auto& row : fill::fill_block().errors)
        for (const auto& slot : row)
            EXPECT_EQ(slot, (std::array<double, 2>{0.0, 0.0}));
    EXPECT_EQ(fill::fill_block().stored_orders, (std::array<int32_t, 4>{2, 2, -1, -1}));
}

TEST_F(ReapproximationTest, CallbackDerivativesAgainstDifferences) {
    side_of_h(1, 2, {0.25, 0.1});
    side_of_h(2, 2, {0.25});
    // Transfer laws of side 1: w1 = 1 + 0.3 t, w2 = 0.2 - 0.1 t + 0.05 t^2, w3 = 0.1 t,
    // w4 = -0.2 + 0.3 t; side 2: w1 = 0.8 + 0.1 t^2, w2 = 0.1 t.
    std::array<double, 96> laws{};
    std::array<int32_t, 16> counts{};
    const std::vector<std::vector<double>> side1{
        {1, 0.3}, {0.2, -0.1, 0.05}, {0, 0.1}, {-0.2, 0.3}};
    const std::vector<std::vector<double>> side2{{0.8, 0, 0.1}, {0, 0.1}, {}, {}};
    for (int32_t q = 0; q < 4; ++q) {
        std::copy(side1[q].begin(), side1[q].end(), laws.begin() + 6 * q);
        counts[q] = static_cast<int32_t>(side1[q].size());
        std::copy(side2[q].begin(), side2[q].end(), laws.begin() + 24 + 6 * q);
        counts[4 + q] = static_cast<int32_t>(side2[q].size());
    }
    const Run r = approximate(laws, counts);
    ASSERT_LE(r.status, 0);
    const double d = 1e-4;
    for (const double t : {0.2, 0.61}) {
        const std::vector<double> minus = callback(18, t - d, 0), at = callback(18, t, 0),
                                  plus = callback(18, t + d, 0), first = callback(18, t, 1),
                                  second = callback(18, t, 2);
        for (std::size_t i = 0; i < 18; ++i) {
            const double d1 = (plus[i] - minus[i]) / (2 * d);
            const double d2 = (plus[i] - 2 * at[i] + minus[i]) / (d * d);
            EXPECT_TRUE(near(first[i], d1, 1e-6 * std::max(1.0, std::fabs(d1)))) << t << " " << i;
            EXPECT_TRUE(near(second[i], d2, 1e-6 * std::max(1.0, std::fabs(d2)))) << t << " " << i;
        }
        // The approximated curve is within the tolerances of the function.
        const std::vector<double> v = evaluate(r.results[0], t);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(near(v[i], at[i], 5e-4)) << t << " " << i;
    }
    // The first side's position by its closed form.
    const std::vector<double> v = callback(18, 0.4, 0);
    EXPECT_TRUE(near(v[1], 0.45, 1e-12));
    EXPECT_TRUE(near(v[2], b_height(0.25, 0.45), 1e-12));
}

TEST_F(ReapproximationTest, SubIntervalsJoinedAndTheErrorSummary) {
    for (auto& row : fill::fill_block().side_tolerances)
        row.fill(1e-6);
    // Side 1 on [0, 2] broken at 1 (T = 0.5), side 2 on [0, 2] broken at 0.5 (T = 0.25).
    alternating_side(1, {0, 1, 2});
    alternating_side(2, {0, 0.5, 2});
    Run r = approximate();
    ASSERT_LE(r.status, 0);
    EXPECT_EQ(r.flags, (std::array<int32_t, 4>{1, 1, 0, 0}));
    const std::vector<double> t = params(r.results[0]);
    const std::vector<int32_t> pieces = curves_of(r.results[0]);
    ASSERT_EQ(t.size(), pieces.size() + 1);
    EXPECT_NE(std::find(t.begin(), t.end(), 0.25), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), 0.5), t.end());
    EXPECT_EQ(list_values(r.errors[0]).size(), 4 * pieces.size());
    EXPECT_EQ(list_values(r.errors[1]).size(), 4 * pieces.size());
    // Row 0 the smallest minima and largest maxima of the sides; untouched minima read 0.
    const auto& errors = fill::fill_block().errors;
    const double jump = 2 * std::sin(0.3);
    for (int32_t row = 0; row <= 4; ++row)
        for (int32_t slot = 0; slot < 9; ++slot) {
            const double expected = row <= 2 && slot == 3 ? jump : 0.0;
            EXPECT_TRUE(near(errors[row][slot][0], expected, 1e-12)) << row << " " << slot;
            EXPECT_TRUE(near(errors[row][slot][1], expected, 1e-12)) << row << " " << slot;
        }
    // Three sub-intervals and two pieces allowed: refused before any approximation.
    r = approximate({}, {}, 2);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.results[0], 77);
    EXPECT_TRUE(trace_holds("MRPG2A", 3));
}

TEST_F(ReapproximationTest, EachPairTakesItsOwnSidesTolerances) {
    // Sides 2 and 4 only; side 4 turns by a first-derivative jump of 0.05 at its middle. Its row
    // 4 lets that pass; row 2 (side 2's) would cut it and stop the order-0 pair.
    set_side(2, polyline({{1, 0, 0}, {1, 1, 0}}, plane_), 0, {-1, 0, 0}, {-1, 0, 0}, {0, 1},
             law({1.0}));
    kinked(4, {0, 1, 0}, 0.5, 2 * std::asin(0.025));
    auto& rows = fill::fill_block().side_tolerances;
    rows[2].fill(0.0005);
    rows[4].fill(0.1);
    const Run r = approximate();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.flags, (std::array<int32_t, 4>{0, 0, 0, 0}));
    for (const auto& slot : fill::fill_block().errors[4])
        EXPECT_EQ(slot[1], 0.0);
}

TEST_F(ReapproximationTest, StepDecidedSideBySideAtBreakpoints) {
    // Side 1 breaks at 0.5, side 2 just below t; t lies within DDPARNUL below side 1's break.
    double h = 0.0;
    ASSERT_EQ(tol::read_real("DDPARNUL", &h), 0);
    for (auto& row : fill::fill_block().side_tolerances)
        row.fill(0.1);
    const double t = 0.5 - 0.3 * h, theta = 2 * std::asin(0.025);
    const int32_t one = kinked(1, {0, 0, 0}, 0.5, theta);
    const int32_t two = kinked(2, {1, 0, 0}, 0.5 - 0.6 * h, theta);
    const Run r = approximate();
    ASSERT_LE(r.status, 0);
    const std::vector<double> v = callback(6, t, 1);
    const Vector3 before = tangent(one, t, -h), after = tangent(two, t, h);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(near(v[i], before[i], 1e-12)) << i;
        EXPECT_TRUE(near(v[3 + i], after[i], 1e-12)) << i;
    }
    // The pieces disagree there: side 2's tangent after its break is turned.
    EXPECT_TRUE(near(after[0], std::sin(theta), 1e-12));
    EXPECT_TRUE(near(tangent(two, t, -h)[0], 0.0, 1e-12));
}

TEST_F(ReapproximationTest, RefusedCalls) {
    side_of_h(1, 0, {0.25});
    side_of_h(2, 0, {0.25});
    ASSERT_LE(approximate().status, 0);
    const int32_t dimension = 9, r = 0;
    const double interval[2] = {0, 1}, t = 0.5, outside = 1.5;
    std::array<double, 9> v{};
    int32_t st = 0;
    mxrpgc(&dimension, interval, &t, &r, v.data(), &st);
    EXPECT_EQ(st, 1);
    const int32_t six = 6;
    mxrpgc(&six, interval, &outside, &r, v.data(), &st);
    EXPECT_EQ(st, 1);
    const fill::BoundaryContext& cx = fill::boundary_context();
    const std::array<int32_t, 2> orders{3, 0}, other{-1, -1};
    const std::array<int32_t, 6> corrections{};
    const std::array<double, 48> laws{};
    const std::array<int32_t, 8> counts{};
    const std::array<double, 4> ranges{0, 1, 0, 1};
    const std::array<double, 2> piece{0, 1};
    const std::array<double, 2> tolerances{1e-3, 1e-3};
    const int32_t pieces = 20, coefficients = 15, control = 0;
    int32_t result = 0;
    std::array<int32_t, 2> errors{}, flags{};
    for (const int32_t count : {1, 2}) {
        mrpg2a(cx.boundaries.data(), ranges.data(), &count, orders.data(), other.data(),
               corrections.data(), cx.first_pair_range.data(), laws.data(), counts.data(),
               piece.data(), &pieces, &coefficients, tolerances.data(), &control, &result,
               errors.data(), flags.data(), &st);
        EXPECT_EQ(st, 1) << count;
    }
}

} // namespace
} // namespace qrk::test
