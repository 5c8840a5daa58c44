// Differential geometry of surface-like records at (u, v): the first and second fundamental
// forms with their first partial derivatives, the normal curvature in a tangent direction and
// its derivatives, and the principal curvatures with their directions.
//
// Records: CAR, CAL, FAC, ECA (own parameters) or a grid surface SCA (global parameters),
// evaluated through spomg2 with the location tolerance tol. E = Su.Su, F = Su.Sv, G = Sv.Sv,
// D = |Su x Sv|; L, M, N = n.Suu, n.Suv, n.Svv with n = (Su x Sv) / D (times the caller's sign
// in sfrfon1). A direction is given by its components (a, b) in the basis (Su, Sv) (code 2) or
// as a 3D vector (code 3); k = II / I with I = E a^2 + 2 F a b + G b^2 and II = L a^2 + 2 M a b
// + N b^2. In the curvature routines eps is the null threshold of the direction and of I and
// eps2 the threshold of D handed to the forms.
//
// Non-zero statuses are reported: the forms under "SFRFON", the normal curvatures under
// "SCURNL", the principal curvatures under "SCURPR"; entry and exit traced at debug level 2 or
// more. All arguments by address.
#pragma once

#include <cstdint>

extern "C" {
// Fundamental forms.
//   label   in      record
//   u       in
//   v       in
//   tol     in      location tolerance
//   eps     in
//   e       out     E (0 on entry)
//   f       out     F
//   g       out     G
//   l       out     L
//   m       out     M
//   n       out     N
//   status  out
// Status: 0; 1 an evaluation failed, forms that are not finite (a parameter that is not, or
// derivatives that overflow there), or memory exhausted; 2 D < eps (E, F, G given, L, M, N 0).
void sfrfon(const int32_t* label, const double* u, const double* v, const double* tol,
            const double* eps, double* e, double* f, double* g, double* l, double* m, double* n,
            int32_t* status);

// Fundamental forms with the normal s (Su x Sv) / D and, for order 1, their partials.
//   label   in      record
//   u       in
//   v       in
//   tol     in      location tolerance
//   eps     in
//   order   in      0 or 1
//   sign    in      s
//   e       out     [3] reals: E, dE/du, dE/dv (all 0 on entry)
//   f       out     [3] reals, as e
//   g       out     [3] reals, as e
//   l       out     [3] reals, as e
//   m       out     [3] reals, as e
//   n       out     [3] reals, as e
//   status  out
// Status: as sfrfon.
void sfrfon1(const int32_t* label, const double* u, const double* v, const double* tol,
             const double* eps, const int32_t* order, const int32_t* sign, double* e, double* f,
             double* g, double* l, double* m, double* n, int32_t* status);

// Normal curvature in a direction.
//   label      in      record
//   u          in
//   v          in
//   tol        in      location tolerance
//   eps        in
//   eps2       in
//   code       in      2 or 3
//   direction  in      [code] reals
//   unit       out     [3] reals, the unit direction
//   k          out
//   status     out
// Status: 0; 1 tolerance, evaluation or components failed, or memory exhausted; 2 a code other
// than 2 and 3; 3 the forms failed; 4 a null direction, or I not above eps.
void scurnl(const int32_t* label, const double* u, const double* v, const double* tol,
            const double* eps, const double* eps2, const int32_t* code, const double* direction,
            double* unit, double* k, int32_t* status);

// Normal curvature and, for order 1, its derivative dk = cu dk/du + cv dk/dv when the point and
// the direction move (direction_u and direction_v being the direction's partials, in the form
// of the code).
//   label        in      record
//   u            in
//   v            in
//   cu           in
//   cv           in
//   tol          in
//   eps          in
//   eps2         in
//   code         in      2 or 3
//   direction    in      [code] reals
//   direction_u  in      [code] reals
//   direction_v  in      [code] reals
//   order        in      0 or 1 (dk untouched for 0)
//   sign         in      as sfrfon1
//   unit         out     [3] reals, the unit direction
//   k            out
//   dk           out
//   status       out
// Status: as scurnl.
void scurnl1(const int32_t* label, const double* u, const double* v, const double* cu,
             const double* cv, const double* tol, const double* eps, const double* eps2,
             const int32_t* code, const double* direction, const double* direction_u,
             const double* direction_v, const int32_t* order, const int32_t* sign, double* unit,
             double* k, double* dk, int32_t* status);

// Change of the normal curvature when the direction 1 (a, b) moves along direction 2 (c, d).
//   label       in      record
//   u           in
//   v           in
//   tol         in      location tolerance
//   eps         in
//   eps2        in
//   code        in      2 or 3
//   direction1  in      [code] reals
//   direction2  in      [code] reals
//   unit        out     [3] reals, the unit direction 1
//   dk          out
//   status      out
// Status: as scurnl.
void scurnl2(const int32_t* label, const double* u, const double* v, const double* tol,
             const double* eps, const double* eps2, const int32_t* code, const double* direction1,
             const double* direction2, double* unit, double* dk, int32_t* status);

// Principal curvatures k1 (the smaller in absolute value) and k2, their directions d1, d2 in
// the parameter plane (unit) and t1, t2 in space (unit), for the normal (Su x Sv) / |Su x Sv|.
//   label   in      record
//   u       in
//   v       in
//   tol     in
//   eps     in      threshold of D
//   tolk    in      relative tolerance under which the curvatures are equal
//                   (see scmpval)
//   k1      out
//   k2      out
//   d1      out     [2] reals
//   d2      out     [2] reals
//   t1      out     [3] reals
//   t2      out     [3] reals
//   status  out
// Status: 0; -1 umbilic point (all outputs set); 1 the forms failed, the record or a grid
// parameter list cannot be read, or memory exhausted; 2 the first derivatives fail or a
// direction cannot be normalised.
void scurpr(const int32_t* label, const double* u, const double* v, const double* tol,
            const double* eps, const double* tolk, double* k1, double* k2, double* d1, double* d2,
            double* t1, double* t2, int32_t* status);
}
