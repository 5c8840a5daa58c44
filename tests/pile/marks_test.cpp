// Name marks: push, release, reordering, nesting, a full stack, and the fixed marks.
#include <gtest/gtest.h>

#include <string>

#include "pile/marks.h"
#include "pile_fixture.h"

namespace qrk::test {
namespace {

// Checks the stack of named marks, which remembers the top of the pile so that a later release can
// drop the records added since. The helpers push a mark and check its status, release one and
// return its status, list the stacked names from bottom to top, and add three records so that the
// top moves. Tests of the printed lines switch option 2 to level 1 around the calls and back to 0
// before reading the output.
class MarksTest : public PileTest {
  protected:
    void push(const std::string& name, int32_t expected = 0) {
        int32_t st = 99;
        vlbmem(name.data(), &st, static_cast<int>(name.size()));
        EXPECT_EQ(st, expected) << name;
    }
    int32_t release(const std::string& name) {
        int32_t st = 99;
        vlbbak(name.data(), &st, static_cast<int>(name.size()));
        return st;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        // Stacked names are padded with blanks, so each is cut at its first blank to compare with
        // the short name pushed.
        for (const auto& n : pile::stacked_marks())
            out.push_back(n.substr(0, n.find(' ')));
        return out;
    }
    void three_records() {
        for (int k = 0; k < 3; ++k)
            put(12, Data().r(k));
    }
};

TEST_F(MarksTest, ReleaseRestoresTopAndRecordCount) {
    put(12, Data().r(0.5));
    const int32_t top = pile::top(), count = pile::record_count();
    push("A");
    three_records();
    EXPECT_EQ(release("A"), 0);
    EXPECT_EQ(pile::top(), top);
    EXPECT_EQ(pile::record_count(), count);
    EXPECT_EQ(pile::mark_height(), 0);
}

TEST_F(MarksTest, PushingAStackedNameMovesItToTheTop) {
    // The second push of A removes its old entry and takes the current top, so releasing A keeps
    // the three records and leaves B and C stacked in their order.
    push("A");
    push("B");
    push("C");
    three_records();
    push("A");
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(release("A"), 0);
    EXPECT_GT(pile::top(), 1); // A now holds the top after the three records
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C"}));
}

TEST_F(MarksTest, ReleasingANestedMarkDropsTheMarksAboveIt) {
    push("X");
    const int32_t top = pile::top();
    push("A");
    const int32_t top_a = pile::top();
    three_records();
    push("B");
    three_records();
    // B was pushed after A, so releasing A discards B as well and frees both groups of three
    // records, while X underneath stays.
    EXPECT_EQ(release("A"), 0);
    EXPECT_EQ(pile::top(), top_a);
    EXPECT_EQ(names(), (std::vector<std::string>{"X"}));
    EXPECT_EQ(release("X"), 0);
    EXPECT_EQ(pile::top(), top);
}

TEST_F(MarksTest, NamesCompareAsSixteenBlankPaddedCharacters) {
    // Both names share LONG_NAME_OF_OPE, their first sixteen characters, so the second push moves
    // the same mark instead of adding one.
    push("LONG_NAME_OF_OPERATOR_1");
    push("LONG_NAME_OF_OPERATOR_2"); // the same first sixteen characters
    EXPECT_EQ(pile::mark_height(), 1);
    push("A   ");
    EXPECT_EQ(release("A"), 0);
    EXPECT_EQ(pile::mark_height(), 1);
}

TEST_F(MarksTest, TheThousandAndFirstPushIsRefused) {
    for (int k = 0; k < pile::mark_capacity; ++k)
        push("M" + std::to_string(k));
    push("ONE_MORE", -1);
    EXPECT_EQ(pile::mark_height(), 1000);
    put(12, Data().r(1.0));
    const int32_t top = pile::top();
    // Releasing an unknown name still returns 0, so a caller cannot tell from the status that
    // nothing was restored.
    EXPECT_EQ(release("NOT_STACKED"), 0);
    EXPECT_EQ(pile::top(), top); // nothing restored
    EXPECT_EQ(pile::mark_height(), 1000);
    // The fixed pushes report 0 even when refused.
    int32_t st = 99;
    blbzz1(&st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(pile::mark_height(), 1000);
}

TEST_F(MarksTest, FullStackDebugLines) {
    int32_t two = 2, level = 1;
    acinit(&two, &level);
    // The thousand accepted pushes print nothing; the expected text starts with the refused one.
    // Its name is reported as unstacked although it never entered the stack.
    for (int k = 0; k < pile::mark_capacity; ++k)
        push("M" + std::to_string(k));
    push("EXTRA", -1);
    release("ABSENT");
    level = 0;
    acinit(&two, &level);
    EXPECT_EQ(output(), " = Debug Output of  VLBMEM =\n"
                        " Unstacked name  EXTRA           \n"
                        "  Top Position  1000\n"
                        " = Debug Output of  VLBBAK =\n"
                        " Stack Full; Name not found\n"
                        " Unstacked name  ABSENT          \n"
                        "  Top Position  1000\n");
}

TEST_F(MarksTest, NestedReleaseDebugLines) {
    int32_t two = 2, level = 1;
    acinit(&two, &level);
    push("A");
    push("B");
    // B sits above A, at position 2, which triggers the nested-call lines. The final position is 0
    // because both marks are gone.
    release("A");
    level = 0;
    acinit(&two, &level);
    EXPECT_EQ(output(), " = Debug Output of  VLBBAK =\n"
                        " Nested call; Searching name before\n"
                        " Stack Top name  B               \n"
                        "  Position  2\n"
                        " Unstacked name  A               \n"
                        "  Position  0\n");
}

TEST_F(MarksTest, ReleaseOnAnEmptyStackRestoresNothingAndStillShrinks) {
    int32_t two = 2, level = 1;
    acinit(&two, &level);
    // Cleared so that the last message found after the release belongs to it and not to the
    // set-up.
    db::clear_message_trace();
    EXPECT_EQ(release("A"), 0);
    level = 0;
    acinit(&two, &level);
    EXPECT_EQ(output(), " = Debug Output of  VLBBAK =\n Invalid HPILE= 0\n");
    EXPECT_EQ(db::message_trace().back().name, "VLBDAN");
}

TEST_F(MarksTest, FixedMarks) {
    int32_t st = 99;
    blbzz1(&st);
    vlbxx1(&st);
    vlbyy1(&st);
    EXPECT_EQ(names(), (std::vector<std::string>{"BLBZZ", "VLBXX", "VLBYY"}));
    // Releasing VLBXX also takes VLBYY, pushed above it, so no separate release is needed for that
    // one.
    vlbxx2(&st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"BLBZZ"}));
    blbzz2(&st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(pile::mark_height(), 0);
}

TEST_F(MarksTest, CreationEmptiesTheStackAndPrintsWhatWasLeft) {
    push("A");
    push("B");
    int32_t two = 2, level = 1, st = 0;
    acinit(&two, &level);
    // The height printed is the one before emptying, 2, and the names left over follow from the
    // bottom up.
    vlbini(&st);
    level = 0;
    acinit(&two, &level);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(pile::mark_height(), 0);
    EXPECT_EQ(output(), " Debug Output of VLBINI\n"
                        "  Top Position  2\n"
                        " Unstacked name  A               \n"
                        " Unstacked name  B               \n");
}

} // namespace
} // namespace qrk::test
