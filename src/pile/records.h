// Raw record access and the record header: append, reserve, read and rewrite records by label
// and byte position; read and set a record's kind.
//
// A label is readable when 1 <= label < top - 4 and its whole record (header and data) lies
// below the top; partial reads must also stay inside the record.
//
// Raw routines report failures through the error formatter (vforma) with their upper-case name
// and a code, and return a zero length, count or label; an exception in them is reported with
// status 1. Header routines report a non-zero status under the routine's name.
#pragma once

#include <cstdint>

#include "pile/layout.h"
#include "pile/store.h"

extern "C" {
// Appends a record of kind 0.
// Arguments: length in (bytes); data in [length]; label out (0 on failure).
// Codes: 1 length <= 0 or a failed growth.
void vlwrec(const int32_t* length, const void* data, int32_t* label);
// Appends a record without writing its data.
// Arguments: length in; label out; status out.
// Status: 0; 1 length <= 0 (code 1), a failed growth (label then holds the top), or an
// exception.
void vlwre2(const int32_t* length, int32_t* label, int32_t* status);
// Copies the whole data of a record.
// Arguments: label in; length out; data out [length].
// Codes: 1 bad label; 2 bad length.
void vlrrec(const int32_t* label, int32_t* length, void* data);
// Copies count bytes from a 1-based position in the record (position 1 gives the data length
// first, kind bits stripped).
// Arguments: label in; count in/out; position in; data out [count].
// Codes: 1.
void vlrre2(const int32_t* label, int32_t* count, const int32_t* position, void* data);
// Overwrites the data of an existing record of that data length.
// Arguments: label in/out (0 on failure); length in; data in [length].
// Codes: 1 label; 2 length; 4 header; 3 length differs; on failure status 4 is reported under
// "VLMREC".
void vlmrec(int32_t* label, const int32_t* length, const void* data);
// The kind of a record.
// Arguments: label in; kind out; status out.
// Status: 0; 1 a label that is not readable, or an exception.
void vrdtps(const int32_t* label, int32_t* kind, int32_t* status);
// The three-letter tag of a record.
// Arguments: label in; tag out (3 characters); status out.
// Status: 0; 1 label < 1 or kind outside 1 to 33; 2 header not readable, or an exception.
void vrdtyp(const int32_t* label, char* tag, int32_t* status, int tag_len);
// Sets the kind of a record of kind 0.
// Arguments: label in; kind in (1 to 127); status out.
// Status: 0; 1 label not readable, kind outside 1 to 127, or an exception; 2 the record already
// has a kind.
void vwrtyp(const int32_t* label, const int32_t* kind, int32_t* status);
}

namespace qrk::pile {

// Data length of the record at label, or -1 when the label is not readable.
int32_t record_length(int32_t label);

// Kind of the record at label (0 while being built), or -1 when the label is not readable.
int32_t record_kind(int32_t label);

// Kind and data length of the record at label from one header read; false when the label is not
// readable.
bool record_header(int32_t label, int32_t* kind, int32_t* length);

// The header word of a readable label, through a reader already holding the block.
inline bool header_word(const BlockReader& pile, int32_t label, int32_t* word) {
    const int64_t end = pile.top();
    if (label < 1 || static_cast<int64_t>(label) >= end - 4 || !pile.read_word(label, word))
        return false;
    const int32_t length = *word & length_mask;
    return length >= 1 && static_cast<int64_t>(label) + 4 + length <= end;
}

// record_header through a reader already holding the block.
inline bool record_header(const BlockReader& pile, int32_t label, int32_t* kind, int32_t* length) {
    int32_t word = 0;
    if (!header_word(pile, label, &word))
        return false;
    *kind = word >> 24;
    *length = word & length_mask;
    return true;
}

// Appends a record with the given data and kind; returns its label, 0 on failure.
int32_t append_typed(int32_t kind, int32_t length, const void* data);

// append_with_kind's report of a typed record that could not be appended (vlwrec's), and its
// whole work for a kind outside 1 to 127.
int32_t report_failed_append();
int32_t append_with_other_kind(int32_t kind, int32_t length, const void* data);

// The same as vlwrec followed by vwrtyp, with their statuses and reports, in one step: a record
// just appended is untyped and readable, so a kind of 1 to 127 goes straight into its header.
// In line, so that the usual record costs the caller one call.
inline int32_t append_with_kind(int32_t kind, int32_t length, const void* data) {
    if (kind < 1 || kind > 127) [[unlikely]]
        return append_with_other_kind(kind, length, data);
    int32_t status = 0;
    const int32_t label = append_record(length, data, &status, kind * kind_unit);
    return label != 0 ? label : report_failed_append();
}

} // namespace qrk::pile
