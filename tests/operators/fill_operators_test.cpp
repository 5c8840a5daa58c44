// The fill's side tolerances set through the exported operator, as a caller would.
#include "operators/fill_operators.h"

#include <array>
#include <string>
#include <string_view>

#include "eval/eval_fixture.h"
#include "fill/fill_blocks.h"
#include "pile/kernel.h"
#include "platform/database/errors.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"

namespace qrk::test {
namespace {

// The value expected wherever the operator has filled the table itself or was given no tolerance;
// 7.0 and 0.25 below differ from it so that leftovers show.
constexpr double fallback = 0.0005;

class SideTolerances : public EvalTest {
  protected:
    // A freshly started kernel, with a table that the first call must not keep.
    void SetUp() override {
        // The order matters: sfdata makes the next operator call refill the table, and 7.0 is
        // written after it, so a 7.0 still there after a call shows that the filling was missed.
        EvalTest::SetUp();
        sfdata();
        fill_with(7.0);
    }
    static void fill_with(double value) {
        for (auto& row : fill::fill_block().side_tolerances)
            row.fill(value);
    }
    // Returned by value, so a copy taken before a call can be compared with the table after it.
    static std::array<std::array<double, 9>, 5> table() {
        return fill::fill_block().side_tolerances;
    }
    static void expect_row(int row, double value) {
        for (double v : fill::fill_block().side_tolerances[static_cast<std::size_t>(row)])
            EXPECT_EQ(v, value) << "row " << row;
    }
    struct Item {
        std::string_view key;
        bool real;
        double value;
    };
    // Opens a set, writes the items in the order given and closes it. Values travel as doubles,
    // and those not marked real are cast to int32_t, so a test can deliberately write a key in the
    // wrong kind.
    static int32_t options(std::initializer_list<Item> items) {
        int32_t set = 0;
        wdopar(&set);
        for (const Item& i : items) {
            if (i.real) {
                wdwpad(&set, i.key.data(), &i.value, static_cast<int>(i.key.size()));
            } else {
                const int32_t v = static_cast<int32_t>(i.value);
                wdwpai(&set, i.key.data(), &v, static_cast<int>(i.key.size()));
            }
        }
        wdxpar(&set);
        EXPECT_EQ(wdnerrc(set), 0);
        return set;
    }
    static Item side(int32_t s) { return {"CHOICE_SIDE", false, static_cast<double>(s)}; }
    static Item tolerance(double t) { return {"TOLERANCE", true, t}; }
    // The operator's status, from the label it returns.
    static int32_t run(int32_t set) {
        // A set of 0 passes the address of a zero label, not a null pointer; this is the reset
        // call.
        const int32_t label = wssfstrs(&set);
        EXPECT_EQ(wdntypc(label), db::KTDERR);
        return wdnerrc(label);
    }
};

TEST_F(SideTolerances, OneSideSetsItsRowAndTheSummary) {
    ASSERT_EQ(run(options({side(2), tolerance(0.01)})), 0);
    expect_row(2, 0.01);
    for (int row : {1, 3, 4})
        expect_row(row, fallback);
    // Row 0 holds, column by column, the largest of rows 1 to 4: here max(0.01, 0.0005) = 0.01.
    // Once side 2 drops to 0.0001 the other sides decide, and it goes back to 0.0005.
    expect_row(0, 0.01);
    ASSERT_EQ(run(options({side(2), tolerance(0.0001)})), 0);
    expect_row(2, 0.0001);
    expect_row(0, fallback);
    // A side without a tolerance takes the default; a summary column follows its largest side.
    ASSERT_EQ(run(options({side(4), tolerance(0.02)})), 0);
    // Written behind the operator's back, so only the next call can carry it into row 0. Column 5
    // then gives max(0.001, 0.0001, 0.5, 0.02) = 0.5, while the other columns keep side 4's 0.02.
    fill::fill_block().side_tolerances[3][5] = 0.5;
    ASSERT_EQ(run(options({side(1), tolerance(0.001)})), 0);
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(table()[0][static_cast<std::size_t>(c)], c == 5 ? 0.5 : 0.02) << c;
    // The missing tolerance overwrites the 0.02 set earlier on side 4 instead of keeping it.
    ASSERT_EQ(run(options({side(4)})), 0);
    expect_row(4, fallback);
}

TEST_F(SideTolerances, AllSidesAtOnceAndTheReset) {
    // Without "CHOICE_SIDE" the tolerance goes to the four sides, and the summary follows.
    ASSERT_EQ(run(options({tolerance(0.003)})), 0);
    for (int row = 0; row < 5; ++row)
        expect_row(row, 0.003);
    // Side 0 means the same as no side, and 0.0 is the smallest tolerance accepted; -0.001 is
    // refused further down.
    ASSERT_EQ(run(options({side(0), tolerance(0.0)})), 0);
    for (int row = 0; row < 5; ++row)
        expect_row(row, 0.0);
    ASSERT_EQ(run(0), 0);
    for (int row = 0; row < 5; ++row)
        expect_row(row, fallback);
}

TEST_F(SideTolerances, FirstCallFillsTheTableEvenWhenItRefusesTheSet) {
    // The status reports the bad side, yet the 7.0 from SetUp is gone: the first filling does not
    // depend on the set being valid.
    EXPECT_EQ(run(options({side(5)})), 1501);
    for (int row = 0; row < 5; ++row)
        expect_row(row, fallback);
    // Later calls leave a table that is not the default alone.
    fill_with(0.25);
    EXPECT_EQ(run(options({side(-1)})), 1501);
    for (int row = 0; row < 5; ++row)
        expect_row(row, 0.25);
    // The next kernel start asks for the filling again.
    sfdata();
    // The 0.25 left from above is replaced although this call is refused too, because sfdata came
    // in between.
    EXPECT_EQ(run(options({tolerance(-0.001)})), 1501);
    for (int row = 0; row < 5; ++row)
        expect_row(row, fallback);
}

TEST_F(SideTolerances, RefusedSetsLeaveTheTable) {
    ASSERT_EQ(run(options({side(3), tolerance(0.002)})), 0);
    // Rows 3 and 0 stand at 0.002 and the others at the default, so both a stray write and a stray
    // refill would differ from this copy.
    const auto before = table();
    int32_t in_error = options({side(1), tolerance(0.01)});
    // The status put on the set is 7, but the operator answers 10002: it does not pass the set's
    // own status on.
    wdwerrc(in_error, 7);
    const int32_t foreign = options({side(1), {"CONTROL", false, 1}});
    const int32_t side_as_real = options({{"CHOICE_SIDE", true, 1.0}});
    const int32_t tolerance_as_integer = options({side(1), {"TOLERANCE", false, 1}});
    const struct {
        const char* what;
        int32_t set;
        int32_t status;
    } cases[] = {
        {"side 5", options({side(5), tolerance(0.01)}), 1501},
        {"side -1", options({side(-1)}), 1501},
        {"tolerance -0.001", options({side(1), tolerance(-0.001)}), 1501},
        {"tolerance not a number", options({side(1), tolerance(std::nan(""))}), 1501},
        {"a set carrying a status", in_error, 10002},
        {"a label naming nothing", 999999, 10002},
        {"a key of another operator", foreign, 1500},
        {"not an option set", wdlwerc(0), 1500},
        {"a side given as a real", side_as_real, 1500},
        {"a tolerance given as an integer", tolerance_as_integer, 1500},
    };
    const int32_t level = 1;
    wmdibb(&level);
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.set), c.status) << c.what;
        // The table is not restored between cases, so a case that changed it would make the later
        // ones fail as well; look at the first failure.
        EXPECT_EQ(table(), before) << c.what;
    }
    const int32_t off = 0;
    wmdibb(&off);
    // A read of the wrong kind gives the set back as it was.
    EXPECT_EQ(wdnerrc(side_as_real), 0);
    EXPECT_EQ(wdnerrc(tolerance_as_integer), 0);
    const std::string text = out_.str();
    EXPECT_NE(text.find(" EN SORTIE DE WSSTSTRS ***"), std::string::npos) << text;
}

} // namespace
} // namespace qrk::test
