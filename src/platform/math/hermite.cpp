// The two-point Hermite basis of the mathematics layer.
#include "platform/math/hermite.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/database/messages.h"
#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

namespace math = qrk::math;

namespace {

using Poly = std::array<double, math::max_coefficients>;

// c := c * (x0 + x1 s), keeping the degrees below the block size.
void multiply_linear(Poly& c, double x0, double x1) {
    for (int k = math::max_coefficients - 1; k > 0; --k)
        c[k] = c[k] * x0 + c[k - 1] * x1;
    c[0] *= x0;
}

// Basis polynomial on [0, 1] for the datum of order m at s = 0, with p conditions at 0 and q
// at 1: s^m / m! (1 - s)^q sum_{i < p - m} C(q - 1 + i, i) s^i, that is s^m / m! times the
// truncated series of (1 - s)^-q, which makes its Taylor expansion at 0 s^m / m! + O(s^p).
// The end data take the mirror image: s -> 1 - s with p and q exchanged, and the sign (-1)^m.
Poly basis_on_unit(int m, int p, int q, bool at_end) {
    Poly c{};
    for (int i = 0; i < p - m; ++i)
        c[i] = math::binomial(q - 1 + i, i);
    if (at_end)
        math::substitute_affine(p - m, c.data(), 1, 1.0, -1.0);
    for (int i = 0; i < q; ++i)
        at_end ? multiply_linear(c, 0.0, 1.0) : multiply_linear(c, 1.0, -1.0);
    for (int i = 0; i < m; ++i)
        at_end ? multiply_linear(c, -1.0, 1.0) : multiply_linear(c, 0.0, 1.0);
    const double factorial = math::falling_factorial(m, m);
    for (double& x : c)
        x /= factorial;
    return c;
}

} // namespace

extern "C" {

void mherm2(const double* interval, const int32_t* orders, const int32_t* ld,
            [[maybe_unused]] double* work, double* h, int32_t* code) {
    qrk::rt::guard_status("MHERM2", code, 1, [&] {
        *code = 0;
        const double a = interval[0], b = interval[1];
        const int k1 = orders[0], k2 = orders[1];
        const int n = k1 + k2 + 2;
        if (k1 < 0 || k2 < 0 || n > *ld || n > math::max_coefficients || a == b ||
            !std::isfinite(a) || !std::isfinite(b)) {
            *code = 1;
            qrk::db::report("MHERM2", *code);
            return;
        }
        // On [0, 1] first, then t = a + (b - a) s: a datum of order m in t is (b - a)^m times the
        // same datum in s.
        const double width = b - a;
        for (int k = 0; k < n; ++k) {
            const bool at_end = k > k1;
            const int m = at_end ? k - k1 - 1 : k;
            Poly c = at_end ? basis_on_unit(m, k2 + 1, k1 + 1, true)
                            : basis_on_unit(m, k1 + 1, k2 + 1, false);
            math::substitute_affine(n, c.data(), 1, -a / width, 1.0 / width);
            const double scale = std::pow(width, m);
            for (int j = 0; j < n; ++j)
                h[j + *ld * k] = c[j] * scale;
        }
    });
}

} // extern "C"
