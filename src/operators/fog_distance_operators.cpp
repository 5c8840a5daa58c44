// The FOG forms of the distance operators.
#include "operators/fog_distance_operators.h"

#include "distance/distance_operators.h"
#include "eval/operator_road.h"
#include "fog/connector.h"
#include "fog/fog_to_classical.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/queries.h"
#include "platform/runtime/entry_barrier.h"

namespace {

constexpr int32_t failure = 15000;

// An operand as the plain operator takes it: a classical input is refused with its position's
// code, a G shell converted. A warning on the converted label is no failure.
struct Operand {
    int32_t label = 0;
    int32_t error = 0;
};

Operand value_operand(const int32_t* given, int32_t refused) {
    if (given == nullptr)
        return {};
    const int32_t type = wdntypc(*given);
    if (type == qrk::db::KTCSHL || type == qrk::db::KTDAPA)
        return {0, refused};
    if (type != qrk::db::KTCSHG)
        return {*given, 0};
    const int32_t converted = FogNofogExp(*given);
    const int32_t status = wdnerrc(converted);
    if (status <= 0)
        return {converted, 0};
    return {0, status == 101 ? refused : status};
}

int32_t distance_value(const int32_t* l1, const int32_t* l2, const int32_t* opts) {
    const qrk::eval::OperatorRoad road({"WADSVLF", false, true, {}});
    // The token closes only a connector this call opened, so an outer one keeps its table.
    qrk::fog::FogSession session;
    if (session.status() != 0)
        return wdlwerc(session.status());
    int32_t result = 0;
    const Operand a = value_operand(l1, 101);
    const Operand b = a.error == 0 ? value_operand(l2, 102) : Operand{};
    if (a.error != 0 || b.error != 0) {
        result = wdlwerc(a.error != 0 ? a.error : b.error);
    } else {
        result =
            wadsvl(l1 == nullptr ? nullptr : &a.label, l2 == nullptr ? nullptr : &b.label, opts);
    }
    if (session.close() != 0)
        return wdlwerc(failure);
    return result;
}

} // namespace

extern "C" int32_t wadsvlf(const int32_t* l1, const int32_t* l2, const int32_t* opts) {
    return qrk::rt::guard_label(
        "WADSVLF", failure, [] { return wdlwerc(failure); },
        [&] { return distance_value(l1, l2, opts); });
}
