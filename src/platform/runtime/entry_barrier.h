// The exception barrier of the exported entries: no C++ exception (a container that cannot grow,
// an allocation refused) crosses a caller's frames. Each exported routine runs its body inside
// one of the guards below, which turns an exception into the routine's own failure (a status,
// an error code, an error label) and reports that failure under the routine's name to the message
// service. The message service sits above this layer and registers itself as the reporter.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qrk::rt {

// Where stopped exceptions are reported: (routine name, failure status). Set once by the
// message service; until then nothing is reported.
using BarrierReporter = void (*)(std::string_view routine, int32_t status);
void set_barrier_reporter(BarrierReporter reporter);

// Reports a stopped exception; never throws (a reporter that throws is silenced).
void report_stopped_exception(std::string_view routine, int32_t status) noexcept;

// The number of exceptions stopped since the process started (for tests and diagnostics).
int64_t stopped_exceptions() noexcept;

// Runs body() and returns its result; an exception gives failure instead, reported with status
// failure (or reported_status when the result is not a status, a real or a label, say).
template <typename Result, typename Body>
Result guard(std::string_view routine, Result failure, Body&& body,
             int32_t reported_status) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        report_stopped_exception(routine, reported_status);
        return failure;
    }
}

template <typename Result, typename Body>
requires std::is_integral_v<Result> Result guard(std::string_view routine, Result failure,
                                                 Body&& body)
noexcept {
    return guard(routine, failure, std::forward<Body>(body), static_cast<int32_t>(failure));
}

// For a routine with a status argument: body() writes the status; an exception writes failure
// into it (when the caller passed one) and reports it.
template <typename Body>
void guard_status(std::string_view routine, int32_t* status, int32_t failure,
                  Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        if (status != nullptr)
            *status = failure;
        report_stopped_exception(routine, failure);
    }
}

// For a routine that returns a label and signals failure by an error label: on an exception,
// make_failure() gives the label to return (0 when it cannot be made either).
template <typename Body, typename MakeFailure>
int32_t guard_label(std::string_view routine, int32_t reported_status, MakeFailure&& make_failure,
                    Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        report_stopped_exception(routine, reported_status);
        try {
            return std::forward<MakeFailure>(make_failure)();
        } catch (...) {
            return 0;
        }
    }
}

// For the few routines with neither a status nor a result: the exception is reported and the
// routine's outputs are left as the body left them.
template <typename Body>
void guard_void(std::string_view routine, int32_t reported_status, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        report_stopped_exception(routine, reported_status);
    }
}

} // namespace qrk::rt
