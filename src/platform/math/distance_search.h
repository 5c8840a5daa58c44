// Projections and distance searches on curve and patch blocks: whether a curve lies on a sphere
// about a point, the feet of a point on a patch, the closest pairs of two curves, and the
// Newton refinement of curve-patch pairs with its gradient and second-order matrix. The three
// searches share one core: a grid of samples seeds a bounded Newton descent on half the squared
// distance, and a flat direction of the converged point is probed to tell an isolated minimum
// from a stretch at one distance, which is then traced so that each stretch is given once.
//
// Accuracy: values and derivatives are Horner sums on the blocks (rounding of a few units per
// coefficient). A descent iterates until the first-order conditions hold: each gradient
// coordinate of half the squared distance within 64 eps of its rounding level (eps times the size
// of the Horner terms of the points over the box, at least the points', times the length of the
// parameter's derivative), or the Newton step below 1e-13 of the box side; a parameter held on a
// side of the box by a descent pointing out is not free. Its steps follow valleys: the exact Newton
// step along the eigen-directions of the second-order matrix whose eigenvalue is above 1e-3 of the
// largest; along a flatter or negative one a Newton step on the eigenvalue floored at 1e-9 of the
// largest, taken only where the slope along it is above rounding, so that the iterate does not
// slide along a valley's floor; the two parts are held to the step cap separately, and a step that
// raises the value by more than its rounding is halved, up to 30 times. Where the matrix is near
// singular at the point reached (a tangency, a double root) Gauss-Newton on the difference of the
// points (least squares through a singular value decomposition, defined where the Jacobian loses
// rank) goes on while the distance falls, so that a contact reaches rounding (the parameters to
// about sqrt(eps) of the box). A point is a minimum when the least eigenvalue of the matrix
// restricted to the free parameters is at least -1e-12 of the largest; a descent that settles
// elsewhere is dropped, a saddle first starting two descents a trace step each way along its
// descending direction (mnewdt: one, a step h along it). A minimum is found when the basin of its
// descent holds a sample: the grid has 4 (n - 1) + 1 samples per direction for n coefficients, at
// least 9, and every sample no higher than its neighbours starts a descent; a minimum in a narrow
// valley (least eigenvalue at most 0.1 of the largest) starts two more half a grid cell each way
// along it, where a second minimum may share its basin. Two minima are one contact when their
// points lie within max(space tolerance, 1e-7 of the block's extent) of each other on both operands
// and the distance at three points of the segment between them stays within the band of the lower
// one; the lower is kept. A flat minimum is a stretch when a descent a trace step along its flat
// direction settles on another foot at its distance (within the space tolerance, meps3d for mdmgmg)
// and a descent from halfway settles on a third one between them. Limits: 50 Newton iterations per
// start, each step at most a quarter of the box side (mpjpk4, mdmgmg) or h (mnewdt), 60
// Gauss-Newton steps; a stretch is traced in steps of 1/50 of the largest box side, at most 400
// steps each way, and feet within one step of a traced stretch at its distance are merged into it.
// mcvcrc forms the coefficients of the squared distance exactly (a Cauchy product).
#pragma once

#include <array>
#include <cstdint>
#include <span>

extern "C" {
// Whether a curve block lies on one sphere about a point: q(t) = |C(t) - P|^2 has every
// non-constant coefficient at most 2 meps3d max(|C(0) - P|, size) in absolute value, size the
// sum of the norms of the block's non-constant coefficients. Arguments: dimension d (1 to 3);
// count n (1 to 21); block c(d, n); point P(d); value out = |C(0) - P|; flag out (1 on one
// sphere, also for a block of one coefficient; else 0); status.
// Status: 0; 1 d or n out of range (nothing written).
void mcvcrc(const int32_t* d, const int32_t* n, const double* c, const double* point, double* value,
            int32_t* flag, int32_t* status);

// Feet of the perpendiculars from a point onto a patch block: the local minima of |S(u, v) - P|
// inside the closed box where the gradient vanishes (on a side too when it vanishes there).
//   d        in   dimension (1 to 3)
//   nu, nv   in   counts (1 to 21)
//   block    in   c(d, lu, lv)
//   lu, lv   in   leading sizes (lu >= nu, lv >= nv)
//   box      in   (umin, umax, vmin, vmax), umin < umax, vmin < vmax
//   point    in   P(d)
//   tols     in   (parameter accuracy > 0: feet closer count once; space tolerance > 0: a foot
//                 is where the tangential part of S - P is at most it)
//   capacity in   records the solutions hold (>= 0)
//   count    out  records written
//   solutions out (6, capacity): u, v, S(u, v) (components beyond d are 0), distance; in
//                 increasing distance
//   status   out
// Status: 0; -1 a descent did not settle within its limit (the patch is too curved for its
// sampling: count 0, split it); -2 some feet form stretches at one distance within the space
// tolerance, each given by one foot among the others, all usable; -3 more feet than capacity
// (count = capacity, the nearest); 1 bad arguments; 2 values overflowed (count 0).
void mpjpk4(const int32_t* d, const int32_t* nu, const int32_t* nv, const double* block,
            const int32_t* lu, const int32_t* lv, const double* box, const double* point,
            const double* tols, const int32_t* capacity, int32_t* count, double* solutions,
            int32_t* status);

// Closest pairs of two curve blocks: the local minima of |C1(s) - C2(t)|^2 over the box of the
// two breaks intervals at which the gradient vanishes.
//   d          in      dimension (1 to 3)
//   p1, p2     in      pieces per operand (must be 1)
//   breaks1, breaks2 in (2 reals each): the parameter interval of each block, increasing
//   n1, n2     in      counts (1 to 21)
//   o1, o2     in      orientation of each block (must be 1: its own direction)
//   c1, c2     in      blocks c1(d, n1), c2(d, n2)
//   tol1, tol2 in      space tolerances (> 0): a pair is where the part of C1 - C2 along
//                      each curve's tangent is at most its tolerance; pairs whose points lie
//                      within it (or 1e-7 of the block's extent) on each curve are one contact
//   band       in      pairs farther than the bound plus band are not returned (>= 0); two
//                      pairs are one contact only where the distance between them stays within
//                      the band of the lower
//   bound      in/out  distance bound; lowered to the smallest distance the search evaluated
//                      (a minimum, a grid sample or where a descent ended), so that it bounds
//                      the distance of the blocks also when no pair is returned
//   capacity   in      pairs the outputs hold (>= 0)
//   option     in      must be 1 (every minimum)
//   count      out     pairs written
//   pairs      out     (2, capacity): (s, t), in increasing distance
//   codes      out     (capacity): 1 isolated; 2 C1's point runs along a stretch at one
//                      distance while C2's stays; 3 the same with C2's point; 4 both run; one
//                      pair per stretch
//   status     out
// Status: 0; 1 bad arguments; 2 values overflowed (count 0); 3 the capacity or a descent's
// iteration limit was reached: the pairs returned are valid, maybe not all.
void mdmgmg(const int32_t* d, const int32_t* p1, const int32_t* p2, const double* breaks1,
            const double* breaks2, const int32_t* n1, const int32_t* o1, const int32_t* n2,
            const int32_t* o2, const double* c1, const double* c2, const double* tol1,
            const double* tol2, const double* band, double* bound, const int32_t* capacity,
            const int32_t* option, int32_t* count, double* pairs, int32_t* codes, int32_t* status);

// Gradient and second-order matrix of f(u, v, t) = |C(t) - S(u, v)|^2, exact from the blocks.
//   mode     in   1: F only; 2: F and M
//   d        in   dimension (1 to 3)
//   nu, nv   in   patch counts (1 to 21)
//   patch    in   c(d, lu, lv)
//   lu, lv   in   leading sizes (lu >= nu, lv >= nv)
//   curve    in   c(d, n)
//   n        in   curve count (1 to 21)
//   u, v, t  in   the point
//   M        out  (3, 3) by columns, the second derivatives of f in the order (u, v, t); mode 2
//   F        out  (3): -grad f in the order (u, v, t)
//   status   out
// Status: 0; 1 bad arguments (nothing written).
void mdtjac(const int32_t* mode, const int32_t* d, const int32_t* nu, const int32_t* nv,
            const double* patch, const int32_t* lu, const int32_t* lv, const double* curve,
            const int32_t* n, const double* u, const double* v, const double* t, double* M,
            double* F, int32_t* status);

// Newton refinement of curve-patch start points on F = 0 (F and M as mdtjac gives them).
//   d          in   dimension (1 to 3)
//   nu, nv     in   patch counts (1 to 21)
//   patch      in   c(d, lu, lv)
//   lu, lv     in   leading sizes (lu >= nu, lv >= nv)
//   box        in   (umin, umax, vmin, vmax), umin <= umax, vmin <= vmax
//   curve      in   c(d, n)
//   n          in   curve count (1 to 21)
//   limits     in   (tmin, tmax), tmin <= tmax
//   tol        in   (2): space tolerance TOL(1) (>= 0); the band TOL(2) (>= 0)
//   nstart     in   starts (0 to 1000)
//   starts     in   (3, nstart): (u, v, t)
//   tau0       in   the residual threshold on |F| (>= 0)
//   h          in   largest step in max-norm (> 0)
//   count      out  points written
//   solutions  out  (3, nstart): refined (u, v, t) in the order of their starts
//   status     out
// Starts outside the box or limits are first clamped into them. A start converges when the
// first-order conditions hold (see Accuracy); it is dropped when it does not converge within 50
// iterations, converges onto a side of the box or limits where -F points out by more than tau0,
// or settles on a point that is no minimum (after one more descent from a step h along the
// descending direction); a point within meps1 of a lower one (max-norm), or whose points on both
// operands lie within max(TOL(1), 1e-7 of the blocks' extent) of a lower one's with the distance
// at three points of the segment between them within TOL(2) of the lower, is merged into it. The
// points kept are the lowest of their contacts.
// Status: 0; 1 bad arguments; 2 M could not be formed (non-finite values; count 0).
void mnewdt(const int32_t* d, const int32_t* nu, const int32_t* nv, const double* patch,
            const int32_t* lu, const int32_t* lv, const double* box, const double* curve,
            const int32_t* n, const double* limits, const double* tol, const int32_t* nstart,
            const double* starts, const double* tau0, const double* h, int32_t* count,
            double* solutions, int32_t* status);
}

namespace qrk::math {
// M (as mdtjac's mode 2 gives it) at (uv[2 j], uv[2 j + 1], t[i]) for each pair (i, j) of pairs,
// into m (one for each pair): the derivatives at each curve parameter and each patch parameter
// pair are formed once, the first time a pair needs them. The blocks as for mdtjac.
// Status: 0; 1 bad block arguments (nothing written).
int32_t curve_patch_sample_matrices(int32_t d, int32_t nu, int32_t nv, const double* patch,
                                    int32_t lu, int32_t lv, const double* curve, int32_t n,
                                    std::span<const double> t, std::span<const double> uv,
                                    std::span<const std::array<int32_t, 2>> pairs,
                                    std::span<std::array<double, 9>> m);
} // namespace qrk::math
