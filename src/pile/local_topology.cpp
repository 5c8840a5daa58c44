// Local topology records: writers and positional readers.
#include "pile/local_topology.h"

#include <array>
#include <cstring>
#include <limits>
#include <span>

#include "pile/layout.h"
#include "pile/records.h"
#include "pile/substitutes.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::pile {
namespace {

// Sends one failure through both channels, the error formatter and the message service, under the
// same name and code. The readers use it for a wrong kind, a wrong index or a bad count; it
// returns normally, so the caller must leave by itself.
void fail(const char* name, int32_t code) {
    format_error(name, code);
    db::report(name, code);
}

// A count of zero or less gives an empty span without touching the pointer, so a caller may pass a
// null array along with count 0.
template <typename T> std::span<const T> items(const T* values, int64_t count) {
    return count > 0 ? std::span<const T>(values, static_cast<std::size_t>(count))
                     : std::span<const T>();
}

// Whether a local writer may write n elements into a record of that data length; a negative count
// or a record too long is reported under name.
bool writable(const char* name, int64_t n, int64_t length) {
    // The sign of n is tested apart from the length because a fixed part can hide it: a face with
    // n = -1 has length 12 - 4 = 8, which looks like a valid record.
    if (n >= 0 && record_fits(length))
        return true;
    format_error(name, 1);
    return false;
}

// Reads bytes at a 1-based position of a record through vlrre2, which reports a failure.
bool read_at(int32_t label, int32_t position, int64_t bytes, void* out) {
    // The size is checked in 64 bits before it is narrowed for vlrre2. A size of 0 is a failure
    // too, so callers that accept an empty read must test for it first.
    if (bytes < 1 || bytes > std::numeric_limits<int32_t>::max()) {
        format_error("VLRRE2", 1);
        return false;
    }
    auto count = static_cast<int32_t>(bytes);
    // The count is passed by address and read back afterwards: vlrre2 leaves it at 0 when the read
    // fails.
    vlrre2(&label, &count, &position, out);
    return count != 0;
}

// Data length of a record, through vlrre2; -1 when it cannot be read.
int32_t data_length(int32_t label) {
    int32_t n = 0;
    // The data length is the 4-byte integer at position 1, which is why data starts at position 5
    // throughout these routines. An empty record is told from an unreadable one by testing for n
    // >= 0.
    return read_at(label, 1, 4, &n) ? n : -1;
}

// Position of element index (1-based, width bytes, array from first_position) of a record of the
// given kind whose element count is (data length - fixed) / width; 0 (reported under name) when the
// record is not of that kind or the index is outside the count.
int32_t element_position(const char* name, int32_t label, int32_t kind, int32_t index,
                         int32_t width, int32_t fixed, int32_t first_position) {
    // The kind comes first because width, fixed part and first position describe the layout of
    // that one kind.
    if (record_kind(label) != kind) {
        fail(name, 1);
        return 0;
    }
    // The division drops a remainder, so the single data byte of an empty FRN gives 1 / 12 = 0
    // elements and index 1 is refused with code 2.
    const int32_t count = (record_length(label) - fixed) / width;
    if (index < 1 || index > count) {
        fail(name, 2);
        return 0;
    }
    // For an FRN (width 12, first position 5), index 3 gives 5 + 12 x 2 = 29. Positions start at
    // 1, so 0 is free to mean failure.
    return first_position + width * (index - 1);
}

// A patch equation of the given dimension: counts at 5, coefficients from 13.
void read_patch_equation(const char* name, int32_t label, int32_t dimension, int32_t* count_u,
                         int32_t* count_v, double* coefficients) {
    // The counts are read into a local array and handed over at the end, so a failed read of the
    // coefficients leaves the caller's counts unchanged.
    std::array<int32_t, 2> counts{};
    if (!read_at(label, 5, 8, counts.data()))
        return;
    if (counts[0] < 0 || counts[1] < 0) {
        fail(name, 1);
        return;
    }
    // Three dimensions with 4 x 4 coefficients give 8 x 3 x 16 = 384 bytes. A zero count gives 0
    // bytes: the coefficient read is skipped, since read_at would refuse it, and the counts are
    // still returned.
    const int64_t bytes = 8 * static_cast<int64_t>(dimension) * counts[0] * counts[1];
    if (bytes > 0 && !read_at(label, 13, bytes, coefficients))
        return;
    *count_u = counts[0];
    *count_v = counts[1];
}

} // namespace
} // namespace qrk::pile

using namespace qrk;
using namespace qrk::pile;

extern "C" {

void vlware(const int32_t* code, const int32_t* equation, const double* lower, const double* upper,
            int32_t* label) {
    // The label is set to 0 before the record is built, so an exception stopped by the barrier
    // leaves 0 and not an old label. The other writers do the same.
    rt::guard_void("VLWARE", 1, [&] {
        *label = 0;
        *label = RecordData().word(*code).word(*equation).real(*lower).real(*upper).append(ARE);
    });
}

void vlwdom(const int32_t* count, const int32_t* elements, int32_t* label) {
    rt::guard_void("VLWDOM", 1, [&] {
        *label = 0;
        // Widened to 64 bits so that 12 n and 3 n cannot overflow before writable checks them. Two
        // elements take 6 words, or 24 bytes.
        const int64_t n = *count;
        *label = writable("VLWDOM", n, 12 * n)
                     ? RecordData().words(items(elements, 3 * n)).append(FRN)
                     : 0;
    });
}

void vlwfac(const int32_t* skew, const int32_t* orientation, const int32_t* equation,
            const int32_t* count, const int32_t* frontiers, int32_t* label) {
    rt::guard_void("VLWFAC", 1, [&] {
        *label = 0;
        // Three fixed words come before the frontiers: 2 frontiers make 12 + 8 = 20 data bytes.
        // vlrfa1, vlrfa2 and vlrfa3 rely on this layout.
        const int64_t n = *count;
        *label = writable("VLWFAC", n, 12 + 4 * n) ? RecordData()
                                                         .word(*skew)
                                                         .word(*orientation)
                                                         .word(*equation)
                                                         .words(items(frontiers, n))
                                                         .append(FAC_LOCAL)
                                                   : 0;
    });
}

void vlwenv(const int32_t* count, const int32_t* faces, int32_t* label) {
    rt::guard_void("VLWENV", 1, [&] {
        *label = 0;
        // An envelope has no fixed words, so its data length is 4 bytes per face and vlren1 gets
        // the count by dividing by 4.
        const int64_t n = *count;
        *label = writable("VLWENV", n, 4 * n)
                     ? RecordData().words(items(faces, n)).append(ENV_LOCAL)
                     : 0;
    });
}

void vlwvol(const int32_t* code, const int32_t* count, const int32_t* envelopes, int32_t* label) {
    rt::guard_void("VLWVOL", 1, [&] {
        *label = 0;
        // The code word goes before the envelopes and accounts for the extra 4 bytes: 3 envelopes
        // make 16.
        const int64_t n = *count;
        *label = writable("VLWVOL", n, 4 + 4 * n)
                     ? RecordData().word(*code).words(items(envelopes, n)).append(EVL_LOCAL)
                     : 0;
    });
}

void vlrar1(const int32_t* edge, int32_t* code, int32_t* equation, double* lower, double* upper) {
    rt::guard_void("VLRAR1", 1, [&] {
        // The length is checked as well as the kind, since the four fields together take 4 + 4 + 8
        // + 8 = 24 bytes.
        if (record_kind(*edge) != ARE || record_length(*edge) < 24) {
            fail("VLRAR1", 1);
            return;
        }
        // The fields are read in one piece into a local buffer, so the four outputs are set
        // together or not at all.
        std::array<std::byte, 24> data{};
        if (!read_at(*edge, 5, 24, data.data()))
            return;
        // The offsets 0, 4, 8 and 16 follow the order in which vlware writes the fields; a change
        // in one needs the same change in the other.
        std::memcpy(code, data.data(), 4);
        std::memcpy(equation, data.data() + 4, 4);
        std::memcpy(lower, data.data() + 8, 8);
        std::memcpy(upper, data.data() + 16, 8);
    });
}

void vlrcar(const int32_t* equation, int32_t* count_u, int32_t* count_v, double* coefficients) {
    rt::guard_void("VLRCAR", 1, [&] {
        // The dimension is fixed by the routine and not compared with the record, so the caller
        // must know that the equation has three components and supply room for 3 nu nv reals.
        read_patch_equation("VLRCAR", *equation, 3, count_u, count_v, coefficients);
    });
}

void vlrcnd(const int32_t* equation, int32_t* count_u, int32_t* count_v, double* coefficients) {
    rt::guard_void("VLRCND", 1, [&] {
        read_patch_equation("VLRCND", *equation, 1, count_u, count_v, coefficients);
    });
}

void vlrdo1(const int32_t* frontier, int32_t* count) {
    rt::guard_void("VLRDO1", 1, [&] {
        // A failed read gives -1 and leaves the count as it was. An empty FRN, with its one data
        // byte, gives 0.
        if (const int32_t n = data_length(*frontier); n >= 0)
            *count = n / 12;
    });
}

void vlrdo2(const int32_t* frontier, const int32_t* index, int32_t* first, int32_t* second,
            int32_t* third) {
    rt::guard_void("VLRDO2", 1, [&] {
        const int32_t p = element_position("VLRDO2", *frontier, FRN, *index, 12, 0, 5);
        std::array<int32_t, 3> element{};
        // Position 0 means element_position has already reported the failure, so the read is
        // skipped.
        if (p == 0 || !read_at(*frontier, p, 12, element.data()))
            return;
        *first = element[0];
        *second = element[1];
        *third = element[2];
    });
}

void vlrdom(const int32_t* frontier, const int32_t* count, int32_t* elements, int32_t* status) {
    // The elements go straight into the caller's array. A count below 1 makes the byte size less
    // than 1, which read_at refuses, so asking for 0 elements gives status 10.
    rt::guard_status("VLRDOM", status, 10, [&] {
        *status = read_at(*frontier, 5, 12 * static_cast<int64_t>(*count), elements) ? 0 : 10;
    });
}

void vlren1(const int32_t* envelope, int32_t* count) {
    rt::guard_void("VLREN1", 1, [&] {
        if (const int32_t n = data_length(*envelope); n >= 0)
            *count = n / 4;
    });
}

void vlren2(const int32_t* envelope, const int32_t* index, int32_t* face) {
    rt::guard_void("VLREN2", 1, [&] {
        // Faces start right after the length word: face 2 is at 5 + 4 = 9.
        const int32_t p = element_position("VLREN2", *envelope, ENV_LOCAL, *index, 4, 0, 5);
        int32_t value = 0;
        if (p != 0 && read_at(*envelope, p, 4, &value))
            *face = value;
    });
}

void vlrfa1(const int32_t* face, int32_t* skew, int32_t* orientation, int32_t* equation) {
    rt::guard_void("VLRFA1", 1, [&] {
        // Reads the three fixed words in the order vlwfac writes them, through a local array so
        // that a failure changes no output.
        std::array<int32_t, 3> words{};
        if (!read_at(*face, 5, 12, words.data()))
            return;
        *skew = words[0];
        *orientation = words[1];
        *equation = words[2];
    });
}

void vlrfa2(const int32_t* face, int32_t* count) {
    rt::guard_void("VLRFA2", 1, [&] {
        // The 12 bytes of fixed words are taken off first: a data length of 20 gives 2 frontiers.
        if (const int32_t n = data_length(*face); n >= 0)
            *count = (n - 12) / 4;
    });
}

void vlrfa3(const int32_t* face, const int32_t* index, int32_t* frontier) {
    rt::guard_void("VLRFA3", 1, [&] {
        // The first frontier is at 5 + 12 = 17, after the fixed words, and the same 12 bytes are
        // left out of the count used to check the index.
        const int32_t p = element_position("VLRFA3", *face, FAC_LOCAL, *index, 4, 12, 17);
        int32_t value = 0;
        if (p != 0 && read_at(*face, p, 4, &value))
            *frontier = value;
    });
}
}
