// Cutting curves at grid lines: a 2D composite curve in a grid's parameters cut at every grid line
// it crosses with each piece imaged on the patch holding it, the crossings of one iso line, the
// cut of a composite curve at a parameter list, equations re-expressed on another interval, and
// the conversions between a parameter list and a list of intervals held as 2D points.
//
// Patch rank k of column iu and row iv of a grid of NU columns: (iv - 1) NU + iu. All arguments by
// address, the status last and set to 0 on entry; a non-zero status is reported under the
// routine's upper-case name (mfmdc1 under "MREP13"). A status above 100 from a called step is
// passed on unchanged, another positive one becomes 100.
#pragma once

#include <cstdint>

extern "C" {
// The 2D curve cut at the grid lines it crosses (crossings closer than DDSPANUL merged), each
// constituent given in IDEN_IMA1 an image on the patch holding its middle point: its own
// equation, on a one-level hierarchy rooted at the grid. The images go on curves made by the call
// (a curve crossing no line is copied, a constituent the cut keeps whole too): the input's
// constituents keep their own IDEN_IMA1.
// Arguments: curve in (2D SCR in the grid's parameters); grid in (SCA); result out (SCR); status
// out.
// Status: 0; -1 the curve crosses a border line of the grid more than once and passes beyond it
// (result complete); 100 a called step failed; 500 a record not read or written; 600 memory
// exhausted.
void mrep02(const int32_t* curve, const int32_t* grid, int32_t* result, int32_t* status);

// The parameters where a 2D composite curve crosses the iso line u = value (direction 1) or
// v = value (direction 2), kept when more than DDPARNUL apart, with the curve's 2D points and the
// grid's 3D points there. A stretch lying on the line gives its two ends, a touching its middle.
//   curve      in    2D SCR
//   grid       in    SCA
//   direction  in    1 or 2
//   value      in
//   list       out   LPR, 0 without crossing
//   points_2d  out   LPT, 0 without crossing
//   points_3d  out   LPT, 0 without crossing
//   status     out   0; 1 direction not 1 or 2; 2 a constituent not 2D; 100 the root finder, the
//                    mapping or an evaluation failed; 500 a record not read or written; 600
//                    memory exhausted
void miscsi(const int32_t* curve, const int32_t* grid, const int32_t* direction,
            const double* value, int32_t* list, int32_t* points_2d, int32_t* points_3d,
            int32_t* status);

// A composite curve (2D or 3D) cut at a list of parameters in increasing order; segments not
// longer than |tolerance| are skipped.
// Arguments: curve in (SCR); cuts in (LPR); tolerance in; result out (SCR on the merged list);
// status out.
// Status: 0; 1 the first cut below the first parameter, or a cut above the last, by more than
// the tolerance; 100, 500 as mrep02; 600 work memory not obtained, or memory exhausted.
void mdcscr(const int32_t* curve, const int32_t* cuts, const double* tolerance, int32_t* result,
            int32_t* status);

// Curve equations re-expressed from a source interval onto a target interval, as new ECB.
//   curve      in    ECB, CBL, CRB (one equation); SCR, LCB, LST (each element an ECB, CBL or
//                    CRB)
//   source     in    [2] used when use_given is not 0; else [0, 1] for an ECB, the curve's
//                    DEB_PARAU, FIN_PARAU otherwise
//   target     in    [2]
//   mode       in    1
//   use_given  in
//   reserved   in    0
//   result     out   the ECB, or an LST of them
//   status     out   0; 1 another kind; 4 mode not 1; 6 reserved not 0; 10 the re-expression
//                    failed; 500 an equation not read; 600 a record not written; 1000 work
//                    memory or a constituent list not read, or memory exhausted
void mfmgc1(const int32_t* curve, const double* source, const double* target, const int32_t* mode,
            const int32_t* use_given, const int32_t* reserved, int32_t* result, int32_t* status);

// The intervals of a parameter list as 2D points (p(i), p(i + 1)).
// Arguments: list in (LPR); points out (LPT); status out.
// Status: 0; 1 any failure.
void mfmdc1(const int32_t* list, int32_t* points, int32_t* status);

// 2D points (a, b) grouped into runs where each a equals the previous b exactly, each run a
// parameter list (its first a, then every b).
// Arguments: points in (LPT); lists out (LST of LPR); status out.
// Status: 0; 1 any failure.
void mfmdc2(const int32_t* points, int32_t* lists, int32_t* status);
}
