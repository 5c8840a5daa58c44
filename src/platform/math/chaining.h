// Chaining of curves: constituents handed out by a callback joined into contours by the
// continuity of their ends.
//
// Accuracy: the end points, end tangents and curvature vectors come from each block's values
// and derivatives at 0 and 1 (Horner sums, a few units of rounding); the angle of two tangents
// is taken as atan2(|a x b|, a . b), which keeps its digits at the small angles a tangent
// tolerance sets. No iteration: each constituent is read once and tried at most once per
// growth step of a contour.
#pragma once

#include <cstdint>

extern "C" {
// The callback: dimension in/out (set to the chaining's dimension before each call; must come
// back unchanged); constituent number in (1 to n); coefficient count out (1 to 21);
// coefficients out (dimension, count) over [0, 1]; status out (0, or non-zero on failure).
typedef void (*qrk_chain_callback)(int32_t* dimension, const int32_t* constituent, int32_t* count,
                                   double* coefficients, int32_t* status);

// Chains n constituents into contours. A joint holds between the end of one constituent and
// the start of the next, each in its run direction (a reversed constituent runs from its end),
// when the points are within tpos; for order 1 and above also when their unit tangents make an
// angle of at most ttan degrees (a ttan of 180 or more sets no limit, and a joint where a
// tangent vanishes, |C'| <= tpos, is then decided on its points alone); for order 2 and above
// also when their curvature vectors differ by at most tcurv max(1, |k1|, |k2|). A contour
// starts with the first unused constituent in its own direction (option 1: with the first
// unused run, in the given order and its own direction first, that no other unused
// constituent joins in front of, a closed constituent lying at its start going before it; the
// first unused constituent when every run has one, as on a closed chain) and grows by the
// first unused constituent, in the given order, that holds a joint at the contour's end
// (option 1) or at either end (option 0, the end tried first), in its own direction first;
// constituents whose two ends lie within tpos (a point, a closed curve, one shorter than tpos)
// are tried before the others, so that such a constituent joins the contour at the point where
// it lies whatever the order the constituents are given in.
// Arguments:
//   d        in   dimension (1 to 3)
//   cb       in   the callback
//   n        in   constituent count (>= 1)
//   tpos     in   position tolerance (>= 0)
//   ttan     in   tangent tolerance in degrees (>= 0; read for order >= 1)
//   tcurv    in   relative curvature tolerance (>= 0; read for order >= 2)
//   t4       in   not read (orders above 2 test up to curvature)
//   order    in   continuity order (>= 0)
//   option   in   0 or 1
//   ncont    out  contour count
//   sizes    out  (ncont) constituents per contour
//   entries  out  (n) signed constituent numbers, contour after contour, negative for a
//                 reversed constituent
//   work     out  (1) the largest gap accepted at a joint
//   status   out
// Status: 0; -1 a joint was refused for a null tangent (order >= 1 and ttan below 180): the
// contours are written and usable, that constituent ends a contour; 1 bad arguments; 2 the
// callback failed, gave another dimension or a count outside 1 to 21 (nothing written).
void scntrd(const int32_t* d, qrk_chain_callback cb, const int32_t* n, const double* tpos,
            const double* ttan, const double* tcurv, const double* t4, const int32_t* order,
            const int32_t* option, int32_t* ncont, int32_t* sizes, int32_t* entries, double* work,
            int32_t* status);
}
