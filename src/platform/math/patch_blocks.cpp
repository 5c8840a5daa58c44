// Patch blocks of the mathematics layer.
#include "platform/math/patch_blocks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

namespace math = qrk::math;

namespace {

// Component r of the derivative starts at block + r, with the components packed d apart and the
// rows in v d * lu apart. A negative order in either direction gives a zero vector. The fixed 3D
// kernel is entered for non-negative orders alone, so that case falls through to the loop that
// writes the zeros.
QRK_MATH_KERNEL void partial(int d, int nu, int lu, int nv, const double* block, double u, double v,
                             int i, int j, double* vector) {
    if (d == 3 && i >= 0 && j >= 0)
        return math::horner_patch_fixed<3>(nu, nv, block, d, lu, i, j, u, v, vector);
    for (int r = 0; r < d; ++r)
        vector[r] = i < 0 || j < 0 ? 0.0 : math::horner_patch(nu, nv, block + r, d, lu, i, j, u, v);
}

// Each row summed in u once for all the vs, in the clone's instructions; the end of the points.
QRK_MATH_FMA_CLONES double* grid_points(int d, int nu, int nv, const double* block, int ld, int lu,
                                        std::span<const double> us, std::span<const double> vs,
                                        double* out) {
    // The fast path below is written for three components and keeps one reduced point per row in a
    // fixed buffer, so another dimension, no coefficient in u, or more rows than the buffer holds
    // goes point by point instead. Both paths write the points in the same order.
    if (d != 3 || nu < 1 || nv > math::max_coefficients) {
        for (const double u : us)
            for (const double v : vs) {
                math::horner_patch_point(d, nu, nv, block, ld, lu, u, v, out);
                out += d;
            }
        return out;
    }
    // Slots 3b to 3b + 2 hold row b summed at the current u. They are overwritten for each new u
    // and shared by all its vs.
    std::array<double, 3 * math::max_coefficients> rows{};
    const std::ptrdiff_t room = std::ptrdiff_t{ld} * lu;
    // For each u the rows are reduced once, then each v costs one sum over nv. With nu = nv = 10
    // and 20 vs, that is 100 + 200 = 300 steps per component, against 20 (100 + 10) = 2200 for a
    // full nested sum at each point.
    for (const double u : us) {
        for (int b = 0; b < nv; ++b)
            math::horner_point_fixed<3>(nu, block + b * room, ld, u, &rows[3 * b]);
        for (const double v : vs) {
            // horner_patch_point's sums in v over the rows.
            std::array<double, 3> sum{};
            // Horner from the highest row down: rows c0, c1, c2 at v = 2 give c2, then 2 c2 + c1,
            // then 4 c2 + 2 c1 + c0.
            for (int b = nv - 1; b >= 0; --b)
                for (std::size_t r = 0; r < 3; ++r)
                    sum[r] = std::fma(sum[r], v, rows[3 * static_cast<std::size_t>(b) + r]);
            std::copy(sum.begin(), sum.end(), out);
            out += 3;
        }
    }
    // The vs run fastest, so in 3D the point of us[p] and vs[q] starts 3 (q + p * vs.size()) after
    // the first.
    return out;
}

} // namespace

extern "C" {

QRK_MATH_FMA_CLONES void mpoca2(const int32_t* d, const int32_t* nu, const int32_t* nv,
                                const double* block, const int32_t* ld, const int32_t* lu,
                                [[maybe_unused]] const int32_t* lv, const double* u,
                                const double* v, double* point) {
    qrk::rt::guard_void("MPOCA2", 1, [&] {
        // The last leading size only bounds the block; no index depends on it.
        math::horner_patch_point(*d, *nu, *nv, block, *ld, *lu, *u, *v, point);
    });
}

QRK_MATH_FMA_CLONES void mdrvpk(const int32_t* d, const int32_t* nu, const int32_t* lu,
                                const int32_t* nv, const double* block, const double* u,
                                const double* v, const int32_t* i, const int32_t* j,
                                double* vector) {
    qrk::rt::guard_void("MDRVPK", 1,
                        [&] { partial(*d, *nu, *lu, *nv, block, *u, *v, *i, *j, vector); });
}

QRK_MATH_FMA_CLONES void mdrcar(const int32_t* m, const int32_t* nu, const int32_t* nv,
                                const double* block, const double* u, const double* v, double* out,
                                int32_t* status) {
    qrk::rt::guard_status("MDRCAR", status, 1, [&] {
        constexpr int dim = 3;
        *status = 0;
        const int order = *m;
        const int cu = *nu;
        const int cv = *nv;
        // The counts must be checked before the row buffer is filled, since its size is fixed by
        // max_coefficients. A refusal leaves out unwritten.
        if (order < 0 || cu < 1 || cv < 1 || cu > math::max_coefficients ||
            cv > math::max_coefficients) {
            *status = 1;
            qrk::db::report("MDRCAR", *status);
            return;
        }
        // Derivatives in u of every row first, then Horner in v over those: (m + 1) (nu + nv)
        // sums per component instead of (m + 1)^2 full patch sums.
        const int au = std::min(order, cu - 1);
        // Left uninitialised on purpose of use: the first pass fills orders 0 to au of the cv
        // rows, and the second reads no other entry.
        std::array<double, dim * math::max_coefficients * math::max_coefficients> rows;
        for (int b = 0; b < cv; ++b)
            for (int a = 0; a <= au; ++a)
                for (int r = 0; r < dim; ++r)
                    rows[r + dim * (a + math::max_coefficients * b)] =
                        math::horner_derivative(cu, block + r + dim * cu * b, dim, a, *u);
        // Consecutive v coefficients of one component and u order lie a full row of the buffer
        // apart, whatever cu is, because the buffer is laid out with max_coefficients places per
        // row.
        const std::ptrdiff_t row_stride = dim * math::max_coefficients;
        // The derivative of order a in u and b in v starts at 3 (a + (order + 1) b): with order 2,
        // the mixed first derivative is at 12. Orders in u above the degree cu - 1 were not
        // computed and are written as zero; with cu = 2 and order 3, au is 1 and a = 2 and 3 give
        // zeros.
        for (int b = 0; b <= order; ++b)
            for (int a = 0; a <= order; ++a)
                for (int r = 0; r < dim; ++r)
                    out[r + dim * (a + (order + 1) * b)] =
                        a <= au ? math::horner_derivative(cv, rows.data() + r + dim * a, row_stride,
                                                          b, *v)
                                : 0.0;
    });
}

QRK_MATH_FMA_CLONES void mdrpu1(const int32_t* d, const int32_t* nu, const int32_t* lu,
                                const int32_t* nv, const double* block, const double* u,
                                const double* v, double* vector) {
    qrk::rt::guard_void("MDRPU1", 1,
                        [&] { partial(*d, *nu, *lu, *nv, block, *u, *v, 1, 0, vector); });
}

QRK_MATH_FMA_CLONES void mdrpv1(const int32_t* d, const int32_t* nu, const int32_t* lu,
                                const int32_t* nv, const double* block, const double* u,
                                const double* v, double* vector) {
    qrk::rt::guard_void("MDRPV1", 1,
                        [&] { partial(*d, *nu, *lu, *nv, block, *u, *v, 0, 1, vector); });
}

} // extern "C"

namespace {

// Copies a block between two sets of leading sizes. Going from the last coefficient down when
// no index shrinks and from the first up when none grows keeps an in-place copy sound; any other
// mix goes through a copy of the source.
void relay(int d, int nu, int nv, int ld_in, int lu_in, int ld_out, int lu_out, const double* block,
           double* out) {
    auto source = [&](int r, int i, int j) { return r + ld_in * (i + lu_in * j); };
    auto target = [&](int r, int i, int j) { return r + ld_out * (i + lu_out * j); };
    const bool grows = ld_out >= ld_in && lu_out >= lu_in;
    const bool shrinks = ld_out <= ld_in && lu_out <= lu_in;
    std::vector<double> copy;
    // The saved copy ends at the last coefficient in use rather than at the end of the room: d =
    // 3, nu = nv = 2 in leading sizes 3 and 4 ends at index 2 + 3 (1 + 4) = 17, so 18 values are
    // taken.
    if (block == out && !grows && !shrinks) {
        copy.assign(block, block + source(d - 1, nu - 1, nv - 1) + 1);
        block = copy.data();
    }
    if (grows) {
        // No target index is below its source index here, so going down, a write can only land on
        // a coefficient already read. Growing d = 2, nu = 2 to leading sizes 3 and 2, coefficient
        // (0, 1) moves from index 2 to 3 before the padding zero of (2, 0) is written at index 2.
        for (int j = nv - 1; j >= 0; --j)
            for (int i = lu_out - 1; i >= 0; --i)
                for (int r = ld_out - 1; r >= 0; --r)
                    out[target(r, i, j)] = r < d && i < nu ? block[source(r, i, j)] : 0.0;
    } else {
        // When shrinking, no target lies above its source, so the upward order reads each
        // coefficient before it is overwritten. Places beyond d or nu are zeroed, while columns
        // from nv on are not touched in either branch.
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < lu_out; ++i)
                for (int r = 0; r < ld_out; ++r)
                    out[target(r, i, j)] = r < d && i < nu ? block[source(r, i, j)] : 0.0;
    }
}

// Coefficients along an iso line of the e-th cross derivative; see mexis2.
int iso_curve(int ld, int lu, const double* block, int d, int nu, int nv, int direction,
              double value, int e, double* curve) {
    // A count of 0 tells the caller that the curve was not written.
    if (e < 0 || (direction != 1 && direction != 2))
        return 0;
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(ld) * lu;
    // Direction 1 holds u at value and leaves a curve in v with nv coefficients; direction 2 holds
    // v and leaves one in u with nu. The stride passed to the sum is the one of the fixed
    // direction: ld in u, a whole row in v. The result is packed d per coefficient.
    if (direction == 1) {
        for (int j = 0; j < nv; ++j)
            for (int r = 0; r < d; ++r)
                curve[r + d * j] = math::horner_derivative(nu, block + r + row * j, ld, e, value);
        return nv;
    }
    for (int i = 0; i < nu; ++i)
        for (int r = 0; r < d; ++r)
            curve[r + d * i] = math::horner_derivative(nv, block + r + ld * i, row, e, value);
    return nu;
}

// A truncated Taylor series in h: x(t + h) = sum_k x[k] h^k up to order 4.
using Series = std::array<double, 5>;

// Product cut after h^n; higher terms stay zero. For n = 1, (1 + 2h)(3 + h) gives 3 + 7h, the 2h^2
// being dropped.
Series times(const Series& a, const Series& b, int n) {
    Series c{};
    for (int k = 0; k <= n; ++k)
        for (int m = 0; m <= k; ++m)
            c[k] = std::fma(a[m], b[k - m], c[k]);
    return c;
}

} // namespace

extern "C" {

QRK_MATH_FMA_CLONES void mexis1(const int32_t* d, const int32_t* nu, const int32_t* nv,
                                const double* block, const int32_t* ld, const int32_t* lu,
                                [[maybe_unused]] const int32_t* lv, const int32_t* direction,
                                const double* value, double* curve, int32_t* count) {
    qrk::rt::guard_void("MEXIS1", 1, [&] {
        *count = iso_curve(*ld, *lu, block, *d, *nu, *nv, *direction, *value, 0, curve);
    });
}

QRK_MATH_FMA_CLONES void mexis2(const int32_t* ld, const int32_t* lu,
                                [[maybe_unused]] const int32_t* lv, const double* block,
                                const int32_t* d, const int32_t* nu, const int32_t* nv,
                                const int32_t* direction, const double* value, const int32_t* e,
                                double* curve, int32_t* count) {
    qrk::rt::guard_void("MEXIS2", 1, [&] {
        *count = iso_curve(*ld, *lu, block, *d, *nu, *nv, *direction, *value, *e, curve);
    });
}

void mfmca8(const int32_t* d, const int32_t* nu, const int32_t* nv, const int32_t* ld,
            const int32_t* lu, const int32_t* lv, const double* block, double* out) {
    qrk::rt::guard_void("MFMCA8", 1, [&] {
        if (*d < 1 || *nu < 1 || *nv < 1 || *ld < *d || *lu < *nu || *lv < *nv)
            return;
        // The source is packed at d and nu, and the sizes checked above are no smaller, so relay
        // takes its growing branch and out may be block itself.
        relay(*d, *nu, *nv, *d, *nu, *ld, *lu, block, out);
    });
}

void mfmca9(const int32_t* ld, const int32_t* lu, const int32_t* lv, const int32_t* d,
            const int32_t* nu, const int32_t* nv, const double* block, double* out) {
    qrk::rt::guard_void("MFMCA9", 1, [&] {
        if (*d < 1 || *nu < 1 || *nv < 1 || *ld < *d || *lu < *nu || *lv < *nv)
            return;
        // The reverse of mfmca8: the target is packed, so neither leading size grows and an
        // in-place call is sound as well.
        relay(*d, *nu, *nv, *ld, *lu, *d, *nu, block, out);
    });
}

QRK_MATH_FMA_CLONES void mdrcbl(const int32_t* nu, const int32_t* lu, const int32_t* nv,
                                const double* patch, const int32_t* nc, const double* curve,
                                const double* t, const int32_t* n, double* out, int32_t* status) {
    qrk::rt::guard_status("MDRCBL", status, 1, [&] {
        constexpr int dim = 3;
        constexpr int max_order = 4;
        *status = 0;
        const int order = *n;
        // The order limit comes from Series, which has five places, for orders 0 to 4.
        if (order < 0 || order > max_order || *nu < 1 || *nv < 1 || *nu > math::max_coefficients ||
            *nv > math::max_coefficients || *lu < *nu || *nc < 1) {
            *status = 1;
            qrk::db::report("MDRCBL", *status);
            return;
        }
        // Taylor coefficients of u and v at t, then the patch's nested Horner sum run on truncated
        // series: exact composition up to the rounding of the sums.
        Series su{};
        Series sv{};
        for (int k = 0; k <= order; ++k) {
            // Dividing the k-th derivative by k! gives the Taylor coefficient. The curve's u and v
            // are interleaved, hence the stride of 2 and the start at curve + 1 for v.
            const double scale = 1.0 / math::falling_factorial(k, k);
            su[k] = math::horner_derivative(*nc, curve, 2, k, *t) * scale;
            sv[k] = math::horner_derivative(*nc, curve + 1, 2, k, *t) * scale;
        }
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(dim) * *lu;
        for (int r = 0; r < dim; ++r) {
            Series sum{};
            // The inner loop composes row j with u(t + h), and the outer one runs Horner in v over
            // those series. A patch coefficient is a constant, so it is added to term 0 alone,
            // whereas a finished row adds all its terms.
            for (int j = *nv - 1; j >= 0; --j) {
                Series value{};
                for (int i = *nu - 1; i >= 0; --i) {
                    value = times(value, su, order);
                    value[0] += patch[r + dim * i + row * j];
                }
                sum = times(sum, sv, order);
                for (int k = 0; k <= order; ++k)
                    sum[k] += value[k];
            }
            // Multiplying by k! turns Taylor coefficients back into derivatives. For the patch
            // component u v with u = t and v = t^2 at t = 1, the series (1 + h)(1 + 2h + h^2) has
            // 3 at h^2, and 3 * 2! = 6 is the second derivative of t^3 there.
            for (int k = 0; k <= order; ++k)
                out[r + dim * k] = sum[k] * math::falling_factorial(k, k);
        }
    });
}

} // extern "C"

// The points array needs room for d * us.size() * vs.size() reals, filled with the vs running
// fastest.
void math::patch_grid_points(int d, int nu, int nv, const double* block, int ld, int lu,
                             std::span<const double> us, std::span<const double> vs,
                             double* points) {
    grid_points(d, nu, nv, block, ld, lu, us, vs, points);
}
