// NURBS curves (120015) and surfaces (120016): made in one call and read back.
//
// A NURBS curve holds its pole list in W_LBL_LSTPNT, its weights in W_LBL_WEIGHT (0 for none),
// its knot float list (knots repeated) in W_LBL_U_KNOT, its order in W_INT_UORDER and its
// parameter range in W_ARR_U_BOX. A NURBS surface holds its 2-D pole list (U fastest) in
// W_LBL_MXLPNT, its weights in W_LBL_WEIGHT, its knot lists in W_LBL_U_KNOT and W_LBL_V_KNOT,
// its orders in W_INT_UORDER and W_INT_VORDER and its box (u first, v first, u last, v last) in
// W_ARR_UV_BOX. Both hold the poles' dimension in W_INT_SPADIM (wdndim answers it).
//
// The creators check labels and types only: orders, knot counts and ranges are stored as given,
// for the conversions to judge. They answer an error label carrying 100 + the position of the
// first wrong argument, or 1 when the store cannot take the object (the creator errors). The
// readers leave their outputs untouched and set on the object 101 when it is of another type
// (the reader statuses); a label naming no object reads nothing.
#pragma once

#include <cstdint>

extern "C" {
// A NURBS curve.
// Arguments: poles in (list 130001 of points of one dimension, 2 or 3); weights in (0 or a
// float list); knots in (float list); order in; range in [2].
// Returns: its label, or an error label (the creator errors).
int32_t wdlnbc(const int32_t* poles, const int32_t* weights, const int32_t* knots,
               const int32_t* order, const double* range);

// A NURBS surface.
// Arguments: poles in (2-D list 130004 of points, U fastest; 3D for the conversions); weights in (0
// or a patch equation of dimension 1 whose orders are the pole counts in U and V); knots in [2] (U,
// V float lists); orders in [2] (U, V); box in [4] (u first, v first, u last, v last). Returns: its
// label, or an error label (the creator errors).
int32_t wdlnbs(const int32_t* poles, const int32_t* weights, const int32_t* knots,
               const int32_t* orders, const double* box);
// As wdlnbs, by value, the knots and orders one by one.
int32_t wdlnbsc(int32_t poles, int32_t weights, int32_t u_knots, int32_t v_knots, int32_t u_order,
                int32_t v_order, const double* box);

// The parts of a NURBS curve.
// Arguments: curve in; poles out; weights out; knots out; order out; range out [2].
// Status (on the curve): the reader statuses.
void wdrnbc(const int32_t* curve, int32_t* poles, int32_t* weights, int32_t* knots, int32_t* order,
            double* range);

// The parts of a NURBS surface.
// Arguments: surface in; poles out; weights out; knots out [2]; orders out [2]; box out [4].
// Status (on the surface): the reader statuses.
void wdrnbs(const int32_t* surface, int32_t* poles, int32_t* weights, int32_t* knots,
            int32_t* orders, double* box);
}
