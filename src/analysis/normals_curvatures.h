// Unit normals and principal curvatures of surface-like records, local differential
// characteristics of composite curves in the curve's direction, and the
// length metrics (global parameter per unit of arc length) of composite curves and grid
// surfaces that the sweep's surface evaluators use.
//
// Calls into the analysis subsystem: scurpr (analysis/surface_curvatures.h).
//
// Each routine keeps a memo; label 0 as the first argument empties it (sponml the last grid
// and patch; sprscr a one-constituent
// memo; smtscr 20 constituents with 1 / length, replaced in round robin; smtsca 20 grid
// surfaces with 11 iso-curves in each direction, written as pile records, so that the
// end-of-operation flush must empty it before the name mark frees them). All arguments by
// address, status last (0 on entry); non-zero statuses reported under the routine's name;
// traces at debug level 2 or more (smtsca 3).
#pragma once

#include <cstdint>

extern "C" {
// Unit normal (orders (0, 0)) or its partial derivative of orders (i, j) of a surface-like
// record: CAR, CAL, FAC, ECA through mponmk (degenerate sides included), a grid surface SCA
// through sponml.
//   record     in
//   u          in
//   v          in
//   tol        in      [2] reals
//   orders     in      [2] integers (i, j)
//   dimension  in
//   space_tol  in      space tolerance (DDSPANUL)
//   out        out     [dimension] reals
//   status     out
// Status: 0; 1 a failed read or evaluation, or memory exhausted; 2 another kind; 100, 200 the
// normal kernel's (no normal from the first derivatives; only the normal exists there).
void sponmk(const int32_t* record, const double* u, const double* v, const double* tol,
            const int32_t* orders, const int32_t* dimension, const double* space_tol, double* out,
            int32_t* status);

// The same on a grid surface at its global parameters (the orders are handed to the patch as
// they are: callers ask for the normal itself). Memo: the last grid and the patch located on
// it, reused while (u, v) lies strictly inside its spans.
//   dimension  in
//   grid       in      (SCA)
//   tol        in      [2] reals, location in U and V
//   u          in
//   v          in
//   space_tol  in      space tolerance
//   orders     in      [2] integers
//   out        out     [dimension] reals
//   status     out
// Status: 0; 1 a failed read or location, a span narrower than 1e-12, or memory exhausted; 100,
// 200 as sponmk.
void sponml(const int32_t* dimension, const int32_t* grid, const double* tol, const double* u,
            const double* v, const double* space_tol, const int32_t* orders, double* out,
            int32_t* status);

// Principal curvatures and directions with the unit normal, k1 the smaller in absolute value,
// signed so that k1 + k2 >= 0 (curvatures and normal negated otherwise); d2 turned so that its
// parameter-space u component (v when that is within DDSPANUL of 0) is not negative, and d1 so
// that it lies along N x d2.
//   record     in
//   u          in
//   v          in
//   tol        in      [2] reals
//   space_tol  in      space tolerance
//   normal     out     [3] reals
//   k1         out
//   k2         out
//   d1         out     [3] reals
//   d2         out     [3] reals
//   status     out
// Status: 0; -1 umbilic point (results usable); 1 the normal failed, or memory exhausted; 2 the
// curvatures failed; 3 a tolerance or the angle failed.
void sprmg2(const int32_t* record, const double* u, const double* v, const double* tol,
            const double* space_tol, double* normal, double* k1, double* k2, double* d1, double* d2,
            int32_t* status);

// Characteristics of a composite curve at t in the curve's direction of travel (a constituent
// stored with COD_ORIEN -1 is evaluated reversed).
//   curve      in      (SCR)
//   t          in
//   tol        in      location tolerance
//   mask       in      1 the tangent; 3 also the normal, binormal and curvature; 7
//                      also the torsion and dk/ds
//   order      out     of the derivative the tangent comes from
//   tangent    out     [3] reals
//   normal     out     [3] reals
//   binormal   out     [3] reals
//   curvature  out
//   third      out     [2] reals: torsion, dk/ds
//   flags      out     [3] integers, mprcrb's
//   status     out
// Status: 0; -1 the first derivative is null (only the tangent); -2 the curvature is null; 1 bad
// arguments for the kernel, or memory exhausted; 2 a constituent read failed, or every
// derivative is null (a point); 3 t not located.
void sprscr(const int32_t* curve, const double* t, const double* tol, const int32_t* mask,
            int32_t* order, double* tangent, double* normal, double* binormal, double* curvature,
            double* third, int32_t* flags, int32_t* status);

// Global parameter per unit of arc length on the constituent holding t: |t1 - t0| / L for its
// span [t0, t1] and length L (DBL__LONG, measured at DRRACSPA when not computed), clamped to
// [min, max].
// Arguments: curve in (SCR); t in; tol in; bounds in ([2]: min, max); metric out; status out.
// Status: 0; spsci2's when t is not located; 1 the length cannot be read or measured, or memory
// exhausted.
void smtscr(const int32_t* curve, const double* t, const double* tol, const double* bounds,
            double* metric, int32_t* status);

// The same on a grid surface in U and in V, from the iso-curves at tenths of its parameter
// ranges nearest to (U, V).
//   surface   in      (SCA)
//   u         in
//   v         in
//   tol_u     in
//   tol_v     in
//   bounds    in      [2] reals: min, max
//   metric_u  out     metric in U
//   metric_v  out     metric in V
//   status    out
// Status: 0; 2 the extreme parameters cannot be read; 1 another failure, or memory exhausted.
void smtsca(const int32_t* surface, const double* u, const double* v, const double* tol_u,
            const double* tol_v, const double* bounds, double* metric_u, double* metric_v,
            int32_t* status);
}
