// The conversion label memo: for one operator call, what each converted label became, so that
// shared sub-objects are converted once and results that are the inputs' own records map back
// onto the inputs' database labels.
//
// Entries are (source label, result label, result type), sorted on the source. The direction
// is 0 closed, positive database to pile (result types are pile kinds), negative pile to
// database (result types are database type codes). Modes: 1 / -1 complete conversion, 2 / -2
// conversion without images (the entry is pending, its result stored negated), 3 / -3
// completion of a pending entry (wzsave only). Arguments by address. An exception is reported
// with status 1.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

extern "C" {
// Opens the memo in the mode's direction.
// Arguments: mode in.
// Returns: 1 (true) opened; 0 (false) already open, its block cannot be had, or an exception.
int32_t wzopen(const int32_t* mode);
// Closes the memo and releases its block.
// Arguments: none. Returns: 1 (true); 0 an exception.
int32_t wzclos();
// The recorded result of label for that result type. A lookup in the other direction than the
// memo's drops every entry first.
// Arguments: label in; mode in; type in.
// Returns: the result; 0 none; -1 a pending entry asked with |mode| other than 2; -10 the memo
// could not be opened, or an exception.
int32_t wzmemo(const int32_t* label, const int32_t* mode, const int32_t* type);
// Records (|mode| 1 or 2) or completes (|mode| 3) an entry. On failure (closed memo or other
// direction, no pending entry to complete, no room, result kind not readable) source and result
// each receive a new error label of code 1, unless they already carry an error.
// Arguments: source in/out; result in/out; mode in.
void wzsave(int32_t* source, int32_t* result, const int32_t* mode);
// Reverses the memo (results become sources).
// Arguments: none. Returns: 1 (true); 0 (false) closed, a pile kind unreadable, or an exception.
int32_t wzchng();
}

namespace qrk::pile {

// Direction and entry count of the memo (for the end-of-operation checks and the tests).
int32_t memo_direction();
int32_t memo_count();
// Whether the memo is closed and holds no block: wzclos would change nothing.
bool memo_released();

// Drops the entries whose pile label (the result in the database-to-pile direction, the source
// in the other) lies at or above position: a mark release has freed those labels.
void forget_memo_labels_from(int32_t position);

// The memo's direction and entries (three words each).
struct MemoImage {
    int32_t direction = 0;
    std::vector<int32_t> words;
};
MemoImage memo_image();

// The sources a conversion looks up and saves while it is recorded (conversion_replay.h), so that
// it can be replayed onto a memo holding other entries: it met none of theirs, and adds its own.
// A close, a reversal or a forgetting meanwhile spoils the log.
struct MemoLog {
    bool spoiled = false;
    std::vector<int32_t> sources; // as met, a source listed again only when met far apart
    int32_t saves = 0;            // entries added (modes 1 and 2)
};
void start_memo_log();
// Whether a recording's log is on.
bool memo_logging();
// The log, valid until the next start.
const MemoLog& stop_memo_log();

// Whether the memo holds an entry of any of the sources (sorted, each once).
bool memo_holds_any(std::span<const int32_t> sources);
// The entries (three words each, in the memo's order) of the sources, each taken once.
std::vector<int32_t> memo_entries_of(std::vector<int32_t> sources);
// Adds entries of sources the memo holds none of, sorted on their source as the memo holds them
// (memo_image's words, memo_entries_of's), where saves would put them, opening the memo
// in direction when closed; false, and the memo as it was, when it is open in the other
// direction or its block cannot grow.
bool add_memo_entries(int32_t direction, const std::vector<int32_t>& words);

} // namespace qrk::pile
