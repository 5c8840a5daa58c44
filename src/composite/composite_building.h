// Building composite curves: composite curves with a requested distribution of their global
// parameters (COD_REPAR) and parametrisation (COD_PARAM), the C1-consistent distribution that
// makes the speed continuous across tangent-continuous joints with its list of tangent breaks,
// the coefficient block of a piece lying in one constituent, C1-consistent parameter lists of
// a grid surface, and the one-constituent list or composite curve of a curve record.
//
// Distribution codes: 0 not stated and 1 uniform (p(i) = i), 2 cumulative arc lengths, 3
// C1-consistent; a code of 10 or more also divides the parameters by the last one (the code
// stored is the code less 10). All arguments by address, the status last and set to 0 on entry;
// a non-zero status is reported under the routine's upper-case name; entry and exit traced at
// debug level 2 or more.
#pragma once

#include <cstdint>
#include <span>

extern "C" {
// Composite curve with the requested codes; an SCR that already carries them is returned
// itself.
// Arguments: curve in (CRB, LCB or SCR); distribution code in (0 to 3 or 10 to 13); COD_PARAM in
// (1 or 2); result out (SCR); status out.
// Status: 0; 1 another kind, a code outside those, a read, write or allocation failure, a failed
// length or C1 distribution, a normalisation of a curve of zero total length (the result
// argument untouched), or memory exhausted; 2 code 3 with COD_PARAM 2 ("SLCBSC : combinaison
// d'attributs impossible", nothing written).
void slcbsc(const int32_t* curve, const int32_t* code, const int32_t* cod_param, int32_t* result,
            int32_t* status);

// C1-consistent composite curve and its break list (the parameters at tangent breaks, with the
// ends).
// Arguments: curve in (CRB: parameters {0, 1}, COD_REPAR 0; LCB; SCR: rebuilt on its list when
// COD_REPAR is below 3, itself when 3); angle tolerance in (radians, on the distance of the unit
// tangents); result out (SCR); break list out (LPR); status out.
// Status: 0; 1 another kind, or memory exhausted; 2 an SCR with COD_REPAR above 3; the failing
// step's status.
void sscpcf(const int32_t* curve, const double* angle, int32_t* result, int32_t* breaks,
            int32_t* status);

// The same for a curve list; the new composite curve shares the list.
// Arguments: list in (LCB); angle tolerance in; result out; break list out; status out.
// Status: 0; 1 not an LCB, or memory exhausted; the failing reader's, writer's or allocator's
// status (600 a work array not obtained).
void sscpc1(const int32_t* list, const double* angle, int32_t* result, int32_t* breaks,
            int32_t* status);

// k-th derivative at the start (0) or end (1) of an oriented curve, times COD_ORIEN^k.
// Arguments: curve in (CRB); end in; order k in; vector out [3] (0 beyond the curve's dimension);
// orientation out; status out.
// Status: 0; 1 not a CRB, its equation not read, or memory exhausted; 2 a bad end or
// orientation.
void sscpc2(const int32_t* curve, const int32_t* end, const int32_t* k, double* vector,
            int32_t* orientation, int32_t* status);

// Coefficient block of the piece [t1, t2] of a composite curve lying in one constituent,
// rewritten over [c, d].
//   curve          in   SCR
//   bounds         in   [2] reals [t1, t2]
//   target         in   [2] reals [c, d]
//   max_dimension  in
//   max_count      in   maximum coefficient count
//   count          out
//   coefficients   out  dimension x count reals
//   status         out
// Status: 0; 1 the bounds in different constituents (or not located), a dimension or count above
// the maxima, the equation not read or not rewritten, or memory exhausted.
void ssclim(const int32_t* curve, const double* bounds, const double* target,
            const int32_t* max_dimension, const int32_t* max_count, int32_t* count,
            double* coefficients, int32_t* status);

// Grid surface over C1-consistent parameter lists in U and V (from the iso-curves at the
// middle of the other direction) and the same patch list.
// Arguments: grid in (SCA); angle tolerance in; result out (SCA); break list in U out; break list
// in V out; status out.
// Status: 0; 1 not an SCA, or memory exhausted; 2 any later failure; a negative warning of the
// half-length search.
void sskpcf(const int32_t* grid, const double* angle, int32_t* result, int32_t* breaks_u,
            int32_t* breaks_v, int32_t* status);

// A curve made into a one-constituent list (list-only flag non-zero: kind name "LCB") or
// composite curve over {0, 1} (kind name "SCR"); a CBL first gets a CRB. An SCR, an LCB of
// several constituents (or any LCB with the flag set) or any other kind is returned itself with
// the unchanged flag -1 and its own kind name.
//   curve      in
//   list_only  in       the list-only flag
//   unchanged  out      the unchanged flag
//   kind       out      kind name
//   result     out
//   status     out
//   kind_len   in       kind name length (3 used)
// Status: 0; 1 memory exhausted; 500 a pile read or write failed.
void vmgscr(const int32_t* curve, const int32_t* list_only, int32_t* unchanged, char* kind,
            int32_t* result, int32_t* status, int kind_len);
}

namespace qrk::composite {

// Writes the parameter list, the curve list and the composite curve over them (COD_PARAM 1,
// COD_REPAR 0); returns 0 or the failing writer's status.
int32_t write_composite_curve(std::span<const double> parameters, std::span<const int32_t> curves,
                              int32_t* result);

} // namespace qrk::composite
