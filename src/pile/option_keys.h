// Option-key checks of the exported operators. An exception in w0lpar is reported with status 1.
#pragma once

#include <cstdint>

extern "C" {
// The operator code rounded down to the hundred (code / 10000 * 10000 + (code mod 10000) / 100 *
// 100, truncating towards zero).
// Arguments: code in. Returns: the rounded code (0 for an exception).
int32_t w0kpar(const int32_t* code);
// The keys of the option set that the operator does not accept, in the set's order, each cut or
// blank-padded to the entry length into keys (room for 152 entries). A set label 0 or a code
// rounding to 0 checks nothing (count 0). No failure status: a key that cannot be placed is
// rejected.
// Arguments: code in; set in (label); count out; keys out [152 x key_len].
void w0lpar(const int32_t* code, const int32_t* set, int32_t* count, char* keys, int key_len);
}
