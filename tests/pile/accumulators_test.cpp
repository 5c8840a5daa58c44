// List accumulators of both families: what an addition appends, closing into a record, handles,
// growth past one step, and failures that must leave the accumulator usable.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "pile/accumulators.h"
#include "pile/layout.h"
#include "pile/local_topology.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "pile_fixture.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "vocabulary_builders.h"

namespace qrk::test {
namespace {

using namespace pile;

class AccumulatorsTest : public PileTest {
  protected:
    void TearDown() override {
        int32_t label = 0, st = 0;
        const int32_t all = 0;
        vcllis("ZZZ", &label, &st, 3);
        vliscl(&all, &label, &st);
        db::set_memory_cap(0);
        PileTest::TearDown();
    }
    static int32_t open(const std::string& tag) {
        int32_t st = -9;
        voplis(tag.data(), &st, static_cast<int>(tag.size()));
        return st;
    }
    static int32_t add(const std::string& tag, int32_t item) {
        int32_t st = -9;
        vadlis(tag.data(), &item, &st, static_cast<int>(tag.size()));
        return st;
    }
    static int32_t close(const std::string& tag, int32_t* label) {
        int32_t st = -9;
        vcllis(tag.data(), label, &st, static_cast<int>(tag.size()));
        return st;
    }
};

TEST_F(AccumulatorsTest, ListsAddTheirConstituentsOtherRecordsThemselves) {
    const int32_t p1 = point(), p2 = point(), inner = lst({101, 102, 103});
    ASSERT_EQ(open("LST"), 0);
    EXPECT_EQ(add("LST", p1), 0);
    EXPECT_EQ(add("LST ", p2), 0); // tags compare blank-padded
    EXPECT_EQ(add("LST", inner), 0);
    int32_t label = 0;
    EXPECT_EQ(close("LST", &label), 0);
    EXPECT_EQ(constituents_of(label), (std::vector<int32_t>{p1, p2, 101, 102, 103}));

    const int32_t c1 = curve(), c2 = curve(), c3 = curve(), two = 2, pair[2] = {c1, c2};
    int32_t lcb = 0, st = 0;
    vwrlcb(&two, pair, &lcb, &st);
    ASSERT_EQ(open("LCB"), 0);
    EXPECT_EQ(add("LCB", lcb), 0);
    EXPECT_EQ(add("LCB", c3), 0);
    EXPECT_EQ(close("LCB", &label), 0);
    EXPECT_EQ(record_kind(label), LCB);
    EXPECT_EQ(constituents_of(label), (std::vector<int32_t>{c1, c2, c3}));
}

TEST_F(AccumulatorsTest, EmptyCloseStillWritesTheRecord) {
    for (const char* tag : {"LST", "ENV", "FRN", "LIM"}) {
        ASSERT_EQ(open(tag), 0) << tag;
        int32_t label = 0;
        EXPECT_EQ(close(tag, &label), -1) << tag;
        EXPECT_NE(label, 0) << tag;
    }
    EXPECT_TRUE(db::message_trace().empty()); // a warning is not reported
}

TEST_F(AccumulatorsTest, FrontierElementsAndRecords) {
    // Label 1 would read as an element whose first word is 1: no list here may be first.
    point();
    const int32_t list = lst({5, 6, 7});
    const int32_t two = 2, elements[6] = {1, 30, 7, -1, 31, 8};
    int32_t frontier = 0;
    vlwdom(&two, elements, &frontier);
    ASSERT_EQ(open("FRN"), 0);
    const int32_t element[3] = {-1, 25, 0};
    int32_t st = 0;
    vadlis("FRN", element, &st, 3);
    EXPECT_EQ(st, 0);
    // A frontier record is appended one whole element per index.
    EXPECT_EQ(add("FRN", frontier), 0);
    const int32_t bad_first[3] = {0, 25, 0};
    vadlis("FRN", bad_first, &st, 3);
    EXPECT_EQ(st, 500);
    EXPECT_EQ(add("FRN", list), 500); // no three-integer elements in an LST
    int32_t label = 0;
    EXPECT_EQ(close("FRN", &label), 0);
    int32_t n = 0, all[9] = {};
    vlrdo1(&label, &n);
    ASSERT_EQ(n, 3);
    vlrdom(&label, &n, all, &st);
    EXPECT_EQ(std::vector<int32_t>(all, all + 9),
              (std::vector<int32_t>{-1, 25, 0, 1, 30, 7, -1, 31, 8}));
}

TEST_F(AccumulatorsTest, StatusesOfTheTagFamily) {
    int32_t label = 0;
    EXPECT_EQ(open("XYZ"), 1);
    EXPECT_EQ(add("LC", 5), 1);
    EXPECT_EQ(add("LPT", point()), 2); // not open
    EXPECT_EQ(close("LCA", &label), 2);
    ASSERT_EQ(open("LPT"), 0);
    EXPECT_EQ(open("LPT"), 2);
    EXPECT_EQ(add("LPT", top() + 40), 500); // no record there
    EXPECT_EQ(add("LPT", curve()), 0);
    EXPECT_EQ(close("LPT", &label),
              500); // an LPT holds points only: it stays open
    EXPECT_EQ(label, 0);
    EXPECT_EQ(open("LPT"), 2);
    ASSERT_EQ(open("FAC"), 0);
    EXPECT_EQ(close("FAC", &label), 3);
    EXPECT_EQ(open("FAC"), 2); // still open after the refused close
    EXPECT_EQ(close("ZZZ", &label), 0);
    EXPECT_EQ(open("FAC"), 0);
    EXPECT_EQ(open("LPT"), 0);
    const auto trace = db::message_trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front().name, "VOPLIS");
}

TEST_F(AccumulatorsTest, HandlesOfTheSlotFamily) {
    int32_t h1 = 0, h2 = 0, st = 0, label = 0;
    vlisop("ENV", &h1, &st, 3);
    EXPECT_EQ(st, 0);
    vlisop("ENV", &h2, &st, 3);
    EXPECT_EQ(h1, 103);
    EXPECT_EQ(h2, 203);
    const int32_t face = lst({1, 2}); // an LST gives its labels to any kind
    vlisad(&h2, &face, &st);
    EXPECT_EQ(st, 0);
    vliscl(&h1, &label, &st);
    EXPECT_EQ(st, -1);
    vliscl(&h2, &label, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(record_kind(label), ENV_LOCAL);
    int32_t n = 0;
    vlren1(&label, &n);
    EXPECT_EQ(n, 2);
    // The freed slot is taken again first.
    vlisop("ENV", &h1, &st, 3);
    EXPECT_EQ(h1, 103);

    struct Case {
        int32_t handle, status;
    };
    const Case bad[] = {{109, 1}, {100, 1}, {10103, 1}, {-103, 1}, {303, 2}, {204, 2}};
    for (const Case& k : bad) {
        const int32_t item = face;
        vlisad(&k.handle, &item, &st);
        EXPECT_EQ(st, k.status) << k.handle;
        vliscl(&k.handle, &label, &st);
        EXPECT_EQ(st, k.status) << k.handle;
    }
    for (int32_t i = 0; i < 100; ++i)
        vlisop("LST", &h2, &st, 3);
    EXPECT_EQ(h2, 10007);
    vlisop("LST", &h2, &st, 3);
    EXPECT_EQ(st, 2); // all 100 slots in use
    const int32_t all = 0;
    vliscl(&all, &label, &st);
    EXPECT_EQ(st, 0);
    vlisop("LST", &h2, &st, 3);
    EXPECT_EQ(h2, 107);
}

TEST_F(AccumulatorsTest, GrowsUntilTheElementsFit) {
    const int32_t p = point(), q = point();
    std::vector<int32_t> many(2500);
    std::iota(many.begin(), many.end(), 1);
    const int32_t big = lst(many);
    ASSERT_EQ(open("LST"), 0);
    EXPECT_EQ(add("LST", p), 0);
    // 2501 labels: a single step of 1000 would leave them overrunning the block.
    EXPECT_EQ(add("LST", big), 0);
    for (int32_t i = 0; i < 1200; ++i)
        ASSERT_EQ(add("LST", q), 0);
    int32_t label = 0;
    EXPECT_EQ(close("LST", &label), 0);
    const auto all = constituents_of(label);
    ASSERT_EQ(all.size(), 3701u);
    EXPECT_EQ(all[0], p);
    EXPECT_EQ(all[2500], 2500);
    EXPECT_EQ(all[3700], q);
}

TEST_F(AccumulatorsTest, MemoryFailuresLeaveNothingHalfOpen) {
    db::set_memory_cap(db::bytes_in_use());
    EXPECT_EQ(open("LCA"), 600);
    int32_t handle = -1, st = 0, label = 0;
    vlisop("LCA", &handle, &st, 3);
    EXPECT_EQ(st, 600);
    db::set_memory_cap(0);
    // The failed openings left the accumulators closed, with no block to write or release.
    EXPECT_EQ(add("LCA", curve()), 2);
    EXPECT_EQ(close("LCA", &label), 2);
    EXPECT_EQ(open("LCA"), 0);
    vlisop("LCA", &handle, &st, 3);
    EXPECT_EQ(handle, 106);

    // A growth that fails keeps what was there.
    const int32_t p = point();
    ASSERT_EQ(open("LST"), 0);
    EXPECT_EQ(add("LST", p), 0);
    std::vector<int32_t> many(1500, 4);
    const int32_t big = lst(many);
    db::set_memory_cap(db::bytes_in_use());
    EXPECT_EQ(add("LST", big), 600);
    db::set_memory_cap(0);
    EXPECT_EQ(close("LST", &label), 0);
    EXPECT_EQ(constituents_of(label), (std::vector<int32_t>{p}));
}

TEST_F(AccumulatorsTest, AllocationThatThrowsGivesTheScratchFailureStatus) {
    db::clear_message_trace();
    db::set_memory_cap(db::bytes_in_use(), db::CapFailure::exception);
    EXPECT_EQ(open("LCB"), 600);
    db::set_memory_cap(0);
    const auto trace = db::message_trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().name, "VOPLIS");
    EXPECT_EQ(trace.back().status, 600);
    // The accumulator stayed closed and opens normally afterwards.
    EXPECT_EQ(add("LCB", curve()), 2);
    EXPECT_EQ(open("LCB"), 0);
}

} // namespace
} // namespace qrk::test
