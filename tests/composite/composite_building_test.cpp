// Building composite curves: parameter distributions, the C1-consistent distribution and its
// breaks, pieces of one constituent, grid surfaces and one-constituent composites.
#include "composite/composite_building.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "eval/composite_fixture.h"
#include "pile/readers.h"
#include "pile/writers.h"

namespace qrk::test {
namespace {

// Builds curves, lists and grids in the pile, passes their labels to the composite builders and
// reads the results back through their attributes and parameter lists. The inputs are mostly
// straight lines and plane patches, whose lengths and speeds give the expected parameters by
// simple arithmetic. A builder returns a label, so a check usually takes two reads: the list's
// label from the result, then its values. Output variables often start from a marker such as 77 or
// -3, which shows whether a refused call wrote to them.
class CompositeBuildingTest : public CompositeTest {
  protected:
    std::vector<double> params_of(int32_t scr) {
        int32_t lpr = 0;
        // A failed read is recorded but does not stop the helper, because a fatal assertion needs
        // a function that returns void.
        EXPECT_EQ(pile::read_int(scr, "IDEN_LPRM", &lpr), 0);
        return list_values(lpr);
    }
    int32_t list(const std::vector<int32_t>& curves) {
        const int32_t n = static_cast<int32_t>(curves.size());
        int32_t lcb = 0, st = 0;
        vwrlcb(&n, curves.data(), &lcb, &st);
        EXPECT_EQ(st, 0);
        return lcb;
    }
    void expect_values(const std::vector<double>& got, const std::vector<double>& want,
                       double tol) {
        // The size check has to be fatal, since the loop indexes want by the size of got. It ends
        // only this helper, and the calling test goes on.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(near(got[i], want[i], tol)) << "index " << i;
    }
};

TEST_F(CompositeBuildingTest, Distributions) {
    // The lines have lengths 2, 3 and 1, end to end, so distribution by length has its joints at
    // 2, 5 and 6.
    const int32_t lcb =
        list({line({0, 0, 0}, {2, 0, 0}), line({2, 0, 0}, {0, 3, 0}), line({2, 3, 0}, {0, 0, 1})});
    struct Case {
        int32_t code;
        std::vector<double> parameters;
        int32_t stored;
    };
    // Codes 1 and 2 space the joints evenly or by length; 11 and 12 do the same and divide by the
    // total, so 5 becomes 5 / 6. The stored code drops that difference: 11 is kept as 1 and 12 as
    // 2.
    for (const Case& c : {Case{11, {0, 1.0 / 3, 2.0 / 3, 1}, 1}, Case{1, {0, 1, 2, 3}, 1},
                          Case{2, {0, 2, 5, 6}, 2}, Case{12, {0, 2.0 / 6, 5.0 / 6, 1}, 2}}) {
        int32_t scr = 0, st = -1;
        const int32_t param = 1;
        slcbsc(&lcb, &c.code, &param, &scr, &st);
        ASSERT_EQ(st, 0) << "code " << c.code;
        expect_values(params_of(scr), c.parameters, 1e-9);
        EXPECT_EQ(integer(scr, "COD_REPAR"), c.stored);
        EXPECT_EQ(integer(scr, "COD_PARAM"), 1);
        // Asking again for the stored codes returns the curve itself.
        int32_t again = 0;
        // Since 11 is stored as 1, a curve already scaled to [0, 1] also answers a request for
        // code 1 with itself, its parameters unchanged.
        slcbsc(&scr, &c.stored, &param, &again, &st);
        EXPECT_EQ(again, scr);
    }
}

TEST_F(CompositeBuildingTest, RefusedDistributions) {
    const int32_t crb = line({0, 0, 0}, {1, 0, 0});
    const int32_t three = 3, by_length = 2, five = 5, linear = 1;
    int32_t scr = 77, st = -1;
    // This pairing of codes gives status 2, whereas the unknown code 5 below gives status 1. Both
    // leave the label at 77.
    slcbsc(&crb, &three, &by_length, &scr, &st);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(scr, 77);
    slcbsc(&crb, &five, &linear, &scr, &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(scr, 77);
    // A curve of zero length cannot be normalised by its length.
    const int32_t dot = line({1, 1, 1}, {0, 0, 0});
    const int32_t twelve = 12;
    slcbsc(&dot, &twelve, &linear, &scr, &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(scr, 77);
    // A parameter list is not a curve or a list of curves. The codes passed with it were accepted
    // above, so the label is what gets refused.
    const int32_t lpr = parameters({0, 1});
    slcbsc(&lpr, &linear, &linear, &scr, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(CompositeBuildingTest, AnAllocationThrownInsideTheC1DistributionGivesItsMemoryStatus) {
    // The allocator's own barrier stops the exception; the distribution sees its work arrays
    // refused and answers its memory status, writing nothing.
    const int32_t lcb = list({line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {3, 0, 0})});
    const double angle = 1e-6;
    int32_t scr = -3, breaks = -3, st = 0;
    {
        // The inner block limits the throwing allocator to this one call. The count of stopped
        // exceptions shows that one was really raised, so the 600 below has that cause.
        const ThrowingScratch scratch;
        sscpc1(&lcb, &angle, &scr, &breaks, &st);
        EXPECT_GE(scratch.stopped(), 1);
    }
    EXPECT_EQ(st, 600);
    EXPECT_EQ(scr, -3);
    EXPECT_EQ(breaks, -3);
    EXPECT_TRUE(trace_holds("SSCPC1", 600));
}

TEST_F(CompositeBuildingTest, C1ConsistentDistribution) {
    // Two tangent lines of lengths 1 and 3 on [0, 1] each: the speed ratio is 3.
    const int32_t lcb = list({line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {3, 0, 0})});
    const double angle = 1e-6;
    int32_t scr = 0, breaks = 0, st = -1;
    sscpc1(&lcb, &angle, &scr, &breaks, &st);
    ASSERT_EQ(st, 0);
    // Intervals of 0.5 and 1.5 give both lines the same speed, 1 / 0.5 = 3 / 1.5 = 2, and the run
    // still spans 2, its number of constituents.
    expect_values(params_of(scr), {0, 0.5, 2}, 1e-15);
    expect_values(list_values(breaks), {0, 2}, 0);
    EXPECT_EQ(integer(scr, "COD_REPAR"), 3);
    EXPECT_EQ(integer(scr, "IDEN_ASSO"), lcb);

    // A corner, and a reversed constituent that runs on along the same tangent.
    const int32_t corner = list({line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {0, 2, 0}),
                                 line({1, 5, 0}, {0, -3, 0}, 0.0, 1.0, -1)});
    sscpc1(&corner, &angle, &scr, &breaks, &st);
    ASSERT_EQ(st, 0);
    // The corner at 1 starts a new run. Its lines of lengths 2 and 3 share a span of 2 as 0.8 and
    // 1.2, a speed of 2.5 on each, so 1.8 is a joint but not a break.
    expect_values(params_of(scr), {0, 1, 1.8, 3}, 1e-15);
    expect_values(list_values(breaks), {0, 1, 3}, 0);

    // A single curve gets {0, 1}, COD_REPAR 0 and that list as its breaks.
    const int32_t single = line({0, 0, 0}, {1, 1, 0});
    sscpcf(&single, &angle, &scr, &breaks, &st);
    ASSERT_EQ(st, 0);
    expect_values(params_of(scr), {0, 1}, 0);
    EXPECT_EQ(integer(scr, "COD_REPAR"), 0);
    EXPECT_EQ(breaks, integer(scr, "IDEN_LPRM"));
    const int32_t high = composite({0, 1}, {single}, 1, 4);
    sscpcf(&high, &angle, &scr, &breaks, &st);
    EXPECT_EQ(st, 2);
}

TEST_F(CompositeBuildingTest, EndDerivativesFollowTheOrientation) {
    const int32_t c = curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, 0, 2, -1); // (t, t^2, 0) reversed
    std::array<double, 3> v{};
    int32_t orientation = 0, st = -1;
    const int32_t start = 0, one = 1, two = 2, bad = 2;
    sscpc2(&c, &start, &one, v.data(), &orientation, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(orientation, -1);
    // The reversed curve starts at its upper bound t = 2, where the derivative (1, 4, 0) changes
    // sign.
    EXPECT_EQ(v, (std::array<double, 3>{-1, -4, 0})); // at t = 2, times -1
    sscpc2(&c, &start, &two, v.data(), &orientation, &st);
    // Reversal applies its sign twice to a second derivative, so (0, 2, 0) keeps its direction.
    EXPECT_EQ(v, (std::array<double, 3>{0, 2, 0}));
    // The value 2 is a valid derivative order but not a valid end, so it is refused only in this
    // position.
    sscpc2(&c, &bad, &one, v.data(), &orientation, &st);
    EXPECT_EQ(st, 2);
}

TEST_F(CompositeBuildingTest, PieceOfOneConstituent) {
    // Constituents (t, 0, 0) on [0, 1] over [0, 1] and (1 + t, 0, 0) over [1, 2].
    const int32_t scr =
        composite({0, 1, 2}, {line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {1, 0, 0})});
    // The piece [1, 1.5] is rewritten over [0, 1] as x = 1 + 0.5 w, hence the coefficients 1 and
    // 0.5, three places apart in c.
    const std::array<double, 2> bounds{1.0, 1.5}, target{0, 1};
    const int32_t max_d = 3, max_n = 21;
    std::array<double, 63> c{};
    int32_t n = 0, st = -1;
    ssclim(&scr, bounds.data(), target.data(), &max_d, &max_n, &n, c.data(), &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(n, 2);
    EXPECT_TRUE(near(c[0], 1.0, 1e-15)); // starts at the joint, in constituent 2
    EXPECT_TRUE(near(c[3], 0.5, 1e-15));
    // This interval has the joint at 1 inside it, so no single constituent covers it and the
    // status is 1.
    const std::array<double, 2> across{0.5, 1.5};
    ssclim(&scr, across.data(), target.data(), &max_d, &max_n, &n, c.data(), &st);
    EXPECT_EQ(st, 1);
    // Room for two components is too little for a curve in space, and the same interval that
    // worked above is now refused.
    const int32_t small = 2;
    ssclim(&scr, bounds.data(), target.data(), &small, &max_n, &n, c.data(), &st);
    EXPECT_EQ(st, 1);
}

TEST_F(CompositeBuildingTest, OneConstituentComposites) {
    const int32_t crb = line({0, 0, 0}, {1, 0, 0});
    // The three characters carry no terminator, so the length is passed as the last argument and
    // the strings below are built with an explicit 3.
    std::array<char, 3> kind{};
    int32_t unchanged = 9, result = 0, st = -1;
    const int32_t zero = 0, one = 1;
    // The second argument picks the form of the result: 0 wraps the curve as an SCR, 1 as an LCB.
    vmgscr(&crb, &zero, &unchanged, kind.data(), &result, &st, 3);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(std::string(kind.data(), 3), "SCR");
    EXPECT_EQ(unchanged, 0);
    expect_values(params_of(result), {0, 1}, 0);
    vmgscr(&crb, &one, &unchanged, kind.data(), &result, &st, 3);
    EXPECT_EQ(std::string(kind.data(), 3), "LCB");
    const int32_t scr = composite({0, 1}, {crb});
    vmgscr(&scr, &zero, &unchanged, kind.data(), &result, &st, 3);
    // An input already in the requested form comes back under its own label, with -1 in place of 0
    // in unchanged.
    EXPECT_EQ(result, scr);
    EXPECT_EQ(unchanged, -1);
    EXPECT_EQ(std::string(kind.data(), 3), "SCR");
}

TEST_F(CompositeBuildingTest, GridSurfaceGetsC1ParameterLists) {
    // Two plane patches of widths 1 and 3 in x side by side, over grid lines 0, 1, 2 in U.
    const int32_t left = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t right = patch(3, 2, 2, {1, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t sca = grid({0, 1, 2}, {0, 1}, {left, right});
    const double angle = 1e-6;
    int32_t result = 0, bu = 0, bv = 0, st = -1;
    sskpcf(&sca, &angle, &result, &bu, &bv, &st);
    ASSERT_EQ(st, 0);
    int32_t lpru = 0;
    ASSERT_EQ(pile::read_int(result, "IDEN_LPRU", &lpru), 0);
    // The patches have speeds 1 and 3 in u, so the grid line moves from 1 to 0.5, as for the two
    // lines of the curve case. No inner break remains in U.
    expect_values(list_values(lpru), {0, 0.5, 2}, 1e-12);
    expect_values(list_values(bu), {0, 2}, 0);
    const int32_t lpr = parameters({0, 1});
    sskpcf(&lpr, &angle, &result, &bu, &bv, &st);
    EXPECT_EQ(st, 1);
}

} // namespace
} // namespace qrk::test
