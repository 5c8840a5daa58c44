// The database library's message service: the trace of failing routines, the debug level and
// unit, and the entry and exit traces.
//
// Every routine runs behind the exception barrier; with no status to give, an exception is
// reported under the routine's name with status 1 (nfnimp then answers the standard output).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/units.h"

extern "C" {
// Records (name, status) in the bounded trace (the most recent trace_capacity reports); prints
// nothing.
// Arguments: name in; status in; name length in.
void aermsg(const char* name, const int32_t* status, int name_len);

// Entry (genmsg) and exit (gsomsg) line of a routine on the debug unit, when the debug level is
// 2 or more.
// Arguments: name in; name length in.
void genmsg(const char* name, int name_len);
void gsomsg(const char* name, int name_len);

// Returns: the debug level (0 on an exception).
int32_t nfndeb();

// Returns: the debug unit.
int32_t nfnimp();

// Sets an option of the service: 0 switches tracing off (the debug level becomes 0, value not
// read), 1 the debug unit (value > 0), 2 the debug level, 4 the
// reporting setting (0 silences aermsg, any other value records again); -2 returns the
// reporting setting in value (so a caller can silence the service around a call and restore
// it); other options are accepted and change nothing.
// Arguments: option in; value in (out for option -2).
void acinit(const int32_t* option, int32_t* value);
}

namespace qrk::db {

struct MessageReport {
    std::string name; // as passed, trailing blanks removed
    int32_t status;
};

inline constexpr std::size_t trace_capacity = 256;

// The reports kept, oldest first.
std::vector<MessageReport> message_trace();
// The last n reports the trace keeps (fewer when it keeps fewer), oldest first.
std::vector<MessageReport> last_reports(std::size_t n);
void clear_message_trace();

// Reports a status under a routine name (the C++ form of aermsg).
void report(std::string_view name, int32_t status);
// How many reports were made since the start, silenced ones included.
uint64_t reports_made();
// Whether report records in the trace (acinit's reporting setting not 0).
bool reports_recorded();
// Counts n reports made again by a memo answering for routines it did not call, beyond those it
// makes again through report (the trace holds only the last ones).
void count_reports(uint64_t n);

// Reports only a non-zero status, the common rule of the system's routines.
inline void report_failure(std::string_view name, int32_t status) {
    if (status != 0)
        report(name, status);
}

// Reports a routine's status under its name, given once, at whichever exit the routine takes:
// watching a status argument (reported at destruction), or through finish(status) for a routine
// that returns its status. Only a non-zero status is reported, unless every_exit is set (the few
// routines that report on every exit).
class StatusReport {
  public:
    explicit StatusReport(std::string_view name, const int32_t* status = nullptr,
                          bool every_exit = false)
        : name_(name), status_(status), every_exit_(every_exit) {}
    StatusReport(const StatusReport&) = delete;
    StatusReport& operator=(const StatusReport&) = delete;
    ~StatusReport() {
        if (status_ != nullptr)
            emit(*status_);
    }

    // Reports status (when the rule above asks for it) and returns it; for a routine that
    // returns its status, so that a watched status argument is not reported twice.
    int32_t finish(int32_t status) {
        status_ = nullptr;
        emit(status);
        return status;
    }

  private:
    void emit(int32_t status) const {
        if (every_exit_ || status != 0)
            report(name_, status);
    }

    std::string_view name_;
    const int32_t* status_;
    bool every_exit_;
};

// Runs a routine with a status argument: status 0, then body()'s answer, reported under name
// when not 0; an exception stopped inside gives failure (the barrier).
template <typename Body>
void run_reported(std::string_view name, int32_t* status, int32_t failure, Body&& body) noexcept {
    rt::guard_status(name, status, failure, [&] {
        const StatusReport report(name, status);
        *status = 0;
        *status = body();
    });
}

// The entry and exit trace lines themselves, whatever the debug level (for a routine that
// changes the level between its entry and its exit).
void write_entry_trace(std::string_view name);
void write_exit_trace(std::string_view name);

// A list-directed line on the debug unit.
inline rt::ListLine debug_line() {
    return rt::ListLine(nfnimp());
}

// Entry and exit traces of a routine, written at debug level 2 or more.
class RoutineTrace {
  public:
    explicit RoutineTrace(std::string_view name);
    RoutineTrace(const RoutineTrace&) = delete;
    RoutineTrace& operator=(const RoutineTrace&) = delete;
    ~RoutineTrace();

  private:
    std::string_view name_;
};

// run_reported with the routine's entry and exit traces around it.
template <typename Body>
void run_traced(std::string_view name, int32_t* status, int32_t failure, Body&& body) noexcept {
    rt::guard_status(name, status, failure, [&] {
        const RoutineTrace trace(name);
        const StatusReport report(name, status);
        *status = 0;
        *status = body();
    });
}

} // namespace qrk::db
