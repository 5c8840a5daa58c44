// Continuity of two composite grid surfaces (SCA) at one parameter pair on each.
//
// Parameters: four reals, (u, v) on surface 1 then (u, v) on surface 2. Sides: four integers
// (u and v side on surface 1, then on surface 2), each -1 or +1, turned into the offsets
// side x DDPARNUL that pick the patch before or after a break. Angles compare as in scrgcp
// (continuity_codes.h), modulo a full turn.
#pragma once

#include <cstdint>

extern "C" {
// The geometric order; kflat = 8 KAEPSDIS / KAMAXLEN^2. G0 the points closer than KAEPSDIS; G1
// unit normals at an angle passing the normal tolerance; G2 the two curvature tensors
// (principal curvatures ka, kb with ka + kb >= 0, mean principal direction m) agreeing: both
// flat, or comparable shapes whose deviation sqrt(Dm^2 sin^2(theta) + dD^2 cos^2(theta)) + |dH|
// lies within KPERCENT of the scale chosen by Hm and Dm (H, D the half sum and half difference
// of the curvatures, m their mean and d their half difference between the surfaces, theta the
// angle of the mean directions).
//   surface1    in       first grid surface (SCA)
//   surface2    in       second grid surface (SCA)
//   parameters  in       [4] reals
//   sides       in       [4] integers
//   tolerances  in       [5] reals: DDPARNUL, KAEPSDIS, normal angle (radians), KAMAXLEN,
//                        KPERCENT
//   code        out      -1, 0, 1 or 2 (-1 before the first evaluation)
//   status      out
// Status: 0; 2 the curvature analysis failed (code 1); else the status of the step that failed;
// 1 memory exhausted. Reported as "SCAGCP".
void scagcp(const int32_t* surface1, const int32_t* surface2, const double* parameters,
            const int32_t* sides, const double* tolerances, int32_t* code, int32_t* status);

// The parametric order across a boundary. C0 by distance; C1 cross first derivatives at an
// angle passing the first tolerance; C2 both cross second derivatives null within the
// distance, or at an angle below 10 x the second tolerance with lengths within 2 % (the
// longer-speed surface's over the other's).
//   surface1    in       first grid surface (SCA)
//   surface2    in       second grid surface (SCA)
//   parameters  in       [4] reals
//   sides       in       [4] integers
//   directions  in       [2]: 1 the boundary is an iso line u = constant (the cross derivative
//                        is the u derivative), 2 v = constant
//   tolerances  in       [4] reals: DDPARNUL, distance tolerance, first and second
//                        cross-derivative angles (radians)
//   code        out      -1, 0, 1 or 2
//   status      out
// Status: 0; -1 cross derivatives not parallel or not comparable (code 0); -2 second cross
// derivatives not comparable (code 1); 1 a bad direction, a failed evaluation, or memory
// exhausted. Reported as "SCAKCP".
void scakcp(const int32_t* surface1, const int32_t* surface2, const double* parameters,
            const int32_t* sides, const int32_t* directions, const double* tolerances,
            int32_t* code, int32_t* status);
}
