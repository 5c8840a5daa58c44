// Degeneracy check of a patch: whether it collapses, within a tolerance, across one of its
// directions (a sliver left by a cut, or a patch of null width).
//
// Accuracy: the test is proved, not sampled: the patch over its limits is written in the
// Bernstein basis, and the distance of every point of a curve to its start is bounded by the
// largest distance between the control points of its row and the row's first one (convex
// hull); a patch is declared null only when that bound is within the tolerance, so a patch
// flagged is null for certain, and one whose true extent lies slightly below the tolerance may
// go unflagged by the gap between the control net and the surface.
#pragma once

#include <cstdint>

extern "C" {
// Whether the patch over its limits is null across the directions tested.
//   ld, lu, lv  in       leading sizes (ld >= d, lu >= nu, lv >= nv)
//   d           in       dimension (1 to 3)
//   nu, nv      in       counts (1 to 21)
//   c           in       [ld x lu x lv] block
//   limits      in       [4] reals (u0, u1, v0, v1), u0 != u1, v0 != v1
//   code        in       the directions tested: 1 along U, 2 along V, 3 both
//   tol         in       tolerance (>= 0)
//   flag        out      bit 1 (value 2) when every curve in U (v fixed) stays within the
//                        tolerance of its start, bit 2 (value 4) the same for the curves in V
//                        (u fixed), and the lowest bit when a direction tested is null (the
//                        patch is degenerate)
//   status      out
// Status: 0; 1 bad arguments (flag 0), or memory exhausted.
void mcafil(const int32_t* ld, const int32_t* lu, const int32_t* lv, const int32_t* d,
            const int32_t* nu, const int32_t* nv, const double* c, const double* limits,
            const int32_t* code, const double* tol, int32_t* flag, int32_t* status);
}
