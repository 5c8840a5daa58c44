// The database library's machine constants and the zeroing of reals.
//
// These routines have no status: an exception stopped at the entry is reported (status 1)
// under the routine's name and the outputs may be left unwritten.
#pragma once

#include <cstdint>

extern "C" {
// Describes the floating-point range: e1 the largest binary exponent (1024), e2 the number of
// exponent bits (11), so that 2^(e1 - 1) is the order of the largest real.
// Arguments: e1 out; e2 out.
void aovbr8(int32_t* e1, int32_t* e2);

// The largest real.
// Arguments: x out.
void aovor8(double* x);

// The smallest positive normal real.
// Arguments: x out.
void aovur8(double* x);

// n such that 10^-n is the smallest probe step worth taking (15, the decimal digits of a real).
// Arguments: n out.
void aovsr8(int32_t* n);

// Sets count reals to zero; nothing for count < 1.
// Arguments: count in; values out [count].
void vrirazx(const int32_t* count, double* values);
}
