// Restriction of patches and grid surfaces: the piece of a patch or of a grid surface inside a
// parameter box, as new records (the input untouched), with the thin slivers that a box cut
// just past a grid line would leave removed from the border of the result.
#pragma once

#include <cstdint>

extern "C" {
// The piece of a surface inside [umin, umax] x [vmin, vmax]: for a patch (CAR, CAL) in its own
// parameters, rewritten onto its own limits (a new CAR, or a CAL for a CAL); for a grid surface
// (SCA) in its global parameters, a new grid of the cells the box meets, the border cells
// restricted, with new parameter lists.
//   surface    in
//   box        in       [4] reals umin, umax, vmin, vmax
//   tolerance  in       location tolerance
//   dimension  in       space dimension, not read
//   max_u      in       largest coefficient count in U
//   max_v      in       largest coefficient count in V
//   result     out
//   status     out
// Status: 0; 1 another kind, or a reader failure; 2 an allocation or record write failure, or
// memory exhausted; 3 the patch to restrict is degenerate (within DRRACSPA); 4 the box narrower
// than DDPARNUL in a direction, or reaching outside the patch or the grid; 5 a coefficient count
// above the maxima, or a location, rewrite or degeneracy test failure; -1 the result is
// degenerate (patch), or no border could be trimmed without emptying the grid (result returned).
// Reported under "SLMSCA" on every exit; exit traced at debug level 3 or more.
void slmsca(const int32_t* surface, const double* box, const double* tolerance,
            const int32_t* dimension, const int32_t* max_u, const int32_t* max_v, int32_t* result,
            int32_t* status);
}
