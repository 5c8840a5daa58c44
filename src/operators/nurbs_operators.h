// The exported operator that rewrites an aggregate curve or patch as a NURBS in piecewise Bezier
// form, optionally after a check of its gaps and of its size.
#pragma once

#include <cstdint>

extern "C" {
// An aggregate curve (120008) or patch (120014) as a NURBS curve (120015) or surface (120016).
// Arguments: entity in; options in (0, or an option set of operator 130100: "CONTROL" integer,
// 1026 asks for the checks; "EPS_PUNCTUAL" real, default 1e-8).
// Returns: the NURBS, or an error label: 101 an entity in error or of another type; 1500
// options not an option set, or a key not allowed for 130100; 10002 an option cannot be read,
// or the measured length or area cannot be read; 15000 a tolerance, check or conversion
// failure; the measurement's own error label, unchanged. An exception gives 15000.
// Warnings (status word of the NURBS, with "CONTROL" 1026): -11130 a joint or inner iso line of
// more than one piece not C0 within DDSPANUL; -11115 the length or area below "EPS_PUNCTUAL",
// which replaces -11130 when both hold.
int32_t wiaggnub(const int32_t* entity, const int32_t* options);
}
