// The mathematics routines that grid topology, trimming loops and curves on surfaces call.
#include "platform/math/topology_support.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/arc_length.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/roots.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/ranges.h"

namespace qrk::math {
namespace {

// Answers geometric questions about polynomial curves and patches by checking the arguments and
// combining block evaluators, a root finder, a projection and a quadrature. Entries with a status
// go through run, the others through guard_void. mcohe1 packs its arguments into a Coherence,
// whose deviation samples gap and sharpens the highest peaks with refine; mrciso compares the
// coordinate spreads that extremes returns; mcvpds hands over to nearest_points. No state outlives
// a call.
bool count_ok(int32_t n) {
    return n >= 1 && n <= max_coefficients;
}

// Equal ends pass, so an interval may shrink to one point; reversed ends do not.
bool interval_ok(const double* t) {
    return std::isfinite(t[0]) && std::isfinite(t[1]) && t[0] <= t[1];
}

// The body returns its code instead of storing it, so status is written in one place. The function
// is noexcept: an exception that got past the guard would end the program.
template <typename Body> void run(std::string_view name, int32_t* status, Body&& body) noexcept {
    rt::guard_status(name, status, 1, [&] {
        const db::StatusReport report(name, status);
        *status = 0;
        *status = body();
    });
}

// Holds the caller's pointers without copying, so it must not outlive the call. mcohe1 fills it by
// position, so reordering these fields would silently swap arguments of the same type.
struct Coherence {
    int32_t lu, nc, nl, nu, nv;
    const double *curve, *tc, *line, *tl, *patch;

    // Distance between curve and patch image at the common parameter s in [0, 1], which is mapped
    // linearly onto each interval. With tc = (2, 4), tl = (0, 1) and s = 0.25, the curve is taken
    // at 2.5 and the line at 0.25; the line's point is then the (u, v) at which the patch is
    // evaluated.
    double gap(double s) const {
        const int32_t three = 3, two = 2;
        const double t = tc[0] + s * (tc[1] - tc[0]);
        const double r = tl[0] + s * (tl[1] - tl[0]);
        std::array<double, 3> c{}, q{};
        std::array<double, 2> uv{};
        mpocrb(&three, &nc, curve, &three, &t, c.data());
        mpocrb(&two, &nl, line, &two, &r, uv.data());
        mpoca2(&three, &nu, &nv, patch, &three, &lu, &nv, &uv[0], &uv[1], q.data());
        double d = 0.0;
        dsptpt(&three, c.data(), q.data(), &d);
        return d;
    }

    // Golden-section search of the largest gap on [a, b].
    double refine(double a, double b) const {
        // This ratio r satisfies r * r = 1 - r, so after each cut one old inner point lands where
        // a new one is needed and only one new gap has to be evaluated.
        const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
        double x1 = b - ratio * (b - a), x2 = a + ratio * (b - a);
        double f1 = gap(x1), f2 = gap(x2);
        // The bracket shrinks by about 0.618 per pass; the widest that deviation hands in, 2/32,
        // takes about 52 passes.
        while (b - a > 1e-12) {
            // A higher left point puts the peak in [a, x2], so x1 becomes the new right point and
            // keeps its value. The other branch mirrors this and also takes ties.
            if (f1 > f2) {
                b = x2;
                x2 = x1;
                f2 = f1;
                x1 = b - ratio * (b - a);
                f1 = gap(x1);
            } else {
                a = x1;
                x1 = x2;
                f1 = f2;
                x2 = a + ratio * (b - a);
                f2 = gap(x2);
            }
        }
        // The bracket's original ends need no look here, as deviation has already counted them as
        // samples. The search settles on one peak, so a bracket with several may yield a lower
        // one.
        return std::max(f1, f2);
    }

    double deviation() const {
        // Putting a line of degree nl - 1 into a patch of degrees nu - 1 and nv - 1 gives degree
        // (nl - 1)(nu + nv - 2) at most. With nc = 4, nl = 2 and nu = nv = 4 the degree is 6, so
        // 56 steps and 57 samples.
        const int32_t degree = std::max(nc - 1, (nl - 1) * (nu + nv - 2));
        const int32_t steps = std::max(32, 8 * (degree + 1));
        std::vector<double> g(static_cast<std::size_t>(steps) + 1);
        for (int32_t k = 0; k <= steps; ++k)
            g[k] = gap(static_cast<double>(k) / steps);
        double largest = *std::max_element(g.begin(), g.end());
        // Only the few largest local maxima can hide the true one between their neighbours.
        std::vector<int32_t> peaks;
        // The comparisons admit equality, so a flat top is not missed; a constant gap makes every
        // sample a peak, which the limit of four below keeps affordable. An end sample needs to
        // beat only its one neighbour.
        for (int32_t k = 0; k <= steps; ++k)
            if ((k == 0 || g[k] >= g[k - 1]) && (k == steps || g[k] >= g[k + 1]))
                peaks.push_back(k);
        const auto refined = std::min<std::size_t>(peaks.size(), 4);
        // Only the highest peaks need to be in order, so the rest of the list is left unsorted.
        std::partial_sort(peaks.begin(), peaks.begin() + refined, peaks.end(),
                          [&](int32_t a, int32_t b) { return g[a] > g[b]; });
        for (std::size_t p = 0; p < refined; ++p) {
            const int32_t k = peaks[p];
            // The neighbouring samples bracket the peak, cut off at the ends: a peak at k = 0 is
            // searched on the first step only.
            const double a = static_cast<double>(std::max(k - 1, 0)) / steps;
            const double b = static_cast<double>(std::min(k + 1, steps)) / steps;
            largest = std::max(largest, refine(a, b));
        }
        return largest;
    }
};

// Least and greatest of the polynomial sum_k c[k * stride] t^k over [a, b].
std::array<double, 2> extremes(int32_t n, const double* c, int32_t stride, double a, double b) {
    // The stride picks one coordinate out of an interleaved block.
    const auto value = [&](double t) {
        double v = 0.0;
        for (int32_t k = n - 1; k >= 0; --k)
            v = v * t + c[k * stride];
        return v;
    };
    std::array<double, 2> out{std::min(value(a), value(b)), std::max(value(a), value(b))};
    // Constant and linear polynomials take their extremes at the ends, so roots are sought only
    // from degree 2 on. For t^2 - t over [0, 1] both ends give 0 and the derivative's root 0.5
    // gives -0.25, so the result is (-0.25, 0).
    if (n > 2 && a < b) {
        std::vector<double> derivative;
        for (int32_t k = 1; k < n; ++k)
            derivative.push_back(k * c[k * stride]);
        const auto found = find_polynomial_roots(derivative, a, b, 1e-14 * (b - a), 0.0);
        // A slightly displaced root costs little, because the polynomial is flat there.
        for (const double t : found.roots) {
            out[0] = std::min(out[0], value(t));
            out[1] = std::max(out[1], value(t));
        }
    }
    return out;
}

// A curve parameter and the distance from the given point to the curve there.
struct Candidate {
    double t, d;
};

// Collects the ends and the projection's parameters, measures them all the same way, and keeps the
// distinct ones that share the least distance.
int32_t nearest_points(int32_t dim, int32_t count, const double* c, const double* point,
                       int32_t* nsol, double* params, double* points, double* distance) {
    // The capacity must be read before nsol is cleared, as one variable carries both.
    const int32_t capacity = std::max(*nsol, 1);
    *nsol = 0;
    if (dim < 1 || dim > 3 || !count_ok(count))
        return 1;
    // The ends are always candidates, so the list is never empty and found.front() below exists
    // even when the projection yields nothing.
    std::vector<double> ts{0.0, 1.0};
    if (count > 1) {
        constexpr int32_t k = 4 * max_coefficients;
        const std::array<double, 2> limits{0.0, 1.0};
        double stol = 0.0, ptol = 0.0;
        meps3d(&stol);
        meps1(&ptol);
        int32_t ni = 0, nf = 0, ns = 0, st = 0;
        std::array<double, k> isolated{}, work{};
        std::array<double, 2 * k> first{}, second{};
        mpjpc3(&dim, &count, &count, c, limits.data(), point, &stol, &stol, &ptol, &k, &ni,
               isolated.data(), &nf, first.data(), &ns, second.data(), work.data(), &st);
        // Only a positive code is a failure; zero and negative ones go on to use the results.
        if (st > 0)
            return 2;
        ts.insert(ts.end(), isolated.begin(), isolated.begin() + ni);
        // The counts nf and ns are of pairs, hence twice as many values; both values of each pair
        // become candidates.
        ts.insert(ts.end(), first.begin(), first.begin() + 2 * nf);
        ts.insert(ts.end(), second.begin(), second.begin() + 2 * ns);
    }
    std::vector<Candidate> found;
    for (const double t : ts) {
        std::array<double, 3> q{};
        mpocrb(&dim, &count, c, &dim, &t, q.data());
        double d = 0.0;
        dsptpt(&dim, q.data(), point, &d);
        found.push_back({t, d});
    }
    // Ties in distance go to the smaller parameter, so the order of the results does not depend on
    // the order in which candidates were gathered.
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return a.d != b.d ? a.d < b.d : a.t < b.t;
    });
    double eps3 = 0.0, eps1 = 0.0;
    meps3d(&eps3);
    meps1(&eps1);
    const double least = found.front().d;
    std::vector<Candidate> kept;
    for (const Candidate& f : found) {
        // The list is sorted by distance, so the first candidate beyond the tolerance ends the
        // search.
        if (f.d > least + eps3)
            break;
        // A foot that falls on an end appears twice and is kept once. The two ends of a closed
        // curve are both kept, since their parameters differ although the point is the same.
        const bool repeated = std::any_of(kept.begin(), kept.end(), [&](const Candidate& k) {
            return std::abs(k.t - f.t) <= eps1;
        });
        if (!repeated)
            kept.push_back(f);
    }
    std::sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) {
        return a.d != b.d ? a.d < b.d : a.t < b.t;
    });
    // When there are more solutions than room, the farthest of them are dropped without any change
    // of status.
    const auto n = std::min<std::size_t>(kept.size(), static_cast<std::size_t>(capacity));
    for (std::size_t i = 0; i < n; ++i) {
        params[i] = kept[i].t;
        mpocrb(&dim, &count, c, &dim, &kept[i].t, points + i * dim);
    }
    *nsol = static_cast<int32_t>(n);
    *distance = least;
    return 0;
}

} // namespace

// Rounding can push a cosine just past 1, where acos would give NaN; clamped, it gives 0 degrees.
// An argument of 0.5 gives 60.
double acosd(double x) {
    return std::acos(std::clamp(x, -1.0, 1.0)) * (180.0 / std::numbers::pi);
}

} // namespace qrk::math

using namespace qrk;
using namespace qrk::math;

extern "C" {

void mcohe1(const int32_t* lu, const int32_t* nc, const double* curve, const double* tc,
            const int32_t* nl, const double* line, const double* tl, const int32_t* nu,
            const int32_t* nv, const double* patch, int32_t* code, const double* tol,
            double* deviation, int32_t* match, int32_t* status) {
    run("MCOHE1", status, [&] {
        *match = 0;
        // These checks come after match is cleared but before deviation is touched, so a rejected
        // call reads as no match.
        if (!count_ok(*lu) || !count_ok(*nc) || !count_ok(*nl) || !count_ok(*nu) ||
            !count_ok(*nv) || *lu < *nu || !interval_ok(tc) || !interval_ok(tl) || *code != 2)
            return 1;
        const Coherence test{*lu, *nc, *nl, *nu, *nv, curve, tc, line, tl, patch};
        *deviation = test.deviation();
        *match = *deviation <= *tol ? 1 : 0;
        return 0;
    });
}

void migesd(const int32_t* code, const int32_t* nreal, const double* reals, const int32_t* nint,
            const int32_t* integers) {
    rt::guard_void("MIGESD", 1, [&] {
        auto line = db::debug_line();
        line << "MIGESD" << *code;
        // Zero or negative counts skip the loop, so the matching array is then not read.
        for (int32_t k = 0; k < *nreal; ++k)
            line << reals[k];
        for (int32_t k = 0; k < *nint; ++k)
            line << integers[k];
    });
}

void mrciso(const int32_t* dim, const int32_t* count, const double* c, const double* interval,
            const double* tol, int32_t* kind, double* value, double* range) {
    rt::guard_void("MRCISO", 1, [&] {
        *kind = 0;
        if (*dim != 2 || !count_ok(*count) || !interval_ok(interval)) {
            db::report("MRCISO", 1);
            return;
        }
        // The two coordinates alternate in c, so v starts one place on and both use stride 2.
        const auto u = extremes(*count, c, 2, interval[0], interval[1]);
        const auto v = extremes(*count, c + 1, 2, interval[0], interval[1]);
        const bool u_fixed = u[1] - u[0] <= *tol, v_fixed = v[1] - v[0] <= *tol;
        // Equal flags mean neither coordinate is constant or both are, the second being a point;
        // kind stays 0. With u in [0.999, 1.001], v in [0, 5] and tol 0.01, the result is kind 1,
        // value 1 and range (0, 5).
        if (u_fixed == v_fixed)
            return;
        const auto& fixed = u_fixed ? u : v;
        const auto& running = u_fixed ? v : u;
        *kind = u_fixed ? 1 : 2;
        *value = 0.5 * (fixed[0] + fixed[1]);
        // These are the least and greatest values, not the values at the interval's ends, so the
        // curve's direction is lost.
        range[0] = running[0];
        range[1] = running[1];
    });
}

void mcvpds(const int32_t* dim, const int32_t* count, const double* c, const double* point,
            int32_t* nsol, double* params, double* points, double* distance, int32_t* status) {
    run("MCVPDS", status,
        [&] { return nearest_points(*dim, *count, c, point, nsol, params, points, distance); });
}

void mloncv(const int32_t* dim, const int32_t* ld, const int32_t* count, const double* c,
            const double* start, const double* end, double* length, int32_t* status) {
    run("MLONCV", status, [&] {
        if (*dim < 1 || *dim > 3 || *ld < *dim || !count_ok(*count) || !std::isfinite(*start) ||
            !std::isfinite(*end))
            return 1;
        // A chord estimate sets the absolute tolerance that makes the 1e-10 relative.
        constexpr int32_t chords = 64;
        double estimate = 0.0;
        std::array<double, 3> previous{}, current{};
        mpocrb(dim, count, c, ld, start, previous.data());
        for (int32_t k = 1; k <= chords; ++k) {
            // Each parameter is computed from start afresh, so rounding does not build up over the
            // steps.
            const double t = *start + (*end - *start) * k / chords;
            mpocrb(dim, count, c, ld, &t, current.data());
            double d = 0.0;
            dsptpt(dim, previous.data(), current.data(), &d);
            estimate += d;
            previous = current;
        }
        // Chords never exceed the arc they span, so the tolerance is no looser than intended, up
        // to rounding: an estimate of 50 gives 5e-9. The floor keeps it positive when start equals
        // end or the curve is a point.
        const double tol = std::max(1e-10 * estimate, std::numeric_limits<double>::min());
        double error = 0.0;
        int32_t code = 0;
        mcglc1(dim, ld, count, c, start, end, &tol, length, &error, &code);
        // Code 1 also counts as success, as the length is still usable then.
        return code <= 1 ? 0 : 1;
    });
}

void mdrv01(const int32_t* dim, const int32_t* count, const double* c, const int32_t* order,
            double* v0, double* v1, int32_t* status) {
    run("MDRV01", status, [&] {
        if (*dim < 1 || *dim > 3 || !count_ok(*count) || *order < 0)
            return 1;
        const double zero = 0.0, one = 1.0;
        int32_t st = 0;
        mdrvcb(order, dim, count, c, &zero, v0, &st);
        // The end is evaluated only if the start succeeded, so v1 is left alone after a failure at
        // t = 0.
        if (st == 0)
            mdrvcb(order, dim, count, c, &one, v1, &st);
        return st == 0 ? 0 : 1;
    });
}
}
