// A FOG face copied into the pile as a pile face for the trimmed grid topology: its support, a
// grid surface of the FOG face's aggregate patch, and one local frontier per G boundary with, for
// every piece of every G edge, a local edge, a curve and the piece's 2D curve imaged on the grid
// patch that carries it. The support's patches and the edges' pieces are first brought to the
// parameter range [0, 1]; the normalised objects take the place of the given ones in the face's
// W_PTR_RELDAT, each G edge's W_PTR_RELDAT and each oriented edge's W_LBL_2DCURV, and stay after
// the connector is closed.
//
// Every routine sets the connector's status word to its internal status and returns it: 0, 1 an
// allocation failed, 4 a pile record cannot be made, 5 a database read or creation failed.
// Records and objects made before a failure stay.
#pragma once

#include <cstdint>

// The pile face of a FOG face (0 on failure).
int32_t TransFogFacPile(int32_t face, int32_t* pile_face);

// The local frontier of boundary k of the face, given its number of oriented edges and of
// pieces of their 3D curves (0 on failure).
int32_t TransBngPile(int32_t face, int32_t support, int32_t normalised, int32_t grid, int32_t k,
                     int32_t edges, int32_t pieces, int32_t* frontier);

// Fills elements [3 x count] (sign, curve, 2D curve per piece; zero when a piece has no image on
// the normalised support) from the pieces of one oriented edge of orientation `orientation` on a
// G edge of code `code`; the pieces come in reverse order for 1011.
int32_t TransOegPile(int32_t normalised, int32_t grid, int32_t* elements, int32_t count,
                     int32_t pieces3d, int32_t pieces2d, int32_t orientation, int32_t code);

// The aggregate patch with every patch over [0, 1] x [0, 1]: the input itself when all are, else
// a new one on the input's parameter lists, a patch off the unit square being replaced by an
// oriented patch (1010) of the same points over it.
int32_t NormalizeApa(int32_t apa, int32_t* out);

// The aggregate curve with every piece over [0, 1]; a 2D curve on the given support is carried
// onto the normalised one. The input itself when no piece changed.
int32_t NormalizeAcv(int32_t acv, int32_t support, int32_t normalised, int32_t* out);

// 2D coefficients [2 x ncoef] (u and v side by side) mapped from the box of the patch's limited
// patch to the target ranges (target[0], target[1]) in both coordinates.
int32_t MapPieceToPatch(int32_t patch, int32_t ncoef, const double* in, const double* target,
                        double* out);

// The position (from 1) of the first element equal to label in a list or aggregate.
int32_t ListRank(int32_t label, int32_t list, int32_t* rank);
