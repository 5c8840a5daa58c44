// Option-key checks: operator-code rounding and the rejected keys of a set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pile/option_keys.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"

namespace qrk::test {
namespace {

int32_t option_set(const std::vector<std::string>& keys) {
    int32_t set = 0, st = 0;
    wdkini(&st);
    wdopar(&set);
    const int32_t one = 1;
    for (const std::string& k : keys)
        wdwpai(&set, k.data(), &one, static_cast<int>(k.size()));
    wdxpar(&set);
    return set;
}

std::vector<std::string> rejected(int32_t code, int32_t set, int width) {
    std::vector<char> keys(152 * static_cast<std::size_t>(width), '?');
    int32_t count = -1;
    w0lpar(&code, &set, &count, keys.data(), width);
    std::vector<std::string> out;
    for (int32_t k = 0; k < count; ++k)
        out.emplace_back(keys.data() + static_cast<std::size_t>(k * width),
                         static_cast<std::size_t>(width));
    return out;
}

TEST(OptionKeys, OperatorCodesRoundDownToTheHundred) {
    const std::pair<int32_t, int32_t> cases[] = {{60301, 60300}, {60300, 60300},   {70299, 70200},
                                                 {99, 0},        {130101, 130100}, {-150, -100}};
    for (const auto& [code, rounded] : cases)
        EXPECT_EQ(w0kpar(&code), rounded) << code;
}

TEST(OptionKeys, ForeignKeysAreListedInTheSetsOrder) {
    const int32_t set = option_set({"NOT_A_KEY_AT_ALL", "ACCES_WAY_U", "SHAPE"});
    EXPECT_EQ(rejected(60301, set, 16),
              (std::vector<std::string>{"NOT_A_KEY_AT_ALL", "SHAPE           "}));
    EXPECT_EQ(rejected(60301, set, 13),
              (std::vector<std::string>{"NOT_A_KEY_AT_", "SHAPE        "}));
    EXPECT_TRUE(rejected(60100, option_set({"SHAPE"}), 16).empty());
}

// A key is checked as the set holds it: cut to 16 characters, without its trailing blanks; a
// key rewritten under another form is the same item.
TEST(OptionKeys, KeysAreCheckedAsTheSetHoldsThem) {
    EXPECT_TRUE(rejected(70200, option_set({"REFERENCE_PROFILE", "PLANE   "}), 16).empty());
    EXPECT_EQ(rejected(70300, option_set({"PLANE", "PLANE  ", "DIRECTION"}), 16),
              (std::vector<std::string>{"PLANE           "}));
    EXPECT_EQ(rejected(60300, option_set({"CODE_ORDE", "CODE_ORDERS"}), 16),
              (std::vector<std::string>{"CODE_ORDE       ", "CODE_ORDERS     "}));
    // A key written from a C buffer ends in NULs: they go with the trailing blanks.
    EXPECT_TRUE(rejected(60300, option_set({std::string("CODE_ORDER\0\0\0", 13)}), 16).empty());
}

TEST(OptionKeys, NothingToCheck) {
    const int32_t set = option_set({"NOT_A_KEY_AT_ALL"});
    EXPECT_TRUE(rejected(60300, 0, 16).empty()); // no set
    EXPECT_TRUE(rejected(99, set, 16).empty());  // a code rounding to 0 accepts every key
}

} // namespace
} // namespace qrk::test
