// The distance operators between two database objects (points, aggregate curves, aggregate
// patches, shells): the minimum distance and the closest points, with the space dimension of
// their inputs and the support code of a solution point. They push no name mark and clear no
// cache: the pile records they write live until the caller's mark is released.
#pragma once

#include <cstdint>

extern "C" {
// Space dimension of a distance input.
// Arguments: label in (a status is set on it on failure).
// Returns: the dimension; for an aggregate curve that of its curves (0 when it has none); 3 for
// an aggregate patch or a shell; a list is judged by the type of its first element.
// Status (on the label): 101 a type not taken (0 returned); 1022 curves of different dimensions
// (the first returned); 15000 a read failed.
int32_t wrdimg(const int32_t* label);

// Elementary support of a solution point's image and whether it is degenerate.
//   e      in   the pile operand the image belongs to
//   img    in   a single image (IMG)
//   tol    in   [2] TOL(1) the length and area threshold, TOL(2) the band tolerance
//   sup    out  the elementary support (0 on failure)
//   code   out  0 sound (or multiple); 1 a curve shorter than TOL(1); 2 a patch or face of
//               area below TOL(1) in absolute value (a limited patch measured over its limits)
//   ier    out
// Status: 0; 1 every failure (a multiple image, an unreadable hierarchy, a level count not
// followed, a failing length or area). Reported under "VRDSPT"; exit traced at debug level 2.
void vrdspt(const int32_t* e, const int32_t* img, const double* tol, int32_t* sup, int32_t* code,
            int32_t* ier);

// Minimum distance of two objects.
// Arguments: l1, l2 in (110004, 120008, 120014, 210002; a warning they carry is no failure);
// opts in (must be 0; a null l1, l2 or opts is refused with 101, 102 or 1500).
// Returns: a float list of the distance, or an error label: 101, 102 a type not taken as L1,
// L2; 1500 an option set; 1022 different space dimensions; 10002, 10001 a conversion left
// status 2, 1; 15000 any other failure.
int32_t wadsvl(const int32_t* l1, const int32_t* l2, const int32_t* opts);

// Closest points of two objects: a 2 x n list of database points, column i the points of
// solution i on L1 then L2, one for every pair within ACSPACRB of the minimum (the warning table
// is sized from n). A point that is an input's own record is that input's label, and takes the
// warning itself. A point on a curve shorter than DRRACSPA carries -11105, on a patch
// or face of smaller area -11106. When a solution's points are not isolated it is returned
// alone, its points and the list carrying -11107; the list then takes -11105 or -11106 when the
// last support examined was degenerate.
// Arguments and error labels as wadsvl.
int32_t wadspt(const int32_t* l1, const int32_t* l2, const int32_t* opts);
}
