// Iso edges and shared joins of the FOG cut: the G oriented edge of one iso piece of a cut
// region, and the table of pending joins through which the two regions on either side of a cut
// line share one G edge, traversed in opposite directions.
//
// Sides (the region codes, positive): 1 v = value (orientation 1010), 2 u = value (1010), 3
// v = value (1011), 4 u = value (1011); lines of constant u run in increasing v, those of
// constant v in increasing u, so these orientations walk each cell counter-clockwise. Two pieces
// match when they lie on lines of the same family and their value and both ends differ by less
// than DRRACPAR.
//
// Traces on the standard output unit: entry and exit at debug level 1 or -2412, the table's life
// and the joins at -2412, one error line at -2412 or -1.
#pragma once

#include <cstdint>

extern "C" {
// first = 0: empties the join table and takes room for 100 entries (it grows by 100).
// first = -1: releases the table.
// first = an aggregate patch (120014): the G oriented edge of the part of its iso line of the
// given side at value between the two interval values (either order), with its 2D image on the
// patch; the first request of a piece makes a new G edge (code 1001) and records it, the second
// reuses it and removes the record.
// Arguments: first in; side in (1 to 4); value in; interval(2) in (side, value and interval
//   read only for an extraction).
// Returns: initialise: a label carrying 0, or an error label 200; release: a label carrying 0,
//   an error label 15000 when joins remain, 200 when the release failed; extraction: the G
//   oriented edge, or an error label: 1 an option set, the iso curve, a curve, a list or the
//   G edge cannot be made; 2 the iso curve, its parameters, its labels or a curve cannot be
//   read, or the value list cannot be made; 101 a side outside 1 to 4; 200 the table cannot
//   grow or a work array cannot be had; 15000 the tolerance cannot be read, or no table is open.
int32_t whcdf3(const int32_t* first, const int32_t* side, const double* value,
               const double* interval);
}

namespace qrk::fog {
// The join table's room, in entries (0 when no table is open).
int32_t join_table_capacity();
} // namespace qrk::fog
