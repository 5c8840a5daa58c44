// Continuity order check of an aggregate curve with the chaining tolerances of the curve
// services (the analysis subsystem's, here because it calls the discontinuity breaks and the
// chaining and the shape operators above call it).
//
// No trace, no name mark, no flush: the pile records it makes stay under its caller's mark.
#pragma once

#include <cstdint>

extern "C" {
// Whether an aggregate curve is continuous up to the order its option set asks ("ORDER": 1001,
// 1002, 1003, 1045 or 1046; 1046 when the key holds no value), and if not up to which order:
// geometric orders by chaining the constituents (scntrd with sxrcb5; a joint holds only between
// constituents that follow one another as given, none turned round), parametric ones by the
// breaks of orders 0 and 1 (sscdcn, the first derivatives compared by the angle between them
// and by their relative lengths). Position tolerance DRRACPAR in 2D, DRRACSPA otherwise;
// tangent CBVARTGT (degrees), curvature CBVARCRB; 1000.0 in the slots an order does not use.
// Arguments: curve in (120008); options in (300000).
// Returns: an integer list of one code, the highest order up to the wanted one that every joint
// holds (1007 when a position breaks), with the warning -11115 when below the wanted order; one
// constituent gives the wanted order. Or an error label: 101 not an aggregate curve or no
// constituent; 1500 no key, a first key other than "ORDER", or an order outside the list;
// 10002 the curve or the set cannot be read (an "ORDER" holding another kind of value); 10001
// the result cannot be made; 15000 a tolerance, the conversion, a break list, the chaining or
// memory failed.
int32_t wscnhc(const int32_t* curve, const int32_t* options);
}
