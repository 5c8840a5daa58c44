// Parameter boxes of FOG faces and aggregate curves: a new box (110010, code 1019 W_CST_GLOBAL)
// of the first and last parameters, read back with wdrcbx.
#pragma once

#include <cstdint>

extern "C" {
// The box of a FOG face's support: corners (first u, first v) and (last u, last v), dimension 2.
// Arguments: face in.
// Returns: the box, or an error label: 101 not a FOG face, 2 a support or parameter list that
// cannot be read, 1 a full store.
int32_t wdrpbfog(const int32_t* face);

// The box of an aggregate curve's parameters: corners (first) and (last), dimension 1.
// Arguments: curve in.
// Returns: the box, or an error label: 101 not an aggregate curve, 2 a parameter list that
// cannot be read (an open curve), 1 a full store.
int32_t wdrpbacv(const int32_t* curve);
}
