// Intersections in the mathematics layer: a ray against a patch block, a curve block against a
// plane, and two plane curve blocks against each other, all three as zeros of a small
// polynomial system found by one Bezier-hull subdivision with Newton refinement.
//
// Accuracy: each equation is converted once to the Bernstein basis of the search domain and
// halved by de Casteljau steps; a box is discarded when the hull of an equation's Bernstein
// coefficients stays clear of zero by more than a margin (the value tolerance in one unknown,
// the rounding level of the coefficients in two), and refined by Newton (least squares where the
// Jacobian is singular) once the box provably holds at most one zero (a monotone equation in one
// unknown, disjoint normal cones in two) or is no wider than twice the parameter tolerance. A
// simple zero is then found to a few units of rounding of its parameters. A double (tangent)
// zero is given once, at its contact: in one unknown the interval where the equation stays
// within the value tolerance is reduced by bisection to its sign change or to the extremum; in
// two, zeros of a near-singular Jacobian are drawn by Newton onto the point where the equation
// along the Jacobian's range and the Jacobian's determinant vanish, to a few units of rounding.
// Zeros closer than the parameter tolerance are counted once. In two unknowns a zero whose
// Jacobian is singular is tested for a continuum (a stretch of overlap: a probe a thousandth of
// the domain away along the singular direction lands on another zero) and such a stretch is
// followed by predictor-corrector steps of a quarter of the box width, its ends located to the
// parameter tolerance. Limits: 20000 boxes and 60 halvings per direction per search, 50 Newton
// iterations per start, 4096 tracing steps per stretch end.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

extern "C" {
// Hits of the ray P + sD, s >= 0, with a patch block over a parameter domain, in increasing s (a
// point of P on the patch counts, at s = 0).
// Arguments:
//   d        in      dimension, must be 3
//   lu, lv   in      leading sizes of the block in u and v
//   block    in      c(d, lu, lv), the first nu x nv coefficients read
//   nu, nv   in      coefficient counts (1 to 21, at most lu and lv)
//   domain   in (4)  umin, umax, vmin, vmax (umin < umax, vmin < vmax)
//   D        in (3)  the ray's direction (not null)
//   P        in (3)  the ray's origin
//   prec     in (2)  the parameter accuracy (> 0; hits closer than it count once), the normal
//                    threshold (a hit where |unit normal . unit D| < prec(2) is doubtful)
//   capacity in      size of uv in pairs (>= 1)
//   count    out     hits written
//   uv       out     (2, capacity) the hits' (u, v)
//   kind     out     1 when the line runs within the patch along a stretch (its two ends are
//                    among the hits), else 0
//   work     in      not read or written (the search keeps its own storage)
//   status   out
// Status: 0; 2 no hit; -1 doubtful (a hit where the line is tangent to the patch or the normal
// vanishes, kind 1, or a search that did not settle: the hits found are returned); -3 more hits
// than the capacity (the first capacity hits; -1 takes precedence); 1 bad arguments.
void mjptpb(const int32_t* d, const int32_t* lu, const int32_t* lv, const double* block,
            const int32_t* nu, const int32_t* nv, const double* domain, const double* D,
            const double* P, const double* prec, const int32_t* capacity, int32_t* count,
            double* uv, int32_t* kind, double* work, int32_t* status);

// Roots of (C(t) - P0) . N for a curve block C, on [-m, 1 + m] with m = 1000 meps1, so that
// roots just outside [0, 1] are left to the caller's band test and clamp; a double root (a
// tangency, or two roots closer than meps3d tells apart) is given once, at the contact.
// Arguments:
//   d      in      dimension (1 to 3)
//   n      in      coefficient count (1 to 21)
//   c      in      c(d, n)
//   N      in (d)  the plane's normal (not null)
//   P0     in (d)  a point of the plane
//   work   in      not read or written (at least 2n reals by the callers' contract)
//   factor in      the curve lies in the plane when dmax <= factor meps3d
//   dmax   out     the largest |(C(t) - P0) . N| / |N| over [0, 1]
//   count  out     roots written (0 when flag is not 0)
//   roots  out     (21) the roots, increasing
//   flag   out     0; 1 the curve lies in the plane (count 0); -1 bad arguments (n outside 1..21,
//                  d outside 1..3, a null or non-finite normal) or a root search that did not
//                  settle, count 0, reported under "PCVINT" (1 and 2 respectively)
void pcvint(const int32_t* d, const int32_t* n, const double* c, const double* N, const double* P0,
            double* work, const double* factor, double* dmax, int32_t* count, double* roots,
            int32_t* flag);

// Intersections of two plane curve blocks C1 over [a0, a1] and C2 over [b0, b1] as parameter
// pairs (t, s) in increasing t, pairs within meps1 of each other counted once, a tangency once
// at its contact; an overlapping stretch is given by its two end pairs.
// Arguments:
//   d        in      dimension, must be 2
//   n1       in      coefficient count of C1 (1 to 21)
//   c1       in      c1(2, n1)
//   a0, a1   in      C1's interval (a0 < a1)
//   n2       in      coefficient count of C2 (1 to 21)
//   c2       in      c2(2, n2)
//   b0, b1   in      C2's interval (b0 < b1)
//   option   in      must be 1 (every intersection)
//   capacity in      size of pairs in pairs (>= 1)
//   count    out     pairs written
//   pairs    out     (2, capacity) the pairs (t, s)
//   status   out
// Status: 0; -1 no intersection; 1 more pairs than the capacity (the first capacity pairs);
// 2 bad arguments or a search that did not settle.
void umcvcv(const int32_t* d, const int32_t* n1, const double* c1, const double* a0,
            const double* a1, const int32_t* n2, const double* c2, const double* b0,
            const double* b1, const int32_t* option, const int32_t* capacity, int32_t* count,
            double* pairs, int32_t* status);
}

namespace qrk::math {

// m = 1 or 2 polynomial equations in m unknowns, in the power basis of the unknowns: equation e
// holds coefficients[e][i + (degree[0] + 1) j] of x^i y^j (degree[1] = 0 when m = 1).
struct PolynomialSystem {
    int m = 1;
    std::array<int, 2> degree{0, 0};
    std::array<std::vector<double>, 2> coefficients;
};

// A stretch of zeros: its two ends and the points followed between them, in order.
struct ZeroStretch {
    std::vector<std::array<double, 2>> points;
};

struct SystemZeros {
    std::vector<std::array<double, 2>> zeros; // sorted by x, then y
    std::vector<ZeroStretch> stretches;       // in two unknowns only
    bool settled = true;
};

// The zeros of the system in the box [lo, hi] (lo < hi per unknown): ptol the parameter
// tolerance (> 0), vtol the value tolerance (>= 0; a point is a zero when every |F_e| <= vtol).
SystemZeros solve_polynomial_system(const PolynomialSystem& system, std::array<double, 2> lo,
                                    std::array<double, 2> hi, double ptol, double vtol);

} // namespace qrk::math
