// Error mnemonics, the end-of-operator message and the translation of internal statuses.
//
//   wqrker(text out (12), code): the code's mnemonic, six characters and six blanks; twelve
//       "a" for a code without one.
//   aerqrk(name, status): at a non-zero debug level and a status of 1 or more, writes
//       "*** Erreur de code <mnemonic> EN SORTIE DE <name> ***" on the debug unit.
//   w9serr(name (6), code): the exported code of a routine's internal code; 15001 when the
//       routine or the code is not in the translation table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

extern "C" {
void wqrker(char* text, const int32_t* code, int text_len);
void aerqrk(const char* name, const int32_t* status, int name_len);
int32_t w9serr(const char* name, const int32_t* code, int name_len);
}

namespace qrk::pile {

// The twelve-character mnemonic of a code.
std::string mnemonic(int32_t code);

} // namespace qrk::pile
