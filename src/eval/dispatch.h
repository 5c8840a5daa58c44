// Evaluation dispatch: the point or a derivative of any curve-like or surface-like pile record,
// in space or on a curve's image on its support, chosen by the record's kind; images of
// composite curves mapped onto their supports; support parameters and support derivatives at a
// curve's image point; the unit vector of a vector-valued composite curve.
//
// Image selector: 0 the curve in space; 1 or 2 its first or second image (IDEN_IMA1,
// IDEN_IMA2); -1 or -2 that image, or the curve in space when it is missing.
//
// All arguments by address, status last, set to 0 on entry. spomg1, spomg2, sposcr, spocmp and
// spndmg write no traces; non-zero statuses are reported under the routine's upper-case name.
#pragma once

#include <cstdint>

extern "C" {
// Point (n = 0) or derivative of order n of a PNT, CBL, CRB or SCR, in space or on an image.
//   record     in
//   t          in
//   tol        in       composite curves
//   n          in
//   selector   in       image selector
//   out        out      the result's dimension, at most 18 reals
//   status     out
// Status: 0; 1 a failed read (and, for an image of an SCR, t not in its list), or memory
// exhausted; 2 t outside a curve's limits (no tolerance); 3 another kind (nothing written); 4 a
// point of more than 18 coordinates; 5 an order above 2 on an SCR in space, or a missing image
// with a positive selector; else the evaluator's status.
void spomg1(const int32_t* record, const double* t, const double* tol, const int32_t* n,
            const int32_t* selector, double* out, int32_t* status);

// Point or partial derivative of orders (i, j) of a CAR, CAL, FAC, ECA or SCA.
//   record     in
//   u, v       in
//   tol        in       [2] reals (grids)
//   orders     in       [2]
//   dimension  in       <= 3
//   out        out      dimension reals
//   status     out
// Status: 0; 1 a failed tag read or evaluation, or memory exhausted; 2 another kind.
void spomg2(const int32_t* record, const double* u, const double* v, const double* tol,
            const int32_t* orders, const int32_t* dimension, double* out, int32_t* status);

// Every partial derivative of orders 1..m (m 1 to 3) of a surface-like record, 3-vectors in the
// order Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv.
//   record     in
//   u, v       in
//   tol        in       [2] reals
//   m          in
//   out        out      6, 15 or 27 reals
//   count      out
//   status     out
// Status: 0; 1 any failure (memory exhausted too) or an m outside 1..3.
void spomg3(const int32_t* record, const double* u, const double* v, const double* tol,
            const int32_t* m, double* out, int32_t* count, int32_t* status);

// Derivative with respect to t of a linearly parametrised composite curve's image in its
// support's parameters.
//   curve      in       SCR
//   t          in
//   tol        in
//   order      in       1 to 4
//   selector   in       1 or 2
//   out        out      [2] reals
//   status     out
// Status: 0; 1 a curve not linearly parametrised, or memory exhausted; 100 the image derivative
// or the second location; 500 location or constituent.
void spomg2d(const int32_t* curve, const double* t, const double* tol, const int32_t* order,
             const int32_t* selector, double* out, int32_t* status);

// Point of a patch through its equation (at most 6 components, 21 x 21 coefficients).
// Arguments: patch in; (u, v) in [2]; out out; status out.
// Status: 0; 1 a failed read, a block too large, or memory exhausted.
void spomca(const int32_t* patch, const double* uv, double* out, int32_t* status);

// Derivative of order n (0 to 4) of a curve's image composed with its supporting 3D patch.
// Arguments: curve in; t in; n in; selector in (1 or 2); out out [3]; status out.
// Status: 0; 1 bad order or selector, no such image, or memory exhausted; 100 the composition
// failed; 500 a failed read.
void spomcl(const int32_t* curve, const double* t, const int32_t* n, const int32_t* selector,
            double* out, int32_t* status);

// Derivative of order n (0 to 4) of a curve's 2D image equation.
// Arguments: curve in; t in; n in; selector in (1 or 2); out out [2]; status out.
// Status: 0; 1 bad order or selector, no such image, or memory exhausted; 100 the evaluation
// failed; 500 a failed read.
void spomcl1(const int32_t* curve, const double* t, const int32_t* n, const int32_t* selector,
             double* out, int32_t* status);

// Derivatives of order n (0 to 4) of a 2D curve equation composed with a 3D patch at count
// parameters, the two blocks memoised (5 of each).
//   curve      in       curve equation (ECB), or 0 to empty the memo
//   patch      in
//   count      in
//   parameters in       [count] reals
//   n          in
//   unused     in       not read
//   out        out      3 x count reals
//   status     out
// Status: 0; 1 n above 4, or memory exhausted; 100 a failed read or composition.
void spocmp(const int32_t* curve, const int32_t* patch, const int32_t* count,
            const double* parameters, const int32_t* n, const int32_t* unused, double* out,
            int32_t* status);

// Point of a curve (CRB, CBL, ARE, ECB; t first parameter), patch (CAR, ECA, FAC; (u, v)) or
// point by its equation, without limits.
// Arguments: record in; parameters in; out out; status out.
// Status: 0; 1 a failed read, an equation too large, or memory exhausted; 2 another kind.
void vposx0(const int32_t* record, const double* parameters, double* out, int32_t* status);

// Point of a composite curve.
// Arguments: curve in (SCR); t in; tol in; out out (the constituent's dimension); status out.
// Status: 0; spsci2's or mpomc2's, unchanged; 1 memory exhausted.
void sposcr(const int32_t* curve, const double* t, const double* tol, double* out, int32_t* status);

// Point of a composite curve's image mapped onto its support.
//   curve      in
//   t          in
//   tol        in
//   order      in       0 only
//   selector   in       1 or 2
//   out        out      [3] reals
//   status     out
// Status: 0; 1 order or selector, or memory exhausted; 100 the composition failed; 500 location
// or reads.
void sposcl(const int32_t* curve, const double* t, const double* tol, const int32_t* order,
            const int32_t* selector, double* out, int32_t* status);

// Parameters on its support of a composite curve's image point, and the support (a grid's
// global parameters; for a face of a volume, the face).
//   curve      in
//   t          in
//   tol        in
//   order      in       0
//   selector   in       1 or 2
//   uv         out      [2] reals (u, v), -1, -1 on entry
//   support    out      -1 on entry
//   status     out
// Status: 0; 1 order or selector, or memory exhausted; 2 the image's evaluation or the grid's
// parameters; 3 a failed read or a wrong level count; 5 another kind of support.
void sposc2(const int32_t* curve, const double* t, const double* tol, const int32_t* order,
            const int32_t* selector, double* uv, int32_t* support, int32_t* status);

// Su, Sv and Suu, Suv, Svv of the support at a composite curve's first image point.
// Arguments: curve in; t in; tol in; first out [6]; second out [9]; status out.
// Status: 0; 1 sposc2 failed, or memory exhausted; 2 the first derivatives; 3 the second ones.
void spod2s(const int32_t* curve, const double* t, const double* tol, double* first, double* second,
            int32_t* status);

// Unit vector D/|D| of a vector-valued composite curve (mode 0) or its derivative
// D'/|D| - (D.D') D/|D|^3 (mode 1).
//   curve      in       3D values
//   t          in
//   tol        in
//   threshold  in
//   mode       in
//   out        out      [3] reals
//   status     out
// Status: 0; 1 an evaluation failed, the values are not 3D, or memory exhausted; 2 |D| below the
// threshold; 3 another mode.
void spndmg(const int32_t* curve, const double* t, const double* tol, const double* threshold,
            const int32_t* mode, double* out, int32_t* status);
}

namespace qrk::eval {

// Point of a composite curve into values (room for 18 reals), with its dimension: sposcr
// without its report.
int32_t composite_point(int32_t curve, double t, double tol, int32_t* dimension, double* values);

} // namespace qrk::eval
