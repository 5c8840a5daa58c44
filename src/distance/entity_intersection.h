// Intersection of two entities: the points where a curve or a surface meets a curve, found as the
// pairs of closest points of a minimum-distance search bounded by 0, written as new points that
// carry their images on both operands, with an overlap or a degenerate operand recognised.
//
// All arguments by address, status last and set to 0 on entry; a non-zero status is reported
// under "VINTMG"; entry and exit traced at debug level 2 or more. After a failure the records
// written so far stay in the pile (the caller's name mark releases them); LPT and LCOD are written
// only at the end of a success.
#pragma once

#include <cstdint>

extern "C" {
// Intersection points of operand 1 (CRB, CBL, SCR, CAR, SCA) and operand 2 (CRB, CBL, SCR) of
// one space dimension. Each new PNT sits at the solution's point on operand 1; its IDEN_IMA1 and
// IDEN_IMA2 are its images on operands 1 and 2. Codes: 1 isolated; 2 an overlap (the one
// solution written when the search finds a continuum on operand 1); 3 a point on an operand or
// a constituent shorter than TOL; 4 a continuum on operand 2 only.
//   e1, e2  in   the operands
//   tol     in   the intersection tolerance
//   mode    in   2 fresh images built on the operands (a patch's (u, v), the grid's global
//                parameters, or the curve parameters: a list of images on operand 1 where its
//                point is multiple, the first parameter on operand 2); any other value reuses
//                the images of the distance search
//   lpt     out  the new points (LPT; 0 until written)
//   lcod    out  their codes (LST; 0 until written)
//   ier     out
// Status: 0; 1 a kind, dimension, list, constituent or attribute not read, an image of operand
// 1 not made, or a record or list not written; 2 an operand of another kind, or point lists of
// different lengths from the search; 3 different space dimensions, more than 10 images on one
// point, an image of more than one level, or more than 100 points; 4 a length, the distance
// search or a parameter on operand 2 failed.
void vintmg(const int32_t* e1, const int32_t* e2, const double* tol, const int32_t* mode,
            int32_t* lpt, int32_t* lcod, int32_t* ier);
}
