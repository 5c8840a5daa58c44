// The links of the points and aggregate curves given to a FOG operator, carried over to the
// classical objects the connector made: a point's parameter connections on a transferred
// aggregate curve are made again (they then reach the curve's pieces), its parameter points on
// a FOG face become images on the classical faces made from the face's grid patches, an
// aggregate curve's images on a FOG face become images of its pieces on those faces, and the
// pieces of a transferred aggregate curve are registered in the correspondence table. EndFog
// takes off the transferred objects what was attached here.
//
// Faces are matched to grid patches through the table's face rows of the FOG face, by exact
// equality of the patch's u and v ranges with the row's four values (both come from the same
// parameter lists). Parameter points are compared with the connector's parameter tolerance.
//
// Every routine sets the connector's status word to its internal status and returns it: 0; 1
// an allocation failed; 2 the end of a list or an out-of-range table read; 5 a database read or
// creation failed; 6 inconsistent data (also a link the database refuses to make). Links
// carried over before a failure stay.
#pragma once

#include <cstdint>

// The links of a transferred point, aggregate curve or G shell (another type: 6).
int32_t TransLinksNofog(int32_t label);

// A point's connections on aggregate curves and FOG faces (another support: 6; aggregate
// patches are passed over).
int32_t TransPntLinksNofog(int32_t point);

// An aggregate curve's pieces registered, the transferred points on it carried over, then its
// images on FOG faces, up to its first aggregate patch support (another support: 6).
int32_t TransAcvLinksNofog(int32_t curve);

// The transferred points and aggregate curves connected on the faces of a G shell (no face: 5).
int32_t TransShgLinksNofog(int32_t shell);

// The transferred objects connected on a support of type 120008 (points only) or 210013
// (points and aggregate curves); another object or type: 6.
int32_t TransSupportedLinksNofog(int32_t support, int32_t type);

// A point's parameter points on a transferred aggregate curve made parameter connections,
// those within the tolerance of each other or of an existing one made once.
int32_t TransPntConnectionAcvNofog(int32_t point, int32_t curve);

// A point's parameter points on a FOG face of a transferred G shell made images on the
// classical faces of the grid patches holding them (one on each at a border); a parameter point
// outside the face's box by more than the tolerance times the end step of its coordinate is 6,
// one within it is moved onto the box.
int32_t TransPntConnectionFac(int32_t point, int32_t face);

// The pieces of an aggregate curve imaged on the classical faces made from a FOG face, by the
// pieces of each of its images there aligned from the first piece whose middle lies above the
// image's first parameter (an image of more pieces than the curve, or none so aligned: 6).
int32_t TransAcvImagesFac(int32_t curve, int32_t face);

// A row (piece, curve, 0, t start, t end, 0, 0) for each piece of an aggregate curve, unless a
// row already has the curve as its classical label; a piece list or parameter list not of the
// curve's size is 6.
int32_t RegisterAcvPieces(int32_t curve);

// Whether the point is linked on a support (aggregate curve: its parameter connections; classical
// face: its images there) at a parameter point within the tolerance of the given one; another
// support is 5, a parameter not a point of the support's dimension 6.
// Arguments: point, support, parameter point in; flag out (1 found, else 0).
int32_t HasConnectionParam(int32_t point, int32_t support, int32_t parameter, int32_t* flag);

// Whether one of the support's FOG connections links the point at the parameter point itself
// or one closer than the tolerance; a parameter point not of dimension dim, or a connection's
// not of at most dim, is 6.
// Arguments: point, support, parameter point, dim in; flag out (1 found, else 0).
int32_t HasParameterConnection(int32_t point, int32_t support, int32_t parameter, int32_t dim,
                               int32_t* flag);

// Whether a piece that has images is imaged on the classical face.
// Arguments: piece, face in; flag out (1 found, else 0).
int32_t HasPieceImage(int32_t piece, int32_t face, int32_t* flag);

// The parameter points of a list with each one equal to or closer than the tolerance to an
// earlier kept one dropped: the list itself when none is, else a new list (130001) of the kept
// ones in order. Points of different dimensions, or of more than 2: 6.
// Arguments: list in; out out; count out (the number kept).
int32_t DistinctParamPoints(int32_t list, int32_t* out, int32_t* count);

// The first occurrence of each label of a list (130001 or 130002, else 5), in order: the list
// itself when nothing repeats, else a new list of its type.
// Arguments: list in; out out; count out (the number kept).
int32_t DistinctLabels(int32_t list, int32_t* out, int32_t* count);

// The grid indices of elementary patches among the rows x columns patches of a grid (rows
// counting the patches along u): u index p mod rows + 1 and v index p div rows + 1 for position
// p from 0; a patch not in the grid is 5.
// Arguments: patches [count], count, grid [rows x columns], rows, columns in; u [count],
// v [count] out.
int32_t GridIndices(const int32_t* patches, int32_t count, const int32_t* grid, int32_t rows,
                    int32_t columns, int32_t* u, int32_t* v);
