// Substitute routines.
#include "pile/substitutes.h"

#include <cstring>

#include "platform/runtime/units.h"

namespace {
void say(const char* line) {
    qrk::rt::ListLine(qrk::rt::standard_output_unit) << line;
}
} // namespace

namespace qrk::pile {

void format_error(const char* name, int32_t code) {
    char work[80];
    vforma(name, &code, nullptr, nullptr, work, static_cast<int>(std::strlen(name)), 80);
}

} // namespace qrk::pile

extern "C" {

void vforma(const char*, const int32_t*, const void*, const void*, char*, int, int) {
    say("**** ATTENTION APPEL AU FAUX VFORMA **** ");
}

void bfdwri(const char*, const double*, int32_t* status, int) {
    say("ATTENTION APPEL AU FAUX BFDWRI ");
    *status = 3;
}

void bumere(const char*, const double*, const double*, int32_t* status, int) {
    *status = 2;
    say("****  ATTENTION APPEL A BUMERE FAUX !!!!!!!! **** ");
}

void saffic(const char*, int) {
    say("ATTENTION APPEL AU FAUX SAFFIC");
}

void svslw1(const double*, const double*, const char*, int32_t* status, int) {
    say("ATTENTION APPEL AU FAUX SVSLW1 ");
    *status = 1;
}

void sdscas(void*, void*, void*, void*) {
    qrk::rt::write_line(qrk::rt::standard_output_unit, " ATTENTION Appel au FAUX  SDSCAS ");
}

void stmpcn(void*, void*, int32_t* status) {
    *status = 0;
}

void shcaiv(void*, void*, void*, void*, void*, void*, void*, void*, int32_t* status) {
    *status = 0;
}

void gaftmp(void*, void*, void*, void*, int32_t* status) {
    *status = 0;
}

void geftmp(int32_t* status) {
    *status = 0;
}

void effmsg() {}
}
