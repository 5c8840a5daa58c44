// Local characteristics operators: the point of an aggregate curve or patch at a parameter
// point and, on request, its differential characteristics, as a database local-characteristics
// object (110017 for a curve, 110018 for a patch) on a new point.
//
// The parameter point is a database point (110004) whose coordinates are the parameters (one on
// a curve, two on a patch). Options (an option set, checked against the operator's code):
//   "ACCES_WAY" (walccv), "ACCES_WAY_U", "ACCES_WAY_V" (walcgs): W_CST_BEFORE 1082 (default)
//       evaluates from before a break, W_CST_AFTER 1083 from after it (offset side x DDPARNUL);
//   "CODE_ORDER": 1001 the point only (default), 1002 also the tangent (curve) or unit normal
//       (patch), 1003 also the normal direction and curvature (curve) or the principal
//       directions and curvatures (patch), 1081 (curve only) also the two third-order values;
//   "IMAGE": 0 (default), 1 the result point connected to the input through the parameter point.
// Another value gives 1501. The result carries the warning the evaluation raised: -11105,
// -11114, -11122, -11123, -11124, -11126 on a curve; -10000, -11124, -11125 on a patch. An
// exception inside an operator gives the error label 15000.
#pragma once

#include <cstdint>

extern "C" {
// Local characteristics on an aggregate curve (120008), operator code 60300. The parameter may
// lie DDPARNUL beyond the first or last break. Mark "WALCCV"; memos flushed on entry and exit.
// Arguments: curve in; point in (the parameter point); options in (option set or 0).
// Returns: the local-characteristics object, or an error label: 101 wrong curve, 102 wrong
// point, 1022 a point not of dimension 1, 1200 parameter outside the curve, 1500 rejected
// option set, 1501 invalid option value, 10001 creation failure, 10002 read failure, 15000
// other failures; an error result reported under "WALCCV".
int32_t walccv(const int32_t* curve, const int32_t* point, const int32_t* options);

// walccv, the result point attached, when "IMAGE" is 1, by a FOG parameter connection on the
// curve instead.
// Arguments and returns as walccv; 15000 also when the connection fails.
int32_t walccvf(const int32_t* curve, const int32_t* point, const int32_t* options);

// Local characteristics on an aggregate patch (120014), operator code 60301; a point of
// dimension 2; u and v may lie (b - a) x DDPARNUL beyond the U range [a, b] and likewise in V.
// "CODE_ORDER" 1081 gives 1501. Mark "WALCGS"; memos flushed on exit only; no end report.
// Arguments: patch in; point in (the parameter point); options in (option set or 0).
// Returns: the local-characteristics object, or an error label as walccv.
int32_t walcgs(const int32_t* patch, const int32_t* point, const int32_t* options);

// The start and end points of an aggregate curve, through walccv.
// Arguments: curve in (aggregate curve); ends out ([2] point labels); status out.
// Status: 0; 1 not an aggregate curve (or one in error); 5 local characteristics failed, or
// memory exhausted; 6 read failure; 7 point creation failure.
void sexptco(const int32_t* curve, int32_t* ends, int32_t* status);
}
