// The FOG connector's messages under QRKDUMP and its status mapping.
#include "fog/messages.h"

#include <cstdlib>
#include <string_view>

#include "platform/modeler/trace_stream.h"

namespace {

bool dump_is(std::string_view wanted) {
    // The comparison is exact and case-sensitive, and an unset variable matches nothing.
    const char* value = std::getenv("QRKDUMP");
    return value != nullptr && std::string_view(value) == wanted;
}

int32_t print_when(std::string_view wanted, const char* text) {
    if (!dump_is(wanted))
        return 0;
    VyxQLMOutput::GetOut() << (text != nullptr ? text : "") << "\n";
    return 1;
}

} // namespace

int32_t PrintBugMessage(const char* text) {
    // Nothing thrown while writing leaves this function: a failed trace answers 0, as a silent one
    // does, and must not stop the connector's own work.
    try {
        return print_when("BUG_MESSAGES", text);
    } catch (...) {
        return 0;
    }
}

int32_t PrintTestMessage(const char* text) {
    try {
        return print_when("TEST_MESSAGES", text);
    } catch (...) {
        return 0;
    }
}

int32_t FogStatusToCode(int32_t status) {
    // The codes do not keep the order of the statuses, so they cannot be compared by size: status
    // 5 becomes 2 while status 1 becomes 4.
    switch (status) {
    case 0:
        return 0;
    case 1:
        return 4;
    case 6:
        return 3;
    default:
        return 2;
    }
}

namespace qrk::fog {

bool test_messages_on() {
    return dump_is("TEST_MESSAGES");
}

} // namespace qrk::fog
