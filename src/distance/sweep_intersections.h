// The sweep's intersection of two entities, kept with the intersection it rests on because the
// cut of a 2D curve against a face frontier calls it: the intersection points with a check that
// the first of them does not fall on a corner of the second entity.
//
// All arguments by address, status last and set to 0 on entry; a non-zero status is reported
// under "SHCINT"; entry and exit traced under "SHCINT" at debug level 2 or more. Not re-entrant.
#pragma once

#include <cstdint>

extern "C" {
// Intersection points of two entities (vintmg with fresh images), the first of which must not
// lie on a joint of the second entity where its unit tangent turns by more than 0.01 radian.
//   first   in   CRB, CBL, SCR, CAR or SCA
//   second  in   CRB, CBL or SCR; only a composite curve (SCR) has corners
//   tol     in   the intersection tolerance, also the side step that picks the constituents on
//                either side of a joint
//   lpt     out  the intersection points (LPT), each with IDEN_IMA1 on first and IDEN_IMA2 on
//                second; written whenever the intersection succeeded (also with status 1 for a
//                first code of 2, and with status 4); 0 otherwise
//   ier     out
// Status: 0; 1 the intersection failed or found nothing, its first point is an overlap (code 2),
// or the corner check could not read, locate or compare the tangents; 2 an empty point list with
// codes; 4 the first point lies on a corner of second.
void shcint2(const int32_t* first, const int32_t* second, const double* tol, int32_t* lpt,
             int32_t* ier);
}
