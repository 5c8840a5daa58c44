// Parameter of a point on a composite curve: through the images the point carries, or, when
// none lies on the curve, through the minimum distance to it.
//
// All arguments by address, status last and set to 0 on entry; a non-zero status is reported
// under "SPTSCR".
#pragma once

#include <cstdint>

extern "C" {
// Global parameter on a composite curve of a point (a PNT, or the k-th point of an LPT).
//   scr     in      the composite curve (SCR, linearly parametrised)
//   pnt     in/out  [2] (label, k): a PNT (k unused) or an LPT and the rank k of the point;
//                   with option bit 0 and a PNT, the label becomes the curve's closest point
//   tol     in      the distance tolerance
//   dmax    in      the distance bound of the search (negative: none)
//   opt     in      bit 0: hand back the closest point
//   t       out     the parameter (not written when the search finds nothing)
//   flag    out     -1 the point is on the curve (an image on it, or a distance within tol); 0 not
//   ier     out
// Status: 0; 1 a failed read, tag, distance search or conversion; 2 not an SCR, a designation of
// another kind, or k outside the list.
void sptscr(const int32_t* scr, int32_t* pnt, const double* tol, const double* dmax,
            const int32_t* opt, double* t, int32_t* flag, int32_t* ier);
}
