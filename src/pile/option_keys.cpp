// Option-key checks against the system library's table of allowed keys.
#include "pile/option_keys.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/database/objects.h"
#include "platform/database/option_sets.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"
#include "platform/system/option_keys.h"

namespace {

constexpr std::size_t width = qrk::sys::option_key_width;

// A key as the table compares it: cut or blank-padded to the table's width, in two words whose
// order as unsigned integers is that of the bytes as unsigned characters.
struct PaddedKey {
    uint64_t high = 0;
    uint64_t low = 0;

    explicit PaddedKey(std::string_view key) {
        unsigned char bytes[width];
        std::memset(bytes, ' ', width);
        std::memcpy(bytes, key.data(), std::min(key.size(), width));
        for (std::size_t i = 0; i < 8; ++i) {
            high = high << 8 | bytes[i];
            low = low << 8 | bytes[8 + i];
        }
    }
    bool operator<(const PaddedKey& o) const {
        return high != o.high ? high < o.high : low < o.low;
    }
    bool operator==(const PaddedKey& o) const = default;
};
static_assert(width == 16);

// The table's keys padded once, in the table's order (sorted and unique as padded texts).
const std::vector<PaddedKey>& padded_table() {
    static const std::vector<PaddedKey> padded = [] {
        std::vector<PaddedKey> out;
        for (const qrk::sys::AllowedKey& entry : qrk::sys::allowed_option_keys())
            out.emplace_back(entry.key);
        return out;
    }();
    return padded;
}

// A set's key is accepted when the table holds it for the rounded code; a bisection finds the
// one entry.
bool accepted(std::string_view key, int32_t rounded) {
    const std::vector<PaddedKey>& padded = padded_table();
    const PaddedKey k(key);
    const auto it = std::lower_bound(padded.begin(), padded.end(), k);
    if (it == padded.end() || !(*it == k))
        return false;
    const auto& codes =
        qrk::sys::allowed_option_keys()[static_cast<std::size_t>(it - padded.begin())].codes;
    return std::find(codes.begin(), codes.end(), rounded) != codes.end();
}

int32_t rounded_code(int32_t code) {
    return code / 10000 * 10000 + (code % 10000) / 100 * 100;
}

} // namespace

extern "C" {

int32_t w0kpar(const int32_t* code) {
    return qrk::rt::guard(
        "W0KPAR", int32_t{0}, [&]() -> int32_t { return rounded_code(*code); }, 1);
}

void w0lpar(const int32_t* code, const int32_t* set, int32_t* count, char* keys, int key_len) {
    qrk::rt::guard_void("W0LPAR", 1, [&] {
        *count = 0;
        if (*set == 0)
            return;
        const int32_t rounded = rounded_code(*code);
        if (rounded == 0)
            return;
        // The set's own items, in their order: what wdrpar lists, without copying the keys.
        const qrk::db::QrkObject* object = qrk::db::Store::find_typed(*set, {qrk::db::KTPPPP});
        const qrk::db::OptionSet* options = object != nullptr ? object->as_option_set() : nullptr;
        if (options == nullptr)
            return;
        const auto& items = options->items();
        const std::size_t n = std::min(items.size(), qrk::sys::option_key_capacity);
        for (std::size_t k = 0; k < n; ++k) {
            const std::string_view key = qrk::rt::trim_right(items[k].key);
            if (accepted(key, rounded))
                continue;
            if (key_len > 0)
                qrk::rt::write_text(keys + static_cast<std::size_t>(*count) *
                                               static_cast<std::size_t>(key_len),
                                    key_len, key);
            ++*count;
        }
    });
}
}
