// An operator's classical results converted back to FOG form while the connector is open: a
// classical shell becomes a G shell of FOG faces on one-patch aggregate patches, an edge shared by
// two faces one G edge, each face and G edge made recorded in the correspondence table; a point or
// an aggregate curve keeps its label, is recorded in TransferedOutputs and has its links carried
// over (links_to_fog.h); a list or two-dimensional list is converted element by element.
//
// A classical shell converted before in the connector, or one whose first face has a row (a face
// the connector made from a FOG face), gives the G shell of that row's FOG face and makes nothing.
// What a conversion made before a failure stays in the database and the table.
//
// The routines giving an internal status set the connector's status word to it: 0; 1 an
// allocation failed; 5 a database read or creation failed; 6 inconsistent data.
#pragma once

#include <cstdint>

#include "fog/connector.h"

// A result converted: a point (110004) or aggregate curve (120008) gives itself, a classical
// shell (210002) its G shell carrying the shell's W_COD_SHAPE, W_LBL_SHAPE, W_FLT_AREA and
// W_LBL_CONBOX, a list (130001) or two-dimensional list (130004) a new one of the converted
// elements (an element that fails has its error label in its place). A warning on the label is
// written on the result.
// Returns: the FOG-form label, or an error label: 101 a label carrying an error, another type, or
// inconsistent data found by the conversion or its links; 15000 another failure (also an empty
// list or no connector open).
int32_t NofogFogExp(int32_t label);

// As NofogFogExp, after converting the other party of every connection of the label (or of each
// element of a list): a point's supports, the elements connected on a curve or shell.
// Returns: as NofogFogExp; 101 also for a connection that cannot be followed or refused, 15000 for
// a failure of a connected object's conversion.
int32_t NofogFogImp(int32_t label);

// A classical shell converted into a new G shell, recorded in TransferedOutputs with its links
// carried over.
// Arguments: shell in; out out (the G shell, 0 on failure).
// Returns: FogStatusToCode of the internal status.
int32_t ConvShlShg(int32_t shell, int32_t* out);

// A list (ConvLisFog) or two-dimensional list (ConvMxlFog, same rows and columns) of the elements'
// NofogFogExp results; no element is a failure (5).
// Arguments: list in; out out (0 on failure).
// Returns: FogStatusToCode of the internal status.
int32_t ConvLisFog(int32_t list, int32_t* out);
int32_t ConvMxlFog(int32_t list, int32_t* out);

// A classical face of a shell converted into a FOG face with its face row; the G edges it made
// are added to collected.
// Arguments: shell, face in; out out (the FOG face, 0 on failure); known in (the pairs (classical
// edge, G edge) made for the shell so far); collected in/out.
// Returns: the internal status.
int32_t TransFacFog(int32_t shell, int32_t face, int32_t* out, Liste_2_Arg known,
                    Liste_2_Arg& collected);

// The G boundaries of a classical face's boundaries: a free edge, or one not in known, gets a new
// G edge and an edge row; another side uses the G edge known for its edge. The pairs known and
// made are added to collected.
// Arguments: shell, face, count in; boundaries in [count]; out out [count]; known in; collected
// in/out.
// Returns: the internal status.
int32_t TransFacFogBoundaries(int32_t shell, int32_t face, int32_t count, const int32_t* boundaries,
                              int32_t* out, Liste_2_Arg known, Liste_2_Arg& collected);

// The support of a FOG face on a patch equation: the aggregate patch of its oriented patch over
// [0, 1] x [0, 1].
// Arguments: equation in; support out; u out [2]; v out [2] (both (0.0, 1.0)).
// Returns: the internal status, 0 or 5.
int32_t TransFacSupport(int32_t equation, int32_t* support, double* u, double* v);

extern "C" {
// NofogFogExp and NofogFogImp of the label at the address.
int32_t waenfgfg(const int32_t* label);
int32_t wainfgfg(const int32_t* label);
}
