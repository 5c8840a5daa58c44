// Point in a 2D frontier: the boxes of a frontier's polynomial arcs and the position of points
// against the closed loops the arcs make in the parameter plane.
//
// A frontier of narc arcs is held in flat arrays: coef(2, kmax, narc), arc k's coefficient j
// the pair (u, v) at 2 (j + kmax (k - 1)); interv(2, narc), the arc's parameter interval
// (start, end) in its block's own parameter; ordsense(narc, 2), the arcs' orders (coefficient
// counts) followed by their senses (+1 the loop runs along the parameter, -1 against it, 10 an
// inserted straight connection); arcbox(6, narc), the lower corner (u, v) and the side vectors
// (du, 0) and (0, dv).
//
// Accuracy: the arc boxes come from the extremes of each coordinate (mbtpnu), located to the
// parameter accuracy tolp, so a box misses its arc by at most the second-order error of such a
// location (|p''| tolp^2 / 2); where that root search does not settle, the Bezier bounds of the
// coordinate, which enclose it, serve. The positions use the roots of v(t) - v0 and of the
// distance's derivative (mrs1d0's method) to 1e-12 of the interval, so a point farther than
// tolp from every arc by more than a few units of rounding is classified exactly.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
// The box of every arc over its interval from the extremes of its coordinates, not widened,
// and the box of all the arcs. Arguments:
//   kmax      in   largest order (1 to 21), the stride of coef in pairs
//   tolp      in   parameter accuracy of the extremes (> 0)
//   narc      in   arc count (>= 0)
//   interv    in   (2, narc)
//   ordsense  in   (narc, 2): only the orders are read (1 to kmax)
//   coef      in   (2, kmax, narc)
//   arcbox    out  (6, narc): (umin, vmin, du, 0, 0, dv)
//   box       out  (4): (umin, vmin, umax, vmax); with no arc the empty box (each minimum the
//                  largest double, each maximum its negative)
//   status    out
// Status: 0; 1 bad arguments (nothing written); 2 an extreme search failed.
void mbtcbn(const int32_t* kmax, const double* tolp, const int32_t* narc, const double* interv,
            const int32_t* ordsense, const double* coef, double* arcbox, double* box,
            int32_t* status);

// The position of points against the frontier: 0 within tolp of an arc over its interval (or
// of the bridge of a gap), else 1 inside and -1 outside by the parity of the crossings of the
// ray in +u with the arcs. A crossing is a change of side of v(t) - v0, a point with v = v0
// counting as above, so rays through vertices, along straight edges or tangent to arcs count
// right; senses play no part. An arc's end and another arc's end no farther than tolp apart
// are joined by a straight bridge (each end to its nearest). An arc box is used to skip arcs
// only when it holds both ends of its arc; otherwise the arc's own Bezier hull serves.
// Arguments:
//   kmax      in   largest order (1 to 21)
//   narc      in   arc count (>= 0; with none every point is outside)
//   coef      in   (2, kmax, narc)
//   interv    in   (2, narc)
//   ordsense  in   (narc, 2): orders (1 to kmax), senses (1, -1 or 10)
//   arcbox    in   (6, narc)
//   d         in   dimension (2)
//   npt       in   point count (>= 0)
//   uv        in   (2, npt)
//   tolp      in   parameter tolerance (>= 0)
//   pos       out  (npt)
//   status    out
// Status: 0; 1 bad arguments; 2 a root search failed (pos not written on failure).
void siepf1(const int32_t* kmax, const int32_t* narc, const double* coef, const double* interv,
            const int32_t* ordsense, const double* arcbox, const int32_t* d, const int32_t* npt,
            const double* uv, const double* tolp, int32_t* pos, int32_t* status);
}

namespace qrk::math {
// Arc boxes (6, narc) as mbtcbn writes them, each clamped to [-1, 1]^2, and the hull of the
// clamped boxes in box (4) as (umin, umax, vmin, vmax): the form the frontier's users keep
// when the frontier reaches beyond the unit square.
void clamp_arc_boxes(double* arcbox, std::size_t narc, double* box);
} // namespace qrk::math
