// The system library's table that translates a routine's internal statuses into the codes an
// exported operator returns: sorted six-character routine names, each with a run of triples
// (lowest internal code, highest internal code, exported code).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace qrk::sys {

struct CodeRange {
    int32_t lowest;
    int32_t highest;
    int32_t exported;
};

// The run of triples of a routine.
// Arguments: routine in (six characters, blank-padded).
// Returns: its run, empty when the name is not in the table.
std::span<const CodeRange> translation_run(std::string_view routine);

} // namespace qrk::sys
