// Projection of many space points onto one grid surface (SCA) in a projection context: the
// surface sampled once on a 15 x 15 grid of its parameter box, each point then refined by Newton
// from the nearest sample or from a seed; optionally a list of curves sampled and projected.
//
// One context at a time, in static storage. It holds the surface's label, so a release that
// frees the surface or the curve list, or the flush, closes it, as sporfini does. All arguments
// by address, status last and set to 0 on entry; sporinit and spordire report a non-zero status
// under "SPORINIT" and "SPORDIRE"; the three routines trace entry and exit at debug level 2 or
// more.
#pragma once

#include <cstdint>

extern "C" {
// Opens a context on a grid surface (closing the one open first): 225 samples, then, with a
// curve list, 21 samples of each curve at equal steps of its parameters, each projected (the
// first from the nearest surface sample, the next from the previous one's (u, v)).
//   surface  in   the grid surface (SCA)
//   curves   in   a list of composite curves, or 0
//   tol      in   [2] the space tolerance, the parameter tolerance
//   status   out
// Status: 0 (also when a curve sample found no seed: the curves are then not ready); 1 a read,
// evaluation, work queue or projection failure (what was opened so far stays until the next
// sporinit or sporfini); 23000001 the surface is not an SCA (no context).
void sporinit(const int32_t* surface, const int32_t* curves, const double* tol, int32_t* status);

// Projects a point onto the context's surface.
//   mode      in      0 seed from the nearest sample; any other value from the seed given
//   p         in      [3] the point
//   seed      in/out  [2] (u, v); written with mode 0
//   uv        out     [2] the foot's (u, v)
//   foot      out     [3] the foot point S
//   distance  out     |P - S|
//   flag      out     1 when P - S leaves the normal by more than the space tolerance (a foot on
//                     the border, or Newton stopped short), else 0
//   residual  out     that tangential part of P - S; 0 when the distance is within tolerance
//   status    out
// Status: 0; 1 a read, Newton or normal failure; 23000002 no context; 23000003 no sample nearer
// than 1e30.
void spordire(const int32_t* mode, const double* p, double* seed, double* uv, double* foot,
              double* distance, int32_t* flag, double* residual, int32_t* status);

// Closes the context. Status: 0, always.
void sporfini(int32_t* status);
}

namespace qrk::analysis {

// The context's ready words (42793077 when ready, else 0) and its work queues' handles (0 when
// closed): the samples (15 records of 15 points), the curves (label, first and last sample
// number, flag) and the curve samples (t, u, v).
struct ProjectionState {
    int32_t samples_ready, curves_ready;
    int32_t sample_queue, curve_queue, curve_sample_queue;
};
ProjectionState projection_state();

} // namespace qrk::analysis
