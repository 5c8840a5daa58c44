// The aggregate-to-NURBS operator.
#include "operators/nurbs_operators.h"

#include "analysis/aggregate_to_nurbs.h"
#include "eval/operator_road.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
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

int32_t to_nurbs(int32_t entity, int32_t options) {
    const int32_t type = wdntypc(entity);
    if (carries_error(entity) || (type != qrk::db::KTDACV && type != qrk::db::KTDAPA))
        return error_result(101);
    if (qrk::eval::check_option_set(options, operator_code) != 0)
        return error_result(1500);
    int32_t control = 0;
    if (options != 0) {
        int32_t found = 0;
        constexpr char key[] = "CONTROL";
        wdrpai(&options, key, &found, &control, static_cast<int>(sizeof key - 1));
        if (carries_error(options))
            return error_result(option_failure);
    }
    // The checks measure the entity's length or area, which the library cannot do yet.
    if (control == qrk::db::W_CST_FULL)
        return error_result(option_failure);
    const int32_t none = 0;
    const int32_t nurbs =
        type == qrk::db::KTDACV ? w1acnc(&entity, &none) : AggregatePatchToNurbs(entity, none);
    return carries_error(nurbs) ? error_result(conversion_failure) : nurbs;
}

} // namespace

extern "C" int32_t wiaggnub(const int32_t* entity, const int32_t* options) {
    return qrk::rt::guard_label(
        "WIAGGNUB", conversion_failure, [] { return error_result(conversion_failure); },
        [&] {
            const qrk::db::RoutineTrace trace("WIAGGNUB");
            const int32_t result = to_nurbs(*entity, *options);
            if (carries_error(result))
                qrk::db::report("WIAGGNUB", wdnerrc(result));
            return result;
        });
}
