// Mass properties of one local face (FAC 20) by level and method: its surface properties (area,
// first moment, inertia tensor) and its share of the properties of the solid it bounds (volume,
// first moment, inertia tensor), about a reference point r. Level 2 gives the area or volume, 3
// also the first moment, 4 also the tensor; method 1 is exact on a planar face whose edges are
// straight segments (its polygon cut into a fan of triangles), method 2 integrates any face along
// its boundary (face_integration.h) at precision 1e-5.
//
// The volume share of method 1 is the signed cone from r over the face, with the cone's own
// moments; method 2 gives the face's divergence-theorem term. The two differ for one face and
// agree when summed over a closed shell. First moments are the integrals of x - r_x, y - r_y,
// z - r_z; tensors as in face_integration.h. Outputs beyond the level are not written (method 1's
// volume sets them to zero), and are partial after a positive status.
//
// All arguments by address, the status never null; any other null argument (also an output
// beyond the level) is refused as a level outside 2 to 4 is, nothing written.
// Every routine reports its status under its upper-case name on every return, 0 included. The
// dispatchers trace entry and exit at debug level 2 or more, the method-2 routines at any non-zero
// level.
#pragma once

#include <cstdint>

extern "C" {
// Surface properties (scgsf0) or volume share (scgvf0) by method.
// Arguments: level in (2 to 4); face in; method in (1 or 2); r in [3]; area (volume) out [1];
// first moment out [3]; tensor out [9]; status out.
// Status: 0; 2 level outside 2 to 4, method other than 1 and 2, or a null argument (nothing
// written); 1 the method routine failed; -2 the area (volume) is below DDSPANUL in absolute value
// (scgsf0 by method 2: nothing computed after the area).
void scgsf0(const int32_t* level, const int32_t* face, const int32_t* method, const double* r,
            double* area, double* moment, double* tensor, int32_t* status);
void scgvf0(const int32_t* level, const int32_t* face, const int32_t* method, const double* r,
            double* volume, double* moment, double* tensor, int32_t* status);

// Method 1, the face's polygon: each frontier read last element first, vertices from the edges'
// space segments in the elements' senses.
// Arguments: level in; face in; r in [3]; area (volume) out; first moment out [3]; tensor out
// [9]; status out.
// Status: 0; 2 COD_GAUCH is not 1 (not planar); 3 an edge of more or fewer than 2 coefficients;
// 4 level outside 2 to 4 (nothing written); 5 the face, a frontier or an element cannot be read;
// -2 the area (volume) is below DDSPANUL, or (scgsf1) the vector area cannot be normalised, the
// first moment and tensor then not written. At debug level 2 or more a face that is not planar
// writes " LA FACE N'EST PAS PLANE " and a curved edge " ARETE NON RECTILIGNE ".
void scgsf1(const int32_t* level, const int32_t* face, const double* r, double* area,
            double* moment, double* tensor, int32_t* status);
void scgvf1(const int32_t* level, const int32_t* face, const double* r, double* volume,
            double* moment, double* tensor, int32_t* status);

// Method 2, by boundary integration.
// Arguments as scgsf1.
// Status: 0; 2 level outside 2 to 4 (nothing written); 1 an integration failed; -2 the area
// (scgsf2: nothing computed after it) or volume (scgvf2: after all the outputs) is below
// DDSPANUL.
void scgsf2(const int32_t* level, const int32_t* face, const double* r, double* area,
            double* moment, double* tensor, int32_t* status);
void scgvf2(const int32_t* level, const int32_t* face, const double* r, double* volume,
            double* moment, double* tensor, int32_t* status);
}
