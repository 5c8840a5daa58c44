// Option-key checks against the system library's table of allowed keys.
#include "pile/option_keys.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/database/key_search.h"
#include "platform/database/option_sets.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"
#include "platform/system/option_keys.h"

namespace {

// The allowed keys as one table of 16-character entries, for the key search.
const std::string& key_table() {
    static const std::string table = [] {
        std::string t;
        for (const auto& entry : qrk::sys::allowed_option_keys())
            t += qrk::rt::padded(entry.key, qrk::sys::option_key_width);
        return t;
    }();
    return table;
}

bool accepted(std::string_view key, int32_t rounded) {
    const auto keys = qrk::sys::allowed_option_keys();
    const auto n = static_cast<int32_t>(keys.size());
    const auto width = static_cast<int>(qrk::sys::option_key_width);
    int32_t found = 0, position = 0;
    achexi(key.data(), &n, key_table().data(), &found, &position, static_cast<int>(key.size()),
           width);
    if (found == 0)
        return false;
    const auto& codes = keys[static_cast<std::size_t>(position - 1)].codes;
    return std::find(codes.begin(), codes.end(), rounded) != codes.end();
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
        constexpr auto width = qrk::sys::option_key_width;
        // Option sets hold at most as many keys as the table knows, so this buffer holds them all.
        std::vector<char> set_keys(qrk::sys::option_key_capacity * width, ' ');
        int32_t n = 0;
        wdrpar(set, &n, set_keys.data(), static_cast<int>(width));
        n = std::clamp<int32_t>(n, 0, static_cast<int32_t>(qrk::sys::option_key_capacity));
        for (int32_t k = 0; k < n; ++k) {
            const std::string_view key(set_keys.data() + static_cast<std::size_t>(k) * width,
                                       width);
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
