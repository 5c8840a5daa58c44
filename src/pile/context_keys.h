// The vocabulary of the tolerance context and its creation: the 70 keys with their types and
// defaults, the 16 sub-families, the 5 families under the root CONTEXTE, and wctini, which writes
// the default context and makes it the current one. Arguments by address; an exception in
// wcxgen or wcxprm is reported with status 1, the values left as they are.
#pragma once

#include <cstdint>
#include <string_view>

#include "pile/context_store.h"

extern "C" {
// Creates the context; mode must be -97 (the kernel start's), any other mode changes nothing.
// Opens the store, writes the 70 default key records, the sub-family, family and root records,
// makes the root the current context and sends it to the mathematics layer.
// Arguments: mode in; status out.
// Status: 0; 1 any failure or memory exhausted (the records written before a failure stay in
// the file and the previous current context stays in force).
void wctini(const int32_t* mode, int32_t* status);
// The defaults of keys 61 to 66: 0.001, 0.01, 0.01, 0.01, 10000.0, 0.02 (KAEPSDIS, EPSANGG1,
// EPSANGN1, EPSANGG2, KAMAXLEN, KPERCENT).
// Arguments: values out [6].
void wcxgen(double* values);
// The defaults of keys 67 to 70: 0.01 each (EPSANGK1, EPSANGK2, EPSNK1GR, EPSNK2GR).
// Arguments: values out [4].
void wcxprm(double* values);
}

namespace qrk::tol {

inline constexpr int32_t creation_mode = -97;

struct KeyDefault {
    std::string_view name;
    int32_t type = 0; // 1 integer, 2 real
    int32_t integer = 0;
    double real = 0.0;
};

// Key number (1 to 70, the table order in which the creation writes them) with its default; an
// empty entry outside.
KeyDefault key_default(int number);

// The dictionary's source entries for the store.
DictionaryTables dictionary_tables();

} // namespace qrk::tol
