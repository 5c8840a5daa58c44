// Option sets: items by 16-character key.
#include <array>
#include <string>

#include "platform/database/db_fixture.h"
#include "platform/database/option_sets.h"

namespace qrk::db::test {
namespace {

using OptionSets = Database;

TEST_F(OptionSets, ItemsWrittenAndReadByKey) {
    int32_t set = 0;
    wdopar(&set);
    const int32_t order = W_CST_G2;
    const double tolerance = 1e-6;
    // Text is passed with its length after the other arguments, here 10 for CODE_ORDER. When two
    // texts are passed, as for SHAPE, the lengths follow in the same order: 5 for the key, 7 for
    // the value.
    wdwpai(&set, "CODE_ORDER", &order, 10);
    wdwpad(&set, "TOLERANCE", &tolerance, 9);
    wdwpac(&set, "SHAPE", "SPECIAL", 5, 7);
    const int32_t image = 1;
    wdwpai(&set, "IMAGE", &image, 5);
    const int32_t replaced = 0;
    // Trailing blanks do not count, so this padded key names the existing IMAGE item and replaces
    // its value. The set ends with 4 items, not 5.
    wdwpai(&set, "IMAGE           ", &replaced, 16);
    wdxpar(&set);
    EXPECT_EQ(wdnerr(&set), 0);
    EXPECT_EQ(wdnsiz(&set), 4);

    int32_t found = -1;
    int32_t value = -1;
    wdrpai(&set, "CODE_ORDER", &found, &value, 10);
    // Found flag and value are checked in one number: found 1 and value 1003 give 11003.
    EXPECT_EQ(found * 10000 + value, 10000 + 1003);
    wdrpai(&set, "IMAGE", &found, &value, 5);
    EXPECT_EQ(found * 10 + value, 10);
    double real = 0.0;
    wdrpad(&set, "TOLERANCE       ", &found, &real, 16);
    EXPECT_EQ(real, 1e-6);
    std::array<char, 32> text{};
    wdrpac(&set, "SHAPE", &found, text.data(), 5, 32);
    // The text fills the whole buffer, 7 letters and 25 blanks, with no terminator. A shorter
    // buffer receives only as many letters as it holds.
    EXPECT_EQ(std::string(text.data(), 32), "SPECIAL" + std::string(25, ' '));
    std::array<char, 4> cut{};
    wdrpac(&set, "SHAPE", &found, cut.data(), 5, 4);
    EXPECT_EQ(std::string(cut.data(), 4), "SPEC");

    // A missing key is an ordinary answer, with found and value both 0 and no error. A key that
    // exists but holds another kind also gives found 0, but sets 102.
    wdrpai(&set, "ACCES_WAY", &found, &value, 9);
    EXPECT_EQ(found * 10 + value, 0);
    EXPECT_EQ(wdnerr(&set), 0);
    wdrpai(&set, "TOLERANCE", &found, &value, 9); // holds a real
    EXPECT_EQ(found, 0);
    EXPECT_EQ(wdnerr(&set), 102);

    // Room for four keys of 16 characters each, filled with blanks and returned in the order in
    // which the items were first written.
    std::array<char, 4 * 16> keys{};
    int32_t count = 0;
    wdrpar(&set, &count, keys.data(), 16);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(keys.data(), 64), "CODE_ORDER      TOLERANCE       SHAPE           "
                                            "IMAGE           ");
    // Closed: no more items (reported once the earlier error is cleared, which it does not
    // overwrite).
    wdwpai(&set, "ORDER", &order, 5);
    EXPECT_EQ(wdnerr(&set), 102);
    wdwerrc(set, 0);
    wdwpai(&set, "ORDER", &order, 5);
    EXPECT_EQ(wdnerr(&set), 1);
}

TEST_F(OptionSets, BadSetsAndKeysAreRefused) {
    const int32_t p = point({1.0});
    int32_t found = 1;
    int32_t value = 5;
    wdrpai(&p, "IMAGE", &found, &value, 5);
    // An object that is not an option set gives 0 for both outputs as well as status 101, so the
    // old 1 and 5 do not survive.
    EXPECT_EQ(found * 10 + value, 0);
    EXPECT_EQ(wdnerr(&p), 101);
    int32_t set = 0;
    wdopar(&set);
    wdwpai(&set, "    ", &value, 4);
    EXPECT_EQ(wdnerr(&set), 1);
    wdwerrc(set, 0);
    // Fills the set to its limit of 152 items, KEY_0 to KEY_151. One more is refused with status 1
    // and leaves the size and the last item intact.
    for (int32_t k = 0; k < 152; ++k) {
        const std::string name = "KEY_" + std::to_string(k);
        wdwpai(&set, name.c_str(), &k, static_cast<int>(name.size()));
    }
    EXPECT_EQ(wdnerr(&set), 0);
    wdwpai(&set, "ONE_TOO_MANY", &value, 12);
    EXPECT_EQ(wdnerr(&set), 1);
    EXPECT_EQ(wdnsiz(&set), 152);
    wdrpai(&set, "KEY_151", &found, &value, 7);
    EXPECT_EQ(found * 1000 + value, 1000 + 151);
    // A key longer than 16 characters is cut.
    int32_t other = 0;
    wdopar(&other);
    const int32_t three = 3;
    wdwpai(&other, "A_KEY_LONGER_THAN_SIXTEEN", &three, 25);
    wdrpai(&other, "A_KEY_LONGER_THA", &found, &value, 16);
    EXPECT_EQ(found * 10 + value, 13);
}

// A key matches only the whole of an item's key: one that starts another key, or runs on past
// a blank inside it, names a different item or none.
TEST_F(OptionSets, KeysMatchWholeNotByPrefix) {
    int32_t set = 0;
    wdopar(&set);
    const int32_t one = 1, two = 2, three = 3;
    // The longer key is stored first, so a search by prefix would answer SIDE with 1 instead of 2.
    wdwpai(&set, "SIDE A", &one, 6);
    wdwpai(&set, "SIDE", &two, 4);
    // Exactly 16 characters, so this key has no trailing blank to mark its end.
    wdwpai(&set, "SIXTEEN_LETTERSX", &three, 16);
    wdxpar(&set);
    struct Case {
        std::string key;
        int32_t found_and_value; // found * 10 + value
    };
    // Blanks at the end are ignored, but the blank inside SIDE A is part of the key. Misses expect
    // 0, that is, found 0 and value 0.
    const Case cases[] = {{"SIDE", 12},
                          {"SIDE   ", 12},
                          {"SIDE A", 11},
                          {"SIDE A  ", 11},
                          {"SID", 0},
                          {"SIDE B", 0},
                          {"SIDE AB", 0},
                          {"SIXTEEN_LETTERSX", 13},
                          {"SIXTEEN_LETTERS", 0},
                          {"", 0}};
    for (const Case& c : cases) {
        int32_t found = -1, value = -1;
        wdrpai(&set, c.key.c_str(), &found, &value, static_cast<int>(c.key.size()));
        EXPECT_EQ(found * 10 + value, c.found_and_value) << '"' << c.key << '"';
    }
    // None of the misses above has left an error on the set.
    EXPECT_EQ(wdnerr(&set), 0);
}

} // namespace
} // namespace qrk::db::test
