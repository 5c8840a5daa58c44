// FOG topology below and above the faces: G edges (210010), G oriented edges (210011), G
// boundaries (210012) and G shells (210014), their creators and readers.
//
// What each holds:
//   G edge           W_PTR_RELDAT its 3D aggregate curve, W_COD_GEOCON its code (1000
//                    W_CST_FREE: it bounds one face; 1001 to 1003: G0, G1, G2 between two)
//   G oriented edge  W_PTR_RELDAT its G edge, W_LBL_2DCURV its 2D aggregate curve in the face
//                    support's parameters, W_COD_ORIENT 1010 or 1011
//   G boundary       W_ARR_LABELS its G oriented edges (count W_NBR_ELEMEN), in order
//   G shell          W_ARR_LABELS its FOG faces (count W_NBR_ELEMEN), in order
// Each object held gains a reference. A FOG face (fog_faces.h) records in W_PTR_HERDAT the
// first G shell made on it, which holds no reference on the shell.
//
// Creators return the new label or an error label carrying 100 + the position of the first bad
// argument, or 1 when the store is full or memory is exhausted (the creator errors). Readers
// (k, j from 1) leave on the object asked about 101 when it is of the wrong type and 2 for an
// index outside 1 to the count or a part missing or of the wrong type, and then write nothing
// (the reader statuses).
#pragma once

#include <cstdint>
#include <span>

extern "C" {
// A G edge on a 3D aggregate curve.
// Arguments: code in (1000 to 1003); curve in (a closed 3D aggregate curve).
// Returns: its label, or an error label: 101 another code, 102 not a 3D aggregate curve, 1.
int32_t wdleog(const int32_t* code, const int32_t* curve);

// A G oriented edge: a G edge with its 2D curve on a face and its orientation there.
// Arguments: edge in (G edge); curve in (a closed 2D aggregate curve); orientation in (1010 or
// 1011).
// Returns: its label, or an error label: 101 not a G edge, 102 not a 2D aggregate curve, 103
// another orientation, 1.
int32_t wdloeg(const int32_t* edge, const int32_t* curve, const int32_t* orientation);

// A G boundary of n oriented edges.
// Arguments: n in (>= 0); edges in [n] (G oriented edges).
// Returns: its label, or an error label: 101 n < 0, 102 an edge not a G oriented edge, 1.
int32_t wdlbng(const int32_t* n, const int32_t* edges);

// A G shell of n FOG faces; each face not yet in a shell records it in W_PTR_HERDAT.
// Arguments: n in (>= 0); faces in [n] (FOG faces).
// Returns: its label, or an error label: 101 n < 0, 102 a face not a FOG face, 1.
int32_t wdlshg(const int32_t* n, const int32_t* faces);

// The number of FOG faces of a G shell.
// Arguments: shell in; n out.
// Status (on the shell): the reader statuses.
void wdrnfshg(const int32_t* shell, int32_t* n);

// The k-th FOG face of a G shell.
// Arguments: shell in; k in; face out.
// Status (on the shell): the reader statuses.
void wdr1fshg(const int32_t* shell, const int32_t* k, int32_t* face);

// The 3D curve and code of a G edge.
// Arguments: edge in; curve out (3D aggregate curve); code out (1000 to 1003).
// Status (on the edge): the reader statuses.
void wdrspeog(const int32_t* edge, int32_t* curve, int32_t* code);
}

namespace qrk::db {

class QrkObject;

// A new object of the type holding the labels in W_ARR_LABELS, each gaining a reference; null
// when the store is full.
QrkObject* make_holder(int32_t type, std::span<const int32_t> labels);

// Element k (from 1) of the object's W_ARR_LABELS when it names an object of the type; else 0,
// with status 2 left on the object.
int32_t held_element(QrkObject& holder, int32_t k, int32_t type);

} // namespace qrk::db
