// Point against a planar envelope: a ray from the point in a fixed direction, the planar faces it
// crosses counted, an odd count inside. Each face's plane is fitted through its outer loop; a
// crossing point is placed against the face by a crossing-number test on the chords of its loops
// in the face's plane, exact for the straight edges of a planar volume.
//
// Positions against an envelope: -1 inside, 0 on (with the face's rank), 1 outside. TOL not above
// 0 is replaced by DDSPANUL, written back into the caller's variable. All arguments by address,
// status last and set to 0 on entry; each routine reports its status under its upper-case name on
// every return.
#pragma once

#include <array>
#include <cstdint>

extern "C" {
// A point against a planar envelope. The point is on the envelope when it lies within TOL of a
// face's plane and its projection there is inside or on that face. When a crossing point falls
// on a face's edge, or inside a face the ray meets almost in parallel (|N . D| <= 0.01), the ray
// is turned (its angle a grows by 0.2) and the count restarts.
//   pt      in      the point (PNT or EPT, dimension 3)
//   env     in      the envelope (ENV)
//   tol     in/out  distance tolerance (DDSPANUL when not above 0)
//   res     out     -1 inside, 0 on, 1 outside
//   iface   out     the face's rank when on (else 0)
//   status  out
// Status: 0; 1 a label below 1; 2 no ray missed every edge before a exceeded 2.0; 3 the point not
// of dimension 3; 500 the envelope, a face or the point not read; 100 or above DDSPANUL, a plane,
// a projection or a face test failed, or memory exhausted.
void viepe2(const int32_t* pt, const int32_t* env, double* tol, int32_t* res, int32_t* iface,
            int32_t* status);

// The plane of a planar face: the mean plane of the starts and of the equations' points at 0.5 of
// the edges of its outer loop.
// Arguments: face in (FAC); n out [3] unit normal; p0 out [3] a point of the plane; status out.
// Status: 0; 1 a face label below 1; 500 a read failed, or an edge without curve; 600 the work
// area refused, or memory exhausted; 100 or above DDSPANUL or the plane fit failed.
void viepl0(const int32_t* face, double* n, double* p0, int32_t* status);

// A point of a planar face's plane against the face, by the crossing number of a ray in the plane
// with the chords of each loop.
//   q       in    [3] the point
//   face    in    the face (FAC)
//   res     out   -1 inside; 0 within DDSPANUL of an edge's chord; 1 outside the outer loop; k
//                 inside hole k (the face's k-th loop)
//   loop    out   the loop that decided (0 inside)
//   status  out
// Status: 0; 1 a face label below 1; 500 a read failed, or an edge without curve; 100 or above
// DDSPANUL not read, or memory exhausted.
void viepf2(const double* q, const int32_t* face, int32_t* res, int32_t* loop, int32_t* status);
}

namespace qrk::distance {

// The point classified by viepe1 and viepe2: a PNT on an EPT, or an EPT. 0; wrong_dimension when
// its dimension is not 3; 500 for any other record (a curve or a patch given as the point), checked
// before its coordinates are read, or a failing read.
int32_t read_space_point(int32_t label, std::array<double, 3>& p, int32_t wrong_dimension);

} // namespace qrk::distance
