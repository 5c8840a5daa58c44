// Flatness and straightness operators: one database curve or surface tested for a plane or a
// line, the shape found recorded on it (platform/database/shape_records.h).
//
// Results: a list (130003) of an integer list of one code, 1035 plane, 1030 line or 1025 none,
// and a float list of one value, the deviation measured when the shape was found, else -1.0 (also
// when the answer came from the object's records without a test); or an error label: 101 wrong
// type, 1022 wrong dimension, 1031 the surface degenerates to a line, 1032 a null size, 10001 an
// object or record could not be written, 10002 the input or a record could not be read, 15000
// the mark, the conversion, a tolerance or the recognition failed. Each pushes the name mark
// BLBZZ and converts its input; every return after the mark releases it and flushes the caches,
// and the conversion memo is always freed. Entry and exit traced at debug level 2 or more.
#pragma once

#include <cstdint>

extern "C" {
// Flatness of a curve (120005, 120006, 120008; tolerance ACSPACRB) or a surface (120011,
// 120012, 120014, 210002; AKSPACAR) in space, tested unless its support shape (curve) or shape
// (surface) is already 1035 or 1044. Planar: the plane (centroid, axis 3), an axis system and
// the inertia box (1021, attached as W_LBL_CONBOX) are recorded and the object's status
// cleared; not planar: 1044 recorded. A straight curve is planar with the warning -11114 on
// the result (also set, without a test, when the object's shape is 1030).
// Arguments: label in; options in (not read).
int32_t w1flat(const int32_t* label, const int32_t* options);

// Straightness of a curve (120005, 120006, 120008) of dimension 2 or 3 with ACSPACRB, unless
// its shape is already 1030. A line is recorded between its end points; in space, when no
// plane is recorded, also a plane through the first end point containing the line. The warning
// -11113 marks a line whose end point lies off the curve.
// Arguments: label in; options in (not read).
int32_t w1stra(const int32_t* label, const int32_t* options);
}
