// Pile store: creation, growth by whole increments, shrink, end, and the byte accessors.
#include "pile/store.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "pile/conversion_replay.h"
#include "pile/marks.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::pile {
namespace {

struct PileState {
    int32_t increment = 0;
    int32_t top = 1;
    int32_t record_count = 0;
    int32_t allocated = 0;
    int64_t block_offset = 0;
    int32_t element_size = 1;
    int32_t block_size = 0;
    int32_t floor = 1;
    bool below_floor = false;
    SpanTracking* tracking = nullptr;
    int32_t watch_line = 1;
    uint64_t writes_below_line = 0;
    FlushHook flush = nullptr;
    // The block's bytes and the records a quick read takes, set anew by each call that may move,
    // resize or free the block and by each change of the top or the floor. The block's offset
    // never leaves this file, so those calls are the store's own: no read asks the allocator.
    std::span<std::byte> view;
    RecordView records;
};

PileState& state() {
    static PileState s;
    return s;
}

void set_records_end() {
    PileState& s = state();
    s.records.floor = s.floor;
    s.records.end = static_cast<std::size_t>(s.top) <= s.view.size() + 1 ? s.top : 1;
}

// After every allocator call on the block, whatever its outcome (a refused growth may still
// have moved it, an exception may have stopped it midway); the allocator also calls it after a
// call made on the block from outside the pile (a caller's release of the pile's offset).
void refresh_view() {
    PileState& s = state();
    s.view = s.block_offset != 0 ? db::watched_block_bytes(s.block_offset) : std::span<std::byte>();
    s.records.data = s.view.data();
    set_records_end();
}

std::span<std::byte> bytes() {
    return state().view;
}

struct RefreshViewOnExit {
    RefreshViewOnExit() = default;
    RefreshViewOnExit(const RefreshViewOnExit&) = delete;
    RefreshViewOnExit& operator=(const RefreshViewOnExit&) = delete;
    ~RefreshViewOnExit() { refresh_view(); }
};

// Before a write of n bytes at pos into the block b.
void note_write(int32_t pos, int32_t n, std::span<const std::byte> b) {
    PileState& s = state();
    if (pos < s.watch_line) [[unlikely]]
        ++s.writes_below_line;
    if (s.tracking != nullptr && pos < s.floor) [[unlikely]]
        s.tracking->note_write(
            pos, b.subspan(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(n)));
}

bool inside(int32_t pos, int32_t n, std::size_t size) {
    if (pos < state().floor) [[unlikely]] {
        if (pos < 1)
            return false;
        note_access_below_floor(pos, n);
    }
    return n >= 0 && static_cast<int64_t>(pos) - 1 + n <= static_cast<int64_t>(size);
}

// The steps shared by vlbini and vlbin2. A held block is always ended first, even on a first
// call, so that no block is ever dropped without being released.
int32_t create() {
    PileState& s = state();
    int32_t status = 0;
    if (s.block_offset != 0) {
        vlbend(&status);
        if (status != 0)
            return status;
    }
    s.top = 1;
    s.record_count = 0;
    s.element_size = 1;
    // A new pile holds none of the records watched before.
    ++s.writes_below_line;
    forget_conversion_replays();
    reset_marks_on_creation();
    db::set_watch_notice(&refresh_view);
    const int32_t one = 1;
    crprot(&one, &status);
    if (status != 0)
        return status;
    // The sizes follow the block: a failed request leaves a store that claims nothing.
    const int32_t size = initial_size;
    badaoc(&size, &one, nullptr, &s.block_offset, &status);
    if (status == 0) {
        s.allocated = size;
        s.block_size = size;
    } else {
        s.allocated = 0;
        s.block_size = 0;
    }
    return status;
}

} // namespace

int32_t top() {
    return state().top;
}
int32_t record_count() {
    return state().record_count;
}
int32_t allocated_size() {
    return state().allocated;
}
int32_t growth_increment() {
    return state().increment;
}
bool has_block() {
    return state().block_offset != 0 && !bytes().empty();
}
int64_t block_offset() {
    return state().block_offset;
}

void set_access_floor(int32_t floor) {
    PileState& s = state();
    // A conversion taking the floor needs its own notes: the span it hides is spoiled.
    if (s.tracking != nullptr) {
        s.tracking->spoil();
        s.tracking = nullptr;
    }
    s.floor = std::max(floor, 1);
    s.below_floor = false;
    set_records_end();
}

bool accessed_below_floor() {
    return state().below_floor;
}

void note_access_below_floor(int32_t pos, int32_t n) {
    PileState& s = state();
    if (s.tracking != nullptr)
        s.tracking->note(pos, n);
    else
        s.below_floor = true;
}

SpanTracking::SpanTracking(int32_t line) : line_(line) {
    PileState& s = state();
    if (s.tracking != nullptr || s.floor != 1 || line <= 1)
        return;
    started_ = true;
    first_ = line;
    s.floor = line;
    s.below_floor = false;
    s.tracking = this;
    set_records_end();
}

SpanTracking::~SpanTracking() {
    PileState& s = state();
    if (s.tracking != this)
        return;
    s.tracking = nullptr;
    s.floor = 1;
    s.below_floor = false;
    set_records_end();
}

void SpanTracking::note(int32_t pos, int32_t n) {
    const int64_t end = static_cast<int64_t>(pos) + std::max(n, 0);
    // A read running over the line reaches what the span cannot hold.
    if (end > line_) {
        spoiled_ = true;
        return;
    }
    first_ = std::min(first_, pos);
    end_ = std::max(end_, static_cast<int32_t>(end));
}

void SpanTracking::note_write(int32_t pos, std::span<const std::byte> before) {
    try {
        writes_.push_back({pos, std::vector<std::byte>(before.begin(), before.end())});
    } catch (...) {
        spoiled_ = true;
    }
}

void watch_writes_below(int32_t line) {
    state().watch_line = std::max(line, 1);
}

uint64_t writes_below_watch() {
    return state().writes_below_line;
}

void restore_top(int32_t top, int32_t record_count) {
    PileState& s = state();
    if (top < s.floor) {
        if (s.tracking != nullptr)
            s.tracking->spoil();
        else
            s.below_floor = true;
    }
    s.top = top;
    s.record_count = record_count;
    set_records_end();
}

namespace {

// copy_bytes, the data of up to 64 bytes of an appended record also without a library call.
// Here rather than in copy_bytes, so that the readers' copies stay short.
[[gnu::always_inline]] inline void copy_record_data(std::byte* o, const void* in, std::size_t n) {
    const auto* i = static_cast<const std::byte*>(in);
    if (n <= 16 || n > 64) {
        copy_bytes(o, i, n);
        return;
    }
    // Both ends are loaded before either is stored, as copy_bytes does.
    struct Chunk {
        std::byte b[16];
    };
    Chunk a[2], z[2];
    const bool four = n > 32;
    std::memcpy(&a[0], i, 16);
    std::memcpy(&z[0], i + n - 16, 16);
    if (four) {
        std::memcpy(&a[1], i + 16, 16);
        std::memcpy(&z[1], i + n - 32, 16);
    }
    std::memcpy(o, &a[0], 16);
    std::memcpy(o + n - 16, &z[0], 16);
    if (four) {
        std::memcpy(o + 16, &a[1], 16);
        std::memcpy(o + n - 32, &z[1], 16);
    }
}

// Writes the record's header and data at the top, which the caller found room for.
[[gnu::always_inline]] inline int32_t put_record(PileState& s, int32_t length, const void* data,
                                                 int32_t kind_bits) {
    const int32_t label = s.top;
    std::byte* at = s.view.data() + (label - 1);
    const int32_t header = length + kind_bits;
    std::memcpy(at, &header, 4);
    if (data != nullptr)
        copy_record_data(at + 4, data, static_cast<std::size_t>(length));
    s.top = label + length + 4;
    s.record_count += 1;
    s.records.end = s.top;
    return label;
}

// append_record when the record does not go straight in: a bad length, a growth, a top under
// the floor or a block smaller than its claimed size. Apart, so that the usual append saves no
// registers.
[[gnu::noinline]] int32_t append_record_slowly(int32_t length, const void* data, int32_t* status,
                                               int32_t kind_bits) {
    PileState& s = state();
    // The header keeps the data length in 24 bits: a longer record would spill into its kind.
    if (length <= 0 || length > max_data_length) {
        *status = 1;
        return 0;
    }
    const int32_t label = s.top;
    const int64_t end = static_cast<int64_t>(label) + length + 4;
    if (end > s.allocated) {
        const int32_t need = length + 4;
        vlbinc(&need, status);
        if (*status != 0) {
            *status = 1;
            return 0;
        }
    }
    if (label < s.floor) {
        if (label < 1) {
            *status = 1;
            return 0;
        }
        note_access_below_floor(label, length + 4);
    }
    // The allocated size may claim more than a block that failed to follow it holds.
    if (end - 1 > static_cast<int64_t>(s.view.size())) {
        *status = 1;
        return 0;
    }
    return put_record(s, length, data, kind_bits);
}

} // namespace

int32_t append_record(int32_t length, const void* data, int32_t* status, int32_t kind_bits) {
    PileState& s = state();
    *status = 0;
    const int32_t label = s.top;
    const int64_t end = static_cast<int64_t>(label) + length + 4;
    // One test for the usual record: a length of 1 to 64 (an unsigned compare), room under the
    // allocated size held by the block, and a top at or above the floor.
    if (static_cast<uint32_t>(length - 1) >= 64u || end > s.allocated ||
        end - 1 > static_cast<int64_t>(s.view.size()) || label < s.floor || data == nullptr)
        [[unlikely]]
        return append_record_slowly(length, data, status, kind_bits);
    return put_record(s, length, data, kind_bits);
}

bool read_bytes(int32_t pos, int32_t n, void* out) {
    auto b = bytes();
    if (!inside(pos, n, b.size()))
        return false;
    if (n > 0)
        std::memcpy(out, b.data() + (pos - 1), static_cast<std::size_t>(n));
    return true;
}

bool bytes_equal(int32_t pos, std::span<const std::byte> expected) {
    auto b = bytes();
    if (expected.size() > static_cast<std::size_t>(max_data_length) ||
        !inside(pos, static_cast<int32_t>(expected.size()), b.size()))
        return false;
    return expected.empty() ||
           std::memcmp(b.data() + (pos - 1), expected.data(), expected.size()) == 0;
}

bool write_bytes(int32_t pos, int32_t n, const void* in) {
    auto b = bytes();
    if (!inside(pos, n, b.size()))
        return false;
    note_write(pos, n, b);
    if (n > 0)
        std::memmove(b.data() + (pos - 1), in, static_cast<std::size_t>(n));
    return true;
}

// The fixed widths copy without a library call.
template <typename T> bool read_value(int32_t pos, T* value) {
    auto b = bytes();
    if (!inside(pos, sizeof(T), b.size()))
        return false;
    std::memcpy(value, b.data() + (pos - 1), sizeof(T));
    return true;
}

template <typename T> bool write_value(int32_t pos, T value) {
    auto b = bytes();
    if (!inside(pos, sizeof(T), b.size()))
        return false;
    note_write(pos, sizeof(T), b);
    std::memcpy(b.data() + (pos - 1), &value, sizeof(T));
    return true;
}

bool read_word(int32_t pos, int32_t* value) {
    return read_value(pos, value);
}
bool write_word(int32_t pos, int32_t value) {
    return write_value(pos, value);
}
bool read_real(int32_t pos, double* value) {
    return read_value(pos, value);
}
bool write_real(int32_t pos, double value) {
    return write_value(pos, value);
}

RecordView record_view() {
    return state().records;
}

BlockReader::BlockReader()
    : block_(bytes()), top_(state().top), floor_(state().floor), records_(state().records) {}

void set_flush_hook(FlushHook hook) {
    state().flush = hook;
}

int32_t run_flush_hook() {
    return state().flush != nullptr ? state().flush() : 0;
}

} // namespace qrk::pile

using namespace qrk;
using pile::state;

extern "C" {

void vlbini(int32_t* status) {
    const pile::RefreshViewOnExit refresh;
    rt::guard_status("VLBINI", status, 2, [&] { *status = pile::create(); });
}

void vlbin2(int32_t* status) {
    const pile::RefreshViewOnExit refresh;
    rt::guard_status("VLBIN2", status, 2, [&] { *status = pile::create(); });
}

void vlbinc(const int32_t* count, int32_t* status) {
    const pile::RefreshViewOnExit refresh;
    rt::guard_status("VLBINC", status, 1, [&] {
        auto& s = state();
        *status = 0;
        if (s.allocated == 0) {
            vlbin2(status);
            if (*status > 0)
                return;
        }
        const int64_t need = static_cast<int64_t>(s.top) + *count;
        const int32_t one = 1;
        while (need > s.allocated) {
            if (s.increment < 1 || static_cast<int64_t>(s.allocated) + s.increment > INT32_MAX) {
                *status = 1;
                return;
            }
            int32_t st = 0;
            badioc(&s.allocated, &s.increment, &one, nullptr, &s.block_offset, &st);
            if (st != 0) {
                *status = 1;
                return;
            }
            s.allocated += s.increment;
            s.block_size = s.allocated;
        }
    });
}

void vlbdan(int32_t* status) {
    const pile::RefreshViewOnExit refresh;
    rt::guard_status("VLBDAN", status, 1, [&] {
        auto& s = state();
        *status = 0;
        // Before kernel start the increment is 0: nothing to give back.
        const int32_t q = s.increment >= 1 ? (s.allocated - s.top) / s.increment : 0;
        if (q > 0) {
            const int32_t amount = q * s.increment;
            baddan(&s.element_size, &s.allocated, &amount, nullptr, &s.block_offset, status);
            if (*status == 0) {
                s.allocated -= amount;
                s.block_size = s.allocated;
            }
        }
        db::report("VLBDAN", *status);
    });
}

void vlbend(int32_t* status) {
    const pile::RefreshViewOnExit refresh;
    rt::guard_status("VLBEND", status, 1, [&] {
        auto& s = state();
        *status = 0;
        pile::run_flush_hook();
        pile::forget_conversion_replays();
        int32_t st = 0;
        const int32_t zero = 0;
        baddoc(&s.block_size, &zero, nullptr, &s.block_offset, &st);
        s.block_offset = 0;
        if (st != 0) {
            *status = 1;
            return;
        }
        s.top = 1;
        s.record_count = 0;
        s.allocated = 0;
        s.block_size = 0;
    });
}

void vztinc(const int32_t* mode, int32_t* value, int32_t* status) {
    rt::guard_status("VZTINC", status, 1, [&] {
        auto& s = state();
        *status = 0;
        switch (*mode) {
        case 1:
            *value = s.increment;
            break;
        case 2:
            if (*value >= 1)
                s.increment = *value;
            else
                *status = 1;
            break;
        case 3:
            s.increment = pile::default_increment;
            *value = s.increment;
            break;
        default:
            *status = 2;
        }
        db::report("VZTINC", *status);
    });
}

void badaoc(const int32_t* count, const int32_t* threshold, void* base, int64_t* offset,
            int32_t* status) {
    rt::guard_status("BADAOC", status, 2, [&] {
        *status = 0;
        if (*count <= *threshold) {
            *offset = 0;
            return;
        }
        const int32_t one = 1;
        int32_t st = 0;
        crrqst(&one, count, base, offset, &st);
        *status = st == 0 ? 0 : (st == 1 || st == 2) ? st : 3;
    });
}

void badioc(const int32_t* size, const int32_t* increment, const int32_t* threshold, void* base,
            int64_t* offset, int32_t* status) {
    rt::guard_status("BADIOC", status, 2, [&] {
        *status = 0;
        if (static_cast<int64_t>(*size) + *increment <= *threshold)
            return;
        const int32_t one = 1;
        int32_t st = 0;
        if (*offset != 0) {
            crincr(&one, size, increment, base, offset, &st);
        } else {
            const int32_t total = *size + *increment;
            crrqst(&one, &total, base, offset, &st);
            if (st == 0 && base != nullptr && *size > 0)
                std::memcpy(db::block_bytes(*offset).data(), base, static_cast<std::size_t>(*size));
            if (st == 2)
                st = 3; // the request's "memory exhausted" is the growth's
        }
        *status = st == 0 ? 0 : st == 1 ? 1 : st == 3 ? 2 : 3;
    });
}

void baddan(const int32_t* elemsize, const int32_t* size, const int32_t* amount, void* base,
            int64_t* offset, int32_t* status) {
    rt::guard_status("BADDAN", status, 3, [&] {
        int32_t st = 0;
        acrdan(elemsize, size, amount, base, offset, &st);
        *status = st == 0 ? 0 : (st == 1 || st == 2) ? st : 3;
    });
}

void baddoc(const int32_t* size, const int32_t*, void* base, int64_t* offset, int32_t* status) {
    rt::guard_status("BADDOC", status, 2, [&] {
        *status = 0;
        if (*offset == 0)
            return;
        const int32_t one = 1;
        int32_t st = 0;
        crdelt(&one, size, base, offset, &st);
        *status = st == 0 ? 0 : st == 1 ? 1 : 2;
    });
}
}
