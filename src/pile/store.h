// The pile store: one growable byte block of 1-based positions over the scratch allocator,
// its growth increment, shrink and end, and the byte accessors every pile routine goes through.
//
// Exported routines (all arguments by address, status last, set to 0 on entry):
//   vlbini(status), vlbin2(status): create the store of 512000 bytes (ending a held one first)
//       and empty the mark stack; status of the request: 1 to 3 (badaoc), or vlbend's.
//   vlbinc(n, status): grow by whole increments until top + n fits; status 1 on any failure.
//   vlbdan(status): give back every whole increment above the top; 1 to 3 (baddan); reported
//       under "VLBDAN" on every exit.
//   vlbend(status): empty the evaluation caches, release the block; status 1 on failure.
//   vztinc(mode, value, status): mode 1 reads the increment, 2 sets it (value >= 1, else
//       status 1), 3 resets it to 512000 and returns it; another mode gives status 2; reported
//       under "VZTINC" on every exit.
//   badaoc, badioc, baddan, baddoc: the allocation wrappers with the store's status translation.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
void vlbini(int32_t* status);
void vlbin2(int32_t* status);
void vlbinc(const int32_t* count, int32_t* status);
void vlbdan(int32_t* status);
void vlbend(int32_t* status);
void vztinc(const int32_t* mode, int32_t* value, int32_t* status);

// Requests count bytes when count exceeds the threshold, else sets offset to 0.
// Status: crrqst's 1 -> 1, 2 -> 2, other failures -> 3.
void badaoc(const int32_t* count, const int32_t* threshold, void* base, int64_t* offset,
            int32_t* status);
// Grows a block of size bytes by increment bytes when size + increment exceeds the threshold.
// With no block held (offset 0) a new block of size + increment bytes is requested and the
// size leading bytes of base (a byte array of the caller's, when not null) are copied into it.
// Status: 1 -> 1, 3 (memory) -> 2, other failures -> 3.
void badioc(const int32_t* size, const int32_t* increment, const int32_t* threshold, void* base,
            int64_t* offset, int32_t* status);
// Gives back the trailing amount bytes of a block. Status: 1 -> 1, 2 -> 2, other -> 3.
void baddan(const int32_t* elemsize, const int32_t* size, const int32_t* amount, void* base,
            int64_t* offset, int32_t* status);
// Releases a whole block when offset is not 0. Status: 1 -> 1, other failures -> 2.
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

// Moves the top and record count back to a saved state (mark release).
void restore_top(int32_t top, int32_t record_count);

// Appends a record header of kind 0 and data length n (1 to max_data_length) at the top, growing
// the store first, and copies the data when given. Returns the label, or 0 with status 1 when the
// store cannot hold it (the pile is left unchanged).
int32_t append_record(int32_t length, const void* data, int32_t* status);

// Bounds-checked access to the bytes at 1-based positions pos .. pos + n - 1 of the block;
// false (and nothing read or written) when they do not lie inside the block.
bool read_bytes(int32_t pos, int32_t n, void* out);
bool write_bytes(int32_t pos, int32_t n, const void* in);
bool read_word(int32_t pos, int32_t* value);
bool write_word(int32_t pos, int32_t value);
bool read_real(int32_t pos, double* value);
bool write_real(int32_t pos, double value);

// The evaluation layer registers here the routine that empties its caches (its status: 0, or
// positive when a cache could not be emptied); the pile end calls it first, and the kernel end
// again through run_flush_hook, which gives 0 when no hook is set.
using FlushHook = int32_t (*)();
void set_flush_hook(FlushHook hook);
int32_t run_flush_hook();

} // namespace qrk::pile
