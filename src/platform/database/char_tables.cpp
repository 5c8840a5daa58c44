// Sorting and binary search of fixed-width character tables.
#include "platform/database/char_tables.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace qrk::db {
namespace {

// Testing width first keeps the modulo from dividing by zero. With width 8, the field 1..8 passes
// and 1..9 fails; a table of 20 bytes fails because it is not whole entries.
bool valid(std::size_t size, std::size_t width, EntryField field) {
    return width > 0 && size % width == 0 && field.first >= 1 && field.last >= field.first &&
           field.last <= width;
}

// Compares two fields by character code, as unsigned bytes.
int compare(std::string_view a, std::string_view b) {
    // Only the length of a bounds the loop, so b must be at least as long. Both callers pass
    // fields of equal length.
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Plain char may be signed; without the cast, codes above 127 could compare as negative
        // and sort before the letters.
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// Returns a view into the table, not a copy. With width 10, entry 2 (0-based) and field 3..5, it
// starts at offset 22 and is 3 long.
std::string_view field_of(std::span<const char> table, std::size_t width, std::size_t entry,
                          EntryField field) {
    return {table.data() + entry * width + (field.first - 1), field.last - field.first + 1};
}

} // namespace

int32_t sort_entries(std::span<char> table, std::size_t width, EntryField field) {
    if (!valid(table.size(), width, field))
        return 1;
    const std::size_t count = table.size() / width;
    // Entry numbers are sorted instead of the entries, so the table stays unchanged while the
    // comparisons read it.
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::span<const char> view(table.data(), table.size());
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return compare(field_of(view, width, a, field), field_of(view, width, b, field)) < 0;
    });
    // Whole entries are gathered in a second buffer, since writing them straight into the table
    // would overwrite entries not yet moved.
    std::string sorted;
    sorted.reserve(table.size());
    for (std::size_t k : order)
        sorted.append(table.data() + k * width, width);
    std::copy(sorted.begin(), sorted.end(), table.begin());
    return 0;
}

EntrySearch find_entry(std::span<const char> table, std::size_t width, std::string_view key,
                       EntryField field) {
    if (!valid(table.size(), width, field))
        return {1, 0, false};
    // Cutting and padding the key to exactly last characters keeps the substr in range and the
    // target as long as an entry's field. Key "AB" on field 2..4 becomes "AB" plus two blanks, and
    // the target is "B" plus two blanks.
    std::string wanted(key.substr(0, std::min(key.size(), field.last)));
    wanted.resize(field.last, ' ');
    const std::string_view target = std::string_view(wanted).substr(field.first - 1);
    std::size_t low = 0, high = table.size() / width;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        // An equal entry moves high down, so the search ends on the first of several equals. For
        // A, C, C, E and target C, mid takes 2, 1, 0 and low ends at 1, which is position 2.
        if (compare(field_of(table, width, mid, field), target) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    // When every entry is below the target, low equals the entry count; the bound test must come
    // first or the comparison would read past the table.
    const bool found =
        low < table.size() / width && compare(field_of(table, width, low, field), target) == 0;
    return {0, static_cast<int32_t>(low + 1), found};
}

} // namespace qrk::db

using namespace qrk;

namespace {

// Checks what the field check of the C++ forms cannot see: the count and a missing table.
bool arguments_valid(const void* table, const int32_t* count, int entry_len) {
    return *count >= 0 && entry_len > 0 && (table != nullptr || *count == 0);
}

// Call only after arguments_valid. Both factors are widened before multiplying, so the product is
// not computed in 32 bits.
std::size_t table_bytes(const int32_t* count, int entry_len) {
    return static_cast<std::size_t>(*count) * static_cast<std::size_t>(entry_len);
}

// Negative bounds would become huge once unsigned, so bad ones are replaced by {0, 0}, which valid
// refuses, giving status 1.
db::EntryField field_of(const int32_t* first, const int32_t* last) {
    if (*first < 1 || *last < *first)
        return {0, 0};
    return {static_cast<std::size_t>(*first), static_cast<std::size_t>(*last)};
}

} // namespace

extern "C" {

void qchtri(char* table, const int32_t* count, const int32_t* first, const int32_t* last,
            int32_t* status, int entry_len) {
    qrk::rt::guard_status("QCHTRI", status, 1, [&] {
        if (!arguments_valid(table, count, entry_len)) {
            *status = 1;
            return;
        }
        *status = db::sort_entries({table, table_bytes(count, entry_len)},
                                   static_cast<std::size_t>(entry_len), field_of(first, last));
    });
}

void qchexj(const char* table, const int32_t* count, const char* key, const int32_t* first,
            const int32_t* last, int32_t* position, int32_t* found, int32_t* status, int entry_len,
            int key_len) {
    qrk::rt::guard_status("QCHEXJ", status, 1, [&] {
        *position = 0;
        *found = 0;
        if (!arguments_valid(table, count, entry_len)) {
            *status = 1;
            // Leaves only the lambda; position and found were already set to 0, so a refused call
            // still returns defined outputs.
            return;
        }
        const db::EntrySearch s = db::find_entry({table, table_bytes(count, entry_len)},
                                                 static_cast<std::size_t>(entry_len),
                                                 rt::arg_text(key, key_len), field_of(first, last));
        *status = s.status;
        *position = s.position;
        *found = s.found ? 1 : 0;
    });
}
}
