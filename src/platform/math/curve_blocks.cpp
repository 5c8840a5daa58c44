// Curve blocks of the mathematics layer.
#include "platform/math/curve_blocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/database/messages.h"
#include "platform/math/context.h"
#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

namespace math = qrk::math;

namespace {

// Evaluates, differentiates, reverses, pads and bounds curve blocks whose coefficients run from
// the constant term up, the components of one coefficient side by side. Each entry point runs its
// body inside a runtime guard and leaves most of the arithmetic to the power-basis helpers. The
// two reversal entries share reverse, and mbtpnp rests on bernstein_bound. Nothing is kept between
// calls; only mveps3 reads shared state, the context's parametric tolerance.
constexpr int max_bound_coefficients = 42;
constexpr double unit_rounding = std::numeric_limits<double>::epsilon() / 2;

// C(1 - s) for a block of dimension d, through a copy so that out may be the block.
void reverse_block(int d, int n, const double* c, double* out) {
    // Room for 3 components of 21 coefficients: reverse checks n before calling, and its callers
    // pass d = 2 or 3.
    std::array<double, 3 * math::max_coefficients> copy{};
    std::copy_n(c, d * n, copy.begin());
    // Each component is a polynomial with stride d, rewritten in place for t = 1 - s. For example
    // 1 + 2t + 3t^2 becomes 6 - 8s + 3s^2.
    for (int r = 0; r < d; ++r)
        math::substitute_affine(n, copy.data() + r, d, 1.0, -1.0);
    std::copy_n(copy.begin(), d * n, out);
}

void reverse(std::string_view name, int d, const int32_t* n, const double* c, double* out,
             int32_t* status) {
    qrk::rt::guard_status(name, status, 1, [&] {
        // Declared ahead of the checks so that it is alive on the early return too and covers that
        // status.
        const qrk::db::StatusReport report(name, status);
        *status = 0;
        if (*n < 1 || *n > math::max_coefficients) {
            *status = 1;
            return;
        }
        reverse_block(d, *n, c, out);
    });
}

// The largest Bernstein coefficient of p over [a, b] plus the rounding allowance; q (m reals)
// receives p on [0, 1].
double bernstein_bound(int m, const double* poly, double a, double b, double* q) {
    std::copy_n(poly, m, q);
    math::substitute_affine(m, q, 1, a, b - a);
    // No |a + (b - a) s| with s in [0, 1] exceeds this reach, so original bounds the size of the
    // terms of p on the interval. It and shifted feed only the rounding allowance.
    const double reach = std::fabs(a) + std::fabs(b - a);
    double original = 0.0, power = 1.0, shifted = 0.0;
    for (int k = 0; k < m; ++k) {
        original += std::fabs(poly[k]) * power;
        power *= reach;
        shifted += std::fabs(q[k]);
    }
    // b_i = sum_k C(i, k) / C(n, k) q_k in degree n = m - 1, the ratios built along i.
    const int n = m - 1;
    double largest = -std::numeric_limits<double>::infinity();
    std::array<double, max_bound_coefficients> ratio{}; // ratio[k] = C(i, k) / C(n, k)
    for (int i = 0; i <= n; ++i) {
        if (i == 0) {
            ratio[0] = 1.0;
        } else {
            // k runs downwards because the new entry ratio[i] is built from ratio[i - 1] of the
            // previous row, which an upward loop would already have overwritten. For n = 2 the
            // rows are (1), (1, 1/2) and (1, 1, 1), giving the coefficients q0, q0 + q1/2 and q0 +
            // q1 + q2.
            for (int k = i; k >= 1; --k)
                ratio[k] = k == i ? ratio[k - 1] * k / (n - k + 1.0) : ratio[k] * i / (i - k);
        }
        double bi = 0.0;
        for (int k = 0; k <= i; ++k)
            bi += ratio[k] * q[k];
        largest = std::max(largest, bi);
    }
    // The smallest positive double keeps the allowance above 0 even when every coefficient is 0.
    const double allowance = 2.0 * unit_rounding * (m * m * original + 3.0 * m * shifted) +
                             std::numeric_limits<double>::denorm_min();
    return largest + allowance;
}

} // namespace

extern "C" {

QRK_MATH_FMA_CLONES void mpocrb(const int32_t* d, const int32_t* n, const double* block,
                                const int32_t* ld, const double* t, double* point) {
    qrk::rt::guard_void("MPOCRB", 1, [&] { math::horner_point(*d, *n, block, *ld, *t, point); });
}

QRK_MATH_FMA_CLONES void mdrvck(const int32_t* n, const int32_t* d, const double* block,
                                const int32_t* k, const double* t, double* vector) {
    qrk::rt::guard_void("MDRVCK", 1, [&] {
        for (int r = 0; r < *d; ++r)
            vector[r] = *k < 0 ? 0.0 : math::horner_derivative(*n, block + r, *d, *k, *t);
    });
}

QRK_MATH_FMA_CLONES void mdrvcb(const int32_t* k, const int32_t* d, const int32_t* n,
                                const double* block, const double* t, double* out,
                                int32_t* status) {
    qrk::rt::guard_status("MDRVCB", status, 1, [&] {
        *status = 0;
        if (*k < 0 || *d < 1 || *n < 0) {
            *status = 1;
            qrk::db::report("MDRVCB", *status);
            return;
        }
        // Derivative j fills the d reals from out[j * d]: with d = 3 the first derivative starts
        // at out[3].
        for (int j = 0; j <= *k; ++j)
            for (int r = 0; r < *d; ++r)
                out[r + j * *d] = math::horner_derivative(*n, block + r, *d, j, *t);
    });
}

void mcdriv(const int32_t* d, const int32_t* n, const double* block, const int32_t* k,
            int32_t* count, double* out) {
    qrk::rt::guard_void("MCDRIV", 1, [&] {
        const int dim = std::max(*d, 0);
        const int order = std::max(*k, 0);
        const int size = *n;
        // At least one coefficient remains, so an order past the degree still gives a valid block,
        // a single zero. With n = 4 and k = 2, m is 2 and the coefficients are 2 c2 and 6 c3.
        const int m = std::max(size - order, 1);
        *count = m;
        for (int i = 0; i < m; ++i)
            for (int r = 0; r < dim; ++r)
                out[r + i * dim] = i + order < size ? math::falling_factorial(i + order, order) *
                                                          block[r + (i + order) * dim]
                                                    : 0.0;
    });
}

void derivc(const int32_t* d, const int32_t* n, const double* block, int32_t* count, double* out) {
    qrk::rt::guard_void("DERIVC", 1, [&] {
        constexpr int stride = 3;
        const int dim = *d;
        const int size = *n;
        if (dim < 1 || dim > stride || size < 2) {
            *count = 0;
            return;
        }
        *count = size - 1;
        // The output steps by 3 reals but the input by d, so for d below 3 the writes can overtake
        // the reads: the two blocks must not overlap.
        for (int i = 1; i < size; ++i)
            for (int r = 0; r < stride; ++r)
                out[r + (i - 1) * stride] = r < dim ? i * block[r + i * dim] : 0.0;
    });
}

void maugcv(const int32_t* d, int32_t* n, double* block, const int32_t* m, int32_t* status) {
    qrk::rt::guard_status("MAUGCV", status, 1, [&] {
        *status = 0;
        if (*d < 1 || *n < 1 || *m > math::max_coefficients) {
            *status = 1;
            qrk::db::report("MAUGCV", *status);
            return;
        }
        if (*m <= *n)
            return;
        // Uses the old count, so *n changes only afterwards. With d = 3, n = 4 and m = 6 it clears
        // reals 12 to 17.
        std::fill(block + *n * *d, block + *m * *d, 0.0);
        *n = *m;
    });
}

QRK_MATH_FMA_CLONES void vpscr2(const int32_t* order, const double* c, const double* t,
                                double* point) {
    qrk::rt::guard_void("VPSCR2", 1, [&] {
        // With no status to return, the bad order is only reported; the evaluation still runs so
        // that point is written.
        if (*order < 1)
            qrk::db::report("VPSCR2", 1);
        math::horner_point(2, *order, c, 2, *t, point);
    });
}

void vcvinv(const int32_t* n, const double* c, double* out, int32_t* status) {
    reverse("VCVINV", 3, n, c, out, status);
}

void vcvin2(const int32_t* n, const double* c, double* out, int32_t* status) {
    reverse("VCVIN2", 2, n, c, out, status);
}

void mbtpnp(const int32_t* m, const double* poly, const double* interval, double* value,
            double* work, int32_t* status) {
    qrk::rt::guard_status("MBTPNP", status, 1, [&] {
        const qrk::db::StatusReport report("MBTPNP", status);
        *status = 0;
        const int count = *m;
        const double a = interval[0], b = interval[1];
        // The count is tested before the coefficients, so all_of never runs over a bad length. a =
        // b passes: the shift then leaves p(a) as the constant term and zeros after it.
        if (count < 1 || count > max_bound_coefficients || !std::isfinite(a) || !std::isfinite(b) ||
            a > b || !std::all_of(poly, poly + count, [](double x) { return std::isfinite(x); })) {
            *status = 1;
            return;
        }
        *value = bernstein_bound(count, poly, a, b, work);
    });
}

void mveps3(double* eps) {
    qrk::rt::guard_void("MVEPS3", 1, [&] { *eps = math::parametric_tolerance(); });
}

} // extern "C"
