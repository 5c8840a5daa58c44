// Parameter derivatives of the unit tangent and of the moving frames of composite curves,
// and their kernels on one 3D curve block.
//
// The services follow the frame services of analysis/curve_frames.h (location, one-constituent
// memo keyed by (curve, rank), kernel at the local parameter tl, label 0 to empty the memo)
// and add the chain factor s = d tl / d t, so that every derivative is taken with respect to
// the global parameter. A derivative frame is de1, de2, de3 in 9 reals. With o the
// constituent's COD_ORIEN and os the support's, the outputs are scaled: Frenet and fixed
// direction e1 o, e2 1, e3 o, de1 o s, de2 s, de3 o s; Darboux e1 o, e2 os, e3 o os, de1 o s,
// de2 os s, de3 o os s.
//
// Statuses of the services: spscip's when t is not located; 1 a pile read, the chain factor or
// the kernel failed (sstdca also without a first image, sstdft also for a dimension other than
// 3, sstddr also for a weak flag other than 0 and 1); sstdft mpomc2's when the point fails;
// sstgtd 3 a dimension above 3, -1 the tangent routine's warning (every derivative null), -2
// a degenerate derivative (no normal direction after the tangent's derivative, or one from a
// derivative of higher order: the derivative given is then null). Reported under their
// upper-case names; entry and exit traced at debug level 2 or more. All arguments by address.
// An exception (memory exhausted) gives status 1.
#pragma once

#include <cstdint>

extern "C" {
// Unit tangent and its derivative with respect to t.
// Arguments: label in (SCR); t in; tol in; tangent out; derivative out (the constituent's
// dimension each); status out.
// Status: as the services; 1 also memory exhausted.
void sstgtd(const int32_t* label, const double* t, const double* tol, double* tangent,
            double* derivative, int32_t* status);

// Frenet frame and its derivative.
//   label   in      (SCR)
//   t       in
//   tol     in
//   option  in      handed to vtdfrt: 1 by arc length, else by the parameter (the
//                   sweep passes -1)
//   point   out     [3] reals
//   frame   out     [9] reals
//   dframe  out     [9] reals
//   status  out
// Status: as the services; 1 also memory exhausted.
void sstdft(const int32_t* label, const double* t, const double* tol, const int32_t* option,
            double* point, double* frame, double* dframe, int32_t* status);

// Fixed-direction frame (by the weak flag) and its derivative.
//   label      in      (SCR)
//   t          in
//   direction  in      [3] reals
//   tol        in
//   point      out     [3] reals
//   frame      out     [9] reals
//   dframe     out     [9] reals
//   status     out
// Status: as the services; 1 also memory exhausted.
void sstddr(const int32_t* label, const double* t, const double* direction, const double* tol,
            double* point, double* frame, double* dframe, int32_t* status);

// Darboux frame on the constituent's support and its derivative.
// Arguments: label in (SCR); t in; tol in; point out [3]; frame out [9]; dframe out [9]; status
// out.
// Status: as the services; 1 also memory exhausted.
void sstdca(const int32_t* label, const double* t, const double* tol, double* point, double* frame,
            double* dframe, int32_t* status);

// Unit tangent of a 3D block c(3, n) from its first derivative d of order k longer than
// DDSPANUL, and the derivative of d / |d| (from d and the derivative of order k + 1).
// Arguments: n in; block in [3 * n]; t in; tangent out [3]; derivative out [3]; status out.
// Status: 0; 1 every derivative up to the degree is at or below DDSPANUL (also for one
// coefficient; the message formatter is called with "VTGTDC" and code 1), DDSPANUL not read, or
// memory exhausted; the derivative routine's positive status. Reported under "VTGTCR".
void vtgtdc(const int32_t* n, const double* block, const double* t, double* tangent,
            double* derivative, int32_t* status);

// Fixed-direction frames (modes 0 and 1 of analysis/curve_frames.h) and their derivatives on a
// 3D block, with the null length 1e-6.
//   n          in      coefficient count
//   block      in      [3 * n] reals
//   direction  in      [3] reals
//   t          in
//   point      out     [3] reals
//   e1         out     [3] reals
//   e2         out     [3] reals
//   e3         out     [3] reals
//   de1        out     [3] reals
//   de2        out     [3] reals
//   de3        out     [3] reals
//   status     out
// Status: 0; 3 |direction| < 1e-6; 4 no tangent; 1 the tangent parallel to the direction
// (vtddir2 also the status of its last derivative), or memory exhausted. Reported under
// "VTDDIR" and "VTDDIR2".
void vtddir(const int32_t* n, const double* block, const double* direction, const double* t,
            double* point, double* e1, double* e2, double* e3, double* de1, double* de2,
            double* de3, int32_t* status);
void vtddir2(const int32_t* n, const double* block, const double* direction, const double* t,
             double* point, double* e1, double* e2, double* e3, double* de1, double* de2,
             double* de3, int32_t* status);

// Darboux frame and its derivative from a 3D block, the 2D block of its image and the support
// patch in 21 x 21 slots (as vtrca2).
//   n       in      coefficient count
//   block   in      [3 * n] reals
//   n2      in      coefficient count of the image block
//   block2  in      [2 * n2] reals
//   nu      in      coefficient count in u of the patch
//   nv      in      coefficient count in v of the patch
//   patch   in      nu x nv coefficients of dimension 3 in 21 x 21 slots
//   t       in
//   point   out     [3] reals
//   e1      out     [3] reals
//   e2      out     [3] reals
//   e3      out     [3] reals
//   de1     out     [3] reals
//   de2     out     [3] reals
//   de3     out     [3] reals
//   status  out
// Status: 0; 2 no tangent; 3 no normal or no normal derivatives; 1 the tangent parallel to the
// normal (or the last derivative's status), or memory exhausted; 5 DDSPANUL not read. Reported
// under "VTRCA2".
void vtdca2(const int32_t* n, const double* block, const int32_t* n2, const double* block2,
            const int32_t* nu, const int32_t* nv, const double* patch, const double* t,
            double* point, double* e1, double* e2, double* e3, double* de1, double* de2,
            double* de3, int32_t* status);
}
