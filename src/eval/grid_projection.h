// Newton projection of a space point onto a grid surface (SCA), on the grid's global (u, v).
//
// All arguments by address, status last and set to 0 on entry; the status is reported under
// "MNEWTX" on every exit; entry and exit traced at debug level 4 or more. The grid last read
// (its patch list, parameter lists and parameter box) is kept until label 0, a release that
// frees it or the flush.
#pragma once

#include <cstdint>

extern "C" {
// Foot of a point on a grid surface by at most 21 Newton steps from a start, each step clamped
// to the grid's parameter box.
//   start   in   [2] (u, v) to start from
//   target  in   [3] the point
//   grid    in   the grid surface (SCA), or 0 to forget the grid kept
//   tol     in   the step length below which the iteration has converged
//   uv      out  [2] the foot's parameters
//   point   out  [3] the surface point at uv
//   ier     out
// Status: 0; -1 no convergence in 21 steps, or divergence (the best iterate); 1 a read or an
// evaluation failed.
void mnewtx(const double* start, const double* target, const int32_t* grid, const double* tol,
            double* uv, double* point, int32_t* ier);
}
