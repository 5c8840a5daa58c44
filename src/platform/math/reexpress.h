// Re-expression of blocks in the mathematics layer: a curve or patch rewritten exactly (by
// binomial expansion, never by refitting) over another parameter interval or box, a piece of
// a curve reparametrised onto [0, 1], and the exchange of a patch's two parameters.
//
// Accuracy: the substitution t = alpha + beta s is exact in exact arithmetic; its rounding
// error is about n^2 units of rounding on sum_k |c_k| (|alpha| + |beta|)^k per component,
// tiny for the usual intervals within [-1, 2] and growing with intervals far from 0. The
// exchange of parameters copies exactly.
#pragma once

#include <cstdint>

extern "C" {
// The same curve over a new interval: Q(s) = P(a + (s - c) (b - a) / (d - c)), so that Q over
// [c, d] runs the arc that P runs over [a, b] ([d, c] reverses it).
//   d         in       dimension
//   n         in       coefficient count
//   block     in       [ld x n]
//   ld        in       leading size (>= d)
//   interval  in       [2] reals [a, b]
//   out       out      [ld x n]; may be the block itself or overlap it
//   target    in       [2] reals [c, d]
//   status    out
// Status: 0; 1 d < 1, n < 1, ld < d, c = d, or a non-finite bound (out not written), or memory
// exhausted.
void mfmcb2(const int32_t* d, const int32_t* n, const double* block, const int32_t* ld,
            const double* interval, double* out, const double* target, int32_t* status);

// The same patch over a new box: T(s, r) = S over box [a1, b1] x [a2, b2] mapped onto
// [c1, d1] x [c2, d2], each direction as in mfmcb2.
//   d       in       dimension
//   nu, nv  in       counts
//   block   in       [d x nu x nv]
//   box     in       [4] reals (a1, b1, a2, b2)
//   out     out      [d x nu x nv]; may be the block itself or overlap it
//   target  in       [4] reals (c1, d1, c2, d2)
//   status  out
// Status: 0; 1 d < 1, a count below 1, c1 = d1, c2 = d2, or a non-finite bound, or memory
// exhausted.
void mfmca3(const int32_t* d, const int32_t* nu, const int32_t* nv, const double* block,
            const double* box, double* out, const double* target, int32_t* status);

// The piece of a curve from start to end reparametrised onto [0, 1]: Q(s) = P(start + s (end -
// start)); start > end reverses it.
//   d       in       dimension
//   ld      in       leading size (>= d)
//   n       in       coefficient count
//   block   in       [ld x n]
//   start   in
//   end     in
//   out     out      [ld x n]; may be the block itself
//   status  out
// Status: 0; 1 d < 1, n < 1, ld < d, or a non-finite bound, or memory exhausted.
void marc41(const int32_t* d, const int32_t* ld, const int32_t* n, const double* block,
            const double* start, const double* end, double* out, int32_t* status);

// Exchanges the parameters of a 3D patch block held with leading sizes (3, 21, 21): the new
// block has entry (., j, i) = old (., i, j).
//   nu, nv  in       counts (1 to 21)
//   block   in       [3 x 21 x 21]
//   mode    in       4, the exchange
//   nu_out  out      nu' = nv
//   nv_out  out      nv' = nu
//   out     out      [3 x 21 x 21]; may be the block itself
//   code    out
// Code: 0; 1 a mode other than 4, or a count below 1 or above 21 (nothing written), or memory
// exhausted.
void sinvca(const int32_t* nu, const int32_t* nv, const double* block, const int32_t* mode,
            int32_t* nu_out, int32_t* nv_out, double* out, int32_t* code);
}
