// Search of a key in a sorted table of fixed-width keys.
//
//   achexi(key, count, table, found out, position out, key length, entry length): found 1 and
//       the 1-based position of the entry equal to the key (both blank-padded to the entry
//       length), else found 0 and the position where the key would stand. A count below 1 or
//       an entry length below 1 finds nothing (position 1).
#pragma once

#include <cstdint>

extern "C" {
void achexi(const char* key, const int32_t* count, const char* table, int32_t* found,
            int32_t* position, int key_len, int entry_len);
}
