// Record format: kind tags, attribute keys and the layout table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "pile/layout.h"
#include "platform/database/messages.h"

namespace qrk::test {
namespace {

int32_t number_of(const std::string& key, int32_t* status) {
    int32_t n = -1;
    vrdtpa(key.data(), &n, status, static_cast<int>(key.size()));
    return n;
}

TEST(Layout, EveryKeyHasItsOwnNumber) {
    std::set<std::pair<char, char>> pairs;
    for (int32_t n = 1; n <= pile::attribute_count; ++n) {
        const std::string key(pile::attribute_key(n));
        ASSERT_EQ(key.size(), 9u);
        pairs.insert({key[0], key[8]});
        int32_t st = -1;
        EXPECT_EQ(number_of(key, &st), n) << key;
        EXPECT_EQ(st, 0);
    }
    EXPECT_EQ(pairs.size(), 55u);
}

TEST(Layout, KeysAreReadByTheirFirstAndNinthCharacters) {
    struct Case {
        std::string key;
        int32_t number, status;
    };
    const Case cases[] = {
        {"TBL_COEFF", 23, 0}, {"TBD_COEFF", 23, 0}, {"TAB_NIVEA", 25, 0},
        {"IDEN_IMA2", 16, 0}, {"COD_GAUC ", -1, 1}, {"COD_GAUC", -1, 1},
        {"cOD_GAUCH", -1, 1}, {"XXXXXXXXX", -1, 1}, {"", -1, 1},
    };
    for (const Case& c : cases) {
        int32_t st = -1;
        EXPECT_EQ(number_of(c.key, &st), c.number) << '"' << c.key << '"';
        EXPECT_EQ(st, c.status) << '"' << c.key << '"';
    }
    EXPECT_EQ(db::message_trace().back().name, "VRDTPA");
}

TEST(Layout, TableLookupAndItsRange) {
    struct Case {
        int32_t kind, number, status, value_kind, offset;
    };
    const Case cases[] = {
        {2, 34, 0, 1, 13},  // DBL__LONG of a CBL stored at 13
        {3, 18, 0, 2, 9},   // NBR_COEFU of a CRB through the label at 9
        {10, 20, 0, 3, 29}, // NBR_CONST of an LCB counted from 33
        {18, 34, 0, 4, -1}, // DBL__LONG of an ARE is the constant -1
        {12, 26, 0, 5, 5},  // TBD_PARAM of an LPR
        {15, 27, 0, 6, 8},  // DIM_ESPAC of an ECA derived
        {1, 8, 0, 0, 0},    // COD_PARAM: no such attribute in a PNT
        {0, 1, 1, 0, 0},    {34, 1, 1, 0, 0}, {1, 0, 1, 0, 0}, {1, 56, 1, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t st = -1, vk = 0, off = 0;
        vrdtab(&c.kind, &c.number, &vk, &off, &st);
        EXPECT_EQ(st, c.status) << c.kind << "/" << c.number;
        if (c.status == 0) {
            EXPECT_EQ(vk, c.value_kind) << c.kind << "/" << c.number;
            EXPECT_EQ(off, c.offset) << c.kind << "/" << c.number;
        }
    }
}

TEST(Layout, TagsInCodeOrder) {
    EXPECT_EQ(pile::kind_tag(1), "PNT");
    EXPECT_EQ(pile::kind_tag(20), "FAC");
    EXPECT_EQ(pile::kind_tag(33), "LOI");
    EXPECT_EQ(pile::kind_tag(34), "");
    EXPECT_EQ(pile::attribute_text(31), "Param. limitatif fin   en U");
}

} // namespace
} // namespace qrk::test
