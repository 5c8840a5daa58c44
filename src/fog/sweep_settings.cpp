// The sweep's re-approximation switch and section parameter list.
#include "fog/sweep_settings.h"

#include "pile/pile_to_db.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/units.h"

namespace qrk::fog {
namespace {

// Keeps one count and one label for the life of the process. Mode 1 of shllim writes the pair and
// mode 2 hands it back, so a fetch sees what the last store left, or 1 and 0 before the first.
struct LimitStore {
    int32_t count = 1;
    int32_t label = 0;
};

LimitStore& limit_store() {
    static LimitStore store;
    return store;
}

} // namespace
} // namespace qrk::fog

extern "C" void shllim(const int32_t* mode, int32_t* count, int32_t* label) {
    qrk::rt::guard("SHLLIM", 0, [&] {
        auto& store = qrk::fog::limit_store();
        // A null mode reads as 0 and so ends in the error message.
        const int32_t m = mode != nullptr ? *mode : 0;
        if (m == 1 && count != nullptr && label != nullptr) {
            // Converted before either field changes, so an exception here leaves the old pair
            // whole.
            const int32_t stored = *label != 0 ? wzltot(label) : 0;
            store.count = *count;
            store.label = stored;
        } else if (m == 2 && count != nullptr && label != nullptr) {
            *count = store.count;
            *label = store.label;
        } else {
            qrk::rt::write_line(qrk::rt::standard_output_unit, " ******** Erreur SHLLIM ********");
        }
        return 0;
    });
}
