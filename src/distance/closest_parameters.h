// Closest-point parameters of two curves: the minimum distance of two curve operands through
// the driver, with images, and the parameters on each curve of the first pair of closest points.
//
// All arguments by address, status last and set to 0 on entry; reported under "VDSTX1" on every
// exit, with 0 on success; entry and exit traced at debug level 3 or more.
#pragma once

#include <cstdint>

extern "C" {
// Minimum distance of two curves (CRB, CBL, SCR), unbounded, and the parameters of the first
// solution's points. A point on several constituents of its curve (a joint) gives its first
// parameter.
//   e1, e2  in   the curves
//   tol     in   [2] the driver's tolerance pair
//   iopt    in   0
//   dmin    out  the minimum distance
//   t1      out  the parameter of the first solution's point on e1
//   t2      out  the same on e2
//   lcod    out  the solution codes (LST; 0 until written)
//   ier     out
// Status: 0; 4 iopt not 0 (nothing computed); the driver's status; 500 the solution lists not
// read, or empty; 1 a parameter not read (an operand that is not a curve).
void vdstx1(const int32_t* e1, const int32_t* e2, const double* tol, const int32_t* iopt,
            double* dmin, double* t1, double* t2, int32_t* lcod, int32_t* ier);
}
