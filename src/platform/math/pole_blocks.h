// Bezier poles of plane curve blocks, and the power-basis blocks of Bezier poles over [0, 1] for
// curves and 3D patches: the inverses of the pole conversions of curve and patch blocks.
//
// Accuracy: each conversion is the exact binomial change of basis; the rounding error is a few
// units of rounding times C(n - 1, k) 2^k on the largest pole or coefficient, negligible for
// the usual orders (below 1e-12 relative up to order 10).
#pragma once

#include <cstdint>

extern "C" {
// Bezier poles over [0, 1] of a 2D block.
// Arguments: n in (1 to 21); block in [2 x n]; poles out [2 x n] (may be the block); status out.
// Status: 0; 1 n outside 1 to 21 (nothing written), or memory exhausted.
void mcpol2(const int32_t* n, const double* block, double* poles, int32_t* status);

// The power-basis block over [0, 1] of n Bezier poles in 3D (mpolc3) or in 2D (mpolc2).
// Arguments: n in (1 to 21); poles in [3 x n] or [2 x n]; block out (same size; may be the
// poles); status out.
// Status: 0; 1 n outside 1 to 21 (nothing written), or memory exhausted.
void mpolc3(const int32_t* n, const double* poles, double* block, int32_t* status);
void mpolc2(const int32_t* n, const double* poles, double* block, int32_t* status);

// The power-basis grid over [0, 1] x [0, 1] of a 3D grid of nu x nv Bezier poles, coordinate
// fastest, then u, then v (the layout of patch blocks).
// Arguments: nu in, nv in (1 to 21); poles in [3 x nu x nv]; block out [3 x nu x nv] (may be
// the poles); status out.
// Status: 0; 1 a count outside 1 to 21 (nothing written), or memory exhausted.
void mpypc3(const int32_t* nu, const int32_t* nv, const double* poles, double* block,
            int32_t* status);
}
