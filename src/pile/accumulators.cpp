// List accumulators of the eight list kinds, by tag and by handle.
#include "pile/accumulators.h"

#include <array>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pile/layout.h"
#include "pile/local_topology.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace qrk::pile {
namespace {

// Serves as both the first size of a block and the unit by which it grows, in integers and not in
// elements.
constexpr int32_t growth_step = 1000;
constexpr int32_t slot_count = 100;

struct ListKind {
    std::string_view tag;
    int32_t width; // integers per element
    int32_t kind;  // record kind written at close
};

// The order is part of the handle format: position plus one is the last two digits of a handle, so
// moving an entry changes what handles mean. Only FRN has three integers per element.
constexpr std::array<ListKind, 8> list_kinds{{{"FRN", 3, FRN},
                                              {"FAC", 1, FAC_LOCAL},
                                              {"ENV", 1, ENV_LOCAL},
                                              {"LPT", 1, LPT},
                                              {"LCB", 1, LCB},
                                              {"LCA", 1, LCA},
                                              {"LST", 1, LST},
                                              {"LIM", 1, LIM}}};

// Capacity counts integers while count counts elements, so they compare only after multiplying by
// the width: 400 FRN elements fill 1200 integers.
struct Accumulator {
    bool open = false;
    int32_t capacity = 0; // integers held by the block
    int32_t count = 0;    // elements
    int64_t offset = 0;   // the block, 0 when none is held
};

using Family = std::array<Accumulator, list_kinds.size()>;
using SlotFamily = std::array<std::array<Accumulator, slot_count>, list_kinds.size()>;

// Static state that lasts between calls, shared by voplis, vadlis and vcllis.
Family& by_tag() {
    static Family f;
    return f;
}

// Kept apart from the tag family, so one kind can be open by tag and in several slots at the same
// time, and discarding one family leaves the other alone.
SlotFamily& by_handle() {
    static SlotFamily f;
    return f;
}

// Zero and negative statuses pass silently, so the -1 of an empty close reaches the caller without
// a report.
int32_t report_positive(std::string_view name, int32_t status) {
    if (status > 0)
        db::report(name, status);
    return status;
}

// Index 0 to 7 of a blank-padded tag, -1 when it is none of the eight.
int kind_index(std::string_view tag) {
    const std::string_view t = rt::trim_right(tag);
    for (std::size_t i = 0; i < list_kinds.size(); ++i)
        if (t == list_kinds[i].tag)
            return static_cast<int>(i);
    return -1;
}

// The accumulator of a handle, null for an invalid handle.
Accumulator* of_handle(int32_t handle, const ListKind** kind) {
    // Handle 307 splits into index 7, the LST kind, and slot 3. The largest valid handle is 10008.
    // A valid handle may still name a closed slot; adding or closing then answers 2.
    const int32_t index = handle % 100, slot = handle / 100;
    if (handle < 1 || index < 1 || index > static_cast<int32_t>(list_kinds.size()) || slot < 1 ||
        slot > slot_count)
        return nullptr;
    *kind = &list_kinds[static_cast<std::size_t>(index - 1)];
    return &by_handle()[static_cast<std::size_t>(index - 1)][static_cast<std::size_t>(slot - 1)];
}

int32_t release_block(Accumulator& acc) {
    int32_t status = 0;
    if (acc.offset != 0) {
        const int32_t tag = 0;
        acrdi4(&acc.capacity, &tag, nullptr, &acc.offset, &status);
    }
    // The reset happens even when the release failed, so the accumulator can be opened again in
    // either case.
    acc = Accumulator{};
    return status;
}

int32_t open_accumulator(Accumulator& acc) {
    const int32_t tag = 0;
    int32_t status = 0;
    acrai4(&growth_step, &tag, nullptr, &acc.offset, &status);
    if (status != 0) {
        // Clears whatever the failed call may have left in the offset, because a nonzero offset
        // means that a block is held.
        acc = Accumulator{};
        return 600;
    }
    acc.open = true;
    acc.capacity = growth_step;
    acc.count = 0;
    return 0;
}

// The elements an item stands for, as integers (width per element); 0 or 500.
int32_t elements_of(const ListKind& kind, const int32_t* item, std::vector<int32_t>* out) {
    if (kind.width == 3) {
        // Labels start at 2 here, so a first word of 1 or -1 can only begin a direct element of
        // three integers.
        if (item[0] == 1 || item[0] == -1) {
            out->assign(item, item + 3);
            return 0;
        }
        // Only a frontier record holds elements of three integers.
        std::string tag;
        // The range test comes first, so the tag is read only for a number that can be a label.
        if (item[0] < 2 || read_tag(item[0], &tag) != 0 || tag != "FRN")
            return 500;
        int32_t n = 0, status = 0;
        vlrdo1(item, &n);
        out->assign(3 * static_cast<std::size_t>(n), 0);
        if (n > 0)
            vlrdom(item, &n, out->data(), &status);
        return status == 0 ? 0 : 500;
    }
    const int32_t label = item[0];
    std::string tag;
    if (read_tag(label, &tag) != 0)
        return 500;
    // A record of another kind is kept whole as one label. In an LCA accumulator, an LCA or LST
    // record of four constituents adds four labels, while an LPT record adds one, its own. The
    // expansion goes one level deep: constituents are not opened in turn.
    if (tag != "LST" && tag != kind.tag) {
        out->assign(1, label);
        return 0;
    }
    int32_t n = 0;
    if (read_int(label, "NBR_CONST", &n) != 0 || n < 0)
        return 500;
    out->assign(static_cast<std::size_t>(n), 0);
    // An empty record is accepted and adds nothing; the constituents are then not read.
    return n == 0 || read_constituents(label, 1, n, out->data()) == 0 ? 0 : 500;
}

int32_t add_item(Accumulator& acc, const ListKind& kind, const int32_t* item) {
    if (!acc.open)
        return 2;
    std::vector<int32_t> items;
    // The item is fully read into a local vector before the block is touched, so a failed read
    // leaves the accumulator unchanged.
    if (int32_t st = elements_of(kind, item, &items); st != 0)
        return st;
    const int64_t used = static_cast<int64_t>(acc.count) * kind.width;
    const int64_t need = used + static_cast<int64_t>(items.size());
    if (need > acc.capacity) {
        // Rounds the shortfall up to whole steps. With 300 FRN elements held, 900 integers are
        // used; a record of 40 more needs 1020, which is 20 over 1000, so one step brings the
        // capacity to 2000.
        const int64_t steps = (need - acc.capacity + growth_step - 1) / growth_step;
        const int64_t increment = steps * growth_step;
        // The sum is made in 64 bits and tested before narrowing, because the allocator takes its
        // sizes as 32-bit integers.
        if (acc.capacity + increment > std::numeric_limits<int32_t>::max())
            return 600;
        const int32_t inc = static_cast<int32_t>(increment), tag = 0;
        int32_t status = 0;
        acrii4(&acc.capacity, &inc, &tag, nullptr, &acc.offset, &status);
        if (status != 0)
            return 600;
        acc.capacity += inc;
    }
    // The block is looked up only after any growth, since the allocator receives the offset by
    // address and may change it.
    const auto block = db::int_block(acc.offset);
    std::copy(items.begin(), items.end(), block.begin() + used);
    // The division is exact, because elements_of returns whole elements of the kind's width.
    acc.count += static_cast<int32_t>(items.size()) / kind.width;
    return 0;
}

int32_t write_kind(const ListKind& kind, std::span<const int32_t> block, int32_t count,
                   int32_t* label) {
    *label = 0;
    switch (kind.kind) {
    // These two writers return no status, so a label still at zero is the sign of failure.
    case FRN:
        vlwdom(&count, block.data(), label);
        return *label != 0 ? 0 : 500;
    case ENV_LOCAL:
        vlwenv(&count, block.data(), label);
        return *label != 0 ? 0 : 500;
    default:
        // The block is cut to the elements in use, as its span can be longer. Count can serve as a
        // number of integers because the kinds that come here have width 1.
        return write_label_list(kind.kind, block.first(static_cast<std::size_t>(count)), label) == 0
                   ? 0
                   : 500;
    }
}

int32_t close_accumulator(Accumulator& acc, const ListKind& kind, int32_t* label) {
    *label = 0;
    if (!acc.open)
        return 2;
    // Closing never frees an FAC block; only the discard calls do. This test follows the open
    // test, so a closed FAC accumulator answers 2, not 3.
    if (kind.kind == FAC_LOCAL)
        return 3;
    // Taken now because releasing the block resets the count. A failed release later replaces this
    // -1 with 600.
    int32_t status = acc.count == 0 ? -1 : 0;
    const auto block = db::int_block(acc.offset);
    int32_t written = 0;
    // Returning before the release keeps the elements and the open state, so the caller can try
    // again or discard.
    if (write_kind(kind, block, acc.count, &written) != 0)
        return 500;
    if (release_block(acc) != 0)
        status = 600;
    *label = written;
    return status;
}

// Release failures are not passed on, and the loop goes on to the remaining accumulators.
void discard(std::span<Accumulator> family) {
    for (Accumulator& acc : family)
        if (acc.open)
            release_block(acc);
}

} // namespace
} // namespace qrk::pile

using namespace qrk;
using namespace qrk::pile;

extern "C" {

void voplis(const char* tag, int32_t* status, int tag_len) {
    rt::guard_status("VOPLIS", status, 600, [&] {
        const int k = kind_index(rt::arg_text(tag, tag_len));
        if (k < 0)
            *status = 1;
        else if (by_tag()[static_cast<std::size_t>(k)].open)
            *status = 2;
        else
            *status = open_accumulator(by_tag()[static_cast<std::size_t>(k)]);
        report_positive("VOPLIS", *status);
    });
}

void vadlis(const char* tag, const int32_t* item, int32_t* status, int tag_len) {
    rt::guard_status("VADLIS", status, 600, [&] {
        const int k = kind_index(rt::arg_text(tag, tag_len));
        // For an unknown tag the index is -1 and this cast gives a huge value; it is used only in
        // the branch where the tag was found.
        const auto i = static_cast<std::size_t>(k);
        *status = k < 0 ? 1 : add_item(by_tag()[i], list_kinds[i], item);
        report_positive("VADLIS", *status);
    });
}

void vcllis(const char* tag, int32_t* label, int32_t* status, int tag_len) {
    rt::guard_status("VCLLIS", status, 600, [&] {
        const std::string_view t = rt::arg_text(tag, tag_len);
        // Tested before the kind lookup, which would refuse this tag with status 1.
        if (rt::trim_right(t) == "ZZZ") {
            *label = 0;
            discard(by_tag());
            *status = 0;
            return;
        }
        const int k = kind_index(t);
        const auto i = static_cast<std::size_t>(k);
        if (k < 0) {
            *label = 0;
            *status = 1;
        } else {
            *status = close_accumulator(by_tag()[i], list_kinds[i], label);
        }
        report_positive("VCLLIS", *status);
    });
}

void vlisop(const char* tag, int32_t* handle, int32_t* status, int tag_len) {
    rt::guard_status("VLISOP", status, 600, [&] {
        const int k = kind_index(rt::arg_text(tag, tag_len));
        *status = 1;
        if (k >= 0) {
            auto& slots = by_handle()[static_cast<std::size_t>(k)];
            *status = 2;
            // Takes the lowest closed slot, so a slot is reused after its close and an old handle
            // may then name a newer accumulator.
            for (std::size_t s = 0; s < slots.size(); ++s)
                if (!slots[s].open) {
                    *status = open_accumulator(slots[s]);
                    // The inverse of of_handle: kind position 6 and slot position 2 give 7 + 300 =
                    // 307.
                    if (*status == 0)
                        *handle = k + 1 + 100 * static_cast<int32_t>(s + 1);
                    // The search ends at the first free slot even when its opening failed, so an
                    // allocator failure is returned and not retried on later slots.
                    break;
                }
        }
        report_positive("VLISOP", *status);
    });
}

void vlisad(const int32_t* handle, const int32_t* item, int32_t* status) {
    rt::guard_status("VLISAD", status, 600, [&] {
        const ListKind* kind = nullptr;
        Accumulator* acc = of_handle(*handle, &kind);
        *status = acc == nullptr ? 1 : add_item(*acc, *kind, item);
        report_positive("VLISAD", *status);
    });
}

void vliscl(const int32_t* handle, int32_t* label, int32_t* status) {
    rt::guard_status("VLISCL", status, 600, [&] {
        // Zero cannot clash with a real handle, as the smallest one is 101.
        if (*handle == 0) {
            *label = 0;
            for (auto& slots : by_handle())
                discard(slots);
            *status = 0;
            return;
        }
        const ListKind* kind = nullptr;
        Accumulator* acc = of_handle(*handle, &kind);
        if (acc == nullptr) {
            *label = 0;
            *status = 1;
        } else {
            *status = close_accumulator(*acc, *kind, label);
        }
        report_positive("VLISCL", *status);
    });
}
}
