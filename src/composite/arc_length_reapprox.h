// Arc-length re-approximation of composite curves: each constituent re-approximated as a
// function of cumulative arc length, so that the new curve runs (to the approximation
// tolerance) at unit speed over its whole range, optionally with its preferred image on its
// support.
//
// sscpcl drives the approximation; sscpclx is the callback through which the approximator
// samples the constituent being re-approximated (its data are set by sscpcl before each
// approximation, or left by a call with a positive rank). Single-threaded: the constituent's
// data are static. All arguments by address, the status last and set to 0 on entry; a non-zero
// status is reported under the routine's upper-case name; entry and exit traced at debug level
// 2 or more.
#pragma once

#include <cstdint>

extern "C" {
// Re-approximated composite curve: result SCR of pieces over [0, 1], parameters the cumulative
// lengths of the new pieces, COD_PARAM 1, COD_REPAR 0.
//   curve             in    SCR of 3D constituents
//   images            in    non-zero: each constituent's preferred image, a plane curve,
//                           re-approximated with it
//   max_pieces        in    largest number of pieces per constituent P (>= 1)
//   tolerances        in    [1] real, [2] with images: space, then image
//   length_tolerance  in
//   rank              in    0 the whole curve; 1 to n only set up constituent rank for sscpclx
//                           and keep it; negative: release what a positive rank kept
//   result            out   SCR
//   status            out
// Status: 0; -1 the approximation tolerance was missed (result built); 1 not an SCR, a dimension
// not 3, a rank above n, a negative rank with nothing kept, P below 1, or memory exhausted; 5 a
// tolerance (ACORDMAX above 21 or below 4), equation or limit failed in the length pass, or the
// approximation failed; 7 a record write failed; 8 a record read failed.
void sscpcl(const int32_t* curve, const int32_t* images, const int32_t* max_pieces,
            const double* tolerances, const double* length_tolerance, const int32_t* rank,
            int32_t* result, int32_t* status);

// Callback: point (order 0), first or second derivative with respect to arc length of the
// current constituent at cumulative length t, with its image (dimension 5) when it has one.
// Arguments: dimension in (3 or 5); interval in [a, b]; t in; order k in; values out; status out.
// Status: 0; 1 t outside [a, b], k above 2, no current constituent, or memory exhausted; 2 the
// arc-length search did not reach its tolerance; 5 the search failed.
void sscpclx(const int32_t* dimension, const double* interval, const double* t,
             const int32_t* order, double* values, int32_t* status);
}
