// The fill's numbering of sides and corners, its blocks' lifetimes and the fill ratio.
#include "fill/fill_blocks.h"

#include <gtest/gtest.h>

#include "pile/kernel.h"

namespace qrk::test {
namespace {

// The first fetch expects the ratio as loaded, so nothing run earlier in the same process may have
// stored another. The test itself leaves 20 behind.
TEST(FillBlocks, RatioLivesFromLoadToUnloadAcrossKernelStarts) {
    double ratio = 0.0;
    const int32_t store = 0, fetch = 1;
    ssfilrat(&fetch, &ratio);
    EXPECT_EQ(ratio, 10.0);
    // Storing 0 is ignored: the next fetch still gives 10, while 20 below is taken.
    ratio = 0.0;
    ssfilrat(&store, &ratio);
    ssfilrat(&fetch, &ratio);
    EXPECT_EQ(ratio, 10.0);
    ratio = 20.0;
    ssfilrat(&store, &ratio);
    // Kernel start sets the default side tolerance and the first-call flag only.
    const int32_t first = 1;
    int32_t st = 0;
    wkxini(&first, &st);
    ASSERT_EQ(st, 0);
    // Ending the kernel and starting it again shows that neither step resets the ratio.
    wkxend(&st);
    wkxini(&first, &st);
    ASSERT_EQ(st, 0);
    ratio = 0.0;
    ssfilrat(&fetch, &ratio);
    EXPECT_EQ(ratio, 20.0);
    EXPECT_EQ(fill::fill_ratio(), 20.0);
    EXPECT_EQ(pile::fill_default_side_tolerance(), 0.0005);
    EXPECT_TRUE(pile::fill_side_table_unfilled());
    // The default of 0.0005 is kept apart from the side table, whose rows are still zero after a
    // start.
    for (const auto& row : fill::fill_block().side_tolerances)
        for (double v : row)
            EXPECT_EQ(v, 0.0);
    wkxend(&st);
}

TEST(FillBlocks, CornersJoinTheirSidesInTableOrder) {
    // Corner c takes entries 2c - 2 and 2c - 1 of the table, so corner 2 joins side 4, then side
    // 1.
    EXPECT_EQ(fill::side_pair_table, (std::array<int32_t, 8>{1, 3, 4, 1, 3, 2, 2, 4}));
    using fill::SideEnd;
    const struct {
        int32_t corner;
        fill::CornerSide first, second;
    } cases[] = {
        {1, {1, SideEnd::start}, {3, SideEnd::start}},
        {2, {4, SideEnd::start}, {1, SideEnd::end}},
        {3, {3, SideEnd::end}, {2, SideEnd::start}},
        {4, {2, SideEnd::end}, {4, SideEnd::end}},
    };
    for (const auto& c : cases) {
        const fill::CornerSide first = fill::corner_side(c.corner, 1);
        const fill::CornerSide second = fill::corner_side(c.corner, 2);
        EXPECT_EQ(first.side, c.first.side) << c.corner;
        EXPECT_EQ(first.end, c.first.end) << c.corner;
        EXPECT_EQ(second.side, c.second.side) << c.corner;
        EXPECT_EQ(second.end, c.second.end) << c.corner;
    }
    // A corner beyond 4 or a place beyond 2 gives side 0, meaning no side.
    EXPECT_EQ(fill::corner_side(5, 1).side, 0);
    EXPECT_EQ(fill::corner_side(1, 3).side, 0);
    EXPECT_EQ(fill::pair_of(2), 1);
    EXPECT_EQ(fill::pair_of(3), 2);
}

TEST(FillBlocks, ASideIsTheHighestSlotHoldingItsLabel) {
    // The context is shared by the whole process, so it is reset first; the order -1 checked below
    // is its initial value.
    fill::boundary_context() = {};
    fill::boundary_context().boundaries = {7, 9, 7, 0};
    fill::boundary_context().first_pair_range = {0.0, 1.0};
    fill::boundary_context().second_pair_range = {2.0, 5.0};
    // Label 7 sits in slots 1 and 3, and the higher one is returned. Label 0 marks an empty slot,
    // so looking it up gives 0 and not slot 4.
    EXPECT_EQ(fill::side_of(7), 3);
    EXPECT_EQ(fill::side_of(9), 2);
    EXPECT_EQ(fill::side_of(8), 0);
    EXPECT_EQ(fill::side_of(0), 0);
    // Side 2 takes the range of the first pair and side 4 that of the second.
    EXPECT_EQ(fill::target_range(2)[1], 1.0);
    EXPECT_EQ(fill::target_range(4)[1], 5.0);
    EXPECT_EQ(fill::boundary_context().orders[3], -1);
    EXPECT_EQ(fill::driver_tables().maximum_pieces[0], 20);
    EXPECT_TRUE(fill::driver_tables().continuity);
}

} // namespace
} // namespace qrk::test
