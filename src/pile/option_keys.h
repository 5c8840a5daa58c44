// Option-key checks of the exported operators.
//
//   w0kpar(code): the operator code rounded down to the hundred (code / 10000 * 10000 +
//       (code mod 10000) / 100 * 100, truncating towards zero).
//   w0lpar(code, set, count out, keys out): the keys of the option set that the operator does
//       not accept, in the set's order, each cut or blank-padded to the entry length into keys
//       (room for 152 entries); count their number. A set label 0 or a code rounding to 0
//       checks nothing (count 0). No failure status: a key that cannot be placed is rejected.
#pragma once

#include <cstdint>

extern "C" {
int32_t w0kpar(const int32_t* code);
void w0lpar(const int32_t* code, const int32_t* set, int32_t* count, char* keys, int key_len);
}
