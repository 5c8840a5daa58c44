// The candidate store of the minimum-distance search, kept within the band of the running
// minimum, and the distance between two boxes (or a box and a point, or two points).
//
// A candidate is a record of four reals in a temporary record store of 32-byte records: the
// labels of its list of points on operand 1, of points on operand 2 and of solution codes, and
// its distance d. With m the running minimum and t the band tolerance, the store holds after every
// update each offered candidate with d <= t once m <= t (contact found), else each one with
// d <= m + t.
//
// All arguments by address, status last, set to 0 on entry; a non-zero status is reported under
// the routine's upper-case name.
#pragma once

#include <cstdint>

extern "C" {
// Offers a candidate: it may empty the store, rebuild it without the candidates the new minimum
// leaves out of the band (through a second store, closed on every exit), append it or ignore it;
// m is lowered to d when d is a new minimum.
//   store   in      the main store's handle
//   m       in/out  running minimum (unchanged after a failure)
//   t       in      band tolerance
//   d       in      the candidate's distance
//   l1      in      points on operand 1 (LST, or 0)
//   l2      in      points on operand 2 (LST, or 0)
//   lc      in      solution codes (LST, or 0)
//   status  out
// Status: 0; 1 a negative label; 10 emptying the main store failed; 11 an append failed; 12 the
// second store not opened; 13 a record count not read; 14 a record not read; 15 the second store
// not closed. After a failure the store may hold part of the candidates.
void vdsaj0(const int32_t* store, double* m, const double* t, const double* d, const int32_t* l1,
            const int32_t* l2, const int32_t* lc, int32_t* status);

// Distance between two boxes, each a list of two points (the lower corner, then the upper one),
// or a single point (PNT or EPT) counting as a box with equal corners: the length of the vector
// of the per-coordinate gaps, 0 where the intervals overlap.
// Arguments: box a in; box b in; distance out; status out.
// Status: 0; 1 a label below 1; 2 dimensions differ (between the operands, or an operand and a
// corner); 3 a list without exactly two corners; 500 a record not read; a dimension reader's
// status when above 100, else 100.
void vdsbb0(const int32_t* a, const int32_t* b, double* distance, int32_t* status);
}

namespace qrk::distance {

// vdsbb0's distance between the boxes [lower_a, upper_a] and [lower_b, upper_b] of d coordinates
// each, for callers holding the corners already.
double box_gap(int32_t d, const double* lower_a, const double* upper_a, const double* lower_b,
               const double* upper_b);

} // namespace qrk::distance
