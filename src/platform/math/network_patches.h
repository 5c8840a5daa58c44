// The fill's network surface: Hermite blending functions across one direction, and one patch
// of the Gordon-Coons Boolean sum of the two pairs of sides.
//
// Design. The fill meets four sides: sides 1 and 2 are its iso lines u = 0 and u = 1 and run
// along v, sides 3 and 4 are v = 0 and v = 1 and run along u; corner 1 = (0, 0), 2 = (0, 1),
// 3 = (1, 0), 4 = (1, 1). Each pair of opposite sides comes as one curve of groups: for the
// first pair, side 1's position and cross derivatives up to its order, then side 2's, as
// functions of v (the first pair's common parameter V); the second pair likewise as functions
// of u (U). A side's cross vectors point into the fill: the cross derivative of order k of
// sides 2 and 4 is (-1)^k times the partial derivative there (the first of side 2 is -dS/du at
// u = 1, its second +d2S/du2). The surface is the Boolean sum P_u + P_v - P_u P_v: P_u blends
// the first pair's groups across u with functions that carry each datum's derivative at its
// own side and vanish to the other side's order at the other, P_v the second pair's across v,
// and P_u P_v is the tensor-product Hermite interpolant of the corner data, in which both
// pairs' mixed derivatives enter through their mean, so that exchanging the pairs gives the
// transposed patch. The sum meets every side's data to the orders given wherever the two
// pairs agree at the corners. mregc0 makes the blending functions of one direction on the
// pieces of the other pair's curve; mregc1 sums one patch from the two pieces that cross there.
//
// Accuracy: the blending functions are mherm2's closed-form basis on [0, 1] (or the Taylor
// basis for a side without order), scaled by the network's width and re-expressed on each
// piece by the exact binomial substitution: a few units of rounding on coefficients of size 1.
// Their bounds take each function's ends and the roots of its derivative on the piece (mbtcb1,
// roots to 1e-12 of the piece), so they are the exact largest values to that precision. A
// patch is a sum of products of coefficients, exact up to the rounding of those products: a
// surface that the Boolean sum reproduces comes back to a few times 1e-14 of the size of its
// values (below 1e-12 on unit data over the unit square).
#pragma once

#include <cstdint>

extern "C" {
// Blending functions across one direction, over the m pieces of the other pair's curve.
//   m         in       piece count (>= 1)
//   params    in       [m + 1] increasing parameters p0 < ... < pm of the network in this
//                      direction
//   o1, o2    in       orders (-1 to 2) of the sides at p0 and at pm
//   range     in       [2] reals [a, b], a < b: the pieces' own parameter interval
//   blend     out      [36 x m]: piece i's functions re-expressed over [a, b] (a parameter w
//                      of [a, b] standing for p(i-1) + (w - a) (p(i) - p(i-1)) / (b - a)), 6
//                      coefficients each, function (s, k) at 6 (3 s + k) (+ 36 i): s = 0 the
//                      side at p0, whose alpha(1, k) has derivative delta(j, k) at p0 for j <= o1
//                      and derivatives 0 up to o2 at pm; s = 1 the side at pm, whose alpha(2, k)
//                      has derivative (-1)^k delta(j, k) at pm for j <= o2 and 0 up to o1 at p0.
//                      A side of order -1 sets no condition, the other side's functions then
//                      being the Taylor basis (u - p0)^k / k! (or (p(m) - u)^k / k!). Degree
//                      o1 + o2 + 1; unused coefficients and functions are 0.
//   bounds    out      [6 x m]: at 3 s + k (+ 6 i), the largest |alpha(s + 1, k)| on piece i
//                      (0 for an unused function)
//   status    out
// Status: 0; 1 m < 1, parameters not increasing or not finite, an order outside -1..2, or
// a >= b (nothing written), or memory exhausted; 2 a bound could not be found.
void mregc0(const int32_t* m, const double* params, const int32_t* o1, const int32_t* o2,
            const double* range, double* blend, double* bounds, int32_t* status);

// One patch of the network: the Boolean sum of the pieces of the two pairs' curves that cross
// there.
//   nA        in       coefficient count of the first pair's piece (1 to 21)
//   nB        in       coefficient count of the second pair's piece (1 to 21)
//   orders    in       [4] orders of sides 1 to 4 (-1 to 2); a pair is absent when both its
//                      orders are -1, and at least one pair must be present
//   fA        in       the first pair's piece, one 3 x nA block per group (groups of side 1 of
//                      cross order 0 to o1, then of side 2, 0 to o2), functions of the V
//                      piece's own parameter; not read when the pair is absent
//   fB        in       the second pair's piece likewise (3 x nB per group, sides 3 then 4),
//                      functions of the U piece's own parameter
//   two       in       2
//   bu        in       [36] mregc0's block, for the first pair's orders, of the patch's U piece
//                      (not read when the first pair is absent)
//   bv        in       [36] the same for the second pair's orders, of the patch's V piece
//   corners   in       [216] the corner data of both pairs' whole curves: the along
//                      derivative of order j (0 to 2) of side s's (0, 1: the pair's first or
//                      second side) group of cross order k at end e (0 start, 1 end) of pair p
//                      (0 first, 1 second) at 3 (j + 3 (k + 3 (s + 2 (e + 2 p)))), that of order
//                      1 at an end negated; the entries that both pairs' orders use are read
//   patch     out      [3 x 21 x 21] the patch block in the (3, 21, 21) room, zero beyond nu, nv
//   nu, nv    out      counts: nu = max(nB, o1 + o2 + 2), nv = max(nA, o3 + o4 + 2), an absent
//                      pair counting 1 for its piece and 0 for its functions
//   status    out
// Status: 0; 1 bad orders or counts, two not 2, or nu or nv above 21 (nothing written), or
// memory exhausted.
void mregc1(const int32_t* nA, const int32_t* nB, const int32_t* orders, const double* fA,
            const double* fB, const int32_t* two, const double* bu, const double* bv,
            const double* corners, double* patch, int32_t* nu, int32_t* nv, int32_t* status);
}
