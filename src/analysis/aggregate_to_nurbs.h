// Conversion of aggregate curves (120008) and aggregate patches (120014) into non-rational
// NURBS curves (120015) and surfaces (120016) in piecewise Bezier form: every piece is raised to
// the common order m and its Bezier poles are laid end to end; the knots repeat the first and
// last parameters m times and each inner one m - 1 times. Also the gap check of an aggregate's
// joints or inner iso lines.
//
// The routines return a label: the result, or an error label carrying the failure. An
// exception (memory exhausted) gives 15000. Pile records are left to the caller's name mark.
#pragma once

#include <cstdint>

extern "C" {
// An aggregate curve as a NURBS curve of the largest order of its constituents.
// Arguments: curve in (120008); options in (must be 0).
// Returns: the NURBS curve, or an error label: 102 options not 0; 101 a constituent cannot be
// read; 15000 a conversion or creation failure.
int32_t w1acnc(const int32_t* curve, const int32_t* options);
}

// Whether every joint of an aggregate curve, or every inner iso line of an aggregate patch, is
// at least C0 within distance (the parametric analysis; only the distance decides).
// Arguments: entity in; distance in; ok out (1 yes, 0 a gap).
// Returns: 0, or an error label: 101 an entity in error or of another type; 15000 any failure.
int32_t CheckAggregateContinuity(int32_t entity, double distance, int32_t& ok);

// An aggregate patch as a NURBS surface of the largest orders of its patches, poles U fastest.
// Arguments: patch in (120014); options in (must be 0).
// Returns: the NURBS surface, or an error label: 1500 options not 0; 101 a patch cannot be read
// (or is not 3D), or the surface cannot be created; 15000 a conversion failure.
int32_t AggregatePatchToNurbs(int32_t patch, int32_t options);
