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
// through sponml. Arguments: record; u; v; tolerances(2); orders(2); dimension; space tolerance
// (DDSPANUL); out (dimension reals); status. Status: 0; 1 a failed read or evaluation; 2
// another kind; 100, 200 the normal kernel's (no normal from the first derivatives; only the
// normal exists there).
void sponmk(const int32_t* record, const double* u, const double* v, const double* tol,
            const int32_t* orders, const int32_t* dimension, const double* space_tol, double* out,
            int32_t* status);

// The same on a grid surface at its global parameters (the orders are handed to the patch as
// they are: callers ask for the normal itself). Memo: the last grid and the patch located on
// it, reused while (u, v) lies strictly inside its spans. Arguments: dimension; grid (SCA);
// tolerances(2) (location in U and V); u; v; space tolerance; orders(2); out; status. Status: 0;
// 1 a failed read or location, or a span narrower than 1e-12; 100, 200 as sponmk.
void sponml(const int32_t* dimension, const int32_t* grid, const double* tol, const double* u,
            const double* v, const double* space_tol, const int32_t* orders, double* out,
            int32_t* status);

// Principal curvatures and directions with the unit normal, k1 the smaller in absolute value,
// signed so that k1 + k2 >= 0 (curvatures and normal negated otherwise); d2 turned so that its
// parameter-space u component (v when that is within DDSPANUL of 0) is not negative, and d1 so
// that it lies along N x d2. Arguments: record; u; v; tolerances(2); space tolerance; normal(3)
// out; k1 out; k2 out; d1(3) out; d2(3) out; status. Status: 0; -1 umbilic point (results
// usable); 1 the normal failed; 2 the curvatures failed; 3 a tolerance or the angle failed.
void sprmg2(const int32_t* record, const double* u, const double* v, const double* tol,
            const double* space_tol, double* normal, double* k1, double* k2, double* d1, double* d2,
            int32_t* status);

// Characteristics of a composite curve at t in the curve's direction of travel (a constituent
// stored with COD_ORIEN -1 is evaluated reversed). Arguments: curve (SCR); t; tol (location);
// order mask (1 the tangent; 3 also the normal, binormal and curvature; 7 also the torsion and
// dk/ds); order out (of the derivative the tangent comes from); tangent(3), normal(3),
// binormal(3) out; curvature out; third(2) out (torsion, dk/ds); flags(3) out (mprcrb's);
// status. Status: 0; -1 the first derivative is null (only the tangent); -2 the curvature is
// null; 1 bad arguments for the kernel; 2 a constituent read failed, or every derivative is
// null (a point); 3 t not located.
void sprscr(const int32_t* curve, const double* t, const double* tol, const int32_t* mask,
            int32_t* order, double* tangent, double* normal, double* binormal, double* curvature,
            double* third, int32_t* flags, int32_t* status);

// Global parameter per unit of arc length on the constituent holding t: |t1 - t0| / L for its
// span [t0, t1] and length L (DBL__LONG, measured at DRRACSPA when not computed), clamped to
// [min, max]. Arguments: curve (SCR); t; tol; bounds(2) (min, max); metric out; status.
// Status: 0; spsci2's when t is not located; 1 the length cannot be read or measured.
void smtscr(const int32_t* curve, const double* t, const double* tol, const double* bounds,
            double* metric, int32_t* status);

// The same on a grid surface in U and in V, from the iso-curves at tenths of its parameter
// ranges nearest to (U, V). Arguments: surface (SCA); U; V; tolU; tolV; bounds(2); metric in U
// out; metric in V out; status. Status: 0; 2 the extreme parameters cannot be read; 1 another
// failure.
void smtsca(const int32_t* surface, const double* u, const double* v, const double* tol_u,
            const double* tol_v, const double* bounds, double* metric_u, double* metric_v,
            int32_t* status);
}
