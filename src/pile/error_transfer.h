// Carrying statuses and warnings onto an operator's result.
//
//   scpler(source, result, status): copies the source's warning (its status word) and its list
//       of warnings onto the result. Status 0; 15000 when the source carries an error or the
//       result comes to carry one.
//   supler(result, handle, status): copies the codes of a code list onto the result: one code
//       becomes its status word; several codes (or codes joining warnings the result already
//       lists) are appended to its warnings and its status word becomes -10001. Status 0; 1
//       when the result already carries a status, the list cannot be read or the result comes
//       to carry an error.
// Neither undoes what it already copied.
#pragma once

#include <cstdint>

extern "C" {
void scpler(const int32_t* source, const int32_t* result, int32_t* status);
void supler(const int32_t* result, const int32_t* handle, int32_t* status);
}
