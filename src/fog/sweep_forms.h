// The FOG forms of the sweep operators' option sets and results: the option set copied with its
// supports converted to classical form, the classical result shell made into a G shell of one
// FOG face on the sweep's grid surface, and the smooth runs the shell's free edges form.
//
// Each reports a non-zero status of the label it returns under its own name ("STRPAR",
// "STRANSNF", "STRCON") through aerqrk. Objects made before a failure stay in the database.
#pragma once

#include <cstdint>

extern "C" {
// A copy of an option set, each item with its own kind (integer, real or text), the labels under
// "CHOICE_SUPPORT", "CHOICE_SUPPORT_P", "CHOICE_SUPPORT_D" and "CHOICE_SUPPORT_G" replaced by
// their classical forms (waifgnfg). Runs while the connector is open; the given set is left as
// it was.
// Arguments: options in (300000 or 0); code in (the operator code whose keys the set may hold).
// Returns: the new set; 0 for options 0; or an error label: 1500 a key not allowed for the code
// (or not an option set); 15000 a failed read or write, or a support whose conversion carries an
// error.
int32_t strpar(const int32_t* options, const int32_t* code);

// The classical shell a sweep returns, alone or as the second element of a two-element list,
// made into a G shell of one FOG face on the sweep's grid surface, bounded by the smooth runs of
// the shell's free edges (strcon) chained by washgrd ("SHAPE" = "UNKNOWN"). The free edges are
// imaged on the patch of the surface that carries their face. For a two-element list the first
// element is converted to FOG form (waenfgfg) under a connector of its own, opened and closed
// here, and the result is a new list of it and the G shell.
// Arguments: result in (210002, or a list 130001 of two labels whose second is that shell);
// surface in (120014, the grid whose patches carry the shell's faces).
// Returns: the G shell or the new list; the G shell carries the warning -12021 (KILOOP) when
// free edges were left out of its boundary (a second loop); or an error label 15000: any
// failure, also of strcon, washgrd or the connector, and a two-element list given while a
// connector is open (that connector left as it was).
int32_t stransnf(const int32_t* result, const int32_t* surface);

// The curves grouped into smooth runs: chains of curves meeting end to start with G1 or G2
// (wabcty, W_CST_G_CTY), each run an aggregate curve of the first oriented curve of each member
// with the parameters 0, 1, ..., m. The first run opens at the first curve without such a
// predecessor (c1 for a smooth closed loop); each next run at the first curve left whose start
// meets the end of the previous run with G0 exactly; the runs must close into a loop.
// Arguments: curves in [n] (aggregate curves); n in.
// Returns: a list (130001) of the runs in order, carrying the warning -12021 (KILOOP) when curves
// that no run reaches are left out; or an error label: 1200 the end of the last run does not
// meet the start of the first; 15000 no curve, work memory refused, or a failed continuity
// code or creation.
int32_t strcon(const int32_t* curves, const int32_t* n);
}
