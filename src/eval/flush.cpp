// The end-of-operation flush.
#include "eval/flush.h"

#include "eval/memo_registry.h"
#include "pile/memo.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::eval {

int32_t flush_operation() {
    const db::RoutineTrace trace("SIDINI");
    wzclos();
    const int32_t status = flush_memos() == 0 ? 0 : 1;
    db::report_failure("SIDINI", status);
    return status;
}

} // namespace qrk::eval

extern "C" void sidini(int32_t* status) {
    qrk::rt::guard_status("SIDINI", status, 1, [&] { *status = qrk::eval::flush_operation(); });
}
