// Equivalent parameter of two curves without memory.
#include "distance/equivalent_parameter.h"

#include <gtest/gtest.h>

#include "distance_fixture.h"

namespace qrk::test {
namespace {

class EquivalentParameterTest : public DistanceTest {
  protected:
    struct Result {
        int32_t status = -99;
        double t = -9.0;
    };
    static Result run(int32_t a, int32_t b, double t) {
        const std::array<double, 2> tol{1e-6, 1e-3};
        Result r;
        shceqe(&a, &b, tol.data(), &t, &r.t, &r.status);
        return r;
    }
    // The parabola (t, t^2, 0) in two constituents over [-1, 0, 1].
    int32_t parabola() {
        const std::vector<double> c{0, 0, 0, 1, 0, 0, 0, 1, 0};
        return composite({-1, 0, 1}, {curve(3, c, -1, 0), curve(3, c, 0, 1)});
    }
};

TEST_F(EquivalentParameterTest, FootOnTheCompositeCurveExactOrNearest) {
    const int32_t b = parabola();
    // A(s) = (2s - 1, 0.25, 0) meets B at t = -0.5 and 0.5.
    const int32_t a = line({-1, 0.25, 0}, {2, 0, 0});
    const struct {
        double s, t;
        int32_t status;
    } cases[] = {
        {0.75, 0.5, 0},
        {0.25, -0.5, 0},
        // (0, 0.25, 0) is nearest to the joint t = 0, 0.25 away.
        {0.5, 0.0, -1},
    };
    for (const auto& c : cases) {
        const Result r = run(a, b, c.s);
        EXPECT_EQ(r.status, c.status) << c.s;
        EXPECT_TRUE(near(r.t, c.t, 1e-6)) << c.s;
    }
}

TEST_F(EquivalentParameterTest, FailuresGiveStatusOne) {
    const int32_t b = parabola();
    const int32_t a = line({-1, 0.25, 0}, {2, 0, 0});
    EXPECT_EQ(run(a, b, 1.5).status, 1);          // beyond A's limits
    EXPECT_EQ(run(flat_car(), b, 0.5).status, 1); // A not a curve
    EXPECT_EQ(run(a, a, 0.5).status, 1);          // B not a composite curve
}

class RememberedParameterTest : public EquivalentParameterTest {
  protected:
    void TearDown() override {
        forget();
        EquivalentParameterTest::TearDown();
    }
    static Result remembered(int32_t a, int32_t b, double t) {
        const std::array<double, 2> tol{1e-6, 1e-3};
        Result r;
        mpareq(&a, &b, tol.data(), &t, &r.t, &r.status);
        return r;
    }
    static double forget() {
        const int32_t none = -1;
        Result r;
        const double t = 0.0;
        const std::array<double, 2> tol{1e-6, 1e-3};
        mpareq(&none, &none, tol.data(), &t, &r.t, &r.status);
        EXPECT_EQ(r.status, 0);
        return r.t;
    }
    // A fresh record's label: two around a call one record apart mean it wrote nothing.
    int32_t next_label() {
        const int32_t one = 1;
        const double x = 0.0;
        int32_t ept = 0, st = 0;
        vwrept(&one, &x, &ept, &st);
        EXPECT_EQ(st, 0);
        return ept;
    }
    bool writes(int32_t a, int32_t b, double t, double expected) {
        const int32_t first = next_label();
        const int32_t before = next_label();
        const Result r = remembered(a, b, t);
        EXPECT_EQ(r.status, 0) << t;
        EXPECT_TRUE(near(r.t, expected, 1e-6)) << t;
        return next_label() - before != before - first;
    }
    // The parabola (t, t^2, 0) in four constituents over [-1, -0.5, 0, 0.5, 1], each on its own
    // part of one equation.
    int32_t quarters() {
        const std::vector<double> c{0, 0, 0, 1, 0, 0, 0, 1, 0};
        return composite({-1, -0.5, 0, 0.5, 1}, {curve(3, c, -1, -0.5), curve(3, c, -0.5, 0),
                                                 curve(3, c, 0, 0.5), curve(3, c, 0.5, 1)});
    }
    int32_t whole() { return curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, -1, 1); }
};

TEST_F(RememberedParameterTest, TheWindowAnswersCloseCallsWithoutThePile) {
    const int32_t a = whole(), b = quarters();
    EXPECT_TRUE(writes(a, b, -0.4, -0.4));  // the fallback, a window of ranks 2 to 4
    EXPECT_FALSE(writes(a, b, -0.3, -0.3)); // the same constituent
    EXPECT_FALSE(writes(a, b, 0.7, 0.7));   // two constituents on, still in the window
    EXPECT_TRUE(writes(a, b, -0.9, -0.9));  // rank 1, before the window
    // A new B reloads; near its end the window holds one constituent and answers there.
    const int32_t b2 = quarters();
    EXPECT_TRUE(writes(a, b2, 0.9, 0.9));
    EXPECT_FALSE(writes(a, b2, 0.55, 0.55));
    EXPECT_TRUE(writes(a, b2, 0.2, 0.2));
}

TEST_F(RememberedParameterTest, NegativeLabelReturnsTheLastResultAndForgets) {
    const int32_t a = whole(), b = quarters();
    EXPECT_TRUE(writes(a, b, 0.25, 0.25));
    EXPECT_TRUE(near(forget(), 0.25, 1e-6));
    EXPECT_TRUE(writes(a, b, 0.3, 0.3));
    // A failing fallback forgets too: its status is passed on.
    EXPECT_EQ(remembered(a, b, 1.5).status, 1);
    EXPECT_TRUE(writes(a, b, 0.3, 0.3));
}

} // namespace
} // namespace qrk::test
