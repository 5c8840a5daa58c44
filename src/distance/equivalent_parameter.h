// Equivalent parameter of two curves without memory: the parameter of a composite curve B at
// the foot of the point of a curve A at t, through a pile point and the point's parameter on B.
//
// All arguments by address, status last and set to 0 on entry; a non-zero status is reported
// under "SHCEQE"; entry and exit traced at debug level 2 or more. The point written stays in the
// pile until the caller's name mark is released.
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
}
