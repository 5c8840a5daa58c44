// The image super-curve and border runs: whether a curve runs straight along an iso-parameter
// line of a surface's parameter square, and whether it covers a whole side of it.
//
// Side code: 0 not along an iso line; 1 the curve keeps u constant (runs in v), 2 it keeps v
// constant; 1 and 2 for a straight segment (two coefficients), 101 and 102 for the same found
// on an equation of any other coefficient count; 201 and 202 for a run that does not cover the
// whole side of the unit square. Positive when the curve runs in the increasing direction of
// the varying parameter, negative otherwise. With it go the constant parameter value and, for
// 201 and 202, the covered interval [lo, hi] of the varying parameter (otherwise [0, 1]).
//
// All arguments by address, status last (0 on entry); entry and exit traced at debug level 2
// or more; a non-zero status is reported under "VRECC2", "VRECCB" or "VRDLIE".
#pragma once

#include <cstdint>

extern "C" {
// The side code of a 2D equation in power form on [0, 1] (u and v of each coefficient side by
// side).
//   count        in    n
//   coefficients in    [2n]
//   tolerance    in
//   side         out
//   constant     out
//   covered      out   [2]
//   status       out   0; 1 the curve is closed and its chord to the parameter 0.3 is null or
//                      parallel to an axis, or a sample coincides with the start (side 0 then),
//                      or memory exhausted
void vrecc2(const int32_t* count, const double* coefficients, const double* tolerance,
            int32_t* side, double* constant, double* covered, int32_t* status);
// The side code of a pile curve (CRB, SCR or bare ECB, in 2D, or in 3D through the super-curve
// of its first images). Each constituent's side is signed by its COD_ORIEN; the chain's covered
// interval runs from the first constituent's start to the last one's end, and a chain of
// partial runs that covers the whole side gets the code of a full side, signed by the direction
// of the run. Images on different supports, or on a support that is not a surface: side 0,
// status 0. Side, constant and covered interval are written only for a side found.
// Arguments: curve in; tolerance in; side out; constant out; covered out [2]; status out.
// Status: 0; 1 a curve of parametric dimension other than 1 or space dimension below 2 (or a
// super-curve that cannot be built from it); -1 a record read or an equation failed (side 0);
// 100 another failure of the super-curve, or memory exhausted.
void vreccb(const int32_t* curve, const double* tolerance, int32_t* side, double* constant,
            double* covered, int32_t* status);
// The same entity (CRB, PNT, SCR, LCB, LPT, or an LST of them) with every curve or point
// replaced by its image under the key: a new CRB on a new CBL over the image equation between
// the element's limits with the element's COD_ORIEN, or a new PNT; lists and composites are
// rebuilt (a composite on its own parameter list).
// Arguments: entity in; key in ("IDEN_IMA1" or "IDEN_IMA2"); result out (set only on success);
// status out; key length in (9).
// Status: 0; 1 another kind; 2 another key; 3 images on different roots; 4 a first root of
// parametric dimension other than 2; 500 a read or write failed; 600 no scratch memory, or
// memory exhausted.
void vrdlie(const int32_t* entity, const char* key, int32_t* result, int32_t* status, int key_len);
}
