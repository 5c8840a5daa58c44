// Curve ends moved onto two curves: a composite curve deformed by the degree-1 vector law that
// carries its points at two parameters onto points of two target curves, returned with a
// parametrisation consistent at tangent breaks.
#pragma once

#include <cstdint>

extern "C" {
// The curve plus the law D(t) = D0 + (D1 - D0) (t - T1) / (T2 - T1), D0 = P0 - C(T1) and
// D1 = P1 - C(T2), P0 the first target's point at S0, P1 the second's at S1: its points at T1
// and T2 land on P0 and P1.
//   first      in    SCR holding P0
//   second     in    SCR holding P1
//   curve      in    SCR, 3D
//   t1         in    T1
//   t2         in    T2 (not T1)
//   s1         in    S1, on the second target
//   s0         in    S0, on the first target
//   step       in    side step of every evaluation
//   tolerance  in    of the reparametrisation (angle, radians)
//   result     out   SCR, COD_REPAR 3
//   status     out   0; 1 any failure (AKSPACAR not read, a real argument not finite, T1 equal
//                    to T2, a curve of zero-length range, a point not finite, the law, its
//                    addition or the reparametrisation, a result whose points at its ends and
//                    middle cannot be evaluated or are not finite), the result then untouched
void sh2d3d(const int32_t* first, const int32_t* second, const int32_t* curve, const double* t1,
            const double* t2, const double* s1, const double* s0, const double* step,
            const double* tolerance, int32_t* result, int32_t* status);
}
