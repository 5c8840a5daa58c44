// List accumulators: open lists of labels of one list kind, collected one at a time in a
// growable block of the scratch area and closed into one pile record of their kind.
//
// Kinds, with their element width in integers and the record written at close: FRN 3 (vlwdom),
// FAC 1 (closing refused), ENV 1 (vlwenv), LPT, LCB, LCA, LST, LIM 1 (their writers). Tags are
// compared blank-padded. Two families: one accumulator per kind, named by its tag (voplis,
// vadlis, vcllis), and up to 100 per kind, named by a handle = kind index (1 to 8, in the
// order above) + 100 x slot (vlisop, vlisad, vliscl). A block starts at 1000 integers and
// grows by steps of 1000 until the elements fit. Accumulators are not pile records: a name
// mark release does not touch them; their owner closes or discards them.
//
// All arguments by address, status last (0 on entry); a tag carries its length last. Statuses
// shared by all six: 600 the scratch allocator failed, or memory exhausted (an exception stopped
// inside the routine). A failure leaves the accumulator as it was; a failed opening leaves it
// closed. Positive statuses are reported under the routine's upper-case name.
#pragma once

#include <cstdint>

extern "C" {
// Opens the accumulator of a kind.
// Arguments: tag in; status out; tag length in.
// Status: 0; 1 a tag that is none of the eight; 2 already open; 600.
void voplis(const char* tag, int32_t* status, int tag_len);

// Adds an item to the accumulator of a kind. For an FRN accumulator an item whose first word is
// 1 or -1 is one element of three integers; a first word of 2 or more is the label of an FRN
// record, whose elements are appended. For the other kinds the item is a label: an LST or a
// record of the accumulator's own kind gives its constituents, any other record the label
// itself.
// Arguments: tag in; item in ([3] for an FRN element, else [1]); status out; tag length in.
// Status: 0; 1 a tag that is none of the eight; 2 not open; 500 a record read failed, or an
// item that is neither an element nor a label the kind accepts; 600.
void vadlis(const char* tag, const int32_t* item, int32_t* status, int tag_len);

// Closes the accumulator of a kind into a new record of that kind; the tag "ZZZ" instead
// discards every open accumulator of this family (no record written, label 0, status 0).
// Arguments: tag in; label out (the record, 0 on a failure); status out; tag length in.
// Status: 0; -1 closed while empty (the empty record is still written); 1 a tag that is none of
// the eight; 2 not open; 3 an FAC accumulator (it stays open); 500 the record could not be
// written (the accumulator stays open); 600, also the block not released after the write (the
// label is then set).
void vcllis(const char* tag, int32_t* label, int32_t* status, int tag_len);

// Opens an accumulator of a kind in its lowest free slot.
// Arguments: tag in; handle out (set only on success); status out; tag length in.
// Status: 0; 1 a tag that is none of the eight; 2 no free slot; 600.
void vlisop(const char* tag, int32_t* handle, int32_t* status, int tag_len);

// Adds an item to the accumulator of a handle, as vadlis.
// Arguments: handle in; item in; status out.
// Status: 0; 1 an invalid handle; 2 not open; 500 as vadlis; 600.
void vlisad(const int32_t* handle, const int32_t* item, int32_t* status);

// Closes the accumulator of a handle, as vcllis; the handle 0 discards every open accumulator
// of this family (label 0, status 0).
// Arguments: handle in; label out; status out.
// Status: 0; -1, 2, 3, 500 and 600 as vcllis; 1 an invalid handle.
void vliscl(const int32_t* handle, int32_t* label, int32_t* status);
}
