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
// Creators answer an error label carrying 100 + the position of the first bad argument, or 1
// when the store is full. Closing an object that is not open, or a face on something other than
// a patch equation or with an orientation other than 1010 or 1011, leaves status 1 on it; a
// wrong type 101. Readers as in geometry_readers.h.
#pragma once

#include <cstdint>

extern "C" {
// An edge on a curve equation over (u0, u1) with its warping and adjacency codes.
int32_t wdledg(const int32_t* warping, const int32_t* adjacency, const double* range,
               const int32_t* equation);
void wdredg(const int32_t* edge, int32_t* warping, int32_t* adjacency, double* range,
            int32_t* equation);
// A side of an edge with a curve equation and an orientation (1010 or 1011).
int32_t wdlsar(const int32_t* edge, const int32_t* equation, const int32_t* orientation);
void wdrsar(const int32_t* side, int32_t* edge, int32_t* equation, int32_t* orientation);

// Opened empty into the argument, filled with wdwlis, closed.
void wdobnd(int32_t* boundary);
void wdxbnd(const int32_t* boundary);
void wdofac(int32_t* face);
void wdxfac(const int32_t* face, const int32_t* orientation, const int32_t* warping,
            const int32_t* equation);
void wdoenv(int32_t* envelope);
void wdxenv(const int32_t* envelope);
void wdoshl(int32_t* shell);
void wdxshl(const int32_t* shell, const int32_t* warping);
void wdosld(int32_t* solid);
void wdxsld(const int32_t* solid, const int32_t* warping);
}
