// Continuity of composite grid surfaces (SCA) along iso lines, and its database driver.
//
// Iso-line direction: 1 an iso line u = constant, sampled along v (IDEN_LPRV); 2 v = constant,
// sampled along u (IDEN_LPRU). Sense: true when both lines are sampled in the same parameter
// order. Surface tolerance block (seven reals): DDPARNUL, KAEPSDIS, normal angle, first and
// second cross-derivative angles, KAMAXLEN, KPERCENT; the geometric test (scagcp) takes values
// 1, 2, 3, 6, 7, the parametric test (scakcp) values 1, 2, 4, 5.
//
//   scatkc(surface1, surface2, directions [2], parameters [2], same, geometric, sides [4],
//       tolerances [7], code, status): the smallest order along one iso line of each surface,
//       sampled at five points per span of surface 1 (the line's start excluded, its end
//       included). Status 0; 1 bad direction; 2 a parameter list cannot be read; 3 the lines have
//       different numbers of spans; 4 a point test failed. Reported as "SCATKC".
//   scagki(surface1, surface2, directions [2], parameters [2], sides [4], geometric,
//       tolerances [7], code, status): the same for two iso lines that may run either way, the
//       sense found from their end points (closed lines: from their points at one third); code -1
//       when the ends do not meet. Status 0; 1 bad direction, a failed evaluation, undecidable
//       ends or a failed comparison; 2 a parameter list cannot be read. Reported as "SCAGKI".
//   ssucnt(surface, geometric, direction, count, parameters, n, tolerances [7], codes, worst,
//       status): the order across every inner iso line of one direction: parameters [count] out
//       (the surface's parameters in that direction), codes [count - 2] out, worst the smallest
//       order (30 without an inner line); n is not used. Status 0; 1 bad direction; 2 read
//       failure; 3 a line comparison failed; 4 an iso line is broken (order -1; the walk stops
//       there). Reported as "SSUCNT".
//   ssucty(patch, kind, countU, countV, parametersU, parametersV, nU, nV, codesU, codesV,
//       worstU, worstV, status): the same on a database aggregate patch (120014) in both
//       directions, kind 1086 or 1087; countU = rows + 1, countV = columns + 1, nU and nV the
//       inner line counts; codes and worsts as continuity codes, and the overall worst code and
//       the per-line codes written on the patch (42, 103, 104 geometric; 121, 123, 124
//       parametric; a direction without inner line writes no array). Pile records live under the
//       mark "SSUCTY", released before return; the memos are flushed on every exit. Status 0;
//       -1 an inner iso line is broken (nothing written); 1 the patch cannot be converted; 2 an
//       attribute cannot be written; 3 the analysis failed; 4 a tolerance cannot be read or an
//       order has no code. Reported as "SSUCTY".
#pragma once

#include <cstdint>

extern "C" {
void scatkc(const int32_t* surface1, const int32_t* surface2, const int32_t* directions,
            const double* parameters, const int32_t* same, const int32_t* geometric,
            const int32_t* sides, const double* tolerances, int32_t* code, int32_t* status);
void scagki(const int32_t* surface1, const int32_t* surface2, const int32_t* directions,
            const double* parameters, const int32_t* sides, const int32_t* geometric,
            const double* tolerances, int32_t* code, int32_t* status);
void ssucnt(const int32_t* surface, const int32_t* geometric, const int32_t* direction,
            const int32_t* count, double* parameters, const int32_t* n, const double* tolerances,
            int32_t* codes, int32_t* worst, int32_t* status);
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
