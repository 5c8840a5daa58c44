// The kernel system library's start and its constant tables.
//
// The real table (1-based entries): 1 the half-turn angle pi (also the first angle modulus),
// 2 the second angle modulus 2 pi, 3 the start value of a measured corner angle (pi), 4 the
// degrees-to-radians factor pi / 180, 5 the scale of the fill's corner deviation test (1.0),
// 6 the radians-to-degrees factor 180 / pi.
#pragma once

#include <cstdint>

extern "C" {
// Starts the system library: makes its table of constant integers.
// Arguments: status out.
// Status: 0; 1 memory exhausted (the table could not be made).
void wlxini(int32_t* status);
}

namespace qrk::sys {

inline constexpr int real_table_size = 6;

// Entry k (1-based) of the real table.
// Returns: its value; 0.0 outside 1 to real_table_size.
double real_constant(int entry);

// A real-table entry by address, for routines that take their constants by address.
// Returns: the entry's address; that of a 0.0 outside 1 to real_table_size.
const double* real_constant_address(int entry);

// A constant integer of the given value by address.
// Returns: its address, stable for the life of the process.
const int32_t* int_constant(int32_t value);

} // namespace qrk::sys
