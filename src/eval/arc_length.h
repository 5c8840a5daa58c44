// Arc lengths: of a curve equation or of a plane curve on a patch between two parameters, and of
// whole pile curves or pieces of them, keeping the length of every whole constituent measured in
// its basic curve's DBL__LONG (-1.0 until computed).
//
// Results common to all four: the length, an error estimate (the largest the integrations
// returned) and a precision flag: 1 when an integration missed its precision, -1 (vlnmg0 and
// vlnmg1) when the error estimate is exactly 0 (nothing integrated), else 0. All arguments by
// address, status last, set to 0 on entry.
#pragma once

#include <cstdint>

extern "C" {
// Length of a curve equation (any record reaching an ECB) between t1 and t2.
//   label      in       the record reaching the equation
//   t1, t2     in       the parameter bounds
//   tol        in       the integration's precision
//   length     out
//   error      out      the error estimate
//   flag       out      1 the integration missed its precision, else 0
//   status     out
// Status: 0; 1 the integration failed or gave a length that is not finite (non-finite or huge
// coefficients), or memory exhausted; 2 a failed read, a dimension above 3 or more than 21
// coefficients.
void vlneq0(const int32_t* label, const double* t1, const double* t2, const double* tol,
            double* length, double* error, int32_t* flag, int32_t* status);

// Length on a patch of a plane curve of its parameters between t1 and t2.
//   curve      in       plane curve equation (dimension 2, at most 21 coefficients)
//   patch      in       patch equation (dimension at most 3, at most 21 coefficients a direction)
//   t1, t2     in       the parameter bounds
//   tol        in       the integration's precision
//   length     out
//   error      out
//   flag       out
//   status     out
// Status: as vlneq0.
void vlneq1(const int32_t* curve, const int32_t* patch, const double* t1, const double* t2,
            const double* tol, double* length, double* error, int32_t* flag, int32_t* status);

// Whole length of a CRB, CBL, ARE, SCR or LCB; stored lengths are reused, missing ones measured
// and stored (never for an ARE).
// Arguments: label in; tolerance in (handed to the integration); length out; error out; flag out;
// status out.
// Status: 0; 1 another kind, or memory exhausted; 100 an integration failed or gave a length that
// is not finite (none stored); 500 a read or a
// write failed. Reported under "VLNMG0" on every exit.
void vlnmg0(const int32_t* label, const double* tol, double* length, double* error, int32_t* flag,
            int32_t* status);

// Length between global parameters t1 <= t2 of a CRB, CBL or linearly parametrised SCR; the
// start is located with +tol[1], the end with -tol[1], so a bound on a junction falls into the
// constituent between the bounds. The end constituents are always integrated; a piece within
// tol[1] of its whole constituent stores its length.
//   label      in
//   t1, t2     in
//   tol        in       [2] reals: precision, parameter tolerance
//   length     out
//   error      out
//   flag       out
//   status     out
// Status: 0; 1 t1 > t2, another kind, COD_PARAM not 1, or memory exhausted; 2 a bound not
// located; 3 an integration failed; 500 a read or a write failed. Reported under "VLNMG1" on
// every exit.
void vlnmg1(const int32_t* label, const double* t1, const double* t2, const double* tol,
            double* length, double* error, int32_t* flag, int32_t* status);
}
