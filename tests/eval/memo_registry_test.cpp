// The registry through which one flush reaches every evaluation memo.
#include "eval/memo_registry.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <stdexcept>
#include <string>

#include "eval/composite_derivatives.h"
#include "eval/dispatch.h"
#include "eval/flush.h"
#include "eval/param_location.h"
#include "eval_fixture.h"
#include "pile/marks.h"

namespace qrk::test {
namespace {

TEST(MemoRegistryTest, EveryMemoOwnerOfTheEvaluationCoreIsRegistered) {
    std::set<std::string> names;
    for (std::size_t i = 0; i < eval::memo_owner_count(); ++i)
        names.insert(std::string(eval::memo_owner_name(i)));
    for (const char* owner :
         {"SPLPIN", "SPLPI2", "SPSCI2", "SPSCI4", "SSCACR", "SSDACR", "SSDCAN", "SSD2AC",
          "SPSCAG", "SPSCAL", "MPOMC2", "MPOSCW", "MPOMCA", "MPNMCA", "MDNMCA", "MPOGR2",
          "MPOGR3", "MPOSCA", "MPO2ID", "SD2SCR", "SD3SCR", "SPOCMP"})
        EXPECT_EQ(names.count(owner), 1u) << owner;
    EXPECT_EQ(eval::memo_owner_name(eval::memo_owner_count()), "");
    // Emptying memos that are already empty succeeds again.
    EXPECT_EQ(eval::flush_memos(), 0);
    EXPECT_EQ(eval::flush_memos(), 0);
}

// A memo of two labels: a release forgets it when either lies at or above the freed position.
struct PairSlot {
    int32_t first = 0, second = 0;
    void clear() { first = second = 0; }
    void forget_from(int32_t position) {
        if (first >= position || second >= position)
            clear();
    }
};

TEST(MemoRegistryTest, AReleaseForgetsOnlyTheFreedLabels) {
    eval::LabelMemo<PairSlot> kept("TESTKEPT"), dropped("TESTDROP");
    kept.first = 10, kept.second = 99;
    dropped.first = 10, dropped.second = 100;
    eval::forget_memo_labels_from(100);
    EXPECT_EQ(kept.second, 99);
    EXPECT_EQ(dropped.first, 0);
    kept.first = 1;
    EXPECT_EQ(eval::flush_memos(), 0);
    EXPECT_EQ(kept.first, 0);
}

TEST(MemoRegistryTest, AMemoLeavesTheRegistryWithItsLife) {
    const std::size_t before = eval::memo_owner_count();
    {
        const eval::LabelMemo<PairSlot> memo("TESTSCOPE");
        EXPECT_EQ(eval::memo_owner_count(), before + 1);
        EXPECT_EQ(eval::memo_owner_name(before), "TESTSCOPE");
    }
    EXPECT_EQ(eval::memo_owner_count(), before);
}

// A memo that counts how often the registry empties it; it holds an entry while full is set.
struct CountingSlot {
    bool full = false;
    int emptied = 0;
    void clear() {
        full = false;
        ++emptied;
    }
    bool holds_entries() const { return full; }
};

TEST(MemoRegistryTest, AFlushPassesOverAMemoThatHoldsNothing) {
    eval::LabelMemo<CountingSlot> memo("TESTCOUNT");
    EXPECT_EQ(eval::flush_memos(), 0);
    eval::forget_memo_labels_from(1);
    EXPECT_EQ(memo.emptied, 0);
    memo.full = true;
    EXPECT_EQ(eval::flush_memos(), 0);
    EXPECT_EQ(memo.emptied, 1);
    memo.full = true;
    eval::forget_memo_labels_from(1);
    EXPECT_EQ(memo.emptied, 2);
    EXPECT_FALSE(memo.full);
}

using ReleaseTest = EvalTest;

// A noted memo holding two labels; a release drops only the second when it was freed.
struct NotedPair {
    int32_t first = 0, second = 0;
    int emptied = 0;
    void clear() {
        first = second = 0;
        ++emptied;
    }
    bool holds_entries() const { return first != 0 || second != 0; }
    void forget_from(int32_t position) {
        if (second >= position)
            second = 0;
    }
};

// Each flush starts the listing afresh: a store noted after one flush is emptied by the next,
// also when a release in between left part of it, and a memo that left the registry while
// listed is not reached.
TEST(MemoRegistryTest, AFlushEmptiesTheNotedMemosThatStoredSinceTheLast) {
    eval::LabelMemo<NotedPair> memo("TESTNOTED", eval::StoreNotes::noted);
    for (int round = 1; round <= 3; ++round) {
        memo.note_store();
        memo.first = 10;
        memo.second = 100;
        eval::forget_memo_labels_from(100);
        EXPECT_EQ(memo.first, 10) << round;
        EXPECT_EQ(memo.second, 0) << round;
        EXPECT_EQ(round == 2 ? eval::forget_and_flush_memos(50) : eval::flush_memos(), 0);
        EXPECT_EQ(memo.emptied, round);
        EXPECT_FALSE(memo.holds_entries()) << round;
    }
    {
        eval::LabelMemo<NotedPair> brief("TESTBRIEF", eval::StoreNotes::noted);
        brief.note_store();
        brief.first = 1;
    }
    EXPECT_EQ(eval::flush_memos(), 0);
}

// A memo leaving the registry while listed, at the end of the listing or inside it, leaves the
// memos listed around it, and those listed after it, to the next flush.
TEST(MemoRegistryTest, AListedMemoLeavingKeepsTheOthersListed) {
    eval::LabelMemo<NotedPair> before("TESTBEFORE", eval::StoreNotes::noted);
    eval::LabelMemo<NotedPair> after("TESTAFTER", eval::StoreNotes::noted);
    const auto store = [](eval::LabelMemo<NotedPair>& memo) {
        memo.note_store();
        memo.first = 7;
    };
    for (const bool gone_last : {true, false}) {
        {
            eval::LabelMemo<NotedPair> gone("TESTGONE", eval::StoreNotes::noted);
            store(before);
            store(gone);
            if (!gone_last)
                store(after);
        }
        if (gone_last)
            store(after);
        EXPECT_EQ(eval::flush_memos(), 0);
        EXPECT_FALSE(before.holds_entries()) << gone_last;
        EXPECT_FALSE(after.holds_entries()) << gone_last;
    }
}

// A memo whose emptying fails stays listed, and so do the memos listed after it: the next flush
// empties them all.
struct FailingOnce {
    int32_t first = 0;
    bool fail = true;
    void clear() {
        if (fail) {
            fail = false;
            throw std::runtime_error("emptying failed");
        }
        first = 0;
    }
    bool holds_entries() const { return first != 0; }
};

TEST(MemoRegistryTest, AMemoWhoseEmptyingFailsStaysListedWithTheOnesAfterIt) {
    eval::LabelMemo<FailingOnce> failing("TESTFAIL", eval::StoreNotes::noted);
    eval::LabelMemo<NotedPair> after("TESTAFTER", eval::StoreNotes::noted);
    failing.note_store();
    failing.first = 3;
    after.note_store();
    after.first = 7;
    EXPECT_THROW(eval::forget_and_flush_memos(0), std::runtime_error);
    EXPECT_TRUE(after.holds_entries());
    EXPECT_EQ(eval::flush_memos(), 0);
    EXPECT_FALSE(failing.holds_entries());
    EXPECT_FALSE(after.holds_entries());
}

// Once the operator's flush ran, the location it made is gone: nothing located answers for the
// curve's constituents.
TEST_F(ReleaseTest, TheFlushEmptiesTheLocationMemo) {
    const int32_t scr = composite({0.0, 1.0, 2.0}, {line({0, 0}, {1, 0}), line({1, 0}, {0, 1})});
    const double t = 1.5, tol = 1e-9;
    int32_t k = 0, position = 0, st = 0;
    double u = 0.0;
    spscip(&scr, &t, &tol, &k, &u, &position, &st);
    ASSERT_EQ(st, 0);
    int32_t label = 0, orientation = 0;
    double a = 0.0, b = 0.0;
    EXPECT_TRUE(eval::located_constituent(scr, 2, &label, &a, &b, &orientation));
    sidini(&st);
    EXPECT_EQ(st, 0);
    EXPECT_FALSE(eval::located_constituent(scr, 2, &label, &a, &b, &orientation));
}

// A mark release alone, with no flush: the entries of the records it freed must not answer for
// the records that take their labels, and those below the mark stay right.
TEST_F(ReleaseTest, RecordsRebuiltOnFreedLabelsAreEvaluatedAfresh) {
    // (u, u^2, 0) on [0, 1] over [0, 1], then the segment (1, 1, u) on [0, 2] reversed over [1, 3].
    const int32_t kept = composite({0.0, 1.0, 3.0}, {curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, 0, 1),
                                                     line({1, 1, 0}, {0, 0, 1}, 0.0, 2.0, -1)});
    const double tol = 1e-9;
    struct Values {
        std::array<double, 3> point{};
        std::array<double, 18> second{}, third{};
        double inverse = 0.0;
    };
    const auto evaluate = [&](int32_t scr, double t) {
        Values v;
        int32_t st = 0, position = 0;
        const int32_t k = 1;
        const double u = 0.5;
        sposcr(&scr, &t, &tol, v.point.data(), &st);
        EXPECT_EQ(st, 0);
        sd2scr(&scr, &t, &tol, v.second.data(), &st);
        EXPECT_EQ(st, 0);
        sd3scr(&scr, &t, &tol, v.third.data(), &st);
        EXPECT_EQ(st, 0);
        spsci4(&scr, &k, &u, &tol, &v.inverse, &position, &st);
        EXPECT_EQ(st, 0);
        return v;
    };
    const auto expect_kept = [&] {
        const Values v = evaluate(kept, 0.5), w = evaluate(kept, 1.5);
        EXPECT_TRUE(near(v.point[1], 0.25, 1e-15));
        EXPECT_TRUE(near(v.second[1], 2.0, 1e-14));
        EXPECT_TRUE(near(w.point[2], 1.5, 1e-15));
        EXPECT_TRUE(near(v.inverse, 0.5, 1e-15));
    };
    expect_kept();

    int32_t st = 0;
    vlbmem("TEST", &st, 4);
    // (u^2, u, 0) on [0, 1] over [0, 2]: u = t / 2.
    const int32_t freed = composite({0.0, 2.0}, {curve(3, {0, 0, 0, 0, 1, 0, 1, 0, 0}, 0, 1)});
    const Values before = evaluate(freed, 1.0);
    EXPECT_TRUE(near(before.point[0], 0.25, 1e-15));
    EXPECT_TRUE(near(before.second[0], 0.5, 1e-14));
    vlbbak("TEST", &st, 4);

    // (0, 3 u^2, u) on [0, 1] over [0, 4]: u = t / 4, on the same labels.
    const int32_t again = composite({0.0, 4.0}, {curve(3, {0, 0, 0, 0, 0, 1, 0, 3, 0}, 0, 1)});
    ASSERT_EQ(again, freed);
    const Values after = evaluate(again, 1.0);
    EXPECT_TRUE(near(after.point[0], 0.0, 1e-15));
    EXPECT_TRUE(near(after.point[1], 3.0 / 16, 1e-15));
    EXPECT_TRUE(near(after.point[2], 0.25, 1e-15));
    EXPECT_TRUE(near(after.second[1], 6.0 / 16, 1e-14));
    EXPECT_TRUE(near(after.inverse, 2.0, 1e-15));
    expect_kept();
}

} // namespace
} // namespace qrk::test
