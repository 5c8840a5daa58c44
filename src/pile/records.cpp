// Raw record access and record headers.
#include "pile/records.h"

#include <algorithm>
#include <cstring>

#include "pile/layout.h"
#include "pile/store.h"
#include "pile/substitutes.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace qrk::pile {
namespace {

// Apart, so that the usual header read saves no registers.
[[gnu::noinline]] bool checked_header(int32_t label, int32_t* word) {
    // Going through a BlockReader applies the same bounds as the inline header_word: the label is
    // at least 1 and the whole record ends at or below the top.
    return header_word(BlockReader{}, label, word);
}

// The usual record through the view alone; any other through the checked reads, which note an
// access below the floor.
bool header(int32_t label, int32_t* word) {
    // The checked read runs only when the view refuses the label, so an unreadable label costs
    // both attempts before it gives false.
    return record_view().header_word(label, word) || checked_header(label, word);
}

} // namespace

int32_t record_length(int32_t label) {
    int32_t word = 0;
    // The length shares its word with the kind, which sits from bit 24 up: kind 5 with 40 data
    // bytes is 5 * 2^24 + 40, and the mask leaves 40.
    return header(label, &word) ? (word & length_mask) : -1;
}

int32_t record_kind(int32_t label) {
    int32_t word = 0;
    // Kinds stay at 127 or below, so the word is not negative and the shift cannot yield a value
    // that looks like the -1 of an unreadable label.
    return header(label, &word) ? (word >> 24) : -1;
}

bool record_header(int32_t label, int32_t* kind, int32_t* length) {
    int32_t word = 0;
    // Both outputs keep their old values when the header cannot be read.
    if (!header(label, &word))
        return false;
    *kind = word >> 24;
    *length = word & length_mask;
    return true;
}

int32_t append_typed(int32_t kind, int32_t length, const void* data) {
    int32_t status = 0;
    // The record is appended with kind 0 because vwrtyp accepts no other. If vwrtyp then fails,
    // the caller gets 0 although the record stays in the pile.
    const int32_t label = append_record(length, data, &status);
    if (label == 0)
        return 0;
    vwrtyp(&label, &kind, &status);
    return status == 0 ? label : 0;
}

int32_t report_failed_append() {
    rt::guard_void("VLWREC", 1, [] { format_error("VLWREC", 1); });
    return 0;
}

// vwrtyp refuses such a kind with its status and report, after vlwrec appended the record.
int32_t append_with_other_kind(int32_t kind, int32_t length, const void* data) {
    // Starts at 0 so that an exception inside the guard also ends in the early return, without a
    // second report from vwrtyp.
    int32_t label = 0;
    rt::guard_void("VLWREC", 1, [&] {
        int32_t status = 0;
        label = append_record(length, data, &status);
        if (label == 0)
            format_error("VLWREC", 1);
    });
    if (label == 0)
        return 0;
    int32_t status = 0;
    vwrtyp(&label, &kind, &status);
    return status == 0 ? label : 0;
}

} // namespace qrk::pile

using namespace qrk;
using namespace qrk::pile;

extern "C" {

void vlwrec(const int32_t* length, const void* data, int32_t* label) {
    rt::guard_void("VLWREC", 1, [&] {
        *label = 0;
        int32_t status = 0;
        *label = append_record(*length, data, &status);
        if (*label == 0)
            format_error("VLWREC", 1);
    });
}

void vlwre2(const int32_t* length, int32_t* label, int32_t* status) {
    rt::guard_status("VLWRE2", status, 1, [&] {
        *status = 0;
        // Tested before anything is appended, so a bad length gives label 0, whereas a failed
        // append below gives the top as label.
        if (*length <= 0 || *length > max_data_length) {
            *status = 1;
            *label = 0;
            format_error("VLWRE2", 1);
            return;
        }
        *label = append_record(*length, nullptr, status);
        if (*status != 0)
            *label = top();
    });
}

void vlrrec(const int32_t* label, int32_t* length, void* data) {
    rt::guard_void("VLRREC", 1, [&] {
        int32_t word = 0;
        // The bounds are tested here rather than through record_length, so that a bad label (code
        // 1) is told apart from a bad length (code 2). With top 101 the last label accepted is 96,
        // which leaves room for one data byte.
        if (*label < 1 || *label >= top() - 4 || !read_word(*label, &word)) {
            *length = 0;
            format_error("VLRREC", 1);
            return;
        }
        const int32_t n = word & length_mask;
        // A block shrunk under the top by a caller holds no record above its end.
        if (n < 1 || static_cast<int64_t>(*label) + 4 + n > top() ||
            !read_bytes(*label + 4, n, data)) {
            *length = 0;
            format_error("VLRREC", 2);
            return;
        }
        *length = n;
    });
}

void vlrre2(const int32_t* label, int32_t* count, const int32_t* position, void* data) {
    rt::guard_void("VLRRE2", 1, [&] {
        const int32_t n = record_length(*label);
        const int32_t pos = *position;
        // Positions count from the header's first byte, so data starts at position 5. With 20 data
        // bytes, position 5 and count 20 end at 24 and pass; count 21 is refused. The 64-bit sum
        // keeps a large position from overflowing.
        if (n < 0 || *count < 1 || pos < 1 || static_cast<int64_t>(pos) + *count - 1 > 4 + n) {
            *count = 0;
            format_error("VLRRE2", 1);
            return;
        }
        read_bytes(*label + pos - 1, *count, data);
        if (pos == 1) {
            // The first word copied is the data length, without the kind bits.
            const int32_t first = n;
            // A count below 4 copies only that many bytes of the length, staying within the
            // caller's room.
            std::memcpy(data, &first, static_cast<std::size_t>(std::min(*count, 4)));
        }
    });
}

void vlmrec(int32_t* label, const int32_t* length, const void* data) {
    rt::guard_void("VLMREC", 1, [&] {
        int32_t code = 0;
        int32_t word = 0;
        // A label equal to the top passes this test but fails the header read, giving code 4
        // instead of 1.
        if (*label < 1 || *label > top())
            code = 1;
        else if (*length < 1 || *length > allocated_size())
            code = 2;
        else if (!header(*label, &word))
            code = 4;
        else if ((word & length_mask) != *length)
            code = 3;
        if (code != 0) {
            format_error("VLMREC", code);
            // Codes 1 to 3 are followed by a second message with code 4, the one status reported
            // for every failure.
            if (code != 4)
                format_error("VLMREC", 4);
            *label = 0;
            db::report("VLMREC", 4);
            return;
        }
        // Only the data is written: the header keeps its kind and length, which is why the lengths
        // had to match.
        write_bytes(*label + 4, *length, data);
    });
}

void vrdtps(const int32_t* label, int32_t* kind, int32_t* status) {
    rt::guard_status("VRDTPS", status, 1, [&] {
        *status = 0;
        const int32_t k = record_kind(*label);
        // Kind 0, a record not yet typed, is a valid answer with status 0.
        if (k < 0) {
            *status = 1;
            db::report("VRDTPS", *status);
            return;
        }
        *kind = k;
    });
}

void vrdtyp(const int32_t* label, char* tag, int32_t* status, int tag_len) {
    rt::guard_status("VRDTYP", status, 2, [&] {
        *status = 0;
        int32_t word = 0;
        // Tested apart from the header read, which would also refuse such a label but with status
        // 2.
        if (*label < 1)
            *status = 1;
        else if (!header(*label, &word))
            *status = 2;
        else if ((word >> 24) < 1 || (word >> 24) > kind_count)
            *status = 1;
        if (*status != 0) {
            db::report("VRDTYP", *status);
            return;
        }
        rt::write_text(tag, tag_len, kind_tag(word >> 24));
    });
}

void vwrtyp(const int32_t* label, const int32_t* kind, int32_t* status) {
    rt::guard_status("VWRTYP", status, 1, [&] {
        *status = 0;
        int32_t word = 0;
        // Bits 24 to 30 hold the kind: a larger one would reach the sign bit.
        if (*kind < 1 || *kind > 127 || !header(*label, &word))
            *status = 1;
        else if ((word >> 24) != 0)
            *status = 2;
        if (*status != 0) {
            db::report("VWRTYP", *status);
            return;
        }
        // Adding sets the kind without touching the length only because the kind bits were just
        // found to be zero.
        write_word(*label, word + *kind * kind_unit);
    });
}
}
