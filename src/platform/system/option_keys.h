// The system library's table of option keys: every 16-character key an exported operator may
// find in its option set, sorted, with the operator codes (rounded down to the hundred) that
// accept it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qrk::sys {

inline constexpr std::size_t option_key_width = 16;
inline constexpr std::size_t option_key_capacity = 152;

struct AllowedKey {
    std::string_view key;           // without trailing blanks
    std::span<const int32_t> codes; // operator codes rounded down to the hundred
};

// The table of allowed keys.
// Returns: the keys, sorted as 16-character blank-padded texts; at most 152.
std::span<const AllowedKey> allowed_option_keys();

// A key as the table compares it: cut or blank-padded to 16 characters, in two words whose order
// as unsigned integers is that of the texts' bytes as unsigned characters.
struct PaddedOptionKey {
    uint64_t high = 0;
    uint64_t low = 0;

    constexpr PaddedOptionKey() = default;
    constexpr explicit PaddedOptionKey(std::string_view key) {
        for (std::size_t i = 0; i < option_key_width; ++i) {
            const uint64_t c = i < key.size() ? static_cast<unsigned char>(key[i]) : ' ';
            uint64_t& word = i < 8 ? high : low;
            word = word << 8 | c;
        }
    }
    constexpr bool operator<(const PaddedOptionKey& o) const {
        return high != o.high ? high < o.high : low < o.low;
    }
    constexpr bool operator==(const PaddedOptionKey& o) const = default;
};
static_assert(option_key_width == 16, "two words of eight characters");

// The table's entry for a key, or null when the table does not hold it.
const AllowedKey* find_allowed_key(const PaddedOptionKey& key);

} // namespace qrk::sys
