// Reading tolerances from the current context, and the callers' overrides of accuracies and integer
// parameters by number with their restore.
//
// Arguments by address; a key is 8 characters, its length last. At a non-zero debug level the
// overrides and the restore write their lines on the debug unit; an exception in walast or wacnxx
// is reported with status 1.
//   Accuracies: 1 AKSPACAR, 2 DRRACSPA, 3 KAMAXLEN, 4 ACSPACRB, 5 DRRACPAR, 6 DDPARNUL,
//       7 DDANGNUL, 8 KAEPSDIS, 9 EPSANGG1, 10 EPSANGG2, 11 KPERCENT, 12 EPSANGN1, 13 DDSPANUL.
//   Integer parameters: 1 ACNBRCRB, 2 ACORDMAX, 3 AKNBRCAR, 4 AKORDMXU, 5 AKORDMXV.
#pragma once

#include <cstdint>
#include <string_view>

extern "C" {
// A real key's value in the current context.
// Arguments: key in; value out (0 when the status is not 0); status out.
// Status: 0; 2 no such key, no context to read, or an exception; 3 an integer key.
void scxrdd(const char* key, double* value, int32_t* status, int key_len);
// An integer key's value. Arguments and statuses as scxrdd, 3 for a real key.
void scxrdi(const char* key, int32_t* value, int32_t* status, int key_len);
// An angle key's value (degrees in the context) in radians. At a debug level of 1 or more only
// the twelve angle keys are read (PTVARANG, CBVARTGT, CBVARNOR, CAVARNOR, DDANGNUL, EPSANGG1,
// EPSANGG2, EPSANGN1, EPSANGK1, EPSANGK2, EPSNK1GR, EPSNK2GR).
// Arguments: key in; value out; status out.
// Status: as scxrdd; 1001 another key at a debug level of 1 or more, the status then reported
// under "SCXRDA" on every exit.
void scxrda(const char* key, double* value, int32_t* status, int key_len);
// Mode 1 reads parameter number (1 to 12) into value: 1 PANBRFAC, 2 DAANGFAC, 3 DRRACSPA,
// 4 UNNBRPNT, 5 AKORDMXV (after AKORDMXU is read too), 6 AKSPACAR, 7 DRRACSPA, 9 the kept
// parameter (21.0 at load), 10 CBVARTGT, 11 CBINFLEX, 12 AKNBRCAR (integers converted to reals);
// mode 2 sets the kept parameter 9 to value truncated towards zero.
// Arguments: mode in; number in; value in/out (left as it was on failure); status out.
// Status: 0; 1 another mode; 2 a number not served (8, outside 1 to 12, in mode 2 any but 9, or
// a value that is not finite or beyond the 32-bit integers); 3 a failed read, a negative
// AKNBRCAR, or an exception. Reported under "VLPARM" on every exit.
void vlparm(const int32_t* mode, const int32_t* number, double* value, int32_t* status);
// The largest approximation order (vlparm 5, truncated).
// Arguments: order out (0 on failure); status out.
// Status: 0; vlparm's; 3 an exception.
void vndegm(int32_t* order, int32_t* status);
// With e KAEPSDIS, L KAMAXLEN, d DDSPANUL and R = L * L * 0.125 / e: 1 / R, min(1 / d, R) and
// KPERCENT.
// Arguments: inverse radius out; radius limit out; percentage out; status out.
// Status: 0; 1 a key cannot be read, or an exception.
void sepscur(double* inverse_radius, double* radius_limit, double* percentage, int32_t* status);
// Overrides accuracy number (1 to 13) with value, in the value cache only.
// Arguments: number in; value in.
// Returns: 0 done; 1 refused (15 overrides outstanding, value not a finite positive real, number
// outside the table, the key not readable, or an exception).
int32_t wacndb(const int32_t* number, const double* value);
// Overrides integer parameter number (1 to 5) with value >= -1.
// Arguments: number in; value in. Returns: as wacndb.
int32_t wacnit(const int32_t* number, const int32_t* value);
// Restores every overridden value, the last override first, and empties both stacks.
// Arguments: none.
void walast();
// First-use set-up of the override stacks.
// Arguments: none.
void wacnxx();
}

namespace qrk::tol {

inline constexpr int override_capacity = 15;

// The C++ forms of scxrdd, scxrdi and scxrda: the status, the value through the pointer.
int32_t read_real(std::string_view key, double* value);
struct KnownKey;
// read_real for a key read at every call, whose index known keeps (context_store.h).
int32_t read_real(std::string_view key, KnownKey* known, double* value);
int32_t read_integer(std::string_view key, int32_t* value);
int32_t read_angle(std::string_view key, double* radians);

// Outstanding overrides of accuracies and of integer parameters.
int override_count_real();
int override_count_integer();

} // namespace qrk::tol
