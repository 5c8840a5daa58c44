// Two-point Hermite interpolation in the power basis.
#include "platform/math/hermite_interpolation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/hermite.h"
#include "platform/runtime/entry_barrier.h"

namespace {

using qrk::math::max_coefficients;

} // namespace

extern "C" {

// Weights each data vector by its basis polynomial from mherm2 and adds them up. On failure only
// status is written.
void mrpg2d(const int32_t* e, const double* range, const int32_t* na, const int32_t* nb,
            const double* data, int32_t* count, double* coeffs, int32_t* status) {
    qrk::rt::guard_status("MRPG2D", status, 1, [&] {
        *status = 0;
        const int n = *na + *nb + 2;
        // The negated comparison refuses NaN bounds as well as equal or reversed ones.
        if (*e < 1 || *na < 0 || *nb < 0 || n > max_coefficients || !(range[0] < range[1]) ||
            !std::isfinite(range[0]) || !std::isfinite(range[1])) {
            *status = 1;
            qrk::db::report("MRPG2D", *status);
            return;
        }
        // The leading size stays at max_coefficients whatever n is, so column k of the basis
        // starts at ld * k.
        const int32_t orders[2] = {*na, *nb}, ld = max_coefficients;
        std::array<double, max_coefficients * max_coefficients> basis{};
        int32_t code = 0;
        mherm2(range, orders, &ld, nullptr, basis.data(), &code);
        if (code != 0) {
            *status = 1;
            qrk::db::report("MRPG2D", *status);
            return;
        }
        // Summed apart, so that the coefficients may overwrite the data.
        const std::size_t dim = static_cast<std::size_t>(*e);
        std::vector<double> sums(dim * static_cast<std::size_t>(n), 0.0);
        // Coefficient j collects coefficient j of each basis polynomial times its datum. With na =
        // nb = 0 on [0, 1] the basis is 1 - t and t, so data 3 and 5 give 3 and -3 + 5 = 2, that
        // is 3 + 2t.
        for (int j = 0; j < n; ++j)
            for (std::size_t r = 0; r < dim; ++r)
                for (int k = 0; k < n; ++k)
                    sums[r + dim * j] =
                        std::fma(data[r + dim * k], basis[j + ld * k], sums[r + dim * j]);
        std::copy(sums.begin(), sums.end(), coeffs);
        *count = n;
    });
}

} // extern "C"
