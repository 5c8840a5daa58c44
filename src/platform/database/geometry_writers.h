// Creators of geometric objects: equations, points, limited, oriented and aggregate curves and
// patches, image hierarchies, boxes, vectors and local-characteristics objects.
//
// What each object holds (read back by W_ number as well as by the readers of
// geometry_readers.h); every geometric object also holds W_INT_SPADIM (space dimension) and
// W_INT_PARDIM (0 point, 1 curve, 2 patch):
//   point equation 110011   W_EQU_PARAME the coordinates
//   curve equation 120004   W_INT_UORDER ncoef; W_EQU_PARAME dim x ncoef reals, coefficient
//                           after coefficient with the components side by side
//   patch equation 120010   W_INT_UORDER nu, W_INT_VORDER nv; W_EQU_PARAME dim x nu x nv
//                           reals, the coefficient of u^a v^b at position b x nu + a
//   point 110004            W_PTR_HERDAT its point equation
//   limited curve 120005    W_PTR_HERDAT equation, W_ARR_U_BOX (u0, u1)
//   oriented curve 120006   W_PTR_RELDAT limited curve, W_COD_ORIENT 1010 or 1011, W_ARR_U_BOX
//                           its limited curve's range
//   limited patch 120011    W_PTR_HERDAT equation, W_ARR_UV_BOX (u0, u1, v0, v1)
//   oriented patch 120012   W_PTR_RELDAT limited patch, W_COD_ORIENT, W_ARR_UV_BOX its range
//   aggregate curve 120008  W_PTR_HERDAT list of its n oriented curves, W_ARR_LABELS the same
//                           curves, W_LBL_U_PARA float list of n + 1 parameters, W_ARR_GEOCON
//                           and W_ARR_CCON n codes -1
//   aggregate patch 120014  W_PTR_HERDAT its 2-D list of rows x columns oriented patches (U
//                           fastest), W_ARR_LABELS the same, W_NBR_ROWS, W_NBR_COLUMN,
//                           W_LBL_U_PARA rows + 1 and W_LBL_V_PARA columns + 1 parameters,
//                           W_ARR_GCON_U, W_ARR_CCON_U rows and W_ARR_GCON_V, W_ARR_CCON_V
//                           columns codes -1
//   image hierarchy 120003  W_LBL_TREROO root, W_NBR_BRANCH count, W_ARR_BRANCH ranks
//   box 110010              W_EQU_CORN_1, W_EQU_CORN_2 corners, W_COD_CONBOX its code
//   vector 110005           W_EQU_VECTOR components
//   local characteristics   110017 of a curve, 110018 of a patch: W_LBL_COOR point; curve
//                           W_LBL_TANGNT, W_LBL_NORMAL, W_LBL_CURVAT, W_LBL_TORSIO, W_LBL_DCURVA;
//                           patch W_LBL_NORMAL, W_LBL_MINCUD, W_LBL_MAXCUD, W_LBL_MINCUV,
//                           W_LBL_MAXCUV
// Codes, lengths and areas not given read as their defaults (objects.cpp): -1, -1.0, 1012.
// Dimensions are 1 to 3 and orders at least 1. Each object held by a new one gains a reference.
//
// A creator that fails returns an error label (the creator errors) carrying 100 + the position
// of its first bad argument (a non-finite real in coefficients, limits or parameter lists is bad;
// points may hold any reals, the operators given them check them), or 1 when the store is full or
// memory is exhausted. The writers on an existing object (wdxacv, wdwcc*, wdwcf*) leave on it (the
// writer statuses) 101 when it is of the wrong type and 1 when an argument is bad, the object is
// not open or memory is exhausted. The forms ending in c take the same arguments by value.
#pragma once

#include <cstdint>

extern "C" {
// A point equation.
// Arguments: dim in; coordinates in [dim].
// Returns: its label, or an error label (the creator errors).
int32_t wdleq0(const int32_t* dim, const double* coordinates);

// A curve equation of ncoef coefficients of dim components each.
// Arguments: dim in; ncoef in; coefficients in [dim x ncoef].
// Returns: its label, or an error label (the creator errors).
int32_t wdleq1(const int32_t* dim, const int32_t* ncoef, const double* coefficients);

// A patch equation of nu x nv coefficients of dim components each.
// Arguments: dim in; nu in; nv in; coefficients in [dim x nu x nv].
// Returns: its label, or an error label (the creator errors).
int32_t wdleq2(const int32_t* dim, const int32_t* nu, const int32_t* nv,
               const double* coefficients);
// As wdleq2, by value.
int32_t wdleq2c(int32_t dim, int32_t nu, int32_t nv, const double* coefficients);

// A point of dim coordinates (with its point equation).
// Arguments: dim in; coordinates in [dim].
// Returns: its label, or an error label (the creator errors).
int32_t wdlcoo(const int32_t* dim, const double* coordinates);
// As wdlcoo, by value.
int32_t wdlcooc(int32_t dim, const double* coordinates);

// A point from up to three separate coordinates; the first dim are used.
// Arguments: dim in; x in; y in; z in.
// Returns: its label, or an error label (the creator errors).
int32_t wdlxyz(const int32_t* dim, const double* x, const double* y, const double* z);

// A limited curve over [u0, u1] of a curve equation.
// Arguments: u0 in; u1 in; equation in.
// Returns: its label, or an error label (the creator errors).
int32_t wdllcv(const double* u0, const double* u1, const int32_t* equation);

// An oriented curve on a limited curve.
// Arguments: limited_curve in; orientation in (W_CST_SAME or W_CST_REVERS).
// Returns: its label, or an error label (the creator errors).
int32_t wdlocv(const int32_t* limited_curve, const int32_t* orientation);

// A limited patch over (u0, u1) x (v0, v1) of a patch equation.
// Arguments: u_range in [2]; v_range in [2]; equation in.
// Returns: its label, or an error label (the creator errors).
int32_t wdllpa(const double* u_range, const double* v_range, const int32_t* equation);

// An oriented patch on a limited patch.
// Arguments: limited_patch in; orientation in (W_CST_SAME or W_CST_REVERS).
// Returns: its label, or an error label (the creator errors).
int32_t wdlopa(const int32_t* limited_patch, const int32_t* orientation);

// An aggregate curve on a list of n >= 1 oriented curves of one dimension and a float list of
// n + 1 parameters.
// Arguments: curves in (list); parameters in (float list).
// Returns: its label, or an error label (the creator errors).
int32_t wdlacv(const int32_t* curves, const int32_t* parameters);

// Opens an aggregate curve; wdwlis appends its oriented curves, wdxacv closes it.
// Arguments: acv out (its label, or an error label).
// Status: the creator errors.
void wdoacv(int32_t* acv);

// Closes an open aggregate curve on its float list of n + 1 parameters.
// Arguments: acv in; parameters in (float list).
// Status (on the curve): the writer statuses; 1 (the curve stays open) also when n is 0, the
// dimensions differ or the list does not fit.
void wdxacv(const int32_t* acv, const int32_t* parameters);

// An aggregate patch on a closed 2-D list of rows x columns oriented patches of one dimension
// and float lists of rows + 1 U and columns + 1 V parameters.
// Arguments: grid in (2-D list); u_parameters in; v_parameters in (float lists).
// Returns: its label, or an error label (the creator errors).
int32_t wdlapa(const int32_t* grid, const int32_t* u_parameters, const int32_t* v_parameters);

// Opens an aggregate patch of nu x nv patches; wdwmxl appends them one by one, U fastest (oriented
// or limited patches of one dimension), wdxapa closes it.
// Arguments: nu in (>= 1); nv in (>= 1); patch out (its label, or an error label).
// Status: the creator errors.
void wdoapa(const int32_t* nu, const int32_t* nv, int32_t* patch);

// Closes an open aggregate patch on its U and V float lists of nu + 1 and nv + 1 increasing
// parameters; it then holds what wdlapa's holds.
// Arguments: patch in; u_parameters in; v_parameters in (float lists).
// Status (on the patch): the writer statuses; 1 (the patch stays open) also when it holds other
// than nu x nv patches, their dimensions differ or a list does not fit.
void wdxapa(const int32_t* patch, const int32_t* u_parameters, const int32_t* v_parameters);

// An image hierarchy from a root through count ranks (each >= 0) of constituents.
// Arguments: root in; count in; ranks in [count].
// Returns: its label, or an error label (the creator errors).
int32_t wdlhpr(const int32_t* root, const int32_t* count, const int32_t* ranks);
// As wdlhpr, by value.
int32_t wdlhprc(int32_t root, int32_t count, const int32_t* ranks);

// A box of dimension dim between two corners, with its code.
// Arguments: dim in; first_corner in [dim]; second_corner in [dim]; code in (W_CST_GLOBAL...).
// Returns: its label, or an error label (the creator errors).
int32_t wdlcbx(const int32_t* dim, const double* first_corner, const double* second_corner,
               const int32_t* code);

// A vector of dim components.
// Arguments: dim in; components in [dim].
// Returns: its label, or an error label (the creator errors).
int32_t wdlvec(const int32_t* dim, const double* components);

// Local characteristics of a curve (wdllcc) or patch (wdllcf) at a point.
// Arguments: point in.
// Returns: its label, or an error label (the creator errors).
int32_t wdllcc(const int32_t* point);
int32_t wdllcf(const int32_t* point);

// Curve items: the tangent vector (wdwcc1); the normal vector and curvature float list
// (wdwcc2); the two third-order float lists, torsion and curvature derivative (wdwcc3).
// Arguments: lcc in; then the items in, as named.
// Status (on the characteristics): the writer statuses.
void wdwcc1(const int32_t* lcc, const int32_t* tangent);
void wdwcc2(const int32_t* lcc, const int32_t* normal, const int32_t* curvature);
void wdwcc3(const int32_t* lcc, const int32_t* torsion, const int32_t* curvature_derivative);

// Patch items: the normal vector (wdwcf1); the two principal directions (vectors) and the two
// principal curvatures (float lists), the smaller first (wdwcf2).
// Arguments: lcf in; then the items in, as named.
// Status (on the characteristics): the writer statuses.
void wdwcf1(const int32_t* lcf, const int32_t* normal);
void wdwcf2(const int32_t* lcf, const int32_t* min_direction, const int32_t* max_direction,
            const int32_t* min_curvature, const int32_t* max_curvature);
}
