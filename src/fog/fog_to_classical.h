// FOG inputs converted into what the classical operators take, while the connector is open: a
// point or an aggregate curve keeps its label, is recorded in TransferedInputs and has its links
// carried over (links_to_classical.h); a G shell that passes the shell check becomes a new
// classical shell of the trimmed grid-patch faces of its FOG faces, each face and edge made
// recorded in the correspondence table with its patch ranges or piece range. The classical
// edges made for one piece of a G edge shared by two sides, in one FOG face or in two faces of
// the shell, become one: the second side uses the edge made for the first.
//
// A second conversion of a label in one connector makes nothing: a point or aggregate curve
// gives itself, a G shell the classical shell recorded for its first FOG face. What the
// conversion made before a failure stays in the database and the table.
//
// The routines that give an internal status set the connector's status word to it: 0; 1 an
// allocation failed (also a bad input to a conversion entry); 2 not found; 3 the classical faces
// of a FOG face cannot be made; 4 a pile conversion failed; 5 a database read or creation
// failed; 6 inconsistent data.
#pragma once

#include <cstdint>

namespace qrk::fog {

// One piece of the 3D aggregate curve of a G edge of a FOG face: its curve equation, the G
// edge, its parameter range in the aggregate curve and whether the G edge is shared (a code
// other than 1000).
struct EdgePieceRecord {
    int32_t equation = 0;
    int32_t edge = 0;
    double start = 0.0;
    double end = 0.0;
    int32_t shared = 0;
};

} // namespace qrk::fog

// A point (110004), an aggregate curve (120008) or a G shell (210014) converted.
// Returns: the classical label (the point or curve itself, or the classical shell); or an error
// label: 101 a label carrying an error, another type, a shell the check refuses (a result of 1
// or more other than 1027), a failed read or inconsistent data; 15000 an allocation failure,
// an option set of the check that cannot be made, a failed pile conversion, or no connector
// open.
int32_t FogNofogExp(int32_t label);

// As FogNofogExp, after converting what is connected to the label: for a point or aggregate
// curve the G shells of the FOG faces it is connected on and its other supports (aggregate
// patches excepted); for an aggregate curve or a G shell the objects connected on it or on its
// faces.
// Returns: as FogNofogExp.
int32_t FogNofogImp(int32_t label);

// A G shell converted into a new classical shell carrying its W_FLT_AREA, W_LBL_CONBOX,
// W_COD_SHAPE and W_LBL_SHAPE; its faces' rows take the shell's label.
// Arguments: shell in; out out (the classical shell, 0 on failure).
// Returns: FogStatusToCode of the internal status.
int32_t ConvShgShl(int32_t shell, int32_t* out);

// The classical faces of a FOG face, in an envelope, with their face and edge rows.
// Arguments: face in; envelope out (0 on failure).
// Returns: the internal status.
int32_t TransFogFac(int32_t face, int32_t* envelope);

// The rows of the faces of the envelope made from a FOG face: one face row per face, one edge
// row per side on a piece of the face's G edges, and the pieces of shared G edges kept for
// ShareConvertedEdges.
// Returns: the internal status (5 also an envelope of another type, or a face whose patch
// equation is none of the support's).
int32_t TransFogFacRows(int32_t face, int32_t envelope);

// The row (classical face, FOG face, 0, u(i), u(i + 1), v(j), v(j + 1)) of grid patch k (from
// 1) of rows patches along u: i = (k - 1) mod rows + 1, j = (k - 1) div rows + 1.
// Arguments: FOG face, rows, classical face, u and v parameter lists (float lists), k in.
// Returns: the internal status (5 a face or list of another type, k < 1, or a failed read).
int32_t RecordPatchFaceRow(int32_t fog_face, int32_t rows, int32_t face, int32_t u_list,
                           int32_t v_list, int32_t k);

// The row (edge, G edge, 0, t start, t end, 0, 0) of each side of a classical face whose edge
// lies on the curve equation of one of the records (the first that does), and the side noted
// against its shared piece.
// Arguments: face in; records [count] in; count in.
// Returns: the internal status.
int32_t RecordFaceEdgeRows(int32_t face, const qrk::fog::EdgePieceRecord* records, int32_t count);

// Each shared piece met by two sides: the second side made to use the edge made for the first
// (W_PTR_RELDAT); then the pieces are forgotten (not after a failed write).
// Returns: the internal status.
int32_t ShareConvertedEdges();

extern "C" {
// FogNofogExp and FogNofogImp of the label at the address.
int32_t waefgnfg(const int32_t* label);
int32_t waifgnfg(const int32_t* label);
}
