// Chaining of trimming loops: the pieces of one loop, given in any order and direction, chained
// into one closed loop by their end points in space (the mathematics library's chaining, then the
// nearest contour joined again and again), the given order as fallback, the chaining callback,
// and the chords and crossing gaps of the orientation's second pass.
//
// Loop table: eight integers per piece (3D curve, 2D curve, column, row, sign in the loop, three
// unread). Piece table: five integers per piece (3D curve, 2D curve, column, row, sign). Signed
// orders hold +k for piece k run with its parameter, -k against it. All arguments by address,
// the status last and set to 0 on entry; a non-zero status is reported under the routine's
// upper-case name. Diagnostic records are written at a non-zero debug level.
#pragma once

#include <cstdint>

extern "C" {
// Chains one loop into the loop table and the chained order. Pieces whose two ends lie within
// the chaining tolerance in space (a pole, a closed curve, a piece shorter than the tolerance)
// are placed by their 2D ends: each run of them between two other pieces takes the order and
// senses that leave the smallest gaps in the grid's parameters, so that the loop does not
// depend on the order and sense the pieces are given in.
//   table     out     [8 n] the loop table, in loop order
//   n         in      piece count
//   pieces    in      [5 n] the loop's slice of the piece table
//   order     out     [n] the chained order
//   sizes     out     [n] scratch: contour sizes
//   entries   out     [n] scratch: contour entries
//   detail    out     detail status
//   status    out
// Status: 0; 1 a contour entry out of range, the joined loop does not hold every piece, an
// unreadable curve, or cells that are not neighbours with the given order refused; 2 no
// contour; 106 cells not neighbours in the given order too; the chaining library's status when
// it failed and the given order does not close within 0.01.
void voriek(int32_t* table, const int32_t* n, const int32_t* pieces, int32_t* order, int32_t* sizes,
            int32_t* entries, int32_t* detail, int32_t* status);

// The chaining callback: the curve equation of loop-table entry k of the chaining in progress.
// Arguments: expected dimension in; k in; coefficient count out; coefficients out [3 x 21];
// status out.
// Status: 0; 10 outside a chaining (nothing written), k outside 1 to the loop's piece count, no
// curve, or a curve of another dimension (its coefficients then written all the same).
void xfront(int32_t* dimension, const int32_t* k, int32_t* count, double* coefficients,
            int32_t* status);

// The given order, every sign +1, when it closes in space within the tolerance.
// Arguments: n in; pieces in [5 n]; tolerance in; order out [n]; detail out; status out.
// Status: 0; 1 a gap above the tolerance (detail 0), or an unreadable curve (detail 1).
void voriel(const int32_t* n, const int32_t* pieces, const double* tolerance, int32_t* order,
            int32_t* detail, int32_t* status);

// Chords and crossing gaps: pieces following one another in one cell get a 2D chord from the
// previous piece's end (the last piece one to the first piece's start); the largest gap where
// the loop passes into a neighbouring cell (with the closing ends' distances to their cell sides
// when the loop closes across cells) becomes the tolerance.
// Arguments: n in; table in/out [8 n] (field 2 replaced); ends out [4 n] 2D end points in loop
// order; tolerance out; detail out; status out.
// Status: 0; 1 an unreadable curve (detail 1); 107 a chord cannot be written (detail 2).
void vorieb(const int32_t* n, int32_t* table, double* ends, double* tolerance, int32_t* detail,
            int32_t* status);

// The values of a curve equation at 0 and 1, in loop order (the value at 0 first for sign +1).
// Arguments: curve in; sign in; dimension in; first out [dimension]; second out [dimension];
// detail out; status out.
// Status: 0; 1 unreadable, of another dimension or not evaluated (detail 1).
void vextre(const int32_t* curve, const int32_t* sign, const int32_t* dimension, double* first,
            double* second, int32_t* detail, int32_t* status);
}
