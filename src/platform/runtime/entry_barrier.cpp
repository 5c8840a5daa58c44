// The barrier's reporter and its count of stopped exceptions.
#include "platform/runtime/entry_barrier.h"

namespace qrk::rt {
namespace {

struct BarrierState {
    BarrierReporter reporter = nullptr;
    int64_t stopped = 0;
};

BarrierState& state() {
    static BarrierState s;
    return s;
}

} // namespace

void set_barrier_reporter(BarrierReporter reporter) {
    state().reporter = reporter;
}

void report_stopped_exception(std::string_view routine, int32_t status) noexcept {
    auto& s = state();
    ++s.stopped;
    if (s.reporter == nullptr)
        return;
    try {
        s.reporter(routine, status);
    } catch (...) {
        // The report itself could not be recorded (memory exhausted): the failure status the
        // caller receives still says it.
    }
}

int64_t stopped_exceptions() noexcept {
    return state().stopped;
}

} // namespace qrk::rt
