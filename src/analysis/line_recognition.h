// Straight-line recognition of curves and the extreme points of a curve along a direction.
//
// sreccr decides whether a plane or space curve is a straight line within a tolerance and then
// writes its two end points as pile points (PNT on an EPT) whose first image (IDEN_IMA1) is an
// IMG of a one-coordinate EPT holding the curve parameter, on a hierarchy with the normalised
// curve as root and no level; a curve that runs back over its line is ended by its extreme
// points along the line instead, in the order the curve reaches them. sbtpsc finds the extreme
// points of a curve along a direction, with their images on the curve.
//
// All arguments by address, status last (0 on entry), reported under the routine's name when
// non-zero; entry and exit traced at debug level 2 or more. Calls into the evaluation
// subsystem: vmgscr, vlnmg0, sposcr, mpomc2, stulug.
#pragma once

#include <cstdint>

extern "C" {
// Straight-line recognition. An LCB of several curves gives the deviation but neither line flag
// nor points.
//   curve      in      CRB, CBL, LCB or SCR
//   tol        in
//   dim        in      2 or 3, the curve's
//   line       out     logical: -1 a line
//   points     out     [2] point labels (0 when not written)
//   deviation  out
//   status     out
// Status: 0; -1, -2, -3 the first, the second or both end points placed on the mean line, not
// on the curve (a line that runs back); 1 wrong kind or dimension, failed normalisation, a null
// parameter interval ("SRECCR: Intervalle de definition NUL"), or memory exhausted; 2 the
// length failed; 3 the sampling or the plane routine failed; 4 the moments failed; 5 the line
// deviation failed; 6 the end or extreme points failed; 13 the length, or every principal
// value, at or below tol (0.5 tol for the values); 500 a record write failed.
void sreccr(const int32_t* curve, const double* tol, const int32_t* dim, int32_t* line,
            int32_t* points, double* deviation, int32_t* status);

// Extreme points along a direction: the heights n.(P - A), n = d / |d|, of the curve's points.
//   curve    in      CRB or SCR
//   dim      in      2 or 3, the curve's
//   a        in      [dim] reals, the point A
//   d        in      [dim] reals, the direction d
//   local    in      logical: true keeps the constituents' own parameters in the
//                    images, with one level holding the constituent's rank; false
//                    maps them to the global parameters of an SCR
//   tol      in      of the global evaluation
//   extent   out     [2] reals, the smallest and the largest height
//   points   out     [2] point labels, at the smallest height then at the largest
//   swapped  out     logical: true when the smallest-height point comes after the
//                    other along the curve
//   status   out
// Status: 0; -1, -2, -3 the smallest, the largest or both extremes not located on the curve
// (placed on the axis, without image); 1 wrong kind or dimension, |d| <= DDSPANUL, or memory
// exhausted; 2 the extreme-value routine failed; 3 the parameter mapping failed; 4 an
// evaluation failed; 10 DDSPANUL not read; 500 a record access.
void sbtpsc(const int32_t* curve, const int32_t* dim, const double* a, const double* d,
            const int32_t* local, const double* tol, double* extent, int32_t* points,
            int32_t* swapped, int32_t* status);
}
