// Machine constants and zeroing of reals.
#include "platform/database/numbers.h"

#include "platform/runtime/entry_barrier.h"

#include <algorithm>
#include <limits>

extern "C" {

// Answers limits of the double type, taken from std::numeric_limits apart from the constant 11,
// and zero-fills arrays of reals, each body run inside guard_void.
void aovbr8(int32_t* e1, int32_t* e2) {
    qrk::rt::guard_void("AOVBR8", 1, [&] {
        *e1 = std::numeric_limits<double>::max_exponent;
        *e2 = 11;
    });
}

void aovor8(double* x) {
    qrk::rt::guard_void("AOVOR8", 1, [&] { *x = std::numeric_limits<double>::max(); });
}

// For a floating type min() is the smallest positive normal value, about 2.2e-308; the most
// negative one is lowest().
void aovur8(double* x) {
    qrk::rt::guard_void("AOVUR8", 1, [&] { *x = std::numeric_limits<double>::min(); });
}

void aovsr8(int32_t* n) {
    qrk::rt::guard_void("AOVSR8", 1, [&] { *n = std::numeric_limits<double>::digits10; });
}

void vrirazx(const int32_t* count, double* values) {
    qrk::rt::guard_void("VRIRAZX", 1, [&] {
        if (*count > 0)
            std::fill_n(values, *count, 0.0);
    });
}
}
