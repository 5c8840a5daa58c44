// Deviation of curves and point sets from a line, a plane or a circle: the largest distance
// over samples taken in a fixed order, stopping at the first sample out of tolerance.
//
// Reference figure: a point A, a vector d and a curvature k (mode 3 only). Mode 1: the line
// through A along d (in 2D its unit normal is (-d2, d1) / |d|); mode 2 (3D only): the plane
// through A with normal d; mode 3 (2D only): the circle through A with unit normal n = d / |d|
// pointing away from its centre A - n / |k|. The deviation of a point P, v = P - A: mode 1 in
// 3D sqrt(|v|^2 - (n.v)^2); mode 1 in 2D and mode 2 |n.v|; mode 3 |n.v + |k| / 2 |v|^2|.
//
// All arguments by address, status last (0 on entry), reported under the routine's name when
// non-zero. Results: the deviation (largest over the points measured, from 0) and a logical
// flag, -1 (true) while every measured point was strictly within tol.
#pragma once

#include <cstdint>
#include <vector>

extern "C" {
// Deviation of one entity. A point list is measured from its middle outwards (ranks m/2 down to
// 1, then m/2 + 1 up to m); a curve at its middle parameter when shorter than tol2, at its two
// ends when straight (2 coefficients), else at a, b, the middle and then level by level at the
// midpoints of the previous intervals, a level being started while at most N + 2 samples were
// taken (N = 4 c for an automatic budget, else max(c, samples), c the coefficient count).
//   entity     in      CRB, EPT, PNT or LPT
//   dim        in      2 or 3
//   a          in      [dim] reals, the point A
//   d          in      [dim] reals, the vector d
//   k          in      the curvature (mode 3)
//   tol        in
//   tol2       in      tolerance of the curve length
//   mode       in      1 to 3
//   samples    in      a curve's sample budget, 0 automatic
//   deviation  out
//   flag       out     logical
//   status     out
// Status: 0; 1 wrong kind, dimension or mode, a dimension not the entity's, a null d, or memory
// exhausted; 2 the length or an evaluation failed; 3 an empty point list; 500 a record read
// failed.
void mdudpc(const int32_t* entity, const int32_t* dim, const double* a, const double* d,
            const double* k, const double* tol, const double* tol2, const int32_t* mode,
            const int32_t* samples, double* deviation, int32_t* flag, int32_t* status);

// The same over every member of a composite curve (SCR), a curve list (LCB) or a list (LST)
// of point lists, in order, stopping after the first member out of tolerance (the flag is that
// of the last member measured); a CRB, PNT or LPT is measured as by mdudpc.
// Arguments and statuses as mdudpc; 2 a member's measure failed.
void mdmdpc(const int32_t* entity, const int32_t* dim, const double* a, const double* d,
            const double* k, const double* tol, const double* tol2, const int32_t* mode,
            const int32_t* samples, double* deviation, int32_t* flag, int32_t* status);
}

namespace qrk::analysis {

// The sample parameters of a curve on [a, b] with count coefficients, in measuring order, as
// mdudpc takes them when no sample leaves the tolerance (the length above tol2).
std::vector<double> curve_samples(double a, double b, int32_t count, int32_t samples);

} // namespace qrk::analysis
