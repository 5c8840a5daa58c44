// Elementary pair routine of a curve piece and a surface piece: local minima of the squared
// distance |C(t) - S(u, v)|^2 inside the surface's box and the curve's limits, from sampled start
// points refined by Newton steps, told isolated or a continuum along the flattest direction of
// the second-order matrix. vdsu12 takes the eleven arguments of every pair routine (see
// distance/point_pairs.h), all by address.
#pragma once

#include <cstdint>

extern "C" {
// Closest pairs of a curve piece and a surface piece (CAR, CAL, ECA, or a face FAC within its
// domain box, only minima inside its domain kept). At most 1000 solutions; codes 1 isolated, 2
// or 3 a continuum on P1 or P2, 4 on both. Keeps the last curve and surface read.
//   p1, p2     in    a curve and a surface piece, either order
//   tol        in    [2] length and band tolerances
//   r          in    running bound
//   iopt       in    0
//   mode       in    -1 to 3
//   d          out   distance: the smallest kept, or the smallest distance of a start of the
//                    search when lower (half the largest double when neither)
//   l1, l2, lc out   lists, or 0
//   ier        out
// Status: 0; 1 a label below 1; 2 IOPT negative or above 3, or more than 1000 kept solutions; 3
// IOPT 1 to 3; 7 MODE outside -1 to 3; 4 different space dimensions; 5 not a curve and a
// surface; 100 (or the callee's status above 100) a failing search or domain box; 500 a pile
// read or write failed, or a block larger than 21 coefficients in a direction.
void vdsu12(const int32_t* p1, const int32_t* p2, const double* tol, const double* r,
            const int32_t* iopt, const int32_t* mode, double* d, int32_t* l1, int32_t* l2,
            int32_t* lc, int32_t* ier);

// Local minima (u, v, t) of |C(t) - S(u, v)|^2 from the start points of mech12 (10 samples per
// direction, h = 0.01), carried to their contact by Gauss-Newton steps on C - S, refined by
// mnewdt and finished by Gauss-Newton again (a tangent contact reaches rounding), kept where
// the smallest eigenvalue of the second-order matrix is at least -tau (tau = tau0 / h). A flat
// one (at most tau) is settled across its eigenvector e and is a continuum when the distance
// one step of h times the largest box side each way along e, and at three points between, each
// settled across e, stays within DDSPANUL of its own; otherwise it is isolated. Feet whose
// points lie within max(TOL(1), 1e-7 of the larger side of the sampled boxes) on both pieces,
// joined by distances within TOL(2) of the lower, are one (the lowest kept); each continuum is
// given by its ends (on the sides of the box it reaches) and one foot between. Reported under
// "MDSU12" on every return; traced at debug level 2.
//   d          in    dimension (1 to 3)
//   nu, nv     in    patch counts
//   patch      in    c(d, lu, lv)
//   lu, lv     in    leading sizes
//   face       in    face label, or 0 (no domain test)
//   box        in    [4] umin, umax, vmin, vmax
//   curve      in    c(d, n)
//   n          in    curve count
//   limits     in    [2] tmin, tmax
//   tol        in    [2] length and band tolerances
//   r          in    bound (negative: none)
//   maximum    in    capacity of the outputs
//   count      out   solutions written
//   solutions  out   [3 x maximum] (u, v, t)
//   codes      out   [maximum] 1 isolated; 2 a continuum along the curve; 3 along the surface;
//                    4 along both
//   status     out
// Status: 0; 50 a work array refused or not released; 60 a failing tolerance read, start-point
// search, refinement, matrix, eigen-decomposition, normalisation or solve; 70 more solutions
// than the maximum; a failing face classification's own status.
void mdsu12(const int32_t* d, const int32_t* nu, const int32_t* nv, const double* patch,
            const int32_t* lu, const int32_t* lv, const int32_t* face, const double* box,
            const double* curve, const int32_t* n, const double* limits, const double* tol,
            const double* r, const int32_t* maximum, int32_t* count, double* solutions,
            int32_t* codes, int32_t* status);

// Start points of the curve-surface search: N curve samples (both ends included) against N x N
// surface samples (spread w/2 inside the box, w = side / (N - 1); on a face only those inside or
// on its domain), the pairs within (sqrt(s) + sqrt(d2min))^2 whose matrix's smallest
// eigenvalue is at least -tau0 / h. s is the largest squared distance between neighbouring
// samples (grid neighbours among the kept ones), d2min the smallest pair's; none when R >= 0
// and sqrt(d2min) > R + sqrt(s). Reported under "MECH12" on every return; traced at debug
// level 2.
//   d          in    dimension (1 to 3)
//   nu, nv     in    patch counts
//   patch      in    c(d, lu, lv)
//   lu, lv     in    leading sizes
//   face       in    face label, or 0
//   box        in    [4] umin, umax, vmin, vmax
//   curve      in    c(d, n)
//   n          in    curve count
//   limits     in    [2] tmin, tmax
//   samples    in    N (2 to 10)
//   r          in    bound (negative: none)
//   h          in    step (> 0)
//   tau0       out   (N - 1)^2 1e-6 s
//   nstart     out   start count
//   starts     out   [3 x 1000] (u, v, t)
//   cpoints    out   [N x d] curve sample points (work)
//   spoints    out   [N^2 x d] surface sample points (work), the kept ones first
//   sqdist     out   [1000] squared distances (work)
//   cparams    out   [N] curve parameters (work)
//   sparams    out   [2 N^2] surface parameters (work), the kept ones first
//   status     out
// Status: 0; 1 N below 2 or above 10, or d outside 1 to 3 (nothing written); a failing
// classification's or matrix's own status (the starts appended before stay counted).
void mech12(const int32_t* d, const int32_t* nu, const int32_t* nv, const double* patch,
            const int32_t* lu, const int32_t* lv, const int32_t* face, const double* box,
            const double* curve, const int32_t* n, const double* limits, const int32_t* samples,
            const double* r, const double* h, double* tau0, int32_t* nstart, double* starts,
            double* cpoints, double* spoints, double* sqdist, double* cparams, double* sparams,
            int32_t* status);
}
