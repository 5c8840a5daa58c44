// Grid results: a grid surface (SCA) returned as a database shell or aggregate patch, and the
// closed local volume over its grid topology.
//
// All arguments by address, the status last and set to 0 on entry. A grid whose patch count is
// not GRILLE__U x GRILLE__V is refused before its topology is built. An exception gives the
// routine's failure status (15000 for vreres, 1 for vscacq).
#pragma once

#include <cstdint>

extern "C" {
// The grid surface as a database shell (mode "SHELL", blank-padded) or aggregate patch (any
// other mode).
// Arguments: grid in (SCA); mode in; result out (database label); status out; mode length in.
// Status: 0; 15000 any failure. Reported under "VRERES".
void vreres(const int32_t* grid, const char* mode, int32_t* result, int32_t* status, int mode_len);

// The local volume (code 12) holding the envelope of the grid topology of a grid surface
// (tolerance DRRACSPA, orientation +1).
// Arguments: grid in (SCA); volume out; status out.
// Status: 0; 1 a read failed, the grid topology failed, or the volume cannot be written; 100 a
// work array cannot be obtained. Not reported (its callers do).
void vscacq(const int32_t* grid, int32_t* volume, int32_t* status);
}
