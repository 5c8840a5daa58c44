// 3D approximation of a curve lying on a grid: the space curve that a 2D composite curve in a
// support's parameters traces on it, approximated interval by interval of the 2D curve's
// parameter list, then cut at the same breakpoints as the 2D curve, each 3D constituent getting
// its 2D piece as image in the local parameters of its patch.
//
// The evaluation block that the drivers fill and the callback mpoeqg reads lives in this file:
// it is valid from the drivers' choice of the support's patches to the end of their last
// approximation; outside that window mpoeqg refuses. Not re-entrant. All arguments by address,
// the status last and set to 0 on entry; a non-zero status is reported under the routine's
// upper-case name. A status above 100 from a called step is passed on unchanged.
//
// The approximation service is asked for curves matching value and first derivative at their
// joins when the coefficient count allows it (4 or more), value only otherwise, and starts from
// one curve per interval, so that an interval one curve fits gets one.
#pragma once

#include <cstdint>

extern "C" {
// The 3D curve of a 2D piece on a support, with images.
//   piece       in    2D SCR in the support's grid parameters, each constituent imaged on its
//                     patch (IDEN_IMA1, a one-level hierarchy under a grid, or a face whose
//                     IDEN_INIT is a grid)
//   support     in    SCA, CAR or FAC
//   parameters  in    LPR, the intervals approximated one by one
//   max_curves  in    MAXCV, the piece limit of an interval
//   count       in    coefficients of each 3D curve
//   tolerance   in
//   result      out   3D SCR on the piece's breakpoints merged with the approximation's
//   status      out   0; -1 an interval's approximation ended with its warning (result
//                     complete); 100 a called step failed, or another support; 500 a record not
//                     read or written; 600 work memory not obtained, or memory exhausted
void mrep3d(const int32_t* piece, const int32_t* support, const int32_t* parameters,
            const int32_t* max_curves, const int32_t* count, const double* tolerance,
            int32_t* result, int32_t* status);

// mrep3d with a total limit T of curves for the whole piece (0: none): the first interval may
// take T - m + 1 (m intervals), each later one what the earlier ones left, at most MAXCV.
//   piece       in    as mrep3d
//   support     in    as mrep3d
//   parameters  in    as mrep3d
//   max_curves  in    as mrep3d
//   total       in    T (0, or below, for none)
//   count       in    as mrep3d
//   tolerance   in    as mrep3d
//   result      out
//   status      out   as mrep3d; -2 an interval needed two or more curves with T in force; 1
//                     T leaves no curve for the first interval; 2 T runs out after an interval
void mrep3dg(const int32_t* piece, const int32_t* support, const int32_t* parameters,
             const int32_t* max_curves, const int32_t* total, const int32_t* count,
             const double* tolerance, int32_t* result, int32_t* status);

// The callback of the approximation: order 0, 1 or 2 derivative of t -> S(u(t), v(t)), with the
// piece's constituent and the patch chosen inside the interval being approximated.
// Arguments: dimension in (3); interval in [2]; t in; order in; value out [3]; status out.
// Status: 0; 1 outside a driver's approximation (nothing written), a bad order or dimension, or
// the constituent not found; 2 the curve or surface evaluation failed.
void mpoeqg(const int32_t* dimension, const double* interval, const double* t, const int32_t* order,
            double* value, int32_t* status);

// The box of each constituent's patch in its grid's parameters.
// Arguments: curve in (2D SCR, imaged as for mrep3d); boxes out [4 x NBR_CONST] (u start, u end,
// v start, v end per constituent); status out.
// Status: 0; 1 a hierarchy of more than one level under a grid, a face whose IDEN_INIT is no
// grid, or constituents on different grids; 500 a record not read, or a root of another kind;
// 600 memory exhausted.
void mrep04(const int32_t* curve, double* boxes, int32_t* status);

// Each 3D constituent given under key the matching 2D constituent as image: moved from its
// patch's span in the grid onto that patch's own box (its local parameters), re-expressed on the
// 3D constituent's limits and reversed when their orientations differ, on the 2D image's
// hierarchy.
// Arguments: curve in (3D SCR); plane in (2D SCR of as many constituents, imaged as for mrep04);
// target in [4], the box of patches over the unit square, kept for its callers (each piece goes
// onto its own patch's box, which equals it there); key in; status out; key length in.
// Status: 0; 100 counts that differ, a 2D equation that is not 2D, or a called step failed; 500
// a record not read or written; 600 memory exhausted; mrep04's 1.
void mrep05(const int32_t* curve, const int32_t* plane, const double* target, const char* key,
            int32_t* status, int key_len);
}
