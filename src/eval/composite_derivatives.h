// Derivatives of composite curves with respect to their global parameter (orders 1, 2, 3 and n),
// derivatives along a curve lying on a patch of the patch's partial derivatives, and the Hermite
// curve block built from end derivatives.
//
// Results have the dimension of the constituent's equation (at most 18 reals). sd2scr and
// sd3scr keep the constituent blocks of the last 6 curves; label 0 empties them and writes the
// debug line "ON DESTOCKE". All arguments by address, status last, set to 0 on entry; non-zero
// statuses are reported under the routine's upper-case name.
#pragma once

#include <cstdint>

extern "C" {
// First derivative of a composite curve at t.
// Arguments: curve in (SCR); t in; tol in; values out (the constituent's dimension); status out.
// Status: 0; 1 a failed du/dt, or memory exhausted; 3 a failed constituent evaluation; else the
// location's status, unchanged.
void sdrscr(const int32_t* curve, const double* t, const double* tol, double* values,
            int32_t* status);

// Second derivative (for an arc-length parametrisation, the part orthogonal to the tangent,
// times (du/dt)^2).
// Arguments: as sdrscr (curve 0 empties the blocks kept).
// Status: 0; 1 a failed read, a null first derivative, a failed du/dt, or memory exhausted; 3 a
// dimension above 18 (above 3 for arc length); else the location's status.
void sd2scr(const int32_t* curve, const double* t, const double* tol, double* values,
            int32_t* status);

// Third derivative of a linearly parametrised curve.
// Arguments and statuses as sd2scr; 3 also for a COD_PARAM other than 1.
void sd3scr(const int32_t* curve, const double* t, const double* tol, double* values,
            int32_t* status);

// n-th derivative (n = 0: the constituent's point).
// Arguments: curve in (SCR); t in; tol in; n in; values out; status out.
// Status: 0; 1 a failed du/dt, or memory exhausted; 3 n > 1 on a curve not linearly
// parametrised, or a failed evaluation; else the location's status.
void sdnscr(const int32_t* curve, const double* t, const double* tol, const int32_t* n,
            double* values, int32_t* status);

// Derivatives with respect to t, orders 0..m, of the partial derivatives S_ab (a + b <= n) of
// the patch that supports a curve's first image, along the curve.
//   curve      in       CRB or linearly parametrised SCR
//   interval   in       [2] reals [t0, t1] (of an SCR's parameters)
//   t          in
//   n          in       0 to 2
//   m          in       0 to 3
//   e          out      E (3, 10, 0..3): entry (., r, k) the k-th derivative of the r-th pair of
//                       (0,0), (1,0), (0,1), (2,0), (1,1), (0,2), (3,0), (2,1), (1,2), (0,3)
//   image      out      (2, 1..m+1) reals, the image's (u, v) derivatives with respect to t
//   status     out
// Status: 0; 1 bad orders, kind or parameter (outside [t0 - 1e-8, t1 + 1e-8)), or memory
// exhausted; 2 a record access (or a support that is not a 3D patch); 4 the location; 5 the
// mathematics layer.
void sdrhc1(const int32_t* curve, const double* interval, const double* t, const int32_t* n,
            const int32_t* m, double* e, double* image, int32_t* status);

// Chain-rule kernel of sdrhc1: from D(3, 0..n+m, 0..n+m) (patch derivatives), c(2, 0..m+1) (the
// image's (u, v) and its derivatives in the local parameter) and factors (x, y) = (du/dt,
// d2u/dt2), E(3, 10, 0..3) as sdrhc1 describes it.
// Arguments: n in; m in; D in; c in; factors in [2]; E out.
// No status: an exception is reported under "SDERH3" with status 1, E left as it stands.
void sderh3(const int32_t* n, const int32_t* m, const double* d, const double* c,
            const double* factors, double* e);

// Hermite curve block: the polynomial whose derivatives of orders 0..p-1 at a and 0..q-1 at b
// are the given ones.
//   d            in     dimension
//   p            in     0 to 10
//   start        in     (d, p) reals, the start derivatives
//   q            in     0 to 10
//   end          in     (d, q) reals, the end derivatives
//   interval     in     [2] reals [a, b]
//   count        out    p + q
//   coefficients out    (d, p + q) reals
//   status       out
// Status: 0; 1 p or q outside 0..10, or memory exhausted; 2 the Hermite basis failed (a = b, p or
// q = 0).
void sdrcnn(const int32_t* d, const int32_t* p, const double* start, const int32_t* q,
            const double* end, const double* interval, int32_t* count, double* coefficients,
            int32_t* status);
}

namespace qrk::eval {

// Point (k = 0), first or second derivative of a composite curve into values (room for 18
// reals), with its dimension: sposcr, sdrscr or sd2scr without their reports.
int32_t composite_derivative(int32_t curve, double t, double tol, int32_t k, int32_t* dimension,
                             double* values);

} // namespace qrk::eval
