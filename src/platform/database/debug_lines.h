// Debug lines of the database library's message service, written on the debug unit (nfnimp)
// as list-directed lines: the text, then the value when there is one. The callers decide when
// to write them (by the debug level).
#pragma once

#include <cstdint>

extern "C" {
void swrdbg(const char* text, int text_len);
void swrdbr(const char* text, const double* value, int text_len);
void swrdbi(const char* text, const int32_t* value, int text_len);
}
