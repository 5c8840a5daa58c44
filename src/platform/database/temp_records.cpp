// Temporary record stores: one byte vector per open store, records packed end to end.
#include "platform/database/temp_records.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace qrk::db {
namespace {

// While a store is open, the byte count equals the record count times the record length: an append
// raises both, emptying clears both, and records are found by arithmetic from that.
struct Store {
    int32_t record_length = 0;
    int32_t block_records = 0;
    int32_t count = 0;
    std::vector<std::byte> bytes;
};

// Closed stores leave empty places that later openings take again.
std::vector<std::optional<Store>>& stores() {
    // The position in the list plus one is the handle. Opening a store may move the whole list, so
    // a Store pointer from find() must not be kept across qgmuop.
    static std::vector<std::optional<Store>> s;
    return s;
}

// The bytes of the last small store closed, kept for the next opening: a search opens and closes
// one at each call. Above the bound, a closed store's bytes go back to the system.
constexpr std::size_t max_spare_bytes = std::size_t{64} << 10;

std::vector<std::byte>& spare_bytes() {
    // A second opening while the first store is still open finds this vector empty and allocates
    // for itself.
    static std::vector<std::byte> b;
    return b;
}

Store* find(int32_t handle) {
    auto& s = stores();
    // Handle 0, which qgmucl leaves behind, fails here, as does a negative one. The place of a
    // closed store gives null further down.
    if (handle < 1 || static_cast<std::size_t>(handle) > s.size())
        return nullptr;
    auto& slot = s[static_cast<std::size_t>(handle) - 1];
    return slot ? &*slot : nullptr;
}

std::size_t record_start(const Store& s, int32_t number) {
    // With records of 24 bytes, record 3 starts at (3 - 1) * 24 = 48. Widening before the product
    // keeps large stores from overflowing 32 bits.
    return static_cast<std::size_t>(number - 1) * static_cast<std::size_t>(s.record_length);
}

int32_t write_record(int32_t handle, const void* record, int32_t length, int32_t number) {
    Store* s = find(handle);
    if (s == nullptr)
        return 1;
    // One past the count is allowed and means append. A larger number is refused, since it would
    // leave a gap of unwritten records.
    if (length < 1 || length > s->record_length || number < 1 || number > s->count + 1)
        return 2;
    if (number == s->count + 1) {
        try {
            // Room is taken a block of records at a time.
            if (s->bytes.size() == s->bytes.capacity())
                s->bytes.reserve(s->bytes.size() + static_cast<std::size_t>(s->record_length) *
                                                       static_cast<std::size_t>(s->block_records));
            // When this throws, the vector keeps its size and contents. The count is raised only
            // afterwards, so a store that ran out of memory still holds its earlier records.
            s->bytes.resize(s->bytes.size() + static_cast<std::size_t>(s->record_length));
        } catch (const std::bad_alloc&) {
            return 3;
        } catch (const std::length_error&) {
            return 3;
        }
        s->count += 1;
    }
    std::byte* target = s->bytes.data() + record_start(*s, number);
    // The whole record is cleared first, so that a short record written over a longer one leaves
    // none of the old tail: 8 bytes written into a 24-byte record are followed by 16 zeros.
    std::memset(target, 0, static_cast<std::size_t>(s->record_length));
    std::memcpy(target, record, static_cast<std::size_t>(length));
    return 0;
}

} // namespace
} // namespace qrk::db

using namespace qrk;
using namespace qrk::db;

extern "C" {

void qgmuop(const int32_t* record_length, const int32_t* block_records, int32_t* handle,
            int32_t* status) {
    qrk::rt::guard_status("QGMUOP", status, 3, [&] {
        *status = 0;
        if (*record_length < 1 || *block_records < 1) {
            *status = 1;
            return;
        }
        // Takes over the spare buffer. The clear() that follows drops the old contents but keeps
        // the capacity, so a small store may need no allocation at all.
        Store store{*record_length, *block_records, 0, std::move(spare_bytes())};
        store.bytes.clear();
        auto& s = stores();
        try {
            // The lowest free place is taken first, so the handle of a closed store can come back
            // for another one. A copy of an old handle may then name the new store.
            for (std::size_t i = 0; i < s.size(); ++i)
                if (!s[i]) {
                    s[i] = std::move(store);
                    *handle = static_cast<int32_t>(i + 1);
                    return;
                }
            s.emplace_back(std::move(store));
        } catch (const std::bad_alloc&) {
            *status = 3;
            return;
        }
        *handle = static_cast<int32_t>(s.size());
    });
}

void qgmbws(const int32_t* handle, const void* record, const int32_t* length, int32_t* number,
            int32_t* status) {
    qrk::rt::guard_status("QGMBWS", status, 3, [&] {
        const Store* s = find(*handle);
        // Without a store the number is 0, but write_record answers 1 before it looks at the
        // number. The caller's number is set only after a successful write.
        const int32_t next = s == nullptr ? 0 : s->count + 1;
        *status = write_record(*handle, record, *length, next);
        if (*status == 0)
            *number = next;
    });
}

void qgmbwd(const int32_t* handle, const void* record, const int32_t* length, const int32_t* number,
            int32_t* status) {
    qrk::rt::guard_status("QGMBWD", status, 3,
                          [&] { *status = write_record(*handle, record, *length, *number); });
}

void qgmbre(const int32_t* handle, const int32_t* number, const int32_t* length, void* record,
            int32_t* status) {
    qrk::rt::guard_status("QGMBRE", status, 3, [&] {
        const Store* s = find(*handle);
        *status = 0;
        // Unlike writing, reading stops at the count itself. A length shorter than the record
        // gives its leading bytes.
        if (s == nullptr)
            *status = 1;
        else if (*length < 1 || *length > s->record_length || *number < 1 || *number > s->count)
            *status = 2;
        else
            std::memcpy(record, s->bytes.data() + record_start(*s, *number),
                        static_cast<std::size_t>(*length));
    });
}

void qgmuin(const int32_t* handle, const char* key, int32_t* value, int32_t* status, int key_len) {
    qrk::rt::guard_status("QGMUIN", status, 3, [&] {
        const Store* s = find(*handle);
        // Trailing blanks are dropped, so a blank-padded key matches as well.
        const std::string_view k = rt::trim_right(rt::arg_text(key, key_len));
        *status = 0;
        if (s == nullptr)
            *status = 1;
        else if (k == "TOPDATA" || k == "NBDATA")
            *value = s->count;
        else if (k == "NBBLOCK")
            *value = static_cast<int32_t>((static_cast<int64_t>(s->count) + s->block_records - 1) /
                                          s->block_records);
        else
            *status = 2;
    });
}

void qgmuvs(const int32_t* handle, int32_t* status) {
    qrk::rt::guard_status("QGMUVS", status, 3, [&] {
        Store* s = find(*handle);
        *status = s == nullptr ? 1 : 0;
        if (s != nullptr) {
            // The buffer keeps its capacity and the store its record length and handle; the next
            // append is record 1 again.
            s->bytes.clear();
            s->count = 0;
        }
    });
}

void qgmucl(int32_t* handle, int32_t* status) {
    qrk::rt::guard_status("QGMUCL", status, 3, [&] {
        *status = 0;
        if (find(*handle) == nullptr) {
            *status = 1;
            return;
        }
        auto& slot = stores()[static_cast<std::size_t>(*handle) - 1];
        // Only a buffer larger than the present spare replaces it: with 4096 bytes spare, a closed
        // store of 1024 is simply freed by the reset below.
        if (slot->bytes.capacity() <= max_spare_bytes &&
            slot->bytes.capacity() > spare_bytes().capacity())
            spare_bytes() = std::move(slot->bytes);
        slot.reset();
        *handle = 0;
    });
}
}

namespace qrk::db {

int32_t TempRecordStore::open(int32_t record_length, int32_t block_records) {
    // Closing first means a reused object does not lose the handle of its earlier store. The
    // status of that close is not reported.
    close();
    int32_t st = 0;
    qgmuop(&record_length, &block_records, &handle_, &st);
    if (st != 0)
        handle_ = 0;
    return st;
}

int32_t TempRecordStore::close() {
    if (handle_ == 0)
        return 0;
    int32_t st = 0;
    qgmucl(&handle_, &st);
    // Cleared even when qgmucl reports an error, so a later close, such as the destructor's, does
    // nothing and returns 0.
    handle_ = 0;
    return st;
}

} // namespace qrk::db
