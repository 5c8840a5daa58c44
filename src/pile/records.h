// Raw record access and the record header: append, reserve, read and rewrite records by label
// and byte position; read and set a record's kind.
//
// A label is readable when 1 <= label < top - 4 and its whole record (header and data) lies
// below the top; partial reads must also stay inside the record.
//
// Raw routines report failures through the error formatter (vforma) with their upper-case
// name and a code, and return a zero length, count or label:
//   vlwrec(length, data, label out): appends a record of kind 0; code 1 for length <= 0 or a
//       failed growth.
//   vlwre2(length, label out, status): appends without writing the data; status 1 for
//       length <= 0 (code 1) or a failed growth (label then holds the top).
//   vlrrec(label, length out, data out): copies the whole data; code 1 bad label, 2 bad length.
//   vlrre2(label, count in/out, position, data out): copies count bytes from a 1-based position
//       in the record (position 1 gives the data length first, kind bits stripped); code 1.
//   vlmrec(label in/out, length, data): overwrites the data of an existing record of that data
//       length; codes 1 label, 2 length, 4 header, 3 length differs; label set to 0 and status
//       4 reported under "VLMREC".
// Header routines (status reported under the routine's name when not 0):
//   vrdtps(label, kind out, status): 1 for a label that is not readable.
//   vrdtyp(label, tag out (3 characters), status): 1 label < 1 or kind outside 1 to 33,
//       2 header not readable.
//   vwrtyp(label, kind, status): sets the kind of a record of kind 0; 1 label not readable or
//       kind outside 1 to 127; 2 the record already has a kind.
#pragma once

#include <cstdint>

extern "C" {
void vlwrec(const int32_t* length, const void* data, int32_t* label);
void vlwre2(const int32_t* length, int32_t* label, int32_t* status);
void vlrrec(const int32_t* label, int32_t* length, void* data);
void vlrre2(const int32_t* label, int32_t* count, const int32_t* position, void* data);
void vlmrec(int32_t* label, const int32_t* length, const void* data);
void vrdtps(const int32_t* label, int32_t* kind, int32_t* status);
void vrdtyp(const int32_t* label, char* tag, int32_t* status, int tag_len);
void vwrtyp(const int32_t* label, const int32_t* kind, int32_t* status);
}

namespace qrk::pile {

// Data length of the record at label, or -1 when the label is not readable.
int32_t record_length(int32_t label);

// Kind of the record at label (0 while being built), or -1 when the label is not readable.
int32_t record_kind(int32_t label);

// Appends a record with the given data and kind; returns its label, 0 on failure.
int32_t append_typed(int32_t kind, int32_t length, const void* data);

} // namespace qrk::pile
