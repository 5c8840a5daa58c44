// Intersection of a plane and a composite curve: the composite curve's parameters where its
// constituents meet the plane, each constituent cut by the polynomial root finder.
//
// All arguments by address, status last and set to 0 on entry; a non-zero status is reported
// under "IPLSCR"; entry and exit traced at debug level 2 or more. CODE and LPR are written only
// on success.
#pragma once

#include <cstdint>

extern "C" {
// Parameters on a composite curve of its points on a plane. A constituent lying in the plane
// gives no value. Roots within 10 DDPARNUL outside a constituent's [0, 1] are kept, clamped to
// its interval; values within DDPARNUL of one kept (a joint on the plane) are given once.
//   plane  in   the plane (PLN)
//   scr    in   the composite curve (SCR) of constituents of dimension 3, at most 21
//               coefficients each, unrestricted on [0, 1]
//   code   out  10 x (1 when values were found) + (0 no constituent in the plane, 1 some, 2 all)
//   lpr    out  the values (LPR), written only when there is one
//   ier    out
// Status: 0; 1 DDPARNUL, a kind, a count, an attribute or the parameter list not read or of the
// wrong kind, a constituent of more than 21 coefficients or not of dimension 3, a root outside
// the band, a parameter map or the result list failed, or LPR not written; 2 a constituent
// restricted to an interval other than [0, 1].
void iplscr(const int32_t* plane, const int32_t* scr, int32_t* code, int32_t* lpr, int32_t* ier);
}
