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
// B := A + B for curve blocks. Arguments: dimension d (>= 1); block A(d, nA); count nA (>= 0);
// block B(d, max(nA, nB)) in/out; count nB in/out (max(nA, nB) out). The work area holds 63
// reals: d * max(nA, nB) must not exceed it.
void stfcrb1(const int32_t* d, const double* a, const int32_t* na, double* b, int32_t* nb);

// B := B + A when mode is 1, else B := B - A; arguments and limits as stfcrb1, then the mode.
void s3dcrb(const int32_t* d, const double* a, const int32_t* na, double* b, int32_t* nb,
            const int32_t* mode);

// B := A + B; arguments and limits as stfcrb1.
void somcrb(const int32_t* d, const double* a, const int32_t* na, double* b, int32_t* nb);

// G := G1 + G2 for grids of 3D points of leading dimension 21. Arguments: m1, p1 (counts in u
// and v, 0 to 21); grid G1; m2, p2; grid G2; m out = max(m1, m2); p out = max(p1, p2); grid G
// out (points (i, j) for i < m, j < p written; G may be G1 or G2).
void somcar(const int32_t* m1, const int32_t* p1, const double* g1, const int32_t* m2,
            const int32_t* p2, const double* g2, int32_t* m, int32_t* p, double* g);

// Block C(t), t in [t0, t1], re-expressed in s in [s0, s1]: D(s) = C(b + a s), with s0 -> t0
// and s1 -> t1 for orientation 1, reversed for any other orientation. Three components of
// each coefficient are transformed. Arguments: distance d between coefficients (>= 3); block
// C; count n (1 to 61); t0; t1; s0; s1 (s1 != s0, all finite); orientation; block D out (may be
// C).
void stfcrb2(const int32_t* d, const double* c, const int32_t* n, const double* t0,
             const double* t1, const double* s0, const double* s1, const int32_t* orientation,
             double* out);

// A copy of a 2D curve equation whose values are mapped from a source parameter box onto a
// target box, each coordinate affinely. Arguments: source box (umin, umax, vmin, vmax);
// target box (same form); tolerance (the least side length); ECB label; new ECB label out;
// status. Status: 0; 1 a side of either box shorter than the tolerance; 2 not an ECB; 3 not
// two-dimensional; 500 a pile read or write failed (or more than 21 coefficients). Reported
// under "MFMGKC".
void mfmgck(const double* source, const double* target, const double* tolerance,
            const int32_t* equation, int32_t* result, int32_t* status);

// Bezier control points of a 3D patch grid. Arguments: leading dimension L (>= nu); nu, nv
// (1 to 61); grid in (3, L, nv); grid out (3, L, nv) (may be the grid in); status.
// Status: 0; 10 sizes out of range (nothing written; reported under "MPCPY3").
void mpcpy3(const int32_t* l, const int32_t* nu, const int32_t* nv, const double* grid, double* out,
            int32_t* status);

// Grid of the patch R(s) P(t) + T(s). Arguments: leading dimension L (>= nP); nR (0 to 21);
// matrices R (9 reals each, element (r, c) at r + 3 c); nT (0 to 21); vectors T (3 reals each);
// nP (0 to 21); points P (3 reals each); rows out (nP); columns out (max(nR, nT)); grid out
// (3, L, columns): point (i, k) the coefficient of t^i s^k.
void vlsblc(const int32_t* l, const int32_t* nr, const double* r, const int32_t* nt,
            const double* t, const int32_t* np, const double* p, int32_t* rows, int32_t* columns,
            double* grid);

// Grid of sum_j A_j(s) b_j(t). Arguments: dimension d (1 to 3); law count n (>= 1); leading
// dimension L (>= r); q (0 to 21) coefficients in s; block A (A(e, j, k) at e + d j + d n k);
// r (0 to 21) coefficients in t; block B (B(j, i) at j + n i); rows out (r); columns out (q);
// grid out (d, L, q).
void vlsblc1(const int32_t* d, const int32_t* n, const int32_t* l, const int32_t* q,
             const double* a, const int32_t* r, const double* b, int32_t* rows, int32_t* columns,
             double* grid);
}
