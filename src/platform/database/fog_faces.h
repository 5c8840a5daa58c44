// FOG faces (210013): a face over an aggregate patch (its support), bounded by G boundaries,
// with its orientation on the support. A FOG face holds its support in W_PTR_SUPPOR, its
// orientation (1010 W_CST_SAME, 1011 W_CST_REVERS) in W_COD_ORIENT and its boundaries in
// W_ARR_LABELS (count W_NBR_ELEMEN); each object held gains a reference.
#pragma once

#include <cstdint>

extern "C" {
// A FOG face on an aggregate patch with n boundaries (each must name an object) and an
// orientation.
// Arguments: support in; n in; boundaries in [n]; orientation in (1010 or 1011).
// Returns: its label, or an error label: 101 the support is not an aggregate patch, 102 n < 0,
// 103 a boundary naming no object, 104 another orientation, 1 a full store or memory
// exhausted.
int32_t wdlfog(const int32_t* support, const int32_t* n, const int32_t* boundaries,
               const int32_t* orientation);

// The support (an aggregate patch) and orientation of a FOG face.
// Arguments: face in; support out; orientation out.
// Status (on the face): 101 not a FOG face; 2 a face without a support, or memory exhausted;
// the outputs are then left as they were.
void wdrspfog(const int32_t* face, int32_t* support, int32_t* orientation);
}
