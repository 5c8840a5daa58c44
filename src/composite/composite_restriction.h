// Restriction of composite curves: the piece of a curve or composite curve between two global
// parameters as new records (the input untouched), one constituent re-expressed over a
// sub-interval (or beyond its limits, within what its polynomial allows) with its orientation
// and preferred image, and the curve in the support's parameters of a piece of a composite
// curve lying on a surface.
//
// Distribution codes of slmscb: 0 uniform over [0, 1]; 1 cumulative arc lengths over [0, 1];
// any other value keeps the input's own parameters. All arguments by address, the status last
// and set to 0 on entry; a non-zero status is reported under the routine's upper-case name;
// slmscb and shc32d trace entry and exit at debug level 2 or more.
//
// The subsystem of curves on surfaces is called here: mrepex (the support's parameters).
#pragma once

#include <cstdint>

extern "C" {
// The piece [t1, t2] of a curve (CRB or CBL) or composite curve (SCR).
//   curve         in    CRB, CBL or SCR
//   window        in    [2] reals [t1, t2]
//   tolerance     in    location tolerance (a bound on a joint goes to the constituent inside)
//   coefficients  in    coefficient count K (for pieces rebuilt on a patch)
//   distribution  in    distribution code R
//   result        out   a curve for a curve, else a new composite curve with COD_REPAR R, or
//                       R + 1 for one constituent
//   status        out
// Status: 0; 1 a kind or reader failure, no piece produced, or memory exhausted; 2 a record write
// failure; 3 the curve is shorter than the connection tolerance; 4 the window narrower than
// DDPARNUL, reversed (t2 < t1) or with a non-finite bound, or a bound outside a CRB or CBL; -1
// another location, radius or piece failure (no result), or a result shorter than the connection
// tolerance (result returned).
void slmscb(const int32_t* curve, const double* window, const double* tolerance,
            const int32_t* coefficients, const int32_t* distribution, int32_t* result,
            int32_t* status);

// One constituent's piece over the local window [a, b] re-expressed over [c, d], cut into the
// fewest pieces (up to the largest number) that stay within their radius bound; with an image,
// the plane piece goes along (mode 0: cut alike) or the space pieces are rebuilt on the patch
// from the plane pieces (mode 1).
//   curve              in   CRB or CBL
//   window             in   [2] reals [a, b]
//   target             in   [2] reals [c, d]
//   mode               in
//   surface_tolerance  in
//   bound              in   magnitude bound B
//   max_pieces         in   largest number of pieces (1 to 19, else 20)
//   coefficients       in   coefficient count
//   result             out  a composite curve over the break parameters when [c, d] is [0, 1],
//                           else the curve list
//   warning            out  3 no cut within the bound (no result); 2 an approximation on the
//                           patch short of its tolerance
//   status             out
// Status: 0; 1 a cutting or evaluation failure, or memory exhausted; 2 a bad mode, or a reader or
// writer failure.
void vrpcb1(const int32_t* curve, const double* window, const double* target, const int32_t* mode,
            const double* surface_tolerance, const double* bound, const int32_t* max_pieces,
            const int32_t* coefficients, int32_t* result, int32_t* warning, int32_t* status);

// The composite curve in its support's parameters of the piece [t1, t2] of a composite curve
// lying on a surface (the whole curve when the window spans its first and last constituents).
// Tolerances DDPARNUL (location) and DDSPANUL (cutting).
// Arguments: curve in (SCR); t1 in; t2 in; result out; status out.
// Status: 0; 1 memory exhausted; 500 a reader, location or cutting failure; mrepex's status.
void shc32d(const int32_t* curve, const double* t1, const double* t2, int32_t* result,
            int32_t* status);
}
