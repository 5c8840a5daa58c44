// Search of a key in a sorted table of fixed-width keys.
#pragma once

#include <cstdint>

extern "C" {
// Finds the entry equal to the key (both blank-padded to the entry length): found 1 and its
// 1-based position, else found 0 and the position where the key would stand. A count below 1
// or an entry length below 1 finds nothing (position 1).
//   key        in       key_len characters
//   count      in       number of entries
//   table      in       [count x entry_len] characters, sorted
//   found      out      1 or 0
//   position   out      1-based
//   key_len    in
//   entry_len  in
// No status: an exception stopped at the entry is reported (status 1) under the routine's name,
// leaving found 0 and position 1.
void achexi(const char* key, const int32_t* count, const char* table, int32_t* found,
            int32_t* position, int key_len, int entry_len);
}
