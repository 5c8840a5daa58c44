// Roots of one-variable polynomials and the curve routines built on them.
#include "platform/math/roots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::math {

namespace {

// The largest coefficient count mrs1d0 accepts, and the inline room for the Taylor coefficients of
// a piece.
constexpr int max_root_count = 64;
// Limits the depth of halving in the root search and so fixes the size of its stack.
constexpr int max_halvings = 64;
// Bounds the work of one search; reaching it clears settled, which the callers turn into code or
// status 2.
constexpr int max_pieces = 20000;
constexpr int max_refine_steps = 200;

// Evaluates from the highest coefficient down, with one rounding a step through fma. An empty span
// gives 0.
double horner(std::span<const double> a, double s) {
    double sum = 0.0;
    // The test comes before the decrement takes effect in the body, so the unsigned index runs
    // from size - 1 to 0 and never wraps inside it.
    for (std::size_t k = a.size(); k-- > 0;)
        sum = std::fma(sum, s, a[k]);
    return sum;
}

template <class T, std::size_t N> void push(db::SmallVector<T, N>& list, const T& v) {
    list.append(&v, &v + 1);
}

// Taylor coefficients of p at m: p(m + x) = sum_k d_k x^k.
template <class Out> void taylor_at(std::span<const double> c, double m, Out& d) {
    // Overwrites d, so one buffer serves all the pieces of a search. With slope 1 the substitution
    // is a pure shift of the origin to m.
    d.assign(c.begin(), c.end());
    substitute_affine(static_cast<int>(d.size()), d.data(), 1, m, 1.0);
}

// A sign change of p on [a, b] narrowed by regula falsi with the Illinois correction; every
// third step that did not halve the bracket is replaced by a bisection, so the bracket always
// shrinks geometrically.
double refine_root(std::span<const double> p, double a, double b, double tol) {
    double fa = horner(p, a);
    double fb = horner(p, b);
    if (fa == 0.0)
        return a;
    if (fb == 0.0)
        return b;
    // Without a sign change there is no bracket to narrow, so the end with the smaller |p| is the
    // answer.
    if ((fa < 0.0) == (fb < 0.0))
        return std::abs(fa) < std::abs(fb) ? a : b;
    // Remembers which end moved last: -1 for a, 1 for b, 0 before the first step.
    int side = 0;
    double width = b - a;
    for (int step = 0; step < max_refine_steps && b - a > tol; ++step) {
        // The zero of the chord: on [0, 4] with fa = -1 and fb = 3 it is 4 / 4 = 1.
        double c = (a * fb - b * fa) / (fb - fa);
        if (step % 3 == 2 && b - a > 0.5 * width) {
            c = 0.5 * (a + b);
            width = b - a;
        }
        // Rounding can put the chord's zero on or outside an end, and a NaN fails this test as
        // well; the midpoint takes its place.
        if (!(c > a && c < b))
            c = 0.5 * (a + b);
        const double fc = horner(p, c);
        if (fc == 0.0)
            return c;
        // The new point replaces the end whose sign it shares, so the bracket keeps its sign
        // change. When the same end moves twice running, the value stored for the other is halved,
        // which pulls the next chord zero towards it: on [0, 4] with fa = -1, fb = 3 becomes 1.5
        // and the zero moves from 1 to 1.6. Halving keeps the sign, on which the tests rely.
        if ((fc < 0.0) == (fa < 0.0)) {
            a = c;
            fa = fc;
            if (side == -1)
                fb *= 0.5;
            side = -1;
        } else {
            b = c;
            fb = fc;
            if (side == 1)
                fa *= 0.5;
            side = 1;
        }
    }
    // The midpoint lies within half the remaining bracket of the sign change, also when the steps
    // ran out first.
    return 0.5 * (a + b);
}

// An interval still to be searched, with the number of halvings that led to it from [lo, hi].
struct Piece {
    double a;
    double b;
    int depth;
};

} // namespace

// Walks [lo, hi] by halving. Each piece is dropped, refined to a root, noted as flat or split, on
// the strength of bounds from its Taylor coefficients. Flat pieces are then joined and sorted into
// crossings and touchings, stored as consecutive pairs of ends, and nearby roots are merged. The
// callers pass at least one coefficient, lo < hi and ptol > 0; ptol measures parameters and vtol
// values of p.
PolynomialRoots find_polynomial_roots(std::span<const double> c, double lo, double hi, double ptol,
                                      double vtol) {
    PolynomialRoots result;
    const int n = static_cast<int>(c.size());
    // Work room inline for the few roots and pieces of a search; the depth first walk holds
    // one pending piece a level at most.
    db::SmallVector<double, 16> roots;
    // Intervals on which p counts as zero throughout or, for the narrowest pieces, at the centre.
    db::SmallVector<std::array<double, 2>, 4> flat;
    db::SmallVector<double, max_root_count> d;
    std::array<Piece, max_halvings + 2> stack;
    std::size_t pending = 0;
    stack[pending++] = {lo, hi, 0};
    int pieces = 0;
    while (pending > 0) {
        const Piece piece = stack[--pending];
        // Leaving the loop keeps what was found so far, and the steps below still run on it;
        // callers must look at settled before they use the lists.
        if (++pieces > max_pieces) {
            result.settled = false;
            break;
        }
        const double m = 0.5 * (piece.a + piece.b), r = 0.5 * (piece.b - piece.a);
        taylor_at(c, m, d);
        // |p(m + x) - d_0| <= r sum |d_k| r^(k-1) and |p'(m + x) - d_1| <= sum k |d_k| r^(k-1)
        // on the piece; the rounding of Horner sums in the caller's basis widens both, and
        // values within that rounding count as zero.
        double size = 0.0, slope_size = 0.0, spread = 0.0, bend = 0.0;
        // One falling pass builds the four sums by Horner's scheme. For p = t^2 - 1 on [2, 4], m =
        // 3, r = 1 and d = (8, 6, 1), so spread is 7 and bend is 2: |p| is at least 8 - 7 = 1 on
        // the piece, and p' stays within 2 of 6.
        for (int k = n - 1; k >= 0; --k) {
            size = size * (std::abs(m) + r) + std::abs(c[k]);
            if (k >= 1) {
                slope_size = slope_size * (std::abs(m) + r) + k * std::abs(c[k]);
                spread = spread * r + std::abs(d[k]);
            }
            if (k >= 2)
                bend = bend * r + k * std::abs(d[k]);
        }
        spread *= r;
        bend *= r;
        const double unit = 4.0 * n * std::numeric_limits<double>::epsilon();
        const double rounding = unit * size;
        if (std::abs(d[0]) - spread > vtol + rounding)
            continue; // |p| stays above the tolerance on the piece
        // Values come from the original coefficients, as in refine_root, so both see the same
        // signs. Neighbouring pieces share their end exactly and so agree on its sign, and no
        // crossing slips between them. A zero at an end counts as a change for both pieces, and
        // the duplicate root goes at the end.
        const double fa = horner(c, piece.a), fb = horner(c, piece.b);
        const bool change = (fa < 0.0) != (fb < 0.0) || fa == 0.0 || fb == 0.0;
        // p' cannot vanish where its value at the centre outweighs its whole variation plus
        // rounding. A constant has no d[1], hence the test on n.
        const bool monotone = n > 1 && std::abs(d[1]) > bend + unit * slope_size;
        if (monotone && change) { // exactly one crossing
            // A quarter of ptol keeps the refinement error well under the distance at which roots
            // are merged.
            push(roots, refine_root(c, piece.a, piece.b, 0.25 * ptol));
            continue;
        }
        // Tested after the clean crossing above, so a piece with a proven single root yields that
        // root even where its values all lie within the tolerance.
        if (std::abs(d[0]) + spread <= vtol + rounding) {
            push(flat, {piece.a, piece.b});
            continue;
        }
        // A monotone p without a sign change is smallest in size at one of the ends, so two ends
        // above the tolerance rule out a zero between them.
        if (monotone && std::min(std::abs(fa), std::abs(fb)) > vtol)
            continue;
        // Too narrow to split further. A sign change still gives a root, a centre value within
        // vtol makes the piece flat, and otherwise it is dropped.
        if (piece.b - piece.a <= ptol || piece.depth >= max_halvings) {
            if (change)
                push(roots, refine_root(c, piece.a, piece.b, 0.25 * ptol));
            else if (std::abs(d[0]) <= vtol)
                push(flat, {piece.a, piece.b});
            continue;
        }
        // The right half goes in first so that the left one is taken next and the walk runs from
        // lo to hi. The at() call checks the bound of the fixed stack.
        stack.at(pending++) = {m, piece.b, piece.depth + 1};
        stack.at(pending++) = {piece.a, m, piece.depth + 1};
    }

    // Flat pieces joined into stretches; short ones are roots at their middle.
    std::sort(flat.begin(), flat.end());
    db::SmallVector<std::array<double, 2>, 4> stretches;
    for (const auto& f : flat) {
        // Neighbours from the halving share an end exactly, so a plain comparison joins them
        // without a tolerance.
        if (!stretches.empty() && f[0] <= stretches[stretches.size() - 1][1])
            stretches[stretches.size() - 1][1] = std::max(stretches[stretches.size() - 1][1], f[1]);
        else
            push(stretches, f);
    }
    db::SmallVector<std::array<double, 2>, 4> kept;
    for (const auto& [t0, t1] : stretches) {
        // With ptol = 1e-6, a stretch of 3e-6 becomes one root at its middle, while one of 5e-6 is
        // kept as a stretch.
        if (t1 - t0 <= 4.0 * ptol) {
            push(roots, 0.5 * (t0 + t1));
            continue;
        }
        push(kept, {t0, t1});
        // A stretch that reaches an end of the interval has no outside to compare on that side and
        // is listed as a crossing.
        const bool at_end = t0 <= lo + ptol || t1 >= hi - ptol;
        const double before = horner(c, std::max(lo, t0 - ptol));
        const double after = horner(c, std::min(hi, t1 + ptol));
        // The same nonzero sign just outside both ends means p touches zero and turns back. A zero
        // sample leaves this undecided, and the stretch goes to the crossings.
        const bool same_side = before != 0.0 && after != 0.0 && (before < 0.0) == (after < 0.0);
        auto& list = !at_end && same_side ? result.touchings : result.crossings;
        push(list, t0);
        push(list, t1);
    }
    std::sort(roots.begin(), roots.end());
    for (double t : roots) {
        // Roots in or within ptol of a kept stretch are part of it and are not listed again.
        const bool inside = std::any_of(kept.begin(), kept.end(), [&](const auto& k) {
            return t >= k[0] - ptol && t <= k[1] + ptol;
        });
        // The distance is measured from the last root accepted, not the last one seen: roots at 0,
        // 0.9 and 1.8 ptol leave those at 0 and 1.8 ptol.
        if (inside || (!result.roots.empty() && t - result.roots[result.roots.size() - 1] <= ptol))
            continue;
        push(result.roots, t);
    }
    return result;
}

} // namespace qrk::math

namespace {

using qrk::math::horner_derivative;

// Demands a strictly increasing interval; a reversed or empty one is refused.
bool finite_interval(const double* interval) {
    return std::isfinite(interval[0]) && std::isfinite(interval[1]) && interval[0] < interval[1];
}

// Coefficients of the cross product of two polynomial vectors of dimension 3 held c(3, na) and
// c(3, nb).
std::vector<double> cross_product(const double* a, int na, const double* b, int nb) {
    // The product of na and nb coefficients has na + nb - 1, and the term for i and j adds to
    // degree i + j. The size never falls below one vector, which stays zero if either factor is
    // empty.
    std::vector<double> out(3 * static_cast<std::size_t>(std::max(na + nb - 1, 1)), 0.0);
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j) {
            const double* x = a + 3 * i;
            const double* y = b + 3 * j;
            double* w = out.data() + 3 * (i + j);
            w[0] += x[1] * y[2] - x[2] * y[1];
            w[1] += x[2] * y[0] - x[0] * y[2];
            w[2] += x[0] * y[1] - x[1] * y[0];
        }
    return out;
}

// Block of the k-th derivative of c(d, n): n - k coefficients.
std::vector<double> derivative_block(int d, int n, const double* c, int k) {
    // Empty once k reaches n. The power t^i turns into i (i - 1) ... (i - k + 1) t^(i - k): for k
    // = 2 the coefficient of t^3 is multiplied by 6 and moves to slot 1.
    std::vector<double> out(static_cast<std::size_t>(d) * std::max(n - k, 0));
    for (int i = k; i < n; ++i)
        for (int r = 0; r < d; ++r)
            out[r + d * (i - k)] = qrk::math::falling_factorial(i, k) * c[r + d * i];
    return out;
}

// The plain sum of squares overflows to infinity for components beyond about 1e154; mvtang tests
// for that.
double vector_norm(int d, const double* v) {
    double sum = 0.0;
    for (int r = 0; r < d; ++r)
        sum += v[r] * v[r];
    return std::sqrt(sum);
}

} // namespace

extern "C" {

void mrs1d0(const double* c, const int32_t* count, const double* interval, const double* ptol,
            const double* vtol, double* roots, int32_t* nroots, double* crossings,
            int32_t* ncrossings, double* touchings, int32_t* ntouchings, int32_t* code) {
    qrk::rt::guard_status("MRS1D0", code, 1, [&] {
        const qrk::db::StatusReport report("MRS1D0", code);
        *code = 0;
        *nroots = *ncrossings = *ntouchings = 0;
        const int n = *count;
        if (n < 1 || n > qrk::math::max_root_count || !finite_interval(interval) ||
            !(*ptol > 0.0) || !(*vtol >= 0.0)) {
            *code = 1;
            return;
        }
        const auto found = qrk::math::find_polynomial_roots(std::span<const double>(c, n),
                                                            interval[0], interval[1], *ptol, *vtol);
        // Two ends for each of up to n stretches.
        const std::size_t pairs = 2 * static_cast<std::size_t>(n);
        // A polynomial of n coefficients has at most n - 1 isolated roots. Testing the sizes
        // before copying bounds the writes to n - 1 roots and 2n reals in each stretch list; on
        // failure the three counts stay 0.
        if (found.roots.size() > static_cast<std::size_t>(n - 1) ||
            found.crossings.size() > pairs || found.touchings.size() > pairs || !found.settled) {
            *code = 2;
            return;
        }
        std::copy(found.roots.begin(), found.roots.end(), roots);
        std::copy(found.crossings.begin(), found.crossings.end(), crossings);
        std::copy(found.touchings.begin(), found.touchings.end(), touchings);
        *nroots = static_cast<int32_t>(found.roots.size());
        *ncrossings = static_cast<int32_t>(found.crossings.size() / 2);
        *ntouchings = static_cast<int32_t>(found.touchings.size() / 2);
        // The lists are complete here too; -1 merely says that p vanishes along whole stretches.
        if (*ncrossings > 0 || *ntouchings > 0)
            *code = -1;
    });
}

void mflx31(const double* c, const int32_t* n, const double* interval, const double* tol,
            int32_t* count, double* params, int32_t* code) {
    qrk::rt::guard_status("MFLX31", code, 1, [&] {
        const qrk::db::StatusReport report("MFLX31", code);
        *code = 0;
        *count = 0;
        if (*n < 1 || *n > qrk::math::max_coefficients || !finite_interval(interval) ||
            !(*tol > 0.0)) {
            *code = 1;
            return;
        }
        if (*n < 3)
            return; // a straight line
        const auto first = derivative_block(3, *n, c, 1);
        const auto second = derivative_block(3, *n, c, 2);
        // The polynomial C' x C'' has (n - 1) + (n - 2) - 1 = 2n - 4 coefficients, so a cubic with
        // n = 4 gives 4. It points along the binormal and reverses where a plane curve changes its
        // side of bending.
        const auto w = cross_product(first.data(), *n - 1, second.data(), *n - 2);
        const int nw = static_cast<int>(w.size() / 3);
        const double lo = interval[0], hi = interval[1];

        // The main binormal: the largest sampled curvature vector.
        const int samples = 4 * nw + 1;
        std::array<double, 3> axis{};
        double largest = 0.0;
        for (int s = 0; s <= samples; ++s) {
            const double t = lo + (hi - lo) * s / samples;
            std::array<double, 3> v{};
            for (int r = 0; r < 3; ++r)
                v[r] = horner_derivative(nw, w.data() + r, 3, 0, t);
            const double norm = vector_norm(3, v.data());
            if (norm > largest) {
                largest = norm;
                axis = {v[0] / norm, v[1] / norm, v[2] / norm};
            }
        }
        // No curvature was found, so the curve is straight and the count stays 0.
        if (largest == 0.0)
            return;
        // The component of the curvature vector along the axis, a scalar polynomial whose sign
        // tells the side of bending. For a plane curve it carries the whole vector.
        std::vector<double> along(nw);
        double magnitude = 0.0;
        // Bounds |t| on the interval and is at least 1, so magnitude bounds the sum of |along_k
        // t^k| there.
        const double reach = std::max({1.0, std::abs(lo), std::abs(hi)});
        for (int k = 0; k < nw; ++k) {
            along[k] = axis[0] * w[3 * k] + axis[1] * w[3 * k + 1] + axis[2] * w[3 * k + 2];
            magnitude += std::abs(along[k]) * std::pow(reach, k);
        }
        // Values below the rounding of their own evaluation count as zero.
        const double vtol = 64.0 * std::numeric_limits<double>::epsilon() * magnitude;
        const auto found = qrk::math::find_polynomial_roots(along, lo, hi, *tol, vtol);
        if (!found.settled) {
            *code = 2;
            return;
        }
        // Isolated roots join the middles of the crossing stretches. Touchings are left out, since
        // the sign is the same on both sides of them.
        std::vector<double> candidates(found.roots.begin(), found.roots.end());
        for (std::size_t i = 0; i < found.crossings.size(); i += 2)
            candidates.push_back(0.5 * (found.crossings[i] + found.crossings[i + 1]));
        std::sort(candidates.begin(), candidates.end());
        // Roots are known to about tol, so the sign is sampled four times as far away, clear of
        // that uncertainty.
        const double step = 4.0 * *tol;
        for (double t : candidates) {
            // So close to an end, a change of side cannot be seen from both sides.
            if (t <= lo + *tol || t >= hi - *tol)
                continue;
            const double before = horner_derivative(nw, along.data(), 1, 0, std::max(lo, t - step));
            const double after = horner_derivative(nw, along.data(), 1, 0, std::min(hi, t + step));
            if (before == 0.0 || after == 0.0 || (before < 0.0) == (after < 0.0))
                continue; // a touch, not a change of side
            std::array<double, 3> v{};
            for (int r = 0; r < 3; ++r)
                v[r] = horner_derivative(nw, w.data() + r, 3, 0, t);
            // Splits the curvature vector at t into its part along the axis and the rest; at a
            // true inflexion both vanish. The rest is measured against the largest sampled length,
            // so the test does not depend on the curve's scale.
            const double a = v[0] * axis[0] + v[1] * axis[1] + v[2] * axis[2];
            std::array<double, 3> off{v[0] - a * axis[0], v[1] - a * axis[1], v[2] - a * axis[2]};
            if (vector_norm(3, off.data()) > 1e-8 * largest)
                continue; // the curvature vector turns out of the plane without vanishing
            // At most 2n parameters are written; further ones are dropped without a change of
            // code.
            if (*count < 2 * *n)
                params[(*count)++] = t;
        }
    });
}

void mvtang(const int32_t* d, const int32_t* n, const double* c, const double* t, const double* tol,
            const double* interval, double* tangent, double* length, int32_t* order, int32_t* side,
            int32_t* status) {
    qrk::rt::guard_status("MVTANG", status, 1, [&] {
        const qrk::db::StatusReport report("MVTANG", status);
        *status = 0;
        if (*d < 1 || *d > 3 || *n < 1 || *n > qrk::math::max_coefficients || !std::isfinite(*t) ||
            !(*tol >= 0.0)) {
            *status = 1;
            return;
        }
        // Taking the larger bound lets the interval be given in either order. For [0, 1], t = 1 is
        // approached from the left (side -1), while t = 0.5 gives side 1.
        const bool from_left = *t >= std::max(interval[0], interval[1]);
        *side = from_left ? -1 : 1;
        // Near t the curve moves like its first nonvanishing derivative, so the orders are tried
        // upwards and the first one longer than tol gives the direction.
        for (int k = 1; k < *n; ++k) {
            std::array<double, 3> v{};
            for (int r = 0; r < *d; ++r)
                v[r] = horner_derivative(*n, c + r, *d, k, *t);
            const double norm = vector_norm(*d, v.data());
            // A derivative that overflows at t gives no direction: v / norm would be NaN.
            if (!std::isfinite(norm)) {
                *status = 1;
                return;
            }
            if (norm <= *tol)
                continue;
            // Approaching from the left, (t - t0)^k / k! moves along C^(k) with the sign
            // (-1)^(k-1).
            const double sign = from_left && k % 2 == 0 ? -1.0 : 1.0;
            for (int r = 0; r < *d; ++r)
                tangent[r] = sign * v[r] / norm;
            *length = norm;
            *order = k;
            return;
        }
        // Every derivative was within tol, or there is a single coefficient and the loop never
        // ran. The tangent is set to zero so that no stale values remain; side is already set.
        for (int r = 0; r < *d; ++r)
            tangent[r] = 0.0;
        *length = 0.0;
        *order = 0;
        *status = -1;
    });
}

void mpjpc3(const int32_t* d, const int32_t* n, const int32_t* m, const double* c,
            const double* limits, const double* point, const double* stol, const double* dtol,
            const double* ptol, const int32_t* k, int32_t* nisolated, double* isolated,
            int32_t* nfirst, double* first, int32_t* nsecond, double* second, double* work,
            int32_t* status) {
    qrk::rt::guard_status("MPJPC3", status, 1, [&] {
        const qrk::db::StatusReport report("MPJPC3", status);
        *status = 0;
        *nisolated = *nfirst = *nsecond = 0;
        const int dim = *d, count = *n;
        if (dim < 1 || dim > 3 || count < 1 || count > qrk::math::max_coefficients || *m < count ||
            !finite_interval(limits) || !(*stol >= 0.0) || !(*dtol >= 0.0) || !(*ptol > 0.0) ||
            *k < 0) {
            *status = 1;
            return;
        }
        const double lo = limits[0], hi = limits[1];
        // The blocks of a space curve of at most max_coefficients, kept on the stack.
        std::array<double, qrk::math::space_curve_area> offset;
        // Subtracting the point from the constant coefficients alone shifts the whole curve, so
        // offset holds C - P.
        std::copy(c, c + dim * count, offset.begin());
        for (int r = 0; r < dim; ++r)
            offset[r] -= point[r];
        std::array<double, qrk::math::space_curve_area> velocity;
        // Coefficient i of C becomes coefficient i - 1 of C', multiplied by i. A single
        // coefficient leaves velocity unset; the sampling loop skips it then, and the standstill
        // return below comes before any other use.
        for (int i = 1; i < count; ++i)
            for (int r = 0; r < dim; ++r)
                velocity[r + dim * (i - 1)] = i * c[r + dim * i];
        // The length at t of a block of n coefficients, its components summed side by side.
        const auto length_at = [dim](int n, const double* block, double t) {
            std::array<double, 3> v{};
            if (dim == 3)
                qrk::math::horner_derivative_fixed<3>(n, block, dim, 0, t, v.data());
            else if (dim == 2)
                qrk::math::horner_derivative_fixed<2>(n, block, dim, 0, t, v.data());
            else
                qrk::math::horner_derivative_fixed<1>(n, block, dim, 0, t, v.data());
            return vector_norm(dim, v.data());
        };
        // The fastest speed on the piece turns the space tolerance into one on f = (C - P).C'.
        double fastest = 0.0;
        // The largest of 4 count + 1 equally spaced samples. With a speed of 10 and stol = 0.001,
        // the tolerance on f becomes 0.01.
        for (int s = 0, samples = 4 * count; s <= samples && count > 1; ++s) {
            const double t = lo + (hi - lo) * s / samples;
            fastest = std::max(fastest, length_at(count - 1, velocity.data(), t));
        }
        // Each list holds at most k pairs, so 2k reals. A full list returns false and is left
        // unchanged.
        auto put_pair = [&](int32_t* counter, double* out, double a, double b) {
            if (*counter >= *k)
                return false;
            out[2 * *counter] = a;
            out[2 * *counter + 1] = b;
            ++*counter;
            return true;
        };
        // Also taken by a single coefficient, whose fastest speed is 0. Past this point count is
        // at least 2, so f has at least two coefficients.
        if (fastest <= *dtol) { // the whole piece stands still
            if (!put_pair(nsecond, second, lo, hi))
                *status = 3;
            else
                *status = -2;
            return;
        }
        std::array<double, 2 * qrk::math::max_coefficients> f{};
        // The factors have count and count - 1 coefficients, so the product has 2 count - 2: a
        // straight line with count = 2 gives a linear f.
        const int nf = 2 * count - 2;
        // Multiplies the polynomials component by component and adds up the dot product; f is half
        // the derivative of the squared distance, so its zeros are where the distance is
        // stationary.
        for (int i = 0; i < count; ++i)
            for (int j = 0; j + 1 < count; ++j)
                for (int r = 0; r < dim; ++r)
                    f[i + j] += offset[r + dim * i] * velocity[r + dim * j];
        const auto found = qrk::math::find_polynomial_roots(
            std::span<const double>(f.data(), static_cast<std::size_t>(nf)), lo, hi, *ptol,
            *stol * fastest);
        if (!found.settled) {
            *status = 2;
            return;
        }
        qrk::db::SmallVector<std::array<double, 2>, 4> stretches;
        // Crossings and touchings are treated alike, since f vanishes along both; the sort
        // afterwards puts the two output lists in rising order.
        for (const auto* list : {&found.crossings, &found.touchings})
            for (std::size_t i = 0; i < list->size(); i += 2) {
                const std::array<double, 2> s{(*list)[i], (*list)[i + 1]};
                stretches.append(&s, &s + 1);
            }
        std::sort(stretches.begin(), stretches.end());
        for (const auto& [a, b] : stretches) {
            // The speed at the middle tells why f vanishes: the curve stands still (second), or it
            // moves at constant distance from the point (first), as on a circle around it.
            const bool still = length_at(count - 1, velocity.data(), 0.5 * (a + b)) <= *dtol;
            if (!put_pair(still ? nsecond : nfirst, still ? second : first, a, b)) {
                *status = 3;
                return;
            }
            // One stretch covers the interval up to ptol at each end. The loop goes on, and a
            // later lack of room can still replace this status by 3.
            if (a <= lo + *ptol && b >= hi - *ptol)
                *status = -2;
        }
        // Tested before the first write, so with too many roots no isolated one is stored, while
        // the stretches already listed remain.
        if (found.roots.size() > static_cast<std::size_t>(*k)) {
            *status = 3;
            return;
        }
        for (double t : found.roots) {
            isolated[*nisolated] = t;
            // The offset block is C - P, so work holds the distance from the point to the curve at
            // the parameter of the same index, and needs room for as many reals as isolated.
            work[*nisolated] = length_at(count, offset.data(), t);
            ++*nisolated;
        }
    });
}
}
