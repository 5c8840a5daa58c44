// Key search in a sorted key table, on the sorted character tables' search.
#include "platform/database/key_search.h"

#include <string>

#include "platform/database/char_tables.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

// The not-found answer is written before any test, so an early return or an exception leaves found
// 0 and position 1. Otherwise the key is padded to one entry's width and compared over that whole
// width: with entry_len 4, the key AB is searched as AB and two blanks.
extern "C" void achexi(const char* key, const int32_t* count, const char* table, int32_t* found,
                       int32_t* position, int key_len, int entry_len) {
    qrk::rt::guard_void("ACHEXI", 1, [&] {
        *found = 0;
        *position = 1;
        if (*count < 1 || entry_len < 1 || table == nullptr)
            return;
        const auto width = static_cast<std::size_t>(entry_len);
        const std::string padded = qrk::rt::padded(qrk::rt::arg_text(key, key_len), width);
        const auto search = qrk::db::find_entry({table, width * static_cast<std::size_t>(*count)},
                                                width, padded, {1, width});
        *found = search.found ? 1 : 0;
        *position = search.position;
    });
}
