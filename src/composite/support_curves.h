// Curves moved into a support's parameter space: the 2D composite curve of the images of a 3D
// composite curve's constituents on their support (in the grid's own parameters for a grid
// surface, in the patch's image parameters for a patch or face), and the move of a 2D composite
// curve from the parameter box of one support onto that of a grid. New curves only; every new
// constituent has orientation +1 (a reversed constituent gets its reversed equation).
//
// Parameter boxes are (u start, u end, v start, v end): a face's is the unit square, another
// support's comes from msizeg (a patch's own limits, a grid's first and last parameters). All
// arguments by address, the status last and set to 0 on entry; a non-zero status is reported
// under the routine's upper-case name.
//
// This subsystem's routines called by the evaluation subsystem: mrepex (the restriction of
// composite curves).
#pragma once

#include <cstdint>

extern "C" {
// The 2D composite curve of a 3D composite curve's preferred images, on its parameter list with
// its COD_REPAR.
// Arguments: curve in (SCR); result out; status out.
// Status: 0; 1 a grid without columns; 2 no common support (or no image at the preferred rank), a
// support neither SCA, CAR nor FAC, or an image hierarchy of more than 2 levels (or none on a
// grid); 3 a patch box side shorter than DDPARNUL; 100 a called step failed (its status when
// above 100); 500 a record not read or written; 600 work memory not obtained, or memory
// exhausted.
void mrepex(const int32_t* curve, int32_t* result, int32_t* status);

// A 2D composite curve moved from a source parameter box onto a target grid's box.
// Arguments: curve in (SCR of 2D constituents); source in (a support label, or 0 for the unit
// square); target in (a grid, or a face: the unit square); result out (on the input's parameter
// list); status out.
// Status: 0; 1 a constituent not 2D; 2 a degenerate source or target box; 100, 500, 600 as
// mrepex (600 also memory exhausted).
void mrep01(const int32_t* curve, const int32_t* source, const int32_t* target, int32_t* result,
            int32_t* status);
}
