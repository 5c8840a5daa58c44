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

// The steps of the grid build, in the order vgril1 runs them: vgril7, vgril2, vgril3 (which
// uses vgril6 and vgril8), vgril4. The element table holds per patch p (1-based, grid order)
// four elements of three integers from position 12 (p - 1) + 1: sign, edge (minus the element's
// 3D iso curve while it has none) and side line, in the frontier order of the orientation; the
// patch index holds per patch the position of its first element and its count, 4. Sides are
// numbered 1 (u = 0), 2 (u = 1), 3 (v = 0), 4 (v = 1), as the side lines vlwiso writes. Each step
// refuses with status 1 a size below 1 or one whose tables pass 32 bits.

// Whether the grid closes on itself: in V when the v = 0 side of row 1 and the v = 1 side of row
// nv agree in every column at five parameters within the tolerance, in U likewise with the
// u = 0 side of column 1 and the u = 1 side of column nu (one column compares each patch's own
// two u sides).
//   tolerance  in    largest distance at which two sides count as one
//   nu, nv     in    grid size
//   patches    in    [nu nv] ECA labels, U fastest
//   closed_u   out   1 closed in U, else 0
//   closed_v   out   1 closed in V, else 0
//   detail     out   1 a patch unreadable
//   status     out   0; 1 a bad size or a patch unreadable (both flags 0)
void vgril7(const double* tolerance, const int32_t* nu, const int32_t* nv, const int32_t* patches,
            int32_t* closed_u, int32_t* closed_v, int32_t* detail, int32_t* status);

// The four side lines, then per patch its four elements, each on a new 3D ECB of its iso curve
// (its edge still unmade: minus the curve's label), in the order of the orientation.
//   orientation  in    +1 or -1
//   nu, nv       in    grid size
//   patches      in    [nu nv] ECA labels, U fastest
//   lines        out   [4] the side lines u = 0, u = 1, v = 0, v = 1
//   elements     out   [12 nu nv] the element table
//   index        out   [2 nu nv] the patch index
//   detail       out   1 a patch unreadable, 2 a record unwritable
//   status       out   0; 1 a bad size or orientation, or a failure (detail)
void vgril2(const int32_t* orientation, const int32_t* nu, const int32_t* nv,
            const int32_t* patches, int32_t* lines, int32_t* elements, int32_t* index,
            int32_t* detail, int32_t* status);

// The element of a patch that lies on a side.
//   index     in    the patch index
//   elements  in    the element table
//   lines     in    [4] the side lines
//   patch     in    1-based rank
//   side      in    1 to 4
//   element   out   1 to 4
//   status    out   0; 1 a side out of range or no element on it
void vgril6(const int32_t* index, const int32_t* elements, const int32_t* lines,
            const int32_t* patch, const int32_t* side, int32_t* element, int32_t* status);

// Whether a 3D curve lies on side u = 0 or v = 0 of a patch within the tolerance (the
// mathematics library's coherence test, mode 2).
//   tolerance  in
//   curve      in    3D ECB
//   patch      in    ECA
//   side       in    1 (u = 0) or 3 (v = 0)
//   deviation  out   the test's deviation
//   match      out   1 when the curve lies on the side
//   detail     out   1 the curve or the patch unreadable or not 3D
//   status     out   0; 1 another side, a record unreadable (detail 1) or the test failed
void vgril8(const double* tolerance, const int32_t* curve, const int32_t* patch,
            const int32_t* side, double* deviation, int32_t* match, int32_t* detail,
            int32_t* status);

// The edges of the element table: one shared edge (code 22) for each pair of neighbouring patch
// sides that coincide (vgril8), the seams of a closed grid included, then a border edge (23)
// for each element still without one.
//   tolerance           in       as vgril7
//   nu, nv              in       grid size
//   patches             in       [nu nv] ECA labels
//   closed_u, closed_v  in       the closure (vgril7)
//   lines               in       [4] the side lines
//   index               in       the patch index
//   elements            in/out   the element table, every edge made
//   detail              out      1 a record unreadable, 2 an edge unwritable
//   status              out      0; 1 a bad size, a failure (detail) or a failed coherence test
void vgril3(const double* tolerance, const int32_t* nu, const int32_t* nv, const int32_t* patches,
            const int32_t* closed_u, const int32_t* closed_v, const int32_t* lines,
            const int32_t* index, int32_t* elements, int32_t* detail, int32_t* status);

// Per patch the local frontier of its four elements and its local face (COD_GAUCH 2, COD_ORIEN
// the orientation, the patch as support), then the local envelope of all faces.
//   orientation  in    +1 or -1
//   nu, nv       in    grid size
//   patches      in    [nu nv] ECA labels
//   elements     in    the element table, every edge made
//   faces        out   [nu nv] the faces
//   result       out   the local envelope
//   detail       out   2 a record unwritable
//   status       out   0; 1 a bad size or orientation, or a record unwritable
void vgril4(const int32_t* orientation, const int32_t* nu, const int32_t* nv,
            const int32_t* patches, const int32_t* elements, int32_t* faces, int32_t* result,
            int32_t* detail, int32_t* status);

// Counts the edge uses of a local volume or envelope (pile or local): uses whose COD_ADJAC is -1
// and the others.
// Arguments: topology in (EVL or ENV); border uses out; other uses out; status out.
// Status: 0; 1 a label <= 0 or another kind, or an argument null; 500 a read failed or an edge
// label <= 0.
void vglijo(const int32_t* topology, int32_t* border, int32_t* other, int32_t* status);
}

namespace qrk::topology {

// Whether an NU x NV grid of patch equations (U fastest) closes on itself: in V when the v = 0
// side of row 1 and the v = 1 side of row NV agree in every column, in U when the u = 0 side of
// column 1 and the u = 1 side of column NU agree in every row, each at five parameters within
// the tolerance (a grid of one column compares each patch's two u sides). 0; 1 a patch equation
// cannot be read, both flags then false.
int32_t grid_closure(double tolerance, int32_t nu, int32_t nv, const int32_t* patches,
                     bool* closed_u, bool* closed_v);

} // namespace qrk::topology
