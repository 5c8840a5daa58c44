// Contact evaluation along fill boundaries: at a parameter of a side, the position (cross order
// 0), the first cross derivative c (a Su + b Sv) (cross order 1) and the second cross derivative
// c^2 (a^2 Suu + 2 a b Suv + b^2 Svv) (cross order 2), each with its derivatives along the side;
// Su ... Svv are the partials of the support of the side's image, (a, b) the side's cross
// direction in the support's parameters and c its scalar cross law (boundary context).
//
// Contact table: for a dimension e and a last slot L, e x (L + 1) x 3 reals; the vector of cross
// order k and along order j starts at value e (j + (L + 1) k). Counts D(k) ask for the along
// orders 0 to D(k) of cross order k (none for -1): D(0) <= 4, D(1) <= 3, D(2) <= 2, each at most
// L. Slots not asked for are set to 0. e is 1 to 3 (3 in every fill use); cross derivatives are
// given by their first e components.
//
// Side step s: at a breakpoint of a composite side, s > 0 takes the constituent that starts
// there, s < 0 the one that ends there.
//
// These routines run inside the approximator's callback for every sample: no heap allocation of
// their own, traces only at debug level 2 or more; one support evaluation serves both cross
// orders. All arguments by address, status last and set to 0 on entry; a non-zero status is
// reported under the routine's upper-case name.
#pragma once

#include <cstdint>

extern "C" {
// The first cross derivative and the cross direction's support coordinates along a side, at u.
//   start, end  in     [3] the cross directions D0 at the side's start and D1 at its end
//   u           in
//   range       in     [2] the side's range [a, b], a != b
//   partials    in     [6 x (n + 1)]: per along order j, Su then Sv differentiated j times
//   n           in     0 to 3
//   c           in     [n + 1] the cross law and its derivatives
//   a, b        out    [n + 1] the coordinates of D = ((b - u) D0 + (u - a) D1) / (b - a)
//                      projected on the tangent plane, and their derivatives
//   x           out    [3 x (n + 1)] X = c (a Su + b Sv) and its derivatives
//   status      out
// With e = DDSPANUL: where |Sv|^2 < e (and |Su|^2 >= e), (a, b) = (1, 0); where |Su|^2 < e, or
// |Su x Sv|^2 < e, (a, b) = (0, 1); the derivatives of a and b are then 0 and those of X come
// from c and the partials alone.
// Status: 0; 1 both |Su|^2 and |Sv|^2 below e, n outside 0 to 3, a = b, or DDSPANUL unread.
void scld31(const double* start, const double* end, const double* u, const double* range,
            const double* partials, const int32_t* n, const double* c, double* a, double* b,
            double* x, int32_t* status);

// Contact table of a side at u, a parameter of the side's own curve.
//   label   in     composite curve (SCR, at least one constituent) or curve (CRB)
//   L       in     last slot, 0 to 4
//   D       in     [3] counts
//   u       in
//   e       in     dimension, 1 to 3
//   s       in     side step
//   table   out    [e x (L + 1) x 3]
//   status  out
// The constituent holding u is evaluated on its support when it has an image (IDEN_IMA1), in
// space otherwise (along orders up to 2 then). The cross orders need the label to be a side of
// the boundary context, with its directions, range and cross law.
// Status: 0; 1 a bound (L, D, e), another kind, a constituent whose DIM_ESPAC is not e, 2e or
// 3e, or a label of no side; 500 a record read; 100 an evaluation.
void vpocnt(const int32_t* label, const int32_t* L, const int32_t* D, const double* u,
            const int32_t* e, const double* s, double* table, int32_t* status);

// Contact table at t, a parameter of the target range [c, d] of the label's pair, the side's own
// range being [a, b]: vpocnt at u = a + (t - c) f, f = (b - a) / (d - c) (exactly a at c and b
// at d), with each along derivative of order j multiplied by f^j.
// Arguments: as vpocnt, t in place of u.
// Status: 0; 1 a label of no side, t outside [c, d], d - c at most 1e-12, or u outside [a, b];
// 100 vpocnt failed.
void vrgpos(const int32_t* label, const int32_t* L, const int32_t* D, const double* t,
            const int32_t* e, const double* s, double* table, int32_t* status);

// Contact values without gaps, cross order by cross order, from vpocnt:
//   vpocn0: cross order 0, along 0 to n                         (n + 1 vectors)
//   vpocn1: cross order 0, along 0 to n + 1; 1, along 0 to n    (n + 2, then n + 1)
//   vpocn2: cross orders 0, 1, 2, along 0 to n + 2, n + 1, n    (n + 3, n + 2, then n + 1)
//   label   in     as vpocnt
//   n       in     >= 0, so that the counts keep vpocnt's bounds
//   u       in
//   e       in
//   s       in
//   values  out    e reals per vector
//   status  out
// Status: 0; 100 vpocnt failed (a bad n included).
void vpocn0(const int32_t* label, const int32_t* n, const double* u, const int32_t* e,
            const double* s, double* values, int32_t* status);
void vpocn1(const int32_t* label, const int32_t* n, const double* u, const int32_t* e,
            const double* s, double* values, int32_t* status);
void vpocn2(const int32_t* label, const int32_t* n, const double* u, const int32_t* e,
            const double* s, double* values, int32_t* status);

// Derivatives 1 to n along a side at u, in space or on the support of an image.
//   label     in     SCR, CRB or CBL
//   u         in
//   s         in     side step
//   n         in     1 to 2 in space, 1 to 4 on an image
//   selector  in     0 in space; 1 on IDEN_IMA1, any other value on IDEN_IMA2
//   out       out    [3 x n], row j the j-th derivative
//   status    out
// On an image the composition of its 2D curve with its patch is differentiated and row j
// multiplied by (o f)^j: o the constituent's COD_ORIEN, f the ratio of its limits' width to its
// span's width on a composite curve, 1 otherwise.
// Status: 0; 100 a bad n, another kind, a missing image or a failed evaluation; 500 a record
// read.
void vdrhct(const int32_t* label, const double* u, const double* s, const int32_t* n,
            const int32_t* selector, double* out, int32_t* status);

// A scalar law and its derivatives 1 to n at u.
// Arguments: law in (ECB of dimension 1, at least one coefficient); n in (0 to 3); u in; values
// out [n + 1]; status out.
// Status: 0; 1 a bad n or law; 500 a record read; 100 the evaluation.
void vpdpoi(const int32_t* law, const int32_t* n, const double* u, double* values, int32_t* status);

// The second cross derivative c^2 (a^2 Suu + 2 a b Suv + b^2 Svv) and its derivatives 1 to n,
// by the product rule.
//   second  in     [9 x (n + 1)]: per along order j, Suu, Suv, Svv differentiated j times
//   a, b, c in     [n + 1] each, with their derivatives
//   n       in     0 to 2
//   values  out    [3 x (n + 1)]
//   status  out
// Status: 0; 100 a bad n.
void vdpsig(const double* second, const double* a, const double* b, const double* c,
            const int32_t* n, double* values, int32_t* status);
}
