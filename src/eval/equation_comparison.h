// Comparison of two polynomial equations (two curves or two patches), coefficient by
// coefficient within a tolerance, the first equation kept between calls.
//
// All arguments by address, status last and set to 0 on entry; a non-zero status is reported
// under "SMEMEQ". The first equation is kept until a call with another first label, a failing
// call, both labels 0, a release that frees it or the flush.
#pragma once

#include <cstdint>

extern "C" {
// Whether B's equation equals A's: the same family (curves: ECB, CBL, CRB; patches: ECA, CAL,
// CAR, FAC), DIM_ESPAC, NBR_COEFU and (patches) NBR_COEFV, and every coefficient within tol.
//   a      in   the first equation or its holder (both 0: forget)
//   b      in   the second
//   tol    in   the tolerance; negative: DDSPANUL
//   equal  out  1 equal, 0 not
//   ier    out
// Status: 0 (also for different counts: not equal); 1 exactly one label 0, a kind outside the
// families, kinds of different families, or different dimensions; 2 DDSPANUL not read; 500 an
// attribute or a block not read, or a first equation of more than 1323 reals.
void smemeq(const int32_t* a, const int32_t* b, const double* tol, int32_t* equal, int32_t* ier);
}
