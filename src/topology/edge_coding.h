// Edge coding of local topology: every edge two faces share is sampled and coded smooth
// (COD_ADJAC +1) or angular (0) from the angle between the faces' unit normals; border edges keep
// -1. The codes go into the edge records in place or into new records with the topology above
// them written anew. Also the recognition of a boundary piece running along an iso line of its
// patch, with that iso curve.
//
// All arguments by address, the status last and set to 0 on entry; a non-zero status is reported
// under the routine's upper-case name. Equations of more than 21 coefficients in a direction are
// refused as unreadable. An exception gives status 500 (vrfctg) or 100 (vasiso).
#pragma once

#include <cstdint>

extern "C" {
// Codes the shared edges of a local volume or envelope.
//   topology   in       EVL or ENV label (pile or local)
//   angle      in       angle tolerance in degrees (>= 0): at most it, an edge is smooth
//   samples    in       interior samples per edge; 2 or less: automatic
//   measure    in       0 stop an edge at its first angular sample; 1 sample everything
//   action     in       0 test only; 1 codes in place; 2 new records, topology rebuilt
//   crease     out      1 when an edge's angle exceeded the tolerance, else 0
//   largest    out      measure 1: the largest angle (degrees), else 0
//   point      out      [3] measure 1: the edge point of the largest angle (else unchanged)
//   first      out      [3] measure 1: first face's unit normal there, turned towards second
//   second     out      [3] measure 1: second face's unit normal there
//   result     out      action 2: the rebuilt volume or envelope (else unchanged)
//   status     out
// Status: 0; 1 a label <= 0, a kind other than EVL or ENV, angle < 0, measure not 0 or 1, action
// not 0, 1 or 2; 100 (or the callee's status above 100) DDSPANUL unreadable, the edge count or
// the iso recognition failed; 500 a pile read or write failed; 600 a work table not obtained.
void vrfctg(const int32_t* topology, const double* angle, const int32_t* samples,
            const int32_t* measure, const int32_t* action, int32_t* crease, double* largest,
            double* point, double* first, double* second, int32_t* result, int32_t* status);

// Whether a 2D segment is an iso line of a patch, and its iso curve with the segment's own
// parameter over [0, 1].
//   count     in       coefficient count of the 2D curve
//   curve     in       [2 x count]
//   nu, nv    in       patch counts (1 to 21)
//   patch     in       [3 x nu x nv]
//   tol       in       parameter tolerance
//   flag      out      0 not an iso line; 1 u fixed (runs in v); 2 v fixed (runs in u)
//   value     out      the fixed u or v
//   interval  out      [2] least and greatest running parameter
//   iso_n     out      iso coefficient count
//   iso       out      [3 x 21] iso curve
//   status    out
// Status: 0; -1 the iso curve was reversed (usable); 100 patch counts outside 1 to 21, or the
// restriction or reversal failed.
void vasiso(const int32_t* count, const double* curve, const int32_t* nu, const int32_t* nv,
            const double* patch, const double* tol, int32_t* flag, double* value, double* interval,
            int32_t* iso_n, double* iso, int32_t* status);
}

namespace qrk::topology {
// Marks the creases of a built volume or envelope with the context's CAVARNOR angle and UNNBRPNT
// sample count (vrfctg, measure and action 1). Returns: 0; 4 when the context cannot be read or
// vrfctg fails.
int32_t mark_context_creases(int32_t* topology);
} // namespace qrk::topology
