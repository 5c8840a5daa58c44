// Reading tolerances from the current context, and the callers' overrides of accuracies and integer
// parameters by number with their restore.
//
// Exported routines (arguments by address; a key is 8 characters, its length last):
//   scxrdd(key, value out, status): a real key's value; status 0, 2 no such key (or no context
//       to read), 3 an integer key. The value is 0 when the status is not 0.
//   scxrdi(key, value out, status): the same for an integer key; 3 for a real key.
//   scxrda(key, value out, status): an angle key's value (degrees in the context) in radians.
//       At a debug level of 1 or more only the twelve angle keys are read (PTVARANG, CBVARTGT,
//       CBVARNOR, CAVARNOR, DDANGNUL, EPSANGG1, EPSANGG2, EPSANGN1, EPSANGK1, EPSANGK2,
//       EPSNK1GR, EPSNK2GR): another key gives 1001; otherwise statuses as scxrdd. At a debug
//       level of 1 or more the status is reported under "SCXRDA" on every exit.
//   vlparm(mode, number, value in/out, status): mode 1 reads parameter number (1 to 12) into
//       value: 1 PANBRFAC, 2 DAANGFAC, 3 DRRACSPA, 4 UNNBRPNT, 5 AKORDMXV (after AKORDMXU is
//       read too), 6 AKSPACAR, 7 DRRACSPA, 9 the kept parameter (21.0 at load), 10 CBVARTGT,
//       11 CBINFLEX, 12 AKNBRCAR (integers converted to reals); mode 2 sets the kept
//       parameter 9 to value truncated towards zero. Status 0; 1 another mode; 2 a number not
//       served (8, outside 1 to 12, in mode 2 any but 9, or a value that is not finite or
//       beyond the 32-bit integers); 3 a failed read or a negative AKNBRCAR. On failure the
//       value is left as it was. Reported under "VLPARM" on every exit.
//   vndegm(order out, status): the largest approximation order (vlparm 5, truncated); 0 and
//       vlparm's status on failure.
//   sepscur(inverse radius out, radius limit out, percentage out, status): with e KAEPSDIS,
//       L KAMAXLEN, d DDSPANUL and R = L * L * 0.125 / e: 1 / R, min(1 / d, R) and KPERCENT.
//       Status 0, or 1 when a key cannot be read.
//   int wacndb(number, value): overrides accuracy number (1 to 13) with value in the value
//       cache only; 0 done, 1 refused (15 overrides outstanding, value not a finite positive
//       real, number outside the table or the key not readable).
//   int wacnit(number, value): overrides integer parameter number (1 to 5) with value >= -1;
//       0 done, 1 refused as for wacndb.
//   walast(): restores every overridden value, the last override first, and empties both
//       stacks.
//   wacnxx(): first-use set-up of the override stacks.
//   Accuracies: 1 AKSPACAR, 2 DRRACSPA, 3 KAMAXLEN, 4 ACSPACRB, 5 DRRACPAR, 6 DDPARNUL,
//       7 DDANGNUL, 8 KAEPSDIS, 9 EPSANGG1, 10 EPSANGG2, 11 KPERCENT, 12 EPSANGN1, 13 DDSPANUL.
//   Integer parameters: 1 ACNBRCRB, 2 ACORDMAX, 3 AKNBRCAR, 4 AKORDMXU, 5 AKORDMXV.
// At a non-zero debug level the overrides and the restore write their lines on the debug unit.
#pragma once

#include <cstdint>
#include <string_view>

extern "C" {
void scxrdd(const char* key, double* value, int32_t* status, int key_len);
void scxrdi(const char* key, int32_t* value, int32_t* status, int key_len);
void scxrda(const char* key, double* value, int32_t* status, int key_len);
void vlparm(const int32_t* mode, const int32_t* number, double* value, int32_t* status);
void vndegm(int32_t* order, int32_t* status);
void sepscur(double* inverse_radius, double* radius_limit, double* percentage, int32_t* status);
int32_t wacndb(const int32_t* number, const double* value);
int32_t wacnit(const int32_t* number, const int32_t* value);
void walast();
void wacnxx();
}

namespace qrk::tol {

inline constexpr int override_capacity = 15;

// The C++ forms of scxrdd, scxrdi and scxrda: the status, the value through the pointer.
int32_t read_real(std::string_view key, double* value);
int32_t read_integer(std::string_view key, int32_t* value);
int32_t read_angle(std::string_view key, double* radians);

// Outstanding overrides of accuracies and of integer parameters.
int override_count_real();
int override_count_integer();

} // namespace qrk::tol
