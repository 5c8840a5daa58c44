// Iso-parametric curves of patches and grid surfaces, written as pile curves with their image on
// the surface: equation (ECB), limited curve (CBL), curve (CRB, COD_ORIEN +1) whose IDEN_IMA1 is
// an image (IMG) of plane equation (c, s) for direction 1 and (s, c) for direction 2 (c the fixed
// local parameter, s the curve's own), hung on the input record by a hierarchy (HNL) with no
// level for a patch and one level (the patch's rank) for a grid.
//
// Direction 1 holds U fixed (the curve runs along V), direction 2 holds V fixed. All arguments
// by address, status last, set to 0 on entry; a non-zero status is reported under the routine's
// name; entry and exit traced at debug level 2.
#pragma once

#include <cstdint>

extern "C" {
// Iso-curve of a patch (CAR, CAL, or a bare ECA taken on [0, 1]) at its own parameter t: a CRB;
// or of a grid surface (SCA, or an LST of its U list, V list and patch list) at a global t inside
// its parameter list: a curve list (LCB) of one piece per row (direction 1) or column
// (direction 2). A t on an inner grid line belongs to the cell that begins there.
// Arguments: surface in; direction in; t in; result out; status out.
// Status: 0; 1 another kind or direction; 100 (or the callee's status above 100) t not in the list
// or a failed local parameter; 500 a record read or write; 600 the label array, or memory
// exhausted.
void vexis1(const int32_t* surface, const int32_t* direction, const double* t, int32_t* result,
            int32_t* status);

// vexis1 for a grid located with the tolerance DDSPANUL, accepting a t on or beyond the list's
// ends (the end cell, its patch extended).
// Arguments and statuses as vexis1; 1 also when DDSPANUL cannot be read.
void vexis2(const int32_t* surface, const int32_t* direction, const double* t, int32_t* result,
            int32_t* status);
}
