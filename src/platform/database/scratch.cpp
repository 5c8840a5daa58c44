// Scratch allocator: blocks live in a slot table; an offset packs a slot index with the slot's
// generation, so that an offset kept after its release names no block instead of a newer one.
#include "platform/database/scratch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/database/poisoning.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::db {
namespace {

struct Block {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
    std::size_t capacity = 0; // bytes of storage behind the visible size
    uint32_t generation = 0;
    bool live = false;
    bool watched = false;
};

// Small blocks are asked for and given back at every operator call (the conversion memo, work
// arrays): the storage of a few of them is kept for the next request of the same size instead
// of going back to the heap.
constexpr std::size_t spare_largest = 16384;
constexpr std::size_t spare_count = 4;

// Poisoned while it waits, so that a span kept past its block's release is still caught.
struct Spare {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
    ~Spare() {
        if (bytes)
            unpoison(bytes.get(), size);
    }
};

struct Allocator {
    // Slot 0, made with the first block, is never used: offset 0 names no block.
    std::vector<Block> slots;
    std::vector<uint32_t> free_slots;
    std::array<Spare, spare_count> spares;
    std::size_t in_use = 0;
    std::size_t reserved = 0;
    std::size_t cap = 0;
    CapFailure cap_failure = CapFailure::status;
    WatchNotice notice = nullptr;
};

// Built before any code runs, so the reads of every block test no first-use guard.
constinit Allocator the_allocator;

Allocator& allocator() {
    return the_allocator;
}

// Tells the holder of a watched block, once the allocator's call on it is over (an exception
// may stop it midway), that its storage may have moved, changed size or gone.
class NoticeOnExit {
  public:
    explicit NoticeOnExit(const Block& b) : due_(b.watched) {}
    NoticeOnExit(const NoticeOnExit&) = delete;
    NoticeOnExit& operator=(const NoticeOnExit&) = delete;
    ~NoticeOnExit() {
        if (due_ && allocator().notice != nullptr)
            allocator().notice();
    }

  private:
    bool due_;
};

Block* find(int64_t offset) {
    auto& a = allocator();
    const auto index = static_cast<uint64_t>(offset) & 0xffffffffu;
    const auto generation = static_cast<uint32_t>(static_cast<uint64_t>(offset) >> 32);
    if (offset <= 0 || index == 0 || index >= a.slots.size())
        return nullptr;
    Block& b = a.slots[index];
    return b.live && b.generation == generation ? &b : nullptr;
}

bool fits(std::size_t extra) {
    const auto& a = allocator();
    return a.cap == 0 || a.in_use + extra <= a.cap;
}

// New zero-filled storage of n bytes; null when memory is exhausted.
std::unique_ptr<std::byte[]> fresh_storage(std::size_t n) {
    if (!fits(n)) {
        if (allocator().cap_failure == CapFailure::exception)
            throw std::bad_alloc();
        return nullptr;
    }
    for (Spare& spare : allocator().spares)
        if (spare.bytes && spare.size == n) {
            unpoison(spare.bytes.get(), n);
            std::memset(spare.bytes.get(), 0, n);
            return std::move(spare.bytes);
        }
    return std::unique_ptr<std::byte[]>(new (std::nothrow) std::byte[n == 0 ? 1 : n]());
}

// Keeps a released block's storage as a spare when it is small and a spare place is free.
void keep_spare(Block& b) {
    if (b.size == 0 || b.size != b.capacity || b.size > spare_largest)
        return;
    for (Spare& spare : allocator().spares)
        if (!spare.bytes) {
            spare.bytes = std::move(b.bytes);
            spare.size = b.size;
            poison(spare.bytes.get(), spare.size);
            return;
        }
}

int32_t request(std::size_t n, int64_t* offset) {
    auto storage = fresh_storage(n);
    if (!storage)
        return 2;
    auto& a = allocator();
    uint32_t index;
    if (!a.free_slots.empty()) {
        index = a.free_slots.back();
        a.free_slots.pop_back();
    } else {
        if (a.slots.empty()) {
            a.slots.reserve(2);
            a.slots.emplace_back();
        }
        index = static_cast<uint32_t>(a.slots.size());
        a.slots.emplace_back();
    }
    Block& b = a.slots[index];
    b.bytes = std::move(storage);
    b.size = n;
    b.capacity = n;
    b.live = true;
    a.in_use += n;
    a.reserved += n;
    *offset = static_cast<int64_t>((static_cast<uint64_t>(b.generation) << 32) | index);
    return 0;
}

// Moves a block's visible bytes into new storage of capacity bytes, zero beyond them.
bool reallocate(Block& b, std::size_t capacity) {
    std::unique_ptr<std::byte[]> storage(new (std::nothrow)
                                             std::byte[capacity == 0 ? 1 : capacity]());
    if (!storage)
        return false;
    std::memcpy(storage.get(), b.bytes.get(), std::min(b.size, capacity));
    auto& a = allocator();
    a.reserved = a.reserved - b.capacity + capacity;
    b.bytes = std::move(storage);
    b.capacity = capacity;
    return true;
}

// Growth reserves geometrically, so that a block grown by fixed steps to n bytes costs O(n)
// copying in all; a shrink far below the storage gives it back. The bytes a growth makes
// visible are zero, as a fresh block's are.
int32_t resize(Block& b, std::size_t n) {
    if (n == b.size)
        return 0;
    auto& a = allocator();
    const NoticeOnExit notice(b);
    if (n < b.size) {
        a.in_use -= b.size - n;
        b.size = n;
        if (n < b.capacity / 4)
            reallocate(b, n);
        return 0;
    }
    if (!fits(n - b.size))
        return 3;
    if (n > b.capacity) {
        const std::size_t doubled = b.capacity + b.capacity / 2;
        if (!(doubled > n && reallocate(b, doubled)) && !reallocate(b, n))
            return 3;
    } else {
        std::memset(b.bytes.get() + b.size, 0, n - b.size);
    }
    a.in_use += n - b.size;
    b.size = n;
    return 0;
}

int32_t release(int64_t* offset) {
    Block* b = find(*offset);
    if (b == nullptr)
        return 1;
    auto& a = allocator();
    const NoticeOnExit notice(*b);
    b->watched = false;
    a.in_use -= b->size;
    a.reserved -= b->capacity;
    keep_spare(*b);
    b->bytes.reset();
    b->size = 0;
    b->capacity = 0;
    b->live = false;
    ++b->generation;
    a.free_slots.push_back(static_cast<uint32_t>(static_cast<uint64_t>(*offset) & 0xffffffffu));
    *offset = 0;
    return 0;
}

int32_t grow(int32_t elemsize, int32_t size, int32_t increment, int64_t offset) {
    if (elemsize < 1 || increment < 0 || size < 0)
        return 1;
    Block* b = find(offset);
    if (b == nullptr)
        return 2;
    if (b->size != static_cast<std::size_t>(size) * static_cast<std::size_t>(elemsize))
        return 1;
    return resize(*b, (static_cast<std::size_t>(size) + static_cast<std::size_t>(increment)) *
                          static_cast<std::size_t>(elemsize));
}

int32_t request_elements(int32_t elemsize, int32_t count, int64_t* offset) {
    if (elemsize < 1 || count < 0)
        return 1;
    return request(static_cast<std::size_t>(count) * static_cast<std::size_t>(elemsize), offset);
}

} // namespace

std::span<std::byte> block_bytes(int64_t offset) {
    Block* b = find(offset);
    if (b == nullptr)
        return {};
    return {b->bytes.get(), b->size};
}

std::span<std::byte> watched_block_bytes(int64_t offset) {
    Block* b = find(offset);
    if (b == nullptr)
        return {};
    b->watched = true;
    return {b->bytes.get(), b->size};
}

void set_watch_notice(WatchNotice notice) {
    allocator().notice = notice;
}

std::span<int32_t> int_block(int64_t offset) {
    auto bytes = block_bytes(offset);
    return {reinterpret_cast<int32_t*>(bytes.data()), bytes.size() / sizeof(int32_t)};
}

std::span<double> real_block(int64_t offset) {
    auto bytes = block_bytes(offset);
    return {reinterpret_cast<double*>(bytes.data()), bytes.size() / sizeof(double)};
}

std::size_t bytes_in_use() {
    return allocator().in_use;
}

std::size_t bytes_reserved() {
    return allocator().reserved;
}

bool memory_capped() {
    return allocator().cap != 0;
}

void set_memory_cap(std::size_t bytes, CapFailure failure) {
    allocator().cap = bytes;
    allocator().cap_failure = failure;
}

} // namespace qrk::db

using namespace qrk::db;

extern "C" {

void crrqst(const int32_t* elemsize, const int32_t* count, void*, int64_t* offset,
            int32_t* status) {
    qrk::rt::guard_status("CRRQST", status, 2,
                          [&] { *status = request_elements(*elemsize, *count, offset); });
}

void crincr(const int32_t* elemsize, const int32_t* size, const int32_t* increment, void*,
            int64_t* offset, int32_t* status) {
    qrk::rt::guard_status("CRINCR", status, 3,
                          [&] { *status = grow(*elemsize, *size, *increment, *offset); });
}

void acrdan(const int32_t* elemsize, const int32_t* size, const int32_t* amount, void*,
            int64_t* offset, int32_t* status) {
    qrk::rt::guard_status("ACRDAN", status, 1, [&] {
        *status = 0;
        if (*elemsize < 1 || *amount < 0 || *size < 0 || *amount > *size) {
            *status = 1;
            return;
        }
        Block* b = find(*offset);
        if (b == nullptr) {
            *status = 2;
            return;
        }
        const auto keep =
            static_cast<std::size_t>(*size - *amount) * static_cast<std::size_t>(*elemsize);
        if (keep > b->size) {
            *status = 1;
            return;
        }
        *status = resize(*b, keep);
    });
}

void crdelt(const int32_t*, const int32_t*, void*, int64_t* offset, int32_t* status) {
    qrk::rt::guard_status("CRDELT", status, 1, [&] { *status = release(offset); });
}

void crprot(const int32_t*, int32_t* status) {
    qrk::rt::guard_status("CRPROT", status, 1, [&] { *status = 0; });
}

void acrai4(const int32_t* count, const int32_t*, void*, int64_t* offset, int32_t* status) {
    qrk::rt::guard_status("ACRAI4", status, 2,
                          [&] { *status = request_elements(4, *count, offset); });
}

void acrar8(const int32_t* count, const int32_t*, void*, int64_t* offset, int32_t* status) {
    qrk::rt::guard_status("ACRAR8", status, 2,
                          [&] { *status = request_elements(8, *count, offset); });
}

void acrdi4(const int32_t*, const int32_t*, void*, int64_t* offset, int32_t* status) {
    qrk::rt::guard_status("ACRDI4", status, 1, [&] { *status = release(offset); });
}

void acrdr8(const int32_t*, const int32_t*, void*, int64_t* offset, int32_t* status) {
    qrk::rt::guard_status("ACRDR8", status, 1, [&] { *status = release(offset); });
}

void acrii4(const int32_t* size, const int32_t* increment, const int32_t*, void*, int64_t* offset,
            int32_t* status) {
    qrk::rt::guard_status("ACRII4", status, 3,
                          [&] { *status = grow(4, *size, *increment, *offset); });
}

void sifill(const int32_t* count, const int32_t* source, int32_t* target) {
    qrk::rt::guard_void("SIFILL", 1, [&] {
        if (*count > 0)
            std::memmove(target, source, static_cast<std::size_t>(*count) * sizeof(int32_t));
    });
}

void srfill(const int32_t* count, const double* source, double* target) {
    qrk::rt::guard_void("SRFILL", 1, [&] {
        if (*count > 0)
            std::memmove(target, source, static_cast<std::size_t>(*count) * sizeof(double));
    });
}

void crfillx(const int32_t* nbytes, const void* source, void* target) {
    qrk::rt::guard_void("CRFILLX", 1, [&] {
        if (*nbytes > 0)
            std::memmove(target, source, static_cast<std::size_t>(*nbytes));
    });
}

void irazx(const int32_t* count, void* array) {
    qrk::rt::guard_void("IRAZX", 1, [&] {
        if (*count > 0)
            std::memset(array, 0, static_cast<std::size_t>(*count));
    });
}
}
