// The iso-curve operator of aggregate patches.
#pragma once

#include <cstdint>

extern "C" {
// The iso-parameter curve of an aggregate patch (120014) as a new aggregate curve of one
// elementary curve per crossed constituent. Exactly one of u_value and v_value is a float list
// (110002), the other 0; its first value t asks for the iso-U curve (U = t, running along V, on
// the patch's V break list) or the iso-V curve (V = t, running along U, on its U break list). t is
// located on the breaks with the side offset side x 1e-8: at an interior break the default side
// takes the span that ends there, "ACCES_WAY" = W_CST_AFTER (1083) the span that starts there; t
// may lie 1e-8 beyond the first or last break. Options (0, or an option set of at most two items):
// "ACCES_WAY" W_CST_BEFORE (1082, the default) or W_CST_AFTER; "IMAGE" 0 (default) or 1: also
// make the image of the curve in the patch's global parameters and attach the curve to the patch
// through it by a FOG parameter connection. Works on the database only (no pile, no mark).
// Each curve lies where the grid evaluators put the surface at t (a reversed constituent is not
// mirrored) and carries its constituent's orientation code.
// Arguments: patch in; u_value in; v_value in; options in.
// Returns: the curve, or an error label: 101 not an aggregate patch; 102, 103 bad value
// arguments; 1500 bad option set (another key, more than two items); 1501 bad option value; 1200
// value outside the patch; 10001 creation failure; 10002 read failure; 15000 no memory (also for
// an exception stopped, reported under "WSISOCVF"). Objects made before a failure stay in the
// database.
int32_t wsisocvf(const int32_t* patch, const int32_t* u_value, const int32_t* v_value,
                 const int32_t* options);
}
