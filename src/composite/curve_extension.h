// Curve extension: new parameter limits of a curve lengthened by an arc length at its start,
// its end or both, by evaluating its polynomial beyond its limits (in space, or on the patch
// that carries its first image); the searches and placings this uses; the radius bound that
// limits every extension; the shortening of an extension interval at an inflection or turning
// point; and the cutting of an extended equation into pieces that each stay within their
// radius bound.
//
// The radius bound of an equation is the largest parameter magnitude R for which every term
// of degree 1 or more stays within B 2^(E1 - 2) (E1, E2 from aovbr8: 1024 and 11 here, so R
// starts at 2^256 and stays finite). End codes: 1 the start of the oriented curve, 2 its end,
// 3 both; with COD_ORIEN +1 the start is the equation's lower limit. Tolerance arrays hold two
// reals, of which the first (a space tolerance) is used. All arguments by address, the status
// last and set to 0 on entry.
#pragma once

#include <cstdint>

extern "C" {
// New limits of a curve (CRB, or a curve whose first image lies on a patch) extended by an arc
// length.
//   curve      in
//   length     in       L
//   end        in       end code
//   tol        in       [2] reals
//   bound      in       magnitude bound B
//   limits     out      [2] reals lower, upper (the curve's limits, then the moved ones)
//   code       out      0 extended; 1 a new limit lies beyond the radius bound (limits
//                       returned); 2 the length was not reached within the radius bound; 3 L not
//                       above the tolerance (limits untouched); 4 the point at the length was not
//                       found on the surface; 5 not reached and the bound lies beyond parameter 100
//   status     out
// Status: 0; 1 the hierarchy not read or deeper than 7 levels, a support level not found, a
// search, placing or radius bound failed, or memory exhausted; 2 tolerance at most 0, a record
// not read, or a bad end code.
void vexcb0(const int32_t* curve, const double* length, const int32_t* end, const double* tol,
            const double* bound, double* limits, int32_t* code, int32_t* status);

// A parameter T beyond t0 (direction -1 below, +1 above) whose arc from t0 exceeds L.
//   equation   in       any record reaching an ECB
//   t0         in
//   direction  in
//   tol        in       [2] reals
//   length     in       L
//   t          out      T (written only on success; t0 for L <= 0)
//   reached    out      length reached (written only on success; 0 for L <= 0)
//   code       out      0 found; 1 t0 beyond the radius bound, or the bound reached when it is at
//                       most 100; 2 the bound reached beyond 100
//   status     out
// Status: 0; 1 the radius bound or the arc length failed, or memory exhausted; 2 the equation not
// read or beyond its limits (3 components, 21 coefficients).
void vexcb1(const int32_t* equation, const double* t0, const int32_t* direction, const double* tol,
            const double* length, double* t, double* reached, int32_t* code, int32_t* status);

// vexcb1 on a patch: the plane curve (dimension 2) through the patch equation.
//   curve      in       plane curve equation
//   patch      in       patch equation
//   t0 .. status        as vexcb1
// Status: as vexcb1.
void vexcl1(const int32_t* curve, const int32_t* patch, const double* t0, const int32_t* direction,
            const double* tol, const double* length, double* t, double* reached, int32_t* code,
            int32_t* status);

// The parameter of [a, b] at which the arc from a is the fraction of the arc's length.
//   equation   in
//   a, b       in
//   length     in       length of [a, b]
//   fraction   in
//   tol        in       [2] reals
//   parameter  out
//   status     out
// Status: 0; 1 the placing failed, or memory exhausted; 2 the equation not read or beyond its
// limits.
void vexcb2(const int32_t* equation, const double* a, const double* b, const double* length,
            const double* fraction, const double* tol, double* parameter, int32_t* status);

// vexcb2 on a patch.
//   curve      in       plane curve equation
//   patch      in       patch equation
//   a .. status         as vexcb2
// Status: as vexcb2, and 3 the point was not found on the surface. Traced under "VEXCB2".
void vexcl2(const int32_t* curve, const int32_t* patch, const double* a, const double* b,
            const double* length, const double* fraction, const double* tol, double* parameter,
            int32_t* status);

// Radius bound of a curve equation.
// Arguments: equation in; magnitude bound B in; radius out; status out.
// Status: 0; 2 B at most 0, the equation not read or beyond its limits, or memory exhausted.
void vbrmx0(const int32_t* equation, const double* bound, double* radius, int32_t* status);

// Shortens an extension interval at the nearest inflection point: at the equation's start (end
// code 1 with COD_ORIEN 1, or 2 with -1) the lower bound becomes the largest inflection
// parameter, otherwise the upper bound the smallest.
// Arguments: curve in; interval in/out [2]; end code in; status out.
// Status: 0; 1 a tolerance, read or library failure, or memory exhausted. Reported on every
// exit.
void srflx0(const int32_t* curve, double* interval, const int32_t* end, int32_t* status);

// Shortens an extension interval where the curve turns back against its tangent at the
// interval's inner end: at the equation's start the lower bound becomes the largest root of
// T.C'(t), for end code 1 with COD_ORIEN -1 or 2 with 1 the upper bound the smallest.
// Arguments and status as srflx0.
void srptr0(const int32_t* curve, double* interval, const int32_t* end, int32_t* status);

// Equal pieces of [a, b] of a curve equation re-expressed over [c, d], the fewest (up to the
// largest number) for which every piece's radius bound covers max(|c|, |d|); each attempt writes
// its pieces as new equations.
//   equation    in
//   interval    in      [2] reals [a, b]
//   target      in      [2] reals [c, d]
//   bound       in      magnitude bound B
//   max_pieces  in      largest number of pieces P
//   n           out     number of pieces
//   pieces      out     [P] piece equations
//   breaks      out     [P + 1] break parameters, n + 1 written
//   code        out     0, or 1 no number of pieces up to P (also for P < 1)
//   status      out
// Status: 0; 1 the rewriting, writing or radius bound failed, or memory exhausted; 2 the equation
// not read or beyond its limits.
void vexcb4(const int32_t* equation, const double* interval, const double* target,
            const double* bound, const int32_t* max_pieces, int32_t* n, int32_t* pieces,
            double* breaks, int32_t* code, int32_t* status);

// The curve S(c(t)) of a plane curve on a patch, t in [c, d], as space pieces each over [c, d].
//   curve         in    plane curve equation (dimension 2, at most 21 coefficients, its parameter
//                       on [c, d])
//   target        in    [2] reals [c, d]
//   patch         in    patch equation (dimension at most 3, at most 21 coefficients a direction)
//   tolerance     in
//   coefficients  in    coefficients of a piece K
//   max_pieces    in    largest number of pieces P (0 means 20)
//   option        in    the continuity at the breaks, 1 to 3
//   n             out   number of pieces
//   space         out   [P] space piece equations
//   plane         out   [P] plane piece equations (the given label itself for one piece, else
//                       the plane curve restricted to the piece and rewritten over [c, d])
//   intervals     out   4 reals a piece: its interval of t, its largest and root-mean-square
//                       errors
//   flag          out   1 when a piece misses the tolerance
//   status        out
// Status: 0; 1 the piece building or rewriting failed, or memory exhausted; 2 an equation not read
// or beyond its limits, or a piece not written; 3 P above 20 or negative. Reported on every
// exit.
void vexcl5(const int32_t* curve, const double* target, const int32_t* patch,
            const double* tolerance, const int32_t* coefficients, const int32_t* max_pieces,
            const int32_t* option, int32_t* n, int32_t* space, int32_t* plane, double* intervals,
            int32_t* flag, int32_t* status);
}

namespace qrk::composite {

// The plane curve of a curve's image (its IDEN_EQUA), the support record reached from the
// hierarchy's root through its levels (at most 7) and that support's equation. Returns 0; 2 an
// image, hierarchy, root or support attribute not read; 1 the levels not read, more than 7, or
// a level not found.
int32_t image_plane_and_patch(int32_t image, int32_t* plane, int32_t* support, int32_t* patch);

} // namespace qrk::composite
