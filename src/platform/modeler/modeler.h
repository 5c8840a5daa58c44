// The newer modeler's layer: its pole converters of composite polynomial curves and grids of
// polynomial patches, its vectors' parallel test and its trace stream, as this library's own
// small types. The layer is internal: nothing of it is exported.
//
// May include: platform/runtime, platform/system, platform/database, platform/math.
// Exceptions: none.
//
// Came from elsewhere: nothing.
//
// Families:
//   math_vector.h: The newer modeler's vectors, as far as the pole converter tests parallel
//   polynomial_to_poles.h: The newer modeler's pole converters
//   trace_stream.h: The newer modeler's trace stream
#pragma once

#include "platform/modeler/math_vector.h"
#include "platform/modeler/polynomial_to_poles.h"
#include "platform/modeler/trace_stream.h"
