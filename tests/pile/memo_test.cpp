// Conversion label memo: lookups, pending entries, growth, direction changes and reversal.
#include <gtest/gtest.h>

#include <vector>

#include "pile/layout.h"
#include "pile/marks.h"
#include "pile/memo.h"
#include "pile_fixture.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/queries.h"
#include "platform/database/scratch.h"

namespace qrk::test {
namespace {

class MemoTest : public PileTest {
  protected:
    void SetUp() override {
        PileTest::SetUp();
        int32_t st = 0;
        wdkini(&st);
        wzclos();
    }
    void TearDown() override {
        wzclos();
        PileTest::TearDown();
    }
    int32_t db_point(double x) {
        const int32_t dim = 3;
        const double c[3] = {x, 0.0, 0.0};
        return wdlcoo(&dim, c);
    }
    int32_t pile_point() { return put(pile::EPT, Data().r(1).r(2).r(3)); }
    int32_t lookup(int32_t label, int32_t mode, int32_t type) {
        return wzmemo(&label, &mode, &type);
    }
    // Saves and tells whether the memo accepted the entry (a failure replaces both labels).
    bool save(int32_t source, int32_t result, int32_t mode) {
        const int32_t s = source, r = result;
        wzsave(&source, &result, &mode);
        return source == s && result == r;
    }
};

TEST_F(MemoTest, OpeningAndClosing) {
    const int32_t one = 1;
    EXPECT_EQ(lookup(5, 1, pile::EPT), 0); // an empty memo opens and finds nothing
    EXPECT_EQ(pile::memo_direction(), 1);
    EXPECT_EQ(wzopen(&one), 0); // already open
    EXPECT_EQ(wzclos(), 1);
    EXPECT_EQ(wzclos(), 1); // harmless when closed
    EXPECT_EQ(pile::memo_direction(), 0);
    EXPECT_EQ(wzchng(), 0);
}

// A memo opened in no direction still holds its block, so that only wzclos releases it.
TEST_F(MemoTest, ReleasedOnlyWithoutDirectionAndBlock) {
    EXPECT_TRUE(pile::memo_released());
    for (const int32_t mode : {1, 0, -2}) {
        ASSERT_EQ(wzopen(&mode), 1) << mode;
        EXPECT_EQ(pile::memo_direction(), mode);
        EXPECT_FALSE(pile::memo_released()) << mode;
        wzclos();
        EXPECT_TRUE(pile::memo_released()) << mode;
    }
}

TEST_F(MemoTest, OneSourceWithTwoResultTypes) {
    const int32_t source = db_point(1.0);
    const int32_t ept = pile_point();
    const int32_t lst = put(pile::LST, Data().i(ept));
    lookup(source, 1, pile::EPT);
    EXPECT_TRUE(save(source, ept, 1));
    EXPECT_TRUE(save(source, lst, 1));
    EXPECT_EQ(lookup(source, 1, pile::EPT), ept);
    EXPECT_EQ(lookup(source, 1, pile::LST), lst);
    EXPECT_EQ(lookup(source, 1, pile::PNT), 0);
    EXPECT_EQ(lookup(source + 1000, 1, pile::EPT), 0);
}

TEST_F(MemoTest, PendingEntriesAndTheirCompletion) {
    const int32_t source = db_point(2.0);
    const int32_t ept = pile_point();
    lookup(source, 2, pile::EPT);
    EXPECT_TRUE(save(source, ept, 2));
    EXPECT_EQ(lookup(source, 1, pile::EPT), -1);
    EXPECT_EQ(lookup(source, 2, pile::EPT), ept);
    EXPECT_TRUE(save(source, ept, 3));
    EXPECT_EQ(lookup(source, 1, pile::EPT), ept);
}

TEST_F(MemoTest, ManyEntriesGrowTheBlockAndStaySorted) {
    std::vector<std::pair<int32_t, int32_t>> saved;
    lookup(1, 1, pile::EPT);
    for (int k = 0; k < 150; ++k) {
        const int32_t source = db_point(k);
        const int32_t ept = pile_point();
        saved.push_back({source, ept});
    }
    // Saved in an order that is not the sources' order.
    for (int k = 149; k >= 0; k -= 2)
        ASSERT_TRUE(save(saved[static_cast<std::size_t>(k)].first,
                         saved[static_cast<std::size_t>(k)].second, 1));
    for (int k = 0; k < 150; k += 2)
        ASSERT_TRUE(save(saved[static_cast<std::size_t>(k)].first,
                         saved[static_cast<std::size_t>(k)].second, 1));
    EXPECT_EQ(pile::memo_count(), 150);
    for (const auto& [source, result] : saved)
        EXPECT_EQ(lookup(source, 1, pile::EPT), result);
}

// Entries added at once (a replayed conversion's) land where saving them one by one would put
// them, among held entries of sources on both sides and into an empty memo alike.
TEST_F(MemoTest, AddedEntriesLandWhereTheirSavesWould) {
    std::vector<std::pair<int32_t, int32_t>> made;
    for (int k = 0; k < 60; ++k)
        made.push_back({db_point(k), pile_point()});
    // Saved from the last, so that each save goes below those held.
    lookup(1, 1, pile::EPT);
    for (auto k = made.rbegin(); k != made.rend(); ++k)
        EXPECT_TRUE(save(k->first, k->second, 1));
    const pile::MemoImage all = pile::memo_image();
    ASSERT_EQ(all.words.size(), 180u);
    // Runs of three sources held, then three added, so that the merge interleaves.
    wzclos();
    lookup(1, 1, pile::EPT);
    std::vector<int32_t> added;
    for (int k = 0; k < 60; ++k) {
        const auto& [source, result] = made[static_cast<std::size_t>(k)];
        if (k / 3 % 2 == 0)
            EXPECT_TRUE(save(source, result, 1));
    }
    const pile::MemoImage held = pile::memo_image();
    const auto is_held = [&](int32_t source) {
        for (std::size_t w = 0; w < held.words.size(); w += 3)
            if (held.words[w] == source)
                return true;
        return false;
    };
    for (std::size_t w = 0; w < all.words.size(); w += 3)
        if (!is_held(all.words[w]))
            added.insert(added.end(), all.words.begin() + static_cast<std::ptrdiff_t>(w),
                         all.words.begin() + static_cast<std::ptrdiff_t>(w) + 3);
    ASSERT_TRUE(pile::add_memo_entries(1, added));
    EXPECT_EQ(pile::memo_image().words, all.words);
    for (const auto& [source, result] : made)
        EXPECT_EQ(lookup(source, 1, pile::EPT), result);
    // The upper half held, the lower half added below all of it.
    wzclos();
    lookup(1, 1, pile::EPT);
    const auto half = static_cast<std::ptrdiff_t>(all.words.size() / 2);
    for (std::size_t w = all.words.size() / 2; w < all.words.size(); w += 3)
        EXPECT_TRUE(save(all.words[w], all.words[w + 1], 1));
    ASSERT_TRUE(pile::add_memo_entries(1, {all.words.begin(), all.words.begin() + half}));
    EXPECT_EQ(pile::memo_image().words, all.words);
    wzclos();
    ASSERT_TRUE(pile::add_memo_entries(1, all.words));
    EXPECT_EQ(pile::memo_direction(), 1);
    EXPECT_EQ(pile::memo_image().words, all.words);
    EXPECT_FALSE(pile::add_memo_entries(-1, {})); // open the other way
}

TEST_F(MemoTest, ALargeMemoKeepsEachSourcesEntriesAndCompletesAPendingOneInsideIt) {
    constexpr int n = 1000;
    std::vector<int32_t> sources, points, lists;
    lookup(1, 1, pile::EPT);
    for (int k = 0; k < n; ++k) {
        sources.push_back(db_point(k));
        points.push_back(pile_point());
        lists.push_back(put(pile::LST, Data().i(points.back())));
    }
    const auto at = [](int k) { return static_cast<std::size_t>(k); };
    // In increasing order, as a conversion meets its sources, then a second type for every third
    // source out of order, and one pending entry among them.
    for (int k = 0; k < n; ++k)
        ASSERT_TRUE(save(sources[at(k)], points[at(k)], k == n / 2 ? 2 : 1));
    for (int k = n - 1; k >= 0; k -= 3)
        ASSERT_TRUE(save(sources[at(k)], lists[at(k)], 1));
    EXPECT_EQ(lookup(sources[at(n / 2)], 1, pile::EPT), -1);
    ASSERT_TRUE(save(sources[at(n / 2)], points[at(n / 2)], 3));
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(lookup(sources[at(k)], 1, pile::EPT), points[at(k)]) << k;
        EXPECT_EQ(lookup(sources[at(k)], 1, pile::LST), (n - 1 - k) % 3 == 0 ? lists[at(k)] : 0)
            << k;
    }
    EXPECT_EQ(pile::memo_count(), n + (n + 2) / 3);
}

TEST_F(MemoTest, AGrowthThatCannotDoubleTakesOneStepAndOneThatCannotStepFails) {
    // 200 entries fill the block after its first growth; the 201st needs room for 100 more at
    // least.
    lookup(1, 1, pile::EPT);
    for (int k = 0; k < 200; ++k)
        ASSERT_TRUE(save(db_point(k), pile_point(), 1));
    const int32_t source = db_point(200.0), result = pile_point();
    db::set_memory_cap(db::bytes_in_use() + 100 * 3 * sizeof(int32_t));
    EXPECT_TRUE(save(source, result, 1));
    for (int k = 201; k < 300; ++k)
        ASSERT_TRUE(save(db_point(k), pile_point(), 1));
    const int32_t refused = db_point(300.0), unsaved = pile_point();
    EXPECT_FALSE(save(refused, unsaved, 1));
    db::set_memory_cap(0);
    EXPECT_EQ(pile::memo_count(), 300);
    EXPECT_EQ(lookup(source, 1, pile::EPT), result);
    EXPECT_EQ(lookup(refused, 1, pile::EPT), 0);
}

TEST_F(MemoTest, ALookupInTheOtherDirectionDropsTheEntries) {
    const int32_t source = db_point(3.0);
    lookup(source, 1, pile::EPT);
    ASSERT_TRUE(save(source, pile_point(), 1));
    const int32_t ept = pile_point();
    EXPECT_EQ(lookup(ept, -1, 110004), 0);
    EXPECT_EQ(pile::memo_direction(), -1);
    EXPECT_EQ(pile::memo_count(), 0);
}

// Pile records appended after a mark are freed by its release: in either direction the entries
// naming them go, the older ones stay and still answer.
TEST_F(MemoTest, AMarkReleaseDropsTheEntriesOfTheFreedLabels) {
    struct Entry {
        int32_t source, result, type;
    };
    for (const int32_t direction : {1, -1}) {
        // The pair of a database point and a pile point, in the direction's order.
        const auto entry = [&](double x, int32_t pile_label) {
            int32_t db_label = db_point(x);
            return direction > 0 ? Entry{db_label, pile_label, pile::EPT}
                                 : Entry{pile_label, db_label, wdntyp(&db_label)};
        };
        const Entry older = entry(1.0, pile_point());
        pile::push_mark("MEMOTEST");
        const Entry newer = entry(2.0, pile_point());
        const Entry pending = entry(3.0, pile_point());
        lookup(0, direction, pile::EPT);
        ASSERT_TRUE(save(older.source, older.result, direction));
        ASSERT_TRUE(save(newer.source, newer.result, direction));
        ASSERT_TRUE(save(pending.source, pending.result, 2 * direction));
        pile::release_mark("MEMOTEST");
        EXPECT_EQ(pile::memo_count(), 1) << direction;
        EXPECT_EQ(lookup(older.source, direction, older.type), older.result) << direction;
        EXPECT_EQ(lookup(newer.source, direction, newer.type), 0) << direction;
        EXPECT_EQ(lookup(pending.source, 2 * direction, pending.type), 0) << direction;
        wzclos();
    }
}

TEST_F(MemoTest, FailedSavesGiveErrorLabels) {
    int32_t source = db_point(4.0), result = pile_point(), mode = 1;
    wzsave(&source, &result, &mode); // closed memo
    EXPECT_EQ(wdnerr(&source), 1);
    EXPECT_EQ(wdnerr(&result), 1);
    lookup(1, 1, pile::EPT);
    source = db_point(5.0);
    result = pile_point();
    mode = -1; // the other direction
    wzsave(&source, &result, &mode);
    EXPECT_EQ(wdnerr(&source), 1);
    source = db_point(6.0);
    result = pile_point();
    mode = 3; // nothing pending to complete
    wzsave(&source, &result, &mode);
    EXPECT_EQ(wdnerr(&source), 1);
    source = db_point(7.0);
    result = 99999; // no pile record: its kind cannot be read
    mode = 1;
    wzsave(&source, &result, &mode);
    EXPECT_EQ(wdnerr(&source), 1);
    EXPECT_EQ(pile::memo_count(), 0);
}

TEST_F(MemoTest, ReversalMapsInputRecordsBackOntoTheirLabels) {
    const int32_t a = db_point(1.0), b = db_point(2.0), c = db_point(3.0);
    const int32_t ra = pile_point(), rb = pile_point(), rc = pile_point();
    lookup(a, 1, pile::EPT);
    // Converted in an order unlike the labels' order.
    ASSERT_TRUE(save(c, ra, 1));
    ASSERT_TRUE(save(a, rc, 2)); // a pending entry loses its mark
    ASSERT_TRUE(save(b, rb, 1));
    EXPECT_EQ(wzchng(), 1);
    EXPECT_EQ(pile::memo_direction(), -1);
    const int32_t type = wdntyp(&a);
    EXPECT_EQ(lookup(ra, -1, type), c);
    EXPECT_EQ(lookup(rb, -1, type), b);
    EXPECT_EQ(lookup(rc, -1, type), a);
    EXPECT_EQ(lookup(rc, -1, type + 1), 0);
}

// Reversed, a memo of a few entries and one of many are ordered on their new sources alike, the
// results shuffled or in two ascending runs (objects converted in turn), the second below the first
// or among it, one source shared across them: every result maps back, and of two database labels
// converted to one record the first saved answers.
TEST_F(MemoTest, ReversalOrdersFewAndManyEntriesStably) {
    struct Shape {
        int32_t n, stride, shift, shared;
    };
    for (const Shape& shape : {Shape{5, 7, 3, 3}, Shape{40, 7, 3, 3}, Shape{5, 1, 2, 3},
                               Shape{12, 1, 2, 3}, Shape{8, 1, 5, 4}, Shape{8, 1, 5, 5}}) {
        const int32_t n = shape.n, stride = shape.stride, shift = shape.shift;
        const auto shared = static_cast<std::size_t>(shape.shared);
        SCOPED_TRACE(testing::Message() << n << " " << stride << " " << shift);
        const auto mapped = [&](int32_t k) {
            return static_cast<std::size_t>((stride * k + shift) % n);
        };
        wzclos();
        std::vector<int32_t> sources, results;
        for (int32_t k = 0; k < n; ++k) {
            sources.push_back(db_point(static_cast<double>(k)));
            results.push_back(pile_point());
        }
        // Sources saved in increasing order map to results in a shuffled one (a stride prime to
        // n) or a rotated one, and one more source to a result already taken.
        lookup(sources[0], 1, pile::EPT);
        for (int32_t k = 0; k < n; ++k)
            ASSERT_TRUE(save(sources[static_cast<std::size_t>(k)], results[mapped(k)], 1));
        const int32_t extra = db_point(-1.0);
        ASSERT_TRUE(save(extra, results[shared], 1));
        ASSERT_EQ(wzchng(), 1);
        const int32_t type = wdntyp(&sources[0]);
        for (int32_t k = 0; k < n; ++k)
            EXPECT_EQ(lookup(results[mapped(k)], -1, type), sources[static_cast<std::size_t>(k)])
                << k;
        const pile::MemoImage image = pile::memo_image();
        ASSERT_EQ(image.words.size(), 3 * static_cast<std::size_t>(n + 1));
        for (std::size_t k = 3; k < image.words.size(); k += 3)
            EXPECT_LE(image.words[k - 3], image.words[k]) << n;
        // results[shared] was saved for the source mapped to it first, then for extra.
        int32_t first = 0;
        for (int32_t k = 0; k < n; ++k)
            if (mapped(k) == shared)
                first = sources[static_cast<std::size_t>(k)];
        std::vector<int32_t> of_shared;
        for (std::size_t k = 0; k < image.words.size(); k += 3)
            if (image.words[k] == results[shared])
                of_shared.push_back(image.words[k + 1]);
        EXPECT_EQ(of_shared, (std::vector<int32_t>{first, extra}));
    }
}

} // namespace
} // namespace qrk::test
