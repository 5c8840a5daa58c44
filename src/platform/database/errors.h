// Status words, warning lists and error labels of database objects.
//
// The status word of an object is > 0 for an error code, < 0 for a warning, 0 for none; each
// object also keeps a list of further warnings in the order they were added. An error label is
// a new object of type 140001 (KTDERR) whose status word is the code it was made for (0 is
// allowed); operators return it in place of a result.
#pragma once

#include <cstdint>

extern "C" {
// The object's status word.
// Arguments: label in.
// Returns: the status word; 2 (KEREAD) for a label naming no object or when memory is
// exhausted.
int32_t wdnerr(const int32_t* label);
// As wdnerr, by value.
int32_t wdnerrc(int32_t label);

// Sets the object's status word to code (0 clears it; the warning list is kept). Nothing for a
// label naming no object.
// Arguments: label in; code in.
// Status (on the object): 1 memory exhausted.
void wdwerr(const int32_t* label, const int32_t* code);
// Arguments and statuses as wdwerr, by value.
void wdwerrc(int32_t label, int32_t code);

// A new error label carrying code.
// Arguments: code in (0 allowed).
// Returns: the error label; 0 only when the store is full; an error label carrying 1 when
// memory is exhausted.
int32_t wdlwer(const int32_t* code);
// As wdlwer, by value.
int32_t wdlwerc(int32_t code);

// The k-th (from 1) listed warning of the object.
// Arguments: label in; k in.
// Returns: the warning; 0 past the end, for k < 1, for a label naming no object and when
// memory is exhausted.
int32_t wdnler(const int32_t* label, const int32_t* k);

// Appends code to the object's list of warnings. Nothing for a label naming no object.
// Arguments: label in; code in.
// Status (on the object): 1 memory exhausted.
void wdwler(const int32_t* label, const int32_t* code);
}
