// Flatness, straightness, circle and shape operators: one database curve or surface tested for
// a plane, a line or a circle, the shape found recorded on it (platform/database/shape_records.h).
// The shape operator washev, which the sweep calls, chains the three tests.
//
// Results: a list (130003) of an integer list of one code, 1035 plane, 1030 line, 1031 circle or
// 1025 none,
// and a float list of one value, the deviation measured when the shape was found, else -1.0 (also
// when the answer came from the object's records without a test); or an error label: 101 wrong
// type or a null label (washev: or null options), 1022 wrong dimension, 1031 the surface
// degenerates to a line, 1032 a null size, 1033 an arc with an inconsistent number of turns, 10001
// an object or record could not be written, 10002 the input or a record could not be read, 15000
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
// Arguments: label in; options in (not read, may be null).
int32_t w1flat(const int32_t* label, const int32_t* options);

// Straightness of a curve (120005, 120006, 120008) of dimension 2 or 3 with ACSPACRB, unless
// its shape is already 1030. A line is recorded between its end points; in space, when no
// plane is recorded, also a plane through the first end point containing the line. The warning
// -11113 marks a line whose end point lies off the curve.
// Arguments: label in; options in (not read, may be null).
int32_t w1stra(const int32_t* label, const int32_t* options);

// Circle or circular arc of a curve (120005, 120006, 120008) of dimension 2 or 3, unless its
// shape is already 1031: tolerances ACSPACRB and max(min(EPSCIR, 1, 0.01 L), ACSPACRB), EPSCIR
// the circle tolerance of precision 0.001 and L the length. In space a recorded plane (support
// shape 1035) is the circle's plane. A circle is recorded with its end points (the same point
// for a closed circle), radius and angle in degrees about an axis placement (a point in 2D). In
// space a planar curve also gets its plane (at the centre, or the centroid when no circle)
// unless one was recorded, and a curve found not planar the support shape 1044 unless one was
// recorded. A straight curve records nothing and answers 1025.
// Arguments: label in; options in (not read, may be null).
int32_t w1crcl(const int32_t* label, const int32_t* options);

// Shape evaluation (operator 60100): the shapes still open among those asked ("SHAPE" "PLANE",
// "LINE" or "CIRCLE"; all without an option set) are tested in that order by w1flat, w1stra and
// w1crcl, after what the object's shape and support shape already say. An aggregate curve must
// be continuous in position, and tangent-continuous for the circle test (else that test is
// skipped); the continuity order found serves this call alone and writes no attribute. A curve
// of the plane has no flatness, unless asked for alone.
// Arguments: label in (120006, 120008, 120012, 120014, 210002); options in (300000, or 0).
// Returns: the result of the last test that found its shape (of the last that ran when none
// did), or a new [code, -1.0] list when the records answered; or an error label: 101 another
// type; 1027 an aggregate not continuous in position; 1500 the set refused, carrying a status
// or without "SHAPE"; 1501 another "SHAPE"; 1502 other than "PLANE" asked of a surface; 10001 a
// list could not be made; 10002 the input, the set or a result could not be read; 15000 the
// continuity check failed; a test's error label unchanged. An error's mnemonic is printed with
// the operator's name. No name mark of its own: each
// test, and each continuity check, marks and releases the pile.
int32_t washev(const int32_t* label, const int32_t* options);
}
