// Decomposition of a pile entity into elementary pieces sorted by parametric dimension (points,
// curve pieces, surface pieces), each list completed with the boundaries of the list above it.
//
// The walk is breadth-first from the entity through the constituents of its multiple records (a
// volume through its envelopes to its faces); each piece is listed once, in increasing label
// order. With images (M 2), a point or curve piece below the entity is a new record whose
// IDEN_IMA1 is an image of equation 0 on a hierarchy rooted at the entity, with the entity's
// depth of levels holding the piece's ranks. New records live until the caller's name mark is
// released.
#pragma once

#include <cstdint>

extern "C" {
// Arguments: entity in; M in (1 no images, 2 images); point list out (LST or 0); curve list out
// (LST or 0); surface list out (LST or 0); status out (0 on entry). The three lists are written
// together on success only. Reported under "VRDDEC" on every return.
// Status: 0; 1 label < 1; 2 M not 1 or 2; 3 depth 3 or more; 100 (or the callee's status above
// 100) a dimension or depth reader or a boundary list failed (500 for an empty list); 500 a
// record read or write (also a piece met above the entity's depth); 600 memory exhausted.
void vrddec(const int32_t* entity, const int32_t* m, int32_t* points, int32_t* curves,
            int32_t* surfaces, int32_t* status);
}
