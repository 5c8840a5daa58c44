// Derivative blocks, iso-parameter curves and repacking of 3D patch blocks c(3, nu, nv) (layout
// in platform/math/power_basis.h), the forms the face integrals and the single-patch faces use.
//
// Accuracy: derivative blocks are exact (integer multiples of the coefficients); iso-parameter
// curves are Horner sums in the fixed parameter, as mexis1; repacking copies exactly.
//
// A routine without a status reports an exception stopped at its entry (status 1) under its
// name, its outputs then unfinished.
#pragma once

#include <cstdint>

extern "C" {
// Block of a first partial derivative of a 3D patch.
//   counts      in       [2] nu, nv (1 to 21 each)
//   block       in       [3 x nu x nv]
//   out_counts  out      [2] (nu - 1, nv) for direction 1, (nu, nv - 1) for direction 2; (0, 0)
//                        and nothing written for bad counts, a count of 1 in the direction, or
//                        another direction
//   out         out      [3 x out_counts[0] x out_counts[1]] (not overlapping the block)
//   direction   in       1: d/du; 2: d/dv
void vderiv(const int32_t* counts, const double* block, int32_t* out_counts, double* out,
            const int32_t* direction);

// The iso curve S(., v) of a 3D patch, nu coefficients (veisov), or S(u, .), nv coefficients
// (veisou). Counts outside 1 to 21 write nothing.
// Arguments: nu in; nv in; block in [3 x nu x nv]; v (or u) in; curve out [3 x nu] (or
// [3 x nv]).
void veisov(const int32_t* nu, const int32_t* nv, const double* block, const double* v,
            double* curve);
void veisou(const int32_t* nu, const int32_t* nv, const double* block, const double* u,
            double* curve);

// Packs a 3D patch held with leading sizes lead x lead into c(3, lu, nv). Counts outside 1 to
// 21, lead < max(nu, nv) or lu < nu write nothing.
// Arguments: nu in; nv in; lead in (21 for the working layout); block in [3 x lead x lead]; lu
// in (leading size in U of the result, nu for a packed block); out out [3 x lu x nv] (not
// overlapping the block).
void vlstce(const int32_t* nu, const int32_t* nv, const int32_t* lead, const double* block,
            const int32_t* lu, double* out);
}
