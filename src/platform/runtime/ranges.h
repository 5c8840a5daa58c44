// Range tests of reals written so that NaN is never inside: every window and limit check of the
// library asks "inside", which a NaN fails, rather than "outside", which a NaN would pass.
#pragma once

#include <cmath>
#include <span>

namespace qrk::rt {

// Whether lo <= t <= hi; false when any of them is NaN.
constexpr bool inside(double t, double lo, double hi) {
    return lo <= t && t <= hi;
}

// Whether every value is finite (no NaN, no infinity).
inline bool all_finite(std::span<const double> values) {
    for (const double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace qrk::rt
