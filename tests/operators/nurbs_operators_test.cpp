// Aggregates to NURBS and back, through the exported operators, as a caller would.
#include "operators/nurbs_operators.h"

#include <cmath>
#include <optional>

#include "analysis/aggregate_to_nurbs.h"
#include "analysis/nurbs_fixture.h"
#include "analysis/nurbs_to_aggregate.h"
#include "pile/context_read.h"
#include "platform/database/attributes.h"

namespace qrk::test {
namespace {

// Builds small aggregates whose NURBS form can be worked out by hand, converts them through the
// exported operator and reads the result back as plain numbers.
class AggregateToNurbs : public NurbsTest {
  protected:
    // The segment (0,0,0)-(1,0,0) and the cubic (1 + t, t^2, t^3) on parameters (0, 1, 3); the
    // cubic optionally stored reversed (its block then runs from its end).
    static int32_t segment_and_cubic(bool reversed = false, double gap_x = 0.0) {
        // Coefficients go by rising power, three coordinates each: the constant (1, 0, 0), then
        // those of t, t^2 and t^3. gap_x shifts only the constant, which moves the whole cubic
        // away from the segment's end.
        std::vector<double> cubic{1 + gap_x, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        // At s = 1 these sum to (1, 0, 0), the joint, and at s = 0 they give (2, 1, 1). With the
        // reversed orientation the piece therefore runs the same way as the plain one.
        if (reversed)
            cubic = {2 + gap_x, 1, 1, -1, -2, -3, 0, 1, 3, 0, 0, -1}; // C(1 - s)
        // The cubic's own interval is [0, 1], but it fills [1, 3] of the aggregate, so the
        // conversion has to rescale its parameter.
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
        // weights starts at -1 so that the 0 expected below proves it was written; 0 means a curve
        // without weights.
        int32_t poles = 0, weights = -1, knots = 0;
        wdrnbc(&nurbs, &poles, &weights, &knots, &c.order, c.range.data());
        EXPECT_EQ(weights, 0);
        c.knots = read_floats(knots);
        // Poles are labels of points, listed from 1; they are flattened to three numbers per pole.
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

// Seven poles, the joint (1, 0, 0) being shared. The segment is raised to degree 3, which puts its
// poles at thirds. For the cubic, (1, 0, 0) plus a third of (1, 0, 0) gives (4/3, 0, 0), then come
// (5/3, 1/3, 0) and the end (2, 1, 1).
const std::vector<double> expected_poles{0,       0, 0, 1.0 / 3, 0,       0, 2.0 / 3, 0, 0, 1, 0, 0,
                                         4.0 / 3, 0, 0, 5.0 / 3, 1.0 / 3, 0, 2,       1, 1};

TEST_F(AggregateToNurbs, LinearAndCubicConstituents) {
    // Both storage directions must give the same poles, knots and range.
    for (const bool reversed : {false, true}) {
        const int32_t nurbs = to_nurbs(segment_and_cubic(reversed));
        ASSERT_EQ(wdntypc(nurbs), db::KTDNBC) << wdnerrc(nurbs);
        const Curve c = read_curve(nurbs);
        EXPECT_EQ(c.order, 4);
        // Eleven knots are the seven poles plus the order 4. The inner knot 1 appears three times,
        // as often as the degree, so the pieces are only required to meet there.
        EXPECT_EQ(c.knots, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 3, 3, 3, 3}));
        EXPECT_EQ(c.range, (std::array<double, 2>{0, 3}));
        ASSERT_EQ(c.poles.size(), expected_poles.size());
        for (std::size_t k = 0; k < expected_poles.size(); ++k)
            EXPECT_NEAR(c.poles[k], expected_poles[k], 1e-14)
                << "reversed " << reversed << " " << k;
    }
}

TEST_F(AggregateToNurbs, RoundTripEvaluatesEqual) {
    // The reversed form is used because the way back has no stored direction to copy; only the
    // evaluated points can show that the direction survived.
    const int32_t original = segment_and_cubic(true);
    const int32_t nurbs = to_nurbs(original), none = 0;
    const int32_t back = winubagg(&nurbs, &none);
    ASSERT_EQ(wdntypc(back), db::KTDACV) << wdnerrc(back);
    EXPECT_EQ(constituents(back).size(), 2u);
    // The knots 0, 1 and 3 come back as the parameters, so both curves can be evaluated at the
    // same t without rescaling.
    EXPECT_EQ(parameters(back), (std::vector<double>{0, 1, 3}));
    const double tolerance = 1e-12;
    // Fifty values of t from 0 to 3, both ends included; none falls on the joint at t = 1.
    for (int k = 0; k < 50; ++k) {
        const double t = 3.0 * k / 49.0;
        const double error = gap(aggregate_point(back, t), aggregate_point(original, t));
        EXPECT_LE(error, tolerance) << t << " error/tol " << error / tolerance;
    }
}

TEST_F(AggregateToNurbs, PatchOfTwoPieces) {
    // (u, v, 0) and (1 + u, v, u^2) side by side in U on parameters (0, 1, 2).
    const int32_t flat = oriented_patch(2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    // Three coefficients in U and two in V, with U running fastest: 1, u and u^2 for v^0, then the
    // same for v^1. The 1 in the third triple is the z of u^2, and the one in the fourth is the y
    // of v.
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
    // U takes the higher of the two orders, 3 from the bent piece, so the flat piece is raised
    // from 2; V stays at 2.
    EXPECT_EQ(orders, (std::array<int32_t, 2>{3, 2}));
    // The box is ordered as both lower bounds, then both upper bounds: (0, 0) and (2, 1).
    EXPECT_EQ(box, (std::array<double, 4>{0, 0, 2, 1}));
    // Eight knots for five poles of order 3; the inner knot appears twice, which is the degree in
    // U.
    EXPECT_EQ(read_floats(knots[0]), (std::vector<double>{0, 0, 0, 1, 1, 2, 2, 2}));
    EXPECT_EQ(read_floats(knots[1]), (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(item(grid, db::W_NBR_ROWS), 5);
    EXPECT_EQ(item(grid, db::W_NBR_COLUMN), 2);
    // The poles along U: the flat piece gives x = 0, 0.5 and 1, the bent one 1, 1.5 and 2, with
    // the pole at x = 1 shared. For z = u^2 the poles are 0, 0 and 1, so only the last one rises.
    const std::vector<Point> row{{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1.5, 0, 0}, {2, 0, 1}};
    for (int32_t j = 1; j <= 2; ++j)
        for (int32_t i = 1; i <= 5; ++i) {
            int32_t point = 0;
            wdrmxlc(grid, i, j, 1, &point);
            const std::vector<double> x = coordinates(point);
            // Grid positions count from 1, and y is j - 1 because V has just the two ends 0 and 1.
            const Point want{row[i - 1][0], j - 1.0, row[i - 1][2]};
            EXPECT_LE(gap({x[0], x[1], x[2]}, want), 1e-14) << i << " " << j;
        }
}

TEST_F(AggregateToNurbs, OptionsAndRefusals) {
    const int32_t curve = segment_and_cubic();
    EXPECT_EQ(wdntypc(to_nurbs(curve, options({{"CONTROL", db::W_CST_NULL}}))), db::KTDNBC);
    const int32_t made = to_nurbs(curve, options({{"CONTROL", db::W_CST_NULL}}));
    EXPECT_EQ(wdnerrc(made), 0);
    // The temporary array lives until the whole expression has been evaluated, so its pointer is
    // valid during the call.
    EXPECT_EQ(wdnler(&made, std::array<int32_t, 1>{1}.data()), 0);
    // A key the operator does not know and a label that is no option set give the same code, 1500.
    EXPECT_EQ(wdnerrc(to_nurbs(curve, options({{"SIDE_SWEEPING", 1}}))), 1500);
    EXPECT_EQ(wdnerrc(to_nurbs(curve, point({0, 0, 0}))), 1500);
    EXPECT_EQ(wdnerrc(to_nurbs(point({0, 0, 0}))), 101);
    const int32_t one = 1;
    // The curve is valid, so 102 can only refer to the second argument.
    EXPECT_EQ(wdnerrc(w1acnc(&curve, &one)), 102);
    const int32_t patch = one_patch(2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    EXPECT_EQ(wdnerrc(AggregatePatchToNurbs(patch, 1)), 1500);
}

TEST_F(AggregateToNurbs, GapCheck) {
    double distance = 0.0;
    int32_t st = 0;
    // The last argument is the length of the name, which is passed without relying on a
    // terminator.
    scxrdd("DDSPANUL", &distance, &st, 8);
    ASSERT_EQ(st, 0);
    // Set to -1 first, so that the 1 expected next proves the check wrote its verdict.
    int32_t ok = -1;
    EXPECT_EQ(CheckAggregateContinuity(segment_and_cubic(), distance, ok), 0);
    EXPECT_EQ(ok, 1);
    // The returned status stays 0 for a gapped curve: a gap is an answer, given through ok, not a
    // failure of the check.
    EXPECT_EQ(CheckAggregateContinuity(segment_and_cubic(true, 1e-3), distance, ok), 0);
    EXPECT_EQ(ok, 0);
    // Two patches of z = 0 side by side, the second lifted by 1e-3.
    const int32_t a = oriented_patch(2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    // Only the constant coefficient carries the 1e-3, so the patch is lifted as a whole and the
    // gap is the same along the joint. The third patch is the same one without the lift and must
    // pass.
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

// The continuity control: a gap at the context's own distance, a length or area below
// "EPS_PUNCTUAL", both, or neither, on a tilted segment-and-parabola curve and on a tilted flat
// and bent patch pair, at full size and shrunk.
class NurbsControl : public AggregateToNurbs {
  protected:
    // Turned about (1, 2, 2) / 3 by 0.6 rad and moved to (0.3, -0.2, 0.5).
    static std::vector<double> place(const std::vector<double>& local, double scale, double lift) {
        // The axis has length 1, since 1 + 4 + 4 = 9, as the rotation formula below requires.
        const double n[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3}, c = std::cos(0.6), s = std::sin(0.6);
        const double offset[3] = {0.3, -0.2, 0.5};
        std::vector<double> out(local.size());
        for (std::size_t k = 0; k < local.size(); k += 3) {
            double x[3] = {scale * local[k], scale * local[k + 1], scale * local[k + 2]};
            // Only the first triple, the constant coefficient, is lifted and moved; the others are
            // directions and are just scaled and turned. The lift comes after the scaling and
            // before the turn, so the gap keeps its size on a shrunk curve.
            if (k == 0)
                x[2] += lift;
            const double dot = n[0] * x[0] + n[1] * x[1] + n[2] * x[2];
            const double cross[3] = {n[1] * x[2] - n[2] * x[1], n[2] * x[0] - n[0] * x[2],
                                     n[0] * x[1] - n[1] * x[0]};
            // Rodrigues' formula: x cos a + (n cross x) sin a + n (n . x)(1 - cos a), with the
            // move added to the constant only.
            for (int e = 0; e < 3; ++e)
                out[k + e] =
                    x[e] * c + cross[e] * s + n[e] * dot * (1 - c) + (k == 0 ? offset[e] : 0.0);
        }
        return out;
    }
    // The segment (0,0,0)-(1,0,0) and the parabola (1 + t, t^2, 0) on parameters (0, 1, 3),
    // scaled, the parabola lifted off the joint by gap (optionally stored reversed), then placed.
    static int32_t curve(double scale, double gap, bool reversed) {
        // The reversed block is the parabola at 1 - s: (2 - s, (1 - s)^2, 0). Its constant is the
        // far end, yet lifting it still shifts the whole curve, joint included.
        const std::vector<double> parabola = reversed
                                                 ? std::vector<double>{2, 1, 0, -1, -2, 0, 0, 1, 0}
                                                 : std::vector<double>{1, 0, 0, 1, 0, 0, 0, 1, 0};
        return aggregate({oriented_curve(place({0, 0, 0, 1, 0, 0}, scale, 0.0), 0.0, 1.0),
                          oriented_curve(place(parabola, scale, gap), 0.0, 1.0,
                                         reversed ? db::W_CST_REVERS : db::W_CST_SAME)},
                         {0.0, 1.0, 3.0});
    }
    // (u, v, 0) and (1 + u, v, u^2) side by side in U, the second lifted by gap, then placed.
    static int32_t patch(double scale, double gap) {
        // The flat piece has no lift, so the gap at the joint is exactly the one given to the bent
        // piece.
        const int32_t flat =
            oriented_patch(2, 2, place({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}, scale, 0.0));
        const int32_t bent = oriented_patch(
            3, 2, place({1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}, scale, gap));
        return aggregate_patch(2, 1, {flat, bent}, {0, 1, 2}, {0, 1});
    }
    // An empty value leaves "EPS_PUNCTUAL" out of the set, which is not the same as writing 0. The
    // numbers 7 and 12 are the lengths of the keys.
    static int32_t control(std::optional<double> eps_punctual) {
        int32_t set = 0;
        wdopar(&set);
        const int32_t full = db::W_CST_FULL;
        wdwpai(&set, "CONTROL", &full, 7);
        if (eps_punctual)
            wdwpad(&set, "EPS_PUNCTUAL", &*eps_punctual, 12);
        wdxpar(&set);
        return set;
    }
    // The arc length of t -> (t, t^2) over [0, 1], which is also the area of (u, v, u^2) over the
    // unit square.
    static double parabola_length() { return std::sqrt(5.0) / 2 + std::asinh(2.0) / 4; }
};

TEST_F(NurbsControl, WarningsOnCurves) {
    double distance = 0.0;
    // Read from the context so that the cases at twice and half the distance follow whatever value
    // is set there.
    ASSERT_EQ(tol::read_real("DDSPANUL", &distance), 0);
    // The length is about 1 + 1.47894 = 2.47894; scaling by tiny, about 4.03e-10, makes the whole
    // curve 1e-9 long.
    const double length = 1 + parabola_length(), tiny = 1e-9 / length;
    struct Case {
        const char* name;
        double scale, gap;
        bool reversed;
        std::optional<double> eps_punctual;
        int32_t status;
    };
    // The cases stand on both sides of each limit. When the curve is both too short and gapped,
    // the length's -11115 is reported rather than the gap's -11130.
    const Case cases[] = {
        {"closed", 1, 0, false, {}, 0},
        {"gap 1e-3", 1, 1e-3, false, {}, -11130},
        {"gap 1e-3, reversed parabola", 1, 1e-3, true, {}, -11130},
        {"gap twice the distance", 1, 2 * distance, false, {}, -11130},
        {"gap half the distance", 1, 0.5 * distance, true, {}, 0},
        {"length 1e-9", tiny, 0, false, {}, -11115},
        {"length 1e-9 and gap 1e-3", tiny, 1e-3, false, {}, -11115},
        {"threshold just above the length", 1, 0, true, length * (1 + 1e-6), -11115},
        {"threshold just below the length", 1, 0, true, length * (1 - 1e-6), 0},
    };
    for (const Case& c : cases) {
        const int32_t nurbs = to_nurbs(curve(c.scale, c.gap, c.reversed), control(c.eps_punctual));
        ASSERT_EQ(wdntypc(nurbs), db::KTDNBC) << c.name << " " << wdnerrc(nurbs);
        // The negative codes are warnings: the label is still a NURBS curve, as the check of its
        // type just before requires.
        EXPECT_EQ(wdnerrc(nurbs), c.status) << c.name;
        // The control leaves the geometry alone: the curve still ends at the parabola's end.
        const std::vector<double> poles = read_curve(nurbs).poles;
        // The end point passes through place as a first triple, so it receives the same move and
        // lift as the parabola's constant coefficient.
        const std::vector<double> end = place({2, 1, 0}, c.scale, c.gap);
        // Five poles of three coordinates: two pieces of degree 2 that share the joint, 2 * 2 + 1.
        // The last pole therefore starts at index 12.
        ASSERT_EQ(poles.size(), 15u) << c.name;
        EXPECT_LE(gap({poles[12], poles[13], poles[14]}, {end[0], end[1], end[2]}), 1e-14)
            << c.name;
    }
    // Without "CONTROL" nothing is checked, even on the gapped, tiny curve.
    EXPECT_EQ(wdnerrc(to_nurbs(curve(tiny, 1e-3, false))), 0);
}

TEST_F(NurbsControl, WarningsOnPatches) {
    // Areas shrink with the square of the scale: 2.479 times 1e-10 is the 2.5e-10 of the cases,
    // far smaller than what 1e-5 alone suggests.
    const double area = 1 + parabola_length(), tiny = 1e-5;
    struct Case {
        const char* name;
        double scale, gap;
        std::optional<double> eps_punctual;
        int32_t status;
    };
    // The area is integrated to about 1e-5 of itself, so the thresholds stand 1e-4 off it.
    const Case cases[] = {
        {"closed", 1, 0, {}, 0},
        {"lifted by 1e-3", 1, 1e-3, {}, -11130},
        {"area 2.5e-10", tiny, 0, {}, -11115},
        {"area 2.5e-10 and lifted by 1e-3", tiny, 1e-3, {}, -11115},
        {"threshold just above the area", 1, 0, area * (1 + 1e-4), -11115},
        {"threshold just below the area", 1, 0, area * (1 - 1e-4), 0},
    };
    // As for curves, the type is checked before the status: a warned patch must still be a usable
    // NURBS surface, and the small area outranks the gap.
    for (const Case& c : cases) {
        const int32_t nurbs = to_nurbs(patch(c.scale, c.gap), control(c.eps_punctual));
        ASSERT_EQ(wdntypc(nurbs), db::KTDNBS) << c.name << " " << wdnerrc(nurbs);
        EXPECT_EQ(wdnerrc(nurbs), c.status) << c.name;
    }
}

TEST_F(NurbsControl, MeasureAndOptionFailures) {
    // The stored length is the measure's answer: a long curve said to be short is punctual.
    const int32_t said_short = curve(1, 0, false);
    // The curve is really about 2.48 long, so -11115 can only come from the stored 1e-12; nothing
    // is measured again.
    const int32_t attr = db::W_FLT_LENGTH;
    const double stored = 1e-12;
    wudatt(&said_short, &attr, &stored);
    EXPECT_EQ(wdnerrc(to_nurbs(said_short, control({}))), -11115);
    // "EPS_PUNCTUAL" written as an integer cannot be read as a real.
    int32_t set = 0;
    // Written out by hand because control writes the threshold as a real, and this case needs the
    // wrong kind under the right key.
    wdopar(&set);
    const int32_t full = db::W_CST_FULL, one = 1;
    wdwpai(&set, "CONTROL", &full, 7);
    wdwpai(&set, "EPS_PUNCTUAL", &one, 12);
    wdxpar(&set);
    EXPECT_EQ(wdnerrc(to_nurbs(curve(1, 0, false), set)), 10002);
    // Asking for the full control does not relax the check of the keys: the foreign one is still
    // refused.
    EXPECT_EQ(wdnerrc(to_nurbs(curve(1, 0, false),
                               options({{"CONTROL", db::W_CST_FULL}, {"SIDE_SWEEPING", 1}}))),
              1500);
}

} // namespace
} // namespace qrk::test
