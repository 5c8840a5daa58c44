// A 2D curve of a face's parameter plane cut against the face's 2D frontier: the pieces of the
// curve that lie inside the face, on its frontier or outside it.
//
// The frontier is given in the arrays of the point-in-frontier test (platform/math/frontier.h):
// coef2(2, kmax, narc), ordsense(narc, 2), interv(2, narc), arcbox(6, narc), with the frontier's
// box in the order (umin, umax, vmin, vmax) (mbtcbn writes (umin, vmin, umax, vmax)).
//
// Accuracy: the crossings come from the sweep's intersection of the curve with each arc at the
// tolerance DRRACPAR, or, where that gives nothing, from the curve-curve intersection of the
// mathematics layer over the arc's interval widened by tolp; crossings within tolp of each other
// count once, and an end of the curve absorbs a crossing within tolp of it.
#pragma once

#include <cstdint>

extern "C" {
// Pieces of a 2D curve against a frontier. Each arc whose box meets the curve's box (and which is
// not a straight arc of null length) is intersected with the curve; the crossing parameters and
// the curve's ends, sorted, bound the pieces, whose midpoints are classified against the
// frontier; consecutive pieces of the same position are merged. The message service is silenced
// around the sweep's intersection and restored on every exit.
//   kmax      in    largest arc order, the stride of coef2 in pairs (2 to 21)
//   narc      in    arc count (>= 1)
//   coef2     in    (2, kmax, narc)
//   ordsense  in    (narc, 2): orders (1 to kmax), senses
//   interv    in    (2, narc)
//   arcbox    in    (6, narc): lower corner (u, v), then (du, 0) and (0, dv)
//   box       in    (4): (umin, umax, vmin, vmax) of the frontier
//   tolp      in    parameter tolerance (>= 0): merging, interval widening, the point test
//   dim       in    the curve's dimension as the caller read it (2 to 21); the curve is handled
//                   as two-dimensional
//   order     in    the curve's coefficient count (1 to 21)
//   coef      in    (2, order)
//   tint      in    (2): [t0, t1]
//   cbox      in    (6): the curve's box as the arc boxes
//   maxsol    in    capacity of the crossing lists (>= 2)
//   res       out   (3, maxsol - 1): per piece start, end and position (1.0 inside, 0.0 on the
//                   frontier, -1.0 outside)
//   nres      out   the piece count
//   ier       out
// Status: 0; 1 DRRACPAR unreadable, or kmax, narc, dim, order or an arc's order out of range; 2
// the curve-curve intersection failed on an arc of non-zero length; 3 more crossings than maxsol
// (also maxsol below 2); 4 the point-in-frontier test failed; 5 a work area refused (also
// maxsol beyond half the 32-bit integers). res and nres are written only on success. A non-zero
// status is reported under "MIECF1"; entry and exit are traced, with the debug lines of the
// failures, at debug level 1 or more.
void miecf1(const int32_t* kmax, const int32_t* narc, const double* coef2, const int32_t* ordsense,
            const double* interv, const double* arcbox, const double* box, const double* tolp,
            const int32_t* dim, const int32_t* order, const double* coef, const double* tint,
            const double* cbox, const int32_t* maxsol, double* res, int32_t* nres, int32_t* ier);
}
