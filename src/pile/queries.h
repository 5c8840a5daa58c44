// Entity queries: parameter extremes, space and parametric dimensions, nesting depth and the
// common support of any pile entity, single or composite. They read records by key only.
//
// All arguments by address, status last (0 on entry); a non-zero status is reported under the
// routine's upper-case name. Outputs set before a failure stay (the initial -1 of a dimension,
// depth or support); the status tells not to use them.
//   vrdcex(label, first [1 or 2], last [1 or 2], status): first and last parameter of an LPR,
//       of an SCR's parameter list, or of an SCA's U list (element 1) and V list (element 2).
//       1 another kind; 2 a read failed.
//   vrddmg(label, dimension, status): DIM_ESPAC of a single entity, or the one shared by every
//       constituent of a list or composite (tag beginning with L or S); -1 for no constituent.
//       1 label < 1; 3 members disagree; 500 a read failed.
//   vrddmp(label, dimension, status): DIM_PARAM likewise, only an LST being taken as a list.
//   vrddmh(label, depth, status): steps from the entity through first constituents down to a
//       single entity (0 for a single one). 1 label < 1; 100 a UNIT_MULT read failed; 500 a
//       constituent read failed (or the chain loops).
//   vrdsup(label, support, status): root support of the preferred image of a single entity, or
//       the one common to every constituent of a list or composite (a one-constituent list as
//       support stands for its constituent; different supports are accepted when they carry
//       the same non-zero APL_NUMEN); -1 for no constituent. 1 label < 1; 2 members on
//       different supports; 3 no image at the preferred rank; 500 a read failed.
#pragma once

#include <cstdint>

extern "C" {
void vrdcex(const int32_t* label, double* first, double* last, int32_t* status);
void vrddmg(const int32_t* label, int32_t* dimension, int32_t* status);
void vrddmp(const int32_t* label, int32_t* dimension, int32_t* status);
void vrddmh(const int32_t* label, int32_t* depth, int32_t* status);
void vrdsup(const int32_t* label, int32_t* support, int32_t* status);
}
