// Boxes of the mathematics layer: the axis-aligned box of a curve block from its extremes,
// the Bezier control polygon of a curve block and the control net of a patch block, the
// restriction of a patch block to a rectangle, the layout change between interleaved and
// separated patch blocks, and the boxes of control polygons and nets.
//
// A box of dimension d holds one (minimum, maximum) pair per coordinate: box[2e] and
// box[2e + 1]. Control points enclose their piece (convex hull), so their box encloses it.
//
// Accuracy: the extreme box of mbtcb1 takes each coordinate's values at the ends and at the
// roots of its derivative (found to 1e-12 of the interval's width), then widens every side by
// the caller's tolerance, which covers the value error of a root off by that much; the
// control points are exact up to a few units of rounding of the coefficients.
#pragma once

#include <cstdint>

extern "C" {
// Box of a curve block between two parameters, from the extremes of each coordinate, widened
// by a tolerance.
//   d          in       dimension (1 to 3)
//   n          in       coefficient count (1 to 21)
//   block      in       [ld x n]
//   ld         in       leading size (>= d)
//   limits     in       [2] reals [a, b], a <= b, finite
//   tolerance  in       (>= 0)
//   box        out      [2d]
//   status     out
// Status: 0; 1 bad arguments (nothing written), or memory exhausted; 2 the root search failed.
void mbtcb1(const int32_t* d, const int32_t* n, const double* block, const int32_t* ld,
            const double* limits, const double* tolerance, double* box, int32_t* status);

// Bezier control points of a curve block over [0, 1].
// Arguments: d in (>= 1); ld in (>= d); n in (1 to 21); block in [ld x n]; poles out [ld x n]
// (may be the block); status out.
// Status: 0; 1 bad arguments (nothing written), or memory exhausted.
void cpolyg(const int32_t* d, const int32_t* ld, const int32_t* n, const double* block,
            double* poles, int32_t* status);

// Box of a control polygon.
// Arguments: poles in [d x n]; d in (1 to 3); n in (>= 1); mode in (1 or 2: both give the box
// of every pole); box out [2d]; status out.
// Status: 0; 1 bad arguments (nothing written), or memory exhausted.
void mblbe0(const double* poles, const int32_t* d, const int32_t* n, const int32_t* mode,
            double* box, int32_t* status);

// A 3D patch block restricted to [umin, umax] x [vmin, vmax] and re-expressed over the unit
// square.
//   nu          in       count in u (1 to 21)
//   lu          in       leading size (>= nu)
//   nv          in       count in v (1 to 21)
//   block       in       [3 x lu x nv]
//   umin, umax  in       finite
//   vmin, vmax  in       finite
//   out         out      [3 x lu x nv] (may be the block)
//   status      out
// Status: 0; 1 bad arguments (nothing written), or memory exhausted.
void mcar61(const int32_t* nu, const int32_t* lu, const int32_t* nv, const double* block,
            const double* umin, const double* umax, const double* vmin, const double* vmax,
            double* out, int32_t* status);

// Layout change of a patch block. Direction +1: from the interleaved block c(d, nu, nv) to the
// separated block p(lu, lv, d), each coordinate's coefficients (i, j) at i + lu (j + lv e);
// direction -1: from the separated block back to the interleaved one.
//   direction  in       +1 or -1
//   d          in       dimension (1 to 3)
//   nu, nv     in       counts (1 to 21)
//   source     in       [d x nu x nv] or [lu x lv x d], by the direction
//   lu, lv     in       leading sizes of the separated block (lu >= nu, lv >= nv)
//   target     out      the other layout (not the source)
//   status     out
// Status: 0; 1 bad arguments (nothing written), or memory exhausted.
void mfmca5(const int32_t* direction, const int32_t* d, const int32_t* nu, const int32_t* nv,
            const double* source, const int32_t* lu, const int32_t* lv, double* target,
            int32_t* status);

// Bezier control net over the unit square of a separated patch block.
//   nu, nv  in       counts (1 to 21)
//   d       in       dimension (1 to 3)
//   block   in       [lu x lv x d]
//   lu, lv  in       leading sizes (lu >= nu, lv >= nv)
//   net     out      [lu x lv x d] (may be the block)
//   status  out
// Status: 0; 1 bad arguments (nothing written), or memory exhausted.
void mbbpy2(const int32_t* nu, const int32_t* nv, const int32_t* d, const double* block,
            const int32_t* lu, const int32_t* lv, double* net, int32_t* status);

// Box of an interleaved control net.
//   nu, nv    in       counts (>= 1)
//   net       in       [d x nu x nv]
//   d         in       dimension (1 to 3)
//   nu2, nv2  in       the net's counts again
//   mode      in       1 or 2: both give the box of every pole
//   box       out      [2d]
//   status    out
// Status: 0; 1 bad arguments or counts that differ (nothing written), or memory exhausted.
void mblbe1(const int32_t* nu, const int32_t* nv, const double* net, const int32_t* d,
            const int32_t* nu2, const int32_t* nv2, const int32_t* mode, double* box,
            int32_t* status);
}
