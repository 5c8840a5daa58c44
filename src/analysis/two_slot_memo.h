// The two-slot patch memo of the patch normal evaluators and of the surface frame: up to two
// labels, newest first, each naming the slot its blocks were read into.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/math/search.h"

namespace qrk::analysis {

template <typename Slot> struct TwoSlots {
    std::array<Slot, 2> slots;
    std::array<int32_t, 2> labels{};
    std::array<int32_t, 2> slot_of{};
    int32_t count = 0;
    int32_t pending = 0;

    void clear() { count = 0; }
    bool holds_entries() const { return count > 0; }
    // An entry whose patch a release freed is dropped; the other keeps its slot.
    void forget_from(int32_t position) {
        if (count == 2 && labels[1] >= position)
            count = 1;
        if (count >= 1 && labels[0] >= position) {
            labels[0] = labels[1];
            slot_of[0] = slot_of[1];
            --count;
        }
    }
    const Slot* find(int32_t label) const {
        int32_t position = 0;
        sintab(&label, &count, labels.data(), &position);
        return position > 0 ? &slots[slot_of[position - 1]] : nullptr;
    }
    // The slot to load for a new label: one that no entry kept names, the entry loaded earlier
    // giving its slot up when both are named. That entry is dropped until record() names the
    // slot again, so that a failed load answers for no label.
    Slot& take() {
        if (count == 2)
            count = 1;
        pending = count == 0 ? 0 : 1 - slot_of[0];
        return slots[pending];
    }
    void record(int32_t label) {
        if (count == 1) {
            labels[1] = labels[0];
            slot_of[1] = slot_of[0];
        }
        labels[0] = label;
        slot_of[0] = pending;
        count = std::min(count + 1, 2);
    }
};

} // namespace qrk::analysis
