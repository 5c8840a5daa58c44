// Continuity conditions of the fill: the corners made compatible between their two sides (the
// corrections becoming end conditions of each side's correction curves, with the transfer laws
// that carry the corner jets along the sides), and the breakpoints of a pair of opposite sides
// measured against their tolerances, giving the parameters at which the pair's approximation is
// cut and, on request, correction curves that absorb the jumps stretch by stretch.
//
// Sides, pairs, corners and the side-pair table are those of fill_blocks.h; contact tables those
// of contact_eval.h with last slot 4 and dimension 3 (45 values); side ranges 4 x 2 reals, [a, b]
// of side s at values 2s - 1 and 2s. Correction labels are 3 per side: the corrections of the
// position, of the first and of the second cross derivative (0: none).
//
// Jump values of a side of order o (the contact values vcntfc measures with n = 2): cross order
// 0 along 0 to o + 2, cross order 1 along 0 to o + 1 (o >= 1), cross order 2 along 0 to o
// (o = 2), three reals per vector: 9, 21 or 36 values.
//
// All arguments by address, status last and set to 0 on entry; the status is reported under the
// routine's upper-case name when it is not 0. vrecnt traces its entry and exit from debug level
// 3, the others from level 2.
#pragma once

#include <cstdint>
#include <vector>

extern "C" {
// The corners of a fill made compatible, the sides' correction curves and transfer laws.
//   dimension        in      3
//   count, present   in      number of present sides, [4] the present sides
//   labels           in      [4] the sides (composite curves), 0 for an empty slot
//   ranges           in      [8] side ranges
//   corner_count     in      number of corners joining two present sides
//   corner_list      in      [4] those corners
//   orders           in      [4] continuity orders, -1 to 2
//   pairs            in      [8] the side-pair table
//   second, first    in      [2] each: the target ranges of the second and of the first pair
//   t1 .. t4         in/out  [30] each: corner tolerance tables (15 of the corner's first side,
//                            then 15 of its second); on return value 1 of each side's 15 is the
//                            side's share, tau l / (tau1 l1 + tau2 l2), tau that value on entry
//                            (the position tolerance) and l the side's length
//   tolerances       in      [4 x 3] side tolerances (position, first, second cross order)
//   c1 .. c4         in      [90] each: corner contact tables (first side's, then second's),
//                            both sides leaving the corner, in the pair's target parameter
//   corrections34    out     [6] correction labels of sides 3 and 4
//   corrections12    out     [6] correction labels of sides 1 and 2
//   laws             out     [4 x 24] transfer laws (w1 to w4, 6 coefficients each) per side
//   law_counts       out     [4 x 4] their coefficient counts
//   continuity       out     1, or 0 when a corner stays out of tolerance
//   status           out
// A side's correction curves are built over its pair's target range: curve k + 1 takes at the
// side's end at a corner the corrections of cross order k, along orders 0 to o + p - k (o the
// side's order, p the crossing side's), turned into the side's own running sense (odd along
// orders negated at the side's end); at a free end (no crossing side) it vanishes. Curves above
// the side's order are not built.
// Status: 0; -1 some corner's longer side is more than the fill ratio times its shorter (the
// work goes on); -3 the two sides of a corner cannot be made compatible (the routine stops
// there); 100 a tolerance, a length, the compatibility, the corner test, the transfer laws or
// a correction curve failed, an order above 2 or a dimension other than 3.
void vrecnt(const int32_t* dimension, const int32_t* count, const int32_t* present,
            const int32_t* labels, const double* ranges, const int32_t* corner_count,
            const int32_t* corner_list, const int32_t* orders, const int32_t* pairs,
            const double* second, const double* first, double* t1, double* t2, double* t3,
            double* t4, const double* tolerances, const double* c1, const double* c2,
            const double* c3, const double* c4, int32_t* corrections34, int32_t* corrections12,
            double* laws, int32_t* law_counts, int32_t* continuity, int32_t* status);

// The breakpoints of a pair of opposite sides: the cut list of its approximation, the per-side
// error table rows, and with a positive control word the stretch corrections.
//   labels       in      [2] the pair's sides (composite curves; 0 or an order -1: no side)
//   orders       in      [2] their orders (-1 to 2)
//   other        in      [2] the orders of the other pair's sides (at the sides' start, end)
//   blocks       in      [2 x 13] per side the contact tolerance block of vcntfc: the side step,
//                        then the tolerances of cross order 0 along 0 to 4, 1 along 0 to 3, 2
//                        along 0 to 2
//   ranges       in      [2 x 2] the sides' ranges [a, b]
//   target       in      [2] the target range [c, d]
//   control      in      control word: 0 cuts at every breakpoint of an order-1 or order-2 side
//                        where a jump is too large; positive builds stretch corrections
//   breakpoints  out     LPR: c, the cuts (a breakpoint t, a < t < b, at c + (t - a)(d - c) /
//                        (b - a)), d; both sides' lists merged within DDPARNUL; 0 when neither
//                        side has one
//   corrections  out     [2 x 3] per side the stretch corrections of the position and of the
//                        first cross derivative (composite curves over the target range)
//   flags        out     [2] per side: 1 cut at a breakpoint; 2 stretch corrections built; 0
//   status       out
// A single curve contributes [c, d]. The side's row of the per-side error table (the highest
// stored boundary label equal to its label) takes each inner breakpoint's excessive jump sizes:
// positive ones lower the row's minima, every one raises its maxima. An order-0 side is cut where
// its position's first derivative jumps by more than max(0.005, its tolerance of along order 1).
// Under a positive control word a jump J is split, the stretch before the breakpoint ending with
// J / 2 and the one after starting with -J / 2, so that the data plus the corrections are
// continuous there; a too large jump of the position's second derivative is left as a cut.
// Status: 0; 1 an order-0 side cut at a breakpoint (results written); 100 a tolerance, the jump
// measurement or the merge failed; 400 a record read; 500 a record or list write; 600 work
// memory; 700 a stretch correction failed.
void vrenap(const int32_t* labels, const int32_t* orders, const int32_t* other,
            const double* blocks, const double* ranges, const double* target,
            const int32_t* control, int32_t* breakpoints, int32_t* corrections, int32_t* flags,
            int32_t* status);

// The correction curves of one stretch [t0, t1] of a side, on [0, 1].
//   e            in      dimension (1 to 3)
//   a0, a1       in      last along order prescribed from the jumps at the start, at the end
//                        (-1: none)
//   b0, b1       in      the other counts of the conditions: curve k has max(a, 0) + b - k + 2
//                        conditions at each end (derivatives 0 to that count - 1, 1 to 10)
//   start, end   in      jump values at the start and at the end, compactly: cross order 0
//                        along 0 to m + 1, then cross order 1 along 0 to m
//   r0, r1       in      the shares of the jumps taken at the start and at the end (0 to 1)
//   t0, t1       in      the stretch in the target parameter
//   scale        in      the side's parameter per target parameter
//   m            in      last cross order, 0 or 1
//   curves       out     [m + 1] curves (CRB) on [0, 1]: derivative j of cross order k is
//                        -r0 h^j times the start jump, +r1 h^j times the end jump, for j up to
//                        a + m - k, h = (t1 - t0) scale, and 0 otherwise
//   status       out
// The position's curve is kept flat off the start (the control point after the start conditions
// is cleared, with one more coefficient) when its largest distance from the origin at 49 inner
// samples exceeds 0.8 ACSPACRB. The ratios are written ("VRECOR : Ratio deb", "VRECOR : Ratio
// fin") from debug level 2.
// Status: 0; 1 a ratio outside [0, 1], bad counts, or a polygon conversion failed; 2 the
// interpolation failed; 3 a curve write failed; 10 ACSPACRB unreadable.
void vrecor(const int32_t* e, const int32_t* a0, const int32_t* a1, const int32_t* b0,
            const int32_t* b1, const double* start, const double* end, const double* r0,
            const double* r1, const double* t0, const double* t1, const double* scale,
            const int32_t* m, int32_t* curves, int32_t* status);
}

namespace qrk::fill {

// The values of a parameter list (LPR).
// Status: 0; 400 a record read.
int32_t read_parameter_list(int32_t label, std::vector<double>& values);

} // namespace qrk::fill
