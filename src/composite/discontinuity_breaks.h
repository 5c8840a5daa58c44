// Discontinuity breaks of a composite curve: the first and last parameters of its parameter
// list followed, in order, by the inner joints where its one-sided derivatives differ by more
// than a tolerance, written as a new parameter list (LPR).
//
// One-sided values come from the composite-curve evaluators with a negative and a positive
// side offset. All arguments by address, the status last and set to 0 on entry; a non-zero
// status is reported under the routine's upper-case name; entry and exit traced at debug level
// 2 or more. No list is written after a failure.
//
// This subsystem's routines called by the evaluation subsystem: sscdc1 (the C1-consistent
// distribution of composite curves).
#pragma once

#include <cstdint>

extern "C" {
// Breaks of the first derivative, sides at -e and +e (e the parametric tolerance meps1): a
// joint enters when the squared distance of the two derivatives exceeds tolerance^2.
// Arguments: curve in (SCR); tolerance in; list out (LPR); status out.
// Status: 0; 1 not an SCR (or the curve's dimension not 1 to 18), or memory exhausted; the
// failing read's, allocation's or evaluation's status.
void sscdc1(const int32_t* curve, const double* tolerance, int32_t* list, int32_t* status);

// Breaks of the first or the second derivative (one tolerance for both).
// Arguments and statuses as sscdc1.
void sscdc2(const int32_t* curve, const double* tolerance, int32_t* list, int32_t* status);

// Breaks of any order 0 to n, the side offset being tolerances[0]: a joint enters at the first
// order j whose one-sided derivatives are farther apart than tolerances[j].
// Arguments: curve in (SCR); order n in (>= 0); tolerances in [n + 1]; list out (LPR); status
// out.
// Status: 0; 1 n < 0, not an SCR, the first constituent's dimension not 1 to 18, or memory
// exhausted; the failing step's status.
void sscdcn(const int32_t* curve, const int32_t* order, const double* tolerances, int32_t* list,
            int32_t* status);
}

namespace qrk::composite {
// Breaks of position or of the first derivative, with the tangent compared by angle: as sscdcn
// of order 1 with the side offset and position tolerance `position`, except that a joint breaks
// the first derivative when its one-sided derivatives D-, D+ lie farther apart than a turn by
// `angle` degrees moves the shorter one, |D+ - D-| > 2 sin(angle / 2) min(|D-|, |D+|): their
// directions more than `angle` apart, or their lengths differing by more than that relative
// amount. Returns sscdcn's statuses (nothing reported).
int32_t tangent_breaks(int32_t curve, double position, double angle, int32_t* list);
} // namespace qrk::composite
