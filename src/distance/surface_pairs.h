// Elementary pair routine of two surface pieces. It takes the eleven arguments of every pair
// routine (see distance/point_pairs.h), all by address.
#pragma once

#include <cstdint>

extern "C" {
// Interior closest pairs of two surface pieces (CAR, CAL, ECA, or a face FAC within its domain
// box, kept only inside its domain): the local minima of |S1(u1, v1) - S2(u2, v2)|^2 reached by
// damped Newton steps from the nearest pairs of 10 x 10 samples on each piece, until the
// gradient scaled by the boxes is at the rounding level or a step is below 1e-13 of the box,
// then Gauss-Newton steps on S1 - S2, so that a tangent contact reaches rounding. A minimum is
// a continuum when the distance one step of 0.01 of the largest box side each way along a flat
// direction of the second-order matrix, and at three points between, stays within DDSPANUL of
// its own; otherwise it is isolated. Feet whose points lie within max(TOL(1), 1e-7 of the larger
// side of the pieces' boxes) on both pieces, joined by distances within TOL(2) of the lower, are
// one (the lowest kept); each continuum is given by its two feet farthest apart and one between.
// Minima on a side, an edge or a corner are left to the boundary pieces. At most 1000
// solutions; codes 1 isolated, 2 a continuum moving P1's point only, 3 P2's only, 4 both.
// Keeps nothing between calls.
//   p1, p2     in    surface pieces
//   tol        in    [2] length and band tolerances
//   r          in    running bound
//   iopt       in    0
//   mode       in    -1 to 3 (-1: nothing to reset, status 0 after the checks)
//   d          out   distance: the smallest kept, or the smallest distance between the two
//                    pieces' samples when lower (half the largest double when neither)
//   l1, l2, lc out   lists, or 0
//   ier        out
// Status: 0; 1 a label below 1; 2 IOPT negative or above 3, or more than 1000 kept solutions; 3
// IOPT 1 to 3; 7 MODE outside -1 to 3; 4 different space dimensions; 5 not two surfaces; 100 (or
// the callee's status above 100) a failing tolerance read, domain box, classification or
// eigen-decomposition; 500 a pile read or write failed, or a block larger than 21 coefficients
// in a direction.
void vdsu22(const int32_t* p1, const int32_t* p2, const double* tol, const double* r,
            const int32_t* iopt, const int32_t* mode, double* d, int32_t* l1, int32_t* l2,
            int32_t* lc, int32_t* ier);
}
