// Pile store: creation, growth, shrink, increment, end, and the mended creation fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "pile/marks.h"
#include "pile/store.h"
#include "pile/writers.h"
#include "pile_fixture.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"

namespace qrk::test {
namespace {

using pile::allocated_size;
using pile::top;

class StoreTest : public PileTest {};

TEST_F(StoreTest, CreationHoldsOneIncrementAndAnEmptyPile) {
    EXPECT_EQ(allocated_size(), 512000);
    EXPECT_EQ(top(), 1);
    EXPECT_EQ(pile::record_count(), 0);
    EXPECT_TRUE(pile::has_block());
}

TEST_F(StoreTest, GrowthTakesSeveralIncrementsInOneCall) {
    int32_t st = 0;
    const int32_t n = 3 * 512000;
    vlbinc(&n, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(allocated_size(), 4 * 512000);
}

TEST_F(StoreTest, LargeRecordGrowsTheStoreAndKeepsEarlierRecords) {
    const int32_t first = put(12, Data().r(1.5).r(2.5));
    std::vector<unsigned char> big(700000, 0xab);
    int32_t n = static_cast<int32_t>(big.size()), label = 0;
    vlwrec(&n, big.data(), &label);
    ASSERT_NE(label, 0);
    EXPECT_EQ(allocated_size(), 2 * 512000);
    double p[2] = {};
    int32_t len = 0;
    vlrrec(&first, &len, p);
    EXPECT_EQ(len, 16);
    EXPECT_EQ(p[1], 2.5);
}

TEST_F(StoreTest, ShrinkGivesBackWholeIncrementsAboveTheTop) {
    int32_t st = 0, value = 1000;
    const int32_t set = 2;
    vztinc(&set, &value, &st);
    ASSERT_EQ(st, 0);
    // 512000 bytes held; a top of 509501 leaves 2500 free: two increments of 1000 go back.
    std::vector<unsigned char> data(509500 - 4, 0);
    int32_t n = static_cast<int32_t>(data.size()), label = 0;
    vlwrec(&n, data.data(), &label);
    ASSERT_EQ(top(), 509501);
    vlbdan(&st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(allocated_size(), 510000);
    EXPECT_EQ(db::message_trace().back().name, "VLBDAN");
}

TEST_F(StoreTest, ReleasingAMarkGivesTheStorageBack) {
    const std::size_t start = db::bytes_reserved();
    int32_t st = 0;
    constexpr std::string_view mark = "MANY";
    vlbmem(mark.data(), &st, static_cast<int>(mark.size()));
    // 30 000 curves of three records each take the pile well past ten increments.
    const int32_t dim = 3, n = 4;
    const double c[12] = {0, 0, 0, 1, 0.5, -1, 0.25, -0.5, 0.3, -0.25, 0, 0.7};
    const double a = 0.0, b = 1.0;
    for (int k = 0; k < 30000 && st == 0; ++k) {
        int32_t ecb = 0, cbl = 0, crb = 0;
        vwrecb(&dim, &n, c, &ecb, &st);
        vwrcbl(&ecb, &a, &b, &cbl, &st);
        vwrcrb(&cbl, &crb, &st);
    }
    ASSERT_EQ(st, 0);
    ASSERT_GT(allocated_size(), 10 * 512000);
    EXPECT_GT(db::bytes_reserved(), start + 9 * 512000);
    vlbbak(mark.data(), &st, static_cast<int>(mark.size()));
    EXPECT_EQ(st, 0);
    EXPECT_EQ(allocated_size(), 512000);
    EXPECT_LE(db::bytes_reserved(), start + 512000);
}

TEST_F(StoreTest, RecordsBelowAMarkReadBackAfterTheStorageMovesBothWays) {
    const int32_t first = put(12, Data().r(1.5).r(-2.25));
    // The first record's second real through a view taken at the call, -1 when it holds none.
    const auto second_real = [first] {
        const pile::RecordView view = pile::record_view();
        int32_t word = 0;
        return view.header_word(first, &word) ? view.real(first + 12) : -1.0;
    };
    int32_t st = 0;
    constexpr std::string_view mark = "MOVES";
    vlbmem(mark.data(), &st, static_cast<int>(mark.size()));
    // Growth past the reserve moves the storage; the give-back of a release moves it again.
    std::vector<unsigned char> big(4 * 512000, 0x5a);
    int32_t n = static_cast<int32_t>(big.size()), label = 0;
    vlwrec(&n, big.data(), &label);
    ASSERT_NE(label, 0);
    double p[2] = {};
    int32_t len = 0;
    vlrrec(&first, &len, p);
    EXPECT_EQ(len, 16);
    EXPECT_EQ(p[1], -2.25);
    EXPECT_EQ(second_real(), -2.25);
    int32_t word = 0;
    ASSERT_TRUE(pile::record_view().header_word(label, &word));
    EXPECT_EQ(pile::record_view().word(label + n), 0x5a5a5a5a);
    EXPECT_EQ(pile::record_view().end, pile::top());
    vlbbak(mark.data(), &st, static_cast<int>(mark.size()));
    ASSERT_EQ(allocated_size(), 512000);
    p[0] = p[1] = 0.0;
    vlrrec(&first, &len, p);
    EXPECT_EQ(len, 16);
    EXPECT_EQ(p[0], 1.5);
    EXPECT_EQ(p[1], -2.25);
    EXPECT_EQ(second_real(), -2.25);
    EXPECT_FALSE(pile::record_view().header_word(label, &word));
    // Above the shrunken block nothing is readable any more.
    EXPECT_FALSE(pile::read_word(512000 - 3 + 1, &len));
    // After the end no view holds a record; a new pile's view holds its own.
    vlbend(&st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(pile::record_view().end, 1);
    EXPECT_EQ(second_real(), -1.0);
    vlbini(&st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(put(12, Data().r(0.6).r(-0.8)), first);
    EXPECT_EQ(second_real(), -0.8);
}

// A caller that names the pile's own block to the allocator shrinks or frees it under the pile:
// the pile's reads and writes then fail with their statuses, never touching storage that is gone,
// and a new pile works.
TEST_F(StoreTest, TheBlockShrunkOrFreedFromOutsideLeavesNoReadOfStorageGone) {
    const int32_t first = put(12, Data().r(1.5).r(-2.25));
    // The offset a caller releasing blocks by offset would name: the one whose bytes are the
    // pile's.
    int64_t offset = pile::block_offset();
    ASSERT_NE(offset, 0);
    ASSERT_EQ(db::block_bytes(offset).data(), pile::record_view().data);
    const int32_t one = 1, size = allocated_size(), keep = 8;
    int32_t st = 0, len = 0;
    double p[2] = {};
    const int32_t amount = size - keep;
    acrdan(&one, &size, &amount, nullptr, &offset, &st);
    ASSERT_EQ(st, 0);
    vlrrec(&first, &len, p);
    EXPECT_EQ(len, 0);
    int32_t word = 0;
    EXPECT_FALSE(pile::record_view().header_word(first, &word));
    crdelt(&one, &size, nullptr, &offset, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(pile::record_view().data, nullptr);
    EXPECT_FALSE(pile::record_view().header_word(first, &word));
    EXPECT_FALSE(pile::read_word(first, &word));
    std::vector<unsigned char> data(4 * 1024, 0x5a);
    int32_t n = static_cast<int32_t>(data.size()), label = 0;
    vlwrec(&n, data.data(), &label);
    EXPECT_EQ(label, 0);
    vlbend(&st);
    vlbini(&st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(put(12, Data().r(0.6).r(-0.8)), first);
    p[0] = p[1] = 0.0;
    vlrrec(&first, &len, p);
    EXPECT_EQ(len, 16);
    EXPECT_EQ(p[1], -0.8);
}

TEST_F(StoreTest, IncrementModes) {
    struct Case {
        int32_t mode, value, status, increment_after, value_after;
    };
    const Case cases[] = {
        {1, 0, 0, 512000, 512000}, // read
        {2, 0, 1, 512000, 0},      // refused: below 1
        {2, 1000, 0, 1000, 1000},  // set
        {3, 0, 0, 512000, 512000}, // reset
        {7, 5, 2, 512000, 5},      // unknown mode
    };
    for (const Case& c : cases) {
        int32_t value = c.value, st = -99;
        vztinc(&c.mode, &value, &st);
        EXPECT_EQ(st, c.status) << "mode " << c.mode;
        EXPECT_EQ(value, c.value_after) << "mode " << c.mode;
        EXPECT_EQ(pile::growth_increment(), c.increment_after) << "mode " << c.mode;
        EXPECT_EQ(db::message_trace().back().name, "VZTINC");
        EXPECT_EQ(db::message_trace().back().status, c.status);
    }
}

TEST_F(StoreTest, EndReleasesTheBlockAndEmptiesThePile) {
    put(12, Data().r(1.0));
    int32_t st = 0;
    vlbend(&st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(allocated_size(), 0);
    EXPECT_EQ(top(), 1);
    EXPECT_FALSE(pile::has_block());
}

int flushes = 0;
int32_t count_flush() {
    ++flushes;
    return 0;
}

TEST_F(StoreTest, EndRunsTheRegisteredCacheFlushFirst) {
    flushes = 0;
    pile::set_flush_hook(count_flush);
    int32_t st = 0;
    vlbend(&st);
    pile::set_flush_hook(nullptr);
    EXPECT_EQ(flushes, 1);
}

int32_t throwing_flush() {
    throw std::bad_alloc();
}

TEST_F(StoreTest, EndWhoseFlushThrowsGivesStatusOneAndReportsIt) {
    pile::set_flush_hook(throwing_flush);
    db::clear_message_trace();
    int32_t st = -1;
    vlbend(&st);
    pile::set_flush_hook(nullptr);
    EXPECT_EQ(st, 1);
    const auto trace = db::message_trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().name, "VLBEND");
    EXPECT_EQ(trace.back().status, 1);
    // The block is still held, and a second end releases it.
    EXPECT_TRUE(pile::has_block());
    vlbend(&st);
    EXPECT_EQ(st, 0);
    EXPECT_FALSE(pile::has_block());
}

TEST_F(StoreTest, FailedCreationClaimsNoSpaceAndAppendsRefuse) {
    int32_t st = 0;
    vlbend(&st);
    db::set_memory_cap(db::bytes_in_use() + 1000);
    vlbini(&st);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(allocated_size(), 0);
    int32_t n = 8, label = -1;
    const double x = 1.0;
    vlwrec(&n, &x, &label);
    EXPECT_EQ(label, 0);
    EXPECT_EQ(top(), 1);
    db::set_memory_cap(0);
    // Once memory is back, the first append creates the store itself.
    vlwrec(&n, &x, &label);
    EXPECT_EQ(label, 1);
    EXPECT_EQ(allocated_size(), 512000);
}

TEST_F(StoreTest, FailedGrowthLeavesThePileUnchanged) {
    const int32_t first = put(12, Data().r(4.0));
    const int32_t top_before = top();
    db::set_memory_cap(db::bytes_in_use() + 1000);
    std::vector<unsigned char> big(600000, 1);
    int32_t n = static_cast<int32_t>(big.size()), label = -1, st = 0;
    vlwrec(&n, big.data(), &label);
    EXPECT_EQ(label, 0);
    vlbinc(&n, &st);
    EXPECT_EQ(st, 1);
    db::set_memory_cap(0);
    EXPECT_EQ(top(), top_before);
    EXPECT_EQ(allocated_size(), 512000);
    double x = 0.0;
    int32_t len = 0;
    vlrrec(&first, &len, &x);
    EXPECT_EQ(x, 4.0);
}

TEST_F(StoreTest, RecordsOfEveryShortLengthReadBackWhole) {
    // Each length copies by its own way (a few bytes, one or two words, one or two double words,
    // the library copy): every byte must land once, none beside the record.
    std::vector<unsigned char> source(72);
    for (std::size_t k = 0; k < source.size(); ++k)
        source[k] = static_cast<unsigned char>(k + 1);
    for (int32_t n = 1; n <= 72; ++n) {
        int32_t label = 0;
        vlwrec(&n, source.data(), &label);
        ASSERT_NE(label, 0);
        std::vector<unsigned char> back(74, 0xee);
        int32_t length = 0;
        vlrrec(&label, &length, back.data());
        EXPECT_EQ(length, n);
        EXPECT_TRUE(std::equal(source.begin(), source.begin() + n, back.begin())) << n;
        EXPECT_EQ(back[static_cast<std::size_t>(n)], 0xee) << n;
    }
    // Overlapping ranges copy as memmove copies them, forwards and backwards.
    for (std::size_t n : {3u, 4u, 6u, 8u, 12u, 16u, 24u, 33u, 48u, 64u}) {
        for (const std::ptrdiff_t shift : {-2, 2, 20}) {
            std::vector<unsigned char> a(96), b;
            for (std::size_t k = 0; k < a.size(); ++k)
                a[k] = static_cast<unsigned char>(k);
            b = a;
            pile::copy_bytes(a.data() + 8 + shift, a.data() + 8, n);
            std::memmove(b.data() + 8 + shift, b.data() + 8, n);
            EXPECT_EQ(a, b) << n << " " << shift;
        }
    }
}

TEST_F(StoreTest, ATrackedSpanHoldsWhatItsAccessesUnderTheLineTouched) {
    const int32_t a = put(12, Data().r(1.5));
    const int32_t b = put(12, Data().r(2.5).r(3.5));
    const int32_t records = pile::record_count();
    const int32_t c = put(12, Data().r(4.5));
    const int32_t line = top();
    {
        pile::SpanTracking span(line);
        ASSERT_TRUE(span.intact());
        double x = 0.0;
        ASSERT_TRUE(pile::read_real(b + 12, &x));
        ASSERT_TRUE(pile::write_real(c + 4, 9.5));
        ASSERT_TRUE(pile::write_real(c + 4, 10.5));
        // Above the line: a record made and read is none of the span.
        const int32_t d = put(12, Data().r(5.5));
        ASSERT_TRUE(pile::read_real(d + 4, &x));
        EXPECT_TRUE(span.intact());
        EXPECT_EQ(span.first(), b + 12);
        EXPECT_EQ(span.end(), c + 12);
        ASSERT_EQ(span.writes().size(), 2u);
        const auto before = [&](std::size_t k) {
            double v = 0.0;
            std::memcpy(&v, span.writes()[k].before.data(), sizeof v);
            return v;
        };
        EXPECT_EQ(span.writes()[0].pos, c + 4);
        EXPECT_EQ(before(0), 4.5);
        EXPECT_EQ(before(1), 9.5);
        EXPECT_FALSE(pile::bytes_equal(c + 4, span.writes()[0].before));
        const double two_and_a_half = 2.5;
        EXPECT_TRUE(pile::bytes_equal(b + 4, std::as_bytes(std::span(&two_and_a_half, 1))));
    }
    // Once ended, the floor serves a conversion again.
    pile::set_access_floor(b);
    double x = 0.0;
    ASSERT_TRUE(pile::read_real(a + 4, &x));
    EXPECT_TRUE(pile::accessed_below_floor());
    // A floor held refuses a span; a floor set or a top moved under the line spoils one.
    {
        pile::SpanTracking span(line);
        EXPECT_FALSE(span.intact());
    }
    pile::set_access_floor(1);
    {
        pile::SpanTracking span(line);
        pile::set_access_floor(b);
        EXPECT_FALSE(span.intact());
        ASSERT_TRUE(pile::read_real(a + 4, &x));
        EXPECT_TRUE(pile::accessed_below_floor()) << "the conversion's floor took its own notes";
        pile::set_access_floor(1);
    }
    {
        pile::SpanTracking span(line);
        pile::restore_top(c, records);
        EXPECT_FALSE(span.intact());
    }
}

TEST(AllocationWrappers, TranslateTheAllocatorStatuses) {
    int64_t offset = 0;
    int32_t st = 0;
    const int32_t threshold = 1, small = 1, count = 64;
    badaoc(&small, &threshold, nullptr, &offset, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(offset, 0); // not above the threshold: no block
    badaoc(&count, &threshold, nullptr, &offset, &st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(offset, 0);
    int64_t stale = offset;
    const int32_t ignored = 0;
    baddoc(&count, &ignored, nullptr, &offset, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(offset, 0);
    baddoc(&count, &ignored, nullptr, &stale, &st); // a released block: crdelt 1 -> 1
    EXPECT_EQ(st, 1);
    const int32_t one = 1, amount = 8;
    baddan(&one, &count, &amount, nullptr, &stale, &st); // no such block: 2 -> 2
    EXPECT_EQ(st, 2);
}

TEST(AllocationWrappers, GrowthWithoutABlockCopiesTheBaseArray) {
    unsigned char base[4] = {1, 2, 3, 4};
    int64_t offset = 0;
    int32_t st = 0;
    const int32_t size = 4, increment = 4, threshold = 1;
    badioc(&size, &increment, &threshold, base, &offset, &st);
    ASSERT_EQ(st, 0);
    auto bytes = db::block_bytes(offset);
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(static_cast<int>(bytes[3]), 4);
    EXPECT_EQ(static_cast<int>(bytes[4]), 0);
    const int32_t one = 1;
    crdelt(&one, &size, nullptr, &offset, &st);
    EXPECT_EQ(st, 0);
}

} // namespace
} // namespace qrk::test
