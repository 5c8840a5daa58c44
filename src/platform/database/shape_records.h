// Shape records of curves and surfaces: the shape code (W_COD_SHAPE) and support-shape code
// (W_COD_SUPSHP) of an object with the objects they name (W_LBL_SHAPE, W_LBL_SUPSHP), and the
// plane, line, circle, axis placement and axis system objects recorded there.
//
// Surfaces are limited, oriented and aggregate patches and shells (120011, 120012, 120014,
// 210002); curves limited, oriented and aggregate curves (120005, 120006, 120008). A plane is
// recorded on a surface as its shape and on a curve as its support shape; a line and a circle
// on a curve as its shape. Codes: 1030 line, 1031 circle, 1035 plane, 1044 no plane (which
// clears the matching label). Objects made: plane 110007 (W_EQU_POINT, W_EQU_VECTOR), line
// 110012 (W_LBL_START, W_LBL_END), circle 110013 (W_LBL_AXCEN, W_LBL_START, W_LBL_END,
// W_FLT_RADIUS, W_FLT_ANGLE in degrees), axis placement 110006 (W_EQU_POINT, W_EQU_VECTOR), axis
// system 110008 (W_EQU_POINT, W_MTX_FLOAT the axes by columns).
//
// A writer on an object of another type leaves 101 on it, and 1 when an argument is bad or the
// store cannot take the new object (the statuses of objects.h); a creator returns an error
// label as the creators of geometry_writers.h do.
#pragma once

#include <cstdint>

extern "C" {
// The shape code of an object. Arguments: label in. Returns: the code, -1 when none.
int32_t wdnshp(const int32_t* label);
// The support-shape code of a curve. Arguments: label in. Returns: the code, -1 when none.
int32_t wdnsps(const int32_t* label);
// Writes the shape code (curve or surface); 1044 also clears W_LBL_SHAPE.
// Arguments: label in; code in.
void wdwshp(const int32_t* label, const int32_t* code);
// Writes the support-shape code (curve); 1044 also clears W_LBL_SUPSHP.
// Arguments: label in; code in.
void wdwsps(const int32_t* label, const int32_t* code);
// Makes a plane and records it: shape 1035 on a surface, support shape 1035 on a curve.
// Arguments: label in; point in [3]; normal in [3].
void wdwple(const int32_t* label, const double* point, const double* normal);
// Reads back the plane recorded on a surface or a curve. With none, 2 is left on the object
// and the outputs are untouched.
// Arguments: label in; point out [3]; normal out [3].
void wdrple(const int32_t* label, double* point, double* normal);
// Makes a line between two database points and records it on a curve with shape 1030.
// Arguments: label in; first in (point); second in (point).
void wdwlin(const int32_t* label, const int32_t* first, const int32_t* second);
// Makes a circle and records it on a curve with shape 1031.
// Arguments: label in; axis in (axis placement, or a point in the plane); first in (point);
// second in (point); radius in; angle in (degrees).
void wdwcir(const int32_t* label, const int32_t* axis, const int32_t* first, const int32_t* second,
            const double* radius, const double* angle);
// An axis placement. Arguments: dim in (3); centre in [3]; normal in [3].
// Returns: its label, or an error label (101 dim not 3).
int32_t wdlpax(const int32_t* dim, const double* centre, const double* normal);
// An axis system. Arguments: dim in (2 or 3); centroid in [dim]; axes in [dim x dim] by columns.
// Returns: its label, or an error label (101 dim not 2 or 3).
int32_t wdlaxs(const int32_t* dim, const double* centroid, const double* axes);
}
