// List records and small writers: reversal, concatenation and sorted merge of lists, lists
// from the database library's temporary record stores, fixed curve equations, a curve from a
// coefficient block, and copies of curves and composite curves. New records only: existing
// records are read, never changed.
//
// All arguments by address, status last (0 on entry); a non-zero status is reported under the
// routine's upper-case name. SINVIN, SINVR8, SINVLS, SLPFUS, SLSFUS, VFULPR, SLPSTR, SLSSOR and
// SEMGCB trace their entry and exit at debug level 2 or more. Each runs behind the exception
// barrier; the failure an exception gives is named on its Status line as "or memory exhausted".
#pragma once

#include <cstdint>

extern "C" {
// Reverse n integers or reals in place (n < 2: nothing).
// Arguments: n in; values in/out [n].
// No status: an exception is reported under the routine's name with status 1, the values left
// as they were then.
void sinvin(const int32_t* count, int32_t* values);
void sinvr8(const int32_t* count, double* values);

// A new LPR, LST, LPT, LCB, LCA or LIM with the elements in reverse order and the writer's
// creation values; list 0 gives 0.
// Arguments: list in; reversed out; status out.
// Status: 0; 1 a read or write failed (also for an empty list), or memory exhausted; 2 another
// kind.
void sinvls(const int32_t* list, int32_t* reversed, int32_t* status);

// Concatenation of parameter lists (label 0 is an empty list); with one non-empty list, that
// list itself.
// Arguments: n in; lists in [n]; result out; status out.
// Status: 0; -1 all empty (or n < 1); 1 an element is not an LPR; 100 no scratch memory, or
// memory exhausted; 500 a read or write failed.
void slpfus(const int32_t* count, const int32_t* lists, int32_t* result, int32_t* status);

// Concatenation of label lists, an SCR counting as its LCB and an SCA as its LCA; written with
// the common kind's writer (LPT, LCB, LCA or LST), an LST when the kinds differ; with image
// lists only, nothing (result 0).
// Arguments: n in; lists in [n]; result out; status out.
// Status: 0; -1 all empty; 1 an element is neither a list nor a composite; 2 an LPR was given;
// 100 no scratch memory, or memory exhausted; 500 a read or write failed.
void slsfus(const int32_t* count, const int32_t* lists, int32_t* result, int32_t* status);

// The sorted merge of two LPR (mmrgtb), values closer than the tolerance counted once.
// Arguments: tolerance in; first in (LPR); second in (LPR); result out; status out.
// Status: 0; 1 not two LPR; 2 a read or write failed; 3 no scratch memory, or memory exhausted.
void vfulpr(const double* tolerance, const int32_t* first, const int32_t* second, int32_t* result,
            int32_t* status);

// One LPR (slpstr) or LST (slssor) per temporary record store, holding its 8-byte reals
// (4-byte integers).
// Arguments: n in; stores in [n]; results out [n]; status out.
// Status: 0; 1 any failure (the first ends the call), or memory exhausted.
void slpstr(const int32_t* count, const int32_t* stores, int32_t* results, int32_t* status);
void slssor(const int32_t* count, const int32_t* stores, int32_t* results, int32_t* status);

// A CRB on a new CBL on a new ECB.
//   dimension     in
//   max_count     in    the largest count accepted
//   count         in    coefficients per component
//   coefficients  in    [dimension x count]
//   limits        in    [2], lower first
//   curve         out   the CRB
//   status        out   0; 1 a write failed, or memory exhausted; 2 count above the maximum or
//                       lower limit above the upper one
void semgcb(const int32_t* dimension, const int32_t* max_count, const int32_t* count,
            const double* coefficients, const double* limits, int32_t* curve, int32_t* status);

// The ECB of the 2D segment from p0 (parameter 0) to p1 (parameter 1).
// Arguments: p0 in [2]; p1 in [2]; equation out; status out.
// Status: 0; 10 the write failed, or memory exhausted.
void vlwe2d(const double* p0, const double* p1, int32_t* equation, int32_t* status);

// The ECBs of the sides u = 0, u = 1, v = 0, v = 1 of the unit parameter square.
// Arguments: equations out [4]; status out.
// Status: 0; k = 1 to 4 the k-th write failed; 1 also memory exhausted.
void vlwiso(int32_t* equations, int32_t* status);

// A copy of a CRB or SCR made of new records sharing the source's equations (the first two
// images of each curve carried over).
// Arguments: label in (CRB or SCR); copy out; status out.
// Status: 0; 1 any failure, or memory exhausted.
void sclomg(const int32_t* label, int32_t* copy, int32_t* status);
}
