// Sorted character tables of the database library: tables of fixed-width character entries, sorted
// in place and searched on a range of their character positions.
//
// Arguments by address; a character argument's length comes last, by value (for a table, the
// width of one entry).
// Statuses (the table statuses): 0; 1 count < 0, first < 1, last < first, last beyond the entry
// width, or memory exhausted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

extern "C" {
// Sorts the entries in ascending order of their characters first..last (1-based, inclusive),
// compared by character code; equal entries keep their order.
// Arguments: table in/out [count entries]; count in; first in; last in; status out; entry
// width in.
// Status: the table statuses.
void qchtri(char* table, const int32_t* count, const int32_t* first, const int32_t* last,
            int32_t* status, int entry_len);

// Finds the first entry whose characters first..last equal those of the key (a shorter key is
// padded with blanks): found is 1 and position its 1-based position, else found is 0 and
// position the place where the key would go.
//   table      in       [count entries], sorted on first..last
//   count      in
//   key        in
//   first      in       1-based
//   last       in       inclusive
//   position   out      1-based
//   found      out      1 or 0
//   status     out
//   entry_len  in       entry width
//   key_len    in       key length
// Status: the table statuses.
void qchexj(const char* table, const int32_t* count, const char* key, const int32_t* first,
            const int32_t* last, int32_t* position, int32_t* found, int32_t* status, int entry_len,
            int key_len);
}

namespace qrk::db {

// The compared character positions of a table's entries, 1-based and inclusive.
struct EntryField {
    std::size_t first = 1;
    std::size_t last = 1;
};

// Sorts a table of entries of the given width (table.size() / width entries) on a field. Status 0,
// or 1 for a width of 0, a table that is not whole entries or a field outside them.
int32_t sort_entries(std::span<char> table, std::size_t width, EntryField field);

struct EntrySearch {
    int32_t status = 0;   // 0, or 1 as for sort_entries
    int32_t position = 0; // 1-based: the entry found, or where the key would go
    bool found = false;
};

// Binary search of a table sorted on the field for the key's characters on that field.
EntrySearch find_entry(std::span<const char> table, std::size_t width, std::string_view key,
                       EntryField field);

} // namespace qrk::db
