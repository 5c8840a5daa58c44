// Curve evaluators with caches: points and derivatives of curve equations (mpomc2), of points,
// curves and composite curves (mpomg1), and the parameter at a fraction of a curve's or a
// composite curve's arc length (mposcw, mpossw).
//
// mpomc2 keeps the blocks of the last 10 equations read, mposcw the last curve it searched;
// label 0 empties them. All arguments by address, status last, set to 0 on entry.
#pragma once

#include <cstdint>
#include <span>

extern "C" {
// Point (k = 0) or k-th derivative of the curve equation a label reaches, at t (no limits
// test); label 0 empties the blocks kept.
// Arguments: label in; t in; k in; dimension out; values out (dimension reals); status out.
// Status: 0; 1 a failed read, an equation larger than 18 x 21, or memory exhausted; 2 k < 0 or a
// dimension of 19 or more. Reported under "MPOMC2" on failure only.
void mpomc2(const int32_t* label, const double* t, const int32_t* k, int32_t* dimension,
            double* values, int32_t* status);

// Point or k-th derivative of a PNT, CBL, CRB or SCR, at most 3 components.
// Arguments: label in; t in; tolerance in (composite curves); k in; values out; status out.
// Status: 0; 1 a failed read, or memory exhausted; 2 t outside a curve's limits; 3 another kind,
// or an order above 2 on an SCR (nothing written); 4 a dimension above 3 (nothing written); else
// the evaluator's status. Reported under "MPOMG1" on every exit.
void mpomg1(const int32_t* label, const double* t, const double* tol, const int32_t* k,
            double* values, int32_t* status);

// Parameter of a curve (CRB, CBL) at which the arc length from its start, in its orientation,
// is s times its stored length DBL__LONG; label 0 forgets the curve searched last.
// Arguments: label in; s in; tolerance in (of the inversion); parameter out; status out.
// Status: 0; 1 a failure (dimension above 3, no stored length, inversion) or memory exhausted;
// -1 the inversion missed its precision (parameter usable). Reported under "MPOSCW" on every
// exit.
void mposcw(const int32_t* label, const double* s, const double* tol, double* parameter,
            int32_t* status);

// Global parameter of a composite curve at a fraction s of its length.
// Arguments: curve in (SCR); s in; tolerances in [2] (lengths and inversion, location); parameter
// out (0.0 on entry); position out (0 on entry); status out.
// Status: 0; 1 any other failure, or memory exhausted; 2 no constituent holds the length; 3 s
// outside [0, 1]; 4 not an SCR; 500 a record access. Reported under "MPOSSW" on every exit.
void mpossw(const int32_t* curve, const double* s, const double* tol, double* parameter,
            int32_t* position, int32_t* status);
}

namespace qrk::eval {

// mpomc2 into values of room for 18 reals; returns its status and sets the dimension. A non-zero
// equation is label's equation record as the location that named label has just read it.
int32_t evaluate_equation(int32_t label, double t, int32_t k, int32_t* dimension, double* values,
                          int32_t equation = 0);

// The block read_curve_block(label, area, d, n) would read, when mpomc2 keeps label's block and
// the whole array fits area: copied then, with d and n, and true; false, nothing written, else.
bool cached_curve_block(int32_t label, std::span<double> area, int32_t& d, int32_t& n);

} // namespace qrk::eval
