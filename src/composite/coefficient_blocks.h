// Coefficient blocks: sums and differences of curve blocks of different lengths, the change of
// parameter interval of a block, the remap of a parameter-space curve from one box onto
// another, the products of polynomial laws with curve blocks that give the grid of a swept
// patch, and the conversion of a patch grid to control points.
//
// Blocks are in the power basis of their own parameter. A curve block of dimension d and n
// coefficients holds component e of coefficient k at element e + d k; a patch grid of leading
// dimension L holds point (i, j), the coefficient of u^i v^j, at element e + d (i + L j).
//
// Routines without a status argument check their sizes against their work areas first; sizes
// beyond them make the routine write nothing and report status 1 under its upper-case name to
// the message service.
#pragma once

#include <cstdint>

extern "C" {
// B := A + B for curve blocks. The work area holds 63 reals: d * max(nA, nB) must not exceed
// it.
// Arguments: d in (>= 1); A in (d, nA); nA in (>= 0); B in/out (d, max(nA, nB)); nB in/out
// (max(nA, nB) out).
// No status: sizes beyond the work area, or an exception, report 1 under "STFCRB1".
void stfcrb1(const int32_t* d, const double* a, const int32_t* na, double* b, int32_t* nb);

// B := B + A when mode is 1, else B := B - A.
// Arguments and limits as stfcrb1, then mode in. Refusals as stfcrb1, under "S3DCRB".
void s3dcrb(const int32_t* d, const double* a, const int32_t* na, double* b, int32_t* nb,
            const int32_t* mode);

// B := A + B.
// Arguments, limits and refusals as stfcrb1, under "SOMCRB".
void somcrb(const int32_t* d, const double* a, const int32_t* na, double* b, int32_t* nb);

// G := G1 + G2 for grids of 3D points of leading dimension 21 (G may be G1 or G2).
//   m1, p1     in       counts in u and v of G1, 0 to 21
//   g1         in       grid G1
//   m2, p2     in       counts of G2, 0 to 21
//   g2         in       grid G2
//   m          out      max(m1, m2)
//   p          out      max(p1, p2)
//   g          out      grid G, points (i, j) for i < m, j < p written
// No status: counts out of range, or an exception, report 1 under "SOMCAR".
void somcar(const int32_t* m1, const int32_t* p1, const double* g1, const int32_t* m2,
            const int32_t* p2, const double* g2, int32_t* m, int32_t* p, double* g);

// Block C(t), t in [t0, t1], re-expressed in s in [s0, s1]: D(s) = C(b + a s), with s0 -> t0
// and s1 -> t1 for orientation 1, reversed for any other orientation. Three components of each
// coefficient are transformed.
//   d            in     distance between coefficients (>= 3)
//   c            in     block C
//   n            in     count, 1 to 61
//   t0, t1       in
//   s0, s1       in     s1 != s0, all finite
//   orientation  in
//   out          out    block D (may be C)
// No status: sizes or values refused, or an exception, report 1 under "STFCRB2".
void stfcrb2(const int32_t* d, const double* c, const int32_t* n, const double* t0,
             const double* t1, const double* s0, const double* s1, const int32_t* orientation,
             double* out);

// A copy of a 2D curve equation whose values are mapped from a source parameter box onto a
// target box, each coordinate affinely.
// Arguments: source box in (umin, umax, vmin, vmax); target box in (same form); tolerance in (the
// least side length); ECB label in; new ECB label out; status out.
// Status: 0; 1 a side of either box shorter than the tolerance, or memory exhausted; 2 not an
// ECB; 3 not two-dimensional; 500 a pile read or write failed (or more than 21 coefficients).
// Reported under "MFMGKC".
void mfmgck(const double* source, const double* target, const double* tolerance,
            const int32_t* equation, int32_t* result, int32_t* status);

// Bezier control points of a 3D patch grid.
// Arguments: leading dimension L in (>= nu); nu in, nv in (1 to 61); grid in (3, L, nv); grid out
// (3, L, nv; may be the grid in); status out.
// Status: 0; 1 memory exhausted; 10 sizes out of range (nothing written). Reported under
// "MPCPY3".
void mpcpy3(const int32_t* l, const int32_t* nu, const int32_t* nv, const double* grid, double* out,
            int32_t* status);

// Grid of the patch R(s) P(t) + T(s): point (i, k) the coefficient of t^i s^k.
//   l          in       leading dimension L (>= nP)
//   nr         in       0 to 21
//   r          in       matrices R, 9 reals each, element (r, c) at r + 3 c
//   nt         in       0 to 21
//   t          in       vectors T, 3 reals each
//   np         in       0 to 21
//   p          in       points P, 3 reals each
//   rows       out      nP
//   columns    out      max(nR, nT)
//   grid       out      (3, L, columns) reals
// No status: sizes refused, or an exception, report 1 under "VLSBLC".
void vlsblc(const int32_t* l, const int32_t* nr, const double* r, const int32_t* nt,
            const double* t, const int32_t* np, const double* p, int32_t* rows, int32_t* columns,
            double* grid);

// Grid of sum_j A_j(s) b_j(t).
//   d          in       dimension, 1 to 3
//   n          in       law count (>= 1)
//   l          in       leading dimension L (>= r)
//   q          in       0 to 21 coefficients in s
//   a          in       block A, A(e, j, k) at e + d j + d n k
//   r          in       0 to 21 coefficients in t
//   b          in       block B, B(j, i) at j + n i
//   rows       out      r
//   columns    out      q
//   grid       out      (d, L, q) reals
// No status: sizes refused, or an exception, report 1 under "VLSBLC1".
void vlsblc1(const int32_t* d, const int32_t* n, const int32_t* l, const int32_t* q,
             const double* a, const int32_t* r, const double* b, int32_t* rows, int32_t* columns,
             double* grid);
}
