// The farthest point of a curve block from a point.
#include "platform/math/farthest_point.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/power_basis.h"
#include "platform/math/roots.h"
#include "platform/runtime/entry_barrier.h"

namespace math = qrk::math;

namespace {

using Poly = std::vector<double>;

double value_at(const Poly& p, double s) {
    return math::horner_derivative(static_cast<int>(p.size()), p.data(), 1, 0, s);
}

double derivative_at(const Poly& p, int k, double s) {
    return math::horner_derivative(static_cast<int>(p.size()), p.data(), 1, k, s);
}

Poly derivative(const Poly& p) {
    Poly d(std::max<std::size_t>(p.size(), 2) - 1, 0.0);
    for (std::size_t k = 1; k < p.size(); ++k)
        d[k - 1] = static_cast<double>(k) * p[k];
    return d;
}

// The places of [0, 1] where p vanishes: its roots and the ends and middles of its flat
// stretches; nothing when the search does not settle.
std::optional<std::vector<double>> zeros(const Poly& p, double ptol, double vtol) {
    const auto found =
        math::find_polynomial_roots(std::span<const double>(p), 0.0, 1.0, ptol, vtol);
    if (!found.settled)
        return std::nullopt;
    std::vector<double> places(found.roots.begin(), found.roots.end());
    for (const auto* pairs : {&found.crossings, &found.touchings})
        for (std::size_t k = 0; k + 1 < pairs->size(); k += 2) {
            places.push_back((*pairs)[k]);
            places.push_back((*pairs)[k + 1]);
            places.push_back(0.5 * ((*pairs)[k] + (*pairs)[k + 1]));
        }
    return places;
}

struct Farthest {
    double s = 0.0, f = 0.0, lo = 0.0, hi = 1.0;
    bool flat = false;
};

// f = |C(s) - P|^2 on [0, 1]: its largest value, where, and the stretch about it.
std::optional<Farthest> farthest(const Poly& f, double ptol, double vtol, double band) {
    const auto stationary = zeros(derivative(f), ptol, vtol);
    if (!stationary)
        return std::nullopt;
    Farthest best;
    best.f = value_at(f, 0.0);
    std::vector<double> candidates = {1.0};
    candidates.insert(candidates.end(), stationary->begin(), stationary->end());
    for (double s : candidates) {
        s = std::clamp(s, 0.0, 1.0);
        const double value = value_at(f, s);
        if (value > best.f) {
            best.f = value;
            best.s = s;
        }
    }
    best.f = std::max(best.f, 0.0);
    // The band below the largest distance M: f >= (1 - band)^2 M^2, a drop of delta in f.
    const double delta = band * (2.0 - band) * best.f;
    Poly g = f;
    g[0] -= best.f - delta;
    const auto edges = zeros(g, ptol, vtol);
    if (!edges)
        return std::nullopt;
    for (double s : *edges) {
        if (s < best.s)
            best.lo = std::max(best.lo, s);
        else if (s > best.s)
            best.hi = std::min(best.hi, s);
    }
    // A side of the stretch is flat when f's first two derivatives at the maximum account for
    // less than a quarter of the band's drop over it: the drop, if any, comes from higher terms.
    const double slope = std::abs(derivative_at(f, 1, best.s));
    const double bend = std::max(-derivative_at(f, 2, best.s), 0.0);
    for (const double reach : {best.s - best.lo, best.hi - best.s})
        if (reach > 0.0 && slope * reach + 0.5 * bend * reach * reach < 0.25 * delta)
            best.flat = true;
    return best;
}

bool valid_arguments(int32_t e, int32_t n, const double* range, const double* ref, int32_t mode,
                     double tpar, double tval, double flat, int32_t nans) {
    if (e < 1 || e > math::space_components || n < 1 || n > math::max_coefficients || mode != -1 ||
        nans != 1 || !(tpar > 0.0) || !(tval >= 0.0) || !(flat > 0.0) || !(flat < 1.0) ||
        !std::isfinite(tval))
        return false;
    if (!std::isfinite(range[0]) || !std::isfinite(range[1]) || !(range[0] < range[1]))
        return false;
    return std::all_of(ref, ref + e, [](double x) { return std::isfinite(x); });
}

} // namespace

extern "C" {

void mdpcv0(const int32_t* e, const int32_t* n, const double* coeffs, const double* range,
            const double* ref, const int32_t* mode, const double* tpar, const double* tval,
            const double* flat, const int32_t* nans, int32_t* flag1, int32_t* flag2, double* tloc,
            double* sub, double* M, int32_t* status) {
    qrk::rt::guard_status("MDPCV0", status, 1, [&] {
        *status = 0;
        if (!valid_arguments(*e, *n, range, ref, *mode, *tpar, *tval, *flat, *nans)) {
            *status = 1;
            qrk::db::report("MDPCV0", *status);
            return;
        }
        const double a = range[0], length = range[1] - range[0];
        const int count = *n;
        // f(s) = sum over components of (C(a + length s) - P)^2, exactly as a polynomial.
        Poly f(2 * static_cast<std::size_t>(count) - 1, 0.0);
        Poly c(static_cast<std::size_t>(count));
        for (int r = 0; r < *e; ++r) {
            for (int k = 0; k < count; ++k)
                c[k] = coeffs[r + *e * k];
            math::substitute_affine(count, c.data(), 1, a, length);
            c[0] -= ref[r];
            for (int i = 0; i < count; ++i)
                for (int j = 0; j < count; ++j)
                    f[i + j] = std::fma(c[i], c[j], f[i + j]);
        }
        double size = 0.0;
        for (double x : f)
            size += std::abs(x);
        const auto best = farthest(f, *tpar / length, *tval * size, *flat);
        if (!best) {
            *status = 2;
            qrk::db::report("MDPCV0", *status);
            return;
        }
        const bool at_end = best->s == 0.0 || best->s == 1.0;
        *flag1 = !at_end && !best->flat ? 1 : 0;
        *flag2 = best->flat ? 1 : 0;
        const auto parameter = [&](double s) {
            return s >= 1.0 ? range[1] : std::clamp(a + length * s, range[0], range[1]);
        };
        *tloc = parameter(best->s);
        sub[0] = parameter(best->lo);
        sub[1] = parameter(best->hi);
        *M = std::sqrt(best->f);
        if (at_end)
            *status = -3;
    });
}

} // extern "C"
