// Bounding boxes of pile entities: any entity, the domain of a face in its support's
// parameter plane, and below them the boxes of one curve equation, one patch equation, one
// face, one envelope and one volume. Nothing is cached: every call recomputes.
//
// A box of dimension d holds one (minimum, maximum) pair per coordinate: box[2e], box[2e + 1].
// The empty box has every minimum at the largest real (aovor8) and every maximum at its
// negative. Box modes: 1 or 2 the box of the control polygon (curves) or control net
// (patches) of the piece within its limits; 3 (curves only) the box of the curve's extremes
// widened by ACSPACRB; the mode plus 10 boxes every frontier of a face and every envelope of a
// volume, without the 10 only the first (the outer loop, the first envelope). Every box
// encloses its piece.
//
// All arguments by address, status last (0 on entry). Every routine but vbtmg0 reports a
// non-zero status under its upper-case name (vblvc0 as "VBLVL0") and traces entry and exit at
// debug level 2 or more; the box is then incomplete and must not be used.
//
// This subsystem's routines called by the evaluation subsystem: vbtdx1 (the patch size measure).
#pragma once

#include <cstdint>

extern "C" {
// Box of any pile entity: a single entity, the constituents of a list or composite, the
// constituents of its first constituent (two levels of lists), or its first constituent (deeper).
// Arguments: label in; box mode in (1 to 3, or 11 to 13); box type in (1, along the axes); box out
// [2d], d the entity's space dimension (3 for an entity without constituents, which gets the
// empty box); status out.
// Status: 0; 1 label < 1, or memory exhausted; 2 bad mode; 3 bad type; 4 an element of a kind
// without a box; 5 constituents of different dimensions (or a dimension above 3); 100 a box,
// depth or dimension routine failed (its own status when above 100); 500 a record not read.
// Reported under "VBTMG0" on every return.
void vbtmg0(const int32_t* label, const int32_t* mode, const int32_t* type, double* box,
            int32_t* status);

// Parameter-plane box of a face's first frontier ("FACE") or of one frontier ("FRNT"), each
// element's plane curve boxed between its edge's limits. A frontier without elements gives the
// empty box.
//   label      in
//   word       in       "FACE" or "FRNT"
//   mode       in       box mode, 1 to 3
//   dimension  in       2
//   box        out      [4] reals umin, umax, vmin, vmax
//   status     out
//   word_len   in
// Status: 0; 1 bad mode or word, or memory exhausted; 2 dimension not 2; 3 a curve box failed; 11
// label < 1, an edge below 1 or a record not read.
void vbtdx1(const int32_t* label, const char* word, const int32_t* mode, const int32_t* dimension,
            double* box, int32_t* status, int word_len);

// Box of a curve equation between two parameters.
// Arguments: ECB label in; limits in [a, b]; box mode in (1 to 3); dimension in (the equation's,
// at most 3); box out [2d]; status out.
// Status: 0; 1 b < a, dimension above 3, bad mode, ACSPACRB not read, or memory exhausted; 2 the
// equation's dimension differs; 3 the box computation failed; 11 label < 1, no coefficient,
// dimension below 1 or more than 21 coefficients.
void vblcb0(const int32_t* equation, const double* limits, const int32_t* mode,
            const int32_t* dimension, double* box, int32_t* status);

// Box of a patch equation over a rectangle.
// Arguments: ECA label in; limits in (umin, umax, vmin, vmax); box mode in (1 or 2); dimension in
// (3); box out [6]; status out.
// Status: 0; 1 a reversed rectangle, dimension above 3, bad mode, a layout change failed, or
// memory exhausted; 2 dimension not 3 (asked or stored); 3 the restriction, control net or box
// failed; 11 label < 1, a count below 1 or above 21, or the equation not read.
void vblka0(const int32_t* equation, const double* limits, const int32_t* mode,
            const int32_t* dimension, double* box, int32_t* status);

// Box of a face (COD_GAUCH 1 planar, 2 general).
// Arguments: face label in; box mode in (1, 2, 11 or 12); dimension in (3); box out [6]; status
// out.
// Status: 0; 1 bad mode, or memory exhausted; 2 dimension not 3; 3 the planar or general face box
// failed; 11 label < 1 or COD_GAUCH unreadable or not 1 or 2.
void vblfa0(const int32_t* face, const int32_t* mode, const int32_t* dimension, double* box,
            int32_t* status);

// Box of a planar face: the union of the boxes of its frontiers' edges, each edge's equation
// between its limits.
// Arguments: as vblfa0 (mode less 10 in 1 to 3).
// Status: 0; 1 bad mode, or memory exhausted; 3 an edge box failed; 11 a record not read.
void vblfp0(const int32_t* face, const int32_t* mode, const int32_t* dimension, double* box,
            int32_t* status);

// Box of a general face: the box of its support patch over the parameter box of its first
// frontier (all frontiers with mode 11 or 12).
// Arguments: as vblfa0 (mode less 10 in 1 or 2).
// Status: 0; 1 bad mode, or memory exhausted; 3 the parameter box or the patch box failed; 11 a
// record not read.
void vblfq0(const int32_t* face, const int32_t* mode, const int32_t* dimension, double* box,
            int32_t* status);

// Union of the boxes of an envelope's faces.
// Arguments: envelope label in; box mode in (1 or 2); dimension in (3); box out [6]; status out.
// Status: 0; 1 bad mode, or memory exhausted; 2 dimension not 3; 3 a face box failed; 11 no face,
// or a record not read.
void vblen0(const int32_t* envelope, const int32_t* mode, const int32_t* dimension, double* box,
            int32_t* status);

// Union of the boxes of a volume's envelopes (the first, or all with mode 11 or 12), for a
// volume of COD_GAUCH 1 or 2.
// Arguments: volume label in; box mode in; dimension in (3); box out [6]; status out.
// Status: 0; 1 bad mode, or memory exhausted; 2 dimension not 3; 3 an envelope box failed; 11
// COD_GAUCH not 1 or 2, or a record not read. Reported under "VBLVL0".
void vblvc0(const int32_t* volume, const int32_t* mode, const int32_t* dimension, double* box,
            int32_t* status);
}
