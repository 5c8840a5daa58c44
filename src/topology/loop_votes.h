// Orientation votes along the pieces of a trimming loop: the start cell of a trial at one corner
// of the cells the loop covers, and the votes its pieces cast there, from samples on the cell
// sides through the trial's corner (normal votes) or on the other sides (backup votes), and from
// rays cast from samples inside the cell towards the trial's sides.
//
// Trials 1 to 4 take the corners (0, 0), (0, 1), (1, 0), (1, 1) of the cell's unit square. A
// vote is +1 for a loop running counter-clockwise round its interior, times the sign of the
// voting piece in the loop table (loop_chaining.h). Vote record, eight integers: votes needed,
// vote count, first vote, vote sum, ray-test count, backup count, first backup vote, backup
// sum. T is the topological tolerance in the cell's unit parameters. All arguments by address,
// the status last and set to 0 on entry; a non-zero status is reported under the routine's
// upper-case name; entry and exit traced at debug level 1 or more (vorie4 and vorie9 at 2).
#pragma once

#include <cstdint>

extern "C" {
// The start cell of a trial: the first cell holding a piece, rows scanned outermost, in the
// trial's directions (trial 1 from the lowest row's leftmost cell, 2 the highest row's
// leftmost, 3 the lowest row's rightmost, 4 the highest row's rightmost).
//   trial    in    1 to 4
//   nu, nv   in    grid size
//   patches  in    (not read)
//   n        in    piece count
//   table    in    [8 n] loop table
//   cell     out   [2] column, row
//   count    out   pieces in the cell
//   list     out   [n] their loop-table indices, in table order
//   status   out
// Status: 0; 1 a trial outside 1 to 4, or no cell holds a piece.
void vorie4(const int32_t* trial, const int32_t* nu, const int32_t* nv, const int32_t* patches,
            const int32_t* n, const int32_t* table, int32_t* cell, int32_t* count, int32_t* list,
            int32_t* status);

// The votes of the start cell's pieces, until five normal votes are in.
//   trial   in       1 to 4
//   T       in       tolerance
//   n       in       piece count
//   table   in       [8 n] loop table
//   count   in       start cell pieces
//   list    in       [count] their loop-table indices
//   first   out      [2] the piece of the first normal and of the first backup vote, times it
//   votes   in/out   [8] vote record
//   detail  out      detail status
//   status  out
// Status: 0; the last piece's status (a failing piece does not stop the others; a detail status
// does).
void voriez(const int32_t* trial, const double* tolerance, const int32_t* n, const int32_t* table,
            const int32_t* count, const int32_t* list, int32_t* first, int32_t* votes,
            int32_t* detail, int32_t* status);

// The votes of one piece p from six samples of its 2D curve.
//   trial, T, n, table, count, list   in   as voriez
//   p       in       the piece tested (loop-table index)
//   first   out      [2] as voriez
//   votes   in/out   [8]
//   detail  out
//   status  out
// Status: 0; 1 its 2D curve unreadable or not plane (detail 1); 2 T leaves no sampling interval
// (T > 1/3), or a ray test failed.
void voriew(const int32_t* trial, const double* tolerance, const int32_t* n, const int32_t* table,
            const int32_t* count, const int32_t* list, const int32_t* p, int32_t* first,
            int32_t* votes, int32_t* detail, int32_t* status);

// The ray votes of an interior sample P of piece p: for each of the trial's seven targets, the
// outermost crossing of the start cell's pieces with the ray votes when it is clear.
//   trial, T, table, count, list   in   as voriez
//   point   in       [2] P
//   p       in       the piece sampled
//   first   out      [2]
//   votes   in/out   [8]
//   detail  out
//   status  out
// Status: 0; 1 a trial outside 1 to 4.
void voriey(const int32_t* trial, const double* tolerance, const int32_t* table,
            const int32_t* count, const int32_t* list, const double* point, const int32_t* p,
            int32_t* first, int32_t* votes, int32_t* detail, int32_t* status);

// The crossings of a 2D curve with the line P + s (Q - P), dir = P - Q: the largest and the
// second crossing s, and the curve's tangent at the largest when it is clear.
//   T          in     tolerance
//   curve      in     2D curve
//   pu, pv     in     P
//   du, dv     in     dir
//   largest    out    -1 when none
//   second     out    -1 when none
//   work       in     (not read)
//   tu, tv     out    tangent at the largest
//   found      out    1 crossings clear (or none), 0 not clear or the line passes near an end
//   detail     out
//   status     out
// Status: 0; 1 unreadable or not plane (detail 1); 2 the root finder failed.
void vorie8(const double* tolerance, const int32_t* curve, const double* pu, const double* pv,
            const double* du, const double* dv, double* largest, double* second, double* work,
            double* tu, double* tv, int32_t* found, int32_t* detail, int32_t* status);

// Whether the line through P with direction dir passes within 10 T of an end of a 2D curve block
// (or dir is shorter than T in square).
// Arguments: T in; count in; coefficients in [2 x count]; pu, pv in; du, dv in; flag out (1
// near, else 0); status out.
// Status: 0.
void vorie9(const double* tolerance, const int32_t* count, const double* coefficients,
            const double* pu, const double* pv, const double* du, const double* dv, int32_t* flag,
            int32_t* status);
}
