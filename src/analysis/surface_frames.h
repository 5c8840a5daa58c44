// Local frame of a surface-like record at a parameter point: the unit directions along u and
// along v and the unit normal, each with a length and a found flag, defined also where a first
// partial derivative vanishes (a pole or degenerate side): there the first non-null higher
// derivative gives the direction, its sign settled by the first derivatives at four nearby
// points.
//
// strmg2 keeps the patch blocks in a two-slot memo (newest entry first; a miss with both slots
// taken replaces the block read longest ago; a hit does not reorder); label 0 empties it, as
// the end-of-operation flush does. Non-zero statuses are reported under "STRMG2" and "STRICA";
// entry and exit traced at debug level 2 or more. All arguments by address.
#pragma once

#include <cstdint>

extern "C" {
// Local frame of a CAR, CAL, FAC or ECA at its own (u, v), or of a grid surface SCA at global
// (u, v) (on the patch holding them).
//   label    in
//   uv       in      [2] reals
//   request  in      [3]: 1 non-zero the u direction; 2 non-zero the v direction; 3
//                    equal to 1 the normal
//   tol      in      grid location tolerance
//   vectors  out     [9] reals: u direction, v direction, normal
//   lengths  out     [3] reals
//   found    out     [3] integers, 1 found, else 0
//   status   out
// Status: 0; 500 the kind or the patch equation cannot be read (or is larger than 21 x 21
// coefficients of dimension 3); 2 not surface-like; 1 the grid location or strica failed, or
// memory exhausted.
void strmg2(const int32_t* label, const double* uv, const int32_t* request, const double* tol,
            double* vectors, double* lengths, int32_t* found, int32_t* status);

// The same on one 3D patch block c(3, ld, nv) at (u, v) in its unit square. A direction from a
// derivative of order 2 or more has length 0, as has a normal that came from higher
// derivatives.
//   ld        in      leading coefficient count
//   block     in      [3 * ld * nv] reals
//   nu        in
//   nv        in
//   u         in
//   v         in
//   request   in      [3], as strmg2
//   vector_u  out     [3] reals
//   length_u  out
//   found_u   out
//   vector_v  out     [3] reals
//   length_v  out
//   found_v   out
//   normal    out     [3] reals
//   length_n  out
//   found_n   out
//   status    out
// Status: 0; 2 nu above ld, or nu or nv below 1; 1 a normalisation failed, or memory exhausted;
// 3 DDSPANUL not read.
void strica(const int32_t* ld, const double* block, const int32_t* nu, const int32_t* nv,
            const double* u, const double* v, const int32_t* request, double* vector_u,
            double* length_u, int32_t* found_u, double* vector_v, double* length_v,
            int32_t* found_v, double* normal, double* length_n, int32_t* found_n, int32_t* status);
}
