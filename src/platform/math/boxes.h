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
// by a tolerance. Arguments: dimension d (1 to 3); count n (1 to 21); block c(ld, n); leading
// size ld (>= d); limits [a, b] (a <= b, finite); tolerance (>= 0); box(2d) out; status.
// Status: 0; 1 bad arguments (nothing written); 2 the root search failed.
void mbtcb1(const int32_t* d, const int32_t* n, const double* block, const int32_t* ld,
            const double* limits, const double* tolerance, double* box, int32_t* status);

// Bezier control points of a curve block over [0, 1]. Arguments: dimension d (>= 1); leading
// size ld (>= d); count n (1 to 21); block c(ld, n); poles(ld, n) out (may be the block);
// status. Status: 0; 1 bad arguments (nothing written).
void cpolyg(const int32_t* d, const int32_t* ld, const int32_t* n, const double* block,
            double* poles, int32_t* status);

// Box of a control polygon. Arguments: poles(d, n); dimension d (1 to 3); count n (>= 1);
// mode (1 or 2: both give the box of every pole); box(2d) out; status.
// Status: 0; 1 bad arguments (nothing written).
void mblbe0(const double* poles, const int32_t* d, const int32_t* n, const int32_t* mode,
            double* box, int32_t* status);

// A 3D patch block restricted to [umin, umax] x [vmin, vmax] and re-expressed over the unit
// square. Arguments: nu (1 to 21); leading size lu (>= nu); nv (1 to 21); block c(3, lu, nv);
// umin; umax; vmin; vmax (finite); block out c(3, lu, nv) (may be the block); status.
// Status: 0; 1 bad arguments (nothing written).
void mcar61(const int32_t* nu, const int32_t* lu, const int32_t* nv, const double* block,
            const double* umin, const double* umax, const double* vmin, const double* vmax,
            double* out, int32_t* status);

// Layout change of a patch block. Direction +1: from the interleaved block c(d, nu, nv) to the
// separated block p(lu, lv, d), each coordinate's coefficients (i, j) at i + lu (j + lv e);
// direction -1: from the separated block p(lu, lv, d) back to c(d, nu, nv). Arguments:
// direction; dimension d (1 to 3); nu, nv (1 to 21); source; lu (>= nu), lv (>= nv); target
// (not the source); status. Status: 0; 1 bad arguments (nothing written).
void mfmca5(const int32_t* direction, const int32_t* d, const int32_t* nu, const int32_t* nv,
            const double* source, const int32_t* lu, const int32_t* lv, double* target,
            int32_t* status);

// Bezier control net over the unit square of a separated patch block. Arguments: nu, nv (1 to
// 21); dimension d (1 to 3); block p(lu, lv, d); lu (>= nu), lv (>= nv); net p(lu, lv, d) out
// (may be the block); status. Status: 0; 1 bad arguments (nothing written).
void mbbpy2(const int32_t* nu, const int32_t* nv, const int32_t* d, const double* block,
            const int32_t* lu, const int32_t* lv, double* net, int32_t* status);

// Box of an interleaved control net. Arguments: nu, nv (>= 1); net c(d, nu, nv); dimension d
// (1 to 3); nu, nv again (the net's counts); mode (1 or 2: both give the box of every pole);
// box(2d) out; status. Status: 0; 1 bad arguments or counts that differ (nothing written).
void mblbe1(const int32_t* nu, const int32_t* nv, const double* net, const int32_t* d,
            const int32_t* nu2, const int32_t* nv2, const int32_t* mode, double* box,
            int32_t* status);
}
