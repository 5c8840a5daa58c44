// Orientation of trimming loops: each loop of a face on a grid chained, its space and parameter
// gaps measured and its sense decided by votes near a corner of the cells it covers; loop 1 is
// turned to the requested sense and the holes to the other. With it the loop gap measure, the
// outer-border test, the shortest-piece measure, loop reversal and the end points of a curve.
//
// Loop table, piece table and signed orders as in loop_chaining.h. All arguments by address, the
// status last and set to 0 on entry; a non-zero status is reported under the routine's
// upper-case name. Diagnostic records are written at a non-zero debug level.
#pragma once

#include <cstdint>

extern "C" {
// Chains, measures and orients every loop of a face.
//   sense      in      +1 loop 1 counter-clockwise in the parameter plane, -1 clockwise
//   nu, nv     in      grid size (>= 0)
//   patches    in      [nu nv] patch equations, read only for the grid's seams: where the grid
//                      closes on itself within DRRACSPA, the cells across a seam are neighbours
//   nl         in      loop count (>= 1)
//   counts     in      [nl] pieces of each loop (>= 1)
//   pieces     in      [5 x total] piece table, loop 1 first
//   space      out     largest space gap (0.0 in the outer-border case)
//   parameter  out     largest parameter gap (-1.0 in the outer-border case)
//   orders     out     [total] each loop's signed order, arranged like the piece table
//   detail     out     3 work memory missing, else 0
//   status     out
// Status: 0; 100 sense not +1 or -1; 101 nu < 0; 102 nv < 0; 103 nl < 1; 104 a piece count < 1;
// 105 a loop cannot be chained; 107 work memory missing (detail 3) or a parameter gap of exactly
// 1.0; 2 no orientation found; 3 a parameter gap above 0.1; 10 cells not neighbours; another
// status of the gap measure or of the chords. A loop refused alone on the grid's outer border
// gives the outer-border case, status 0 and the order 1 to n.
void vorien(const int32_t* sense, const int32_t* nu, const int32_t* nv, const int32_t* patches,
            const int32_t* nl, const int32_t* counts, const int32_t* pieces, double* space,
            double* parameter, int32_t* orders, int32_t* detail, int32_t* status);

// Chains, measures and orients one loop counter-clockwise.
//   space       in/out  space gap: below 0 measured, else a bound
//   parameter   in/out  parameter gap: as space
//   nu, nv      in      grid size
//   patches     in      [nu nv] (not read)
//   n           in      piece count
//   pieces      in      [5 n] the loop's slice of the piece table
//   order       out     [n] the chained order row
//   row2, row3  out     [n] scratch rows
//   orders      out     [n] the loop's signed order, written when oriented
//   detail      out     detail status
//   status      out
// Status: 0; 2 no orientation found; 3 parameter gap above 0.1; 105 the chaining failed; the
// status of the gap measure or of the chords.
void vorie1(double* space, double* parameter, const int32_t* nu, const int32_t* nv,
            const int32_t* patches, const int32_t* n, const int32_t* pieces, int32_t* order,
            int32_t* row2, int32_t* row3, int32_t* orders, int32_t* detail, int32_t* status);

// Whether every piece is a straight segment along the grid's outer border (pieces along a side
// but shorter than it are passed over).
// Arguments: tolerance in; n in; nu in; nv in; pieces in [5 n]; status out.
// Status: 0 accepted; 1 refused.
void vgrtri(const double* tolerance, const int32_t* n, const int32_t* nu, const int32_t* nv,
            const int32_t* pieces, int32_t* status);

// Reverses a signed order: the entries in reverse order, each negated.
// Arguments: n in; order in/out [n].
void voriex(const int32_t* n, int32_t* order);

// The gaps of a loop between consecutive pieces, in space and in the cells' parameters.
//   n          in      piece count
//   entries    in      [8 n] loop-table entries in loop order
//   space_end  out     [6 n] 3D start and end of each piece in loop order
//   param_end  out     [4 n] 2D start and end
//   space      in/out  below 0: receives the gap; else a bound
//   parameter  in/out  as space
//   detail     out     detail status
//   status     out
// Status: 0; 1 an unreadable curve or one of another dimension (detail 1); 2 a gap above its
// bound; 10 consecutive pieces (or the last and the first) in cells that are not neighbours.
void vorie3(const int32_t* n, const int32_t* entries, double* space_end, double* param_end,
            double* space, double* parameter, int32_t* detail, int32_t* status);

// The shortest piece in space and in the parameters (the first of equal ones).
// Arguments: n in; pieces in [5 n]; space length out; parameter length out; space piece out;
// parameter piece out; detail out; status out.
// Status: 0; 107 an unreadable curve or one of another dimension (detail 1); the arc length's
// status.
void voriev(const int32_t* n, const int32_t* pieces, double* space_length, double* parameter_length,
            int32_t* space_piece, int32_t* parameter_piece, int32_t* detail, int32_t* status);

// A curve equation's points at two parameters, in loop order (start first for sign +1).
// Arguments: curve in; sign in; start in; end in; dimension in; first out [dimension]; second
// out [dimension]; detail out; status out.
// Status: 0; 1 unreadable or of another dimension (detail 1).
void vextdf(const int32_t* curve, const int32_t* sign, const double* start, const double* end,
            const int32_t* dimension, double* first, double* second, int32_t* detail,
            int32_t* status);
}
