// The fill's network surface: the grid of patches that spans the two pairs of sides, built from
// each pair's curve of boundary data, with a bound of each patch's error.
//
// A pair's curve carries, as functions of the pair's common parameter, its first side's groups
// (position and cross derivatives up to the side's order) then its second side's. The fill's
// U runs across sides 1 and 2 (U = 0 on side 1) and along sides 3 and 4, V the other way; a
// side's cross derivative of order k points into the fill: the first cross derivative of sides
// 2 and 4 is minus the partial derivative there, the second plus it. Cross derivatives are taken
// in the other pair's parameter (U for the first pair, V for the second).
#pragma once

#include <cstdint>

extern "C" {
// The fill surface of the two pairs' curves: a grid super-surface (SCA) of one patch for every
// piece of the second pair's curve (U) and of the first pair's (V), after a check that the two
// pairs agree at the four corners.
//   orders         in   [4] continuity orders of sides 1 to 4 (-1 to 2); a pair is absent when
//                       both its orders are -1, its curve and lists then not read
//   first          in   the first pair's curve (SCR; 0 when absent) of dimension
//                       3 (o1 + o2 + 2), groups of side 1 of cross order 0 to o1 then of side 2;
//                       its constituents all on the same interval and orientation +1, as the
//                       boundary re-approximation writes them
//   first_errors   in   [2] its error lists; the first holds, per piece, one value per group
//                       (the group fastest); the second is not read
//   second         in   the second pair's curve likewise (sides 3 then 4)
//   second_errors  in   [2] its error lists likewise
//   surface        out  the SCA: U the second pair's parameter list, V the first pair's, [0, 1]
//                       for an absent pair; patches U fastest, each over the constituent
//                       intervals of its two pieces; 0 unless the status is 0
//   bounds         out  a parameter list of the patch error bounds, patch (i, j) of V piece i
//                       and U piece j at i + (V pieces) (j - 1): the sum over the sides and
//                       cross orders of each pair of the largest blending function on the other
//                       direction's piece times the pair's error on its own piece; 0 unless the
//                       status is 0
//   status         out
// The corner check compares, at each corner and for cross and along orders a, b up to 2, the
// first pair's along derivative of order b of its cross-order-a group with the second pair's
// along derivative of order a of its cross-order-b group (an along derivative of order 1 at a
// curve's end negated, so that both point into the fill), component by component within 0.01.
// Status: 0; 1 no constituent in either curve, an order outside -1..2, more than two sides
// without order, a parameter list of fewer than two values or of more than the larger
// constituent count plus one, or a constituent of another dimension, of more than 21
// coefficients, on another interval than the first or reversed; 2 a record cannot be read or
// written; 3 a blending or patch computation failed; 4 the two pairs do not agree at a corner;
// 5 work memory cannot be had (also when the larger constituent count squared passes 2^28).
// No surface is written unless the status is 0 or 2. The status is reported on every exit under
// "MREGCN"; entry and exit traced at debug level 3 or more.
void mregcn(const int32_t* orders, const int32_t* first, const int32_t* first_errors,
            const int32_t* second, const int32_t* second_errors, int32_t* surface, int32_t* bounds,
            int32_t* status);
}
