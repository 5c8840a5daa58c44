// Frames of composite curves with higher derivatives and optional normalisation: a
// fixed-direction frame with its parameter derivative of order 0, 1 or 2 (strdir), and a
// Frenet frame that may stay unnormalised and stays defined on straight constituents through
// a default direction (strfrt), with their kernels on one curve block.
//
// Normalisation flag: bit 0 set asks for unit vectors; clear, the vectors keep the lengths of
// the products they come from. Each service keeps a one-constituent memo keyed by (curve,
// rank), emptied by a call with label 0. Statuses are reported under the upper-case names;
// the services trace entry and exit at debug level 2 or more. All arguments by address.
#pragma once

#include <cstdint>

extern "C" {
// Fixed-direction frame (e2 along D, e3 along T x D, e1 along D x (T x D)) or its derivative
// of the given order with respect to t.
//   label      in      (SCR)
//   t          in
//   direction  in      [3] reals
//   tol        in
//   normalise  in
//   order      in      0 to 2
//   point      out     [3] reals
//   frame      out     [9] reals
//   status     out
// Status: 0; 1 an order of 3 or more, or memory exhausted; 2 the constituent cannot be read (or
// is not 3D); 5 location, kernel or chain factor failed; 11 to 14 the kernel's.
void strdir(const int32_t* label, const double* t, const double* direction, const double* tol,
            const int32_t* normalise, const int32_t* order, double* point, double* frame,
            int32_t* status);

// Frenet frame (T, N and, in 3D, B) at the constituent's local parameter (no chain factor), N
// built from the default direction where the curve has no normal.
//   label              in      (SCR)
//   t                  in
//   tol                in
//   normalise          in
//   default_direction  in      [dimension] reals
//   point              out     [3] reals
//   frame              out     [3 * dimension] reals
//   status             out
// Status: 0; spscip's; 1 a read or the kernel failed, or memory exhausted; -1 the tangent
// routine's warning; -2 the default direction parallel to the tangent (the frame as the kernel
// left it).
void strfrt(const int32_t* label, const double* t, const double* tol, const int32_t* normalise,
            const double* default_direction, double* point, double* frame, int32_t* status);

// Kernel of strdir on a 3D block.
//   n          in      coefficient count
//   block      in      [3 * n] reals, c(3, n)
//   limits     in      [2] reals, [a, b]
//   direction  in      [3] reals
//   t          in
//   normalise  in
//   order      in
//   point      out     [3] reals
//   e1         out     [9] reals: the vector and its first and second derivatives, 3
//                      reals per order; orders beyond the one asked are 0
//   e2         out     [9] reals, as e1
//   e3         out     [9] reals, as e1
//   status     out
// Status: 0; 1 order 3 or more, t outside [a, b], or memory exhausted; 14 |D| <= DDSPANUL; 13
// no tangent; 11 the tangent has no derivative (it comes from a higher derivative); 12 the
// tangent parallel to the direction; 5 another failure. Reported under "VSTRDR".
void vstrdr(const int32_t* n, const double* block, const double* limits, const double* direction,
            const double* t, const int32_t* normalise, const int32_t* order, double* point,
            double* e1, double* e2, double* e3, int32_t* status);

// Kernel of strfrt on a block c(d, n), d 2 or 3: T = dC/dt (from the first non-null
// derivative), N its normal part of the next one, B = T x N; a straight block (n = 2), or one
// whose tangent derivative is degenerate, takes N in the plane of T and the default
// direction.
//   d                  in      2 or 3
//   n                  in      coefficient count
//   block              in      [d * n] reals
//   t                  in
//   normalise          in
//   default_direction  in      [d] reals
//   tt                 out     [d] reals, T
//   nn                 out     [d] reals, N
//   bb                 out     [d] reals, B (for d = 3)
//   status             out
// Status: 0; 2 fewer than 2 coefficients; 1 a null line, a failed tangent, a failed
// normalisation, or memory exhausted; 3 the default direction parallel to the tangent; -1 the
// tangent routine's warning (every derivative null). Reported under "VSTFRT".
void vstfrt(const int32_t* d, const int32_t* n, const double* block, const double* t,
            const int32_t* normalise, const double* default_direction, double* tt, double* nn,
            double* bb, int32_t* status);
}
