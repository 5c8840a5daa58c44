// System library constants.
#include "platform/system/constants.h"

#include "platform/runtime/entry_barrier.h"

#include <array>
#include <deque>
#include <numbers>
#include <unordered_map>

namespace qrk::sys {
namespace {

// Serves constants by address: six reals fixed at compile time, and integers held in one table
// that is built on first use and shared by all callers. Integers from -64 to 4096 are found by
// plain indexing; others are stored when first asked for and found again through a hash map.
// wlxini builds the integer table early, but the lookups also work without it.
constexpr double pi = std::numbers::pi;
constexpr std::array<double, real_table_size> real_table = {pi,         2.0 * pi, pi,
                                                            pi / 180.0, 1.0,      180.0 / pi};

constexpr int32_t small_low = -64;
constexpr int32_t small_high = 4096;

struct IntTable {
    std::array<int32_t, small_high - small_low + 1> small{};
    std::unordered_map<int32_t, const int32_t*> index;
    std::deque<int32_t> others; // a deque keeps the addresses of its elements
    IntTable() {
        for (int32_t v = small_low; v <= small_high; ++v)
            small[static_cast<std::size_t>(v - small_low)] = v;
    }
};

IntTable& int_table() {
    static IntTable t;
    return t;
}

} // namespace

double real_constant(int entry) {
    return entry >= 1 && entry <= real_table_size ? real_table[static_cast<std::size_t>(entry - 1)]
                                                  : 0.0;
}

const double* real_constant_address(int entry) {
    // Static, so the address handed out for a bad entry stays valid after the return.
    static const double zero = 0.0;
    return entry >= 1 && entry <= real_table_size ? &real_table[static_cast<std::size_t>(entry - 1)]
                                                  : &zero;
}

const int32_t* int_constant(int32_t value) {
    auto& t = int_table();
    if (value >= small_low && value <= small_high)
        return &t.small[static_cast<std::size_t>(value - small_low)];
    // A value seen before must yield its first address, so look before storing.
    auto it = t.index.find(value);
    if (it != t.index.end())
        return it->second;
    t.others.push_back(value);
    // The map holds the address of the deque's element, which later push_back calls do not move.
    return t.index[value] = &t.others.back();
}

} // namespace qrk::sys

extern "C" void wlxini(int32_t* status) {
    qrk::rt::guard_status("WLXINI", status, 1, [&] {
        qrk::sys::int_table();
        *status = 0;
    });
}
