// The absolute tolerance to which a curve may deviate from a circle (the analysis subsystem's,
// here because it normalises the curve with vmgscr): a relative precision times the radius of
// curvature at the curve's start, or times its length.
#pragma once

#include <cstdint>

extern "C" {
// With p = max(precision, 1e-6), R the radius of curvature at the first parameter (at the last
// when the first derivative vanishes there) and L the length (tolerance ACSPACRB): p L when
// R > L or p <= 2 pi 1e-6, else p R. Writes "SCIRTO : Tol. abs. de circ. calc. EPSCIR =" and the
// tolerance on the debug unit.
// Arguments: curve in (CRB, CBL, LCB or SCR of dimension 2 or 3); precision in; tolerance out
// (0 unless computed); status out.
// Status: 0; -1 no radius of curvature (zero curvature, or a bad block), tolerance 0; 1 wrong
// kind or dimension, or the normalisation failed; 2 a tolerance, the length or the location
// failed; 10 the length at or below ACSPACRB; 500 a record read failed. Entry and exit traced
// at debug level 2 or more.
void scirto(const int32_t* curve, const double* precision, double* tolerance, int32_t* status);
}
