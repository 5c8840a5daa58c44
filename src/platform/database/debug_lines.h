// Debug lines of the database library's message service, written on the debug unit (nfnimp)
// as list-directed lines: the text, then the value when there is one. The callers decide when
// to write them (by the debug level). They have no status: an exception stopped at the entry is
// reported (status 1) under the routine's name, and the line may then be missing.
#pragma once

#include <cstdint>

extern "C" {
// Writes the text alone.
// Arguments: text in; text length in.
void swrdbg(const char* text, int text_len);

// Writes the text and a real (swrdbr) or an integer (swrdbi).
// Arguments: text in; value in; text length in.
void swrdbr(const char* text, const double* value, int text_len);
void swrdbi(const char* text, const int32_t* value, int text_len);
}
