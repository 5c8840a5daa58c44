// Grid topology: an NU x NV grid of patch equations becomes local faces, one per patch, each
// bounded by one frontier of four elements (sign, edge, side line), the edges between
// neighbouring patch sides shared (code 22), the others single (code 23), seams of a grid that
// closes on itself in U or V shared too, and one local envelope of all faces; the edge-use
// counter of the edge coding.
//
// All arguments by address (a detail word and the status never null), the status last and set to
// 0 on entry; a non-zero status is reported under the routine's upper-case name (the internal
// steps under VGRIL2 to VGRIL8). Patch
// equations of more than 21 coefficients in a direction are refused as unreadable. An exception
// gives the routine's first failure status.
#pragma once

#include <cstdint>

extern "C" {
// Local topology of a grid of patches, then the edge coding of its shared edges in place
// (CAVARNOR, UNNBRPNT).
//   tolerance    in       largest distance at which two patch sides count as one
//   orientation  in       +1 (faces run counter-clockwise in (u, v)) or -1
//   nu, nv       in       grid size (>= 1 each)
//   patches      in       [nu x nv] ECA labels, U fastest
//   result       out      the local envelope
//   detail       out      1 read, 2 write, 3 work memory
//   status       out
// Status: 0; 1 bad size or orientation, another argument null (detail 0), a failed single-patch
// build, or (detail 3) work memory; 2 a step failed (detail 1 or 2; 0 the coherence test
// failed); 4 CAVARNOR or UNNBRPNT cannot be read, or the edge coding failed.
void vgrill(const double* tolerance, const int32_t* orientation, const int32_t* nu,
            const int32_t* nv, const int32_t* patches, int32_t* result, int32_t* detail,
            int32_t* status);

// The single-patch face: four border edges (u = 0, u = 1, v = 0, v = 1), the counter-clockwise
// frontier, COD_ORIEN +1, and its envelope.
// Arguments: patch in (ECA); result out (local envelope); status out.
// Status: 0; 1 a read or write failed, or an argument null.
void vgrilp(const int32_t* patch, int32_t* result, int32_t* status);

// The grid topology without the edge coding: closure, elements, edges, faces and envelope.
// Arguments and statuses as vgrill, without status 4.
void vgril1(const double* tolerance, const int32_t* orientation, const int32_t* nu,
            const int32_t* nv, const int32_t* patches, int32_t* result, int32_t* detail,
            int32_t* status);

// Counts the edge uses of a local volume or envelope (pile or local): uses whose COD_ADJAC is -1
// and the others.
// Arguments: topology in (EVL or ENV); border uses out; other uses out; status out.
// Status: 0; 1 a label <= 0 or another kind, or an argument null; 500 a read failed or an edge
// label <= 0.
void vglijo(const int32_t* topology, int32_t* border, int32_t* other, int32_t* status);
}
