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
// Interval of a parameter list holding t.
// Arguments: list in (LPR); t in; tol in; i out, with p(i) <= t + tol < p(i+1) (the last interval
// also up to its end); status out.
// Status: 0; 1 a failed read or work-area request, a list of fewer than 2 values, t + tol not
// finite, or memory exhausted; 2 t outside the list (i = 1 below it, N - 1 above it).
void splpin(const int32_t* list, const double* t, const double* tol, int32_t* i, int32_t* status);

// The same, memoised over 40 entries, with the interval's bounds; a value outside the list
// gives the end interval and status 0.
// Arguments: list in; t in; tol in; i out; bounds out [2]; status out.
// Status: 0; 1 a failed read, t + tol not finite, or memory exhausted.
void splpi2(const int32_t* list, const double* t, const double* tol, int32_t* i, double* bounds,
            int32_t* status);

// Location of a global parameter on a composite curve, memoised over 50 curves. A value outside
// the parameter list takes the end constituent, whose linear map extrapolates.
//   curve        in     SCR
//   t            in
//   tol          in
//   k            out    constituent rank
//   u            out    local parameter
//   position     out
//   span         out    [2] reals [t0, t1]
//   cod_param    out    COD_PARAM
//   limits       out    [2] reals DEB_PARAU, FIN_PARAU (COD_PARAM 1 only)
//   constituent  out    constituent label
//   orientation  out    the constituent's orientation (COD_PARAM 1 only)
//   status       out
// Status: 0; 1 a failed read, a COD_PARAM other than 1 and 2, t + tol not finite, or memory
// exhausted; sscacr's
// status for COD_PARAM 2.
void spsci2(const int32_t* curve, const double* t, const double* tol, int32_t* k, double* u,
            int32_t* position, double* span, int32_t* cod_param, double* limits,
            int32_t* constituent, int32_t* orientation, int32_t* status);

// Short form of spsci2.
// Arguments: curve in; t in; tol in; k out; u out; position out; status out.
// Status: spsci2's; 1 memory exhausted.
void spscip(const int32_t* curve, const double* t, const double* tol, int32_t* k, double* u,
            int32_t* position, int32_t* status);

// spsci2 for an SCR; a CRB or CBL is taken as a one-constituent curve (k 1, COD_PARAM 1,
// orientation 1, u = t, span = limits, constituent = the curve).
// Arguments: as spsci2.
// Status: 0; 1 memory exhausted; 2 t more than |tol| outside a CRB's or CBL's limits (results
// set); spsci2's positive status; 4 another kind or an unreadable tag.
void spsci3(const int32_t* curve, const double* t, const double* tol, int32_t* k, double* u,
            int32_t* position, double* span, int32_t* cod_param, double* limits,
            int32_t* constituent, int32_t* orientation, int32_t* status);

// Global parameter of local parameter u on constituent k; a limit of the constituent gives
// exactly the span end.
//   curve      in       SCR, or 0 to empty the memo
//   k          in
//   u          in
//   tol        in
//   t          out
//   position   out
//   status     out
// Status: 0; 1 a failed read, |tol| above the constituent's or the span's width (COD_PARAM 1), or
// memory exhausted; 2 a failed length (arc-length parametrisation) or unsupported codes.
void spsci4(const int32_t* curve, const int32_t* k, const double* u, const double* tol, double* t,
            int32_t* position, int32_t* status);

// Parameter of the reversed copy of a composite curve naming the same point (tolerance
// DDPARNUL).
// Arguments: curve in; t in; reversed curve in; t' out; status out.
// Status: 0; 1 every failure (memory exhausted too).
void sorpar(const int32_t* curve, const double* t, const int32_t* reversed, double* t_reversed,
            int32_t* status);

// Affine map of t from interval A onto interval B, backwards when s is -1.
// Arguments: A in [2]; B in [2]; s in (+1 or -1); t in; u out; status out.
// Status: 0; 1 A or B shorter than DDSPANUL, the tolerance not read (u not written), or memory
// exhausted.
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
    // The constituent's equation label when this location read the constituent; else 0.
    int32_t equation = 0;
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

// Constituent k of the curve with its limits and orientation as the location memo read them
// when it located a parameter on that constituent; false when it holds no such location.
bool located_constituent(int32_t curve, int32_t k, int32_t* label, double* a, double* b,
                         int32_t* orientation);

} // namespace qrk::eval
