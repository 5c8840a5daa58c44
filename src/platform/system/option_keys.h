// The system library's table of option keys: every 16-character key an exported operator may
// find in its option set, sorted, with the operator codes (rounded down to the hundred) that
// accept it.
#pragma once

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

} // namespace qrk::sys
