// The debug levels of the FOG cuts' lines on the standard output unit: entries and exits at 1
// or -2412, details at -2412 only, error lines at -2412 or -1.
#pragma once

#include <cstdint>

#include "platform/database/messages.h"

namespace qrk::fog {

inline constexpr int32_t cut_detail_level = -2412;

inline bool cut_traced() {
    const int32_t level = nfndeb();
    return level == cut_detail_level || level == 1;
}
inline bool cut_detailed() {
    return nfndeb() == cut_detail_level;
}
inline bool cut_errors_shown() {
    const int32_t level = nfndeb();
    return level == cut_detail_level || level == -1;
}

} // namespace qrk::fog
