// Substitute routines for services the library does not provide: each keeps its callers'
// argument list and only sets a status or prints its fixed warning line (list-directed, on the
// standard output; sdscas on the newer modeler's trace stream).
// Their arguments are read by none of them. Each runs behind the exception barrier: an exception
// (the output stream failing) is reported under its upper-case name with the status its Status
// line gives, 1 for those without one.
#pragma once

#include <cstdint>

extern "C" {
// Error formatter of the raw record routines: prints its warning line, sets nothing.
// Arguments: name in; code in; values in; formats in; work in/out (untouched); name length in;
// work length in.
void vforma(const char* name, const int32_t* code, const void* values, const void* formats,
            char* work, int name_len, int work_len);
// Prints its line.
// Arguments: text in; value in; status out; text length in.
// Status: 3 always.
void bfdwri(const char* text, const double* value, int32_t* status, int text_len);
// Prints its line.
// Arguments: code in; value1 in; value2 in; status out; code length in.
// Status: 2 always.
void bumere(const char* code, const double* value1, const double* value2, int32_t* status,
            int code_len);
// Prints its line, sets nothing.
// Arguments: text in; text length in.
void saffic(const char* text, int text_len);
// Prints its line.
// Arguments: value1 in; value2 in; text in; status out; text length in.
// Status: 1 always.
void svslw1(const double* value1, const double* value2, const char* text, int32_t* status,
            int text_len);
// Writes its line; sets nothing (no surface-surface distance is provided).
// Arguments: four, untouched.
void sdscas(void* a1, void* a2, void* a3, void* a4);
// Print nothing; their other arguments are untouched.
// Arguments: the others untouched; status out.
// Status: 0; 1 an exception.
void stmpcn(void* a1, void* a2, int32_t* status);
void shcaiv(void* a1, void* a2, void* a3, void* a4, void* a5, void* a6, void* a7, void* a8,
            int32_t* status);
void gaftmp(void* a1, void* a2, void* a3, void* a4, int32_t* status);
void geftmp(int32_t* status);
// Does nothing.
void effmsg();
}

namespace qrk::pile {

// Reports a raw record failure through the error formatter under a routine name.
void format_error(const char* name, int32_t code);

} // namespace qrk::pile
