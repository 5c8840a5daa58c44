// Status and warning transfer between database objects and from code lists.
#include "pile/error_transfer.h"

#include "pile/code_lists.h"
#include "platform/database/errors.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace {

// Moves warning and error codes onto a result label, taken either from another label or from a
// code list, by way of the status word and the warning list a label carries. The two entries run
// their workers behind the exception barrier, which supplies the failure status if an exception is
// stopped, and then report the status reached. The result is tested again after each code written,
// so copying ends at the first write that puts an error on it.
constexpr int32_t several_warnings = -10001;

int32_t copy_warnings(const int32_t* source, const int32_t* result) {
    const int32_t word = wdnerr(source);
    if (word > 0)
        return 15000;
    if (word < 0) {
        wdwerr(result, &word);
        if (wdnerr(result) > 0)
            return 15000;
    }
    for (int32_t k = 1;; ++k) {
        const int32_t code = wdnler(source, &k);
        if (code == 0)
            return 0;
        wdwler(result, &code);
        if (wdnerr(result) > 0)
            return 15000;
    }
}

int32_t copy_codes(const int32_t* result, int32_t handle) {
    if (wdnerr(result) != 0)
        return 1;
    int32_t n = 0, st = 0;
    SizeCodeList(handle, n, st);
    if (st != 0)
        return 1;
    const int32_t first = 1;
    const int32_t listed = wdnler(result, &first);
    // One code becomes the status word only while the result lists no warning. With n = 1 and a
    // warning already listed, the code is appended instead. With n = 0 and nothing listed, neither
    // branch runs and the result keeps status 0.
    if (n >= 2 || listed != 0) {
        for (int32_t k = 1; k <= n; ++k) {
            int32_t code = 0;
            ReadCodeOfList(handle, k, code, st);
            if (st != 0)
                return 1;
            wdwler(result, &code);
            if (wdnerr(result) > 0)
                return 1;
        }
        wdwerr(result, &several_warnings);
    } else if (n == 1) {
        int32_t code = 0;
        ReadCodeOfList(handle, 1, code, st);
        if (st != 0)
            return 1;
        wdwerr(result, &code);
    }
    return 0;
}

} // namespace

extern "C" {

void scpler(const int32_t* source, const int32_t* result, int32_t* status) {
    qrk::rt::guard_status("SCPLER", status, 15000, [&] {
        qrk::db::RoutineTrace trace("SCPLER");
        *status = copy_warnings(source, result);
        qrk::db::report_failure("SCPLER", *status);
    });
}

void supler(const int32_t* result, const int32_t* handle, int32_t* status) {
    qrk::rt::guard_status("SUPLER", status, 1, [&] {
        qrk::db::RoutineTrace trace("SUPLER");
        *status = copy_codes(result, *handle);
        qrk::db::report_failure("SUPLER", *status);
    });
}
}
