// 2D curves to 3D curves on a grid or face: a curve lying on a grid surface (SCA), a patch (CAR)
// or a face (FAC), given in the support's parameters or as a 3D curve imaged on it, cut at the
// support's grid lines with each piece imaged on its patch (the 2D result) and, on request, the 3D
// curve it traces (the 3D result), each 3D constituent carrying its 2D piece as image in the
// local parameters of its patch.
//
// A patch or face support becomes a one-patch grid over [0, 1] x [0, 1], which the per-patch
// step stores as IDEN_INIT of the support record and the 3D step relies on; it stays attached.
// Options: word 1 a check word (0 or 1, no other effect), word 2 the mode: -1 a 2D curve in the
// grid's own parameters, 2D result; 0 a 2D curve in the unit square, 2D result; 1 as 0 for
// mretopg, a 3D result for mretop; 2 (mretopg only) a 2D curve in the grid's parameters, 3D
// result. A 3D input's mode only selects the result. All arguments by address and never null
// but the options (null: status 4, as a word out of range), the status last and set to 0 on
// entry; every non-zero status is reported under the routine's upper-case name.
#pragma once

#include <cstdint>

extern "C" {
// The general entry: pieces that run along one iso line are taken exactly from their patch's iso
// curve when it matches the surface within KAEPSDIS, the others approximated within a total curve
// budget.
//   curve       in    SCR or CRB, 2D or 3D
//   support     in    SCA, CAR or FAC
//   options     in    [2] check word, mode
//   max_curves  in    MAXCV, the curves of one interval (>= 1)
//   total       in    curves of the whole curve (>= 0, 0 for no limit)
//   count       in    coefficients of each 3D curve (>= 2)
//   tolerance   in    (> 0)
//   result      out   LST of one 2D or 3D SCR
//   status      out   0; -2 the curve crosses a border line of the grid more than once and
//                     passes beyond it; -3 an approximation ended with its warning; -4 an
//                     interval needed more than one curve under the total limit; (warnings with
//                     a complete result) 1 a curve of another kind or dimension, or an iso piece
//                     constituent not 2D; 2 a 3D curve whose support or images are not found; 3
//                     another support, or a grid without rows or columns; 4 an option word out
//                     of range; 5 a negative total; 6 count below 2; 7 tolerance not positive; 8
//                     MAXCV below 1; 11 the total leaves no curve for a piece's first interval;
//                     12 the total runs out; 100 a called step failed, or a tolerance not read;
//                     500 a record not read or written; 600 memory exhausted
void mretopg(const int32_t* curve, const int32_t* support, const int32_t* options,
             const int32_t* max_curves, const int32_t* total, const int32_t* count,
             const double* tolerance, int32_t* result, int32_t* status);

// The older entry: no iso-line shortcut, no total limit, modes -1 to 1 (1 the 3D result).
// Arguments: as mretopg without total.
// Status: as mretopg, with 5 for MAXCV below 1 and 4 also for mode 2; no 8, 11, 12 nor -4.
void mretop(const int32_t* curve, const int32_t* support, const int32_t* options,
            const int32_t* max_curves, const int32_t* count, const double* tolerance,
            int32_t* result, int32_t* status);

// The per-patch step: the support made a grid (its one-patch grid stored in IDEN_INIT for a patch
// or face), the curve moved into the grid's parameters and cut at its grid lines.
// Arguments: curve in (2D SCR); source in (a support whose parameter box the curve is in, 0 the
// unit square, negative the grid's own parameters); support in (SCA, CAR or FAC); options in
// [2] (not read); list out (LST of the cut curve); status out.
// Status: 0; -2 the cut's border warning (result complete); 100 any failure.
void mrep2d(const int32_t* curve, const int32_t* source, const int32_t* support,
            const int32_t* options, int32_t* list, int32_t* status);
}
