// Parameters of the images of a point: the image a point carries for one operand (a single
// image, or a list when the point lies on several constituents: a joint, a shared edge) turned
// into parameter values on the operand itself.
//
// WHICH 2 names the point's IDEN_IMA2, any other value IDEN_IMA1. Each image examined is
// written into that attribute before its parameter is read; on return the attribute holds the
// last single image examined. All arguments by address, status last and set to 0 on entry; a
// non-zero status is reported under the routine's upper-case name; entry and exit traced at
// debug level 2 or more. Outputs written before a failure stay.
#pragma once

#include <cstdint>

extern "C" {
// The distinct parameters of a point's images on a curve (CRB, CBL) or a composite curve (SCR),
// in the order met: a value within the library tolerance (meps1) of one kept is dropped. AUX
// is the constituent's rank (1 on a simple curve).
//   e      in   the curve
//   pnt    in   the point (PNT)
//   which  in   the operand number
//   maxn   in   capacity of t and aux
//   count  out  the values kept
//   t      out  [maxn]
//   aux    out  [maxn]
//   ier    out
// Status: 0; -1 more images than maxn, the first maxn used; 1 the kind of e not read or not a
// curve, or a curve image not of dimension 1; 100 any other failing read or write, or a failing
// parameter on the composite curve.
void vexsp1(const int32_t* e, const int32_t* pnt, const int32_t* which, const int32_t* maxn,
            int32_t* count, double* t, int32_t* aux, int32_t* ier);

// The distinct parameter pairs of a point's images on a grid surface (SCA): a pair within
// DDPARNUL of a kept one in both components is dropped. AUX is the patch's rank in the grid.
//   e      in   the grid surface
//   pnt    in   the point (PNT)
//   which  in   the operand number
//   maxn   in   capacity of uv and aux
//   count  out  the pairs kept
//   uv     out  [2 maxn]
//   aux    out  [maxn]
//   ier    out
// Status: 0; -1 more images than maxn, the first maxn used; 1 e not a grid surface, or an
// image's patch not read; 100 any other failing read or write, an image of more than one level
// or not of dimension 2, a patch not in the grid, or a failing parameter map.
void vexsp2(const int32_t* e, const int32_t* pnt, const int32_t* which, const int32_t* maxn,
            int32_t* count, double* uv, int32_t* aux, int32_t* ier);

// The parameter of a point's first image on a curve (CRB) or a composite curve (SCR).
// Arguments: e in; pnt in; which in; t out; aux out (the constituent's rank, 1 first); ier out.
// Status: 0; 1 another kind, or a curve image not of dimension 1; 100 a failing read or write,
// or a failing parameter on the composite curve.
void vexspr(const int32_t* e, const int32_t* pnt, const int32_t* which, double* t, int32_t* aux,
            int32_t* ier);
}
