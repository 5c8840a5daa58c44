// The conversion label memo: for one operator call, what each converted label became, so that
// shared sub-objects are converted once and results that are the inputs' own records map back
// onto the inputs' database labels.
//
// Entries are (source label, result label, result type), sorted on the source. The direction
// is 0 closed, positive database to pile (result types are pile kinds), negative pile to
// database (result types are database type codes). Modes: 1 / -1 complete conversion, 2 / -2
// conversion without images (the entry is pending, its result stored negated), 3 / -3
// completion of a pending entry (wzsave only).
//
//   wzopen(mode): opens the memo in the mode's direction; false (0) when it is already open or
//       its block cannot be had, true (1) otherwise.
//   wzclos(): closes the memo and releases its block; true.
//   wzmemo(label, mode, type): the recorded result of label for that result type; 0 none;
//       -1 a pending entry asked with |mode| other than 2; -10 the memo could not be opened.
//       A lookup in the other direction than the memo's drops every entry first.
//   wzsave(source in/out, result in/out, mode): records (|mode| 1 or 2) or completes (|mode| 3)
//       an entry. On failure (closed memo or other direction, no pending entry to complete,
//       no room, result kind not readable) source and result each receive a new error label of
//       code 1, unless they already carry an error.
//   wzchng(): reverses the memo (results become sources); false when it is closed or a pile
//       kind cannot be read.
#pragma once

#include <cstdint>

extern "C" {
int32_t wzopen(const int32_t* mode);
int32_t wzclos();
int32_t wzmemo(const int32_t* label, const int32_t* mode, const int32_t* type);
void wzsave(int32_t* source, int32_t* result, const int32_t* mode);
int32_t wzchng();
}

namespace qrk::pile {

// Direction and entry count of the memo (for the end-of-operation checks and the tests).
int32_t memo_direction();
int32_t memo_count();

// Drops the entries whose pile label (the result in the database-to-pile direction, the source
// in the other) lies at or above position: a mark release has freed those labels.
void forget_memo_labels_from(int32_t position);

} // namespace qrk::pile
