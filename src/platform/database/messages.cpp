// Message service state: the bounded trace of failures, the debug level and the debug unit.
#include "platform/database/messages.h"

#include <algorithm>
#include <array>

#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace qrk::db {
namespace {

// The names too long for their slot's own bytes, by slot: few, so kept apart from the state,
// which is then built before any code runs.
std::string& long_name(std::size_t slot) {
    static std::array<std::string, trace_capacity> names;
    return names[slot];
}

// One report of the ring. A name that fits is kept in the slot's own bytes, so that a report
// copies a few bytes and builds no string; a longer one goes to the slot's long name.
struct TraceSlot {
    static constexpr std::size_t room = 56;
    int32_t status = 0;
    uint32_t length = 0; // of the name in text; above room when it is the slot's long name
    std::array<char, room> text{};

    void keep(std::size_t slot, std::string_view name, int32_t code) {
        status = code;
        if (name.size() <= room) {
            std::copy(name.begin(), name.end(), text.begin());
            length = static_cast<uint32_t>(name.size());
        } else {
            long_name(slot).assign(name);
            length = room + 1;
        }
    }
    MessageReport report(std::size_t slot) const {
        return {length <= room ? std::string(text.data(), length) : long_name(slot), status};
    }
};

struct MessageState {
    // A ring of the last reports: a report rewrites the oldest slot in place, so the reports
    // made at every call allocate nothing.
    std::array<TraceSlot, trace_capacity> trace;
    std::size_t first = 0; // oldest report's slot
    std::size_t count = 0;
    int32_t debug_level = 0;
    int32_t debug_unit = rt::standard_output_unit;
    int32_t reporting = 1;
    uint64_t reports = 0;
};

// Built before any code runs, so that a report tests no first-use guard.
constinit MessageState message_state;

MessageState& state() {
    return message_state;
}

// Exceptions stopped at the exported entries are reported here, as any failure.
const bool barrier_reporter_set = [] {
    rt::set_barrier_reporter(
        [](std::string_view routine, int32_t status) { report(routine, status); });
    return true;
}();

bool tracing() {
    return state().debug_level >= 2;
}

} // namespace

void write_entry_trace(std::string_view name) {
    debug_line() << "Entree dans" << rt::trim_right(name);
}

void write_exit_trace(std::string_view name) {
    debug_line() << "Sortie de" << rt::trim_right(name);
}

std::vector<MessageReport> message_trace() {
    return last_reports(trace_capacity);
}

std::vector<MessageReport> last_reports(std::size_t n) {
    const MessageState& s = state();
    const std::size_t held = std::min(n, s.count);
    std::vector<MessageReport> out;
    out.reserve(held);
    for (std::size_t k = s.count - held; k < s.count; ++k) {
        const std::size_t slot = (s.first + k) % trace_capacity;
        out.push_back(s.trace[slot].report(slot));
    }
    return out;
}

void clear_message_trace() {
    state().first = 0;
    state().count = 0;
}

uint64_t reports_made() {
    return state().reports;
}

bool reports_recorded() {
    return state().reporting != 0;
}

void count_reports(uint64_t n) {
    state().reports += n;
}

void report(std::string_view name, int32_t status) {
    MessageState& s = state();
    ++s.reports;
    if (s.reporting == 0)
        return;
    const std::size_t slot = (s.first + s.count) % trace_capacity;
    if (s.count == trace_capacity)
        s.first = (s.first + 1) % trace_capacity;
    else
        ++s.count;
    s.trace[slot].keep(slot, rt::trim_right(name), status);
}

RoutineTrace::RoutineTrace(std::string_view name) : name_(name) {
    if (tracing())
        write_entry_trace(name_);
}

RoutineTrace::~RoutineTrace() {
    if (tracing())
        write_exit_trace(name_);
}

} // namespace qrk::db

using namespace qrk;

extern "C" {

void aermsg(const char* name, const int32_t* status, int name_len) {
    qrk::rt::guard_void("AERMSG", 1, [&] { db::report(rt::arg_text(name, name_len), *status); });
}

void genmsg(const char* name, int name_len) {
    qrk::rt::guard_void("GENMSG", 1, [&] {
        if (db::tracing())
            db::write_entry_trace(rt::arg_text(name, name_len));
    });
}

void gsomsg(const char* name, int name_len) {
    qrk::rt::guard_void("GSOMSG", 1, [&] {
        if (db::tracing())
            db::write_exit_trace(rt::arg_text(name, name_len));
    });
}

int32_t nfndeb() {
    return qrk::rt::guard(
        "NFNDEB", int32_t{0}, [&] { return db::state().debug_level; }, 1);
}

int32_t nfnimp() {
    return qrk::rt::guard(
        "NFNIMP", qrk::rt::standard_output_unit, [&] { return db::state().debug_unit; }, 1);
}

void acinit(const int32_t* option, int32_t* value) {
    qrk::rt::guard_void("ACINIT", 1, [&] {
        auto& s = db::state();
        if (*option == 0)
            s.debug_level = 0;
        else if (*option == 2)
            s.debug_level = *value;
        else if (*option == 1 && *value > 0)
            s.debug_unit = *value;
        else if (*option == 4)
            s.reporting = *value;
        else if (*option == -2)
            *value = s.reporting;
    });
}
}
