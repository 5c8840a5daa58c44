// Circle recognition of a plane or space curve: a space curve is found planar (or taken in a
// plane given beforehand), carried into that plane's frame and flattened, and the arc fit
// (arc_fit.h) decides; its centre, end points and swept angle are carried back into space.
//
// All arguments by address, status last (0 on entry), reported under "SCIRCR" when non-zero;
// entry and exit traced at debug level 2 or more. Logicals: -1 true, 0 false. Calls into the
// evaluation subsystem: vlnmg0 (and, through the arc fit, its evaluators).
#pragma once

#include <cstdint>

extern "C" {
// Whether a curve is a circle or a circular arc within (length, deviation) tolerances, the arc
// fit refusing radii above 100000.0. Several turns count as one, ending where they start.
//   curve         in      CRB, CBL, LCB (of one curve) or SCR, of dimension dim
//   tols          in      [2] (length, deviation)
//   dim           in      2 or 3
//   plane_given   in      logical (dim 3): the plane below holds the curve
//   plane_point   in      [3]
//   plane_normal  in      [3]
//   circle        out     logical
//   planar        out     logical
//   centre        out     [dim], the circle's centre (the plane's origin when planar but no
//                         circle)
//   normal        out     [3] (dim 3 only), the plane's unit normal
//   points        out     [2] PNT labels of the start and end points (0 unless a circle)
//   theta         out     the signed swept angle in degrees (+-360 for a closed circle)
//   radius        out
//   deviation     out
//   status        out
// Status: 0; -12 the curve is straight (a segment, a straight space curve or an arc flat
// within the deviation tolerance); 1 wrong kind or dimension, an LCB of several curves, the
// normalisation failed or the flattened curve could not be written; 2 the length failed; 3 the
// plane basis or the planarity test failed; 4 the map or its inverse failed; 5 the arc fit
// failed; 13 the curve is too short; 14 an arc with an inconsistent number of turns; 500 a
// record access.
void scircr(const int32_t* curve, const double* tols, const int32_t* dim,
            const int32_t* plane_given, const double* plane_point, const double* plane_normal,
            int32_t* circle, int32_t* planar, double* centre, double* normal, int32_t* points,
            double* theta, double* radius, double* deviation, int32_t* status);
}
