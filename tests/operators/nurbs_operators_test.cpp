// Aggregates to NURBS and back, through the exported operators, as a caller would.
#include "operators/nurbs_operators.h"

#include "analysis/aggregate_to_nurbs.h"
#include "analysis/nurbs_fixture.h"
#include "analysis/nurbs_to_aggregate.h"
#include "pile/context_read.h"

namespace qrk::test {
namespace {

class AggregateToNurbs : public NurbsTest {
  protected:
    // The segment (0,0,0)-(1,0,0) and the cubic (1 + t, t^2, t^3) on parameters (0, 1, 3); the
    // cubic optionally stored reversed (its block then runs from its end).
    static int32_t segment_and_cubic(bool reversed = false, double gap_x = 0.0) {
        std::vector<double> cubic{1 + gap_x, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        if (reversed)
            cubic = {2 + gap_x, 1, 1, -1, -2, -3, 0, 1, 3, 0, 0, -1}; // C(1 - s)
        return aggregate(
            {segment({0, 0, 0}, {1, 0, 0}),
             oriented_curve(cubic, 0.0, 1.0, reversed ? db::W_CST_REVERS : db::W_CST_SAME)},
            {0.0, 1.0, 3.0});
    }
    struct Curve {
        int32_t order = 0;
        std::vector<double> knots, poles;
        std::array<double, 2> range{};
    };
    static Curve read_curve(int32_t nurbs) {
        Curve c;
        int32_t poles = 0, weights = -1, knots = 0;
        wdrnbc(&nurbs, &poles, &weights, &knots, &c.order, c.range.data());
        EXPECT_EQ(weights, 0);
        c.knots = read_floats(knots);
        for (int32_t k = 1; k <= wdnsizc(poles); ++k) {
            const std::vector<double> x = coordinates(wdnlisc(poles, k));
            c.poles.insert(c.poles.end(), x.begin(), x.end());
        }
        return c;
    }
    static int32_t to_nurbs(int32_t entity, int32_t options = 0) {
        return wiaggnub(&entity, &options);
    }
};

const std::vector<double> expected_poles{0,       0, 0, 1.0 / 3, 0,       0, 2.0 / 3, 0, 0, 1, 0, 0,
                                         4.0 / 3, 0, 0, 5.0 / 3, 1.0 / 3, 0, 2,       1, 1};

TEST_F(AggregateToNurbs, LinearAndCubicConstituents) {
    for (const bool reversed : {false, true}) {
        const int32_t nurbs = to_nurbs(segment_and_cubic(reversed));
        ASSERT_EQ(wdntypc(nurbs), db::KTDNBC) << wdnerrc(nurbs);
        const Curve c = read_curve(nurbs);
        EXPECT_EQ(c.order, 4);
        EXPECT_EQ(c.knots, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 3, 3, 3, 3}));
        EXPECT_EQ(c.range, (std::array<double, 2>{0, 3}));
        ASSERT_EQ(c.poles.size(), expected_poles.size());
        for (std::size_t k = 0; k < expected_poles.size(); ++k)
            EXPECT_NEAR(c.poles[k], expected_poles[k], 1e-14)
                << "reversed " << reversed << " " << k;
    }
}

TEST_F(AggregateToNurbs, RoundTripEvaluatesEqual) {
    const int32_t original = segment_and_cubic(true);
    const int32_t nurbs = to_nurbs(original), none = 0;
    const int32_t back = winubagg(&nurbs, &none);
    ASSERT_EQ(wdntypc(back), db::KTDACV) << wdnerrc(back);
    EXPECT_EQ(constituents(back).size(), 2u);
    EXPECT_EQ(parameters(back), (std::vector<double>{0, 1, 3}));
    const double tolerance = 1e-12;
    for (int k = 0; k < 50; ++k) {
        const double t = 3.0 * k / 49.0;
        const double error = gap(aggregate_point(back, t), aggregate_point(original, t));
        EXPECT_LE(error, tolerance) << t << " error/tol " << error / tolerance;
    }
}

TEST_F(AggregateToNurbs, PatchOfTwoPieces) {
    // (u, v, 0) and (1 + u, v, u^2) side by side in U on parameters (0, 1, 2).
    const int32_t flat = oriented_patch(2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t bent =
        oriented_patch(3, 2, {1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    const int32_t patch = aggregate_patch(2, 1, {flat, bent}, {0, 1, 2}, {0, 1});
    const int32_t nurbs = to_nurbs(patch);
    ASSERT_EQ(wdntypc(nurbs), db::KTDNBS) << wdnerrc(nurbs);
    int32_t grid = 0, weights = -1;
    std::array<int32_t, 2> knots{}, orders{};
    std::array<double, 4> box{};
    wdrnbs(&nurbs, &grid, &weights, knots.data(), orders.data(), box.data());
    EXPECT_EQ(weights, 0);
    EXPECT_EQ(orders, (std::array<int32_t, 2>{3, 2}));
    EXPECT_EQ(box, (std::array<double, 4>{0, 0, 2, 1}));
    EXPECT_EQ(read_floats(knots[0]), (std::vector<double>{0, 0, 0, 1, 1, 2, 2, 2}));
    EXPECT_EQ(read_floats(knots[1]), (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(item(grid, db::W_NBR_ROWS), 5);
    EXPECT_EQ(item(grid, db::W_NBR_COLUMN), 2);
    const std::vector<Point> row{{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1.5, 0, 0}, {2, 0, 1}};
    for (int32_t j = 1; j <= 2; ++j)
        for (int32_t i = 1; i <= 5; ++i) {
            int32_t point = 0;
            wdrmxlc(grid, i, j, 1, &point);
            const std::vector<double> x = coordinates(point);
            const Point want{row[i - 1][0], j - 1.0, row[i - 1][2]};
            EXPECT_LE(gap({x[0], x[1], x[2]}, want), 1e-14) << i << " " << j;
        }
}

TEST_F(AggregateToNurbs, OptionsAndRefusals) {
    const int32_t curve = segment_and_cubic();
    EXPECT_EQ(wdntypc(to_nurbs(curve, options({{"CONTROL", db::W_CST_NULL}}))), db::KTDNBC);
    const int32_t made = to_nurbs(curve, options({{"CONTROL", db::W_CST_NULL}}));
    EXPECT_EQ(wdnerrc(made), 0);
    EXPECT_EQ(wdnler(&made, std::array<int32_t, 1>{1}.data()), 0);
    EXPECT_EQ(wdnerrc(to_nurbs(curve, options({{"SIDE_SWEEPING", 1}}))), 1500);
    EXPECT_EQ(wdnerrc(to_nurbs(curve, point({0, 0, 0}))), 1500);
    EXPECT_EQ(wdnerrc(to_nurbs(curve, options({{"CONTROL", db::W_CST_FULL}}))), 10002);
    EXPECT_EQ(wdnerrc(to_nurbs(point({0, 0, 0}))), 101);
    const int32_t one = 1;
    EXPECT_EQ(wdnerrc(w1acnc(&curve, &one)), 102);
    const int32_t patch = one_patch(2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    EXPECT_EQ(wdnerrc(AggregatePatchToNurbs(patch, 1)), 1500);
}

TEST_F(AggregateToNurbs, GapCheck) {
    double distance = 0.0;
    int32_t st = 0;
    scxrdd("DDSPANUL", &distance, &st, 8);
    ASSERT_EQ(st, 0);
    int32_t ok = -1;
    EXPECT_EQ(CheckAggregateContinuity(segment_and_cubic(), distance, ok), 0);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(CheckAggregateContinuity(segment_and_cubic(true, 1e-3), distance, ok), 0);
    EXPECT_EQ(ok, 0);
    // Two patches of z = 0 side by side, the second lifted by 1e-3.
    const int32_t a = oriented_patch(2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t b = oriented_patch(2, 2, {1, 0, 1e-3, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t c = oriented_patch(2, 2, {1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    EXPECT_EQ(
        CheckAggregateContinuity(aggregate_patch(2, 1, {a, b}, {0, 1, 2}, {0, 1}), distance, ok),
        0);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(
        CheckAggregateContinuity(aggregate_patch(2, 1, {a, c}, {0, 1, 2}, {0, 1}), distance, ok),
        0);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(wdnerrc(CheckAggregateContinuity(point({0, 0, 0}), distance, ok)), 101);
}

} // namespace
} // namespace qrk::test
