// Parameter location on parameter lists (LPR) and composite curves (SCR): the interval of a value
// in a list, a global parameter's constituent and local parameter and back, the parameter of the
// same point on a reversed copy, and the linear map between two intervals.
//
// Position flag, returned with a located parameter t: with e = |tol| and [t0, t1] the span
// found, 2 when t >= t1 - e, else 1 when t <= t0 + e, else 0. A value within tol below an inner
// break value belongs to the span that begins there (tol > 0); with tol < 0 a value within |tol|
// above it belongs to the span that ends there.
//
// Each routine keeps a memo keyed by pile label; label 0 as the first argument empties it and
// returns status 0 (splpi2, spsci2, spsci4 then write the debug line "ON DESTOCKE"). Non-zero
// statuses are reported under the routine's upper-case name. All arguments by address, status
// last, set to 0 on entry.
#pragma once

#include <cstdint>

extern "C" {
// Interval of a parameter list holding t. Arguments: list (LPR); t; tol; i out, with
// p(i) <= t + tol < p(i+1) (the last interval also up to its end). Statuses: 1 a failed read or
// work-area request, a list of fewer than 2 values, or t + tol not finite; 2 t outside the list (i
// = 1 below it, N - 1 above it).
void splpin(const int32_t* list, const double* t, const double* tol, int32_t* i, int32_t* status);

// The same, memoised over 40 entries, with the interval's bounds. Arguments: list; t; tol; i out;
// bounds out [2]. A value outside the list gives the end interval and status 0; status 1 for a
// failed read or t + tol not finite.
void splpi2(const int32_t* list, const double* t, const double* tol, int32_t* i, double* bounds,
            int32_t* status);

// Location of a global parameter on a composite curve, memoised over 50 curves. Arguments:
// curve (SCR); t; tol; k out (constituent rank); u out (local parameter); position out; span out
// [t0, t1]; COD_PARAM out; limits out [DEB_PARAU, FIN_PARAU] and constituent orientation out
// (both written for COD_PARAM 1 only); constituent label out. A value outside the parameter list
// takes the end constituent, whose linear map extrapolates. Statuses: 1 a failed read, a
// COD_PARAM other than 1 and 2, or t + tol not finite; sscacr's status for COD_PARAM 2.
void spsci2(const int32_t* curve, const double* t, const double* tol, int32_t* k, double* u,
            int32_t* position, double* span, int32_t* cod_param, double* limits,
            int32_t* constituent, int32_t* orientation, int32_t* status);

// Short form of spsci2: curve; t; tol; k out; u out; position out; status (spsci2's).
void spscip(const int32_t* curve, const double* t, const double* tol, int32_t* k, double* u,
            int32_t* position, int32_t* status);

// spsci2 for an SCR; a CRB or CBL is taken as a one-constituent curve (k 1, COD_PARAM 1,
// orientation 1, u = t, span = limits, constituent = the curve). Same arguments as spsci2.
// Statuses: 2 t more than |tol| outside a CRB's or CBL's limits (results set); spsci2's positive
// status; 4 another kind or an unreadable tag.
void spsci3(const int32_t* curve, const double* t, const double* tol, int32_t* k, double* u,
            int32_t* position, double* span, int32_t* cod_param, double* limits,
            int32_t* constituent, int32_t* orientation, int32_t* status);

// Global parameter of local parameter u on constituent k. Arguments: curve (SCR); k; u; tol;
// t out; position out. A limit of the constituent gives exactly the span end. Statuses: 1 a
// failed read, or |tol| above the constituent's or the span's width (COD_PARAM 1); 2 a failed
// length (arc-length parametrisation) or unsupported codes.
void spsci4(const int32_t* curve, const int32_t* k, const double* u, const double* tol, double* t,
            int32_t* position, int32_t* status);

// Parameter of the reversed copy of a composite curve naming the same point. Arguments: curve;
// t; reversed curve; t' out. Tolerance DDPARNUL. Status 1 for every failure.
void sorpar(const int32_t* curve, const double* t, const int32_t* reversed, double* t_reversed,
            int32_t* status);

// Affine map of t from interval A onto interval B, backwards when s is -1. Arguments: A [2];
// B [2]; s (+1 or -1); t; u out. Status 1 when A or B is shorter than DDSPANUL or the tolerance
// cannot be read (u not written).
void stulug(const double* a, const double* b, const int32_t* s, const double* t, double* u,
            int32_t* status);
}

namespace qrk::eval {

// The full location of a global parameter on a composite curve, as spsci2 returns it.
struct CurveLocation {
    int32_t k = 0;
    double u = 0.0;
    int32_t position = 0;
    double t0 = 0.0;
    double t1 = 0.0;
    int32_t cod_param = 0;
    int32_t constituent = 0;
    double a = 0.0; // limits and orientation: COD_PARAM 1 only
    double b = 0.0;
    int32_t orientation = 1;
};

// An interval of a parameter list, as splpi2 returns it, and whether it is the list's first or
// last.
struct ListInterval {
    int32_t i = 0;
    double lo = 0.0;
    double hi = 0.0;
    bool first = false;
    bool last = false;
};

// splpi2 without its report: 0, or 1 for a failed read.
int32_t locate_interval(int32_t list, double t, double tol, ListInterval& out);

// spsci2 without its report: 0, or spsci2's status.
int32_t locate_curve(int32_t curve, double t, double tol, CurveLocation& where);

} // namespace qrk::eval
