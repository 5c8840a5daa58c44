// Substitute routines for services the library does not provide: each keeps its callers'
// argument list and only sets a status or prints its fixed warning line (list-directed, on the
// standard output; sdscas on the modeler trace stream, which here is the standard output).
#pragma once

#include <cstdint>

extern "C" {
// Error formatter of the raw record routines: prints its warning line, sets nothing.
void vforma(const char* name, const int32_t* code, const void* values, const void* formats,
            char* work, int name_len, int work_len);
// Prints its line; status := 3.
void bfdwri(const char* text, const double* value, int32_t* status, int text_len);
// status := 2; prints its line.
void bumere(const char* code, const double* value1, const double* value2, int32_t* status,
            int code_len);
void saffic(const char* text, int text_len);
// Prints its line; status := 1.
void svslw1(const double* value1, const double* value2, const char* text, int32_t* status,
            int text_len);
// Writes its line; sets nothing (no surface-surface distance is provided).
void sdscas(void* a1, void* a2, void* a3, void* a4);
void stmpcn(void* a1, void* a2, int32_t* status);
void shcaiv(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8,
            int32_t* status);
void gaftmp(void* a1, void* a2, void* a3, void* a4, int32_t* status);
void geftmp(int32_t* status);
void effmsg();
}

namespace qrk::pile {

// Reports a raw record failure through the error formatter under a routine name.
void format_error(const char* name, int32_t code);

} // namespace qrk::pile
