// Cross directions on a patch: the first partial blocks of a patch, and the third vector of
// the Darboux frame of a plane curve carried by the patch.
//
// Accuracy: the partial blocks are exact up to one rounding of k c per coefficient. The
// direction takes C'(t) from the exact composition of the curve with the patch (mdrcbl) and the
// normal Su x Sv from the partial blocks by Horner sums, so it is the unit vector of T x N to a
// few units of rounding divided by the sine of the angle of Su and Sv.
#pragma once

#include <cstdint>

extern "C" {
// The block of dS/du (direction 1) or dS/dv (direction 2) of a patch block c(ld, lu, nv), in
// the same layout and counts: its top coefficient in that direction is 0.
//   d          in       dimension (1 to ld)
//   ld         in       leading size of a coefficient
//   lu         in       leading size in u (>= nu)
//   nu, nv     in       counts (1 to 21)
//   block      in       [ld x lu x nv]
//   direction  in       1 or 2
//   out        out      [ld x lu x nv], the d components of the nu x nv coefficients written
//                       (the padding is left as it was); may be the block
//   status     out
// Status: 0; 1 bad sizes or direction (nothing written), or memory exhausted.
void derivt(const int32_t* d, const int32_t* ld, const int32_t* lu, const int32_t* nu,
            const int32_t* nv, const double* block, const int32_t* direction, double* out,
            int32_t* status);

// For the plane curve (u(t), v(t)) on a 3D patch, the unit vector T x N at t, T the unit
// tangent of C(t) = S(u(t), v(t)) and N the unit normal Su x Sv: the third vector of the
// curve's Darboux frame, which points to the left of the curve seen from the normal's side.
//   nu, nv     in       counts of the patch (1 to 21)
//   lu         in       leading size in u (>= nu)
//   patch      in       [3 x lu x nv]
//   su, sv     in       [3 x lu x nv] the partial blocks of the patch (derivt, directions 1, 2)
//   nc         in       count of the curve (1 to 21)
//   curve      in       [2 x nc]
//   t          in       finite
//   direction  out      [3]
//   status     out
// Status: 0; 1 bad arguments (nothing written), or memory exhausted; 2 |C'(t)| or |Su x Sv| at
// or below the layer's spatial tolerance (meps3d; nothing written).
void mdarbx(const int32_t* nu, const int32_t* nv, const int32_t* lu, const double* patch,
            const double* su, const double* sv, const int32_t* nc, const double* curve,
            const double* t, double* direction, int32_t* status);
}
