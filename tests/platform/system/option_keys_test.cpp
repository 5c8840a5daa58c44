// The system library's table of allowed option keys: its shape (what the key search relies on)
// and the keys that the operators read.
#include "platform/system/option_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using qrk::sys::allowed_option_keys;
using qrk::sys::AllowedKey;

std::string padded(std::string_view key) {
    std::string text(key);
    text.resize(qrk::sys::option_key_width, ' ');
    return text;
}

// The codes of a key, or nothing when the key is not in the table; found by a binary search on
// the blank-padded texts, as the operators' check searches it.
std::vector<int32_t> codes_of(std::string_view key) {
    const auto table = allowed_option_keys();
    const std::string wanted = padded(key);
    const auto it = std::lower_bound(
        table.begin(), table.end(), wanted,
        [](const AllowedKey& entry, const std::string& text) { return padded(entry.key) < text; });
    if (it == table.end() || padded(it->key) != wanted)
        return {};
    return {it->codes.begin(), it->codes.end()};
}

bool accepts(std::string_view key, int32_t code) {
    const auto codes = codes_of(key);
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

TEST(OptionKeys, SortedUniqueAndWithinCapacity) {
    const auto table = allowed_option_keys();
    ASSERT_FALSE(table.empty());
    EXPECT_LE(table.size(), qrk::sys::option_key_capacity);
    for (std::size_t i = 1; i < table.size(); ++i) {
        EXPECT_LT(padded(table[i - 1].key), padded(table[i].key))
            << "entry " << i << ": " << table[i - 1].key << " then " << table[i].key;
    }
}

TEST(OptionKeys, KeysAreSixteenCharacterNames) {
    for (const AllowedKey& entry : allowed_option_keys()) {
        EXPECT_GE(entry.key.size(), 1u);
        EXPECT_LE(entry.key.size(), qrk::sys::option_key_width) << entry.key;
        for (char c : entry.key) {
            const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
            EXPECT_TRUE(ok) << "character '" << c << "' in " << entry.key;
        }
    }
}

TEST(OptionKeys, EveryKeyHasAscendingRoundedCodes) {
    for (const AllowedKey& entry : allowed_option_keys()) {
        ASSERT_FALSE(entry.codes.empty()) << entry.key;
        for (std::size_t i = 0; i < entry.codes.size(); ++i) {
            EXPECT_GT(entry.codes[i], 0) << entry.key;
            EXPECT_EQ(entry.codes[i] % 100, 0) << entry.key << " " << entry.codes[i];
            if (i > 0) {
                EXPECT_LT(entry.codes[i - 1], entry.codes[i]) << entry.key;
            }
        }
    }
}

TEST(OptionKeys, KnownEntries) {
    EXPECT_EQ(codes_of("SHAPE"), (std::vector<int32_t>{60100}));
    EXPECT_EQ(codes_of("ACCES_WAY"), (std::vector<int32_t>{60300}));
    EXPECT_EQ(codes_of("ACCES_WAY_V"), (std::vector<int32_t>{60300}));
    EXPECT_EQ(codes_of("CODE_ORDER"), (std::vector<int32_t>{60300}));
    EXPECT_EQ(codes_of("DIRECTION"), (std::vector<int32_t>{70200, 70300, 90100}));
    EXPECT_EQ(codes_of("BOUNDARY_SWEEP"), (std::vector<int32_t>{70200, 70300}));
    EXPECT_EQ(codes_of("SIDE_SWEEPING"), (std::vector<int32_t>{70400}));
    EXPECT_EQ(codes_of("TOLERANCE"), (std::vector<int32_t>{70700}));
    EXPECT_EQ(codes_of("CHOICE_SIDE"), (std::vector<int32_t>{70700}));
    EXPECT_EQ(codes_of("REF_PARAM"), (std::vector<int32_t>{90100}));
    EXPECT_EQ(codes_of("EPS_PUNCTUAL"), (std::vector<int32_t>{130100}));
    EXPECT_EQ(codes_of("TGT_PROFIL_SIDE"), (std::vector<int32_t>{70300}));
    // Not keys of any checked operator, and no prefix matching.
    EXPECT_TRUE(codes_of("ORDER").empty());
    EXPECT_TRUE(codes_of("ACCES").empty());
    EXPECT_TRUE(codes_of("CHOICE_SUPPORT_X").empty());
}

// Every key that the sweep verifiers read must pass the check of the sweep's code; keys of the
// other family must not.
TEST(OptionKeys, SweepFamiliesAcceptTheirOwnKeysOnly) {
    const char* common[] = {"CONTACT_POINTS",   "REFERENCE_PROFIL", "BOUNDARY_SWEEP",
                            "CUTTING_SURFACE",  "DIRECTION",        "LVL_SINGULARITY",
                            "CONTACT_PLANE",    "HORI_CONTI_ORDER", "VERT_CONTI_ORDER",
                            "HORI_LIMIT_POINT", "CHOICE_SECTOR",    "CHOICE_SUPPORT_P",
                            "CVT_SMOOTH_TUNER", "EXACT_PROF_BEGIN", "EXACT_PROF_END",
                            "PERCENT_G0_DRIVE", "EXTRA_DRIVE_SIDE"};
    for (const char* key : common) {
        EXPECT_TRUE(accepts(key, 70200)) << key;
        EXPECT_TRUE(accepts(key, 70300)) << key;
    }
    const char* x_only[] = {"EXTRAPOLATION", "PLANE", "CHOICE_SUPPORT", "EXTRA_SURF1_SIDE",
                            "EXTRA_SURF2_SIDE"};
    for (const char* key : x_only) {
        EXPECT_TRUE(accepts(key, 70200)) << key;
        EXPECT_FALSE(accepts(key, 70300)) << key;
    }
    const char* h_only[] = {"EXTRA_GUIDE_SIDE", "CHOICE_SUPPORT_D", "CHOICE_SUPPORT_G",
                            "PERCENT_G0_GUIDE", "FULL_SHELL",       "TGT_PROFIL_SIDE"};
    for (const char* key : h_only) {
        EXPECT_TRUE(accepts(key, 70300)) << key;
        EXPECT_FALSE(accepts(key, 70200)) << key;
    }
    // The variant codes themselves never appear: the check rounds them first.
    EXPECT_FALSE(accepts("DIRECTION", 70203));
    EXPECT_FALSE(accepts("ACCES_WAY_U", 60301));
}

// The lookup the check makes finds each entry by its key padded or cut to 16 characters, and
// nothing for a prefix, a longer key's other cut or a key ending in a character other than a blank.
TEST(OptionKeys, PaddedKeyFindsItsEntry) {
    using qrk::sys::find_allowed_key;
    using qrk::sys::PaddedOptionKey;
    for (const AllowedKey& entry : allowed_option_keys()) {
        EXPECT_EQ(find_allowed_key(PaddedOptionKey(entry.key)), &entry) << entry.key;
        EXPECT_EQ(find_allowed_key(PaddedOptionKey(padded(entry.key))), &entry) << entry.key;
    }
    const AllowedKey* profile = find_allowed_key(PaddedOptionKey("REFERENCE_PROFILE"));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->key, "REFERENCE_PROFIL");
    for (const char* absent : {"ACCES", "ACCES_WAY_", "CHOICE_SUPPORT_X", "A", "ZZZZ"})
        EXPECT_EQ(find_allowed_key(PaddedOptionKey(absent)), nullptr) << absent;
    EXPECT_EQ(find_allowed_key(PaddedOptionKey(std::string_view("SHAPE\0", 6))), nullptr);
    EXPECT_EQ(find_allowed_key(PaddedOptionKey("")), nullptr);
}

TEST(OptionKeys, TrihedronLawKeys) {
    for (const char* key : {"REF_PARAM", "DIRECTION", "COMPUTE_ANG", "AUX_CONTR", "TRD_LIST"}) {
        EXPECT_TRUE(accepts(key, 90100)) << key;
    }
    EXPECT_FALSE(accepts("SIDE_SWEEPING", 90100));
}

} // namespace
