// The local topology of a face on an NU x NV grid of patches trimmed by oriented loops: a local
// envelope of trimmed faces, one or more per cell the face covers, built from the untrimmed
// envelope of the grid and the loops' pieces (one per cell crossed), with its shared edges
// recoded smooth or angular at the end.
//
// Piece table: five integers per piece (3D curve or local edge, 2D curve in the cell's unit
// square, column, row, sign), loop 1 (the outer boundary) first. All arguments by address, the
// status last and set to 0 on entry; a non-zero status is reported under the routine's
// upper-case name. Detail status: 1 read, 2 write, 3 work memory.
#pragma once

#include <cstdint>

extern "C" {
// The trimmed topology, tried with the given parameter tolerance t, then (on failure, t < 0.01)
// min(0.01, 2 t), then (10 t <= 0.01) 10 t. One loop with t = -1.0 and a space gap of 0.0 is
// a loop along the grid's outer border: the result is the untrimmed envelope.
//   space        in      largest space gap between consecutive pieces (> 0)
//   tolerance    in      parameter tolerance in the cells' unit squares (>= 0)
//   orientation  in      +1 or -1, as for the grid topology
//   nu, nv       in      grid size
//   patches      in      [nu nv] patch equations (passed on only)
//   envelope     in      the grid's untrimmed local envelope
//   nl           in      loop count
//   counts       in      [nl] pieces of each loop
//   pieces       in/out  [5 x total] piece table; pieces lying on a cell side move to the
//                        neighbouring cell on the face's side
//   marks        in/out  [nu nv] -1 for every cell that gets a face, others unchanged
//   result       out     local envelope of the trimmed faces
//   detail       out     detail status
//   status       out
// Status: 0; 1 a record unreadable (detail 1) or unwritable (detail 2), work memory refused
// (detail 3), more than 20 000 input pieces (refused before any piece is read), too many pieces
// or faces made, or inconsistent working links; 2 bad arguments (nu, nv, nl or a count below 1
// refused before any piece is read), broken
// border chains, loop 1 inside one patch but another loop not, a loop end off its cell's
// border, a walk too long, a border run without twin cutting off a cell, a hole that no face
// contains, or a frontier whose consecutive pieces do not meet within twice the tolerance (an
// open loop); 3 a single-piece loop could not be halved; 4 DRRACPAR, CAVARNOR or UNNBRPNT
// unreadable, the move of side pieces or the rebuild failed; 100 a negative tolerance, or the
// outer-border test refused the loop.
void vcompl(const double* space, const double* tolerance, const int32_t* orientation,
            const int32_t* nu, const int32_t* nv, const int32_t* patches, const int32_t* envelope,
            const int32_t* nl, const int32_t* counts, int32_t* pieces, int32_t* marks,
            int32_t* result, int32_t* detail, int32_t* status);

// One try: the checks, the work tables, vcompz, their release. Arguments as vcompl (pieces in
// only), the tolerance being the try's.
// Status: 0; 2 the envelope < 1, the space gap <= 0, the tolerance < 0, no loop, an orientation
// other than +-1, nu or nv < 1, a piece count < 1, a piece outside the grid or of a sign other
// than +-1, or an envelope of other than nu nv faces; 1 more than 20 000 input pieces, or work
// memory refused (detail 3); the status of vcompz.
void vcompu(const double* space, const double* tolerance, const int32_t* orientation,
            const int32_t* nu, const int32_t* nv, const int32_t* patches, const int32_t* envelope,
            const int32_t* nl, const int32_t* counts, const int32_t* pieces, int32_t* marks,
            int32_t* result, int32_t* detail, int32_t* status);

// The steps of a try in progress: node table, twins and border chains, working pieces, loops
// inside one patch, then the faces of the crossed cells and the result envelope. Arguments as
// vcompu.
// Status: 0; 1 no try in progress, or as vcompl; 2 and 3 as vcompl.
void vcompz(const double* space, const double* tolerance, const int32_t* orientation,
            const int32_t* nu, const int32_t* nv, const int32_t* patches, const int32_t* envelope,
            const int32_t* nl, const int32_t* counts, const int32_t* pieces, int32_t* marks,
            int32_t* result, int32_t* detail, int32_t* status);

// The steps of vcompz, in its order; each acts on the try in progress (trimmed_tables.h) and,
// with none, gives status 1 and touches nothing.

// The cell table and the node table from the untrimmed envelope: per face (one per cell, grid
// order) its support, COD_ORIEN, frontier count and first node, and the nodes of its frontiers
// (vcomp1).
// Arguments: envelope in (the untrimmed local envelope); detail out; status out.
// Status: 0; 1 a face, frontier, edge or side line unreadable or malformed (detail 1), or the
// node table cannot grow (detail 3).
void vcompr(const int32_t* envelope, int32_t* detail, int32_t* status);

// One node per element of a frontier of a cell: its edge's curve and interval, side line, sign
// and cell, linked to the frontier's next node (the last back to the first); the side lines are
// identified by their coefficients while not all four are known.
// Arguments: cell in; frontier in (local frontier); first out (its first node); detail out;
// status out.
// Status: as vcompr.
void vcomp1(const int32_t* cell, const int32_t* frontier, int32_t* first, int32_t* detail,
            int32_t* status);

// Twins (two nodes on one edge curve over the same interval, found by one sort) and the chains
// of border nodes round the grid's border.
// Arguments: status out.
// Status: 0; 1 a walk longer than twice the nodes; 2 a border node reached twice.
void vcompv(int32_t* status);

// The working pieces from the input pieces, each loop cyclic.
// Arguments: nu in; nl in; counts in [nl]; pieces in [5 x total]; detail out; status out.
// Status: 0; 1 the piece limit (detail 0) or the table cannot grow (detail 3).
void vcompy(const int32_t* nu, const int32_t* nl, const int32_t* counts, const int32_t* pieces,
            int32_t* detail, int32_t* status);

// The loops that lie inside one patch, each a frontier of its cell's holes; when loop 1 is one
// of them, every loop must be, and the face of those frontiers and its envelope are the result.
//   tolerance    in       parameter tolerance (the frontiers must close within twice it)
//   orientation  in       the face's COD_ORIEN
//   nl           in       loop count
//   marks        in/out   [cells] -1 for each cell holding such a loop
//   result       out      the envelope, when done
//   done         out      1 when the result is made, else 0
//   detail       out
//   status       out
// Status: 0; 1 a curve unreadable (detail 1), a record unwritable (detail 2), the element
// buffer cannot grow (detail 3); 2 loop 1 inside one patch but another loop not, or a loop
// left open; 3 a single-piece loop could not be halved.
void vcomph(const double* tolerance, const int32_t* orientation, const int32_t* nl, int32_t* marks,
            int32_t* result, int32_t* done, int32_t* detail, int32_t* status);

// Moves each piece that runs along a cell side into the neighbouring cell on the face's side
// (left of loop 1, right of the holes: the faces of orientation +1) when that cell is in the
// grid: a new 2D curve with the fixed coordinate c turned into 1 - c, and the new column or row.
// vcompl moves its pieces by the same rule with the sides taken for its own orientation flag.
// Arguments: tolerance in; pieces in/out [5 x total]; nl in; counts in [nl]; nu in; nv in;
// status out.
// Status: 0; 1 a 2D curve unreadable or a moved curve unwritable.
void vfcnul(const double* tolerance, int32_t* pieces, const int32_t* nl, const int32_t* counts,
            const int32_t* nu, const int32_t* nv, int32_t* status);
}
