// Arc lengths of equations, plane curves on patches and pile curves, and the stored lengths.
#include "eval/arc_length.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "eval_fixture.h"
#include "pile/marks.h"

namespace qrk::test {
namespace {

using ArcLengthTest = EvalTest;

struct Length {
    double value = 0.0, error = 0.0;
    int32_t flag = 0, status = 0;
};

Length whole(int32_t label, double tol = 1e-10) {
    Length r;
    vlnmg0(&label, &tol, &r.value, &r.error, &r.flag, &r.status);
    return r;
}

Length piece(int32_t label, double t1, double t2) {
    Length r;
    const double tol[2] = {1e-10, 1e-9};
    vlnmg1(&label, &t1, &t2, tol, &r.value, &r.error, &r.flag, &r.status);
    return r;
}

TEST_F(ArcLengthTest, SegmentLengthIsStoredAndReused) {
    const int32_t crb = line({0, 0, 0}, {3, 4, 0});
    int32_t cbl = 0;
    ASSERT_EQ(pile::read_int(crb, "IDEN_ASSO", &cbl), 0);
    EXPECT_EQ(real(cbl, "DBL__LONG"), -1.0);
    const Length first = whole(crb);
    ASSERT_EQ(first.status, 0);
    EXPECT_TRUE(near(first.value, 5.0, 1e-12));
    EXPECT_EQ(first.flag, 0);
    EXPECT_TRUE(near(real(cbl, "DBL__LONG"), 5.0, 1e-12));
    const Length second = whole(crb);
    EXPECT_EQ(second.value, first.value);
    EXPECT_EQ(second.error, 0.0);
    EXPECT_EQ(second.flag, -1);
}

TEST_F(ArcLengthTest, ParabolaAgainstItsClosedForm) {
    // (t, t^2) on [0, 1]: (2 sqrt 5 + asinh 2) / 4.
    const int32_t crb = curve(2, {0, 0, 1, 0, 0, 1}, 0.0, 1.0);
    const double expected = (2 * std::sqrt(5.0) + std::asinh(2.0)) / 4;
    EXPECT_TRUE(near(whole(crb).value, expected, 1e-9));
    // Between parameters: from 0 to 0.5, (sqrt 2 + asinh 1) / 4.
    const Length half = piece(crb, 0.0, 0.5);
    ASSERT_EQ(half.status, 0);
    EXPECT_TRUE(near(half.value, (std::sqrt(2.0) + std::asinh(1.0)) / 4, 1e-9));
}

// The measures of blocks met before answer by the block's bytes, its limits and the tolerance:
// each differing one, and a label re-used after a release, is measured for itself.
TEST_F(ArcLengthTest, RepeatedBlocksMeasureAsFresh) {
    // (t, a t^2) on [0, b]: b sqrt(1 + 4 a^2 b^2) / 2 + asinh(2 a b) / (4 a).
    const auto expected = [](double a, double b) {
        return b * std::sqrt(1 + 4 * a * a * b * b) / 2 + std::asinh(2 * a * b) / (4 * a);
    };
    const auto measure = [](int32_t equation, double b, double tol) {
        const double t1 = 0.0;
        Length r;
        vlneq0(&equation, &t1, &b, &tol, &r.value, &r.error, &r.flag, &r.status);
        return r;
    };
    const struct {
        double a, b, tol;
    } cases[] = {{1, 1, 1e-10}, {2, 1, 1e-10}, {1, 0.5, 1e-10}, {1, 1, 1e-3}, {1, 1, 1e-10}};
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) {
            const Length r = measure(equation(2, {0, 0, 1, 0, 0, c.a}), c.b, c.tol);
            ASSERT_EQ(r.status, 0);
            EXPECT_TRUE(near(r.value, expected(c.a, c.b), std::max(c.tol, 1e-12)))
                << "a " << c.a << " b " << c.b << " tol " << c.tol;
        }
    const Length once = measure(equation(2, {0, 0, 1, 0, 0, 1}), 1.0, 1e-10);
    const Length again = measure(equation(2, {0, 0, 1, 0, 0, 1}), 1.0, 1e-10);
    EXPECT_EQ(again.value, once.value);
    EXPECT_EQ(again.error, once.error);
    EXPECT_EQ(again.flag, once.flag);
    int32_t st = 0;
    vlbmem("OPERATION", &st, 9);
    const int32_t first = equation(2, {0, 0, 1, 0, 0, 1});
    EXPECT_TRUE(near(measure(first, 1.0, 1e-10).value, expected(1, 1), 1e-10));
    vlbbak("OPERATION", &st, 9);
    const int32_t reused = equation(2, {0, 0, 1, 0, 0, 3});
    ASSERT_EQ(reused, first);
    EXPECT_TRUE(near(measure(reused, 1.0, 1e-10).value, expected(3, 1), 1e-10));
}

TEST_F(ArcLengthTest, CompositePiecesAndJunctions) {
    const int32_t a = line({0, 0, 0}, {2, 0, 0}), b = line({2, 0, 0}, {0, 3, 0});
    const int32_t c = line({2, 3, 0}, {0, 0, 4}, 0.0, 1.0, -1);
    const int32_t scr = composite({0.0, 1.0, 2.0, 3.0}, {a, b, c});
    // Across the first junction: half of a and a third of b.
    Length r = piece(scr, 0.5, 1.0 + 1.0 / 3);
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(near(r.value, 1.0 + 1.0, 1e-9));
    // t1 = t2 on a junction: the start falls after it, the end before it.
    r = piece(scr, 2.0, 2.0);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.value, 0.0);
    EXPECT_EQ(r.flag, -1);
    // The reversed last constituent measured from its end.
    r = piece(scr, 2.0, 2.25);
    EXPECT_TRUE(near(r.value, 1.0, 1e-9));
    // The whole range stores every constituent's length; a second whole measure integrates
    // nothing.
    r = piece(scr, 0.0, 3.0);
    EXPECT_TRUE(near(r.value, 9.0, 1e-9));
    const Length again = whole(scr);
    EXPECT_TRUE(near(again.value, 9.0, 1e-9));
    EXPECT_EQ(again.flag, -1);
    EXPECT_EQ(piece(scr, 2.0, 1.0).status, 1);
}

TEST_F(ArcLengthTest, LimitsAndEmptyComposites) {
    // Dimension 4 is beyond the equation reader's limit.
    const int32_t wide = curve(4, {0, 0, 0, 0, 1, 1, 1, 1}, 0.0, 1.0);
    double t1 = 0.0, t2 = 1.0, tol = 1e-9, length = 0.0, error = 0.0;
    int32_t flag = 0, st = 0;
    vlneq0(&wide, &t1, &t2, &tol, &length, &error, &flag, &st);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(whole(wide).status, 100);
    const int32_t empty = composite({0.0}, {});
    const Length none = whole(empty);
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.value, 0.0);
    EXPECT_EQ(none.flag, -1);
    EXPECT_EQ(whole(parameters({0.0, 1.0})).status, 1);
}

TEST_F(ArcLengthTest, PlaneCurveMeasuredOnItsPatch) {
    // S(u, v) = (2u, 3v, 0), curve (t, t): length sqrt 13 over [0, 1].
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0});
    const int32_t plane = equation(2, {0, 0, 1, 1});
    int32_t eca = 0;
    ASSERT_EQ(pile::read_int(car, "IDEN_EQUA", &eca), 0);
    double t1 = 0.0, t2 = 1.0, tol = 1e-10, length = 0.0, error = 0.0;
    int32_t flag = 0, st = 0;
    vlneq1(&plane, &eca, &t1, &t2, &tol, &length, &error, &flag, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(length, std::sqrt(13.0), 1e-9));
    // A space curve is not a plane curve.
    const int32_t space = equation(3, {0, 0, 0, 1, 1, 1});
    vlneq1(&space, &eca, &t1, &t2, &tol, &length, &error, &flag, &st);
    EXPECT_EQ(st, 2);
}

} // namespace
} // namespace qrk::test
