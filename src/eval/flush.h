// The end-of-operation flush: frees the conversion memo and empties every evaluation memo, so
// that pile labels released by a name mark can name new records safely.
//
// sidini(status): no other argument. Frees the conversion memo (wzclos), then empties the memo
//     of every registered owner. Every owner is called whatever the earlier ones gave, so that no
//     memo keeps entries keyed by labels the next operation reuses. Status 0; 1 when an owner
//     reported a failure (positive status), reported under "SIDINI". Entry and exit traces at
//     debug level 2 or more.
#pragma once

#include <cstdint>

extern "C" {
void sidini(int32_t* status);
}

namespace qrk::eval {

// sidini's C++ form: its status.
int32_t flush_operation();

} // namespace qrk::eval
