// Status words, warning lists and error labels of database objects.
//
// The status word of an object is > 0 for an error code, < 0 for a warning, 0 for none; each
// object also keeps a list of further warnings in the order they were added. An error label is
// a new object of type 140001 (KTDERR) whose status word is the code it was made for (0 is
// allowed); operators return it in place of a result.
#pragma once

#include <cstdint>

extern "C" {
// The object's status word; 2 (KEREAD) for a label naming no object.
int32_t wdnerr(const int32_t* label);
int32_t wdnerrc(int32_t label);

// Sets the object's status word to code (0 clears it; the warning list is kept). Nothing for a
// label naming no object.
void wdwerr(const int32_t* label, const int32_t* code);
void wdwerrc(int32_t label, int32_t code);

// A new error label carrying code; 0 only when the store is full.
int32_t wdlwer(const int32_t* code);
int32_t wdlwerc(int32_t code);

// The k-th (from 1) listed warning of the object; 0 past the end, for k < 1 and for a label
// naming no object.
int32_t wdnler(const int32_t* label, const int32_t* k);

// Appends code to the object's list of warnings. Nothing for a label naming no object.
void wdwler(const int32_t* label, const int32_t* code);
}
