// Boxes of curve and patch blocks, control polygons and nets.
#include "platform/math/boxes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "platform/math/power_basis.h"
#include "platform/math/roots.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::math {
namespace {

// Rewrites n power coefficients spaced stride apart, on [0, 1], as Bernstein coefficients:
// b_i = sum over k <= i of C(i, k) / C(n - 1, k) c_k.
void to_bernstein(int n, double* c, std::ptrdiff_t stride) {
    // b_i reads c_0 up to c_i while the results go back into the same slots, so the sums must run
    // on a copy; without it b_1 would already see b_0. The array has room for max_coefficients
    // entries, a bound on n that the callers check first.
    std::array<double, max_coefficients> power{};
    for (int k = 0; k < n; ++k)
        power[k] = c[k * stride];
    // For n = 3 and c = (1, 2, 3): b_0 = 1, b_1 = 1 + (1/2) 2 = 2, b_2 = 1 + (2/2) 2 + 3 = 6. The
    // first and last results are the values at 0 and at 1.
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int k = 0; k <= i; ++k)
            sum += binomial(i, k) / binomial(n - 1, k) * power[k];
        c[i * stride] = sum;
    }
}

// Starts each pair inverted, minimum at +infinity and maximum at -infinity, so the first finite
// value given to widen sets both sides and no first-point case is needed.
void empty_box(int d, double* box) {
    for (int e = 0; e < d; ++e) {
        box[2 * e] = std::numeric_limits<double>::infinity();
        box[2 * e + 1] = -std::numeric_limits<double>::infinity();
    }
}

// The stored bound is the first argument of min and max on purpose: a NaN value fails both
// comparisons and leaves the pair as it was.
void widen(double* pair, double value) {
    pair[0] = std::min(pair[0], value);
    pair[1] = std::max(pair[1], value);
}

// Takes the points as a flat list spaced ld apart, so a net of nu x nv poles can pass as nu * nv
// points. The box is written only on success; the limit of 3 on d keeps the pairs inside the six
// reals of work.
bool box_of_points(int d, int n, const double* points, int ld, double* box) {
    if (d < 1 || d > 3 || n < 1)
        return false;
    std::array<double, 6> work{};
    empty_box(d, work.data());
    for (int k = 0; k < n; ++k)
        for (int e = 0; e < d; ++e)
            widen(&work[2 * e], points[e + ld * k]);
    std::copy_n(work.begin(), 2 * d, box);
    return true;
}

// The value of one coordinate (n coefficients spaced stride apart) at t.
double value_at(int n, const double* c, std::ptrdiff_t stride, double t) {
    double sum = 0.0;
    for (int k = n - 1; k >= 0; --k)
        sum = sum * t + c[k * stride];
    return sum;
}

} // namespace
} // namespace qrk::math

using namespace qrk::math;

extern "C" {

void mbtcb1(const int32_t* d, const int32_t* n, const double* block, const int32_t* ld,
            const double* limits, const double* tolerance, double* box, int32_t* status) {
    qrk::rt::guard_status("MBTCB1", status, 1, [&] {
        *status = 0;
        const double a = limits[0], b = limits[1], tol = *tolerance;
        // The negated test on the tolerance also refuses NaN, which a plain tol < 0 would let
        // through.
        if (*d < 1 || *d > 3 || *n < 1 || *n > max_coefficients || *ld < *d || !std::isfinite(a) ||
            !std::isfinite(b) || a > b || !(tol >= 0.0) || !std::isfinite(tol)) {
            *status = 1;
            return;
        }
        const int count = *n, stride = *ld;
        std::array<double, 6> work{};
        empty_box(*d, work.data());
        for (int e = 0; e < *d; ++e) {
            double* pair = &work[2 * e];
            const double* c = block + e;
            widen(pair, value_at(count, c, stride, a));
            widen(pair, value_at(count, c, stride, b));
            // With one or two coefficients the coordinate is constant or linear, so its extremes
            // are the two end values; with b == a there is only one point.
            if (count < 3 || b == a)
                continue;
            // Interior extremes lie at the roots of the derivative.
            std::vector<double> derivative(static_cast<std::size_t>(count - 1));
            for (int k = 1; k < count; ++k)
                derivative[k - 1] = k * c[k * stride];
            // The floor keeps the root tolerance above zero when the interval is so short that
            // 1e-12 of its width underflows.
            const double ptol = std::max(1e-12 * (b - a), std::numeric_limits<double>::min());
            const PolynomialRoots found = find_polynomial_roots(derivative, a, b, ptol, 0.0);
            // Leaves with box untouched, since the coordinates done so far are only in work.
            if (!found.settled) {
                *status = 2;
                return;
            }
            // A root found to within ptol may lie just outside the interval; clamping keeps the
            // box from taking in points beyond the piece.
            for (double t : found.roots)
                widen(pair, value_at(count, c, stride, std::clamp(t, a, b)));
            // These values are tried as further parameters. Each one, once clamped, gives a point
            // of the piece, so an extra one can't make the box too large.
            for (const auto* stretches : {&found.crossings, &found.touchings})
                for (double t : *stretches)
                    widen(pair, value_at(count, c, stride, std::clamp(t, a, b)));
        }
        for (int e = 0; e < *d; ++e) {
            box[2 * e] = work[2 * e] - tol;
            box[2 * e + 1] = work[2 * e + 1] + tol;
        }
    });
}

void cpolyg(const int32_t* d, const int32_t* ld, const int32_t* n, const double* block,
            double* poles, int32_t* status) {
    qrk::rt::guard_status("CPOLYG", status, 1, [&] {
        *status = 0;
        if (*d < 1 || *ld < *d || *n < 1 || *n > max_coefficients) {
            *status = 1;
            return;
        }
        const int count = *n, stride = *ld;
        // When poles is the block itself the coefficients are already in place. Components from d
        // to ld are neither copied nor converted.
        if (poles != block)
            for (int k = 0; k < count; ++k)
                for (int e = 0; e < *d; ++e)
                    poles[e + stride * k] = block[e + stride * k];
        for (int e = 0; e < *d; ++e)
            to_bernstein(count, poles + e, stride);
    });
}

void mblbe0(const double* poles, const int32_t* d, const int32_t* n, const int32_t* mode,
            double* box, int32_t* status) {
    qrk::rt::guard_status("MBLBE0", status, 1, [&] {
        *status = 0;
        // The mode is tested first, so a bad one stops before box_of_points can write the box.
        if ((*mode != 1 && *mode != 2) || !box_of_points(*d, *n, poles, *d, box))
            *status = 1;
    });
}

void mcar61(const int32_t* nu, const int32_t* lu, const int32_t* nv, const double* block,
            const double* umin, const double* umax, const double* vmin, const double* vmax,
            double* out, int32_t* status) {
    qrk::rt::guard_status("MCAR61", status, 1, [&] {
        *status = 0;
        if (*nu < 1 || *nu > max_coefficients || *lu < *nu || *nv < 1 || *nv > max_coefficients ||
            !std::isfinite(*umin) || !std::isfinite(*umax) || !std::isfinite(*vmin) ||
            !std::isfinite(*vmax)) {
            *status = 1;
            return;
        }
        const int mu = *nu, lead = *lu, mv = *nv;
        // Both substitutions run on this copy, which is what lets out be the block. It keeps the
        // caller's leading size, so the same index formula serves block, work and out.
        std::vector<double> work(static_cast<std::size_t>(3 * lead * mv), 0.0);
        for (int j = 0; j < mv; ++j)
            for (int i = 0; i < mu; ++i)
                for (int e = 0; e < 3; ++e)
                    work[e + 3 * (i + lead * j)] = block[e + 3 * (i + lead * j)];
        for (int e = 0; e < 3; ++e) {
            // Consecutive powers of u lie 3 reals apart, those of v 3 * lead apart. Limits 0.2 and
            // 0.7 give offset 0.2 and scale 0.5. The v pass must start from the result of the u
            // pass, so both work in place.
            for (int j = 0; j < mv; ++j)
                substitute_affine(mu, &work[e + 3 * lead * j], 3, *umin, *umax - *umin);
            for (int i = 0; i < mu; ++i)
                substitute_affine(mv, &work[e + 3 * i], 3 * lead, *vmin, *vmax - *vmin);
        }
        // Copies just the nu x nv coefficients, so the slots of out between nu and lu keep what
        // they held.
        for (int j = 0; j < mv; ++j)
            for (int i = 0; i < mu; ++i)
                for (int e = 0; e < 3; ++e)
                    out[e + 3 * (i + lead * j)] = work[e + 3 * (i + lead * j)];
    });
}

void mfmca5(const int32_t* direction, const int32_t* d, const int32_t* nu, const int32_t* nv,
            const double* source, const int32_t* lu, const int32_t* lv, double* target,
            int32_t* status) {
    qrk::rt::guard_status("MFMCA5", status, 1, [&] {
        *status = 0;
        if ((*direction != 1 && *direction != -1) || *d < 1 || *d > 3 || *nu < 1 ||
            *nu > max_coefficients || *nv < 1 || *nv > max_coefficients || *lu < *nu || *lv < *nv) {
            *status = 1;
            return;
        }
        const int dim = *d, mu = *nu, mv = *nv, pu = *lu, pv = *lv;
        for (int e = 0; e < dim; ++e)
            for (int j = 0; j < mv; ++j)
                for (int i = 0; i < mu; ++i) {
                    // The interleaved side is packed by nu, while the separated side uses the
                    // leading sizes. With d = 3, nu = 4, nv = 2, lu = 5, lv = 6, the entry e = 1,
                    // i = 2, j = 1 is at 1 + 3 (2 + 4) = 19 interleaved and 2 + 5 (1 + 6) = 37
                    // separated.
                    const std::size_t interleaved = e + dim * (i + mu * j);
                    const std::size_t separated = i + pu * (j + pv * e);
                    if (*direction == 1)
                        target[separated] = source[interleaved];
                    else
                        target[interleaved] = source[separated];
                }
    });
}

void mbbpy2(const int32_t* nu, const int32_t* nv, const int32_t* d, const double* block,
            const int32_t* lu, const int32_t* lv, double* net, int32_t* status) {
    qrk::rt::guard_status("MBBPY2", status, 1, [&] {
        *status = 0;
        if (*nu < 1 || *nu > max_coefficients || *nv < 1 || *nv > max_coefficients || *d < 1 ||
            *d > 3 || *lu < *nu || *lv < *nv) {
            *status = 1;
            return;
        }
        const int mu = *nu, mv = *nv, pu = *lu, pv = *lv;
        for (int e = 0; e < *d; ++e)
            for (int j = 0; j < mv; ++j)
                for (int i = 0; i < mu; ++i)
                    net[i + pu * (j + pv * e)] = block[i + pu * (j + pv * e)];
        // Converts each column in u, then each row of those results in v, where neighbours lie lu
        // apart. For the patch u v with two coefficients each way, only the pole at corner (1, 1)
        // ends up as 1, the others 0.
        for (int e = 0; e < *d; ++e) {
            for (int j = 0; j < mv; ++j)
                to_bernstein(mu, net + pu * (j + pv * e), 1);
            for (int i = 0; i < mu; ++i)
                to_bernstein(mv, net + i + pu * pv * e, pu);
        }
    });
}

void mblbe1(const int32_t* nu, const int32_t* nv, const double* net, const int32_t* d,
            const int32_t* nu2, const int32_t* nv2, const int32_t* mode, double* box,
            int32_t* status) {
    qrk::rt::guard_status("MBLBE1", status, 1, [&] {
        *status = 0;
        // The order of the poles doesn't matter to a box, so the net goes in as one packed list.
        // The counts are checked before their product is used.
        if ((*mode != 1 && *mode != 2) || *nu < 1 || *nv < 1 || *nu2 != *nu || *nv2 != *nv ||
            !box_of_points(*d, *nu * *nv, net, *d, box))
            *status = 1;
    });
}
}
