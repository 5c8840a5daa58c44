// Comparison of two polynomial equations.
#include "eval/equation_comparison.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "eval/memo_registry.h"
#include "eval_fixture.h"
#include "pile/readers.h"

namespace qrk::test {
namespace {

// Checks smemeq, which compares the polynomial equations behind two labels within a tolerance and
// returns a status and an equal flag. A table of pairs covers agreement, mismatch and refusal. The
// other tests follow the first equation that smemeq keeps between calls: it must be replaced when
// the first label changes and dropped when a call fails. Because of that shared memo, the order of
// the calls inside those tests matters.
class EquationComparisonTest : public EvalTest {
  protected:
    // The call with two 0 labels comes before the base TearDown, which ends the pile.
    void TearDown() override {
        run(0, 0);
        EvalTest::TearDown();
    }
    struct Result {
        // Starting values that no case expects, so an output left unwritten cannot pass for a
        // result.
        int32_t status = -99, equal = -7;
    };
    static Result run(int32_t a, int32_t b, double tol = 1e-9) {
        Result r;
        smemeq(&a, &b, &tol, &r.equal, &r.status);
        return r;
    }
};

TEST_F(EquationComparisonTest, TableOfPairs) {
    const int32_t a = line({0, 0, 0}, {1, 2, 3});
    // 0.25 is exact in binary, so the largest difference from a is exactly 0.25: equal at
    // tolerance 0.25, unequal at 0.125.
    const int32_t shifted = line({0.25, 0, 0}, {1, 2, 3});
    const int32_t parabola = curve(3, {0, 0, 0, 1, 2, 3, 0, 0, 1}, 0, 1);
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t car_moved = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0.5});
    int32_t equation = 0;
    ASSERT_EQ(pile::read_int(a, "IDEN_EQUA", &equation), 0);
    const struct {
        const char* what;
        int32_t a, b;
        double tol;
        int32_t status, equal;
    } cases[] = {
        {"a curve and its own equation", a, equation, 1e-9, 0, 1},
        {"differing by exactly the tolerance", a, shifted, 0.25, 0, 1},
        {"differing by more", a, shifted, 0.125, 0, 0},
        {"different counts", a, parabola, 1.0, 0, 0},
        {"patches differing in one coefficient", car, car_moved, 1e-9, 0, 0},
        {"patches within a wide tolerance", car, car_moved, 0.5, 0, 1},
        {"a curve against a patch", a, car, 1.0, 1, 0},
        {"one label 0", a, 0, 1.0, 1, 0},
        {"a composite curve", composite({0, 1}, {a}), a, 1.0, 1, 0},
        {"both 0", 0, 0, 1.0, 0, 0},
    };
    for (const auto& c : cases) {
        const Result r = run(c.a, c.b, c.tol);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.equal, c.equal) << c.what;
    }
}

TEST_F(EquationComparisonTest, TheKeptFirstEquationIsReadAgainWhenTheLabelChanges) {
    const int32_t a = line({0, 0, 0}, {1, 0, 0});
    const int32_t b = line({0, 0, 0}, {1, 0, 0});
    const int32_t c = line({5, 0, 0}, {1, 0, 0});
    EXPECT_EQ(run(a, b).equal, 1);
    // Only the first label changes here. Comparing with the kept coefficients of a would wrongly
    // give 1, since b matches a but not c.
    EXPECT_EQ(run(c, b).equal, 0);
    EXPECT_EQ(run(c, c).equal, 1);
    // A negative tolerance stands for DDSPANUL.
    EXPECT_EQ(run(a, b, -1.0).equal, 1);
}

TEST_F(EquationComparisonTest, AFirstEquationBeyondTheAreaGives500AndIsForgotten) {
    // 4 * 21 * 21 = 1764 coefficients: the pile accepts the patch, but the comparison refuses it
    // with status 500.
    const int32_t d = 4, n = 21;
    std::vector<double> c(static_cast<std::size_t>(d * n * n), 0.0);
    int32_t big = 0, st = 0;
    vwreca(&d, &n, &n, c.data(), &big, &st);
    ASSERT_EQ(st, 0);
    const auto kept = [] {
        const auto names = eval::memos_holding_entries();
        return std::find(names.begin(), names.end(), "SMEMEQ") != names.end();
    };
    // The memo holds a first equation, which the failing call must not leave behind.
    const int32_t a = line({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(run(a, a).equal, 1);
    ASSERT_TRUE(kept());
    EXPECT_EQ(run(big, big).status, 500);
    EXPECT_FALSE(kept());
    // Fills the memo again, so that the next failure has an entry to drop.
    EXPECT_EQ(run(a, a).equal, 1);
    // A failing call on the kept first equation forgets it as well.
    ASSERT_TRUE(kept());
    // Status 1, not 500: a is a curve and big a patch, as in the table's mixed pair.
    EXPECT_EQ(run(a, big).status, 1);
    EXPECT_FALSE(kept());
}

} // namespace
} // namespace qrk::test
