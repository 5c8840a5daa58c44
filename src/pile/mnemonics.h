// Error mnemonics, the end-of-operator message and the translation of internal statuses.
// An exception in wqrker or aerqrk is reported with status 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

extern "C" {
// The code's mnemonic, six characters and six blanks; twelve "a" for a code without one.
// Arguments: text out (12 characters); code in.
void wqrker(char* text, const int32_t* code, int text_len);
// At a non-zero debug level and a status of 1 or more, writes "*** Erreur de code <mnemonic> EN
// SORTIE DE <name> ***" on the debug unit.
// Arguments: name in; status in.
void aerqrk(const char* name, const int32_t* status, int name_len);
// The exported code of a routine's internal code.
// Arguments: name in (6 characters); code in.
// Returns: the exported code; 15001 the routine or the code is not in the translation table, or
// an exception.
int32_t w9serr(const char* name, const int32_t* code, int name_len);
}

namespace qrk::pile {

// The twelve-character mnemonic of a code.
std::string mnemonic(int32_t code);

} // namespace qrk::pile
