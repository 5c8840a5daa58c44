// Normals of patches and their derivatives up to order 2 in each direction, defined also on
// degenerate sides (a side that collapses to a point, such as the pole of a triangular patch):
// the degenerate sides are detected once per patch (vexsng), an auxiliary patch is built for
// them (vcasin, repeating scasin), and the mathematics layer's pair routines receive both
// blocks (platform/math/patch_normals.h).
//
// Side type of a patch: 0 no degenerate side; 1 or 2 the direction of its degenerate side or
// sides (two sides in different directions are refused). Blocks handed to the layer: type 0
// the patch twice; type 1 (patch, auxiliary); type 2 (auxiliary, patch). The auxiliary block
// is negated when a side lies at 1.0 and its repetition count is odd.
//
// Results values(d, 0..m, 0..m): entry (., a, b) at r + d (a + (m + 1) b) the derivative of
// order a in u and b in v of the unit normal. mdrnmk, mdnnmk and mponmq keep two-slot memos of
// patch blocks (newest first, a miss with both taken replaces the slot loaded earlier, a slot
// recorded only after every read and construction for it succeeded); label 0 empties them, as
// the end-of-operation flush does. The degenerate sides found for a patch are kept beyond that,
// across operator calls, for the patch as its records stand (its equation block and limits, and
// the tolerance): a patch changed or written anew on a released label is examined again, and an
// answer from them makes the examination's reports again. All arguments by address, status last (0
// on entry), reported under the routine's name on every exit; traced at debug level 2 or more.
// Calls into the analysis subsystem: sreccr (analysis/line_recognition.h).
#pragma once

#include <cstdint>

extern "C" {
// Normal and its derivatives at (u, v).
//   label   in      patch label (CAR, CAL, FAC, ECA)
//   u       in
//   v       in
//   m       in      maximum order (0 to 2)
//   orders  in      [2] integers (i, j), 0 to m
//   d       in      dimension of the values (1 to 3)
//   tol     in      [2] reals: parametric, space
//   values  out     [d * (m + 1) * (m + 1)] reals, values(d, 0..m, 0..m)
//   status  out
// Status: 0; 1 reading, side detection, auxiliary construction or layer failure, or memory
// exhausted; 2 bad arguments or a patch not in 3D; 3 degenerate sides in both directions; 100
// no normal near the point (the layer's 100); 200 derivatives asked where only the normal
// exists.
void mdrnmk(const int32_t* label, const double* u, const double* v, const int32_t* m,
            const int32_t* orders, const int32_t* d, const double* tol, double* values,
            int32_t* status);

// The same at the n points of an iso-parameter line (direction 1: u = w, points (w, t(p));
// 2: v = w, points (t(p), w)), one values array after the other.
//   label      in
//   direction  in      1 or 2
//   w          in
//   n          in      0 to 65; 0 stops after the layer's first call
//   t          in      [n] reals
//   m          in
//   orders     in      [2] integers
//   d          in
//   tol        in      [2] reals
//   values     out     [n] values arrays of mdrnmk
//   status     out
// Status: as mdrnmk; the first failing point ends the routine.
void mdnnmk(const int32_t* label, const int32_t* direction, const double* w, const int32_t* n,
            const double* t, const int32_t* m, const int32_t* orders, const int32_t* d,
            const double* tol, double* values, int32_t* status);

// Entry (i, j) of mdrnmk's result for m = 2 (the first d components). Label 0 empties mdrnmk's
// memo.
//   label   in
//   u       in
//   v       in
//   orders  in      [2] integers (i, j), 0 to 2
//   d       in      1 to 3
//   tol     in      [2] reals
//   values  out     [d] reals
//   status  out
// Status: mdrnmk's; 2 also for an order above 2; 1 also memory exhausted.
void mponmk(const int32_t* label, const double* u, const double* v, const int32_t* orders,
            const int32_t* d, const double* tol, double* values, int32_t* status);

// The plain normal derivative of a patch without degenerate-side handling (mponnn on the block
// given twice).
// Arguments: label in; uv in [2]; orders in ([2]: i, j); d in (<= 3); values out [d]; status out.
// Status: mponnn's; 1 a failed read, or memory exhausted; 2 a negative order, d above 3 or a
// patch dimension above d. Reported under "MPONMK".
void mponmq(const int32_t* label, const double* uv, const int32_t* orders, const int32_t* d,
            double* values, int32_t* status);

// The auxiliary patch for the given degenerate sides, each side's construction repeated while
// the new patch still collapses there.
//   patch       in      CAR, CAL or FAC
//   k           in      side count
//   directions  in      [k] integers
//   values      in      [k] reals
//   tol         in
//   auxiliary   out     auxiliary patch
//   counts      out     [k] repetition counts
//   status      out
// Status: 0; 1 another kind, a construction or recognition failure, or memory exhausted; 500 a
// record access.
void vcasin(const int32_t* patch, const int32_t* k, const int32_t* directions, const double* values,
            const double* tol, int32_t* auxiliary, int32_t* counts, int32_t* status);

// One step of the auxiliary construction: for a side at v = w, T(u, v) = (S(u, v) - S(u, w)) /
// (v - w), one coefficient fewer in V (direction 1: the same with u and v exchanged), on the
// patch's limits.
// Arguments: patch in (CAR or CAL); direction in (1 or 2); value in (side value w); result out
// (new patch of the input's kind); status out.
// Status: 0; 100 another kind; 500 a record access (also a patch with one coefficient across
// the side, whose result the writer refuses); 600 the work array, or memory exhausted; 1 a
// layer failure or the orientation not read.
void scasin(const int32_t* patch, const int32_t* direction, const double* value, int32_t* result,
            int32_t* status);
}
