// Boundary preparation of the fill: the sides checked against their orders and the driver's
// options, chained into one contour each, given a C1-consistent parametrisation, then cut back to
// the stretch between their corners and the corners listed.
//
// Sides, corners and the running directions are those of fill_blocks.h. Side ranges are 4 x 2
// reals, [a, b] of side s at values 2s - 1 and 2s, in the side's own parameter. All arguments by
// address, status last and set to 0 on entry; a non-zero status is reported under the routine's
// upper-case name.
#pragma once

#include <cstdint>

extern "C" {
// Checks the fill's sides and prepares them.
//   labels     in     [4] side labels (0 for an empty slot); composite curves (SCR)
//   orders     in     [4] continuity orders, -1 (no side) to 2
//   mode       in     cross-direction mode, 0 to 2
//   kind       in     result kind, "SCA" or "EVL" (3 characters)
//   chaining   in     [2] the chaining order (-1 none, up to 2) and the support check flag (0, 1)
//   count      out    number of present sides
//   present    out    [4] the present sides in increasing order, then 0
//   prepared   out    [4] per slot the prepared side (an SCR with COD_PARAM 1), 0 when empty
//   status     out
//   kind_len   in     length of kind
// Each side is chained at every order up to the chaining order; a constituent the chaining
// reverses has its COD_ORIEN negated in the pile. A side whose constituents chain in another
// order than they are stored in is prepared from its constituents in the chained order.
// Status: 0; 1 a side not longer than DRRACSPA; 2 a label and an order disagree, or under the
// support check (flag 1, order >= 1) a constituent without first image; 3 under the support
// check a constituent with a second image; 4 a side that does not chain into one contour, or
// with a tangent break; 5 fewer than two sides; 11 a side that is not an SCR; 12 an order
// outside -1 to 2; 13 another result kind; 14 chaining options out of range; 15 a mode outside
// 0 to 2; 20 a tolerance, the chaining, the reparametrisation or a length failed; 500 a record
// read or write.
void srever(const int32_t* labels, const int32_t* orders, const int32_t* mode, const char* kind,
            const int32_t* chaining, int32_t* count, int32_t* present, int32_t* prepared,
            int32_t* status, int kind_len);

// Chains the constituents of a composite curve into contours (scntrd, option 1, sxrcb5 as its
// callback).
//   curve        in     SCR
//   t1 .. t4     in     position, tangent (degrees), curvature and fourth tolerances
//   order        in     continuity order checked
//   option       in     1
//   with_signs   in     0: reversed constituents get their COD_ORIEN negated in the pile;
//                       otherwise their signed numbers make each contour's parameter list
//   contours     out    one constituent: the curve itself; one contour: its list (LST) of
//                       constituents in chained order; several: a list of those lists
//   signs        out    with with_signs, the parameter list (LPR) of the signed numbers, or the
//                       list of those lists; 0 otherwise
//   work         out    [1] the largest gap the chaining accepted
//   status       out
// Status: 0; -1 a joint refused for a null tangent (the contours usable); 1 any other failure.
void schlcb(const int32_t* curve, const double* t1, const double* t2, const double* t3,
            const double* t4, const int32_t* order, const int32_t* option,
            const int32_t* with_signs, int32_t* contours, int32_t* signs, double* work,
            int32_t* status);

// Reads the side ranges, finds the corners and re-limits the sides between them.
//   count       in      number of present sides, 2 to 4
//   present     in      [4] the present sides in increasing order
//   labels      in/out  [4] the sides (SCR or CRB), re-limited on success
//   drracspa    in      the position tolerance
//   corners     out     number of corners listed
//   corner_list out     [4] the corners joining two present sides
//   ranges      out     [8] side ranges
//   degenerate  out     0, or the side that shrinks to a point (opposite sides meeting at
//                       both their starts or both their ends)
//   status      out
// Status: 0; 9 a side with a tangent break after re-limiting; -2 a degenerate range; 1 another
// failure; 500 a record read.
void vrege1(const int32_t* count, const int32_t* present, int32_t* labels, const double* drracspa,
            int32_t* corners, int32_t* corner_list, double* ranges, int32_t* degenerate,
            int32_t* status);

// Four sides: each corner moves the ends of its two sides to their closest points, then every
// side is re-limited.
// Arguments: labels in/out [4]; ranges in/out [8]; status out.
// Status: 0; 1 a tolerance or closest points failed; 2 a re-limiting failed; 9 a tangent break
// after re-limiting; -2 a range of at most 0.001.
void vrege6(int32_t* labels, double* ranges, int32_t* status);

// Three sides: the lone side (opposite the missing one) is cut between the other two, which are
// cut at it; the other two closing on each other at their far ends set the degenerate flag.
// Arguments: present in [4]; labels in/out [4]; drracspa in; corner_list out [4] (two corners);
// ranges in/out [8]; degenerate out (0 or the missing side); status out.
// Status: 0 (also with the flag set); 1 a tolerance or closest points failed; 2 a re-limiting
// failed or a range of at most 0.001; 9 a tangent break after re-limiting.
void vrege7(const int32_t* present, int32_t* labels, const double* drracspa, int32_t* corner_list,
            double* ranges, int32_t* degenerate, int32_t* status);

// Two sides: adjacent ones are cut at their corner (listed first in corner_list); opposite ones
// meeting at both their starts or both their ends, each end judged against the middle of its own
// side's range, set the degenerate flag (3 or 4 for sides 1 and 2, 1 or 2 for sides 3 and 4);
// other opposite ones are re-limited over their whole ranges, with no corner.
// Arguments: present in [4]; labels in/out [4]; drracspa in; corner_list out [4]; ranges in/out
// [8]; degenerate out; status out.
// Status: 0; 100 a tolerance or closest points failed; 2 a re-limiting failed; 9 a tangent break
// after re-limiting; -2 a range below 0.001.
void vrege8(const int32_t* present, int32_t* labels, const double* drracspa, int32_t* corner_list,
            double* ranges, int32_t* degenerate, int32_t* status);

// Re-limits a side to its range: the piece between a and b, made C1-consistent.
// Arguments: label in/out (SCR or CRB; out an SCR with COD_PARAM 1, or a CRB); range in/out [2]
// (out the new curve's range); status out.
// Status: 0; 1 a tolerance not read; 2 the piece, the reparametrisation or a record failed; 3 a
// tangent break.
void vrege9(int32_t* label, double* range, int32_t* status);
}

namespace qrk::fill {

// Brings the sides of the boundary context into the fill's numbering, so that the order and
// sense in which the caller gave them do not change the fill. When the slots break the
// numbering (a declared opposite pair within DRRACSPA, or the two sides of a declared corner
// farther apart), the sides move with their orders into the first arrangement in which opposite
// sides do not meet and adjacent ones do, the given slots tried first as consecutive sides
// around the boundary (3, 2, 4, 1); a valid arrangement, or one for which none is found, keeps
// its slots. Then every present side runs as its slot says (sides 1 and 2 from side 3 towards
// side 4, sides 3 and 4 from side 1 towards side 2), judged by the distances of its end points
// to the crossing sides present; with none, side 2 runs like side 1 and side 4 like side 3. A
// side turned round is a new composite curve (constituents in reverse order with COD_ORIEN
// negated, parameter list reflected onto the same range); the given records are not changed.
// The driver's side count and present list follow the boundaries.
// Status: 0; 100 a tolerance or a distance failed; 500 a record read or write.
int32_t arrange_sides();

// The minimum distance of two records (vdsmg1 with the tolerance as its pair, no limit).
// Status: 0; 100 the distance failed.
int32_t minimum_distance(int32_t e1, int32_t e2, double tolerance, double* d);

} // namespace qrk::fill
