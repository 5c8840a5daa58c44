// The G shell of one FOG face over an aggregate patch, bounded by the grid's own borders, by four
// given border curves or by a set of curves chained into a loop; and the chaining of aggregate
// curves end to start that it uses.
//
// KAEPSDIS is the distance below which two curve ends meet and the length below which a curve is
// refused. Both operators run under their name mark ("WASHGRD", "WASORTCR"), released on every
// exit and followed by the flush of the caches (sidini); entry and exit are traced at debug
// level 2 or more. Objects made before a failure stay in the database.
#pragma once

#include <cstdint>

extern "C" {
// A G shell (210014) of one FOG face on the patch, with one G boundary of G edges of code 1000.
// Arguments: patch in (120014); boundaries in (a list 130001 of at most 1000 aggregate curves
// of dimension 3, or 0 for the grid's borders); options in (0, or a set of exactly one item
// "SHAPE" = "SPECIAL" or "UNKNOWN").
//   no options or "UNKNOWN", boundaries 0: the grid's four iso borders;
//   "SPECIAL", four curves: the borders at u = umin, u = umax, v = vmin, v = vmax (curves 1 and
//     2 running in increasing v, 3 and 4 in increasing u), their corners meeting;
//   "UNKNOWN", a list: the curves as wasortcr chains them, each with its orientation there.
// The borders enter the G boundary in the order v = vmin (1010), u = umax (1010), v = vmax
// (1011), u = umin (1011); each G oriented edge holds the 2D image of its curve on the grid
// (wacv2dgr with "CHOICE_SUPPORT" = the patch).
// Returns: the G shell, or an error label: 101 the patch not an aggregate patch, or its pile
// conversion failed; 102 boundaries neither a list nor 0, or an element not an aggregate curve;
// 1013 a curve shorter than KAEPSDIS; 1022 a curve not of dimension 3; 1027 a curve only G0;
// 1028 a curve without a 2D image on the grid; 1030 "SPECIAL" corners further apart than
// KAEPSDIS; 1102 more than 1000 curves; 1200 the chained curves do not close; 1500 a list
// without options, or an option set other than the one item "SHAPE"; 1501 another "SHAPE"
// value, or "SPECIAL" without exactly four curves; 10001 the G shell carries an error; 10002 an
// element read with a non-zero status on the list; 15000 any other failure.
int32_t washgrd(const int32_t* patch, const int32_t* boundaries, const int32_t* options);

// The curves ordered into a chain, each starting where the previous one ends: curve 1 first
// (1010), then again and again the first unchained curve, in list order, whose start (1010) or
// else end (1011) lies closer than KAEPSDIS to the chain's free end.
// Arguments: curves in (a list 130001 of aggregate curves of dimension 3); options in (must be
// 0).
// Returns: a list (130001) of the ordered curves (a list 130001; for a single curve the given
// list itself) and their orientations (a list 130001 of one-element integer lists 110001, 1010
// or 1011), carrying the warning -12016 when the chain's free end lies further than KAEPSDIS
// from its start; or an error label: 101 not a list, or an element not an aggregate curve; 1013
// a curve shorter than KAEPSDIS; 1022 a curve not of dimension 3; 1027 no curve continues the
// chain; 1500 an option set given; 10001 the result lists cannot be made; 10002 an element read
// with a non-zero status on the list, or a curve's parameters not read; 15000 any other
// failure, also an empty list and work memory refused.
int32_t wasortcr(const int32_t* curves, const int32_t* options);
}
