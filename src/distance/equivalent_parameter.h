// Equivalent parameters of two curves: the parameter of a composite curve B at the foot of the
// point of a curve A at t, through a pile point and the point's parameter on B (shceqe), or
// first from a remembered window of B's constituents (mpareq).
//
// All arguments by address, status last and set to 0 on entry. shceqe reports a non-zero status
// under "SHCEQE" and traces entry and exit at debug level 2 or more; mpareq reports nothing. The
// points written stay in the pile until the caller's name mark is released.
#pragma once

#include <cstdint>

extern "C" {
// Global parameter of B at the closest point to A(t).
//   a       in   the curve A (PNT, CBL, CRB or SCR of at most 3 components)
//   b       in   the composite curve B (SCR)
//   tol     in   [2] the tolerance of A's evaluation, then the distance tolerance on B
//   t       in   the parameter on A
//   result  out  the parameter on B
//   ier     out
// Status: 0 A(t) lies on B within tol[1]; -1 it does not, result is the parameter of the
// closest point; 1 A not evaluated, the point not written, or its parameter on B not found.
void shceqe(const int32_t* a, const int32_t* b, const double* tol, const double* t, double* result,
            int32_t* ier);

// shceqe with a memory: the last pair (A, B) and a window of up to three consecutive
// constituents of B from the one the last answer fell on, held restricted to their limits and
// normalised. A foot within tol[1] on a window constituent answers without touching the pile;
// otherwise shceqe answers and the window is reloaded from its result. A constituent that is not
// of dimension 3 or holds more than 21 coefficients is not loaded: the memory is emptied. A
// negative a empties the memory and returns the last result; a release or the flush empties it.
//   a, b, tol, t  in   as shceqe
//   result        out  the parameter on B; -1.0 when the remembered pair has no window left
//   ier           out
// Status: 0; shceqe's (-1, 1) whenever it answered; 1 also empties the memory.
void mpareq(const int32_t* a, const int32_t* b, const double* tol, const double* t, double* result,
            int32_t* ier);
}
