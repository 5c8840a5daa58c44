// Carrying statuses and warnings onto an operator's result. Neither routine undoes what it already
// copied.
#pragma once

#include <cstdint>

extern "C" {
// Copies the source's warning (its status word) and its list of warnings onto the result.
// Arguments: source in (label); result in (label); status out.
// Status: 0; 15000 the source carries an error, the result comes to carry one, or an exception.
void scpler(const int32_t* source, const int32_t* result, int32_t* status);
// Copies the codes of a code list onto the result: one code becomes its status word; several
// codes (or codes joining warnings the result already lists) are appended to its warnings and
// its status word becomes -10001.
// Arguments: result in (label); handle in (code list); status out.
// Status: 0; 1 the result already carries a status, the list cannot be read, the result comes
// to carry an error, or an exception.
void supler(const int32_t* result, const int32_t* handle, int32_t* status);
}
