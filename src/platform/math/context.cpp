// The mathematics layer's context values.
#include "platform/math/context.h"

#include "platform/runtime/entry_barrier.h"

#include <array>
#include <cstddef>

namespace qrk::math {
namespace {

// Keeps one shared set of 22 integer and 22 real context values, which start at built-in defaults.
// mcxcom replaces both arrays in one call, and the readers take a slot number counted from 1, so
// slot 13 is element 12 of its array. Everything goes through values(), so a reader gets the
// context stored last.
struct ContextValues {
    std::array<int32_t, context_size> integers{0, 0, 0, 3, 15, 2, 1, 1, 0, 30,  8,
                                               0, 0, 0, 0, 0,  0, 0, 0, 2, 100, 0};
    std::array<double, context_size> reals{0.001, 5.0,  5.0, 0.0,   0.0,   0.0,   0.0,  0.0,
                                           0.0,   0.0,  0.0, 1e-09, 1e-08, 1e-09, 0.01, 0.001,
                                           0.1,   0.01, 0.1, 0.0,   0.0,   0.01};
};

// Being local to the function, the static is built on first use, so even a call made during static
// initialization finds the defaults.
ContextValues& values() {
    static ContextValues v;
    return v;
}

bool in_range(int slot) {
    return slot >= 1 && slot <= context_size;
}

} // namespace

int32_t context_integer(int slot) {
    return in_range(slot) ? values().integers[static_cast<std::size_t>(slot) - 1] : 0;
}

double context_real(int slot) {
    return in_range(slot) ? values().reals[static_cast<std::size_t>(slot) - 1] : 0.0;
}

double parametric_tolerance() {
    return context_real(13);
}

double spatial_tolerance() {
    return context_real(12);
}

} // namespace qrk::math

extern "C" {

void mcxcom(const int32_t* count, const int32_t* integers, const double* reals, int32_t* status) {
    qrk::rt::guard_status("MCXCOM", status, 1, [&] {
        // The tests precede the first write, so a rejected call leaves the earlier context whole.
        if (*count != qrk::math::context_size || integers == nullptr || reals == nullptr) {
            *status = 1;
            return;
        }
        auto& v = qrk::math::values();
        for (std::size_t k = 0; k < v.integers.size(); ++k) {
            v.integers[k] = integers[k];
            v.reals[k] = reals[k];
        }
        *status = 0;
    });
}
}
