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
// Orthogonal projection Q of P onto the plane (N, A): Q = P - ((P - A).N) N. Arguments: N; A;
// P; Q out.
void spjptp(const double* n, const double* a, const double* p, double* q);
// The same projection.
void epjptp(const double* n, const double* a, const double* p, double* q);

// The line (P, D) projected onto the plane (N, A): point = projection of P, direction = unit
// vector towards the projection of P + 10 D. Arguments: N; A; D; P; direction out; point out;
// status. Status: 0; 1 DDSPANUL not read; -1 |N x D| at most DDSPANUL (D along the normal).
void spptpn(const double* n, const double* a, const double* d, const double* p, double* direction,
            double* point, int32_t* status);

// Whether the projection of P onto the line (A, D) lies within the segment of length L from
// A, with a relative margin: s = ((P - A).D / |D|) / L in [-eps, 1 + eps]. Arguments: A; P; D;
// L; eps. Returns 1 (true) or 0 (false; also for |D| at most 9.999999717180685e-10).
int32_t sdtpjd(const double* a, const double* p, const double* d, const double* l,
               const double* eps);

// Inverse of a 2D affine map: M' = M^-1, T' = -M^-1 T. Arguments: M (2 x 2); T (2); M' out;
// T' out; status. Status: 0; 1 |det M| not above DDSPANUL (or DDSPANUL not read): M' = identity,
// T' = 0, with the debug text "SINV2D : Le determinant est nul". Reported on every exit.
void sinv2d(const double* m, const double* t, double* mi, double* ti, int32_t* status);

// Inverse of a 3D affine map by cofactors; as sinv2d with DADERNUL and the text
// "SINV3D : Le determinant est nul".
void sinv3d(const double* m, const double* t, double* mi, double* ti, int32_t* status);

// Intersection I of two coplanar lines (D1, P1) and (D2, P2). Arguments: D1; P1; D2; P2; I out
// (0 unless found); status. Status: 0 (also for P1 = P2 within DDSPANUL: their midpoint); 1 a
// tolerance not read, or the angle operation failed; -1 parallel distinct lines; -2 lines not
// coplanar; -3 the same line; -4 a direction of norm at most DDSPANUL. Angles are compared in
// degrees with DDANGNUL.
void sintdr(const double* d1, const double* p1, const double* d2, const double* p2, double* i,
            int32_t* status);

// Bisector line of two coplanar lines: through their intersection along D1/|D1| + D2/|D2|,
// normalised; for parallel distinct lines the line through (P1 + P2) / 2 along D1. Arguments:
// D1; P1; D2; P2; direction out; point out; status. Status: 0; -1 lines not coplanar; -2 the
// same line; 1 any other failure.
void smeddr(const double* d1, const double* p1, const double* d2, const double* p2,
            double* direction, double* point, int32_t* status);

// Intersection line of two planes (N1, A1) and (N2, A2). Arguments: N1; A1; N2; A2; direction
// out (unit); point out (on both planes); status. Status: 0; 1 a tolerance not read; -1
// parallel planes; the angle operation's failure status.
void sintpl(const double* n1, const double* a1, const double* n2, const double* a2,
            double* direction, double* point, int32_t* status);

// Nearest orthogonal projection of P onto a polynomial curve over [0, 1]. Arguments: dimension
// d (1 to 3); count n (1 to 21); block c(d, n); P(d); found out (1 or 0; the other outputs
// untouched when 0); distance out; foot point(d) out; parameter out; status. Status: 0; 1 the
// projection failed (or bad sizes).
void scdpcu(const int32_t* d, const int32_t* n, const double* block, const double* p,
            int32_t* found, double* distance, double* foot, double* parameter, int32_t* status);

// Parameter box (umin, umax, vmin, vmax) of a patch (CAR, CAL: its limits), a face (FAC: the
// box of its domain), a grid surface (SCA) or a list (LST: patch list, U list, V list: the ends
// of the parameter lists); any other kind leaves the box as passed. With a level n from 1 to 5
// the size is twice the largest extent of the box of (2n + 1)^2 surface points at equal steps
// of the parameter box (for a patch or face, points of its equation). Arguments: label; level
// (0 to 5); box(4) in/out; size out (0 at level 0); status. Status: 0; 1 level outside 0..5 or
// a read failed; 2 the evaluation or the box of points failed. Reported on every exit.
void msizeg(const int32_t* label, const int32_t* level, double* box, double* size, int32_t* status);
}
