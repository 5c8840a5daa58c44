// Degeneracy check of a patch through its Bernstein net.
#include "platform/math/fill_check.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

namespace {

// Rewrites in place n power-basis coefficients spaced stride apart, of a polynomial in t over
// [lo, hi], as its Bernstein coefficients over that interval.
void to_bernstein(int n, double* c, std::ptrdiff_t stride, double lo, double hi) {
    // Maps lo to 0 and hi to 1, so reversed limits (hi < lo) work too and simply run the
    // polynomial backwards.
    qrk::math::substitute_affine(n, c, stride, lo, hi - lo);
    // A separate buffer is needed because b[i] reads c[0] to c[i], which writing in place would
    // already have overwritten.
    std::vector<double> b(n, 0.0);
    // For n = 3 and the polynomial x, c = (0, 1, 0) gives b = (0, 1/2, 1).
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            b[i] += qrk::math::binomial(i, j) / qrk::math::binomial(n - 1, j) * c[stride * j];
    for (int i = 0; i < n; ++i)
        c[stride * i] = b[i];
}

} // namespace

extern "C" {

void mcafil(const int32_t* ld, const int32_t* lu, const int32_t* lv, const int32_t* d,
            const int32_t* nu, const int32_t* nv, const double* c, const double* limits,
            const int32_t* code, const double* tol, int32_t* flag, int32_t* status) {
    qrk::rt::guard_status("MCAFIL", status, 1, [&] {
        *status = 0;
        *flag = 0;
        const int dim = *d, mu = *nu, mv = *nv;
        const bool finite =
            std::all_of(limits, limits + 4, [](double x) { return std::isfinite(x); });
        // The negated comparison also rejects a NaN tolerance. Equal limits would scale the
        // parameter by zero and make any patch look null.
        if (dim < 1 || dim > 3 || *ld < dim || mu < 1 || mu > qrk::math::max_coefficients ||
            mv < 1 || mv > qrk::math::max_coefficients || *lu < mu || *lv < mv || *code < 1 ||
            *code > 3 || !(*tol >= 0.0) || !finite || limits[0] == limits[1] ||
            limits[2] == limits[3]) {
            *status = 1;
            return;
        }
        // net(r, i, j) at r + dim (i + mu j): the patch over its limits on [0, 1]^2.
        std::vector<double> net(static_cast<std::size_t>(dim) * mu * mv);
        // Packs the used coefficients without the caller's leading-size gaps and leaves c
        // unchanged.
        for (int j = 0; j < mv; ++j)
            for (int i = 0; i < mu; ++i)
                for (int r = 0; r < dim; ++r)
                    net[r + dim * (i + mu * j)] = c[r + *ld * (i + *lu * j)];
        const std::ptrdiff_t row_stride = static_cast<std::ptrdiff_t>(dim) * mu;
        for (int r = 0; r < dim; ++r) {
            // The second pass converts the first one's results. Each acts on its own index, so
            // after both, net holds the control points of the tensor patch.
            for (int j = 0; j < mv; ++j)
                to_bernstein(mu, net.data() + r + row_stride * j, dim, limits[0], limits[1]);
            for (int i = 0; i < mu; ++i)
                to_bernstein(mv, net.data() + r + dim * i, row_stride, limits[2], limits[3]);
        }
        auto distance = [&](int i1, int j1, int i2, int j2) {
            double sum = 0.0;
            for (int r = 0; r < dim; ++r) {
                const double x = net[r + dim * (i1 + mu * j1)] - net[r + dim * (i2 + mu * j2)];
                sum += x * x;
            }
            return std::sqrt(sum);
        };
        double along_u = 0.0, along_v = 0.0;
        // Bernstein weights are non-negative and sum to 1, so blending rows across v cannot push a
        // curve's distance from its start above the largest row distance.
        for (int j = 0; j < mv; ++j)
            for (int i = 0; i < mu; ++i) {
                along_u = std::max(along_u, distance(i, j, 0, j));
                along_v = std::max(along_v, distance(i, j, i, 0));
            }
        // A count of 1 leaves the extent at 0, so that direction is null even with a zero
        // tolerance.
        const bool null_u = along_u <= *tol, null_v = along_v <= *tol;
        *flag = (null_u ? 2 : 0) | (null_v ? 4 : 0);
        // Bits 2 and 4 are reported whatever the code: with only V null, code 1 gives 4 and code 2
        // gives 5.
        if (((*code & 1) && null_u) || ((*code & 2) && null_v))
            *flag |= 1;
    });
}
}
