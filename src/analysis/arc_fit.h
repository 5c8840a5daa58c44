// Arc fit of a plane curve: the circle through a curve's end points tangent to it at its
// start (or, for a closed curve, from two radius estimates), the curve's deviation from it and
// its length against a whole number of turns (mrsarc), and the verdict built on it (mrsar2).
//
// Curve: a composite curve (SCR) of dimension 2. Tolerance pair: (length tolerance, deviation
// tolerance). Angles in radians, positive anticlockwise; a full turn is 2 pi. Logicals: -1 true,
// 0 false. All arguments by address, status last (0 on entry), reported under the routine's
// name when non-zero. Calls into the evaluation subsystem: spomg1, mpossw, vlnmg0, sexmg1.
#pragma once

#include <cstdint>

extern "C" {
// The fit. An open curve (chord c >= DRRACSPA): with T the unit tangent at the start and D the
// chord, phi = atan2(T x D, T . D), theta = 2 phi, k = |2 sin phi| / c. A closed curve: radius
// estimates from the points at a quarter and three quarters of the length; they must agree to
// twice the deviation tolerance (else flag false), theta is then one full turn, signed by the
// side of the quarter point. N, the unit normal at A, points away from the centre A - N / k.
//   curve      in      SCR of dimension 2
//   tols       in      [2] (length, deviation)
//   a, b       out     [2] each, the start and end points
//   n          out     [2], the unit normal N at a
//   k          out     the curvature, 0 for a straight fit
//   theta      out     the signed swept angle
//   turns      out     the extra full turns, signed as theta
//   fit        out     0 consistent; 1 null length; 2 the length matches no whole number of
//                      extra turns
//   deviation  out     from the circle (from the line when k = 0)
//   flag       out     logical: within the deviation tolerance
//   status     out
// Status: 0 (also for a flag false: no error); 1 a curve not of dimension 2, or a tolerance,
// read, evaluation, locator, tangent, deviation or length step failed (outputs kept as far as
// computed). Entry and exit
// traced at debug level 3 or more.
void mrsarc(const int32_t* curve, const double* tols, double* a, double* b, double* n, double* k,
            double* theta, int32_t* turns, int32_t* fit, double* deviation, int32_t* flag,
            int32_t* status);

// The verdict. An arc whose sagitta fits in what the deviation leaves of its tolerance is a
// straight line (its sagitta added to the deviation); a circle of curvature below
// max(1 / bound, DDSPANUL^2) is refused.
//   curve      in      SCR of dimension 2
//   tols       in      [2] (length, deviation)
//   bound      in      the largest accepted radius
//   code       out     0 not recognised; 1 too short; 2 straight line; 3 arc; 4 full circle;
//                      5 several turns (theta holds them all); -3 arc with an inconsistent
//                      number of turns
//   a, b       out     [2] each, the start and end points
//   c          out     [2], the centre (codes 3, 4, 5, -3)
//   radius     out     0 for a line
//   theta      out
//   fold       out     0 none; 1 a line whose length does not match its chord; 2 code -3
//   deviation  out     (the length for a curve too short when the fit measured none)
//   status     out
// Status: 0; 1 a tolerance could not be read or a step of its own failed; 2 the length
// failed; mrsarc's status unchanged. Exit traced at debug level 2 or more.
void mrsar2(const int32_t* curve, const double* tols, const double* bound, int32_t* code, double* a,
            double* b, double* c, double* radius, double* theta, int32_t* fold, double* deviation,
            int32_t* status);
}
