// The links of the points and aggregate curves of an operator's results carried over to the FOG
// objects the connector replaced: a point connected on a transferred aggregate curve gets a
// parameter connection on it, a point connected on a classical shell a parameter connection on
// the FOG face of its classical face (at the same place in the FOG face's support parameters),
// and an aggregate curve whose pieces are imaged on classical faces made from FOG faces gets one
// image per run of consecutive pieces on one FOG face.
//
// Only objects the connector took part in are looked at: labels in TransferedInputs or
// TransferedOutputs, and shells whose first face has a row in the correspondence table. Parameter
// points are compared with the connector's parameter tolerance.
//
// Every routine sets the connector's status word to its internal status and returns it: 0; 1 an
// allocation failed; 5 a database read or creation failed; 6 inconsistent data (also a link the
// database refuses to make). Links carried over before a failure stay.
#pragma once

#include <cstdint>
#include <vector>

// The links of a point, aggregate curve or classical shell (another type: 6; an unreadable
// type: 5).
int32_t TransLinksFog(int32_t label);

// A point's connections on transferred aggregate curves and classical shells made parameter
// connections on the curves and on the FOG faces (a connected object of another type: 6).
int32_t TransPntLinks(int32_t point);

// An aggregate curve's pieces registered, the transferred points connected on it carried over,
// then its images on FOG faces.
int32_t TransAcvLinks(int32_t curve);

// The transferred points connected on a classical shell carried over to FOG faces, then the
// images of the aggregate curves whose pieces are imaged on its faces.
int32_t TransShlLinks(int32_t shell);

// The transferred points connected on an aggregate curve (TransAcvConnections) or a classical
// shell (TransShlConnections) given their parameter connections; a connected object not a point
// is 6.
int32_t TransAcvConnections(int32_t curve);
int32_t TransShlConnections(int32_t shell);

// The 1-based indices, in the support's W_ARR_SUPCON, of the connections the point takes part
// in, each parameter point once (a later one equal to or within the tolerance of a kept one is
// dropped).
// Arguments: point in; support in (aggregate curve or classical shell, else 6); count out;
// indices out.
int32_t FindSupportedConnections(int32_t point, int32_t support, int32_t* count,
                                 std::vector<int32_t>* indices);

// The parameter point of the support's connection k (from 1): its W_PTR_HERDAT, for a shell that
// of the connection's first image; not a point of dimension 1 (curve) or 2 (shell): 6.
// Arguments: support in; type in (120008 or 210002); k in; parameter out.
int32_t ReadConnectionParam(int32_t support, int32_t type, int32_t k, int32_t* parameter);

// The point's parameter connection on the aggregate curve at the parameter point of the curve's
// connection k, unless it has one there already.
int32_t TransPntConnectionAcv(int32_t point, int32_t curve, int32_t k);

// The point's parameter connection on the FOG face of the classical face its image designates,
// the image being the last of the point's equal to the first image of the shell's connection k
// (none: 6).
int32_t TransPntConnectionShl(int32_t point, int32_t shell, int32_t k);

// The point's parameter connection on the FOG face of a classical face at (s, t) of the face
// mapped onto the face row's box; a place outside the box by more than the tolerance times the
// box's side is 6, one within it is moved onto the box. No row for the face: 6.
// Arguments: point, shell, face in; parameter in (a 2D point, else 6).
int32_t TransPntConnectionFog(int32_t point, int32_t shell, int32_t face, int32_t parameter);

// TransAcvImages of each transferred aggregate curve whose pieces are imaged on the shell's faces,
// in the order first met (an imaged element neither a point nor an oriented curve: 6).
int32_t TransShlImages(int32_t shell);

// The images of an aggregate curve on FOG faces from those of its pieces on classical faces made
// from FOG faces: one per run of consecutive pieces on one FOG face (a run never continues past
// the last piece), with the parameters of the run's pieces, unless the curve was imaged there
// before with as many pieces from the run's first parameter. A curve of no piece is 6.
int32_t TransAcvImages(int32_t curve);

// The grid patch of the FOG face that a classical face was made from, found through the face's
// row (its u and v starts among the support's parameters) and checked against the face's patch
// equation.
// Arguments: face in; equation in (the face's W_PTR_RELDAT); patch out; fog_face out; hierarchy
// out (from the support, one level: the patch's rank, U fastest); found out (0 when the face has
// no row, then status 0).
int32_t LocateFogPatch(int32_t face, int32_t equation, int32_t* patch, int32_t* fog_face,
                       int32_t* hierarchy, int32_t* found);
