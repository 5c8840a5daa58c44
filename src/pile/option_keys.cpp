// Option-key checks against the system library's table of allowed keys.
#include "pile/option_keys.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/database/objects.h"
#include "platform/database/option_sets.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"
#include "platform/system/option_keys.h"

namespace {

// Orders two keys as blank-padded texts of the table's width, by unsigned character code.
bool padded_before(std::string_view a, std::string_view b) {
    constexpr std::size_t width = qrk::sys::option_key_width;
    // The common length compares as unsigned characters in one call; past it, blanks stand in.
    const std::size_t common = std::min({a.size(), b.size(), width});
    if (const int c = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common); c != 0)
        return c < 0;
    for (std::size_t i = common; i < width && (i < a.size() || i < b.size()); ++i) {
        const unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
        const unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
        if (ca != cb)
            return ca < cb;
    }
    return false;
}

// A set's key (blank-padded to the table's width) is accepted when the table holds it for the
// rounded code. The table is sorted and its keys unique, so a bisection finds the one entry.
bool accepted(std::string_view key, int32_t rounded) {
    const auto keys = qrk::sys::allowed_option_keys();
    const auto it = std::lower_bound(keys.begin(), keys.end(), key,
                                     [](const qrk::sys::AllowedKey& entry, std::string_view k) {
                                         return padded_before(entry.key, k);
                                     });
    if (it == keys.end() || padded_before(key, it->key))
        return false;
    return std::find(it->codes.begin(), it->codes.end(), rounded) != it->codes.end();
}

} // namespace

extern "C" {

int32_t w0kpar(const int32_t* code) {
    return qrk::rt::guard(
        "W0KPAR", int32_t{0},
        [&]() -> int32_t { return *code / 10000 * 10000 + (*code % 10000) / 100 * 100; }, 1);
}

void w0lpar(const int32_t* code, const int32_t* set, int32_t* count, char* keys, int key_len) {
    qrk::rt::guard_void("W0LPAR", 1, [&] {
        *count = 0;
        if (*set == 0)
            return;
        const int32_t rounded = w0kpar(code);
        if (rounded == 0)
            return;
        // The set's own items, in their order: what wdrpar lists, without copying the keys.
        const auto* options = dynamic_cast<const qrk::db::OptionSet*>(
            qrk::db::Store::find_typed(*set, {qrk::db::KTPPPP}));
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
