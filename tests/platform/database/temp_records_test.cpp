// Temporary record stores: numbered records written, rewritten, read and counted, and the statuses
// of requests outside a store's records.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/database/temp_records.h"

namespace {

// Drives numbered record stores through their whole life: open, append, overwrite, read, count,
// empty and close. Each call takes the handle that qgmuop returned and reports through a status,
// which is 0 on success, 1 where the handle or the opening itself is refused, and 2 where the
// store exists but the request does not fit it. Closing sets the caller's handle to 0, so a test
// that needs a stale handle copies it first.
struct Record {
    double t;
    int32_t label;
    int32_t code;
};

// The key travels with an explicit length and without its terminator, so a shorter name is padded
// with a blank to seven characters. EXPECT is used because the fatal ASSERT form cannot return
// from a function that yields a value.
int32_t inquire(int32_t store, const char* key, int len) {
    int32_t value = -1, st = 0;
    qgmuin(&store, key, &value, &st, len);
    EXPECT_EQ(st, 0) << key;
    return value;
}

TEST(TempRecords, RecordsAreNumberedFromOne) {
    const int32_t length = sizeof(Record), per_block = 2;
    int32_t store = 0, st = 0, number = 0;
    qgmuop(&length, &per_block, &store, &st);
    ASSERT_EQ(st, 0);
    for (int32_t i = 1; i <= 5; ++i) {
        const Record r{0.5 * i, 100 + i, -i};
        qgmbws(&store, &r, &length, &number, &st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(number, i);
    }
    EXPECT_EQ(inquire(store, "TOPDATA", 7), 5);
    EXPECT_EQ(inquire(store, "NBDATA ", 7), 5);
    // Five records at two per block need three blocks, the last one half full.
    EXPECT_EQ(inquire(store, "NBBLOCK", 7), 3);

    // Rewriting a record with fewer bytes clears the rest of it.
    const double shorter = 9.0;
    const int32_t eight = 8, third = 3;
    qgmbwd(&store, &shorter, &eight, &third, &st);
    ASSERT_EQ(st, 0);
    Record back{};
    qgmbre(&store, &third, &length, &back, &st);
    EXPECT_EQ(back.t, 9.0);
    // Record 3 was written with label 103; the 8 bytes of the shorter write cover just t, so the
    // label now reads 0.
    EXPECT_EQ(back.label, 0);
    const int32_t fifth = 5;
    qgmbre(&store, &fifth, &length, &back, &st);
    EXPECT_EQ(back.label, 105);
    // Writing record count + 1 appends.
    const int32_t sixth = 6;
    qgmbwd(&store, &shorter, &eight, &sixth, &st);
    EXPECT_EQ(inquire(store, "TOPDATA", 7), 6);

    // Emptying drops the records and blocks but keeps the store open, which is why the two
    // inquiries after it still succeed.
    qgmuvs(&store, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(inquire(store, "TOPDATA", 7), 0);
    EXPECT_EQ(inquire(store, "NBBLOCK", 7), 0);
    qgmucl(&store, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(store, 0);
}

TEST(TempRecords, RequestsOutsideTheStore) {
    const int32_t length = 8, per_block = 10;
    int32_t store = 0, closed = 0, st = 0, number = 0;
    qgmuop(&length, &per_block, &store, &st);
    qgmuop(&length, &per_block, &closed, &st);
    const double x = 1.5;
    qgmbws(&store, &x, &length, &number, &st);
    // Closing zeroes the variable passed to it, so the old handle value is saved here to test a
    // store that was really open once.
    const int32_t kept = closed;
    qgmucl(&closed, &st);

    struct Case {
        const char* what;
        int32_t handle, number, length, status;
    };
    const Case reads[] = {
        {"no store", 0, 1, 8, 1},
        {"closed store", kept, 1, 8, 1},
        {"unknown handle", 999, 1, 8, 1},
        {"record 0", store, 0, 8, 2},
        {"beyond the count", store, 2, 8, 2},
        {"longer than a record", store, 1, 9, 2},
        {"no bytes", store, 1, 0, 2},
    };
    for (const Case& k : reads) {
        // Two doubles give 16 bytes of room, enough for the 9-byte request even if it were carried
        // out.
        std::array<double, 2> out{-1.0, -1.0};
        qgmbre(&k.handle, &k.number, &k.length, out.data(), &st);
        EXPECT_EQ(st, k.status) << k.what;
        EXPECT_EQ(out[0], -1.0) << k.what;
    }
    // The store holds one record, so number 2 would append, while number 3 would leave a gap and
    // is refused.
    const Case writes[] = {
        {"no store", 0, 1, 8, 1},
        {"a gap", store, 3, 8, 2},
        {"record 0", store, 0, 8, 2},
        {"longer than a record", store, 1, 12, 2},
    };
    for (const Case& k : writes) {
        const std::array<double, 2> in{2.0, 2.0};
        qgmbwd(&k.handle, in.data(), &k.length, &k.number, &st);
        EXPECT_EQ(st, k.status) << k.what;
    }
    int32_t value = -1;
    qgmuin(&store, "LASTONE", &value, &st, 7);
    EXPECT_EQ(st, 2);
    qgmuin(&kept, "TOPDATA", &value, &st, 7);
    EXPECT_EQ(st, 1);
    const int32_t zero = 0;
    int32_t refused = -1;
    qgmuop(&zero, &per_block, &refused, &st);
    EXPECT_EQ(st, 1);
    qgmucl(&closed, &st);
    EXPECT_EQ(st, 1);
    // The count is still 1, so the refused writes added no record.
    EXPECT_EQ(inquire(store, "TOPDATA", 7), 1);
    qgmucl(&store, &st);
}

// A store opened after others were closed starts empty, whatever record length they had: none of
// their records reads in it, and a record written short reads zero beyond its bytes.
TEST(TempRecords, StoreOpenedAfterACloseStartsEmpty) {
    const int32_t per_block = 4;
    // The lengths shrink and then grow, so each store differs in record length from the one closed
    // before it.
    const int32_t lengths[] = {24, 16, 40};
    for (const int32_t length : lengths) {
        int32_t store = 0, st = 0, number = 0;
        qgmuop(&length, &per_block, &store, &st);
        ASSERT_EQ(st, 0) << length;
        EXPECT_EQ(inquire(store, "NBDATA ", 7), 0) << length;
        const int32_t first = 1;
        std::array<double, 5> out{-1.0, -1.0, -1.0, -1.0, -1.0};
        qgmbre(&store, &first, &length, out.data(), &st);
        EXPECT_EQ(st, 2) << length;
        const double t = 0.25 * length;
        const int32_t eight = 8;
        // Six records at four per block reach into a second block, and each write fills just the
        // first 8 bytes.
        for (int32_t i = 1; i <= 6; ++i) {
            qgmbws(&store, &t, &eight, &number, &st);
            ASSERT_EQ(st, 0) << length;
            EXPECT_EQ(number, i) << length;
        }
        const int32_t last = 6;
        qgmbre(&store, &last, &length, out.data(), &st);
        ASSERT_EQ(st, 0) << length;
        EXPECT_EQ(out[0], t) << length;
        // A record has 3, 2 or 5 words for these lengths; the words after the first held -1 or an
        // earlier result and must now be zero.
        for (int32_t k = 1; k < length / 8; ++k)
            EXPECT_EQ(out[static_cast<std::size_t>(k)], 0.0) << length << " word " << k;
        qgmucl(&store, &st);
        EXPECT_EQ(st, 0) << length;
    }
}

} // namespace
