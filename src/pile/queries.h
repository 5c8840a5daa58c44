// Entity queries: parameter extremes, space and parametric dimensions, nesting depth and the
// common support of any pile entity, single or composite. They read records by key only.
//
// All arguments by address, status last (0 on entry); a non-zero status is reported under the
// routine's upper-case name. Outputs set before a failure stay (the initial -1 of a dimension,
// depth or support); the status tells not to use them.
#pragma once

#include <cstdint>

extern "C" {
// First and last parameter of an LPR, of an SCR's parameter list, or of an SCA's U list
// (element 1) and V list (element 2).
// Arguments: label in; first out [1 or 2]; last out [1 or 2]; status out.
// Status: 0; 1 another kind; 2 a read failed, or an exception.
void vrdcex(const int32_t* label, double* first, double* last, int32_t* status);
// DIM_ESPAC of a single entity, or the one shared by every constituent of a list or composite
// (tag beginning with L or S), a constituent that is one itself giving its own constituents' (an
// empty one giving none).
// Arguments: label in; dimension out (-1 for no constituent; on 3, the first member's); status
// out.
// Status: 0; 1 label < 1; 3 members disagree; 500 a read failed, or an exception.
void vrddmg(const int32_t* label, int32_t* dimension, int32_t* status);
// DIM_PARAM likewise, only an LST being taken as a list. Arguments and statuses as vrddmg.
void vrddmp(const int32_t* label, int32_t* dimension, int32_t* status);
// Steps from the entity through first constituents down to a single entity (a solid volume,
// DIM_PARAM 3, is one, though multiple).
// Arguments: label in; depth out (0 for a single one); status out.
// Status: 0; 1 label < 1; 100 a UNIT_MULT read failed; 500 a constituent read failed (or the
// chain loops), or an exception.
void vrddmh(const int32_t* label, int32_t* depth, int32_t* status);
// Root support of the preferred image of a single entity, or the one common to every
// constituent of a list or composite (a one-constituent list as support stands for its
// constituent; different supports are accepted when they carry the same non-zero APL_NUMEN).
// Arguments: label in; support out (-1 for no constituent); status out.
// Status: 0; 1 label < 1; 2 members on different supports; 3 no image at the preferred rank;
// 500 a read failed, or an exception.
void vrdsup(const int32_t* label, int32_t* support, int32_t* status);
}
