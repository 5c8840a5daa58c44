// The 3D curve operator on surfaces: the 3D aggregate curve that a 2D contour, given in the
// global parameters of a grid or a FOG face's support, traces on it.
//
// It stands with the curves-on-surfaces family because the translators call it. It pushes the
// name mark VLBYY, releases it and clears the evaluation caches on every exit, so every pile
// record it or its callees write is freed before it returns.
#pragma once

#include <cstdint>

extern "C" {
// The 3D curve of a C0 2D contour (mretopg in mode 2, MAXCV 20, total ACNBRCRB, ACORDMAX
// coefficients, tolerance ACSPACRB); on a FOG face the 2D curve becomes the result's parameter
// connection on the face. When the 3D curve has more constituents than the contour, the contour
// is cut at its parameters and that cut contour is the 2D curve.
// Arguments: contour in (120008, dimension 2); support in (120014 or 210013); options in (0).
// Returns: the 3D aggregate curve, with the warning -1101 when an approximation ended with its
// warning, else -12019 when the 3D curve has more constituents than the contour or an interval
// needed more than one curve; or an error label: 101 the contour not an aggregate curve or
// unreadable, the cut's border warning, another warning of the representation, or more than one
// result curve; 102 the support neither a grid nor a FOG face, unreadable, or a face without a
// support; 1022 a contour not 2D; 1027 a contour not C0; 1500 an option set; 10001, 10002 a
// database status 1 or 2 met on an input or the result; 15000 any other failure.
int32_t wa3drepo(const int32_t* contour, const int32_t* support, const int32_t* options);
}
