// The minimum-distance driver: the smallest distance between any two pile entities (points,
// curves, composite curves, patches, grid surfaces, faces, shells, volumes, alone or in lists)
// and, on request, every pair of closest points within the band tolerance of it, with their
// images on both operands.
//
// The entities are decomposed into elementary pieces; pairs of pieces farther apart by their
// boxes than the running bound plus TOL(2) are skipped, the others go to the pair routine of
// their two kinds, and the candidates within the band are kept in a temporary store, closed on
// every exit. All arguments by address, status last (never null) and set to 0 on entry; a
// non-zero status is reported under the routine's upper-case name. Records created live until
// the caller's name mark is released; after a failure the outputs written so far stay in the pile.
// Without images (MODE 0 and 1) the pieces of an entity of points, curves or patches, with their
// boxes, are kept from a search to the next while its records stand (distance/kept_pieces.h):
// such a search writes no box list, and the side of a patch or the end point of a curve piece is
// written only when a pair routine takes it.
#pragma once

#include <cstdint>

extern "C" {
// Minimum distance of two entities. A volume operand that holds the other's sample point gives
// DMIN 0 and the one solution (P, P), code 1 when the other operand is a point, else 4. Solution
// codes: 1 isolated, 2 a continuum on operand 1, 3 on operand 2, 4 on both. Solutions of one
// contact found on different pieces are one: their points lie within max(TOL(1), 1e-7 of the
// largest side of the pieces' boxes) of each other on both operands, and at three points of the
// segment between them the operands' nearest points stay within TOL(2) of the lower distance;
// the lower one's points stand for both. In MODE 2 each solution point carries its image rooted
// at its operand, and solutions along one arc of a curve operand are merged.
//   e1      in   operand 1 (>= 1)
//   e2      in   operand 2 (>= 1)
//   tol     in   [2] TOL(1) the length tolerance (shorter curve pieces ignored, closer
//                points merged); TOL(2) the band tolerance and the box test's margin
//   dmax    in   the bound of interest (negative: none)
//   iopt    in   0
//   mode    in   0 the distance, 1 also the points, 2 also their images
//   dmin    out  the minimum distance (the largest double when nothing is examined)
//   lpt1    out  points on operand 1 (LST; empty in MODE 0)
//   lpt2    out  points on operand 2 (LST; empty in MODE 0)
//   lcod    out  solution codes (LST; empty in MODE 0)
//   ier     out
// Status: 0; 1 e1 null or below 1; 2 e2 null or below 1; 3 iopt null or not 0; 4 mode null or
// outside 0 to 2; 5 tol, dmax, dmin, lpt1, lpt2 or lcod null; 100 a tolerance not finite or dmax
// NaN (these before anything is read or written); 100 also a point piece with a coordinate that
// is not finite; 500 a pile read or a list write failed; a failing
// decomposition, connected parts, sample point, classification, length, box, pair routine,
// candidate store, sorting, image or arc merge: its status when above 100, else 100.
void vdsmg1(const int32_t* e1, const int32_t* e2, const double* tol, const double* dmax,
            const int32_t* iopt, const int32_t* mode, double* dmin, int32_t* lpt1, int32_t* lpt2,
            int32_t* lcod, int32_t* ier);

// The same search, a point found on a boundary curve of a surface operand taking that curve's
// (u, v) on the surface; solutions along arcs are not merged. Reported under "VDSMG2".
// Arguments and statuses as vdsmg1.
void vdsmg2(const int32_t* e1, const int32_t* e2, const double* tol, const double* dmax,
            const int32_t* iopt, const int32_t* mode, double* dmin, int32_t* lpt1, int32_t* lpt2,
            int32_t* lcod, int32_t* ier);
}
