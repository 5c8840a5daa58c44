// The sweep's weak flag.
#include "analysis/weak_flag.h"

#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/units.h"

namespace {
// Kept between calls; 0 until a mode 1 call stores a value.
int32_t weak_flag = 0;
}

extern "C" {

// Mode 1 stores value unchecked and mode 2 returns it; any other mode prints a message and changes
// neither.
void shweak(const int32_t* mode, int32_t* value) {
    qrk::rt::guard_void("SHWEAK", 1, [&] {
        if (*mode == 1)
            weak_flag = *value;
        else if (*mode == 2)
            *value = weak_flag;
        else
            qrk::rt::ListLine(qrk::rt::standard_output_unit) << " ******** Erreur SHWEAK ********";
    });
}

} // extern "C"
