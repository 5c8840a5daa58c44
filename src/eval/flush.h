// The end-of-operation flush: frees the conversion memo and empties every evaluation memo, so
// that pile labels released by a name mark can name new records safely.
#pragma once

#include <cstdint>

extern "C" {
// Frees the conversion memo (wzclos), then empties the memo of every registered owner. Every
// owner is called whatever the earlier ones gave, so that no memo keeps entries keyed by labels
// the next operation reuses. Entry and exit traces at debug level 2 or more.
// Arguments: status out.
// Status: 0; 1 an owner reported a failure (positive status), or memory exhausted; reported under
// "SIDINI".
void sidini(int32_t* status);
}

namespace qrk::eval {

// sidini's C++ form: its status.
int32_t flush_operation();

// What a mark release's memo steps (for labels from position; none when position is 0) and
// flush_operation right after it do, for a release made without them: the conversion memo is
// freed whole, and each evaluation memo forgets those labels on the pass that empties it.
int32_t flush_operation_after_release(int32_t position);

} // namespace qrk::eval
