// Arc merging of solutions: consecutive solutions of a distance result that share their point on
// one operand and whose points on a curve operand bound an arc staying within the length
// tolerance of the minimum are merged into one, and the polynomial of the squared length of a
// curve's equation that the arc test bounds.
#pragma once

#include <cstdint>

extern "C" {
// The power-basis coefficients of C(t) . C(t) for the curve block C of ncoef coefficient vectors
// of dimension dim (the constant term first): 2 ncoef - 1 of them.
//   dim    in      dimension (>= 1)
//   ncoef  in      coefficient count (>= 1)
//   coef   in      [dim x ncoef]
//   nout   in/out  the room in out on entry (0 asks the size only); on exit the count written,
//                  or -1 when the room is too small (or a size is below 1)
//   out    out     [2 ncoef - 1]
void mtlen2(const int32_t* dim, const int32_t* ncoef, const double* coef, int32_t* nout,
            double* out);

// Merges consecutive solutions along an arc of a curve operand (CRB, CBL or SCR). A solution
// that shares its point on the other operand with the entry before it (the point that opened the
// entry) joins that entry when the bound of the distance over the arc between their two points
// on the curve stays within TOL(1) of the smaller of their two distances; the entry keeps the
// nearer point and the larger code. On a composite curve the arc runs over one constituent or
// over two neighbouring ones, each from its point to its joint with the other in the direction
// of travel. lpt1, lpt2 and lcod are replaced by new lists only when the walk ends; two
// operands neither of which is a curve, or fewer than two solutions, leave them as they were.
// Reports nothing to the message service.
//   e1, e2   in      the operands
//   tol      in      [2] TOL(1) the merging tolerance
//   lpt1     in/out  points on operand 1 (LST)
//   lpt2     in/out  points on operand 2 (LST)
//   lcod     in/out  solution codes (LST)
//   status   out
// Status: 0; 1 a failed read (kind, attribute, constituent, coordinates, image), an image
// equation not holding one value, a piece of more than 21 coefficients or 3 dimensions, a failed
// parameter location or bound, or a failed list write; 2 a work array refused, or memory
// exhausted.
void vdsmg1f(const int32_t* e1, const int32_t* e2, const double* tol, int32_t* lpt1, int32_t* lpt2,
             int32_t* lcod, int32_t* status);
}
