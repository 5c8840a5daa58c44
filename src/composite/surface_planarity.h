// Planarity of a surface from the principal moments of its patches (the analysis subsystem's,
// here because the moments box a face's domain with vbtdx1, which lives here).
//
// Surfaces: CAR, CAL, LCA, SCA, EVL or FAC (mevfsr and mblsr1: CAR, LCA, SCA, EVL, FAC, and
// mblsr1 also ENV), in dimension 3. A CAR or FAC is one patch; an LCA, SCA or ENV has NBR_CONST;
// an EVL stands for its first envelope. A patch is measured over its useful domain: a CAR's
// limits, a face's first-frontier box clamped to [0, 1]. Principal values come in decreasing
// order, axis 3 the normal of the mean plane (mblsr2, platform/math/moments.h). Count of
// negligible values against tol: 3 when tol >= value 1, 2 when tol >= value 2, 1 when tol >=
// value 3, else 0.
//
// All arguments by address, status last (0 on entry), reported under the routine's name when
// non-zero.
#pragma once

#include <cstdint>

extern "C" {
// Whether a surface is planar within tol.
//   surface    in    CAR, CAL, LCA, SCA, EVL or FAC
//   tol        in
//   dim        in    3
//   planar     out   logical: -1 true, 0 false
//   centroid   out   [3]
//   axes       out   [9] by columns, axis 3 the plane's normal
//   box        out   [6] the symmetric inertia box (-v1, -v2, -v3, v1, v2, v3)
//   deviation  out   value 3 when planar, else 0
//   status     out
// Status: 0; 1 wrong kind or dimension; 2 the moments failed; 12 the surface degenerates to a
// line; 13 to a point; 500 a record access failed.
void splasr(const int32_t* surface, const double* tol, const int32_t* dim, int32_t* planar,
            double* centroid, double* axes, double* box, double* deviation, int32_t* status);

// Moments of a surface.
//   surface   in    CAR, LCA, SCA, EVL or FAC
//   dim       in    3
//   tol       in
//   classify  in    logical
//   count     out   the count of negligible values (classify true)
//   centroid  out   [3]
//   axes      out   [9]
//   values    out   [3]
//   status    out
// Status: 0; 1 wrong kind, dimension or a count below 1; 2 the patch moments failed; 100 a
// work array request failed; 500 a record read failed.
void mevfsr(const int32_t* surface, const int32_t* dim, const double* tol, const int32_t* classify,
            int32_t* count, double* centroid, double* axes, double* values, int32_t* status);

// Re-expression of the patches over [-1, 1]^2 and their moments.
//   container  in    CAR or FAC (n = 1), LCA, SCA or ENV (n = NBR_CONST), EVL (its first
//                    envelope's n)
//   mu, mv     in    largest counts (1 to 21)
//   dim        in    3
//   n          in    patch count
//   blocks     out   [3 x mu x mv x n], patch k's block over [-1, 1]^2 in slot k
//   nus, nvs   out   [n] counts
//   domains    out   [4 x n] (u0, u1, v0, v1) per patch
//   classify   in    logical
//   centroid   out   [3]
//   axes       out   [9]
//   values    out   [3]
//   status     out
// Status: 0; 1 wrong kind, dimension, n or counts, or a domain interval at or below mepsnr; 2 a
// face's domain box failed; 3 the block re-expression failed; 4 the moment routine failed; 100
// a work array request failed. Entry and exit traced at debug level 1 or more.
void mblsr1(const int32_t* container, const int32_t* mu, const int32_t* mv, const int32_t* dim,
            const int32_t* n, double* blocks, int32_t* nus, int32_t* nvs, double* domains,
            const int32_t* classify, double* centroid, double* axes, double* values,
            int32_t* status);
}
