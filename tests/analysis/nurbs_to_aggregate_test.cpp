// NURBS curves and surfaces in Bezier form turned into aggregates, called as a caller would.
#include "analysis/nurbs_to_aggregate.h"

#include <cmath>

#include "analysis/nurbs_fixture.h"

namespace qrk::test {
namespace {

// The segment (0,0,0)-(1,0,0) on [0, 1] and the cubic (1 + s, s^2, s^3), s = (t - 1) / 2, on
// [1, 3], as one NURBS of order 4 in Bezier form.
const std::vector<double> segment_and_cubic = {
    0, 0, 0, 1.0 / 3, 0, 0, 2.0 / 3, 0, 0, 1, 0, 0, 4.0 / 3, 0, 0, 5.0 / 3, 1.0 / 3, 0, 2, 1, 1};
// There are 11 knots for 7 poles of order 4. The inner knot 1 is held three times, as many as the
// degree, so poles 0 to 3 are the Bezier points of the first span and poles 3 to 6 those of the
// second. Pole 3, (1, 0, 0), belongs to both.
const std::vector<double> segment_and_cubic_knots = {0, 0, 0, 0, 1, 1, 1, 3, 3, 3, 3};

// Both branches give (1, 0, 0) at t = 1, so the choice at the joint is free. On the cubic, t = 2
// gives s = 0.5 and the point (1.5, 0.25, 0.125).
Point closed_form(double t) {
    if (t <= 1.0)
        return {t, 0.0, 0.0};
    const double s = (t - 1.0) / 2.0;
    return {1.0 + s, s * s, s * s * s};
}

class NurbsToAggregate : public NurbsTest {
  protected:
    // The returned label is either the aggregate or an object in error. The tests tell them apart
    // with wdntypc and read the refusal code with wdnerrc.
    static int32_t convert(int32_t entity, int32_t options = 0) {
        return winubagg(&entity, &options);
    }
};

TEST_F(NurbsToAggregate, CurveBecomesOneConstituentPerSpan) {
    const int32_t nurbs = nurbs_curve(segment_and_cubic, 3, segment_and_cubic_knots, 4, {0.0, 3.0});
    const int32_t aggregate = convert(nurbs);
    ASSERT_EQ(wdntypc(aggregate), db::KTDACV) << wdnerrc(aggregate);
    EXPECT_EQ(parameters(aggregate), (std::vector<double>{0.0, 1.0, 3.0}));
    for (const int32_t curve : constituents(aggregate)) {
        int32_t limited = 0, orientation = 0, equation = 0;
        // Starting at -1 keeps an output that was left unwritten from passing as the expected 0.
        double u0 = -1.0, u1 = -1.0;
        wdrocv(&curve, &limited, &orientation);
        wdrlcv(&limited, &u0, &u1, &equation);
        EXPECT_EQ(orientation, db::W_CST_SAME);
        EXPECT_EQ(u0, 0.0);
        EXPECT_EQ(u1, 1.0);
    }
    const double tolerance = 1e-12;
    for (int k = 0; k <= 49; ++k) {
        // The samples include both ends of the range, but none falls on the joint, since t = 1
        // would need k = 49 / 3.
        const double t = 3.0 * k / 49.0;
        const double error = gap(aggregate_point(aggregate, t), closed_form(t));
        EXPECT_LE(error, tolerance) << "t " << t << " error/tol " << error / tolerance;
    }
}

TEST_F(NurbsToAggregate, RangeInsideASpanStartsThere) {
    // Ten poles of a curve in Bezier form over 0^4 1^3 2^3 3^4; the range starts in span 2.
    std::vector<double> poles;
    for (int i = 0; i < 10; ++i)
        poles.insert(poles.end(), {double(i), std::sin(i), 0.1 * i * i});
    const std::vector<double> knots = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3};
    const int32_t nurbs = nurbs_curve(poles, 3, knots, 4, {1.5, 3.0});
    int32_t spans = 0, breaks = 0, limits = 0, first = 0, last = 0;
    // The breaks are all the distinct knots, while the limits are the ends of the range with the
    // breaks inside it. The range [1.5, 3] touches spans 2 and 3, counted from 1, hence two spans.
    w0ncac(&nurbs, &spans, &breaks, &limits, &first, &last);
    EXPECT_EQ(spans, 2);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(read_floats(breaks), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(read_floats(limits), (std::vector<double>{1.5, 2, 3}));
    const int32_t aggregate = convert(nurbs);
    ASSERT_EQ(wdntypc(aggregate), db::KTDACV) << wdnerrc(aggregate);
    EXPECT_EQ(parameters(aggregate), (std::vector<double>{1.5, 2.0, 3.0}));
    // The first piece over [0, 1] is span 2 over its local [0.5, 1].
    const int32_t first_piece = constituents(aggregate)[0];
    const double tolerance = 1e-12;
    for (int k = 0; k <= 10; ++k) {
        const double s = k / 10.0;
        // At s = 1 the parameter is 2, the joint, which aggregate_point still takes from the first
        // piece because it moves on only when t is greater than the break.
        const double error = gap(aggregate_point(aggregate, 1.5 + 0.5 * s),
                                 de_boor(knots, poles, 3, 3, 1.5 + 0.5 * s));
        EXPECT_LE(error, tolerance) << "s " << s << " error/tol " << error / tolerance;
        int32_t limited = 0, orientation = 0, equation = 0;
        double u0 = 0.0, u1 = 0.0;
        wdrocv(&first_piece, &limited, &orientation);
        wdrlcv(&limited, &u0, &u1, &equation);
        // Reading the equation directly at s shows that its coefficients were rewritten for [0,
        // 1]. An equation of the whole span limited to [0.5, 1] would satisfy the check above but
        // not this one.
        EXPECT_LE(gap(curve_point(equation, s), de_boor(knots, poles, 3, 3, 1.5 + 0.5 * s)),
                  tolerance);
    }
}

// A refusal shows in two places: the object returned by w1ncac carries the general code 101, and
// the NURBS itself receives the code of the precise reason.
TEST_F(NurbsToAggregate, RefusedCurvesCarryTheirCodeOnTheNurbs) {
    struct Case {
        const char* what;
        int32_t poles, order;
        std::vector<double> knots;
        std::array<double, 2> range;
        int32_t code;
    };
    // Apart from the knot count case, each list has as many knots as poles plus order, so that
    // another rule is what refuses it: 6 + 4 = 10 in the first case. A NaN makes every ordered
    // comparison false, so a range check has to be written so that it fails on one.
    const std::vector<Case> cases = {
        {"inner multiplicity 1", 6, 4, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}, {0, 3}, 103},
        {"distinct count right, multiplicities wrong",
         8,
         4,
         {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2},
         {0, 2},
         103},
        {"knot count", 7, 4, {0, 0, 0, 0, 1, 1, 1, 3, 3, 3}, {0, 3}, 103},
        {"order 1", 3, 1, {0, 1, 2, 3}, {0, 3}, 104},
        {"range beyond the last knot", 7, 4, segment_and_cubic_knots, {0, 3.5}, 105},
        {"empty range", 7, 4, segment_and_cubic_knots, {1, 1}, 105},
        {"NaN range", 7, 4, segment_and_cubic_knots, {0, std::nan("")}, 105},
    };
    for (const Case& c : cases) {
        std::vector<double> poles;
        // Only the number of poles matters to the expected codes, so they simply lie along the x
        // axis.
        for (int i = 0; i < c.poles; ++i)
            poles.insert(poles.end(), {double(i), 0.0, 0.0});
        const int32_t nurbs = nurbs_curve(poles, 3, c.knots, c.order, c.range);
        const int32_t none = 0;
        EXPECT_EQ(wdnerrc(w1ncac(&nurbs, &none)), 101) << c.what;
        EXPECT_EQ(wdnerrc(nurbs), c.code) << c.what;
        // Now in error, the NURBS is refused by the operator itself.
        EXPECT_EQ(wdnerrc(convert(nurbs)), 100) << c.what;
    }
}

TEST_F(NurbsToAggregate, WeightsAreNonRationalWithinTolerance) {
    // Equal weights cancel out of the rational form whatever their value, so a list of 2s
    // describes the same curve as no weights.
    std::vector<double> weights(7, 2.0);
    weights[3] = 2.0 + 0.9e-4;
    const int32_t close =
        nurbs_curve(segment_and_cubic, 3, segment_and_cubic_knots, 4, {0.0, 3.0}, floats(weights));
    EXPECT_EQ(wdntypc(convert(close)), db::KTDACV);
    weights[3] = 4.0;
    const int32_t rational =
        nurbs_curve(segment_and_cubic, 3, segment_and_cubic_knots, 4, {0.0, 3.0}, floats(weights));
    EXPECT_EQ(wdnerrc(convert(rational)), 101);
    EXPECT_EQ(wdnerrc(rational), 102);
    // Three weights for seven poles get the same code as weights that really differ.
    const int32_t short_list = nurbs_curve(segment_and_cubic, 3, segment_and_cubic_knots, 4,
                                           {0.0, 3.0}, floats({1, 1, 1}));
    EXPECT_EQ(wdnerrc(convert(short_list)), 101);
    EXPECT_EQ(wdnerrc(short_list), 102);
}

TEST_F(NurbsToAggregate, OptionsAndTypes) {
    const int32_t p = point({1, 2, 3});
    // A point with bad options gives 1500 and not 100, so the options are checked before the type.
    EXPECT_EQ(wdnerrc(convert(p, 7)), 1500);
    EXPECT_EQ(wdnerrc(convert(p)), 100);
    const int32_t nurbs = nurbs_curve(segment_and_cubic, 3, segment_and_cubic_knots, 4, {0.0, 3.0});
    const int32_t one = 1;
    EXPECT_EQ(wdnerrc(w1ncac(&nurbs, &one)), 102);
}

// Two parabolic spans in the plane, with 5 poles and order 3. Both evaluators leave the third
// coordinate at 0, so the 3D distance still applies, and t = 1 samples the joint itself.
TEST_F(NurbsToAggregate, PlaneCurve) {
    const std::vector<double> poles = {0, 0, 1, 2, 2, 0, 3, 1, 4, 0};
    const std::vector<double> knots = {0, 0, 0, 1, 1, 2, 2, 2};
    const int32_t aggregate = convert(nurbs_curve(poles, 2, knots, 3, {0.0, 2.0}));
    ASSERT_EQ(wdntypc(aggregate), db::KTDACV) << wdnerrc(aggregate);
    for (int k = 0; k <= 20; ++k) {
        const double t = k / 10.0;
        EXPECT_LE(gap(aggregate_point(aggregate, t), de_boor(knots, poles, 2, 2, t)), 1e-12);
    }
}

class NurbsSurfaceToAggregatePatch : public NurbsTest {
  protected:
    // A bicubic surface of 2 x 2 spans in Bezier form (knots 0^4 1^3 2^4 both ways).
    static constexpr int n = 7;
    // The heights are not symmetric in i and j, so exchanging U and V would change the surface.
    static double z(int i, int j) { return std::sin(0.7 * i) * std::cos(0.4 * j); }
    // Builds the surface with i running fastest, pole (i, j) standing at j x 7 + i. The argument
    // changes the dimension of a single inner pole, (2, 5), which lets a test spoil one pole among
    // 49.
    static int32_t surface(int32_t bad_pole_dim = 3) {
        std::vector<int32_t> points;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const std::vector<double> x{i / 3.0, j / 3.0 + 0.1 * i, z(i, j)};
                const int32_t dim = (i == 2 && j == 5) ? bad_pole_dim : 3;
                points.push_back(wdlcoo(&dim, x.data()));
            }
        const int32_t rows = n, columns = n;
        const int32_t grid = wdlmxl(&rows, &columns, points.data());
        const int32_t ku = floats(knots()), kv = floats(knots());
        const std::array<double, 4> box{0, 0, 2, 2};
        return wdlnbsc(grid, 0, ku, kv, 4, 4, box.data());
    }
    static std::vector<double> knots() { return {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}; }
    // Evaluates the tensor product in two passes: de Boor in u on each of the 7 rows gives 7
    // points, which then serve as the poles of one curve in v.
    static Point reference(double u, double v) {
        std::vector<double> column;
        for (int j = 0; j < n; ++j) {
            std::vector<double> row;
            for (int i = 0; i < n; ++i)
                row.insert(row.end(), {i / 3.0, j / 3.0 + 0.1 * i, z(i, j)});
            const Point p = de_boor(knots(), row, 3, 3, u);
            column.insert(column.end(), p.begin(), p.end());
        }
        return de_boor(knots(), column, 3, 3, v);
    }
};

TEST_F(NurbsSurfaceToAggregatePatch, RoundTripOnAGrid) {
    const int32_t entity = surface(), none = 0;
    const int32_t aggregate = winubagg(&entity, &none);
    ASSERT_EQ(wdntypc(aggregate), db::KTDAPA) << wdnerrc(aggregate);
    int32_t grid = 0, ul = 0, vl = 0;
    wdrapa(&aggregate, &grid, &ul, &vl);
    EXPECT_EQ(read_floats(ul), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(read_floats(vl), (std::vector<double>{0, 1, 2}));
    const double tolerance = 1e-12;
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b) {
            const double u = 2.0 * a / 9.0, v = 2.0 * b / 9.0;
            // The minimum keeps the upper ends in the last patch: u = 2 gives i = 1 and the local
            // parameter 1. Since the spans have length 1, u - i is the local parameter without any
            // scaling.
            const int i = std::min(int(u), 1), j = std::min(int(v), 1);
            int32_t cell = 0, limited = 0, orientation = 0, equation = 0;
            wdrmxlc(grid, i + 1, j + 1, 1, &cell);
            std::array<double, 2> ur{}, vr{};
            wdropa(&cell, &limited, &orientation);
            wdrlpac(limited, ur.data(), vr.data(), &equation);
            // The equation is evaluated at the local parameters without using the ranges just
            // read, so it agrees only if it is itself written over the unit square.
            const double error = gap(patch_point(equation, u - i, v - j), reference(u, v));
            EXPECT_LE(error, tolerance) << u << " " << v << " error/tol " << error / tolerance;
        }
}

TEST_F(NurbsSurfaceToAggregatePatch, RefusesA2DPole) {
    const int32_t entity = surface(2), none = 0;
    EXPECT_EQ(wdnerrc(winubagg(&entity, &none)), 101);
}

// Checks one direction alone. NurbsKnotArcs returns 0 on success and otherwise an object in error,
// whose codes are numbered differently from those left on a curve.
TEST_F(NurbsSurfaceToAggregatePatch, KnotArcsOfOneDirection) {
    const std::array<double, 2> whole{0, 2}, beyond{0, 2.5};
    int32_t spans = 0, breaks = 0, limits = 0;
    std::array<int32_t, 2> firstlast{};
    EXPECT_EQ(
        NurbsKnotArcs(floats(knots()), whole.data(), 7, 4, spans, breaks, limits, firstlast.data()),
        0);
    EXPECT_EQ(spans, 2);
    EXPECT_EQ(read_floats(limits), (std::vector<double>{0, 1, 2}));
    // It passes the same output variables as the successful call, whose results are therefore
    // checked first.
    const auto refusal = [&](std::vector<double> k, const std::array<double, 2>& range,
                             int32_t poles, int32_t order) {
        return wdnerrc(NurbsKnotArcs(floats(k), range.data(), poles, order, spans, breaks, limits,
                                     firstlast.data()));
    };
    // 6 poles of order 4 need 10 knots and the list has 11. The last two lists have the right
    // count, 6 + 4 and 3 + 1, and are refused for their inner multiplicities and for the order.
    EXPECT_EQ(refusal(knots(), whole, 6, 4), 101);
    EXPECT_EQ(refusal(knots(), beyond, 7, 4), 102);
    EXPECT_EQ(refusal({0, 0, 0, 0, 1, 2, 3, 3, 3, 3}, {0, 3}, 6, 4), 105);
    EXPECT_EQ(refusal({0, 1, 2, 3}, {0, 3}, 3, 1), 105);
}

} // namespace
} // namespace qrk::test
