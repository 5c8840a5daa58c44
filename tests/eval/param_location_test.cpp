// Parameter location on parameter lists and composite curves.
#include "eval/param_location.h"

#include <gtest/gtest.h>

#include "eval/memo_registry.h"
#include "eval/param_derivatives.h"
#include "eval_fixture.h"
#include "platform/database/scratch.h"

namespace qrk::test {
namespace {

class LocationTest : public EvalTest {
  protected:
    // Three constituents over [0, 1], [1, 3], [3, 4]; the second is reversed, on [2, 6].
    void SetUp() override {
        EvalTest::SetUp();
        scr_ = composite({0.0, 1.0, 3.0, 4.0},
                         {line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {0, 1, 0}, 2.0, 6.0, -1),
                          line({1, 4, 0}, {1, 0, 0})});
    }
    int32_t scr_ = 0;
};

TEST_F(LocationTest, JointRulesAndPositionFlags) {
    struct Case {
        double t, tol;
        int32_t k, position;
        double u;
    } cases[] = {
        {0.5, 1e-6, 1, 0, 0.5},         // inside
        {1.0 - 5e-7, 1e-6, 2, 1, 6.0},  // within tol below an inner break: next span, reversed
        {1.0 + 5e-7, -1e-6, 1, 2, 1.0}, // within |tol| above it with tol < 0: previous span
        {3.0, 0.0, 3, 1, 0.0},          // a break value itself: the span that begins there
        {2.0, 0.0, 2, 0, 4.0},          // middle of the reversed span
        {4.0, 0.0, 3, 2, 1.0},          // the last value: end of the last span
        {4.5, 1e-6, 3, 2, 1.5},         // beyond the list: extrapolated, status 0
        {-0.25, 1e-6, 1, 1, -0.25},     // below the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        eval::CurveLocation w;
        int32_t st = 0;
        double span[2], limits[2] = {-9, -9};
        spsci2(&scr_, &c.t, &c.tol, &w.k, &w.u, &w.position, span, &w.cod_param, limits,
               &w.constituent, &w.orientation, &st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(w.k, c.k);
        EXPECT_EQ(w.position, c.position);
        EXPECT_TRUE(near(w.u, c.u, 1e-5));
        EXPECT_EQ(w.cod_param, 1);
    }
}

TEST_F(LocationTest, SpanEndsGiveExactLimitsAndTheInverseRoundTrips) {
    int32_t list = 0, k = 0, position = 0, st = 0;
    ASSERT_EQ(pile::read_int(scr_, "IDEN_LPRM", &list), 0);
    // The list search reports a value outside the list, where spsci2 extrapolates.
    const double beyond = 4.5, tol = 1e-6;
    splpin(&list, &beyond, &tol, &k, &st);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(k, 3);
    double bounds[2] = {0, 0};
    splpi2(&list, &beyond, &tol, &k, bounds, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(bounds[1], 4.0);

    // Limits of the reversed constituent map onto the span ends exactly.
    const int32_t two = 2;
    double t = 0.0;
    for (double u : {2.0, 6.0}) {
        spsci4(&scr_, &two, &u, &tol, &t, &position, &st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(t, u == 2.0 ? 3.0 : 1.0);
        EXPECT_EQ(position, u == 2.0 ? 2 : 1);
    }
    for (double g : {0.3, 1.7, 2.9, 3.6}) {
        double u = 0.0;
        spscip(&scr_, &g, &tol, &k, &u, &position, &st);
        ASSERT_EQ(st, 0);
        spsci4(&scr_, &k, &u, &tol, &t, &position, &st);
        ASSERT_EQ(st, 0);
        EXPECT_TRUE(near(t, g, 1e-12));
    }
    // A single curve is a one-constituent curve for spsci3, whose limits have no extrapolation.
    const int32_t crb = line({0, 0, 0}, {1, 0, 0}, 0.0, 2.0);
    const double past = 2.5;
    double span[2], limits[2], local = 0.0;
    int32_t cod = 0, constituent = 0, orientation = 0;
    spsci3(&crb, &past, &tol, &k, &local, &position, span, &cod, limits, &constituent, &orientation,
           &st);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(local, 2.5);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(constituent, crb);
    spsci3(&list, &past, &tol, &k, &local, &position, span, &cod, limits, &constituent,
           &orientation, &st);
    EXPECT_EQ(st, 4);
    // A tolerance wider than the constituent is refused.
    const double wide = 10.0, u = 3.0;
    spsci4(&scr_, &two, &u, &wide, &t, &position, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(LocationTest, TheFiftyFirstCurveOverwritesSlotOne) {
    // Fifty-one one-constituent curves, each remembered on first location.
    std::vector<int32_t> curves, constituents;
    for (int i = 0; i < 51; ++i) {
        constituents.push_back(line({0, 0, 0}, {1, 0, 0}));
        curves.push_back(composite({0.0, 1.0}, {constituents.back()}));
    }
    const double t = 0.5, tol = 0.0;
    auto local = [&](int32_t curve) {
        int32_t k = 0, position = 0, st = 0;
        double u = 0.0;
        spscip(&curve, &t, &tol, &k, &u, &position, &st);
        EXPECT_EQ(st, 0);
        return u;
    };
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(local(curves[i]), 0.5);
    // Change the limits of the first and third constituents under the memo, then locate the
    // 51st curve: only the first curve's slot was reused.
    for (int i : {0, 2}) {
        int32_t cbl = 0;
        ASSERT_EQ(pile::read_int(constituents[i], "IDEN_ASSO", &cbl), 0);
        ASSERT_EQ(pile::write_real(cbl, "FIN_PARAU", 3.0), 0);
    }
    EXPECT_EQ(local(curves[50]), 0.5);
    EXPECT_EQ(local(curves[0]), 1.5);
    EXPECT_EQ(local(curves[2]), 0.5);
    // After the flush every curve is read afresh.
    ASSERT_EQ(eval::flush_memos(), 0);
    EXPECT_EQ(local(curves[2]), 1.5);
}

TEST_F(LocationTest, LongListsAreReadThroughAReleasedWorkBlock) {
    std::vector<double> values;
    for (int i = 0; i <= 30; ++i)
        values.push_back(i * 0.5);
    const int32_t list = parameters(values);
    const std::size_t before = db::bytes_in_use();
    int32_t i = 0, st = 0;
    for (double t : {7.25, 0.1, 14.9, 3.0}) {
        const double tol = 0.0;
        splpin(&list, &t, &tol, &i, &st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(i, static_cast<int32_t>(t / 0.5) + 1);
    }
    EXPECT_EQ(db::bytes_in_use(), before);
}

TEST_F(LocationTest, IntervalMapAndReversedCopy) {
    const double a[2] = {0.0, 2.0}, b[2] = {10.0, 20.0}, t = 0.5;
    const int32_t forward = 1, backward = -1;
    double u = -1.0;
    int32_t st = 0;
    stulug(a, b, &forward, &t, &u, &st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(near(u, 12.5, 1e-12));
    stulug(a, b, &backward, &t, &u, &st);
    EXPECT_TRUE(near(u, 17.5, 1e-12));
    const double short_interval[2] = {1.0, 1.0 + 1e-10};
    u = -1.0;
    stulug(short_interval, b, &forward, &t, &u, &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(u, -1.0);

    // The reversed copy: constituents in the opposite order, each reversed.
    const int32_t reversed =
        composite({0.0, 1.0, 3.0, 4.0},
                  {line({1, 4, 0}, {1, 0, 0}, 0.0, 1.0, -1), line({1, 0, 0}, {0, 1, 0}, 2.0, 6.0),
                   line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0, -1)});
    for (double g : {0.25, 2.0, 3.5}) {
        double back = 0.0;
        sorpar(&scr_, &g, &reversed, &back, &st);
        ASSERT_EQ(st, 0);
        EXPECT_TRUE(near(back, 4.0 - g, 1e-9));
    }
}

TEST_F(EvalTest, ArcLengthParametrisationAndItsDerivativeFactors) {
    // C(u) = (u^2, 0, 0) on [0, 1] and a unit segment: total length 2, breaks at the normalised
    // cumulative lengths, so on the first span u(t) = sqrt(2t).
    const int32_t square = curve(3, {0, 0, 0, 0, 0, 0, 1, 0, 0}, 0.0, 1.0);
    const int32_t segment = line({1, 0, 0}, {1, 0, 0});
    const int32_t scr = composite({0.0, 0.5, 1.0}, {square, segment}, 2, 2);
    const double t = 0.125, tol = 1e-9;
    int32_t k = 0, position = 0, st = 0;
    double u = 0.0;
    spscip(&scr, &t, &tol, &k, &u, &position, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(k, 1);
    EXPECT_TRUE(near(u, 0.5, 1e-6));
    // The first constituent's length is not stored yet: the factors measure it (l = 1 over a span
    // of 0.5) rather than taking -1.
    double x = 0.0, y = 0.0;
    const int32_t one = 1;
    ssdacr(&scr, &u, &one, &x, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(x, 2.0 / (2 * u), 1e-6));
    EXPECT_TRUE(near(real(square, "DBL__LONG"), 1.0, 1e-9));
    ssd2ac(&scr, &u, &one, &y, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(y, -4.0 * 4 * u / std::pow(4 * u * u, 2), 1e-5));
    sspder(&scr, &u, &one, &x, &st);
    EXPECT_EQ(st, 0);
    // A linearly parametrised curve refuses the arc-length factors.
    const int32_t linear = composite({0.0, 1.0}, {line({0, 0, 0}, {1, 0, 0})});
    ssdacr(&linear, &u, &one, &x, &st);
    EXPECT_EQ(st, 3);
}

TEST_F(LocationTest, SpanEndsGiveTheConstituentLimitsWithNoRounding) {
    // Limits and breaks chosen so that the affine map rounds at the lower limits (0.3 comes out
    // as 0.30000000000000004, 0.2 as 0.20000000000000007): only the end rule gives them exactly.
    const int32_t scr = composite({0.1, 0.7, 1.3}, {line({0, 0, 0}, {1, 0, 0}, 0.3, 1.1),
                                                    line({1, 0, 0}, {0, 1, 0}, 0.2, 0.9, -1)});
    struct Case {
        double before; // located first, so that t is also found through the memo
        double t, tol;
        int32_t k, position;
        double u;
    } cases[] = {
        {0.4, 0.1, 0.0, 1, 1, 0.3},   // first value: DEB_PARAU
        {0.4, 0.7, -1e-9, 1, 2, 1.1}, // inner break with tol < 0: end of the first span
        {0.4, 0.7, 0.0, 2, 1, 0.9},   // the same break: start of the reversed span, FIN_PARAU
        {1.0, 1.3, 0.0, 2, 2, 0.2},   // last value on the reversed span: DEB_PARAU
        {-1.0, 1.3, 1e-9, 2, 2, 0.2}, // the same on a fresh memo
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        SCOPED_TRACE(c.tol);
        if (c.before >= 0.0) {
            int32_t k = 0, position = 0, st = 0;
            double u = 0.0;
            spscip(&scr, &c.before, &c.tol, &k, &u, &position, &st);
            ASSERT_EQ(st, 0);
        } else {
            ASSERT_EQ(eval::flush_memos(), 0);
        }
        eval::CurveLocation w;
        double span[2], limits[2];
        int32_t st = 0;
        spsci2(&scr, &c.t, &c.tol, &w.k, &w.u, &w.position, span, &w.cod_param, limits,
               &w.constituent, &w.orientation, &st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(w.k, c.k);
        EXPECT_EQ(w.position, c.position);
        EXPECT_EQ(w.u, c.u);
    }
}

} // namespace
} // namespace qrk::test
