// FOG faces (210013): a face over an aggregate patch (its support), bounded by G boundaries
// (fog_topology.h), with its orientation on the support, and the reads down to its oriented
// edges. A FOG face holds its support in W_PTR_RELDAT, where the conversion to the pile puts the
// normalised support in its place; the G shell it belongs to in W_PTR_HERDAT (0 until a shell is
// made on it); its orientation (1010 W_CST_SAME, 1011 W_CST_REVERS) in W_COD_ORIENT and its
// boundaries in W_ARR_LABELS (count W_NBR_ELEMEN). The support and the boundaries gain a
// reference. A face of no boundary is accepted: the shell check reports it.
//
// This layout replaces an earlier one of ours, which kept the support in W_PTR_SUPPOR and took
// any object as a boundary: the connector and the shell check read attribute 36.
//
// Readers (k, j from 1) leave on the face 101 when it is not a FOG face and 2 for an index
// outside 1 to the count or a part missing or of the wrong type, and then write nothing (the
// reader statuses).
#pragma once

#include <cstdint>

extern "C" {
// A FOG face on an aggregate patch with n G boundaries and an orientation.
// Arguments: support in; n in; boundaries in [n]; orientation in (1010 or 1011).
// Returns: its label, or an error label: 101 the support is not an aggregate patch, 102 n < 0,
// 103 a boundary not a G boundary, 104 another orientation, 1 a full store or memory
// exhausted.
int32_t wdlfog(const int32_t* support, const int32_t* n, const int32_t* boundaries,
               const int32_t* orientation);

// The support (an aggregate patch) and orientation of a FOG face.
// Arguments: face in; support out; orientation out.
// Status (on the face): the reader statuses.
void wdrspfog(const int32_t* face, int32_t* support, int32_t* orientation);

// The number of G boundaries of a FOG face.
// Arguments: face in; n out.
// Status (on the face): the reader statuses.
void wdrnbfog(const int32_t* face, int32_t* n);

// The k-th G boundary of a FOG face.
// Arguments: face in; k in; boundary out.
// Status (on the face): the reader statuses.
void wdrbng(const int32_t* face, const int32_t* k, int32_t* boundary);

// The number of oriented edges of the face's k-th boundary.
// Arguments: face in; k in; n out.
// Status (on the face): the reader statuses.
void wdrnebng(const int32_t* face, const int32_t* k, int32_t* n);

// The j-th oriented edge of the face's k-th boundary: its G edge, its 2D aggregate curve in the
// support's parameters and its orientation code.
// Arguments: face in; k in; j in; edge out; curve out; orientation out.
// Status (on the face): the reader statuses.
void wdr1ebng(const int32_t* face, const int32_t* k, const int32_t* j, int32_t* edge,
              int32_t* curve, int32_t* orientation);
}
