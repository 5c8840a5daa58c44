// The end-of-operation flush.
#include "eval/flush.h"

#include "eval/memo_registry.h"
#include "pile/memo.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::eval {

namespace {

int32_t flush_with(int32_t (*empty_memos)(int32_t), int32_t position) {
    const db::RoutineTrace trace("SIDINI");
    wzclos();
    const int32_t status = empty_memos(position) == 0 ? 0 : 1;
    db::report_failure("SIDINI", status);
    return status;
}

} // namespace

int32_t flush_operation() {
    // Below the level that traces it, a flush with the conversion memo released and no memo to
    // ask changes nothing and writes nothing, as at the start of most operator calls.
    if (pile::memo_released() && !memos_await_flush() && nfndeb() < 2)
        return 0;
    return flush_with([](int32_t) { return flush_memos(); }, 0);
}

int32_t flush_operation_after_release(int32_t position) {
    return flush_with(&forget_and_flush_memos, position);
}

} // namespace qrk::eval

extern "C" void sidini(int32_t* status) {
    qrk::rt::guard_status("SIDINI", status, 1, [&] { *status = qrk::eval::flush_operation(); });
}
