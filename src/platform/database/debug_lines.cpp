// Debug lines.
#include "platform/database/debug_lines.h"

#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

using namespace qrk;

extern "C" {

// Writes text lines, with or without a number, to the debug unit. Each entry rebuilds its text
// from pointer and length, drops trailing blanks and streams it inside a guard; values are read
// through their pointer, which must be valid.
void swrdbg(const char* text, int text_len) {
    qrk::rt::guard_void("SWRDBG", 1,
                        [&] { db::debug_line() << rt::trim_right(rt::arg_text(text, text_len)); });
}

void swrdbr(const char* text, const double* value, int text_len) {
    qrk::rt::guard_void("SWRDBR", 1, [&] {
        db::debug_line() << rt::trim_right(rt::arg_text(text, text_len)) << *value;
    });
}

void swrdbi(const char* text, const int32_t* value, int text_len) {
    qrk::rt::guard_void("SWRDBI", 1, [&] {
        db::debug_line() << rt::trim_right(rt::arg_text(text, text_len)) << *value;
    });
}
}
