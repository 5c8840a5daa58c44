// The power-basis block of a Bezier control polygon.
#include "platform/math/control_polygons.h"

#include <array>
#include <cstddef>

#include "platform/math/block_limits.h"
#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

namespace {

using qrk::math::binomial;
using qrk::math::max_coefficients;

} // namespace

extern "C" {

void polygc(const int32_t* d, const int32_t* ld, const int32_t* n, const double* poles,
            double* block, int32_t* status) {
    qrk::rt::guard_status("POLYGC", status, 1, [&] {
        *status = 0;
        if (*d < 1 || *ld < *d || *n < 1 || *n > max_coefficients) {
            *status = 1;
            return;
        }
        const int count = *n;
        const std::ptrdiff_t stride = *ld;
        std::array<double, max_coefficients> line{};
        for (int e = 0; e < *d; ++e) {
            for (int i = 0; i < count; ++i)
                line[i] = poles[e + stride * i];
            // After level k, line[i] (i >= k) holds the k-th difference at pole i - k: repeated
            // subtraction, so that equal poles give exact zeros.
            for (int k = 1; k < count; ++k)
                for (int i = count - 1; i >= k; --i)
                    line[i] -= line[i - 1];
            for (int j = 0; j < count; ++j)
                block[e + stride * j] = binomial(count - 1, j) * line[j];
        }
    });
}

} // extern "C"
