// Classical topology: edges (210007), sides (210006), boundaries (210005), faces (210004),
// envelopes (210003), shells (210002) and solids (210001).
//
// What each holds:
//   edge      W_PTR_HERDAT curve equation, W_ARR_U_BOX (u0, u1), W_COD_WARPIN warping,
//             W_COD_GEOCON adjacency (W_CST_FREE, G0, G1, G2)
//   side      W_PTR_RELDAT edge, W_PTR_HERDAT curve equation, W_COD_ORIENT
//   boundary, face, envelope, shell, solid   W_ARR_LABELS their parts (sides, boundaries,
//             faces, faces, envelopes), appended with wdwlis while open
//   face      W_COD_ORIENT, W_COD_WARPIN and W_PTR_RELDAT the carrying patch equation
//   shell, solid   W_COD_WARPIN
// Creators answer an error label (the creator errors) carrying 100 + the position of the first
// bad argument, or 1 when the store is full or memory is exhausted. Closing (the closing
// statuses, on the object): 1 an object that is not open, a face on something other than a
// patch equation or with an orientation other than 1010 or 1011, or memory exhausted; 101 a
// wrong type. Readers as in geometry_readers.h (the reader statuses); those of parts take the
// caller's capacity in count and give the number held there: more than the capacity (or a
// capacity below 0) writes nothing and leaves status 2 on the object.
#pragma once

#include <cstdint>

extern "C" {
// An edge on a curve equation over (u0, u1) with its warping and adjacency codes.
// Arguments: warping in; adjacency in; range in [2]; equation in.
// Returns: its label, or an error label (the creator errors).
int32_t wdledg(const int32_t* warping, const int32_t* adjacency, const double* range,
               const int32_t* equation);

// What an edge holds.
// Arguments: edge in; warping out; adjacency out; range out [2]; equation out.
// Status (on the edge): the reader statuses.
void wdredg(const int32_t* edge, int32_t* warping, int32_t* adjacency, double* range,
            int32_t* equation);

// A side of an edge with a curve equation and an orientation.
// Arguments: edge in; equation in; orientation in (1010 or 1011).
// Returns: its label, or an error label (the creator errors).
int32_t wdlsar(const int32_t* edge, const int32_t* equation, const int32_t* orientation);

// What a side holds.
// Arguments: side in; edge out; equation out; orientation out.
// Status (on the side): the reader statuses.
void wdrsar(const int32_t* side, int32_t* edge, int32_t* equation, int32_t* orientation);

// Open an empty boundary, face, envelope, shell or solid, to be filled with wdwlis.
// Arguments: the object out (its label, or an error label).
// Status: the creator errors.
void wdobnd(int32_t* boundary);
void wdofac(int32_t* face);
void wdoenv(int32_t* envelope);
void wdoshl(int32_t* shell);
void wdosld(int32_t* solid);

// Close an open boundary or envelope.
// Arguments: the object in.
// Status (on it): the closing statuses.
void wdxbnd(const int32_t* boundary);
void wdxenv(const int32_t* envelope);

// Closes an open face on its carrying patch equation.
// Arguments: face in; orientation in (1010 or 1011); warping in; equation in.
// Status (on the face): the closing statuses.
void wdxfac(const int32_t* face, const int32_t* orientation, const int32_t* warping,
            const int32_t* equation);

// Close an open shell or solid with its warping code.
// Arguments: the object in; warping in.
// Status (on it): the closing statuses.
void wdxshl(const int32_t* shell, const int32_t* warping);
void wdxsld(const int32_t* solid, const int32_t* warping);

// A closed shell of n faces with its warping code (the conversions pass -1).
// Arguments: warping in; n in (>= 0); faces in [n] (faces 210004).
// Returns: its label, or an error label: 102 n < 0, 103 a label not a face, 1.
int32_t wdlshl(const int32_t* warping, const int32_t* n, const int32_t* faces);

// What a shell holds: its warping code and its faces.
// Arguments: shell in; warping out; count in (capacity) / out (faces held); faces out [count].
// Status (on the shell): the reader statuses.
void wdrshl(const int32_t* shell, int32_t* warping, int32_t* count, int32_t* faces);

// What a face holds: its orientation (1010 or 1011), a second output always 0, its boundaries
// and its carrying patch equation.
// Arguments: face in; orientation out; other out; count in (capacity) / out; boundaries out
// [count]; equation out.
// Status (on the face): the reader statuses.
void wdrfac(const int32_t* face, int32_t* orientation, int32_t* other, int32_t* count,
            int32_t* boundaries, int32_t* equation);

// The sides of a boundary (wdrbnd), the faces of an envelope (wdrenv).
// Arguments: the object in; count in (capacity) / out; parts out [count].
// Status (on the object): the reader statuses.
void wdrbnd(const int32_t* boundary, int32_t* count, int32_t* sides);
void wdrenv(const int32_t* envelope, int32_t* count, int32_t* faces);
}
