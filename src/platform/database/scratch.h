// The database library's scratch allocator: blocks of work memory named by an offset.
//
// A block is named by a non-zero 64-bit offset handed out by the allocator; the caller's "base"
// argument is kept for the routines' argument lists and is never dereferenced. The bytes of a
// block are reached through block_bytes (or the typed spans), never by pointer arithmetic from
// the base. Block storage is suitably aligned for any element type.
//
// Every routine runs behind the exception barrier: an exception (a refused allocation) gives
// the routine's memory-exhausted status, or 1 where it has none, reported under its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" {
// Obtains a block of count elements of elemsize bytes, zero-filled; offset names it.
// Arguments: elemsize in (bytes); count in; base in (unused); offset out; status out.
// Status: 0; 1 elemsize < 1 or count < 0; 2 memory exhausted.
void crrqst(const int32_t* elemsize, const int32_t* count, void* base, int64_t* offset,
            int32_t* status);

// Enlarges a block of size elements by increment elements, keeping its content.
// Arguments: elemsize in; size in; increment in; base in (unused); offset in/out; status out.
// Status: 0; 1 elemsize < 1, increment < 0 or size not the block's size; 2 no such block;
// 3 memory exhausted.
void crincr(const int32_t* elemsize, const int32_t* size, const int32_t* increment, void* base,
            int64_t* offset, int32_t* status);

// Gives back the trailing amount elements of a block of size elements, keeping the leading ones.
// Arguments: elemsize in; size in; amount in; base in (unused); offset in/out; status out.
// Status: 0; 1 elemsize < 1, amount < 0, amount above the size, or memory exhausted; 2 no such
// block.
void acrdan(const int32_t* elemsize, const int32_t* size, const int32_t* amount, void* base,
            int64_t* offset, int32_t* status);

// Releases a block; offset becomes 0.
// Arguments: elemsize in (unused); size in (unused); base in (unused); offset in/out; status
// out.
// Status: 0; 1 no such block.
void crdelt(const int32_t* elemsize, const int32_t* size, void* base, int64_t* offset,
            int32_t* status);

// Protection mode of the following requests; accepted for any value, it changes nothing here.
// Arguments: value in; status out.
// Status: 0.
void crprot(const int32_t* value, int32_t* status);

// Typed requests: count 32-bit integers (acrai4) or 64-bit reals (acrar8) under a caller's tag.
// Arguments: count in; tag in (unused); base in (unused); offset out; status out.
// Status: as crrqst.
void acrai4(const int32_t* count, const int32_t* tag, void* base, int64_t* offset, int32_t* status);
void acrar8(const int32_t* count, const int32_t* tag, void* base, int64_t* offset, int32_t* status);

// Release of a typed block (integers, reals).
// Arguments: count in (unused); tag in (unused); base in (unused); offset in/out; status out.
// Status: as crdelt.
void acrdi4(const int32_t* count, const int32_t* tag, void* base, int64_t* offset, int32_t* status);
void acrdr8(const int32_t* count, const int32_t* tag, void* base, int64_t* offset, int32_t* status);

// Grows an integer block of size entries by increment entries.
// Arguments: size in; increment in; tag in (unused); base in (unused); offset in/out; status
// out.
// Status: as crincr.
void acrii4(const int32_t* size, const int32_t* increment, const int32_t* tag, void* base,
            int64_t* offset, int32_t* status);

// Copies count integers (sifill), count reals (srfill) or nbytes bytes (crfillx); a count
// below 1 copies nothing; source and target may overlap.
// Arguments: count in; source in [count]; target out [count].
void sifill(const int32_t* count, const int32_t* source, int32_t* target);
void srfill(const int32_t* count, const double* source, double* target);
void crfillx(const int32_t* nbytes, const void* source, void* target);

// Sets count bytes of an array to zero.
// Arguments: count in; array out [count bytes].
void irazx(const int32_t* count, void* array);
}

namespace qrk::db {

// The bytes of a block; empty for an offset that names no block.
std::span<std::byte> block_bytes(int64_t offset);
// The bytes of a block, as block_bytes, for a holder that keeps them: the block is watched from
// then on, and the notice set is called after every call that may move its storage, change its
// size or release it (whoever made the call), so that the holder takes its bytes again.
std::span<std::byte> watched_block_bytes(int64_t offset);
using WatchNotice = void (*)();
void set_watch_notice(WatchNotice notice);
std::span<int32_t> int_block(int64_t offset);
std::span<double> real_block(int64_t offset);

// Bytes held by all blocks, and a cap on it (0: no cap) that makes larger requests fail as
// when memory is exhausted: with a status, or (CapFailure::exception) by throwing
// std::bad_alloc from inside the allocation, as the C++ heap does, so that tests can drive the
// exception barrier of the exported routines.
enum class CapFailure { status, exception };
std::size_t bytes_in_use();
// Bytes of storage the allocator holds behind the blocks (at least bytes_in_use).
std::size_t bytes_reserved();
void set_memory_cap(std::size_t bytes, CapFailure failure = CapFailure::status);
bool memory_capped();

// A work array from the scratch allocator, released when it goes out of scope.
template <typename T> class WorkArray {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);

  public:
    WorkArray() = default;
    explicit WorkArray(int32_t count, int32_t tag = 0) { status_ = allocate(count, tag); }
    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;
    ~WorkArray() { release(); }

    // 0 when the request succeeded, else the allocator's status.
    int32_t status() const { return status_; }
    std::span<T> span() const {
        auto bytes = block_bytes(offset_);
        return {reinterpret_cast<T*>(bytes.data()), bytes.size() / sizeof(T)};
    }
    T* data() const { return span().data(); }
    std::size_t size() const { return span().size(); }
    T& operator[](std::size_t i) const { return span()[i]; }

  private:
    int32_t allocate(int32_t count, int32_t tag) {
        int32_t st = 0;
        if constexpr (sizeof(T) == 4)
            acrai4(&count, &tag, nullptr, &offset_, &st);
        else
            acrar8(&count, &tag, nullptr, &offset_, &st);
        count_ = st == 0 ? count : 0;
        tag_ = tag;
        return st;
    }
    void release() {
        if (offset_ == 0)
            return;
        int32_t st = 0;
        if constexpr (sizeof(T) == 4)
            acrdi4(&count_, &tag_, nullptr, &offset_, &st);
        else
            acrdr8(&count_, &tag_, nullptr, &offset_, &st);
    }

    int64_t offset_ = 0;
    int32_t count_ = 0;
    int32_t tag_ = 0;
    int32_t status_ = 0;
};

} // namespace qrk::db
