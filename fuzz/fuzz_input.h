// The reader of a fuzz input (bytes taken in turn as small integers and reals, mostly tame,
// sometimes hostile: NaN, infinities, huge and tiny values, or any bit pattern; zeros once the
// input is used up) and the kernel start of each input.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <vector>

#include "pile/kernel.h"
#include "platform/runtime/units.h"

namespace qrk::fuzz {

class Bytes {
  public:
    Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    int32_t small(int32_t n) { return n > 0 ? byte() % n : 0; }
    int32_t integer() {
        int32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v = (v << 8) | byte();
        return v;
    }
    // Mostly tame values on a grid of sixteenths; sometimes a hostile one or any bit pattern.
    double real() {
        const uint8_t kind = byte();
        if (kind % 8 != 0)
            return (static_cast<int>(byte()) - 128) / 16.0;
        constexpr double inf = std::numeric_limits<double>::infinity();
        constexpr std::array<double, 9> hostile{
            std::numeric_limits<double>::quiet_NaN(),  inf, -inf, 1e300, -1e300, 1e-300,
            std::numeric_limits<double>::denorm_min(), 0.0, -0.0};
        if (kind % 16 == 0)
            return hostile[static_cast<std::size_t>(byte()) % hostile.size()];
        uint64_t bits = 0;
        for (int k = 0; k < 8; ++k)
            bits = (bits << 8) | byte();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    std::vector<double> reals(int32_t n) {
        std::vector<double> v(static_cast<std::size_t>(n));
        for (double& x : v)
            x = real();
        return v;
    }
    // Increasing break values from a start and positive steps, or raw reals now and then.
    std::vector<double> breaks(int32_t n) {
        if (byte() % 8 == 0)
            return reals(n);
        std::vector<double> v(static_cast<std::size_t>(n));
        double t = (static_cast<int>(byte()) - 128) / 16.0;
        for (double& x : v) {
            x = t;
            t += (1 + byte()) / 32.0;
        }
        return v;
    }

  private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Starts the kernel afresh for one input, its output sent nowhere so that a run prints nothing
// of its own; false when it does not start.
inline bool start_kernel() {
    static std::ostream sink(nullptr);
    static const bool redirected = [] {
        rt::redirect_unit(rt::standard_output_unit, &sink);
        return true;
    }();
    static_cast<void>(redirected);
    int32_t st = 0;
    const int32_t first = 0;
    wkxini(&first, &st);
    return st == 0;
}

} // namespace qrk::fuzz
