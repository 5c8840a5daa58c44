// The fill driver: a grid surface, or the closed volume on it, spanning two, three or four
// boundary sides with the sides' position and, up to each side's continuity order, their first
// and second cross derivatives taken from the surfaces the sides lie on.
//
// Sides, pairs and corners are those of fill_blocks.h: the fill's U runs from side 1 (U = 0) to
// side 2 (U = 1), its V from side 3 to side 4. The sides may be given in any order and sense
// around the boundary: they are brought into that numbering before any corner work, so that the
// fill does not depend on how they were given.
#pragma once

#include <cstdint>

extern "C" {
// Fills the boundary of two, three or four sides.
//   labels    in   [4] side labels (composite curves SCR), 0 for an empty slot
//   orders    in   [4] continuity orders: -1 no side, 0 position, 1 and the first, 2 and the
//                  second cross derivative
//   mode      in   cross-direction mode, 0 (from the supports) to 2 (from the crossing sides)
//   kind      in   result kind, "SCA" (the grid surface) or "EVL" (the closed local volume on it)
//   options   in   the chaining order (-1 to 2) and the support check flag (0, 1); only these two
//                  integers of the block are read
//   result    out  the SCA or the volume; 0 on failure
//   bounds    out  a parameter list of the patch error bounds (the network surface's); not
//                  written on failure
//   status    out
//   kind_len  in   length of kind
// The fill works with the default side tolerance (0.0005) in every slot of the side tolerance
// table, whatever wssfstrs set, and puts the caller's table back before it returns, on success
// and on every failure. Records written before a failure stay in the pile until the caller's
// name mark is released.
// Status: 0; -1 built, but a corner's contact data stayed outside the side tolerances; -2 built,
// but the boundary re-approximation ended with its approximation warning; -3 built, but the
// re-approximation cut a side at a breakpoint; 1 a side not longer than DRRACSPA, or two sides
// meeting so that another side shrinks to a point; 2 a side's label and order disagree, or
// under the support check a constituent without first image; 3 under the support check a
// constituent with a second image; 4 a side that does not chain into one contour, or with a
// tangent break (also after re-limiting); 5 fewer than two sides; 6 a re-limited side's range
// degenerate; 7 a corner's two sides cannot be made compatible; 8 a side's cross directions
// cannot be set up; 10 any other failure of a step; 11 a side that is not an SCR; 12 an order
// outside -1 to 2; 13 another result kind; 14 the chaining options out of range; 15 a mode
// outside 0 to 2; 20 DRRACSPA unreadable (the table then not touched). Reported under "SSSFIL"
// on every exit; entry and exit traced from debug level 2.
void sssfil(const int32_t* labels, const int32_t* orders, const int32_t* mode, const char* kind,
            const int32_t* options, int32_t* result, int32_t* bounds, int32_t* status,
            int kind_len);
}
