// Reversal of curves, lists and composite curves, fusion of composite curves end to end, and
// removal of short constituents, on curved, reversed, multi-constituent curves.
#include "composite/curve_structure_editing.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "eval/arc_length.h"
#include "eval/composite_fixture.h"
#include "eval/dispatch.h"
#include "pile/context_read.h"
#include "pile/vocabulary_builders.h"

namespace qrk::test {
namespace {

using Point = std::array<double, 3>;

// Arc length of the parabola (u, u^2) from 0 to u.
double parabola_length(double u) {
    return u * std::sqrt(1 + 4 * u * u) / 2 + std::asinh(2 * u) / 4;
}

class CurveStructureTest : public CompositeTest {
  protected:
    Point at(int32_t scr, double t) {
        double out[18];
        const double tol = 1e-9;
        int32_t st = 0;
        sposcr(&scr, &t, &tol, out, &st);
        EXPECT_EQ(st, 0) << "t = " << t;
        return {out[0], out[1], out[2]};
    }
    ::testing::AssertionResult same(const Point& p, const Point& q, double tol) {
        double d = 0.0;
        for (int e = 0; e < 3; ++e)
            d = std::max(d, std::fabs(p[e] - q[e]));
        if (d <= tol)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "(" << p[0] << ", " << p[1] << ", " << p[2] << ") vs (" << q[0] << ", " << q[1]
               << ", " << q[2] << "): error/tolerance = " << d / tol;
    }
    double context(const char* key) {
        double v = 0.0;
        EXPECT_EQ(tol::read_real(key, &v), 0);
        return v;
    }
    // The quarter arc of radius 1 from (1, 0, 0) to (0, 1, 0), and the parabola
    // (u, 1 + u^2, 0) on [-1, 0] travelled from u = 0 to u = -1 (COD_ORIEN -1): a curved,
    // partly reversed curve over breaks 0, 3, 10 from (1, 0, 0) to (-1, 2, 0).
    int32_t arc_and_parabola() {
        arc_ = curve(3, quarter_arc(1.0, 0), 0.0, 1.0);
        parabola_ = curve(3, {0, 1, 0, 1, 0, 0, 0, 1, 0}, -1.0, 0.0, -1);
        return composite({0.0, 3.0, 10.0}, {arc_, parabola_});
    }
    int32_t arc_ = 0, parabola_ = 0;
};

TEST_F(CurveStructureTest, ReversedCompositeMirrorsItsBreaksAndTravelsBack) {
    const int32_t scr = arc_and_parabola();
    ASSERT_EQ(pile::write_int(scr, "COD_REPAR", 2), 0);
    ASSERT_EQ(pile::write_int(arc_, "APL_NUMEN", 7), 0);
    give_image(arc_, {0, 0, 1, 0}, parabola_);
    const int32_t image = integer(arc_, "IDEN_IMA1");

    int32_t once = 0, twice = 0, st = -1;
    vinscr(&scr, &once, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(params(once), (std::vector<double>{0.0, 7.0, 10.0}));
    EXPECT_EQ(integer(once, "COD_REPAR"), 2);
    const auto parts = curves_of(once);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(integer(parts[0], "IDEN_ASSO"), integer(parabola_, "IDEN_ASSO"));
    EXPECT_EQ(integer(parts[0], "COD_ORIEN"), 1);
    EXPECT_EQ(integer(parts[1], "COD_ORIEN"), -1);
    EXPECT_EQ(integer(parts[1], "APL_NUMEN"), 7);
    EXPECT_EQ(integer(parts[1], "IDEN_IMA1"), image);
    // The input is untouched.
    EXPECT_EQ(integer(arc_, "COD_ORIEN"), 1);
    EXPECT_EQ(integer(parabola_, "COD_ORIEN"), -1);

    EXPECT_TRUE(same(at(once, 0.0), {-1, 2, 0}, 1e-12));
    EXPECT_TRUE(same(at(once, 7.0), {0, 1, 0}, 1e-12));
    EXPECT_TRUE(same(at(once, 10.0), {1, 0, 0}, 1e-12));
    // Half-way along the parabola's span, u = -1/2.
    EXPECT_TRUE(same(at(once, 3.5), {-0.5, 1.25, 0}, 1e-12));
    for (double t : {0.4, 2.9, 5.0, 8.5, 9.99})
        EXPECT_TRUE(same(at(once, t), at(scr, 10.0 - t), 1e-12)) << "t = " << t;

    vinscr(&once, &twice, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(params(twice), params(scr));
    const auto back = curves_of(twice);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_NE(back[0], arc_);
    EXPECT_EQ(integer(back[0], "COD_ORIEN"), 1);
    EXPECT_EQ(integer(back[1], "COD_ORIEN"), -1);
    for (double t : {0.0, 1.3, 3.0, 6.1, 10.0})
        EXPECT_TRUE(same(at(twice, t), at(scr, t), 1e-12)) << "t = " << t;
}

TEST_F(CurveStructureTest, ReversedEntitiesByDepthAndOrderMode) {
    const int32_t a = line({0, 0, 0}, {1, 0, 0}), b = line({1, 0, 0}, {0, 1, 0}, 0.0, 1.0, -1);
    const int32_t c = curve(3, quarter_arc(2.0, 1), 0.0, 1.0);
    const int32_t lists = lst({lcb({a, b}), lcb({c})});
    struct Case {
        int32_t mode;
        std::vector<std::vector<int32_t>> order; // the input curves behind each new list
    };
    for (const Case& k : {Case{0, {{a, b}, {c}}}, Case{1, {{b, a}, {c}}}, Case{2, {{c}, {b, a}}}}) {
        int32_t out = 0, st = -1;
        vinmg1(&lists, &k.mode, &out, &st);
        ASSERT_EQ(st, 0) << "mode " << k.mode;
        const auto got = constituents_of(out);
        ASSERT_EQ(got.size(), k.order.size());
        for (std::size_t j = 0; j < got.size(); ++j) {
            const auto curves = constituents_of(got[j]);
            ASSERT_EQ(curves.size(), k.order[j].size());
            for (std::size_t i = 0; i < curves.size(); ++i) {
                const int32_t from = k.order[j][i];
                EXPECT_EQ(int_of(curves[i], "IDEN_ASSO"), int_of(from, "IDEN_ASSO"));
                EXPECT_EQ(int_of(curves[i], "COD_ORIEN"), -int_of(from, "COD_ORIEN"));
            }
        }
    }
    // Depth 0: the reversed curve itself.
    const int32_t one = 1;
    int32_t single = 0, st = -1;
    vinmg1(&b, &one, &single, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(int_of(single, "COD_ORIEN"), 1);
    EXPECT_EQ(int_of(single, "IDEN_ASSO"), int_of(b, "IDEN_ASSO"));
}

TEST_F(CurveStructureTest, ReversalRefusesWhatIsNotACurve) {
    const int32_t values = parameters({0.0, 1.0});
    const int32_t points = labels_record(vwrlpt, {point(), point()});
    const int32_t list = lcb({line({0, 0, 0}, {1, 1, 0})});
    const int32_t one = 1;
    int32_t out = 0, st = 0;
    vinmu1(&values, &out, &st);
    EXPECT_EQ(st, 500);
    vinmg1(&points, &one, &out, &st);
    EXPECT_EQ(st, 1);
    vinscr(&list, &out, &st);
    EXPECT_EQ(st, 100);
    EXPECT_TRUE(trace_holds("VINMU1", 500));
    EXPECT_TRUE(trace_holds("VINMG1", 1));
    EXPECT_TRUE(trace_holds("VINSCR", 100));
}

class FusionTest : public CurveStructureTest {
  protected:
    void SetUp() override {
        CurveStructureTest::SetUp();
        // The arc (1,0,0) -> (0,1,0); the parabola (1 + u^2, -u) from (1,0,0) to (2,-1,0);
        // the segment (2,-1,0) -> (3,-1,0); the segment (0,1,0) -> (0,2,0) and its twin
        // travelled (0,2,0) -> (0,1,0).
        arc = composite({0, 1}, {curve(3, quarter_arc(1.0, 0), 0.0, 1.0)});
        parabola = composite({0, 1}, {curve(3, {1, 0, 0, 0, -1, 0, 1, 0, 0}, 0.0, 1.0)});
        segment = composite({0, 1}, {line({2, -1, 0}, {1, 0, 0})});
        up = composite({0, 1}, {line({0, 1, 0}, {0, 1, 0})});
        down = composite({0, 1}, {line({0, 2, 0}, {0, -1, 0})});
    }
    int32_t arc = 0, parabola = 0, segment = 0, up = 0, down = 0;
};

TEST_F(FusionTest, ChainsInEitherDirectionReversingWhatMeetsEndToEnd) {
    const double lp = parabola_length(1.0);
    struct Case {
        std::vector<int32_t> curves;
        Point start, end;
        std::vector<double> parameters; // cumulative lengths
    };
    const std::vector<Case> cases{
        // Start to start: the parabola reversed, chained backward; then the segment, which
        // starts where the chain starts, reversed in front of it.
        {{arc, parabola, segment}, {3, -1, 0}, {0, 1, 0}, {0, 1, 1 + lp, 1 + lp + M_PI / 2}},
        // Start to end: the parabola kept, backward; the arc then reversed in front.
        {{segment, parabola, arc},
         {0, 1, 0},
         {3, -1, 0},
         {0, M_PI / 2, M_PI / 2 + lp, M_PI / 2 + lp + 1}},
        // End to start and end to end: forward, the second kept or reversed.
        {{arc, up}, {1, 0, 0}, {0, 2, 0}, {0, M_PI / 2, M_PI / 2 + 1}},
        {{arc, down}, {1, 0, 0}, {0, 2, 0}, {0, M_PI / 2, M_PI / 2 + 1}},
    };
    const int32_t by_length = 2, linear = 1;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const int32_t n = static_cast<int32_t>(c.curves.size());
        int32_t result = 0, st = -1;
        scrfus(&n, c.curves.data(), &by_length, &linear, &result, &st);
        ASSERT_EQ(st, 0) << "case " << i;
        const auto p = params(result);
        ASSERT_EQ(p.size(), c.parameters.size()) << "case " << i;
        // The cubic arc's length is within 1e-3 of the quarter circle's.
        for (std::size_t j = 0; j < p.size(); ++j)
            EXPECT_TRUE(near(p[j], c.parameters[j], 1e-3)) << "case " << i << " break " << j;
        EXPECT_TRUE(same(at(result, p.front()), c.start, 1e-12)) << "case " << i;
        EXPECT_TRUE(same(at(result, p.back()), c.end, 1e-12)) << "case " << i;
        for (std::size_t j = 0; j + 1 < p.size(); ++j)
            EXPECT_TRUE(same(at(result, p[j]), at(result, p[j] + 1e-9), 1e-6))
                << "case " << i << " joint " << j;
    }
    // Half-way along the first case's reversed parabola: u = 1/2, then the arc's middle, which
    // lies on the circle.
    const int32_t n = 3;
    const int32_t curves[3] = {arc, parabola, segment};
    int32_t result = 0, st = -1;
    scrfus(&n, curves, &linear, &linear, &result, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(params(result), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_TRUE(same(at(result, 1.5), {1.25, -0.5, 0}, 1e-12));
    EXPECT_TRUE(same(at(result, 2.5), {M_SQRT1_2, M_SQRT1_2, 0}, 1e-9));
}

TEST_F(FusionTest, RefusesGapsAboveTheJoiningToleranceAndShortCounts) {
    const double e = context("DRRACSPA");
    const int32_t near_up = composite({0, 1}, {line({0, 1 + 0.5 * e, 0}, {0, 1, 0})});
    const int32_t far_up = composite({0, 1}, {line({0, 1 + 2 * e, 0}, {0, 1, 0})});
    const int32_t code = 0, linear = 1, two = 2, three = 3, one = 1;
    int32_t result = 0, st = -1;
    const int32_t joined[2] = {arc, near_up};
    scrfus(&two, joined, &code, &linear, &result, &st);
    EXPECT_EQ(st, 0);
    const int32_t apart[2] = {arc, far_up};
    scrfus(&two, apart, &code, &linear, &result, &st);
    EXPECT_EQ(st, 2);
    // A third curve that meets neither end of the chain.
    const int32_t third[3] = {arc, up, far_up};
    scrfus(&three, third, &code, &linear, &result, &st);
    EXPECT_EQ(st, 2);
    EXPECT_TRUE(trace_holds("SCRFUS", 2));
    scrfus(&one, joined, &code, &linear, &result, &st);
    EXPECT_EQ(st, 1);
    const int32_t values = parameters({0.0, 1.0});
    const int32_t not_curves[2] = {arc, values};
    scrfus(&two, not_curves, &code, &linear, &result, &st);
    EXPECT_EQ(st, 1);
}

class ShortConstituentsTest : public CurveStructureTest {
  protected:
    // Over breaks 0, 1, 2, 3: a segment of length `first`, the parabola (u, u^2, 0) on [0, 1]
    // travelled from u = 1 to 0, a segment of length `last`.
    int32_t three_pieces(double first, double last) {
        head = line({1 + first, 1, 0}, {-first, 0, 0});
        middle = curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, 0.0, 1.0, -1);
        tail = line({0, 0, 0}, {-last, 0, 0});
        return composite({0, 1, 2, 3}, {head, middle, tail});
    }
    void lower_extension_accuracy() {
        const int32_t acspacrb = 4;
        const double accuracy = 1e-7;
        ASSERT_EQ(wacndb(&acspacrb, &accuracy), 0);
    }
    int32_t head = 0, middle = 0, tail = 0;
};

TEST_F(ShortConstituentsTest, ShortFirstConstituentGrowsTheNextAtItsStart) {
    lower_extension_accuracy();
    const double removed = 0.8 * context("DRRACSPA");
    const int32_t scr = three_pieces(removed, 1.0);
    ASSERT_EQ(pile::write_int(middle, "APL_NUMEN", 9), 0);
    ASSERT_EQ(pile::write_int(middle, "IDEN_INIT", -5), 0); // a cached box
    std::vector<Point> before;
    for (double t : {0.0, 0.5, 1.2, 2.0, 2.7})
        before.push_back(at(scr, t));

    int32_t result = 0, st = -1;
    shclft1(&scr, &result, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(params(result), (std::vector<double>{1, 2, 3}));
    const auto parts = curves_of(result);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1], tail);
    const int32_t grown = parts[0];
    EXPECT_NE(grown, middle);
    EXPECT_NE(integer(grown, "IDEN_ASSO"), integer(middle, "IDEN_ASSO"));
    EXPECT_EQ(integer(grown, "IDEN_EQUA"), integer(middle, "IDEN_EQUA"));
    EXPECT_EQ(integer(grown, "COD_ORIEN"), -1);
    EXPECT_EQ(integer(grown, "APL_NUMEN"), 9);
    EXPECT_EQ(integer(grown, "IDEN_INIT"), 0);
    // Travelled from u = 1 down: its start is the upper limit, moved on by a tenth of the
    // removed length of arc.
    EXPECT_EQ(real(grown, "DEB_PARAU"), 0.0);
    const double upper = real(grown, "FIN_PARAU");
    EXPECT_TRUE(near(parabola_length(upper) - parabola_length(1.0), 0.1 * removed, 1e-7));
    double length = 0.0, error = 0.0;
    int32_t flag = 0;
    const double precision = 1e-10;
    vlnmg0(&grown, &precision, &length, &error, &flag, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(length, parabola_length(1.0) + 0.1 * removed, 1e-7));

    // The input's records are as they were.
    EXPECT_EQ(params(scr), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(curves_of(scr), (std::vector<int32_t>{head, middle, tail}));
    EXPECT_EQ(real(middle, "FIN_PARAU"), 1.0);
    EXPECT_EQ(integer(middle, "IDEN_INIT"), -5);
    std::size_t i = 0;
    for (double t : {0.0, 0.5, 1.2, 2.0, 2.7})
        EXPECT_TRUE(same(at(scr, t), before[i++], 0.0)) << "t = " << t;
}

TEST_F(ShortConstituentsTest, ShortMiddleOrLastConstituentGrowsTheOneBeforeAtItsEnd) {
    lower_extension_accuracy();
    const double e = context("DRRACSPA");
    // A short segment between a unit segment and an arc: the unit segment ends a twentieth of e
    // further and takes the removed span.
    const int32_t first = line({2, 1, 0}, {-1, 0, 0});
    const int32_t scr = composite({0, 1, 2, 3}, {first, line({1, 1, 0}, {-0.5 * e, 0, 0}),
                                                 curve(3, quarter_arc(2.0, 2), 0.0, 1.0)});
    int32_t result = 0, st = -1;
    shclft1(&scr, &result, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(params(result), (std::vector<double>{0, 2, 3}));
    auto parts = curves_of(result);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(real(parts[0], "DEB_PARAU"), 0.0);
    EXPECT_TRUE(near(real(parts[0], "FIN_PARAU"), 1.0 + 0.05 * e, 1e-7));
    EXPECT_EQ(real(first, "FIN_PARAU"), 1.0);

    // A short last segment after the reversed parabola: the parabola's end is its lower limit,
    // which moves below u = 0 onto the other branch.
    const int32_t other = three_pieces(1.0, 0.9 * e);
    shclft1(&other, &result, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(params(result), (std::vector<double>{0, 1, 3}));
    parts = curves_of(result);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], head);
    EXPECT_EQ(real(parts[1], "FIN_PARAU"), 1.0);
    EXPECT_TRUE(near(parabola_length(-real(parts[1], "DEB_PARAU")), 0.09 * e, 1e-7));
}

TEST_F(ShortConstituentsTest, NoneShortAllShortAndDeclinedExtensions) {
    const double e = context("DRRACSPA");
    int32_t scr = three_pieces(1.0, 1.0);
    int32_t result = 0, st = 0;
    shclft1(&scr, &result, &st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(trace_holds("SHCLFT", -1));

    const int32_t tiny = composite(
        {0, 1, 2}, {line({0, 0, 0}, {0.3 * e, 0, 0}), curve(3, quarter_arc(0.5 * e, 0), 0, 1)});
    shclft1(&tiny, &result, &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(result, 0);

    // At the context's own ACSPACRB a tenth of a short length is no extension: vexcb0 declines
    // and the neighbour stays as it was.
    scr = three_pieces(0.5 * e, 1.0);
    shclft1(&scr, &result, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(curves_of(result), (std::vector<int32_t>{middle, tail}));
    EXPECT_EQ(params(result), (std::vector<double>{1, 2, 3}));

    const int32_t list = lcb({middle});
    shclft1(&list, &result, &st);
    EXPECT_EQ(st, 1);
    EXPECT_TRUE(trace_holds("SHCLFT", 1));
}

} // namespace
} // namespace qrk::test
