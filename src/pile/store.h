// The pile store: one growable byte block of 1-based positions over the scratch allocator,
// its growth increment, shrink and end, and the byte accessors every pile routine goes through.
//
// All arguments by address, status last, set to 0 on entry. An exception stopped inside a routine
// gives the failure its Status line names first. badaoc, badioc, baddan and baddoc are the
// allocation wrappers with the store's status translation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

extern "C" {
// Creates the store of 512000 bytes (ending a held one first) and empties the mark stack.
// Arguments: status out.
// Status: 0; 2 memory exhausted; 1 or 3 the request's other failures (badaoc); vlbend's.
void vlbini(int32_t* status);
// Arguments and statuses as vlbini.
void vlbin2(int32_t* status);
// Grows the store by whole increments until top + count fits (creating it when none is held).
// Arguments: count in (bytes); status out.
// Status: 0; 1 any failure (growth refused, increment below 1, size beyond 32 bits, or memory
// exhausted); vlbin2's.
void vlbinc(const int32_t* count, int32_t* status);
// Gives back every whole increment above the top.
// Arguments: status out.
// Status: 0; 1 to 3 baddan's, 1 also an exception. Reported under "VLBDAN" on every exit.
void vlbdan(int32_t* status);
// Empties the evaluation caches (the flush hook), then releases the block.
// Arguments: status out.
// Status: 0; 1 the release failed, or the flush threw (the block is then still held).
void vlbend(int32_t* status);
// Reads, sets or resets the growth increment.
// Arguments: mode in (1 read, 2 set, 3 reset to 512000 and return it); value in/out; status
// out.
// Status: 0; 1 mode 2 with value < 1, or an exception; 2 another mode. Reported under "VZTINC"
// on every exit.
void vztinc(const int32_t* mode, int32_t* value, int32_t* status);

// Requests count bytes when count exceeds the threshold, else sets offset to 0.
// Arguments: count in; threshold in; base in (not dereferenced); offset out; status out.
// Status: 0; crrqst's 1 -> 1, 2 (memory exhausted) -> 2, other failures -> 3.
void badaoc(const int32_t* count, const int32_t* threshold, void* base, int64_t* offset,
            int32_t* status);
// Grows a block of size bytes by increment bytes when size + increment exceeds the threshold.
// With no block held (offset 0) a new block of size + increment bytes is requested and the
// size leading bytes of base (a byte array of the caller's, when not null) are copied into it.
// Arguments: size in; increment in; threshold in; base in; offset in/out; status out.
// Status: 0; 1 -> 1, 3 (memory exhausted) -> 2, other failures -> 3.
void badioc(const int32_t* size, const int32_t* increment, const int32_t* threshold, void* base,
            int64_t* offset, int32_t* status);
// Gives back the trailing amount bytes of a block.
// Arguments: elemsize in; size in; amount in; base in; offset in/out; status out.
// Status: 0; 1 -> 1, 2 -> 2, other failures (or an exception) -> 3.
void baddan(const int32_t* elemsize, const int32_t* size, const int32_t* amount, void* base,
            int64_t* offset, int32_t* status);
// Releases a whole block when offset is not 0.
// Arguments: size in; ignored in; base in; offset in/out; status out.
// Status: 0; 1 -> 1, other failures (or an exception) -> 2.
void baddoc(const int32_t* size, const int32_t* ignored, void* base, int64_t* offset,
            int32_t* status);
}

namespace qrk::pile {

inline constexpr int32_t initial_size = 512000;
inline constexpr int32_t default_increment = 512000;
inline constexpr int32_t max_data_length = 0xffffff;

// Pile state, read-only for the other files.
int32_t top();
int32_t record_count();
int32_t allocated_size();
int32_t growth_increment();
bool has_block();
// The allocator's offset of the pile's block (0 without one): what a caller that releases
// blocks by offset could name.
int64_t block_offset();

// Moves the top and record count back to a saved state (mark release).
void restore_top(int32_t top, int32_t record_count);

// Appends a record header of kind 0 and data length n (1 to max_data_length) at the top, growing
// the store first, and copies the data when given. Returns the label, or 0 with status 1 when the
// store cannot hold it (the pile is left unchanged). kind_bits (a kind times 2^24) go into the
// header beside the length, so that a typed record is written in one step.
int32_t append_record(int32_t length, const void* data, int32_t* status, int32_t kind_bits = 0);

// A floor under the positions accessed: while it is above 1, a read or write that starts below
// it (and at 1 or more), or a top moved back under it, is noted. A conversion recorded from the
// top up sets it at its start, to know that it used nothing of the pile beneath.
void set_access_floor(int32_t floor);
bool accessed_below_floor();
void note_access_below_floor(int32_t pos, int32_t n);

// The span of positions under a line that the reads and writes touch while it lives, with the
// bytes each write there replaced, so that what was read from records can later be checked
// against their bytes rather than their labels. It stands on the access floor: it starts only
// while no conversion holds the floor and no other span is tracked, and is spoiled by a floor
// set or a top moved under its line meanwhile.
class SpanTracking {
  public:
    explicit SpanTracking(int32_t line);
    SpanTracking(const SpanTracking&) = delete;
    SpanTracking& operator=(const SpanTracking&) = delete;
    ~SpanTracking();

    // Whether every access under the line since the start was seen.
    bool intact() const { return started_ && !spoiled_; }
    // The positions touched under the line, [first, end); empty when first >= end.
    int32_t first() const { return first_; }
    int32_t end() const { return end_; }
    struct Write {
        int32_t pos = 0;
        std::vector<std::byte> before;
    };
    // The writes under the line, in order, each with the bytes it replaced.
    const std::vector<Write>& writes() const { return writes_; }

    // For the store's accessors.
    void note(int32_t pos, int32_t n);
    void note_write(int32_t pos, std::span<const std::byte> before);
    void spoil() { spoiled_ = true; }

  private:
    bool started_ = false;
    bool spoiled_ = false;
    int32_t line_ = 0;
    int32_t first_ = 0;
    int32_t end_ = 0;
    std::vector<Write> writes_;
};

// A line under which the writes to records already made are counted, for memos of what those
// records hold: a memo made when the count was n holds while the count is n and its records lie
// under the line. The watchers keep the line at the highest they need; a new pile counts as a
// write.
void watch_writes_below(int32_t line);
uint64_t writes_below_watch();

// Bounds-checked access to the bytes at 1-based positions pos .. pos + n - 1 of the block;
// false (and nothing read or written) when they do not lie inside the block.
bool read_bytes(int32_t pos, int32_t n, void* out);
bool write_bytes(int32_t pos, int32_t n, const void* in);
// Whether the bytes at pos hold expected, compared in place.
bool bytes_equal(int32_t pos, std::span<const std::byte> expected);
bool read_word(int32_t pos, int32_t* value);
bool write_word(int32_t pos, int32_t value);
bool read_real(int32_t pos, double* value);
bool write_real(int32_t pos, double value);

// Copies n bytes as std::memmove does; the few bytes of most records without a library call.
inline void copy_bytes(void* out, const void* in, std::size_t n) {
    auto* o = static_cast<std::byte*>(out);
    const auto* i = static_cast<const std::byte*>(in);
    // Both ends are loaded before either is stored, so that overlapping ranges copy as well.
    if (n >= 8 && n <= 16) {
        uint64_t a = 0, b = 0;
        std::memcpy(&a, i, 8);
        std::memcpy(&b, i + n - 8, 8);
        std::memcpy(o, &a, 8);
        std::memcpy(o + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
        uint32_t a = 0, b = 0;
        std::memcpy(&a, i, 4);
        std::memcpy(&b, i + n - 4, 4);
        std::memcpy(o, &a, 4);
        std::memcpy(o + n - 4, &b, 4);
    } else if (n != 0) {
        std::memmove(o, i, n);
    }
}

// The records that lie whole at or above the floor and under the top, when every position under
// the top lies inside the block: the usual case, which a reader takes in line. Their bytes are
// read with no check but the record's own bounds and no note, as the checked reads below would
// read them. Valid while nothing writes to the store or allocates scratch storage.
struct RecordView {
    const std::byte* data = nullptr;
    int32_t floor = 1;
    // The top, or 1 (no record) when positions under it lie outside the block.
    int32_t end = 1;

    // The header word of a readable label (as header_word finds it) whose record is one of these;
    // false, reading nothing, for any other label.
    bool header_word(int32_t label, int32_t* word) const {
        if (label < floor || label >= end - 4)
            return false;
        std::memcpy(word, data + (label - 1), 4);
        const int32_t length = *word & max_data_length;
        return length >= 1 && static_cast<int64_t>(label) + 4 + length <= end;
    }
    // The n bytes at pos, inside a record header_word accepted.
    void bytes(int32_t pos, int32_t n, void* out) const {
        copy_bytes(out, data + (pos - 1), static_cast<std::size_t>(n));
    }
    int32_t word(int32_t pos) const {
        int32_t v = 0;
        std::memcpy(&v, data + (pos - 1), 4);
        return v;
    }
    double real(int32_t pos) const {
        double v = 0.0;
        std::memcpy(&v, data + (pos - 1), 8);
        return v;
    }
};

// The view of the block as it is now; small enough to come back in registers.
RecordView record_view();

// The same reads, with the same checks, for several reads in a row (a record's header and its
// words): the block is looked up once, not at every read. Valid while nothing writes to the
// store or allocates scratch storage, either of which may move the block.
class BlockReader {
  public:
    BlockReader();

    int32_t top() const { return top_; }
    bool read_bytes(int32_t pos, int32_t n, void* out) const {
        if (!inside(pos, n))
            return false;
        if (n > 0)
            std::memcpy(out, block_.data() + (pos - 1), static_cast<std::size_t>(n));
        return true;
    }
    bool read_word(int32_t pos, int32_t* value) const { return read_bytes(pos, 4, value); }
    bool read_real(int32_t pos, double* value) const { return read_bytes(pos, 8, value); }

    // The records a quick read may take without further checks or notes.
    RecordView records() const { return records_; }

  private:
    bool inside(int32_t pos, int32_t n) const {
        if (pos < floor_) [[unlikely]] {
            if (pos < 1)
                return false;
            note_access_below_floor(pos, n);
        }
        return n >= 0 && static_cast<int64_t>(pos) - 1 + n <= static_cast<int64_t>(block_.size());
    }

    std::span<const std::byte> block_;
    int32_t top_;
    int32_t floor_;
    RecordView records_;
};

// The evaluation layer registers here the routine that empties its caches (its status: 0, or
// positive when a cache could not be emptied); the pile end calls it first, and the kernel end
// again through run_flush_hook, which gives 0 when no hook is set.
using FlushHook = int32_t (*)();
void set_flush_hook(FlushHook hook);
int32_t run_flush_hook();

} // namespace qrk::pile
