// The aggregate-to-NURBS operator.
#include "operators/nurbs_operators.h"

#include "analysis/aggregate_to_nurbs.h"
#include "analysis/measure_operator.h"
#include "eval/operator_road.h"
#include "pile/context_read.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/lists.h"
#include "platform/database/messages.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"
#include "platform/runtime/entry_barrier.h"

namespace {

using qrk::eval::carries_error;
using qrk::eval::error_result;

constexpr int32_t operator_code = 130100;
constexpr int32_t option_failure = 10002;
constexpr int32_t conversion_failure = 15000;

// The warnings the checks ask for: the gap first, then the size, on the one status word.
struct Checks {
    // Both flags stay false unless the control option asks for the checks, so an unchecked
    // conversion carries no warning from here.
    bool gap = false;
    bool punctual = false;
};

// The size and gap checks; 0, or the error label to hand back.
int32_t run_checks(int32_t entity, int32_t options, Checks* checks) {
    int32_t found = 0;
    double value = 0.0;
    constexpr char key[] = "EPS_PUNCTUAL";
    // The key is passed with its length less the terminating null, here 12 characters. When the
    // option set does not hold it, the found flag keeps the default of 1e-8.
    wdrpad(&options, key, &found, &value, static_cast<int>(sizeof key - 1));
    if (carries_error(options))
        return error_result(option_failure);
    const double eps_punctual = found != 0 ? value : 1e-8;
    const int32_t none = 0;
    const int32_t measured = wsglav(&entity, &none);
    // The measurement's own label is handed back as it is, so its error code reaches the caller
    // instead of one of this operator's codes.
    if (carries_error(measured))
        return measured;
    double size = 0.0;
    // Type and size are tested before the read, so a label that is not a list of at least one real
    // gives 10002.
    if (wdntypc(measured) != qrk::db::KTDFLT || wdnsizc(measured) < 1)
        return error_result(option_failure);
    wdrfltc(measured, 1, 1, &size);
    if (carries_error(measured))
        return error_result(option_failure);
    // The comparison is strict: a size equal to the threshold raises no warning.
    checks->punctual = eps_punctual > size;
    double distance = 0.0;
    if (qrk::tol::read_real("DDSPANUL", &distance) != 0)
        return error_result(conversion_failure);
    const int32_t pieces = wdnsizc(entity);
    if (carries_error(entity))
        return error_result(conversion_failure);
    // A single piece has no joint to test, so the gap flag then stays false.
    if (pieces > 1) {
        int32_t ok = 1;
        if (CheckAggregateContinuity(entity, distance, ok) != 0)
            return error_result(conversion_failure);
        checks->gap = ok == 0;
    }
    return 0;
}

int32_t to_nurbs(int32_t entity, int32_t options) {
    const int32_t type = wdntypc(entity);
    if (carries_error(entity) || (type != qrk::db::KTDACV && type != qrk::db::KTDAPA))
        return error_result(101);
    if (qrk::eval::check_option_set(options, operator_code) != 0)
        return error_result(1500);
    // Zero means no checks; it stays so when no option set is given.
    int32_t control = 0;
    if (options != 0) {
        int32_t found = 0;
        constexpr char key[] = "CONTROL";
        wdrpai(&options, key, &found, &control, static_cast<int>(sizeof key - 1));
        if (carries_error(options))
            return error_result(option_failure);
    }
    Checks checks;
    // The checks run before the conversion, so a refusal returns without any NURBS having been
    // made.
    if (control == qrk::db::W_CST_FULL) {
        const int32_t refused = run_checks(entity, options, &checks);
        if (refused != 0)
            return refused;
    }
    const int32_t none = 0;
    const int32_t nurbs =
        type == qrk::db::KTDACV ? w1acnc(&entity, &none) : AggregatePatchToNurbs(entity, none);
    if (carries_error(nurbs))
        return error_result(conversion_failure);
    if (checks.gap)
        wdwerrc(nurbs, -11130);
    // This must stay after the gap warning: with both flags set, -11130 is written first and
    // -11115 then takes its place.
    if (checks.punctual)
        wdwerrc(nurbs, -11115);
    return nurbs;
}

} // namespace

extern "C" int32_t wiaggnub(const int32_t* entity, const int32_t* options) {
    return qrk::rt::guard_label(
        "WIAGGNUB", conversion_failure, [] { return error_result(conversion_failure); },
        [&] {
            const qrk::db::RoutineTrace trace("WIAGGNUB");
            // Both pointers are read without a test, so a caller without options must pass the
            // address of a zero, not null.
            const int32_t result = to_nurbs(*entity, *options);
            if (carries_error(result))
                qrk::db::report("WIAGGNUB", wdnerrc(result));
            return result;
        });
}
