// The farthest point of a curve block from a reference point over a parameter interval, with
// the stretch where the distance stays near its largest value.
//
// Accuracy: the curve is re-expressed on [0, 1] over the interval (exact binomial
// substitution), the squared distance f = |C - P|^2 formed exactly as a polynomial, and the
// largest distance M taken over the interval's ends and the real roots of f' (mrs1d0: roots to
// a quarter of the parameter precision, flat stretches of f' by their ends and middle), so that
// M is the polynomial's own maximum to the rounding of f, not a sampled value; its parameter is
// as accurate as the root it comes from. The stretch's ends are the roots of f - (1 - flat)^2 M^2
// on either side of the maximum, to the same parameter precision.
#pragma once

#include <cstdint>

extern "C" {
// Largest distance from a point to a curve block over [a, b].
//   e      in       dimension (1 to 3)
//   n      in       coefficient count (1 to 21)
//   coeffs in       [e x n] block
//   range  in       [2] reals [a, b], a < b, finite
//   ref    in       [e] the point P
//   mode   in       -1: the largest distance
//   tpar   in       parameter precision (> 0)
//   tval   in       value precision, relative (>= 0): f' within tval times the size of f (the
//                   sum of its absolute coefficients over the interval mapped onto [0, 1])
//                   counts as zero
//   flat   in       relative width of the band below M that makes a stretch (0 < flat < 1)
//   nans   in       1: one answer
//   flag1  out      1: the maximum is an isolated interior one, at tloc
//   flag2  out      1: the distance stays within flat M of M over sub, and on one side of tloc
//                   at least the first two derivatives of f at the maximum account for less than
//                   a quarter of the band's drop over sub (an arc of a circle about P, a maximum
//                   flat to higher order, or a piece too short to leave the band)
//   tloc   out      parameter of the maximum, inside [a, b]
//   sub    out      [2] the stretch around tloc where the distance stays within flat M of M
//                   (written in every case)
//   M      out      the largest distance
//   status out
// Status: 0; -3 the maximum lies at an end of [a, b] (tloc that end; flag1 0, flag2 may be 1);
// 1 bad arguments (nothing written), or memory exhausted; 2 the root search did not settle
// (nothing written).
void mdpcv0(const int32_t* e, const int32_t* n, const double* coeffs, const double* range,
            const double* ref, const int32_t* mode, const double* tpar, const double* tval,
            const double* flat, const int32_t* nans, int32_t* flag1, int32_t* flag2, double* tloc,
            double* sub, double* M, int32_t* status);
}
