// The current error of the registry services, as the image and support-image services test and
// set it.
#pragma once

#include <cstdint>

#include "platform/database/registry.h"

namespace qrk::pile {

// True when a service has set the current error.
inline bool failed() {
    return ErrorHandling::IsErrorSet();
}

// Sets the current error; false, so that callers can write `return fail(3);`.
inline bool fail(int32_t code) {
    ErrorHandling::SetError(code);
    return false;
}

} // namespace qrk::pile
