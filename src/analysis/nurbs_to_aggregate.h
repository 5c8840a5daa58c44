// Conversion of database NURBS curves (120015) and surfaces (120016) in Bezier form into
// aggregate curves (120008) and aggregate patches (120014): each knot span inside the NURBS's
// range becomes one oriented curve or patch over [0, 1], restricted to the part of the span
// inside the range; the aggregate's parameters are the span ends clipped to the range.
//
// Bezier form, in each direction with np poles, order o >= 2 and knots t1..tnk: nk = np + o, the
// knots increasing, the end knots of multiplicity o and every inner one of multiplicity o - 1
// (so that (np - 1) is divisible by (o - 1)); non-rational: every weight within 1e-4 of the
// first. Breaks are the distinct knots; the poles of span k start at pole (k - 1)(o - 1) + 1.
//
// The routines return a label: the result, or an error label carrying the failure. An exception
// (memory exhausted) gives the routine's last-listed creation failure. No pointer argument may
// be null: NurbsKnotArcs's range and firstlast, like the C routines' arguments, are always given.
//
// This subsystem's routines called from above: winubagg (the translators, the plate
// deformation).
#pragma once

#include <cstdint>

extern "C" {
// A NURBS curve or surface as an aggregate curve or patch.
// Arguments: entity in (120015 or 120016); options in (must be 0).
// Returns: the aggregate, or an error label: 1500 options not 0 (tested first); 100 an entity
// in error or of another type; else the error of w1ncac or NurbsSurfaceToAggregate.
int32_t winubagg(const int32_t* entity, const int32_t* options);

// A NURBS curve as an aggregate curve.
// Arguments: curve in (120015); options in (must be 0).
// Returns: the aggregate curve, or an error label: 102 options not 0; 101 the NURBS cannot be
// read (a pole of another dimension too) or is refused by w0ncac (its code on the NURBS); 1
// an equation, limited curve, oriented curve or the aggregate cannot be created.
int32_t w1ncac(const int32_t* curve, const int32_t* options);

// Validates a NURBS curve and gives what its conversion needs.
// Arguments: curve in; spans out; breaks out (float list); limits out (float list); first out;
// last out (span indices, from 1).
// Status (the NURBS's own status word, wdwerr): 0; 101 no pole or the NURBS cannot be read; 102
// weights not one per pole or not all within 1e-4 of the first; 103 knot count other than
// poles + order, or knots unreadable or not in Bezier form; 104 order below 2; 105 range empty
// or outside the knots; 15000 a list cannot be written.
void w0ncac(const int32_t* curve, int32_t* spans, int32_t* breaks, int32_t* limits, int32_t* first,
            int32_t* last);
}

// A NURBS surface as an aggregate patch (the options are tested by winubagg).
// Arguments: surface in (120016); options in (not used).
// Returns: the aggregate patch, or an error label: 101 the NURBS cannot be read, its pole matrix
// is empty, a pole is not 3D, its weights are rational or not of the pole counts' orders, or a
// direction is refused by NurbsKnotArcs; 15000 a conversion or creation failure; 102 the patch
// matrix or the aggregate cannot be completed.
int32_t NurbsSurfaceToAggregate(int32_t surface, int32_t options);

// Validates one direction of a NURBS surface.
// Arguments: knots in (float list); range in [2]; poles in (count); order in; spans out;
// breaks out (float list); limits out (float list); firstlast out [2] (span indices, from 1).
// Returns: 0, or an error label: 101 knot count other than poles + order; 102 range empty or
// outside the knots; 105 order below 2, knots not in Bezier form or unreadable; 15000 a list
// cannot be written.
int32_t NurbsKnotArcs(int32_t knots, const double* range, int32_t poles, int32_t order,
                      int32_t& spans, int32_t& breaks, int32_t& limits, int32_t* firstlast);
