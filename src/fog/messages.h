// The FOG connector's messages and traces, and the mapping of its internal statuses to codes.
//
// The environment variable QRKDUMP is read at every call: "BUG_MESSAGES" lets the connector's
// messages through, "TEST_MESSAGES" its conversion traces; any other value or none, neither.
// Both go to the trace stream (VyxQLMOutput::GetOut), each text followed by a line end.
#pragma once

#include <cstdint>

// Writes a connector message when QRKDUMP is "BUG_MESSAGES".
// Arguments: text in (null counts as empty).
// Returns: 1 when written, else 0.
int32_t PrintBugMessage(const char* text);

// Writes a conversion trace when QRKDUMP is "TEST_MESSAGES".
// Arguments: text in (null counts as empty).
// Returns: 1 when written, else 0.
int32_t PrintTestMessage(const char* text);

// The code of a connector status word: 0 -> 0, 1 -> 4, 6 -> 3, any other value -> 2.
int32_t FogStatusToCode(int32_t status);

namespace qrk::fog {

// Whether QRKDUMP is "TEST_MESSAGES", for the traces that write more than one text on a line.
bool test_messages_on();

} // namespace qrk::fog
