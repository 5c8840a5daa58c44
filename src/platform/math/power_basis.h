// Kernels shared by the mathematics layer: the power-basis conventions, the binomial and
// falling-factorial tables and the Horner kernels that every block routine runs on.
//
// A curve block c(1..d, 0..n-1) with leading size ld holds P(t) = sum_k c(., k) t^k, the
// coefficient of component r and degree k at c[r + ld * k]. A patch block c(1..d, 0..nu-1,
// 0..nv-1) with leading sizes (ld, lu) holds S(u, v) = sum_i sum_j c(., i, j) u^i v^j, the
// coefficient of component r and degrees (i, j) at c[r + ld * (i + lu * j)].
//
// Accuracy: a Horner sum with fused multiply-adds has the usual backward error of n units of
// rounding on each coefficient; the binomial and factorial tables are exact.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/math/block_limits.h"

// The evaluators are built twice, with and without the processor's fused multiply-add, and
// the loader picks the clone the processor can run; std::fma rounds once in both, so the two
// clones give the same bits.
#if defined(__x86_64__) && defined(__GNUC__)
#define QRK_MATH_FMA_CLONES __attribute__((target_clones("fma", "default")))
#else
#define QRK_MATH_FMA_CLONES
#endif

// The kernels below are always inlined, so that each clone runs them with its own instructions.
#define QRK_MATH_KERNEL [[gnu::always_inline]] inline

namespace qrk::math {

namespace detail {
inline constexpr auto binomial_table = [] {
    std::array<std::array<double, max_coefficients>, max_coefficients> table{};
    for (int n = 0; n < max_coefficients; ++n) {
        table[n][0] = 1.0;
        for (int k = 1; k <= n; ++k)
            table[n][k] = table[n - 1][k - 1] + (k < n ? table[n - 1][k] : 0.0);
    }
    return table;
}();
} // namespace detail

// C(n, k), exact for 0 <= k <= n < max_coefficients; 0 outside 0 <= k <= n.
QRK_MATH_KERNEL double binomial(int n, int k) {
    if (k < 0 || k > n || n < 0)
        return 0.0;
    if (n < max_coefficients)
        return detail::binomial_table[n][k];
    double value = 1.0;
    for (int i = 1; i <= k; ++i)
        value = value * (n - k + i) / i;
    return std::round(value);
}

// i! / (i - k)!, the factor that the k-th derivative puts on the coefficient of degree i; 0
// when k > i. Exact while the product stays below 2^53 (always for i < 19).
QRK_MATH_KERNEL double falling_factorial(int i, int k) {
    if (k > i || k < 0)
        return 0.0;
    double value = 1.0;
    for (int m = 0; m < k; ++m)
        value *= static_cast<double>(i - m);
    return value;
}

// Component r of the k-th derivative at t of n coefficients spaced stride apart
// (stride = ld for one component of a curve block): Horner on the weighted coefficients.
QRK_MATH_KERNEL double horner_derivative(int n, const double* c, std::ptrdiff_t stride, int k,
                                         double t) {
    double sum = 0.0;
    for (int i = n - 1; i >= k; --i)
        sum = std::fma(sum, t, falling_factorial(i, k) * c[i * stride]);
    return sum;
}

// The point at t of a curve block: out(1..d) = sum_k c(., k) t^k. The sums run in locals for
// the usual dimensions 1 to 3, so that no store to out can alias the block.
template <int D>
QRK_MATH_KERNEL void horner_point_fixed(int n, const double* c, std::ptrdiff_t ld, double t,
                                        double* out) {
    double acc[D];
    for (int r = 0; r < D; ++r)
        acc[r] = c[r + (n - 1) * ld];
    for (int k = n - 2; k >= 0; --k)
        for (int r = 0; r < D; ++r)
            acc[r] = std::fma(acc[r], t, c[r + k * ld]);
    for (int r = 0; r < D; ++r)
        out[r] = acc[r];
}

QRK_MATH_KERNEL void horner_point(int d, int n, const double* c, std::ptrdiff_t ld, double t,
                                  double* out) {
    if (n < 1) {
        for (int r = 0; r < d; ++r)
            out[r] = 0.0;
        return;
    }
    switch (d) {
    case 3:
        return horner_point_fixed<3>(n, c, ld, t, out);
    case 2:
        return horner_point_fixed<2>(n, c, ld, t, out);
    case 1:
        return horner_point_fixed<1>(n, c, ld, t, out);
    default:
        for (int r = 0; r < d; ++r)
            out[r] = c[r + (n - 1) * ld];
        for (int k = n - 2; k >= 0; --k)
            for (int r = 0; r < d; ++r)
                out[r] = std::fma(out[r], t, c[r + k * ld]);
    }
}

// horner_patch_point for the components 0 to D - 1, each summed as there, the components' sums
// side by side so that their chains of multiply-adds overlap.
template <int D>
QRK_MATH_KERNEL void horner_patch_point_fixed(int nu, int nv, const double* c, std::ptrdiff_t ld,
                                              std::ptrdiff_t lu, double u, double v, double* out) {
    double sum[D] = {};
    for (int b = nv - 1; b >= 0; --b) {
        double value[D];
        horner_point_fixed<D>(nu, c + b * ld * lu, ld, u, value);
        for (int r = 0; r < D; ++r)
            sum[r] = std::fma(sum[r], v, value[r]);
    }
    for (int r = 0; r < D; ++r)
        out[r] = sum[r];
}

// The point at (u, v) of a patch block with leading sizes (ld, lu): per component, Horner in u
// along each row, then in v over the rows.
QRK_MATH_KERNEL void horner_patch_point(int d, int nu, int nv, const double* c, std::ptrdiff_t ld,
                                        std::ptrdiff_t lu, double u, double v, double* out) {
    if (d == 3 && nu > 0)
        return horner_patch_point_fixed<3>(nu, nv, c, ld, lu, u, v, out);
    for (int r = 0; r < d; ++r) {
        double sum = 0.0;
        for (int b = nv - 1; b >= 0; --b) {
            const double* row = c + r + b * ld * lu;
            double value = nu > 0 ? row[(nu - 1) * ld] : 0.0;
            for (int a = nu - 2; a >= 0; --a)
                value = std::fma(value, u, row[a * ld]);
            sum = std::fma(sum, v, value);
        }
        out[r] = sum;
    }
}

// Component r of the (i, j) partial derivative at (u, v) of a patch block with leading sizes
// (ld, lu): Horner in u along each row, then Horner in v over the rows.
QRK_MATH_KERNEL double horner_patch(int nu, int nv, const double* c, std::ptrdiff_t ld,
                                    std::ptrdiff_t lu, int i, int j, double u, double v) {
    double sum = 0.0;
    for (int b = nv - 1; b >= j; --b) {
        const double row = horner_derivative(nu, c + b * ld * lu, ld, i, u);
        sum = std::fma(sum, v, falling_factorial(b, j) * row);
    }
    return sum;
}

// horner_derivative for the components 0 to D - 1 of a block whose components lie ld apart,
// out[r] summed as horner_derivative sums component r, the sums side by side.
template <int D>
QRK_MATH_KERNEL void horner_derivative_fixed(int n, const double* c, std::ptrdiff_t ld, int k,
                                             double t, double* out) {
    double value[D] = {};
    for (int i = n - 1; i >= k; --i) {
        const double weight = falling_factorial(i, k);
        for (int r = 0; r < D; ++r)
            value[r] = std::fma(value[r], t, weight * c[r + i * ld]);
    }
    for (int r = 0; r < D; ++r)
        out[r] = value[r];
}

// horner_patch for the components 0 to D - 1 at once, out[r] summed as horner_patch sums
// component r: the components' sums run side by side instead of one after the other.
template <int D>
QRK_MATH_KERNEL void horner_patch_fixed(int nu, int nv, const double* c, std::ptrdiff_t ld,
                                        std::ptrdiff_t lu, int i, int j, double u, double v,
                                        double* out) {
    double sum[D] = {};
    for (int b = nv - 1; b >= j; --b) {
        double value[D];
        horner_derivative_fixed<D>(nu, c + b * ld * lu, ld, i, u, value);
        const double weight = falling_factorial(b, j);
        for (int r = 0; r < D; ++r)
            sum[r] = std::fma(sum[r], v, weight * value[r]);
    }
    for (int r = 0; r < D; ++r)
        out[r] = sum[r];
}

// Rewrites, in place, n coefficients spaced stride apart so that the polynomial p(x) becomes
// q(s) = p(alpha + beta s): a Taylor shift to alpha by repeated synthetic division (the
// binomial expansion, without forming the binomials), then the scaling of degree k by beta^k.
// Exact in exact arithmetic; its rounding error is about n^2 units of rounding on
// sum_k |c_k| (|alpha| + |beta|)^k.
QRK_MATH_KERNEL void substitute_affine(int n, double* c, std::ptrdiff_t stride, double alpha,
                                       double beta) {
    if (alpha != 0.0)
        for (int k = 0; k < n - 1; ++k)
            for (int i = n - 2; i >= k; --i)
                c[i * stride] = std::fma(alpha, c[(i + 1) * stride], c[i * stride]);
    double scale = 1.0;
    for (int k = 1; k < n; ++k) {
        scale *= beta;
        c[k * stride] *= scale;
    }
}

} // namespace qrk::math
