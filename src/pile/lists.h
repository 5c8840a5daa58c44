// List records and small writers: reversal, concatenation and sorted merge of lists, lists
// from the database library's temporary record stores, fixed curve equations, a curve from a
// coefficient block, and copies of curves and composite curves. New records only: existing
// records are read, never changed.
//
// All arguments by address, status last (0 on entry); a non-zero status is reported under the
// routine's upper-case name. SINVIN, SINVR8, SINVLS, SLPFUS, SLSFUS, VFULPR, SLPSTR, SLSSOR and
// SEMGCB trace their entry and exit at debug level 2 or more.
//   sinvin(n, integers [n]), sinvr8(n, reals [n]): reverse in place (n < 2: nothing).
//   sinvls(list, reversed out, status): a new LPR, LST, LPT, LCB, LCA or LIM with the elements
//       in reverse order and the writer's creation values; list 0 gives 0. 1 a read or write
//       failed (also for an empty list); 2 another kind.
//   slpfus(n, lists [n], result out, status): concatenation of parameter lists (label 0 is an
//       empty list); with one non-empty list, that list itself. -1 all empty (or n < 1);
//       1 an element is not an LPR; 100 no scratch memory; 500 a read or write failed.
//   slsfus(n, lists [n], result out, status): concatenation of label lists, an SCR counting as
//       its LCB and an SCA as its LCA; written with the common kind's writer (LPT, LCB, LCA or
//       LST), an LST when the kinds differ; with image lists only, nothing (result 0). -1 all
//       empty; 1 an element is neither a list nor a composite; 2 an LPR was given; 100, 500 as
//       slpfus.
//   vfulpr(tolerance, first LPR, second LPR, result out, status): the sorted merge (mmrgtb),
//       values closer than the tolerance counted once. 1 not two LPR; 2 a read or write
//       failed; 3 no scratch memory.
//   slpstr(n, stores [n], results [n] out, status), slssor(...): one LPR (LST) per temporary
//       record store holding its 8-byte reals (4-byte integers). 1 any failure (the first ends
//       the call).
//   semgcb(dimension, maximal count, count, coefficients [dimension x count], limits [2],
//       curve out, status): a CRB on a new CBL on a new ECB. 1 a write failed; 2 count above
//       the maximum or lower limit above the upper one.
//   vlwe2d(p0 [2], p1 [2], equation out, status): the ECB of the 2D segment from p0 (parameter
//       0) to p1 (parameter 1). 10 the write failed.
//   vlwiso(equations [4] out, status): the ECBs of the sides u = 0, u = 1, v = 0, v = 1 of the
//       unit parameter square. k = 1 to 4: the k-th write failed.
//   sclomg(CRB or SCR, copy out, status): a copy made of new records sharing the source's
//       equations (the first two images of each curve carried over). 1 any failure.
#pragma once

#include <cstdint>

extern "C" {
void sinvin(const int32_t* count, int32_t* values);
void sinvr8(const int32_t* count, double* values);
void sinvls(const int32_t* list, int32_t* reversed, int32_t* status);
void slpfus(const int32_t* count, const int32_t* lists, int32_t* result, int32_t* status);
void slsfus(const int32_t* count, const int32_t* lists, int32_t* result, int32_t* status);
void vfulpr(const double* tolerance, const int32_t* first, const int32_t* second, int32_t* result,
            int32_t* status);
void slpstr(const int32_t* count, const int32_t* stores, int32_t* results, int32_t* status);
void slssor(const int32_t* count, const int32_t* stores, int32_t* results, int32_t* status);
void semgcb(const int32_t* dimension, const int32_t* max_count, const int32_t* count,
            const double* coefficients, const double* limits, int32_t* curve, int32_t* status);
void vlwe2d(const double* p0, const double* p1, int32_t* equation, int32_t* status);
void vlwiso(int32_t* equations, int32_t* status);
void sclomg(const int32_t* label, int32_t* copy, int32_t* status);
}
