// Arc length of curve blocks and of plane curves through a patch, and its inverse: the
// parameter at a given fraction of an arc.
//
// Accuracy: lengths come from adaptive 15-point Gauss-Kronrod quadrature of the speed; the
// error returned is the sum over the subintervals of |Kronrod - Gauss|, an estimate that for a
// smooth speed exceeds the true error of the Kronrod sum by far (the Kronrod rule is exact to
// degree 22, the Gauss rule to degree 13; a cusp of the curve only slows the halving down). The
// interval with the largest estimate is halved until the sum is at most the tolerance, at most 2000
// subintervals; each estimate is at least 16 units of rounding of its value, so a tolerance below
// that gives code 1. The inverse runs Newton on the arc-length function inside a bisection bracket,
// at most 50 steps, until the arc differs from the target by at most the tolerance.
#pragma once

#include <cstdint>

extern "C" {
// Arc length of a curve block between t1 and t2 (either order: the length is positive).
//   d       in       dimension (1 to 3)
//   ld      in       leading size (>= d)
//   n       in       coefficient count (1 to 21)
//   c       in       [ld x n] block
//   t1, t2  in       the limits
//   tol     in       tolerance (> 0), on the length
//   length  out
//   error   out      error estimate
//   code    out
// Code: 0; 1 the tolerance was not reached within the subdivision limit (length and error
// usable); 2 bad arguments or memory exhausted (length and error 0).
void mcglc1(const int32_t* d, const int32_t* ld, const int32_t* n, const double* c,
            const double* t1, const double* t2, const double* tol, double* length, double* error,
            int32_t* code);

// The same for the plane curve (u(t), v(t)) mapped through a patch: the length of
// S(u(t), v(t)).
//   nc      in       curve count (1 to 21)
//   curve   in       [2 x nc] curve block
//   pd      in       patch dimension (1 to 3)
//   nu, nv  in       patch counts (1 to 21)
//   patch   in       [pd x nu x nv] patch block
//   t1, t2  in       the limits
//   tol     in       tolerance (> 0), on the length
//   length  out
//   error   out      error estimate
//   code    out
// Code: as for mcglc1.
void mcglc2(const int32_t* nc, const double* curve, const int32_t* pd, const int32_t* nu,
            const int32_t* nv, const double* patch, const double* t1, const double* t2,
            const double* tol, double* length, double* error, int32_t* code);

// Parameter t at which the arc of a curve block measured from a (towards b) is fraction * L -
// s0. When L agrees with the measured length of [a, b] to 10 tolerances, the measured length
// stands for L, so that fractions 0 and 1 give a and b exactly; a fraction outside [0, 1]
// continues the curve beyond a or b.
//   d         in       dimension (1 to 3)
//   ld        in       leading size
//   n         in       coefficient count (1 to 21)
//   c         in       [ld x n] block
//   a, b      in       the limits (a = b gives t = a)
//   s0        in       the arc already run at a (0.0)
//   length    in       L
//   fraction  in
//   t         out
//   tol       in       tolerance (> 0), on the arc
//   steps     out      Newton steps taken
//   status    out
// Status: 0; 5 t usable but the arc at t missed the tolerance (step or subdivision limit);
// 1 bad arguments, or memory exhausted; 2 the target arc cannot be reached (a curve standing
// still).
void mposcv(const int32_t* d, const int32_t* ld, const int32_t* n, const double* c, const double* a,
            const double* b, const double* s0, const double* length, const double* fraction,
            double* t, const double* tol, int32_t* steps, int32_t* status);

// The same on a patch, for the plane curve (u(t), v(t)) mapped through the patch.
//   nc        in       curve count
//   curve     in       [2 x nc] curve block
//   pd        in       patch dimension
//   nu, nv    in       patch counts
//   patch     in       [pd x nu x nv] patch block
//   a, b      in       the limits
//   length    in       L
//   fraction  in
//   tol       in       tolerance (> 0), on the arc
//   t         out
//   code      out
// Code: 0; 5 the point was not found (unreachable, or the arc missed the tolerance: t is then
// the best parameter found); 1 bad arguments, or memory exhausted.
void mposcl(const int32_t* nc, const double* curve, const int32_t* pd, const int32_t* nu,
            const int32_t* nv, const double* patch, const double* a, const double* b,
            const double* length, const double* fraction, const double* tol, double* t,
            int32_t* code);
}
