// Work arrays of the FOG cuts: up to a fixed count held by the routine itself, beyond it taken
// from the scratch allocator, so that a refused request is the cuts' status 200.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/database/scratch.h"

namespace qrk::fog {

template <typename T, int32_t Fixed> class CutWork {
  public:
    explicit CutWork(int32_t count) : count_(static_cast<std::size_t>(std::max(count, 0))) {
        if (count > Fixed)
            scratch_.emplace(count);
        else
            local_.assign(count_, T{});
    }
    bool refused() const { return scratch_ && scratch_->status() != 0; }
    // The count entries, zero at the start; empty after a refused request.
    std::span<T> span() {
        if (!scratch_)
            return local_;
        return refused() ? std::span<T>{} : scratch_->span().first(count_);
    }

  private:
    std::size_t count_;
    std::vector<T> local_;
    std::optional<db::WorkArray<T>> scratch_;
};

} // namespace qrk::fog
