// Lists of type 130002 made in one call.
#include "platform/database/cell_lists.h"

#include <span>

#include "platform/database/codes.h"
#include "platform/database/lists.h"
#include "platform/database/objects.h"
#include "platform/runtime/entry_barrier.h"

extern "C" int32_t wdlcll(const int32_t* count, const int32_t* labels) {
    return qrk::db::guard_creator("WDLCLL", [&] {
        // A negative count must be refused before the cast to size_t, which would make -1 a huge
        // length. A count of 0 goes on as an empty span.
        if (*count < 0)
            return qrk::db::error_label(101);
        const std::span<const int32_t> items(labels, static_cast<std::size_t>(*count));
        return qrk::db::make_label_list(qrk::db::KTDCLL, items);
    });
}
