// Vector basics of the mathematics layer.
#include "platform/math/vector.h"

#include <cmath>
#include <numbers>

#include "platform/database/messages.h"
#include "platform/math/context.h"
#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

namespace {

// The kernels here are inlined into each clone of their callers, so that the fused multiply-adds
// run as the clone's own instructions.
QRK_MATH_KERNEL double dot(int n, const double* u, const double* v) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum = std::fma(u[i], v[i], sum);
    return sum;
}

// Length of the vector whose components element(0..n-1) gives: the plain sum of squares when
// it stays in the normal range; otherwise the sum scaled by the largest magnitude, so that
// lengths near the limits of the double range neither overflow nor underflow.
template <typename Element> QRK_MATH_KERNEL double length_of(int n, Element element) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum = std::fma(element(i), element(i), sum);
    if (sum >= 0x1p-960 && sum <= 0x1p960)
        return std::sqrt(sum);
    double scale = 0.0;
    for (int i = 0; i < n; ++i)
        scale = std::fmax(scale, std::fabs(element(i)));
    if (scale == 0.0 || !std::isfinite(scale))
        return scale;
    sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double x = element(i) / scale;
        sum = std::fma(x, x, sum);
    }
    return scale * std::sqrt(sum);
}

QRK_MATH_KERNEL double length(int n, const double* v) {
    return length_of(n, [v](int i) { return v[i]; });
}

} // namespace

extern "C" {

QRK_MATH_FMA_CLONES double sc(const int32_t* n, const double* u, const double* v) {
    return qrk::rt::guard(
        "SC", 0.0, [&] { return dot(*n, u, v); }, 1);
}

QRK_MATH_FMA_CLONES double zsnorm(const int32_t* n, const double* v) {
    return qrk::rt::guard(
        "ZSNORM", 0.0, [&] { return length(*n, v); }, 1);
}

void pvec(const double* u, const double* v, double* w) {
    qrk::rt::guard_void("PVEC", 1, [&] {
        const double x = u[1] * v[2] - u[2] * v[1];
        const double y = u[2] * v[0] - u[0] * v[2];
        const double z = u[0] * v[1] - u[1] * v[0];
        w[0] = x;
        w[1] = y;
        w[2] = z;
    });
}

QRK_MATH_FMA_CLONES void dsptpt(const int32_t* n, const double* p, const double* q, double* d) {
    qrk::rt::guard_void("DSPTPT", 1,
                        [&] { *d = length_of(*n, [p, q](int i) { return p[i] - q[i]; }); });
}

QRK_MATH_FMA_CLONES void mangle(const int32_t* n, const double* u, const double* v, double* degrees,
                                double* radians, int32_t* status) {
    qrk::rt::guard_status("MANGLE", status, 1, [&] {
        *status = 0;
        *degrees = 0.0;
        *radians = 0.0;
        const int dim = *n;
        const double lu = dim > 0 ? length(dim, u) : 0.0;
        const double lv = dim > 0 ? length(dim, v) : 0.0;
        if (!(lu > 0.0) || !(lv > 0.0) || !std::isfinite(lu) || !std::isfinite(lv)) {
            *status = 1;
            return;
        }
        // angle = 2 atan(|a - b| / |a + b|) for the unit vectors a, b: no loss near 0 or pi, where
        // acos of the scalar product would lose half the digits.
        double diff = 0.0;
        double sum = 0.0;
        for (int i = 0; i < dim; ++i) {
            const double a = u[i] / lu;
            const double b = v[i] / lv;
            diff = std::fma(a - b, a - b, diff);
            sum = std::fma(a + b, a + b, sum);
        }
        const double angle = 2.0 * std::atan2(std::sqrt(diff), std::sqrt(sum));
        *radians = angle;
        *degrees = angle * (180.0 / std::numbers::pi);
    });
}

void mtesvp(const double* a11, const double* a22, const double* a12, const double* threshold,
            double* det) {
    qrk::rt::guard_void("MTESVP", 1, [&] {
        const double diagonal = *a11 * *a22;
        const double off = *a12 * *a12;
        const double value = std::fma(*a11, *a22, -off);
        const double scale = std::fmax(std::fabs(diagonal), off);
        const double bound = scale > 0.0 ? *threshold * scale : *threshold;
        *det = std::fabs(value) >= bound ? value : std::copysign(bound, value == 0.0 ? 1.0 : value);
    });
}

void mbtcx2(const int32_t* d, const int32_t* n, const double* points, const int32_t* ld,
            double* lower, double* extents, int32_t* code) {
    qrk::rt::guard_status("MBTCX2", code, 1, [&] {
        *code = 0;
        const int dim = *d;
        if (dim < 1 || *n < 1 || *ld < dim) {
            *code = 1;
            qrk::db::report("MBTCX2", *code);
            return;
        }
        for (int r = 0; r < dim; ++r) {
            double low = points[r];
            double high = points[r];
            for (int k = 1; k < *n; ++k) {
                low = std::fmin(low, points[r + *ld * k]);
                high = std::fmax(high, points[r + *ld * k]);
            }
            lower[r] = low;
            extents[r] = high - low;
        }
    });
}

void meps1(double* value) {
    qrk::rt::guard_void("MEPS1", 1, [&] { *value = qrk::math::parametric_tolerance(); });
}

void meps3d(double* value) {
    qrk::rt::guard_void("MEPS3D", 1, [&] { *value = qrk::math::spatial_tolerance(); });
}

} // extern "C"
