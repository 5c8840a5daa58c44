// Boundary re-approximation of the fill: for each pair of opposite sides, one vector function of
// the pair's target parameter holding, per side, the position and the cross derivatives up to
// the side's order that the fill surface must have there, approximated by polynomial pieces
// within the per-side tolerances and written as one composite curve.
//
// Groups: a pair whose sides have orders o1 and o2 (-1: no side, adding no group) has
// g = o1 + o2 + 2 groups of dimension 3, the first side's of cross order 0 to o1, then the
// second side's of 0 to o2; group k of a side is, with its transfer laws w1 to w4 and V(i, j) the
// j-th along derivative of its contact vector of cross order i (corrections added):
//   0: V(0, 0);  1: w1 V(1, 0) + w2 V(0, 1);
//   2: w1^2 V(2, 0) + 2 w1 w2 V(1, 1) + w2^2 V(0, 2) + w3 V(1, 0) + w4 V(0, 1).
// Transfer laws: per side 24 reals, w1 to w4 at values 1, 7, 13, 19, each a power-basis block of
// dimension 1 in the pair's parameter, with 4 coefficient counts.
//
// The per-side error table and the stored boundaries and orders are the fill block's
// (fill_blocks.h); the contact tolerance blocks of the pairs come from its side tolerance table.
// All arguments by address, status last and set to 0 on entry; vrgapr reports its status on every
// exit, mrpg2a and mxrpgc a non-zero one; entry and exit traced from debug level 3.
#pragma once

#include <array>
#include <cstdint>

#include "fill/fill_blocks.h"

extern "C" {
// Both pairs' approximations and the summary of the per-side error table.
//   labels        in      [4] the sides (composite curves), 0 for an empty slot
//   ranges        in      [8] side ranges, [a, b] of side s at values 2s - 1 and 2s
//   pieces34      in      largest number of pieces of the second pair's curve
//   pieces12      in      the same for the first pair
//   orders        in      [4] continuity orders, -1 to 2
//   second, first in      [2] each: the target ranges of the second and of the first pair
//   corrections34 in      [6] correction labels of sides 3 and 4 (3 per side)
//   corrections12 in      [6] correction labels of sides 1 and 2
//   laws          in      [4 x 24] transfer laws
//   law_counts    in      [4 x 4] their coefficient counts
//   tolerances    in      [4 x 3] side tolerances (position, first, second cross order)
//   control       in      control word, handed to vrenap
//   result12      out     the first pair's curve (dimension 3g, COD_PARAM 1)
//   result34      out     the second pair's curve
//   errors12      out     [2] the first pair's error lists (LPR of g values per piece: largest,
//                         root-mean-square)
//   errors34      out     [2] the second pair's
//   flags         out     [4] per side vrenap's flag (1: cut at a breakpoint)
//   status        out
// Group k of a side gets half its tolerance of cross order k (second order at most 0.05), each
// group at most half AKSPACAR converted to its derivative order over the second pair's target
// range (mrpg1d). A pair whose orders are both -1 is not approximated: its flags are 0 and its
// results stay as given. The per-side error table is reset first (minima to the very large
// value, maxima to 0) and summarised last: row 0 the smallest minima and largest maxima of rows
// 1 to 4, then every minimum still at the very large value 0.
// Status: 0; -1 a pair's approximation reached its piece limit (the results are usable); 2 the
// approximator failed; 3 the piece budget of a pair ran out; 100 a tolerance, a conversion or
// another failure of a pair. After a failure nothing more is done (no second pair, no summary).
void vrgapr(const int32_t* labels, const double* ranges, const int32_t* pieces34,
            const int32_t* pieces12, const int32_t* orders, const double* second,
            const double* first, const int32_t* corrections34, const int32_t* corrections12,
            const double* laws, const int32_t* law_counts, const double* tolerances,
            const int32_t* control, int32_t* result12, int32_t* result34, int32_t* errors12,
            int32_t* errors34, int32_t* flags, int32_t* status);

// The approximation of one pair.
//   labels       in      [2] the pair's sides
//   ranges       in      [2 x 2] their ranges [a, b]
//   count        in      2
//   orders       in      [2] their orders (-1 to 2)
//   other        in      [2] the other pair's orders
//   corrections  in      [2 x 3] their correction labels from the continuity conditions
//   target       in      [2] the pair's target range [c, d]
//   laws         in      [2 x 24] their transfer laws
//   law_counts   in      [2 x 4]
//   piece_range  in      [2] the range every piece is expressed over ([0, 1])
//   max_pieces   in      largest number of pieces of the result
//   coefficients in      coefficients per piece (ACORDMAX)
//   tolerances   in      [g] one per group
//   control      in      control word, handed to vrenap
//   result       out     composite curve of dimension 3g
//   errors       out     [2] error lists, g values per piece of the whole curve
//   flags        out     [2] vrenap's flags
//   status       out
// The sides' contact tolerance blocks come from the side tolerance table: rows 1 and 2 when the
// pair's two labels are the first two stored boundaries, rows 3 and 4 otherwise. The target
// range is cut at vrenap's breakpoints and each sub-interval approximated (mapfnk, continuity of
// value and first derivative) with at most 20 pieces and never more than the budget left plus
// one; several sub-intervals' pieces are joined in order.
// Status: 0; -1 the approximator's warning; 1 a count other than 2 or an order outside -1 to 2;
// 2 the approximator failed; 3 the piece budget is exhausted (more sub-intervals than pieces
// allowed, checked before any approximation, or too many pieces used); 100 a tolerance read,
// vrenap or a merge failed; 400 a record read; 500 a record write; 600 work memory.
void mrpg2a(const int32_t* labels, const double* ranges, const int32_t* count,
            const int32_t* orders, const int32_t* other, const int32_t* corrections,
            const double* target, const double* laws, const int32_t* law_counts,
            const double* piece_range, const int32_t* max_pieces, const int32_t* coefficients,
            const double* tolerances, const int32_t* control, int32_t* result, int32_t* errors,
            int32_t* flags, int32_t* status);

// The function mrpg2a approximates, for the pair it set up: its derivative of order r at t.
//   dimension  in      3g
//   interval   in      [2] the sub-interval [a, b] being approximated
//   t          in      a <= t <= b
//   r          in      0 to 2
//   values     out     [3g] the first side's groups, then the second's
//   status     out
// Each side is evaluated with the side step h = DDPARNUL, or -h when t lies within h below the
// interval's end or below one of that side's own inner breakpoints (so that t just before a
// breakpoint is evaluated on the piece that ends there); the step is decided side by side.
// Status: 0; 1 a wrong dimension, t outside the interval or r outside 0 to 2; 2 the contact data
// failed; 3 or 4 a correction curve (of the continuity conditions, of vrenap) failed.
void mxrpgc(const int32_t* dimension, const double* interval, const double* t, const int32_t* r,
            double* values, int32_t* status);
}

namespace qrk::fill {

// The tolerance vector of a pair of orders o1, o2: group k of each side half its tolerance of
// cross order k (halves: [6], the first side's three then the second's), a second-order group at
// most 0.05, then every group j at most converted(j), the conversion of half AKSPACAR.
std::array<double, 6> group_tolerances(int32_t o1, int32_t o2, const double* halves,
                                       const double* converted);

} // namespace qrk::fill
