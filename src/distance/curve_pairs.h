// Elementary pair routine of two curve pieces. It takes the eleven arguments of every pair
// routine (see distance/point_pairs.h), all by address.
#pragma once

#include <cstdint>

extern "C" {
// Closest pairs of two curve pieces, each brought to a block over [0, 1] in its own direction
// (a reversed piece runs backwards), through the two-curve search; images map the parameters
// back onto each piece. At most 50 solutions; codes as the search gives them. Keeps the last
// piece read on each side.
//   p1, p2     in    curve pieces (CRB, CBL, ECB, ARE)
//   tol        in    [2] length and band tolerances
//   r          in    running bound
//   iopt       in    0
//   mode       in    -1 to 3
//   d          out   distance: the smallest kept, or the smallest the search evaluated when
//                    that is below R and lower (half the largest double when neither)
//   l1, l2, lc out   lists, or 0
//   ier        out
// Status: 0; 1 a label below 1; 2 IOPT negative or above 3, or more than 50 kept solutions; 3
// IOPT 1 to 3; 7 MODE outside -1 to 3; 4 different space dimensions; 5 not two curves; 100 (or
// the callee's status above 100) a failing restriction, search or parameter map; 500 a pile
// read or write failed, or a block larger than 21 coefficients in dimension 1 to 3.
void vds111(const int32_t* p1, const int32_t* p2, const double* tol, const double* r,
            const int32_t* iopt, const int32_t* mode, double* d, int32_t* l1, int32_t* l2,
            int32_t* lc, int32_t* ier);
}
