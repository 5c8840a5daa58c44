// Pole conversions of plane curve blocks and the inverse conversions of curves and patches.
#include "platform/math/pole_blocks.h"

#include <array>
#include <cstddef>

#include "platform/math/block_limits.h"
#include "platform/math/boxes.h"
#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

namespace {

using qrk::math::binomial;
using qrk::math::max_coefficients;

// The conversions below rely on this range: it keeps their fixed arrays within bounds and binomial
// on its exact table, so it must pass before any pole is read.
bool valid_count(int32_t n) {
    return n >= 1 && n <= max_coefficients;
}

// Power coefficients of n Bezier poles read with the stride (in reals) between poles, for the
// d components at each pole, written in place: c_k = C(n-1, k) sum_i (-1)^(k-i) C(k, i) P_i.
void poles_to_power(int32_t d, int32_t n, std::size_t stride, double* values) {
    // Each coefficient c_k needs the poles P_0 to P_k, which the writes into values replace, so
    // one component at a time is first gathered here.
    std::array<double, max_coefficients> line{};
    for (int32_t e = 0; e < d; ++e) {
        for (int32_t i = 0; i < n; ++i)
            line[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i) * stride + e];
        for (int32_t k = n - 1; k >= 0; --k) {
            // For n = 3 and poles 1, 2, 4: c_2 = 1 (4 - 2 x 2 + 1) = 1, c_1 = 2 (2 - 1) = 2 and
            // c_0 = 1, so 1 + 2t + t^2, which gives the last pole 4 at t = 1.
            double sum = 0.0;
            for (int32_t i = 0; i <= k; ++i)
                sum += ((k - i) % 2 == 0 ? 1.0 : -1.0) * binomial(k, i) *
                       line[static_cast<std::size_t>(i)];
            values[static_cast<std::size_t>(k) * stride + e] = binomial(n - 1, k) * sum;
        }
    }
}

void curve_to_power(const char* name, int32_t d, const int32_t* n, const double* poles,
                    double* block, int32_t* status) {
    qrk::rt::guard_status(name, status, 1, [&] {
        *status = 0;
        if (!valid_count(*n)) {
            *status = 1;
            return;
        }
        const std::size_t size = static_cast<std::size_t>(d) * static_cast<std::size_t>(*n);
        // Room for three components at most, so d must not exceed 3.
        std::array<double, 3 * max_coefficients> work{};
        for (std::size_t k = 0; k < size; ++k)
            work[k] = poles[k];
        poles_to_power(d, *n, static_cast<std::size_t>(d), work.data());
        // The block is written only after all poles have been read, which lets it share their
        // storage.
        for (std::size_t k = 0; k < size; ++k)
            block[k] = work[k];
    });
}

} // namespace

extern "C" {

void mcpol2(const int32_t* n, const double* block, double* poles, int32_t* status) {
    qrk::rt::guard_status("MCPOL2", status, 1, [&] {
        *status = 0;
        if (!valid_count(*n)) {
            *status = 1;
            return;
        }
        const int32_t two = 2;
        // cpolyg gets the caller's own status, so a code it sets reaches the caller unchanged.
        cpolyg(&two, &two, n, block, poles, status);
    });
}

void mpolc3(const int32_t* n, const double* poles, double* block, int32_t* status) {
    curve_to_power("MPOLC3", 3, n, poles, block, status);
}

void mpolc2(const int32_t* n, const double* poles, double* block, int32_t* status) {
    curve_to_power("MPOLC2", 2, n, poles, block, status);
}

void mpypc3(const int32_t* nu, const int32_t* nv, const double* poles, double* block,
            int32_t* status) {
    qrk::rt::guard_status("MPYPC3", status, 1, [&] {
        *status = 0;
        if (!valid_count(*nu) || !valid_count(*nv)) {
            *status = 1;
            return;
        }
        const std::size_t mu = static_cast<std::size_t>(*nu), mv = static_cast<std::size_t>(*nv);
        const std::size_t size = 3 * mu * mv;
        std::array<double, qrk::math::space_patch_area> work{};
        for (std::size_t k = 0; k < size; ++k)
            work[k] = poles[k];
        // First pass, along u: row j starts at 3 mu j and its poles lie 3 reals apart.
        for (std::size_t j = 0; j < mv; ++j)
            poles_to_power(3, *nu, 3, work.data() + 3 * mu * j);
        // Second pass, along v, on the results of the first: neighbours in v are a whole row
        // apart. With mu = 4, column i = 1 starts at 3 and steps by 12.
        for (std::size_t i = 0; i < mu; ++i)
            poles_to_power(3, *nv, 3 * mu, work.data() + 3 * i);
        for (std::size_t k = 0; k < size; ++k)
            block[k] = work[k];
    });
}
}
