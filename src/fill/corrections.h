// Correction curves and corner deviation tests of the fill: polynomial curves prescribed by
// their values and derivatives at both ends of a side's target range and otherwise as small as
// possible (one for the position, one for each cross derivative of a side), the measure of how
// large they get relative to the side's cross derivative, and the test of a corner's
// discrepancies against the tolerances of its two sides.
//
// End data of a correction curve of dimension e: the start block (orders 0 to 4 at the start)
// then the end block (orders 0 to 4 at the end), 10 x e reals. Extra degree k: the coefficients
// added beyond those the end conditions need, 0 to 20, or -1 for 18 - na - nb (20 coefficients).
//
// The height of a side at a parameter is h = |C| sin theta, C its first cross derivative and
// theta the angle between C and the side's first derivative; where h is at most DDSPANUL (a
// null cross derivative, or one along the side) a size is kept unscaled.
//
// All arguments by address, status last and set to 0 on entry. vrgdbh and vrgdbo report a
// non-zero status under their upper-case names and trace entry and exit at debug level 2 or
// more; vrgtst reports nothing and traces only its entry.
#pragma once

#include <cstdint>

extern "C" {
// One correction curve as a one-piece composite curve on [c, d].
//   e       in     dimension, 1 to 3
//   orders  in     [2] (na, nb): the derivatives 0 to na prescribed at c, 0 to nb at d (0 to 4)
//   range   in     [2] [c, d], c < d
//   data    in     [10 x e] end data
//   k       in     extra degree, 0 to 19 - na - nb
//   curve   out    SCR of one constituent
//   status  out
// With k >= 1 the k control points after the first na + 1 of the curve's polygon over [c, d]
// are zero.
// Status: 0; 2 k < 0, na + nb + k >= 20, or an order outside 0 to 4; 1 the interpolation or
// the polygon conversion failed (a bad e or range); 500 a write.
void vrgdbh(const int32_t* e, const int32_t* orders, const double* range, const double* data,
            const int32_t* k, int32_t* curve, int32_t* status);

// A side's correction curves and, on request, their sizes relative to the side.
//   e           in     dimension (3)
//   side        in     the side's boundary (a side of the boundary context)
//   n           in     last curve index, 0 to 2: curves 1 (position) to n + 1
//   orders      in     [2 x (n + 1)] (a(i), b(i)); b(i) < 0: no curve i
//   range       in     [2] the target range [c, d]
//   data        in     [10 x e x (n + 1)] end data per curve
//   thresholds  in     [n + 1]
//   measure     in     1 measures the curves
//   k           in     extra degree (-1 to 20), above 20 builds no curve
//   labels      out    [n + 1] the curves (0: none)
//   sizes       out    [n + 1] the measured sizes (0 when not measured)
//   exceeding   out    [3] entry i is i - 1 when curve i exceeds its threshold, else -1
//   worst       out    [e] the side's position where the first exceeding curve is largest
//                      (zero when none)
//   status      out
// For the position curve, an order-0 end of a(1) = 0 (or b(1) = 0) gets a zero first
// derivative too, so that the curve starts (ends) flat; with both 0 the curve has no extra
// degree. A curve's size M is its largest distance from the origin; curves 2 and 3 divide M
// by h and h^2 at its parameter (unscaled where h is at most DDSPANUL).
// Status: 0; 1 a failed tolerance read, an n outside 0 to 2, a failed curve, measure or
// evaluation; 500 a record read.
void vrgdbo(const int32_t* e, const int32_t* side, const int32_t* n, const int32_t* orders,
            const double* range, const double* data, const double* thresholds,
            const int32_t* measure, const int32_t* k, int32_t* labels, double* sizes,
            int32_t* exceeding, double* worst, int32_t* status);

// The discrepancies at a corner against the tolerances of its two sides.
//   sides        in     [2] the sides' boundaries
//   orders       in     [2] their continuity orders (-1 to 2)
//   tables       in     [2 x 45] per side a contact table of slots 0 to 4, dimension 3: the
//                       discrepancy of cross order j is the vector at (j, 0)
//   parameters   in     [2] the corner's parameter on each side
//   tolerances   in     [2 x 3] per side: position, first, second cross order
//   excess       out    [2 x 3] per side and cross order j <= order the largest component above
//                       its tolerance (0 when none); cross order 1 divided by h times the fifth
//                       real of the system library's table, cross order 2 by h^2, h at the
//                       corner (unscaled where h is at most DDSPANUL)
//   flag         out    1 when a side is out of tolerance, else 0
//   status       out
// Status: 0; 100 a failed tolerance read, an order outside -1 to 2, or a failed evaluation.
void vrgtst(const int32_t* sides, const int32_t* orders, const double* tables,
            const double* parameters, const double* tolerances, double* excess, int32_t* flag,
            int32_t* status);
}
