// Continuity of composite grid surfaces (SCA) along iso lines, and its database driver.
//
// Iso-line direction: 1 an iso line u = constant, sampled along v (IDEN_LPRV); 2 v = constant,
// sampled along u (IDEN_LPRU). Sense: true when both lines are sampled in the same parameter
// order. Surface tolerance block (seven reals): DDPARNUL, KAEPSDIS, normal angle, first and
// second cross-derivative angles, KAMAXLEN, KPERCENT; the geometric test (scagcp) takes values
// 1, 2, 3, 6, 7, the parametric test (scakcp) values 1, 2, 4, 5.
#pragma once

#include <cstdint>

extern "C" {
// The smallest order along one iso line of each surface, sampled at five points per span of
// surface 1 (the line's start excluded, its end included).
//   surface1    in       first grid surface (SCA)
//   surface2    in       second grid surface (SCA)
//   directions  in       [2] iso-line directions, one per surface
//   parameters  in       [2] reals, the constant parameter of each line
//   same        in       logical, the sense
//   geometric   in       logical
//   sides       in       [4] integers, -1 or +1 (as scagcp)
//   tolerances  in       [7] reals, the surface tolerance block
//   code        out      the smallest order
//   status      out
// Status: 0; 1 bad direction, or memory exhausted; 2 a parameter list cannot be read; 3 the
// lines have different numbers of spans; 4 a point test failed. Reported as "SCATKC".
void scatkc(const int32_t* surface1, const int32_t* surface2, const int32_t* directions,
            const double* parameters, const int32_t* same, const int32_t* geometric,
            const int32_t* sides, const double* tolerances, int32_t* code, int32_t* status);

// scatkc for two iso lines that may run either way, the sense found from their end points
// (closed lines: from their points at one third).
//   surface1    in       first grid surface (SCA)
//   surface2    in       second grid surface (SCA)
//   directions  in       [2] iso-line directions
//   parameters  in       [2] reals, the constant parameter of each line
//   sides       in       [4] integers, -1 or +1
//   geometric   in       logical
//   tolerances  in       [7] reals, the surface tolerance block
//   code        out      the smallest order; -1 when the ends do not meet
//   status      out
// Status: 0; 1 bad direction, a failed evaluation, undecidable ends, a failed comparison, or
// memory exhausted; 2 a parameter list cannot be read. Reported as "SCAGKI".
void scagki(const int32_t* surface1, const int32_t* surface2, const int32_t* directions,
            const double* parameters, const int32_t* sides, const int32_t* geometric,
            const double* tolerances, int32_t* code, int32_t* status);

// The order across every inner iso line of one direction of a grid surface.
//   surface     in       grid surface (SCA)
//   geometric   in       logical
//   direction   in       1 or 2
//   count       in       number of the surface's parameters in that direction
//   parameters  out      [count] reals, the surface's parameters in that direction
//   n           in       not used
//   tolerances  in       [7] reals, the surface tolerance block
//   codes       out      [count - 2] orders
//   worst       out      the smallest order (30 without an inner line)
//   status      out
// Status: 0; 1 bad direction, or memory exhausted; 2 read failure; 3 a line comparison failed; 4
// an iso line is broken (order -1; the walk stops there). Reported as "SSUCNT".
void ssucnt(const int32_t* surface, const int32_t* geometric, const int32_t* direction,
            const int32_t* count, double* parameters, const int32_t* n, const double* tolerances,
            int32_t* codes, int32_t* worst, int32_t* status);

// ssucnt on a database aggregate patch (120014) in both directions, the overall worst code and
// the per-line codes written on the patch (42, 103, 104 geometric; 121, 123, 124 parametric; a
// direction without inner line writes no array). Pile records live under the mark "SSUCTY",
// released before return; the memos are flushed on every exit.
//   patch         in     aggregate patch (120014)
//   kind          in     1086 geometric or 1087 parametric
//   count_u       in     rows + 1
//   count_v       in     columns + 1
//   parameters_u  out    [count_u] reals
//   parameters_v  out    [count_v] reals
//   n_u           in     inner U line count
//   n_v           in     inner V line count
//   codes_u       out    [n_u] continuity codes
//   codes_v       out    [n_v] continuity codes
//   worst_u       out    worst continuity code in U
//   worst_v       out    worst continuity code in V
//   status        out
// Status: 0; -1 an inner iso line is broken (nothing written); 1 the patch cannot be converted,
// or memory exhausted; 2 an attribute cannot be written; 3 the analysis failed; 4 a tolerance
// cannot be read or an order has no code. Reported as "SSUCTY".
void ssucty(const int32_t* patch, const int32_t* kind, const int32_t* count_u,
            const int32_t* count_v, double* parameters_u, double* parameters_v, const int32_t* n_u,
            const int32_t* n_v, int32_t* codes_u, int32_t* codes_v, int32_t* worst_u,
            int32_t* worst_v, int32_t* status);
}

namespace qrk::analysis {

// The seven-value surface block read from the tolerance context as ssucty fills it: DDPARNUL,
// KAEPSDIS, EPSANGN1, 50 x EPSNK1GR, 50 x EPSNK2GR, KAMAXLEN, KPERCENT; false on a failed read.
bool read_iso_tolerances(double* block);

} // namespace qrk::analysis
