// The registry through which one flush reaches every evaluation memo.
#include "eval/memo_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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

} // namespace
} // namespace qrk::test
