// Corner correction of a fill: the contact data of the two sides that meet at a corner made
// compatible up to their orders, and the transfer laws that carry the corner jets along the
// sides.
//
// At a corner, A is the first side and B the second; t is A's parameter leaving the corner and
// s is B's, so that A's cross direction is B's leaving one and the other way round. A contact
// table holds the vector of cross order k and along order j, V(k, j), at 3 (j + 5 k); a side of
// order o whose partner has order p uses k <= o and j <= o + p - k only. A side's groups are
// G0 = V(0, 0), G1 = w1 V(1, 0) + w2 V(0, 1) and G2 = w1^2 V(2, 0) + 2 w1 w2 V(1, 1) +
// w2^2 V(0, 2) + w3 V(1, 0) + w4 V(0, 1), the laws w functions of the side's parameter. The
// corner is compatible when E_A(a, b), the b-th t derivative of A's G_a, equals E_B(a, b), the
// a-th s derivative of B's G_b, for every a up to A's order and b up to B's.
//
// Accuracy: the corner is settled order after order, n = a + b. Order 0 moves both positions
// to the point that splits their gap in the ratio of the shares. Order 1 makes one tangent
// plane: with both orders at least 1, the plane whose normal is the normalised lambda_B n_A +
// lambda_A n_B, onto which every tangent and cross vector is projected; with one, that side's
// plane, the other side's tangent losing its own share of its normal part and the cross vector
// turning by the rest. From order 2 the entries of order n are affine in that order's unknowns:
// their normal parts go, by the least change sum delta^2 / (lambda tol^2), to the normal components
// of the entries' own vectors (one symmetric solve of at most 3 equations per order), and their
// in-plane parts to the laws (the X and T coefficients of G1 and G2 at that along order), split by
// the shares where both sides reach an entry. Every step closes its entries exactly, so the two
// jets agree to the rounding of the products that make them (a few units of rounding on the largest
// term, magnified by 1 / w1^2 and by 1 / sin of the angle between each side's cross vector and its
// tangent). Data taken from one surface need no correction at any order: their normal parts
// already agree, and the corrections are rounding only.
//
// The laws along a side are the quintic Hermite interpolants of their values, first and second
// derivatives at both ends, built on the pair's range mapped onto [0, 1], where the basis is
// exact and coefficients that are rounding noise can be dropped from the top, then re-expressed
// once in the pair's raw parameter; they reproduce their end data to a few units of rounding
// on the terms of the raw power basis at the ends (1e-14 on [0, 1]; on a range away from 0 the
// terms, and so the error, grow with (|c| + |d|)^k / (d - c)^k).
#pragma once

#include <cstdint>

extern "C" {
// Makes the two sides' contact data compatible at one corner.
//   e         in       dimension (3)
//   dadernul  in       null derivative tolerance (>= 0): angles and w1 at or below it are null
//   tol_a     in       [15] A's corner tolerances: value 1 the share lambda_A (0 to 1), then
//                      the tolerance of V(k, j) at 5 k + j + 1 (values 2 to 15; each one used
//                      > 0)
//   tol_b     in       [15] B's, the same
//   c_a       in       [45] A's contact table in its leaving frame
//   c_b       in       [45] B's
//   o_a, o_b  in       the two orders (0 to 2)
//   d_a       out      [45] A's corrections, in the table's layout (0 where unchanged)
//   d_b       out      [45] B's
//   r_a       out      [8] A's laws at the corner: (w1, w2, w3, w4, w1', w2', w3', w4'),
//                      derivatives in A's leaving parameter; laws A does not use are 0 (all
//                      of them at order 0, w3 and w4 at order 1)
//   r_b       out      [8] B's, the same
//   r_j       out      [48] values 1 to 27: the compatible jet E_A(a, b) for a, b <= 2, from
//                      value 3 (a + 3 b) + 1 (0 beyond a <= o_a, b <= o_b); 28 to 31 A's (w1'',
//                      w2'', w3'', w4''); 32 to 35 B's; 36 to 48 zero
//   flag      out      1 when some correction exceeds 1e-12 of the largest vector of its
//                      table, else 0
//   status    out
// Status: 0; 1 e other than 3, an order outside 0..2, a share outside [0, 1], shares not adding
// up to 1 (within 1e-12), a used tolerance <= 0, a negative dadernul, a used value not finite;
// 2 the two leaving tangents are parallel within dadernul; 3 a side of order >= 1 whose cross
// vector is parallel to its tangent within dadernul, or whose w1 is at or below dadernul. On a
// failure every output is 0.
void mrpg1c(const int32_t* e, const double* dadernul, const double* tol_a, const double* tol_b,
            const double* c_a, const double* c_b, const int32_t* o_a, const int32_t* o_b,
            double* d_a, double* d_b, double* r_a, double* r_b, double* r_j, int32_t* flag,
            int32_t* status);

// The transfer laws of the four sides from the corner results.
//   orders   in       [4] the sides' orders (-1 to 2)
//   ranges   in       [2 x 2] the second pair's target range [c, d], then the first pair's
//                     (c < d)
//   results  in       [64 x 4] per corner, the r_a (8), r_b (8) and r_j (48) of mrpg1c
//   laws     out      [24 x 4] per side, w1 in values 1 to 6, w2 in 7 to 12, w3 in 13 to 18, w4
//                     in 19 to 24: power-basis coefficients in the pair's parameter (sides 1
//                     and 2 the first pair's, sides 3 and 4 the second pair's), 0 above the
//                     count
//   counts   out      [4 x 4] per side, the coefficient counts of w1 to w4: 1 to 6 for the laws
//                     the side uses (w1, w2 at order 1; all four at order 2), 0 for the others
//                     and for sides of order -1 or 0
//   status   out
// Corners 1 to 4 join sides (1, 3), (4, 1), (3, 2), (2, 4), the first being the corner's A.
// Side 1 runs from corner 1 to 2, side 2 from 3 to 4, side 3 from 1 to 3, side 4 from 2 to 4.
// Each law interpolates, with its first and second derivatives, the side's results at both
// ends, taken into the pair's parameter at the end corner (w2, w4, w1', w3', w2'', w4''
// negated); at a corner where a side has order -1 the law is (1, 0, 0, 0) with zero
// derivatives.
// Status: 0; 1 an order outside -1..2, a range with c >= d, a value read not finite (laws and
// counts then 0).
void mrpg1p(const int32_t* orders, const double* ranges, const double* results, double* laws,
            int32_t* counts, int32_t* status);
}
