// The work tables of a trimmed grid topology try: initial sizes, growth steps, the limit on
// pieces, the node table's manager and refused work memory.
#include "topology/trimmed_tables.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/database/scratch.h"
#include "topology_fixture.h"

namespace qrk::test {
namespace {

using topology::trimmed::current_try;
using topology::trimmed::Node;
using topology::trimmed::Piece;
using topology::trimmed::TryScope;
using topology::trimmed::TrySize;

// Checks the tables behind current_try(), which exist only while a TryScope is alive, so the tests
// fetch the pointer inside a scope. Table sizes count stored entries, while node_capacity() counts
// nodes. The grow calls return 0 on success, but add_piece returns the new piece's number and uses
// 0 for refusal. vcomp2 works on the node table of the same try and answers 3 when it refuses.
class TrimmedTablesTest : public TopologyTest {};

// 2 x 2 cells, one loop of 6 pieces, 4 untrimmed faces.
constexpr TrySize small_try{2, 2, 6, 4, 1};

TEST_F(TrimmedTablesTest, OpenGivesTheInitialSizesAndCloseReleasesThem) {
    const std::size_t before = db::bytes_in_use();
    {
        TryScope scope(small_try);
        ASSERT_EQ(scope.status(), 0);
        auto* t = current_try();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->pieces.size(), 49);
        EXPECT_EQ(t->cells.size(), 16);
        EXPECT_EQ(t->node_capacity(), 20);
        EXPECT_EQ(t->holes.size(), 9);
        EXPECT_EQ(t->passages.size(), 400);
        EXPECT_EQ(t->elements.size(), 300);
        EXPECT_EQ(t->frontiers.size(), 100);
        EXPECT_EQ(t->faces.size(), 1000);
        // With 4 faces and 6 pieces the limit comes to 86.
        EXPECT_EQ(t->limit(), 20 * 4 + 6);
    }
    EXPECT_EQ(current_try(), nullptr);
    EXPECT_EQ(db::bytes_in_use(), before);
}

TEST_F(TrimmedTablesTest, EachTryStartsFromEmptyTables) {
    {
        TryScope scope(small_try);
        auto* t = current_try();
        ASSERT_GT(t->add_piece(), 0);
        t->piece(1, Piece::curve) = 77;
        t->node(3, Node::mark) = 5;
        t->face_count = 12;
    }
    // The first scope must have ended by here, so that any value left over from it would show up
    // in the new tables.
    TryScope scope(small_try);
    auto* t = current_try();
    EXPECT_EQ(t->piece_count, 0);
    EXPECT_EQ(t->face_count, 0);
    EXPECT_EQ(t->pieces.at(1), 0);
    EXPECT_EQ(t->node(3, Node::mark), 0);
    // The storage for piece 1 exists, as the read through pieces.at above shows, but piece()
    // checks the number against piece_count, which is 0 again.
    EXPECT_THROW(t->piece(1, Piece::curve), std::out_of_range);
}

TEST_F(TrimmedTablesTest, TablesGrowByTheirSteps) {
    TryScope scope(small_try);
    auto* t = current_try();

    // The counts are set by hand to reach each threshold without adding entries. 99 passages still
    // fit in the 400 integers; at 100 the table gains 200.
    t->passage_count = 99;
    ASSERT_EQ(t->grow_passages(), 0);
    EXPECT_EQ(t->passages.size(), 400);
    t->passage_count = 100;
    ASSERT_EQ(t->grow_passages(), 0);
    EXPECT_EQ(t->passages.size(), 600);

    ASSERT_EQ(t->grow_elements(100), 0);
    EXPECT_EQ(t->elements.size(), 300);
    // An element takes 3 integers, so 100 fit exactly in 300. Asking for 101 needs 303, and the
    // step of 300 is added on top of that need.
    ASSERT_EQ(t->grow_elements(101), 0);
    EXPECT_EQ(t->elements.size(), 303 + 300);

    t->face_count = 999;
    ASSERT_EQ(t->grow_faces(), 0);
    EXPECT_EQ(t->faces.size(), 1000);
    t->face_count = 1000;
    ASSERT_EQ(t->grow_faces(), 0);
    EXPECT_EQ(t->faces.size(), 1100);

    // Unlike grow_elements, this call already grows when the number passed equals the current
    // size.
    ASSERT_EQ(t->grow_frontiers(100), 0);
    EXPECT_EQ(t->frontiers.size(), 200);

    // 49 integers: (0 + 4 + 2) 8 = 48 stays, (0 + 5 + 2) 8 = 56 grows by 56.
    ASSERT_EQ(t->grow_pieces(4, 1), 0);
    EXPECT_EQ(t->pieces.size(), 49);
    ASSERT_EQ(t->grow_pieces(5, 1), 0);
    EXPECT_EQ(t->pieces.size(), 49 + 56);
}

TEST_F(TrimmedTablesTest, PiecesStopAtTheLimitAndKeepTheirContentWhenTheTableGrows) {
    // One face and 2 pieces give the limit 20 * 1 + 2 = 22.
    TryScope scope({1, 1, 2, 1, 1});
    auto* t = current_try();
    ASSERT_EQ(t->limit(), 22);
    for (int32_t k = 1; k <= 22; ++k) {
        ASSERT_EQ(t->add_piece(), k);
        t->piece(k, Piece::curve) = 100 + k;
    }
    // A refused piece must leave the count at 22, or later loops over the pieces would run past
    // the last real one.
    EXPECT_EQ(t->add_piece(), 0);
    EXPECT_EQ(t->piece_count, 22);
    for (int32_t k = 1; k <= 22; ++k)
        EXPECT_EQ(t->piece(k, Piece::curve), 100 + k);
}

TEST_F(TrimmedTablesTest, NodeManagerModes) {
    int32_t io = 0, ro = 0, st = 0;
    auto call = [&](int32_t mode, int32_t index, int32_t count, int32_t used) {
        // The preset -7 shows whether vcomp2 wrote the offsets: a refused call must leave both
        // untouched.
        io = ro = -7;
        vcomp2(&mode, &index, &count, &used, nullptr, nullptr, &io, &ro, &st);
        return st;
    };
    EXPECT_EQ(call(1, 0, 8, 0), 3) << "no try in progress";

    TryScope scope(small_try);
    auto* t = current_try();
    struct Case {
        int32_t mode, index, count, used, status, io, ro;
    };
    // Mode 4 turns a node number into 1-based offsets, with 9 integers and 2 reals per node. Node
    // 3 gives 2 * 9 + 1 = 19 and 2 * 2 + 1 = 5. Numbers run from 1 to the capacity of 20, so 0 and
    // 21 are refused, as are unknown modes and negative counts.
    const Case cases[] = {
        {4, 1, 0, 0, 0, 1, 1},    {4, 3, 0, 0, 0, 19, 5},   {4, 20, 0, 0, 0, 172, 39},
        {4, 21, 0, 0, 3, -7, -7}, {4, 0, 0, 0, 3, -7, -7},  {0, 1, 0, 0, 3, -7, -7},
        {5, 1, 0, 0, 3, -7, -7},  {2, 0, -1, 0, 3, -7, -7}, {1, 0, -1, 0, 3, -7, -7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(c.mode, c.index, c.count, c.used), c.status) << "mode " << c.mode;
        EXPECT_EQ(io, c.io) << "mode " << c.mode << " index " << c.index;
        EXPECT_EQ(ro, c.ro) << "mode " << c.mode << " index " << c.index;
    }

    // Mode 2 grows to used + count, keeping the nodes.
    t->node(20, Node::curve) = 41;
    t->node_interval(20, 2) = 0.75;
    // 18 + 4 = 22 exceeds the capacity of 20, so the table grows. The next request needs only 18 +
    // 2 = 20 and must not shrink it. Node 20 lies beyond the 18 reported as used, yet its content
    // has to survive.
    ASSERT_EQ(call(2, 0, 4, 18), 0);
    EXPECT_EQ(t->node_capacity(), 22);
    ASSERT_EQ(call(2, 0, 2, 18), 0);
    EXPECT_EQ(t->node_capacity(), 22);
    EXPECT_EQ(t->node(20, Node::curve), 41);
    EXPECT_EQ(t->node_interval(20, 2), 0.75);

    // Mode 1 replaces the table; mode 3 releases it, after which modes 2 and 4 refuse.
    ASSERT_EQ(call(1, 0, 6, 0), 0);
    EXPECT_EQ(t->node_capacity(), 6);
    ASSERT_EQ(call(3, 0, 0, 0), 0);
    EXPECT_FALSE(t->nodes_held());
    EXPECT_EQ(call(2, 0, 1, 0), 3);
    EXPECT_EQ(call(4, 1, 0, 0), 3);
}

TEST_F(TrimmedTablesTest, RefusedWorkMemoryGivesThreeAndReleasesWhatWasTaken) {
    const std::size_t before = db::bytes_in_use();
    db::set_memory_cap(before + 2000);
    {
        TryScope scope(small_try);
        EXPECT_EQ(scope.status(), 3);
        // A failed open still leaves a current try to inspect, but with its tables given back.
        EXPECT_FALSE(current_try()->faces.held());
    }
    db::set_memory_cap(0);
    {
        TryScope scope(small_try);
        ASSERT_EQ(scope.status(), 0);
        // The try opens in full first, so this refusal strikes the growth of a table already held.
        db::set_memory_cap(db::bytes_in_use() + 100);
        int32_t mode = 2, index = 0, count = 100000, used = 0, io = 0, ro = 0, st = 0;
        vcomp2(&mode, &index, &count, &used, nullptr, nullptr, &io, &ro, &st);
        // EXPECT lets the test run on to the reset of the cap; ASSERT would return with the cap
        // still set.
        EXPECT_EQ(st, 3);
    }
    db::set_memory_cap(0);
    EXPECT_EQ(db::bytes_in_use(), before);
}

} // namespace
} // namespace qrk::test
