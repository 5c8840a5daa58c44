// The FOG cut at C2 discontinuities: a G shell's FOG face cut along the patch joins where its
// support is not C2, and an aggregate curve divided at its joints that are not C2; every piece
// comes back marked C2 inside (W_COD_CCON 1055 and 1055 for each inner join or joint).
//
// Breaks map to the nearest parameter of their direction, the first of equal distances winning,
// so a break halfway between two parameters maps to the lower one. The sweep's saved switch and
// section list (shllim, mode 2) take part: with the switch 0 and a list, the face is cut at
// every join in U and at the list's values in V as well as at its breaks.
//
// Traces on the standard output unit: entries and exits at debug level 1 or -2412, the counts,
// the breaks and the steps at -2412, error lines at -2412 or -1. No name mark is pushed.
#pragma once

#include <cstdint>

extern "C" {
// Cuts the shell's face where its support is not C2 and marks every piece's support C2.
// Arguments: shell in (G shell of one FOG face with one boundary, on an aggregate patch).
// Returns: the given shell when no cut is needed (its support then marked), else the G shell of
//   the cut, each face on its own aggregate patch; or an error label: 101 the shell carries an
//   error, or holds more than one face or its face more than one boundary; 2 the shell, face,
//   support, counts or parameter lists cannot be read; 1 a cut index list or a mark cannot be
//   written; 200 a work array cannot be had; 15000 the breaks cannot be found; the cut's own
//   error label (whcdfg) unchanged.
int32_t whcdc2(const int32_t* shell);

// Divides an aggregate curve at its joints that are not C2 and marks every piece C2.
// Arguments: curve in (aggregate curve).
// Returns: a list (130001) of the pieces in parameter order, or of the given curve alone when
//   it is C2 throughout (then marked); or an error label: 2 the curve, its count or parameters
//   cannot be read, or a piece's W_COD_CCON cannot be written; 1 the list cannot be made or a
//   piece cannot be read back or its joints' codes cannot be written; 200 a work array cannot
//   be had; 15000 the breaks cannot be found or a piece cannot be made.
int32_t whcdc2cv(const int32_t* curve);
}
