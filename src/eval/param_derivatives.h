// Local parameter of an arc-length parametrised constituent, and the derivatives du/dt and
// d2u/dt2 of a constituent's local parameter u with respect to the composite curve's global t.
//
// Each routine keeps a one-entry memo keyed by (curve, constituent rank); label 0 as the first
// argument empties it and returns status 0. Non-zero statuses are reported under the routine's
// upper-case name. All arguments by address, status last, set to 0 on entry.
#pragma once

#include <cstdint>

extern "C" {
// Local parameter of global t on constituent k of an arc-length parametrised curve (COD_REPAR
// 2): the arc length from DEB_PARAU (in the curve's direction) is proportional to t in the span.
// Arguments: curve in (SCR); t in; k in; u out; status out.
// Status: 0; 1 a failed tolerance read, record read, length or inversion, or memory exhausted; 3
// COD_REPAR other than 2.
void sscacr(const int32_t* curve, const double* t, const int32_t* k, double* u, int32_t* status);

// du/dt on constituent k at local u.
// Arguments: curve in; u in; k in; factor out; status out.
// Status: 0; 1 a failed read, a COD_PARAM other than 1 and 2, a failure of ssdcan or ssdacr, or
// memory exhausted.
void sspder(const int32_t* curve, const double* u, const int32_t* k, double* factor,
            int32_t* status);

// d2u/dt2 on constituent k at local u (0 for COD_PARAM 1).
// Arguments and statuses as sspder.
void sspdr2(const int32_t* curve, const double* u, const int32_t* k, double* factor,
            int32_t* status);

// du/dt = s (b - a) / (t1 - t0) of a linearly parametrised constituent.
// Arguments: curve in; k in; factor out; status out.
// Status: 0; 1 a failed read, an empty span, or memory exhausted.
void ssdcan(const int32_t* curve, const int32_t* k, double* factor, int32_t* status);

// du/dt = s l / ((t1 - t0) |C'(u)|) of an arc-length parametrised constituent of length l (its
// DBL__LONG, measured and stored first when not yet computed) over the span [t0, t1]; on a curve
// normalised to [0, 1] this is s L / |C'(u)|, L the curve's length.
// Arguments: curve in; u in; k in; factor out; status out.
// Status: 0; 1 a failed read, length or evaluation, an empty span, C'(u) = 0, or memory
// exhausted; 3 COD_REPAR other than 2.
void ssdacr(const int32_t* curve, const double* u, const int32_t* k, double* factor,
            int32_t* status);

// d2u/dt2 = -(l / (t1 - t0))^2 (C'.C'') / (C'.C')^2 of an arc-length parametrised constituent,
// l and [t0, t1] as ssdacr.
// Arguments and statuses as ssdacr.
void ssd2ac(const int32_t* curve, const double* u, const int32_t* k, double* factor,
            int32_t* status);
}
