// Re-approximation of composite curves and of functions: a portion of a composite curve
// re-approximated run by run (between given break parameters) as a function of normalised arc
// length, with the curve to sample registered for the callback; runs that cannot be
// approximated keep their constituents, cut at the run's ends; and the approximation of any
// function given by a callback, written as a composite curve.
//
// One registration at a time (static storage; single-threaded). All arguments by address, the
// status last and set to 0 on entry; a non-zero status is reported under the routine's
// upper-case name; entry and exit traced at debug level 2 or more (mapfnk at 3 or more).
#pragma once

#include <cstdint>

#include "platform/math/approximation.h"

extern "C" {
// Re-approximated portion [t1, t2] of a composite curve, on its normalised arc-length form
// (parameters the cumulative lengths over the total, COD_PARAM 2).
//   d           in      dimension
//   curve       in      SCR
//   t1          in
//   rank1       in      first rank
//   t2          in
//   rank2       in      last rank
//   breaks      in      break list (LPR, 0 for none)
//   tolerance   in      parameter tolerance
//   max_pieces  in      largest number of pieces per run (0: one less than the run's constituents)
//   order       in      coefficients per piece, at most 14
//   tolerances  in      [1] approximation tolerance
//   result      out     the curve itself until a new one is written
//   first_rank  out     1
//   last_rank   out     the number of curves
//   status      out
// Status: 0; 1 a reader, writer, allocation or approximation failure (code 100 or more), or
// memory exhausted; 2 a curve of one constituent or of another kind ("SHFCTS : type de M.G. non
// traite").
void shfcts(const int32_t* d, const int32_t* curve, const double* t1, const int32_t* rank1,
            const double* t2, const int32_t* rank2, const int32_t* breaks, const double* tolerance,
            const int32_t* max_pieces, const int32_t* order, const double* tolerances,
            int32_t* result, int32_t* first_rank, int32_t* last_rank, int32_t* status);

// Registration of the curve to sample: mode 1 stores the curve and the tolerance, mode 2
// returns them, other modes do nothing.
// Arguments: mode in; curve in/out; tolerance in/out; status out.
// Status: 0; 1 memory exhausted.
void shffei(const int32_t* mode, int32_t* curve, double* tolerance, int32_t* status);

// Callback: point (order 0), first or second derivative of the registered curve at s, the
// constituent on the left near the interval's end.
// Arguments: dimension in; interval in [a, b]; s in; order in; values out; status out.
// Status: 0; 1 an order above 2, an evaluation failure, or memory exhausted; 2 s outside
// [a - tol, b + tol] or the evaluator's status 2 ("SHFCNC : super- parametre hors de l
// intervalle").
void shfcnc(const int32_t* dimension, const double* interval, const double* s, const int32_t* order,
            double* values, int32_t* status);

// Constituents r to r + m - 1 of a composite curve, the first cut at x1 and the last at x2
// where they lie inside (new curves on the same equations).
//   curve      in       SCR
//   bounds     in       [2] reals [x1, x2]
//   m          in
//   r          in
//   tolerance  in
//   labels     out      [m], cleared on failure
//   status     out
// Status: 0; 1 a reader or writer failure, or memory exhausted; 2 a bound not in the expected
// constituent ("SHFLMC: rang invalide").
void shflmc(const int32_t* curve, const double* bounds, const int32_t* m, const int32_t* r,
            const double* tolerance, int32_t* labels, int32_t* status);

// A function given by a callback approximated by polynomial pieces, written as a composite
// curve (COD_PARAM 1, pieces over [c, d], parameters the n + 1 breakpoints).
//   d           in      dimension
//   b           in      group count
//   dims        in      [b] group dimensions
//   interval    in      [2] reals
//   function    in      the callback
//   option      in      the continuity at the breaks
//   max_pieces  in      largest number of pieces P
//   order       in      K, coefficients per piece
//   tolerances  in      [b] reals
//   range       in      [2] reals, the piece interval [c, d]
//   option2     in      the number of pieces to start from
//   result      out
//   max_errors  out     largest errors (LPR of n b values)
//   rms_errors  out     root-mean-square errors (LPR)
//   status      out
// Status: 0; the approximator's warning (negative, result written) or failure (100 or more,
// nothing written); 2 a record write failed; 3 a work area not obtained, or memory exhausted.
void mapfnk(const int32_t* d, const int32_t* b, const int32_t* dims, const double* interval,
            qrk_math_function function, const int32_t* option, const int32_t* max_pieces,
            const int32_t* order, const double* tolerances, const double* range,
            const int32_t* option2, int32_t* result, int32_t* max_errors, int32_t* rms_errors,
            int32_t* status);
}
