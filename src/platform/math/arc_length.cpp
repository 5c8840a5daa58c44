// Arc length of curve blocks and of plane curves through a patch, and its inverse.
#include "platform/math/arc_length.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/math/gauss_kronrod.h"
#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

namespace {

using qrk::math::gauss_weights;
using qrk::math::horner_derivative;
using qrk::math::horner_patch;
using qrk::math::kronrod_nodes;
using qrk::math::kronrod_weights;
using qrk::math::max_coefficients;

// Each halving replaces one segment by two, so from the 4 starting pieces this cap allows at most
// 1996 halvings, at 30 speed evaluations apiece.
constexpr int max_subintervals = 2000;
constexpr int max_newton_steps = 50;
constexpr int max_reach_doublings = 40;
constexpr double rounding_floor = 16.0 * std::numeric_limits<double>::epsilon();

// Comparing by error makes the standard heap functions, which put the greatest element in front,
// deliver the segment with the largest estimate first.
struct Segment {
    double a, b, value, error;
    bool operator<(const Segment& other) const { return error < other.error; }
};

// Applies both rules to the same 15 speed values: the centre and 7 symmetric pairs. The Gauss sum
// reuses the centre and the pairs at odd indices 1, 3 and 5, which i / 2 maps to its weights 0, 1
// and 2, so the error estimate costs no further evaluation.
template <class Speed> Segment kronrod(const Speed& speed, double a, double b) {
    const double centre = 0.5 * (a + b), half = 0.5 * (b - a);
    const double f0 = speed(centre);
    double kronrod_sum = kronrod_weights[7] * f0, gauss_sum = gauss_weights[3] * f0;
    for (int i = 0; i < 7; ++i) {
        const double x = half * kronrod_nodes[i];
        const double f = speed(centre - x) + speed(centre + x);
        kronrod_sum += kronrod_weights[i] * f;
        if (i % 2 == 1)
            gauss_sum += gauss_weights[i / 2] * f;
    }
    const double value = kronrod_sum * half;
    // Below the rounding of the sum itself the difference of the two rules says nothing.
    const double floor = rounding_floor * std::abs(value);
    return {a, b, value, std::max(std::abs(value - gauss_sum * half), floor)};
}

struct Arc {
    double length = 0.0;
    double error = 0.0;
    bool precise = true;
};

// Integral of the speed from t1 to t2 (signed: negative when t2 < t1).
template <class Speed> Arc integrate(const Speed& speed, double t1, double t2, double tol) {
    // Equal limits give length 0 with error 0, and count as precise whatever the tolerance.
    if (t1 == t2)
        return {};
    // A heap on the error estimate: the worst subinterval is halved first.
    std::vector<Segment> heap;
    const double lo = std::min(t1, t2), hi = std::max(t1, t2);
    constexpr int first_pieces = 4;
    double error = 0.0;
    for (int i = 0; i < first_pieces; ++i) {
        const double a = lo + (hi - lo) * i / first_pieces;
        // The last piece takes hi itself, because the computed fraction could round to a
        // neighbouring value and leave a sliver uncovered or overshoot the limit.
        const double b = i + 1 == first_pieces ? hi : lo + (hi - lo) * (i + 1) / first_pieces;
        heap.push_back(kronrod(speed, a, b));
        error += heap.back().error;
    }
    std::make_heap(heap.begin(), heap.end());
    // A NaN from the speed makes the error NaN, which fails this comparison and ends the loop; the
    // test error <= tol at the end fails as well, so the result is reported as not precise.
    while (error > tol && static_cast<int>(heap.size()) < max_subintervals) {
        const Segment worst = heap.front();
        const double mid = 0.5 * (worst.a + worst.b);
        // Between two adjacent doubles the midpoint rounds to one of the ends, and a half would
        // then be empty. The worst segment is still in the heap here, so leaving the loop loses
        // nothing from the sum.
        if (!(mid > worst.a && mid < worst.b))
            break; // the interval cannot be halved any more
        std::pop_heap(heap.begin(), heap.end());
        heap.pop_back();
        for (const Segment& half : {kronrod(speed, worst.a, mid), kronrod(speed, mid, worst.b)}) {
            heap.push_back(half);
            std::push_heap(heap.begin(), heap.end());
        }
        // The error is summed afresh instead of adjusted by differences, so rounding left by large
        // early estimates cannot linger in it.
        error = 0.0;
        double size = 0.0;
        for (const Segment& s : heap) {
            error += s.error;
            size += std::abs(s.value);
        }
        // Each estimate is at least rounding_floor times its value, so further halving could not
        // bring the sum below this bound. For a length of 1000 the bound is about 3.6e-12.
        if (rounding_floor * size > tol)
            break; // the tolerance lies below the rounding of the sum
    }
    double value = 0.0;
    for (const Segment& s : heap)
        value += s.value;
    const double sign = t2 >= t1 ? 1.0 : -1.0;
    return {sign * value, error, error <= tol};
}

// When reached is false, t is only the starting value and must not be used. When precise is false,
// t is usable but its arc was not confirmed to within the tolerance.
struct Position {
    double t = 0.0;
    int steps = 0;
    bool reached = true;
    bool precise = true;
};

// Newton on S(t) - target, S the signed arc from a in the direction of b, kept inside a
// bracket on which S - target changes sign; a step leaving the bracket is replaced by the
// bracket's middle.
template <class Speed>
Position locate(const Speed& speed, double a, double b, double s0, double length, double fraction,
                double tol) {
    Position result{a, 0, true, true};
    if (a == b)
        return result;
    const double direction = b > a ? 1.0 : -1.0;
    const double span = std::abs(b - a);
    // The arc is measured four times finer than it is compared, so quadrature error takes up only
    // a small part of the tolerance on the residual.
    const double quadrature_tol = 0.25 * tol;
    // Signed arc at distance x from a, growing with x whichever way b lies. With a = 5, b = 2 and
    // x = 3 the integral from 5 to 2 is negative, and direction -1 turns it positive. One
    // imprecise measurement clears the flag for good.
    auto arc_to = [&](double x, bool& precise) {
        const Arc arc = integrate(speed, a, a + direction * x, quadrature_tol);
        precise = precise && arc.precise;
        return direction * arc.length;
    };
    bool precise = true;
    const double whole = arc_to(span, precise);
    const double base = std::abs(length - whole) <= 10.0 * tol ? whole : length;
    // With base 10, fraction 0.5 and s0 = 2 the target is 3, counted from a.
    const double target = fraction * base - s0;
    if (target == 0.0)
        return result;
    // The end is returned directly, as an iteration would stop merely within the tolerance of b.
    if (fraction == 1.0 && s0 == 0.0 && base == whole) {
        result.t = b;
        result.precise = precise;
        return result;
    }
    // Bracket [x_lo, x_hi] in x = (t - a) * direction, with S(x_lo) <= target <= S(x_hi).
    double x_lo = 0.0, s_lo = 0.0, x_hi = span, s_hi = whole;
    // Target beyond b: the bracket moves outwards, doubling. At unit speed with span 1 and target
    // 5, x_hi goes 1, 2, 4, 8 and the bracket ends as [4, 8].
    for (int k = 0; s_hi < target && k < max_reach_doublings; ++k) {
        x_lo = x_hi;
        s_lo = s_hi;
        x_hi = 2.0 * x_hi;
        s_hi = arc_to(x_hi, precise);
    }
    // Target before a: the first step goes to -span, since doubling 0 would not move. With span 1
    // and target -3 at unit speed the bracket ends as [-4, -2].
    for (int k = 0; s_lo > target && k < max_reach_doublings; ++k) {
        x_hi = x_lo;
        s_hi = s_lo;
        x_lo = x_lo == 0.0 ? -span : 2.0 * x_lo;
        s_lo = arc_to(x_lo, precise);
    }
    // Where the speed is zero the arc never grows, so the doublings run out without enclosing the
    // target. The last condition also keeps the division below from having a zero divisor.
    if (s_hi < target || s_lo > target || s_hi - s_lo <= 0.0) {
        result.reached = false;
        return result;
    }
    // Starts by linear interpolation of the arc across the bracket, which is already the answer,
    // up to rounding, when the speed is constant.
    double x = x_lo + (x_hi - x_lo) * (target - s_lo) / (s_hi - s_lo);
    bool converged = false;
    for (int step = 0; step < max_newton_steps; ++step) {
        result.steps = step + 1;
        const double residual = arc_to(x, precise) - target;
        if (std::abs(residual) <= tol) {
            converged = true;
            break;
        }
        // The arc never decreases with x, so the sign of the residual tells which end x may
        // replace while the target stays enclosed.
        if (residual < 0.0)
            x_lo = x;
        else
            x_hi = x;
        const double rate = speed(a + direction * x);
        // The speed is the derivative of the arc with respect to x, hence the Newton step. At zero
        // speed, x_lo - 1 is chosen to lie outside the bracket, so that the next test falls back
        // to the middle.
        double next = rate > 0.0 ? x - residual / rate : x_lo - 1.0;
        if (!(next > x_lo && next < x_hi))
            next = 0.5 * (x_lo + x_hi);
        // Stopping here leaves converged false, so the parameter is returned but marked imprecise.
        if (next == x)
            break; // no representable parameter lies nearer
        x = next;
    }
    result.t = a + direction * x;
    result.precise = precise && converged;
    return result;
}

// |C'(t)| of a curve block c(ld, n).
struct CurveSpeed {
    int d, ld, n;
    const double* c;
    double operator()(double t) const {
        double sum = 0.0;
        // Component r starts at c + r and advances by ld per coefficient, so with ld = 4 and d = 3
        // the fourth entry of each column is never read.
        for (int r = 0; r < d; ++r) {
            const double v = horner_derivative(n, c + r, ld, 1, t);
            sum += v * v;
        }
        return std::sqrt(sum);
    }
};

// |d/dt S(u(t), v(t))| of a plane curve (2, nc) through a patch c(pd, nu, nv).
struct SurfaceSpeed {
    int nc;
    const double* curve;
    int pd, nu, nv;
    const double* patch;
    double operator()(double t) const {
        const double u = horner_derivative(nc, curve, 2, 0, t);
        const double v = horner_derivative(nc, curve + 1, 2, 0, t);
        const double du = horner_derivative(nc, curve, 2, 1, t);
        const double dv = horner_derivative(nc, curve + 1, 2, 1, t);
        double sum = 0.0;
        for (int r = 0; r < pd; ++r) {
            // Chain rule per component: su and sv are the partial derivatives at (u, v), weighted
            // by du and dv. With su = 2, du = 3, sv = 1 and dv = -4 the component's rate is 2.
            const double su = horner_patch(nu, nv, patch + r, pd, nu, 1, 0, u, v);
            const double sv = horner_patch(nu, nv, patch + r, pd, nu, 0, 1, u, v);
            const double w = su * du + sv * dv;
            sum += w * w;
        }
        return std::sqrt(sum);
    }
};

bool valid_count(int n) {
    return n >= 1 && n <= max_coefficients;
}

bool valid_curve(int d, int ld, int n) {
    return d >= 1 && d <= 3 && ld >= d && valid_count(n);
}

bool valid_surface(int nc, int pd, int nu, int nv) {
    return valid_count(nc) && pd >= 1 && pd <= 3 && valid_count(nu) && valid_count(nv);
}

bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double x) { return std::isfinite(x); });
}

template <class Speed>
void measure(const Speed& speed, double t1, double t2, double tol, double* length, double* error,
             int32_t* code) {
    // Swapped limits only change the sign of the integral, which the absolute value removes.
    const Arc arc = integrate(speed, t1, t2, tol);
    *length = std::abs(arc.length);
    *error = arc.error;
    *code = arc.precise ? 0 : 1;
}

} // namespace

extern "C" {

void mcglc1(const int32_t* d, const int32_t* ld, const int32_t* n, const double* c,
            const double* t1, const double* t2, const double* tol, double* length, double* error,
            int32_t* code) {
    qrk::rt::guard_status("MCGLC1", code, 2, [&] {
        *length = 0.0;
        *error = 0.0;
        // Written as a negation so that a NaN tolerance is rejected too.
        if (!valid_curve(*d, *ld, *n) || !finite({*t1, *t2}) || !(*tol > 0.0)) {
            *code = 2;
            return;
        }
        measure(CurveSpeed{*d, *ld, *n, c}, *t1, *t2, *tol, length, error, code);
    });
    // Code 2 never comes with a usable length, whatever stopped the measure.
    if (*code == 2)
        *length = *error = 0.0;
}

void mcglc2(const int32_t* nc, const double* curve, const int32_t* pd, const int32_t* nu,
            const int32_t* nv, const double* patch, const double* t1, const double* t2,
            const double* tol, double* length, double* error, int32_t* code) {
    qrk::rt::guard_status("MCGLC2", code, 2, [&] {
        *length = 0.0;
        *error = 0.0;
        if (!valid_surface(*nc, *pd, *nu, *nv) || !finite({*t1, *t2}) || !(*tol > 0.0)) {
            *code = 2;
            return;
        }
        measure(SurfaceSpeed{*nc, curve, *pd, *nu, *nv, patch}, *t1, *t2, *tol, length, error,
                code);
    });
    if (*code == 2)
        *length = *error = 0.0;
}

void mposcv(const int32_t* d, const int32_t* ld, const int32_t* n, const double* c, const double* a,
            const double* b, const double* s0, const double* length, const double* fraction,
            double* t, const double* tol, int32_t* steps, int32_t* status) {
    qrk::rt::guard_status("MPOSCV", status, 1, [&] {
        *status = 0;
        *steps = 0;
        if (!valid_curve(*d, *ld, *n) || !finite({*a, *b, *s0, *length, *fraction}) ||
            !(*tol > 0.0)) {
            *status = 1;
            return;
        }
        const Position p =
            locate(CurveSpeed{*d, *ld, *n, c}, *a, *b, *s0, *length, *fraction, *tol);
        *steps = p.steps;
        // t is written only once a parameter has been found; on status 1 or 2 it keeps the
        // caller's value.
        if (!p.reached) {
            *status = 2;
            return;
        }
        *t = p.t;
        if (!p.precise)
            *status = 5;
    });
}

void mposcl(const int32_t* nc, const double* curve, const int32_t* pd, const int32_t* nu,
            const int32_t* nv, const double* patch, const double* a, const double* b,
            const double* length, const double* fraction, const double* tol, double* t,
            int32_t* code) {
    qrk::rt::guard_status("MPOSCL", code, 1, [&] {
        *code = 0;
        if (!valid_surface(*nc, *pd, *nu, *nv) || !finite({*a, *b, *length, *fraction}) ||
            !(*tol > 0.0)) {
            *code = 1;
            return;
        }
        // This entry takes no arc already run, so s0 is passed as 0 and fraction 1 can return b
        // exactly.
        const Position p = locate(SurfaceSpeed{*nc, curve, *pd, *nu, *nv, patch}, *a, *b, 0.0,
                                  *length, *fraction, *tol);
        // Code 5 stands here for what mposcv separates into 2 and 5; in this branch t is left as
        // the caller had it.
        if (!p.reached) {
            *code = 5;
            return;
        }
        *t = p.t;
        if (!p.precise)
            *code = 5;
    });
}
}
