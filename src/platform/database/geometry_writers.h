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
// A creator that fails returns an error label carrying 100 + the position of its first bad
// argument (a non-finite real in coefficients, limits or parameter lists is bad; points may hold
// any reals, the operators given them check them), or 1 when the store is full. The writers on an
// existing object (wdxacv, wdwcc*, wdwcf*) leave 101 on an object of the wrong type and 1 when an
// argument is bad or the object is not open. The forms ending in c take the same arguments by
// value.
#pragma once

#include <cstdint>

extern "C" {
int32_t wdleq0(const int32_t* dim, const double* coordinates);
// ncoef coefficients of dim components each.
int32_t wdleq1(const int32_t* dim, const int32_t* ncoef, const double* coefficients);
int32_t wdleq2(const int32_t* dim, const int32_t* nu, const int32_t* nv,
               const double* coefficients);
int32_t wdleq2c(int32_t dim, int32_t nu, int32_t nv, const double* coefficients);

// A point of dim coordinates (with its point equation).
int32_t wdlcoo(const int32_t* dim, const double* coordinates);
int32_t wdlcooc(int32_t dim, const double* coordinates);
// A point from up to three separate coordinates; the first dim are used.
int32_t wdlxyz(const int32_t* dim, const double* x, const double* y, const double* z);

// A limited curve over [u0, u1] of a curve equation.
int32_t wdllcv(const double* u0, const double* u1, const int32_t* equation);
// An oriented curve on a limited curve; orientation W_CST_SAME or W_CST_REVERS.
int32_t wdlocv(const int32_t* limited_curve, const int32_t* orientation);
// A limited patch over (u0, u1) x (v0, v1) of a patch equation.
int32_t wdllpa(const double* u_range, const double* v_range, const int32_t* equation);
int32_t wdlopa(const int32_t* limited_patch, const int32_t* orientation);

// An aggregate curve on a list of n >= 1 oriented curves of one dimension and a float list of
// n + 1 parameters.
int32_t wdlacv(const int32_t* curves, const int32_t* parameters);
// Opens an aggregate curve into acv; wdwlis appends its oriented curves; wdxacv closes it on
// its float list of n + 1 parameters (status 1 on the curve, which stays open, when n is 0, the
// dimensions differ or the list does not fit).
void wdoacv(int32_t* acv);
void wdxacv(const int32_t* acv, const int32_t* parameters);
// An aggregate patch on a closed 2-D list of rows x columns oriented patches of one dimension
// and float lists of rows + 1 U and columns + 1 V parameters.
int32_t wdlapa(const int32_t* grid, const int32_t* u_parameters, const int32_t* v_parameters);

// An image hierarchy from a root through count ranks (each >= 0) of constituents.
int32_t wdlhpr(const int32_t* root, const int32_t* count, const int32_t* ranks);
int32_t wdlhprc(int32_t root, int32_t count, const int32_t* ranks);

// A box of dimension dim between two corners, with its code (W_CST_GLOBAL...).
int32_t wdlcbx(const int32_t* dim, const double* first_corner, const double* second_corner,
               const int32_t* code);
// A vector of dim components.
int32_t wdlvec(const int32_t* dim, const double* components);

// Local characteristics of a curve (wdllcc) or patch (wdllcf) at a point.
int32_t wdllcc(const int32_t* point);
int32_t wdllcf(const int32_t* point);
// Curve items: the tangent vector; the normal vector and curvature float list; the two
// third-order float lists (torsion, curvature derivative).
void wdwcc1(const int32_t* lcc, const int32_t* tangent);
void wdwcc2(const int32_t* lcc, const int32_t* normal, const int32_t* curvature);
void wdwcc3(const int32_t* lcc, const int32_t* torsion, const int32_t* curvature_derivative);
// Patch items: the normal vector; the two principal directions (vectors) and the two principal
// curvatures (float lists), the smaller first.
void wdwcf1(const int32_t* lcf, const int32_t* normal);
void wdwcf2(const int32_t* lcf, const int32_t* min_direction, const int32_t* max_direction,
            const int32_t* min_curvature, const int32_t* max_curvature);
}
