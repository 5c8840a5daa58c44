// Local differential characteristics of a curve block.
#include "platform/math/local_chars.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/math/power_basis.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace {

using Vec = std::array<double, 3>;

const int32_t three = 3;

Vec cross(const Vec& x, const Vec& y) {
    Vec w;
    pvec(x.data(), y.data(), w.data());
    return w;
}

double dot(const Vec& x, const Vec& y) {
    return sc(&three, x.data(), y.data());
}

double norm(const Vec& x) {
    return zsnorm(&three, x.data());
}

void put(const Vec& x, double* out) {
    std::copy(x.begin(), x.end(), out);
}

// One Horner pass for the first three derivatives at t of the D components of a block; the
// weight of degree i in the k-th derivative, i! / (i - k)!, grows from that of the (k-1)-th.
template <int D>
QRK_MATH_KERNEL void add_derivatives(int count, const double* c, double t,
                                     std::array<Vec, 4>& derivative) {
    for (int i = count - 1; i >= 1; --i) {
        double weight = 1.0;
        for (int k = 1; k <= std::min(i, 3); ++k) {
            weight *= static_cast<double>(i - k + 1);
            for (int r = 0; r < D; ++r)
                derivative[k][r] = std::fma(derivative[k][r], t, weight * c[r + i * D]);
        }
    }
}

// The first three derivatives at t of the block's 1 to 3 components (the others 0), in a clone
// of its own: the barrier's lambda is not inlined into its caller's clone.
QRK_MATH_FMA_CLONES std::array<Vec, 4> first_derivatives(int dim, int count, const double* c,
                                                         double t) {
    std::array<Vec, 4> derivative{};
    if (dim == 3)
        add_derivatives<3>(count, c, t, derivative);
    else if (dim == 2)
        add_derivatives<2>(count, c, t, derivative);
    else
        add_derivatives<1>(count, c, t, derivative);
    return derivative;
}

} // namespace

extern "C" {

void mprcrb(const int32_t* d, const int32_t* n, const double* c, const double* t,
            const double* interval, const int32_t* mask, const double* tol, int32_t* order,
            double* tangent, double* normal, double* binormal, double* curvature, double* third,
            int32_t* flags, int32_t* status) {
    qrk::rt::guard_status("MPRCRB", status, 1, [&] {
        *status = 0;
        const int dim = *d, count = *n;
        if (dim < 1 || dim > 3 || count < 1 || count > qrk::math::max_coefficients ||
            (*mask != 1 && *mask != 3 && *mask != 7) || !(*tol >= 0.0) || !std::isfinite(*t)) {
            *status = 1;
            return;
        }
        const Vec zero{};
        put(zero, tangent);
        put(zero, normal);
        put(zero, binormal);
        *curvature = 0.0;
        third[0] = third[1] = 0.0;
        flags[0] = flags[1] = flags[2] = 0;
        *order = 0;
        const std::array<Vec, 4> derivative = first_derivatives(dim, count, c, *t);

        int k = 0;
        Vec direction{};
        double speed = 0.0;
        for (int j = 1; j < count && k == 0; ++j) {
            // The first three derivatives are already at hand.
            Vec x{};
            if (j <= 3)
                x = derivative[j];
            else
                for (int r = 0; r < dim; ++r)
                    x[r] = qrk::math::horner_derivative(count, c + r, dim, j, *t);
            if (const double length = norm(x); length > *tol) {
                k = j;
                direction = x;
                speed = length;
            }
        }
        if (k == 0) {
            *status = 2;
            return;
        }
        // From the left, (t - t0)^k / k! moves along C^(k) with the sign (-1)^(k-1).
        const bool from_left = *t >= std::max(interval[0], interval[1]);
        const double sign = from_left && k % 2 == 0 ? -1.0 : 1.0;
        const Vec unit{sign * direction[0] / speed, sign * direction[1] / speed,
                       sign * direction[2] / speed};
        put(unit, tangent);
        *order = k;
        if (k > 1) {
            flags[0] = 1;
            flags[1] = *mask & 2 ? 1 : 0;
            flags[2] = *mask & 4 ? 1 : 0;
            *status = -1;
            return;
        }
        if (!(*mask & 2))
            return;
        const Vec& d1 = derivative[1];
        const Vec& d2 = derivative[2];
        const Vec& d3 = derivative[3];
        const Vec w = cross(d1, d2);
        const double wn = norm(w);
        const double kappa = wn / (speed * speed * speed);
        if (kappa <= *tol) {
            flags[1] = 1;
            flags[2] = *mask & 4 ? 1 : 0;
            *status = -2;
            return;
        }
        const Vec b{w[0] / wn, w[1] / wn, w[2] / wn};
        put(cross(b, unit), normal);
        put(b, binormal);
        *curvature = kappa;
        if (!(*mask & 4))
            return;
        third[0] = dot(w, d3) / (wn * wn);
        // k = |W| / |C'|^3 with W = C' x C'', W' = C' x C''' and |C'|' = C'.C'' / |C'|.
        const double wn_rate = dot(w, cross(d1, d3)) / wn;
        const double speed_rate = dot(d1, d2) / speed;
        const double kappa_rate =
            (wn_rate * speed - 3.0 * wn * speed_rate) / (speed * speed * speed * speed);
        third[1] = kappa_rate / speed;
    });
}
}
