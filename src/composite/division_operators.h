// Division operators: the piece of a curve or patch inside a parameter box (database type
// 110010), as a new database object. The box's corners may come in either order; no option set
// is accepted. An exception stopped inside gives the error label 15000 (KESYST), reported under
// the operator's upper-case name.
#pragma once

#include <cstdint>

extern "C" {
// An oriented curve (120006) or aggregate curve (120008) cut by a box of dimension 1 (w1pdi1),
// an oriented patch (120012) or aggregate patch (120014) by a box of dimension 2 (w1pdi2). Mark
// "WAPDIV", released on every exit; memos flushed on entry and exit; an error result reported
// under "WAPDIV".
// Arguments: entity in; box in; options in.
// Returns: the piece, or an error label: 101 wrong entity type; the code of w1pdi1 or w1pdi2;
// 15000 an exception stopped.
int32_t wapdiv(const int32_t* entity, const int32_t* box, const int32_t* options);
// The piece [a, b] of a curve. The box may reach DDPARNUL beyond the curve's parameter range
// (an aggregate's first and last parameters, an oriented curve's limits). The piece keeps the
// curve's own parameters. A warning of the cutting travels on the piece. Mark VLBXX, released on
// every exit. The conversion memo is left to the caller's flush (wapdiv's).
// Arguments: curve in; box in; options in.
// Returns: the piece, or an error label: 102 box in error, 1022 box not of dimension 1, 1013 box
// thinner than DDPARNUL, 1200 box outside the curve's range, 1500 option set given, 2 failed read
// or conversion; the failures of the tolerance reads and of the cutting translated into exported
// codes (w9serr); 15000 an exception stopped.
int32_t w1pdi1(const int32_t* curve, const int32_t* box, const int32_t* options);
// The piece [min(p, r), max(p, r)] x [min(q, s), max(q, s)] of a patch for a box of corners
// (p, q) and (r, s), cut at the orders AKORDMXU and AKORDMXV with no test against the patch's
// range. Mark VLBXX, released on every exit.
// Arguments: patch in; box in; options in.
// Returns: the piece, or an error label as w1pdi1 (1022 for a box not of dimension 2, 1013 when
// either side is thinner than DDPARNUL).
int32_t w1pdi2(const int32_t* patch, const int32_t* box, const int32_t* options);
// wapdiv on an aggregate curve or patch; for a curve, the connections carried over to the
// piece: curves the curve lies on through connections are divided alike (or used as they are
// when inside the box), and points connected to the curve within DDPARNUL of the box are
// attached to the piece (moved onto the box's ends when just outside).
// Arguments: entity in; box in; options in.
// Returns: the piece, or an error label: wapdiv's; 101 an entity in error or of another type; 102
// box unreadable; 15000 a failed connection step or an exception stopped.
int32_t wapdivf(const int32_t* entity, const int32_t* box, const int32_t* options);
}
