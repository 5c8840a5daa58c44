// Single-patch faces: the local face (FAC 20) of one patch bounded by its four iso edges, one
// frontier of four elements on the sides of the unit parameter square, counter-clockwise.
//
// These are the grid topology's (subsystem 5) builders; they call only the pile and the
// mathematics layer, and the mass properties and the distance services below the topology call
// them.
#pragma once

#include <cstdint>

extern "C" {
// The local face of a patch already in the pile: edges on its iso curves u = 0, v = 0, u = 1,
// v = 1 with packed code 13 (two coefficients or fewer) or 23, frontier (-1, u = 0), (+1, v = 0),
// (+1, u = 1), (-1, v = 1), face COD_GAUCH 2, COD_ORIEN +1 on the patch equation.
// Arguments: support in (ECA, or any record whose IDEN_EQUA is one); side lines in/out [4] (u = 0,
// u = 1, v = 0, v = 1; written with vlwiso when the first is <= 0 on entry, then reused); face
// out; status out.
// Status: 0; 1 support <= 0 or a side line <= 0; 500 the side lines, the kind, the equation
// (also a count outside 1 to 21 or a dimension other than 3) or a write failed. Reported under
// "VCRFCA".
void vcrfca(const int32_t* support, int32_t* sides, int32_t* face, int32_t* status);

// The same from a bare 3D block: writes the side lines, the patch equation, edges with packed
// code 21 on the iso curves u = 0, u = 1, v = 0, v = 1, the frontier (+1, v = 0), (+1, u = 1),
// (-1, v = 1), (-1, u = 0) and the face, COD_GAUCH 1 when both counts are at most 2, else 2,
// COD_ORIEN +1.
// Arguments: nu in; nv in; block in [3 x 21 x 21]; face out; status out.
// Status: 0; 1 the side lines; 2 a count outside 1 to 21 (nothing written), or the patch
// equation; 3 an edge; 4 the frontier; 5 the face. A failing step writes its debug line; the
// status is reported under "SWRKF1", entry and exit traced at debug level 2 or more.
void swrkf1(const int32_t* nu, const int32_t* nv, const double* block, int32_t* face,
            int32_t* status);
}
