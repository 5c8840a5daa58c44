// Unit vectors and their derivatives, mixed products, components in a surface basis, and the
// small comparisons and conversions of the mathematics layer that the frame services use.
//
// Accuracy: the derivatives of unit vectors are closed formulas on the given vectors (a few
// units of rounding relative to |w'| / |w| and |w''| / |w|); the components in a basis come
// from the 2 x 2 normal equations, whose relative error grows as 1 / sin^2 of the angle of the
// basis vectors.
//
// A routine without a status reports an exception stopped at its entry (status 1) under its
// name; one returning a value then returns 0.
#pragma once

#include <cstdint>

extern "C" {
// Normalises v.
// Arguments: n in; v in [n]; out out [n] (may be v); eps in (a vector of length at or below it
// is too short); status out.
// Status: 0; 1 n < 1, or memory exhausted; 101 |v| <= eps (out not written).
void munivt(const int32_t* n, const double* v, double* out, const double* eps, int32_t* status);

// Normalises d and gives its length.
// Arguments: eps in; n in; d in [n]; out out [n] (may be d); length out (|d|, also when too
// short); status out.
// Status: 0; 1 n < 1, or memory exhausted; -1 |d| <= eps (out not written).
void vnitvt(const double* eps, const int32_t* n, const double* d, double* out, double* length,
            int32_t* status);

// Derivative of d / |d| from d and its derivative d'.
// Arguments: n in; d in [n]; d1 in [n] (d'); eps in; out out [n]; status out.
// Status: 0; 1 n < 1 or |d| <= eps (out not written), or memory exhausted.
void mdrvnr(const int32_t* n, const double* d, const double* d1, const double* eps, double* out,
            int32_t* status);

// Second derivative of w / |w| from w, w' and w''.
//   n       in
//   w       in       [n]
//   w1      in       [n] w'
//   w2      in       [n] w''
//   eps     in
//   out     out      [n]
//   status  out
// Status: 0; 1 n < 1 or |w| <= eps (out not written), or memory exhausted.
void mdr2nr(const int32_t* n, const double* w, const double* w1, const double* w2,
            const double* eps, double* out, int32_t* status);

// Derivative of unit(a x b) from a, b and their derivatives.
//   a       in       [3]
//   b       in       [3]
//   a1      in       [3] a'
//   b1      in       [3] b'
//   eps     in
//   out     out      [3]
//   status  out
// Status: 0; 1 |a x b| <= eps (out not written), or memory exhausted.
void mdrvpv(const double* a, const double* b, const double* a1, const double* b1, const double* eps,
            double* out, int32_t* status);

// Mixed product of three 3-vectors.
// Arguments: a in [3]; b in [3]; c in [3].
// Returns: (a x b) . c.
double pmixt(const double* a, const double* b, const double* c);

// Whether a and b are equal within the relative tolerance tol: |a - b| <= max(tol, 64 units
// of rounding) times max(|a|, |b|).
// Arguments: a in; b in; tol in.
// Returns: -1 (true) or 0 (false).
int32_t scmpval(const double* a, const double* b, const double* tol);

// Degrees to radians.
// Arguments: degrees in.
// Returns: the angle in radians.
double sdegrd(const double* degrees);

// The layer's null number (1e-12): a difference of parameters or lengths at or below it is
// zero whatever the model's tolerances.
// Arguments: value out.
void mepsnr(double* value);

// Components (a, b) of a 3-vector in the basis (Su, Sv): the least-squares solution of
// a Su + b Sv = direction.
// Arguments: direction in [3]; su in [3]; sv in [3]; eps in (the basis is degenerate when
// |Su x Sv| <= eps |Su| |Sv|); ab out [2]; status out.
// Status: 0; 1 degenerate basis (ab not written), or memory exhausted.
void mcoord(const double* direction, const double* su, const double* sv, const double* eps,
            double* ab, int32_t* status);

// Components and their derivative along a parameter: with Su' and Sv' the derivatives of the
// basis and direction' that of the vector, (a', b') solve a' Su + b' Sv = direction' - a Su' -
// b Sv' in the least-squares sense.
//   order       in       0: only (a, b); 1: also (a', b')
//   direction   in       [3]
//   su, sv      in       [3] each
//   direction1  in       [3] direction' (not read for order 0)
//   su1, sv1    in       [3] each, Su' and Sv' (not read for order 0)
//   eps         in       as mcoord
//   ab          out      [2]
//   ab1         out      [2] (a', b') (not written for order 0)
//   status      out
// Status: as mcoord; 2 another order.
void mcoord1(const int32_t* order, const double* direction, const double* su, const double* sv,
             const double* direction1, const double* su1, const double* sv1, const double* eps,
             double* ab, double* ab1, int32_t* status);
}
