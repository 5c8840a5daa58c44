// Curve and patch evaluators with caches, and the inverse of arc length.
#include "eval/curve_eval.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "eval/arc_length.h"
#include "eval/patch_eval.h"
#include "eval/pile_access.h"
#include "eval_fixture.h"
#include "pile/records.h"

namespace qrk::test {
namespace {

using CurveEvalTest = EvalTest;

// Point or derivative of an equation through mpomc2.
std::array<double, 18> at(int32_t label, double t, int32_t k, int32_t* status,
                          int32_t* dimension = nullptr) {
    std::array<double, 18> out{};
    int32_t d = 0;
    mpomc2(&label, &t, &k, &d, out.data(), status);
    if (dimension != nullptr)
        *dimension = d;
    return out;
}

TEST_F(CurveEvalTest, EquationCacheReplacesTheSlotAfterTheLastLoaded) {
    // Eleven equations x = c + t; rewriting an equation's record under the cache shows which
    // ones are still held.
    std::vector<int32_t> eqs;
    for (int i = 0; i < 11; ++i)
        eqs.push_back(equation(1, {double(i), 1.0}));
    int32_t st = 0;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(at(eqs[i], 0.5, 0, &st)[0], i + 0.5);
    auto rewrite = [&](int32_t label) {
        int32_t length = 0;
        std::array<unsigned char, 24> data{};
        vlrrec(&label, &length, data.data());
        ASSERT_EQ(length, 24);
        const double c = 100.0;
        std::memcpy(data.data() + 8, &c, 8);
        int32_t target = label;
        vlmrec(&target, &length, data.data());
        ASSERT_EQ(target, label);
    };
    rewrite(eqs[0]);
    rewrite(eqs[1]);
    EXPECT_EQ(at(eqs[5], 0.5, 0, &st)[0], 5.5); // a hit changes nothing
    EXPECT_EQ(at(eqs[10], 0.5, 0, &st)[0], 10.5);
    EXPECT_EQ(at(eqs[0], 0.5, 0, &st)[0], 100.5); // slot 1 was replaced
    EXPECT_EQ(at(eqs[1], 0.5, 0, &st)[0], 100.5); // then slot 2
    rewrite(eqs[3]);
    EXPECT_EQ(at(eqs[3], 0.5, 0, &st)[0], 3.5); // slot 4 still holds the old block
}

TEST_F(CurveEvalTest, EquationDimensionsAndSizes) {
    std::vector<double> c18(36, 0.0), c19(38, 0.0);
    for (int r = 0; r < 18; ++r)
        c18[18 + r] = r;
    int32_t st = 0, d = 0;
    const auto v = at(equation(18, c18), 2.0, 0, &st, &d);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(d, 18);
    EXPECT_EQ(v[17], 34.0);
    at(equation(19, c19), 0.0, 0, &st);
    EXPECT_EQ(st, 2);
    at(equation(1, {1.0, 2.0}), 0.0, -1, &st);
    EXPECT_EQ(st, 2);
    // 3 x 200 coefficients (which no writer accepts) exceed the cache's area: refused before
    // reading, as a read failure.
    std::vector<unsigned char> raw(8 + 600 * 8, 0);
    const int32_t counts[2] = {3, 200};
    std::memcpy(raw.data(), counts, 8);
    const int32_t big = pile::append_typed(14, static_cast<int32_t>(raw.size()), raw.data());
    ASSERT_NE(big, 0);
    at(big, 0.5, 0, &st);
    EXPECT_EQ(st, 1);
    // Derivatives: (t^3, 0, 0) has third derivative 6.
    const int32_t cubic = equation(3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0});
    EXPECT_EQ(at(cubic, 0.3, 3, &st)[0], 6.0);
    EXPECT_TRUE(near(at(cubic, 0.5, 1, &st)[0], 0.75, 1e-15));
}

TEST_F(CurveEvalTest, PointAndCurveKinds) {
    const int32_t crb = line({1, 2, 3}, {1, 0, 0}, 0.0, 2.0);
    std::array<double, 3> out{-7, -7, -7};
    const double tol = 0.0;
    int32_t st = 0, k = 0;
    for (double t : {0.0, 2.0}) {
        mpomg1(&crb, &t, &tol, &k, out.data(), &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(out[0], 1.0 + t);
    }
    const double outside = 2.0 + 1e-12;
    mpomg1(&crb, &outside, &tol, &k, out.data(), &st);
    EXPECT_EQ(st, 2);

    int32_t ept = 0, pnt = 0;
    const int32_t three = 3;
    const double xyz[3] = {4, 5, 6};
    vwrept(&three, xyz, &ept, &st);
    vwrpnt(&ept, &pnt, &st);
    const double t = 0.0;
    const int32_t one = 1;
    mpomg1(&pnt, &t, &tol, &one, out.data(), &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(out, (std::array<double, 3>{0, 0, 0}));

    // Orders above 2 on a composite curve and other kinds give a status and write nothing.
    const int32_t scr = composite({0.0, 1.0}, {line({0, 0, 0}, {1, 1, 0})});
    out = {-7, -7, -7};
    mpomg1(&scr, &t, &tol, &three, out.data(), &st);
    EXPECT_EQ(st, 3);
    const int32_t lpr = parameters({0.0, 1.0});
    mpomg1(&lpr, &t, &tol, &k, out.data(), &st);
    EXPECT_EQ(st, 3);
    EXPECT_EQ(out, (std::array<double, 3>{-7, -7, -7}));
    const double half = 0.5;
    mpomg1(&scr, &half, &tol, &one, out.data(), &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(out, (std::array<double, 3>{1, 1, 0}));
}

// A NaN or infinite parameter is outside a curve's limits, and no span of a composite curve
// holds it (a composite extrapolates beyond its ends, never to non-finite values).
TEST_F(CurveEvalTest, NonFiniteParametersAreRefused) {
    const int32_t crb = line({1, 2, 3}, {1, 0, 0}, 0.0, 2.0);
    const int32_t scr =
        composite({0.0, 1.0, 2.0}, {line({0, 0, 0}, {1, 1, 0}), line({1, 1, 0}, {1, 0, 0})});
    const double tol = 1e-9;
    const int32_t k = 0;
    for (const double t : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        std::array<double, 3> out{-7, -7, -7};
        int32_t st = 0;
        mpomg1(&crb, &t, &tol, &k, out.data(), &st);
        EXPECT_EQ(st, 2) << t;
        mpomg1(&scr, &t, &tol, &k, out.data(), &st);
        EXPECT_NE(st, 0) << t;
        EXPECT_NE(st, 2) << t;
        EXPECT_EQ(out, (std::array<double, 3>{-7, -7, -7}));
    }
}

TEST_F(CurveEvalTest, PatchDerivativesAlongIsoLines) {
    // S(u, v) = (u, v, u^2 v) on [0, 1]^2: coefficients (a, b) dimension fastest.
    std::vector<double> c(3 * 3 * 2, 0.0);
    auto set = [&](int a, int b, int r, double value) { c[r + 3 * (a + 3 * b)] = value; };
    set(1, 0, 0, 1.0);
    set(0, 1, 1, 1.0);
    set(2, 1, 2, 1.0);
    const int32_t car = patch(3, 3, 2, c);
    const double u = 0.5, v = 0.25;
    const int32_t d = 3;
    std::array<double, 3> out{};
    int32_t st = 0, i = 1, j = 1;
    mpomca(&car, &u, &v, &i, &j, &d, out.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(out[2], 2 * u, 1e-15)); // S_uv = 2u
    const int32_t two = 2;
    mpomca(&car, &u, &v, &i, &j, &two, out.data(), &st);
    EXPECT_EQ(st, 2); // the patch has 3 components

    // Along the line u = 0.5 at v = 0, 0.5, 1: S_u = (1, 0, 2uv).
    const int32_t direction = 1, n = 3, zero = 0;
    const double ts[3] = {0.0, 0.5, 1.0};
    std::array<double, 9> line_values{};
    mpnmca(&car, &direction, &u, &n, ts, &i, &zero, &d, line_values.data(), &st);
    ASSERT_EQ(st, 0);
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(near(line_values[3 * p + 2], 2 * u * ts[p], 1e-15));

    // Every order up to (1, 1) at the three points; entry (., a, b, p) with m = 1.
    const int32_t m = 1;
    std::array<double, 3 * 2 * 2 * 3> all{};
    mdnmca(&car, &direction, &u, &n, ts, &m, &i, &j, &d, all.data(), &st);
    ASSERT_EQ(st, 0);
    auto entry = [&](int a, int b, int p, int r) { return all[r + 3 * (a + 2 * (b + 2 * p))]; };
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(near(entry(0, 0, p, 2), u * u * ts[p], 1e-15));
        EXPECT_TRUE(near(entry(1, 0, p, 2), 2 * u * ts[p], 1e-15));
        EXPECT_TRUE(near(entry(0, 1, p, 2), u * u, 1e-15));
        EXPECT_TRUE(near(entry(1, 1, p, 2), 2 * u, 1e-15));
    }
    // Orders above the maximum order are refused.
    mdnmca(&car, &direction, &u, &n, ts, &m, &two, &j, &d, all.data(), &st);
    EXPECT_EQ(st, 2);
}

// A block the evaluator keeps stands for a fresh read into another area: the same numbers when
// the whole array fits that area, no answer where the read finds it too large or unread.
TEST_F(CurveEvalTest, AKeptBlockAnswersAsAReadIntoTheSameArea) {
    const std::vector<double> c{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const int32_t arc = curve(3, c, 0.0, 1.0);
    int32_t st = 0, d = 0, n = 0;
    std::vector<double> area(12, -1.0);
    EXPECT_FALSE(eval::cached_curve_block(arc, area, d, n)); // not evaluated yet
    at(arc, 0.5, 0, &st);
    ASSERT_EQ(st, 0);
    for (const std::size_t size : {11u, 12u, 13u}) {
        std::vector<double> kept(size, -1.0), read(size, -1.0);
        int32_t kd = 0, kn = 0, rd = 0, rn = 0;
        const bool cached = eval::cached_curve_block(arc, kept, kd, kn);
        const eval::BlockRead outcome = eval::read_curve_block(arc, read, rd, rn);
        EXPECT_EQ(cached, outcome == eval::BlockRead::ok) << size;
        if (cached) {
            EXPECT_EQ(kd, 3);
            EXPECT_EQ(kn, 4);
            EXPECT_EQ(kept, read) << size;
        } else {
            EXPECT_EQ(kept, std::vector<double>(size, -1.0)) << size;
        }
    }
    const int32_t none = 0;
    mpomc2(&none, nullptr, nullptr, nullptr, nullptr, &st);
    EXPECT_FALSE(eval::cached_curve_block(arc, area, d, n));
}

TEST_F(CurveEvalTest, FractionsOfArcLength) {
    // Constituents of length 2 and 2 (the second reversed); s = 0.5 lands on the second's start.
    const int32_t a = line({0, 0, 0}, {2, 0, 0}), b = line({2, 0, 0}, {0, 2, 0}, 0.0, 1.0, -1);
    const int32_t scr = composite({0.0, 1.0, 2.0}, {a, b});
    const double tols[2] = {1e-10, 1e-9};
    double t = -1.0;
    int32_t position = -1, st = 0;
    struct Case {
        double s, t;
        int32_t position; // -1: either end flag
    } cases[] = {{0.5, 1.0, -1}, {0.75, 1.5, 0}, {0.25, 0.5, 0}, {0.0, 0.0, 0}, {1.0, 2.0, 0}};
    for (const Case& c : cases) {
        mpossw(&scr, &c.s, tols, &t, &position, &st);
        ASSERT_EQ(st, 0);
        EXPECT_TRUE(near(t, c.t, 1e-8));
        if (c.position >= 0)
            EXPECT_EQ(position, c.position);
        else
            EXPECT_NE(position, 0);
    }
    const double beyond = 1.5;
    mpossw(&scr, &beyond, tols, &t, &position, &st);
    EXPECT_EQ(st, 3);
    mpossw(&a, &beyond, tols, &t, &position, &st);
    EXPECT_EQ(st, 4);
    // mposcw on the reversed constituent: fraction 0.25 from its oriented start (u = 1).
    double u = 0.0;
    const double quarter = 0.25, tol = 1e-10;
    mposcw(&b, &quarter, &tol, &u, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(u, 0.75, 1e-8));
    // No stored length: the curve must be measured first.
    const int32_t fresh = line({0, 0, 0}, {1, 0, 0});
    mposcw(&fresh, &quarter, &tol, &u, &st);
    EXPECT_EQ(st, 1);
}

} // namespace
} // namespace qrk::test
