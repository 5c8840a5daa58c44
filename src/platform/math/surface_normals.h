// Unit normals of one patch block and their first partial derivatives, defined also where
// the first partials vanish or are parallel (poles and degenerate sides): there the normal is
// the limit of Su x Sv / |Su x Sv| from the inside of the unit parameter square, as
// platform/math/patch_normals.h gives it for a block handed twice.
//
// Blocks c(3, ld, nv): 3D coefficients, leading count ld (>= nu) in u, counts nu, nv 1 to 21.
//
// Accuracy: that of mdrnnn, mvtnm0 and mdrnn2 (platform/math/patch_normals.h).
#pragma once

#include <cstdint>

extern "C" {
// Unit normal of a patch at (u, v).
//   ld       in       leading count in u (>= nu)
//   nu, nv   in       counts (1 to 21)
//   block    in       [3 x ld x nv]
//   u, v     in
//   eps      in       a point is regular when |Su x Sv| > eps max(|Su|, |Sv|)
//   normal   out      [3] N
//   length   out      |Su x Sv| at a regular point; at a singular one the size of the vector
//                     the limit came from
//   order_u  out      1 when the derivative in u vanished and the normal is a limit, else 0
//   order_v  out      the same in v
//   status   out
// Status: 0 regular point; -1 the normal is a limit at a singular point (usable); 1 bad
// arguments, or no normal near the point (N set to 0), or memory exhausted.
void mvtnml(const int32_t* ld, const int32_t* nu, const int32_t* nv, const double* block,
            const double* u, const double* v, const double* eps, double* normal, double* length,
            int32_t* order_u, int32_t* order_v, int32_t* status);

// Unit normal and its partial derivatives Nu, Nv at (u, v).
//   ld .. eps         in       as mvtnml
//   normal, length    out      as mvtnml
//   nu_out, nv_out    out      [3] each: Nu, Nv
//   order_u, order_v  out      as mvtnml
//   status            out
// Status: 0; 1 bad arguments, no normal, or a singular point where only the normal exists (N
// and the orders are then set as by mvtnml, Nu and Nv not written), or derivatives without a
// significant digit, or memory exhausted.
void mdvnml(const int32_t* ld, const int32_t* nu, const int32_t* nv, const double* block,
            const double* u, const double* v, const double* eps, double* normal, double* length,
            double* nu_out, double* nv_out, int32_t* order_u, int32_t* order_v, int32_t* status);
}
