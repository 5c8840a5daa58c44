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
// All arguments by address, status last (0 on entry); a tag carries its length last.
//   voplis(tag, status), vlisop(tag, handle out, status): open (vlisop in the lowest free slot).
//   vadlis(tag, item, status), vlisad(handle, item, status): add. For an FRN accumulator an
//       item whose first word is 1 or -1 is one element of three integers (item [3]); a first
//       word of 2 or more is the label of an FRN record, whose elements are appended. For the
//       other kinds the item is a label: an LST or a record of the accumulator's own kind
//       gives its constituents, any other record the label itself.
//   vcllis(tag, label out, status), vliscl(handle, label out, status): close into a record;
//       vcllis with the tag "ZZZ" and vliscl with the handle 0 discard every open accumulator
//       of their family (no record written, status 0).
// Statuses: -1 closed while empty (the empty record is still written); 1 a tag that is none of
// the eight, or an invalid handle; 2 opening one already open, no free slot, or adding to or
// closing one not open; 3 closing an FAC accumulator (it stays open); 500 a record read failed,
// an item that is neither an element nor a label the kind accepts, or the record could not be
// written (the accumulator then stays open); 600 the scratch allocator failed. A failure
// leaves the accumulator as it was; a failed opening leaves it closed. Positive statuses are
// reported under the routine's upper-case name.
#pragma once

#include <cstdint>

extern "C" {
void voplis(const char* tag, int32_t* status, int tag_len);
void vadlis(const char* tag, const int32_t* item, int32_t* status, int tag_len);
void vcllis(const char* tag, int32_t* label, int32_t* status, int tag_len);
void vlisop(const char* tag, int32_t* handle, int32_t* status, int tag_len);
void vlisad(const int32_t* handle, const int32_t* item, int32_t* status);
void vliscl(const int32_t* handle, int32_t* label, int32_t* status);
}
