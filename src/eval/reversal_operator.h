// The reversal operator of aggregate curves.
#pragma once

#include <cstdint>

extern "C" {
// The reversal of an aggregate curve (120008): a new aggregate curve over the same parameter
// interval running the other way, its constituents in reverse order with switched orientations
// (new oriented curves on the same limited curves), the parameters mirrored (p becomes
// p1 + pN - p, so that the list increases from p1 to pN again), the shape codes of each
// constituent and the curve's own codes, closure, parametrisation, distribution and length copied
// when set, and the connections of the curve carried over with mirrored parameters: a point
// connected at x is connected to the reversal at the mirror of x; on each support the curve lies
// on, the reversal lies through the reversal of the curve's image; each link once. The input is
// not changed.
// Arguments: curve in; options in (must be 0).
// Returns: the reversal, carrying warning -12022 when the curve has shape data or per-joint
// continuity codes that are not carried over; or an error label: 101 not an aggregate curve, 1500
// option set given, 10001 creation failure, 10002 read failure, 15000 other failures (an
// exception stopped among them, reported under "WACVORIEN"). Objects made before a failure stay
// in the database.
int32_t wacvorien(const int32_t* curve, const int32_t* options);
}
