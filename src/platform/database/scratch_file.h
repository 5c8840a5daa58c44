// The database library's direct-access scratch file: records of any length appended to a file of
// the library's own, read back by byte ranges, the file deleted when it is closed.
//
// The file is created exclusively (mkstemp) with owner-only permissions in the temporary directory
// ($TMPDIR when set and not empty, else /tmp), under a name nobody can choose in advance, and its
// name is removed at once: the library works on the open descriptor, so the file goes when it is
// closed or the process ends, however it ends.
//
// Arguments by address; character lengths last, by value.
// Statuses (the file statuses): 0; 1 an argument refused (name, mode, count, position or a
//   missing array); 2 the system failed to create, write or read the file, or memory was
//   exhausted; 3 no file open on that unit; 4 no record of that number; 5 the byte range is not
//   inside the record.
#pragma once

#include <cstdint>

extern "C" {
// Opens a new, empty file and the unit naming it.
// Arguments: name in ("?": the library chooses the name); mode in ("NEW"); unit out; status
// out; name length in; mode length in.
// Status: the file statuses.
void qfduop(const char* name, const char* mode, int32_t* unit, int32_t* status, int name_len,
            int mode_len);

// Appends the bytes as a new record; its number (1, 2, ...) stays valid until the file is
// closed.
// Arguments: unit in; nbytes in (>= 0); bytes in [nbytes]; record out; status out.
// Status: the file statuses.
void qfduef(const int32_t* unit, const int32_t* nbytes, const void* bytes, int32_t* record,
            int32_t* status);

// Copies bytes first to first + nbytes - 1 (1-based) of a record into the target.
// Arguments: unit in; record in; first in; nbytes in; target out [nbytes]; status out.
// Status: the file statuses.
void qfdulm(const int32_t* unit, const int32_t* record, const int32_t* first, const int32_t* nbytes,
            void* target, int32_t* status);

// Closes the file and deletes it.
// Arguments: mode in ("DEL"); unit in; status out; mode length in.
// Status: the file statuses.
void qfduclx(const char* mode, const int32_t* unit, int32_t* status, int mode_len);
}

namespace qrk::db {

// The descriptor of the file open on a unit; -1 when none is.
int scratch_file_descriptor(int32_t unit);

// How many record reads (qfdulm) have succeeded since the library was loaded.
int64_t scratch_file_reads();

} // namespace qrk::db
