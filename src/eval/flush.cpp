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
    return flush_with([](int32_t) { return flush_memos(); }, 0);
}

int32_t flush_operation_after_release(int32_t position) {
    return flush_with(&forget_and_flush_memos, position);
}

} // namespace qrk::eval

extern "C" void sidini(int32_t* status) {
    qrk::rt::guard_status("SIDINI", status, 1, [&] { *status = qrk::eval::flush_operation(); });
}
