// Option-key checks against the system library's table of allowed keys.
#include "pile/option_keys.h"

#include <algorithm>
#include <string_view>

#include "platform/database/objects.h"
#include "platform/database/option_sets.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"
#include "platform/system/option_keys.h"

namespace {

// A set's key is accepted when the table holds it for the rounded code; the set found the key's
// entry when the key was written.
bool accepted(const qrk::sys::AllowedKey* entry, int32_t rounded) {
    return entry != nullptr &&
           std::find(entry->codes.begin(), entry->codes.end(), rounded) != entry->codes.end();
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
            if (accepted(items[k].allowed, rounded))
                continue;
            const std::string_view key = qrk::rt::trim_right(items[k].key);
            if (key_len > 0)
                qrk::rt::write_text(keys + static_cast<std::size_t>(*count) *
                                               static_cast<std::size_t>(key_len),
                                    key_len, key);
            ++*count;
        }
    });
}
}
