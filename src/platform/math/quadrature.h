// Adaptive quadrature of vector integrands passed by address: the integrals over an interval
// of up to nine components at once.
//
// Accuracy: each piece is integrated by the 15-point Kronrod rule, the piece's error estimate
// per component being |Kronrod - embedded 7-point Gauss| (never below 16 units of rounding of
// the piece's integral of |f|); the piece with the largest estimate is halved until every
// component's summed estimate is at most precision * S, S the largest of the components'
// integrals of |f|. The estimate exceeds the true error of the Kronrod sum by far for a smooth
// integrand (the Kronrod rule is exact to degree 22, the Gauss rule to degree 13), so results
// are usually many digits better than asked. At most 500 pieces (7485 integrand calls).
//
// All state lives in the call: an integrand may itself run either quadrature, at any depth.
#pragma once

#include <cstdint>

extern "C" {
// The integrand: values(1..ncomp) out at t; status out, positive for a failure.
typedef void (*qrk_math_integrand)(const int32_t* ncomp, const double* t, double* values,
                                   int32_t* status);

// Integrals from a to b of the ncomp components of f (b < a integrates backwards, a = b gives
// zeros).
//   ncomp      in       components, 1 to 9
//   f          in       the integrand
//   a, b       in       limits (finite)
//   precision  in       relative precision (> 0), against the largest integral of |f_i|
//   result     out      ncomp integrals
//   error      out      the largest component's error estimate
//   calls      out      integrand calls made
//   status     out
// Status: 0; -1 the precision was not reached within 500 pieces (result the best estimate); 1
// bad arguments (nothing written), or memory exhausted; 2 the integrand answered a positive status
// or a value that is not finite (result not written). Reported under "VGAUSS".
void vgauss(const int32_t* ncomp, qrk_math_integrand f, const double* a, const double* b,
            const double* precision, double* result, double* error, int32_t* calls,
            int32_t* status);

// The same, as the inner quadrature of nested integrals. Arguments and statuses as vgauss,
// reported under "VGAUSA".
void vgausa(const int32_t* ncomp, qrk_math_integrand f, const double* a, const double* b,
            const double* precision, double* result, double* error, int32_t* calls,
            int32_t* status);
}
