// Sorting and searching fixed-width character tables.
#include <gtest/gtest.h>

#include <string>

#include "platform/database/char_tables.h"

namespace qrk::test {
namespace {

// Entries of width 4, compared on positions 1 to 3; the fourth character shows the order in which
// equal names were given.
std::string sorted(std::string table, int32_t first = 1, int32_t last = 3) {
    // The table is one run of characters without separators, so its size must be a multiple of 4.
    const int32_t count = static_cast<int32_t>(table.size() / 4);
    int32_t st = -1;
    qchtri(table.data(), &count, &first, &last, &st, 4);
    EXPECT_EQ(st, 0);
    return table;
}

TEST(CharTables, SortByCharacterCodeOnTheComparedPositions) {
    // bbb1 stays ahead of bbb3, as given: the sort is stable.
    EXPECT_EQ(sorted("bbb1aaa2bbb3 zz4"), " zz4aaa2bbb1bbb3");
    // Upper case before lower case, blanks first, bytes above 127 after ASCII.
    EXPECT_EQ(sorted("a  1\xe9  2A  3   4"), "   4A  3a  1\xe9  2");
    // Only the second character counts: ya22 and za03 tie on a and keep their order, ahead of xb11
    // with b.
    EXPECT_EQ(sorted("xb11ya22za03", 2, 2), "ya22za03xb11");
}

// Positions count from 1. When found is 0, position is where the key would have to be inserted.
struct Search {
    int32_t status, position, found;
};

Search find(const std::string& table, const std::string& key, int32_t first = 1, int32_t last = 3) {
    const int32_t count = static_cast<int32_t>(table.size() / 4);
    Search s{-1, -1, -1};
    qchexj(table.data(), &count, key.data(), &first, &last, &s.position, &s.found, &s.status, 4,
           static_cast<int>(key.size()));
    return s;
}

TEST(CharTables, BinarySearchOnTheComparedPositions) {
    // Already in order on positions 1 to 3, as a binary search requires.
    const std::string table = " zz4aaa2bbb1bbb3ccc5";
    struct Case {
        std::string key;
        int32_t position, found;
    };
    // Among equal entries the first is reported, so bbb gives 3, not 4. abc falls between aaa and
    // bbb, also at 3, and zzz gives 6, one past the five entries.
    const Case cases[] = {
        {"aaa", 2, 1}, {"bbb", 3, 1}, {"ccc", 5, 1}, {" zz", 1, 1},
        {"abc", 3, 0}, {"zzz", 6, 0}, {"   ", 1, 0}, {"aa", 2, 0},
    };
    for (const Case& c : cases) {
        const Search s = find(table, c.key);
        EXPECT_EQ(s.status, 0) << c.key;
        EXPECT_EQ(s.position, c.position) << c.key;
        EXPECT_EQ(s.found, c.found) << c.key;
    }
    // A short key is padded with blanks.
    EXPECT_EQ(find("a  1b  2", "b").found, 1);
    // An empty table gives the first position.
    EXPECT_EQ(find("", "abc").position, 1);
}

TEST(CharTables, RefusedArguments) {
    std::string table = "abc1abd2";
    const int32_t count = 2, negative = -1;
    struct Field {
        int32_t first, last;
    };
    // The three ranges start before position 1, end before they start, and run past the width of
    // 4.
    for (const Field f : {Field{0, 3}, Field{3, 2}, Field{1, 5}}) {
        int32_t st = 0;
        qchtri(table.data(), &count, &f.first, &f.last, &st, 4);
        EXPECT_EQ(st, 1);
        EXPECT_EQ(find(table, "abc", f.first, f.last).status, 1);
    }
    int32_t st = 0;
    const int32_t first = 1, last = 3;
    qchtri(table.data(), &negative, &first, &last, &st, 4);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(table, "abc1abd2");
}

} // namespace
} // namespace qrk::test
