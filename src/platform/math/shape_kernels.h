// Kernels of the shape recognition: an orthonormal basis around a normal, the curvature of a
// curve block at a parameter, and the interval change and packing of the separated patch
// blocks that the surface moments take.
//
// Accuracy: the basis is exact up to rounding (one normalisation, one projection, one cross
// product); the curvature comes from Horner sums of the block and of its first two
// derivatives, a few units of rounding on the coefficients' magnitudes; the interval change is
// mfmca3's exact substitution (platform/math/reexpress.h).
#pragma once

#include <cstdint>

extern "C" {
// A right-handed orthonormal basis whose third vector is the normal normalised; the first is
// the unit projection of the coordinate axis least aligned with the normal.
// Arguments: normal in [3]; tol in; basis out [3 x 3] by columns (e1, e2, e3); status out.
// Status: 0; 1 |normal| <= tol or a non-finite normal (basis not written).
void scbase(const double* normal, const double* tol, double* basis, int32_t* status);

// Point, curvature, radius of curvature and speed of a curve block at t.
//   point      out  [dim] the point at t
//   dim        in   2 or 3
//   n          in   coefficient count (1 to 21)
//   block      in   [dim x n], constant term first
//   t          in
//   work       out  [3 x dim]: the first, second and third derivatives at t
//   curvature  out  |C' x C''| / |C'|^3
//   radius     out  1 / curvature
//   speed      out  |C'|
//   status     out
// Status: 0; 1 the first derivative vanishes at t (|C'| at or below 1e-14 of the block's size),
// curvature and radius 0; 2 zero curvature, |C' x C''| at or below 1e-14 of |C'| times the block's
// size (radius 0); 3 dim outside 2..3 or n outside 1..21 (nothing written); 4 a non-finite value.
void cvture(double* point, const int32_t* dim, const int32_t* n, const double* block,
            const double* t, double* work, double* curvature, double* radius, double* speed,
            int32_t* status);

// Re-expresses in place a separated patch block p(nu, nv, dim) (mfmca5 direction 1 with
// leading sizes nu, nv) from the domain (u0, u1, v0, v1) onto the target box: the new block
// over the target runs the patch the old one ran over the domain.
// Arguments: nu in; nv in (1 to 21); dim in (1 to 3); block in/out [nu x nv x dim]; domain in
// [4]; target in [4]; status out.
// Status: 0; 1 a count or the dimension outside its range, an empty or non-finite interval in
// the domain or the target (block unchanged), or memory exhausted.
void mfmca7(const int32_t* nu, const int32_t* nv, const int32_t* dim, double* block,
            const double* domain, const double* target, int32_t* status);

// Packs a separated 3D block p(nu, nv, 3) into the interleaved c(3, nu, nv) mfmca8 takes.
// Arguments: du in (nu - 1, 0 to 20); dv in (nv - 1, 0 to 20); block in [nu x nv x 3]; work
// out [3 x nu x nv] (a copy, so that out may be the block); out out [3 x nu x nv].
// Degrees outside 0..20 leave out unchanged.
void mpclgd(const int32_t* du, const int32_t* dv, const double* block, double* work, double* out);
}
