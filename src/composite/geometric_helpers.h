// Small geometric helpers: projections onto planes and lines, inverses of 2D and 3D affine
// maps, the intersection of two lines and of two planes, the bisector of two lines, a segment
// test, the projection of a point onto a polynomial curve, and the parameter box and size of
// a patch, face or grid surface.
//
// Vectors are three reals (x, y, z) unless said; matrices are stored by columns; an affine map
// is x -> M x + T. A plane is a unit normal N and a point A; a line a direction D and a point
// P. Negative statuses are answers about the geometry (parallel, coincident, not coplanar),
// the outputs then 0 except where said; positive statuses are failures. All arguments by
// address, the status last and set to 0 on entry.
#pragma once

#include <cstdint>

extern "C" {
// Orthogonal projection Q of P onto the plane (N, A): Q = P - ((P - A).N) N.
// Arguments: N in; A in; P in; Q out. No status (an exception is reported under "SPJPTP" with 1).
void spjptp(const double* n, const double* a, const double* p, double* q);
// The same projection. No status (an exception is reported under "EPJPTP" with 1).
void epjptp(const double* n, const double* a, const double* p, double* q);

// The line (P, D) projected onto the plane (N, A): point = projection of P, direction = unit
// vector towards the projection of P + 10 D.
// Arguments: N in; A in; D in; P in; direction out; point out; status out.
// Status: 0; 1 DDSPANUL not read, or memory exhausted; -1 |N x D| at most DDSPANUL (D along the
// normal).
void spptpn(const double* n, const double* a, const double* d, const double* p, double* direction,
            double* point, int32_t* status);

// Whether the projection of P onto the line (A, D) lies within the segment of length L from A,
// with a relative margin: s = ((P - A).D / |D|) / L in [-eps, 1 + eps].
// Arguments: A in; P in; D in; L in; eps in.
// Returns: 1 (true) or 0 (false; also for |D| at most 9.999999717180685e-10, and for an exception
// stopped, reported under "SDTPJD" with 1).
int32_t sdtpjd(const double* a, const double* p, const double* d, const double* l,
               const double* eps);

// Inverse of a 2D affine map: M' = M^-1, T' = -M^-1 T.
// Arguments: M in [2 x 2]; T in [2]; M' out; T' out; status out.
// Status: 0; 1 |det M| not above DDSPANUL (or DDSPANUL not read): M' = identity, T' = 0, with the
// debug text "SINV2D : Le determinant est nul"; or memory exhausted. Reported on every exit.
void sinv2d(const double* m, const double* t, double* mi, double* ti, int32_t* status);

// Inverse of a 3D affine map by cofactors.
// Arguments and statuses as sinv2d, with DADERNUL and the text "SINV3D : Le determinant est
// nul".
void sinv3d(const double* m, const double* t, double* mi, double* ti, int32_t* status);

// Intersection I of two coplanar lines (D1, P1) and (D2, P2). Angles are compared in degrees
// with DDANGNUL.
// Arguments: D1 in; P1 in; D2 in; P2 in; I out (0 unless found); status out.
// Status: 0 (also for P1 = P2 within DDSPANUL: their midpoint); 1 a tolerance not read, the angle
// operation failed, or memory exhausted; -1 parallel distinct lines; -2 lines not coplanar; -3
// the same line; -4 a direction of norm at most DDSPANUL.
void sintdr(const double* d1, const double* p1, const double* d2, const double* p2, double* i,
            int32_t* status);

// Bisector line of two coplanar lines: through their intersection along D1/|D1| + D2/|D2|,
// normalised; for parallel distinct lines the line through (P1 + P2) / 2 along D1.
//   d1, p1     in       the first line
//   d2, p2     in       the second line
//   direction  out
//   point      out
//   status     out
// Status: 0; 1 any other failure (memory exhausted too); -1 lines not coplanar; -2 the same
// line.
void smeddr(const double* d1, const double* p1, const double* d2, const double* p2,
            double* direction, double* point, int32_t* status);

// Intersection line of two planes (N1, A1) and (N2, A2).
//   n1, a1     in       the first plane
//   n2, a2     in       the second plane
//   direction  out      unit
//   point      out      on both planes
//   status     out
// Status: 0; 1 a tolerance not read, or memory exhausted; -1 parallel planes; the angle
// operation's failure status.
void sintpl(const double* n1, const double* a1, const double* n2, const double* a2,
            double* direction, double* point, int32_t* status);

// Nearest orthogonal projection of P onto a polynomial curve over [0, 1].
//   d          in       dimension, 1 to 3
//   n          in       count, 1 to 21
//   block      in       c(d, n)
//   p          in       P(d)
//   found      out      1 or 0 (the other outputs untouched when 0)
//   distance   out
//   foot       out      [d] reals, the foot point
//   parameter  out
//   status     out
// Status: 0; 1 the projection failed (or bad sizes, or memory exhausted).
void scdpcu(const int32_t* d, const int32_t* n, const double* block, const double* p,
            int32_t* found, double* distance, double* foot, double* parameter, int32_t* status);

// Parameter box (umin, umax, vmin, vmax) of a patch (CAR, CAL: its limits), a face (FAC: the
// box of its domain), a grid surface (SCA) or a list (LST: patch list, U list, V list: the ends
// of the parameter lists); any other kind leaves the box as passed. With a level n from 1 to 5
// the size is twice the largest extent of the box of (2n + 1)^2 surface points at equal steps of
// the parameter box (for a patch or face, points of its equation).
// Arguments: label in; level in (0 to 5); box in/out [4]; size out (0 at level 0); status out.
// Status: 0; 1 level outside 0..5, a read failed, or memory exhausted; 2 the evaluation or the
// box of points failed. Reported on every exit.
void msizeg(const int32_t* label, const int32_t* level, double* box, double* size, int32_t* status);
}
