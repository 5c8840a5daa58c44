// Conversion of a distance tolerance into derivative tolerances at the ends of a range.
#include "platform/math/tolerance_conversion.h"

#include <cmath>

#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace {

// Checks every argument before the first write, then fills values with two consecutive runs built
// by one recurrence, the start's and the end's.
constexpr int32_t max_order = 20;

// -1 is valid because the loop from 0 to count then writes nothing.
bool valid_count(int32_t n) {
    return n >= -1 && n <= max_order;
}

} // namespace

extern "C" {

void mrpg1d(const double* tol, const double* range, const int32_t* n0, const int32_t* n1,
            const int32_t* mode, double* values, int32_t* status) {
    qrk::rt::guard_status("MRPG1D", status, 1, [&] {
        *status = 0;
        const double length = range[1] - range[0];
        // The comparisons are negated so that a NaN fails them too.
        if (!(length > 0.0) || !std::isfinite(length) || !(*tol >= 0.0) || !std::isfinite(*tol) ||
            !valid_count(*n0) || !valid_count(*n1) || *mode != 1) {
            *status = 1;
            qrk::db::report("MRPG1D", *status);
            return;
        }
        double* out = values;
        // Each run restarts from tol. With tol 1, length 2, n0 = 2 and n1 = 0 the output is 1,
        // 0.5, 0.5, 1.
        for (const int32_t count : {*n0, *n1}) {
            double value = *tol;
            for (int32_t j = 0; j <= count; ++j) {
                if (j > 0)
                    value = value * j / length;
                *out++ = value;
            }
        }
    });
}

} // extern "C"
