// The two-slot patch memo: which slot a new label is read into, and what a release drops.
#include "analysis/two_slot_memo.h"

#include <gtest/gtest.h>

#include <vector>

namespace qrk::test {
namespace {

// A slot holds the label whose block was read into it.
using Memo = analysis::TwoSlots<int32_t>;

void load(Memo& memo, int32_t label, bool read_succeeds = true) {
    int32_t& slot = memo.take();
    slot = label;
    if (read_succeeds)
        memo.record(label);
}

// Every label the memo answers for must find its own block.
void expect_consistent(const Memo& memo, const std::vector<int32_t>& held) {
    for (int32_t label : held) {
        const int32_t* slot = memo.find(label);
        ASSERT_NE(slot, nullptr) << label;
        EXPECT_EQ(*slot, label);
    }
}

TEST(TwoSlotMemoTest, AFailedReadNeverLetsTheNextReadOverwriteTheKeptEntry) {
    Memo memo;
    load(memo, 10);
    load(memo, 20);
    // The read of 30 takes the slot of 10 and fails: 20 stays, in the other slot.
    load(memo, 30, false);
    EXPECT_EQ(memo.find(10), nullptr);
    EXPECT_EQ(memo.find(30), nullptr);
    expect_consistent(memo, {20});
    load(memo, 40);
    expect_consistent(memo, {20, 40});
    load(memo, 50);
    expect_consistent(memo, {40, 50});
    EXPECT_EQ(memo.find(20), nullptr);
}

TEST(TwoSlotMemoTest, AReleaseDropsOnlyTheFreedLabels) {
    struct Case {
        int32_t position;
        std::vector<int32_t> kept;
        std::vector<int32_t> dropped;
    } cases[] = {
        {100, {10, 20}, {}}, // nothing freed
        {15, {10}, {20}},    // the newer freed
        {5, {}, {10, 20}},   // both freed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Memo memo;
        load(memo, 10);
        load(memo, 20);
        memo.forget_from(c.position);
        expect_consistent(memo, c.kept);
        for (int32_t label : c.dropped)
            EXPECT_EQ(memo.find(label), nullptr);
        EXPECT_EQ(memo.holds_entries(), !c.kept.empty());
        // The next reads still keep each label with its own block.
        load(memo, 30);
        load(memo, 40);
        expect_consistent(memo, {30, 40});
    }
    Memo older_freed;
    load(older_freed, 20);
    load(older_freed, 10);
    older_freed.forget_from(15);
    expect_consistent(older_freed, {10});
    load(older_freed, 30);
    expect_consistent(older_freed, {10, 30});
}

} // namespace
} // namespace qrk::test
