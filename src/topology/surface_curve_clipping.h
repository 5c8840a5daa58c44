// Clipping of curves lying on a surface: the pieces of each constituent of a curve that lie
// inside a patch's parameter rectangle or a face's trimmed domain, attached to the constituents,
// and the boundary segment table of a face that the clipping cuts against.
//
// Boundary segment table of capacity C with room for kmax coefficients a segment:
//   coef    [2 kmax C]  segment k's coefficient j the pair (u, v) at 2 (j + kmax (k - 1)), power
//                       basis
//   rows    [4 C]       four integer rows packed to the segment count n (row r holds entries
//                       (r - 1) n + 1 to r n): coefficient count; code (the element's sign times
//                       the face's COD_ORIEN, 10 for an inserted straight connection); previous and
//                       next segment, each frontier a cycle
//   interv  [2 C]       (start, end) per segment
//   boxes   [6 C]       lower corner (u, v), then the side vectors (du, 0) and (0, dv)
//   box     [4]         (umin, umax, vmin, vmax)
// These are the arrays of the point-in-frontier test (the rows the order and sense array).
//
// All arguments by address, status last and set to 0 on entry. Not re-entrant.
#pragma once

#include <cstdint>

extern "C" {
// Boundary segment table of an entity. Entity modes: 21 a local face, its frontiers taken in its
// COD_ORIEN direction (elements 1 to n when it is 1, n down to 1 otherwise), with a straight
// connection inserted where consecutive elements leave a 2D gap above the tolerance and at most
// 0.1 (with connections on; the gap closing a frontier always), and, where the gap is larger,
// both intervals shortened by the tolerance at the gap and joined; 30 and 40 the unit square's
// four sides counter-clockwise; 11, 12 and 22 no boundary (11 writes a warning line on the
// standard output first).
//   entity    in    [2]: label, entity mode
//   tol       in    [4]: only the first (the gap and box tolerance, DDSPANUL) is read
//   kmax      in    room for coefficients a segment (21)
//   capacity  in    C, room for segments
//   options   in    [4]: connections (1 on), boxes (1 on); the others not read
//   coef, rows, interv, boxes, box   out   the table (boxes and box with boxes on)
//   count     out   the segment count
//   status    out
// Status: 0; 1 a label below 1, a frontier missing or of fewer than 2 elements, an element of
// another sign than +1 or -1, a null edge, equation or 2D curve, or a 2D curve unreadable or
// not of dimension 2; 3 the boxes failed; 5 a frontier or the segments beyond C, a 2D curve of
// more than kmax or 21 coefficients (all checked before anything is written), or kmax below 2
// (also C below 4 for the square); 7363 modes 11, 12, 22; 6345 another mode. Reported under
// "SRDFA5".
void srdfa5(const int32_t* entity, const double* tol, const int32_t* kmax, const int32_t* capacity,
            const int32_t* options, double* coef, int32_t* rows, double* interv, double* boxes,
            double* box, int32_t* count, int32_t* status);

// Pieces of a curve lying on a surface against the surface's domain. Each constituent has its 2D
// curve (its own equation when DIM_ESPAC is 2, its first image's when 3) over its interval (a
// CRB's limits and COD_ORIEN, a CBL's limits, else [0, 1]); its parameter tolerance w is the
// accuracy ACSPACRB over the 3D speed along the curve at its ends. A patch support (CAR domain,
// ECA [0, 1]^2) is widened by each constituent's own w for that constituent; a constituent
// whose box leaves it is one piece of value -1.0. A face support cuts each constituent against
// its boundary segment table (miecf1), a point being classified alone; the values are the
// positions (1.0 inside, 0.0 on the frontier, -1.0 outside), tiny end pieces dropped. From the
// first constituent found not inside on, every constituent receives the list of its pieces in
// IDEN_INIT: an LST of three LPRs (starts, ends, values), the parameters of a composite curve's
// constituent placed on the composite.
//   curve    in    CRB, CBL, LCB or SCR
//   support  in    CAR, ECA or FAC
//   code     out   0 every constituent inside, -1 otherwise
//   result   out   an LST of the constituents that received pieces, in order; 0 when none
//   status   out
// Status: 0; 1 a read or write failure, a curve or support of another kind, a 2D curve not of
// dimension 2 or of more than 21 coefficients, a failed boundary table, box, evaluation, point
// test or cut; 2 a constituent's IDEN_INIT already set (debug line "SLCSOR : IDEN_INIT contient
// deja une donnee"); 3 every piece of a constituent dropped as degenerate. On failure the
// IDEN_INIT written by the call are set back to 0. A non-zero status is reported under
// "SLCSOR"; entry and exit traced at debug level 2 or more.
void slcsor(const int32_t* curve, const int32_t* support, int32_t* code, int32_t* result,
            int32_t* status);
}
