// Cross data of the fill: the scalar cross law of a side, the contact tables of the two sides at
// each corner, and the side tolerances with the corner tolerance tables.
//
// Sides, corners, the boundary context and the work tables are those of fill_blocks.h; contact
// tables are those of contact_eval.h with last slot 4 and dimension 3 (45 values). At a corner
// where a side of order o meets a side of order p, the side's derivative counts are D(k) = o + p
// - k for the cross orders k = 0 to o and -1 above o. All arguments by address, status last and
// set to 0 on entry; a non-zero status is reported under the routine's upper-case name.
#pragma once

#include <cstdint>

extern "C" {
// The cross directions of side i at its start and end (into the fill region, in the tangent
// plane of its support) and its scalar cross law, stored in the boundary context.
//   side    in     1 to 4, a side of order 1 or 2 in the boundary context
//   mode    in     0 directions from the support (Darboux frames T x N; for a composite side
//                  the end direction negated when the support's normal flips an odd number of
//                  times across its inner breakpoints); 1 or 2 from the tangents of the crossing
//                  sides present (sides 3 and 4 of sides 1 and 2, sides 1 and 2 of sides 3 and
//                  4), with mode 2 one crossing side's tangent serving both ends
//   status  out
// Both directions pointing out of the region are negated (for a reversal mark 0). The cross law
// is the distance to the opposite side, else from the far end of a crossing side.
// Status: 0; -3 a record read or write, or the two ends' directions disagreeing (one into the
// region, one out); 1 a single curve without first image; 2 its direction not computed; 100 a
// tolerance, a frame, an evaluation, a distance or the cross law failed.
void vredir(const int32_t* side, const int32_t* mode, int32_t* status);

// The scalar cross law of a side: a one-dimensional curve equation (ECB) of one coefficient d.
//   labels  in     [2] the side and the other curve
//   ranges  in     [4] their ranges [a, b], in the same order
//   mode    in     0 d is the minimum distance of the two, each cut to its range; 1, 2 the
//                  distance from the other curve's point at the end of its range to the side;
//                  3, 4 from its point at the start of its range; any other mode d = 0
//   law     out
//   status  out
// Status: 0; 100 a tolerance, a cut, an evaluation or a distance failed; 500 a record write.
void vhcpoi(const int32_t* labels, const double* ranges, const int32_t* mode, int32_t* law,
            int32_t* status);

// The corner contact tables: per listed corner the contact tables of its first and of its
// second side there, in the parameter of the side's pair target range, each side leaving the
// corner (a side that ends at the corner has its along orders 1 and 3 negated).
//   labels       in     [4] the sides, as in the boundary context
//   orders       in     [4]
//   pairs        in     [8] the side-pair table
//   count        in     corner count
//   corner_list  in     [4]
//   dimension    in     3
//   second, first in    [2] each: the target ranges of the second and of the first pair
//   c1 .. c4     out    [90] each: the corner's first side's table, then its second side's;
//                       cleared first
//   status       out
// Status: 0; 1 a dimension other than 3; 100 a tolerance or a contact evaluation failed.
void vrege3(const int32_t* labels, const int32_t* orders, const int32_t* pairs,
            const int32_t* count, const int32_t* corner_list, const int32_t* dimension,
            const double* second, const double* first, double* c1, double* c2, double* c3,
            double* c4, int32_t* status);

// The side tolerances and the corner tolerance tables.
//   count       in     number of present sides
//   present     in     [4] the present sides
//   labels      in     [4] the sides, as in the boundary context
//   orders      in     [4]
//   modes       in     [4] tolerance modes: below 2 every tolerance DDSPANUL; otherwise
//                      ACSPACRB, DDANGNUL (radians) and CBVARCRB
//   ranges      in     [8] side ranges
//   tolerances  out    [4 x 3] per side the tolerance of the position and of the first and
//                      second cross derivative; for an order of 1 or more the cross ones are
//                      DDANGNUL h and CBVARCRB h^2, h the smallest of |C| sin(C, T) at eleven
//                      even parameters, C the first cross derivative and T the tangent
//   t1 .. t4    in/out [30] each: per corner 15 tolerances of its first side then 15 of its
//                      second, value 5k + j + 1 that of cross order k and along order j
//   status      out
// A side's tolerances are converted to its derivative counts at its corners over its pair's
// target range, the parameter the corner contact tables hold their derivatives in.
// Status: 0; 100 a tolerance, an evaluation or a conversion failed.
void vrege4(const int32_t* count, const int32_t* present, const int32_t* labels,
            const int32_t* orders, const int32_t* modes, const double* ranges, double* tolerances,
            double* t1, double* t2, double* t3, double* t4, int32_t* status);

// Copies converted tolerances into a side's 15 slots: value j + 1 (j = 0 to n0) from value j + 1
// of cross order 0, value 6 + j (j = 0 to n1) from cross order 1, value 11 + j (j = 0 to n2)
// from cross order 2. A negative count copies nothing of its order; other slots keep their
// values.
// Arguments: v0 in; n0 in; v1 in; n1 in; v2 in; n2 in; slots in/out [15]. No status.
void sretab(const double* v0, const int32_t* n0, const double* v1, const int32_t* n1,
            const double* v2, const int32_t* n2, double* slots);
}
