// Substitute routines.
#include "pile/substitutes.h"

#include <cstring>

#include "platform/modeler/trace_stream.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/units.h"

namespace {
// The ListLine is a temporary that ends with the statement, so each call uses a line object of its
// own.
void say(const char* line) {
    qrk::rt::ListLine(qrk::rt::standard_output_unit) << line;
}
} // namespace

namespace qrk::pile {

// The name must be a null-terminated string, since its length is measured here and passed on
// separately. The buffer only fills the work argument, with 80 matching its size; vforma leaves it
// untouched.
void format_error(const char* name, int32_t code) {
    char work[80];
    vforma(name, &code, nullptr, nullptr, work, static_cast<int>(std::strlen(name)), 80);
}

} // namespace qrk::pile

extern "C" {

void vforma(const char*, const int32_t*, const void*, const void*, char*, int, int) {
    qrk::rt::guard_void("VFORMA", 1, [&] { say("**** ATTENTION APPEL AU FAUX VFORMA **** "); });
}

void bfdwri(const char*, const double*, int32_t* status, int) {
    // The barrier gets the same 3 that the body stores, so a failing print and a normal call leave
    // the caller the same status.
    qrk::rt::guard_status("BFDWRI", status, 3, [&] {
        say("ATTENTION APPEL AU FAUX BFDWRI ");
        *status = 3;
    });
}

void bumere(const char*, const double*, const double*, int32_t* status, int) {
    // Here the status is set before the print; the barrier's 2 agrees with it if the print throws.
    qrk::rt::guard_status("BUMERE", status, 2, [&] {
        *status = 2;
        say("****  ATTENTION APPEL A BUMERE FAUX !!!!!!!! **** ");
    });
}

void saffic(const char*, int) {
    qrk::rt::guard_void("SAFFIC", 1, [&] { say("ATTENTION APPEL AU FAUX SAFFIC"); });
}

void svslw1(const double*, const double*, const char*, int32_t* status, int) {
    qrk::rt::guard_status("SVSLW1", status, 1, [&] {
        say("ATTENTION APPEL AU FAUX SVSLW1 ");
        *status = 1;
    });
}

void sdscas(void*, void*, void*, void*) {
    qrk::rt::guard_void("SDSCAS", 1, [&] {
        // Flushed at once, so the line does not wait in the stream's buffer after the return.
        VyxQLMOutput& out = VyxQLMOutput::GetOut();
        out << " ATTENTION Appel au FAUX  SDSCAS \n";
        out.Flush();
    });
}

void stmpcn(void*, void*, int32_t* status) {
    // The body stores 0; the 1 can come only from the barrier.
    qrk::rt::guard_status("STMPCN", status, 1, [&] { *status = 0; });
}

void shcaiv(void*, void*, void*, void*, void*, void*, void*, void*, int32_t* status) {
    qrk::rt::guard_status("SHCAIV", status, 1, [&] { *status = 0; });
}

void gaftmp(void*, void*, void*, void*, int32_t* status) {
    qrk::rt::guard_status("GAFTMP", status, 1, [&] { *status = 0; });
}

void geftmp(int32_t* status) {
    qrk::rt::guard_status("GEFTMP", status, 1, [&] { *status = 0; });
}

void effmsg() {
    qrk::rt::guard_void("EFFMSG", 1, [&] {});
}
}
