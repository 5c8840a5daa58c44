// The length, area and volume operator: the length of an aggregate curve, the area of an
// aggregate patch or a shell, or the volume of a solid, as a new database float list of one
// value. A value the entity already carries (W_FLT_LENGTH, W_FLT_AREA, W_FLT_VOLUME other than
// -1.0) is returned as it is. Faces are measured by boundary integration (face_mass.h, method 2,
// precision 1e-5), volume shares about the centroid of the first face of non-null area of each
// of the solid's envelopes; a patch limited to part of its equation is measured over its limits
// only.
//
// The operator pushes no name mark and clears no cache: the pile records its conversions write
// stay until the caller releases its own mark. The conversion memo is freed on every return.
#pragma once

#include <cstdint>

extern "C" {
// Arguments: label in (120008 aggregate curve, 120014 aggregate patch, 210002 shell, 210001
// solid; a warning it carries is no error); option set in (must be 0).
// Returns: the float list, or an error label carrying 101 another type, an input carrying an
// error other than 2, or a null argument; 10002 an input carrying error 2, or an attribute, count
// or element that cannot be read or converted; 1500 an option set given; 15000 the length, the
// side lines, a face over a patch or the measure of a face failed, or the measure is not finite;
// 10001 the float list cannot be created.
// Entry and exit traced at debug level 2 or more.
int32_t wsglav(const int32_t* label, const int32_t* options);
}
