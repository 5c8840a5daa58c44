// The FOG forms of the distance operators.
#include "operators/fog_distance_operators.h"

#include "distance/distance_operators.h"
#include "eval/operator_road.h"
#include "fog/classical_to_fog.h"
#include "fog/connector.h"
#include "fog/fog_to_classical.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/queries.h"
#include "platform/runtime/entry_barrier.h"

namespace {

constexpr int32_t failure = 15000;

// An operand as the plain operator takes it: a classical shell or an aggregate patch is refused
// with its position's code, a G shell (and, for the points, an aggregate curve) converted. A
// failed conversion gives its code, except 101 (and, for the points, 15000), which become the
// position's code. A warning on the converted label is no failure.
struct Operand {
    int32_t label = 0;
    int32_t error = 0;
};

Operand operand(const int32_t* given, int32_t refused, bool points) {
    if (given == nullptr)
        return {};
    const int32_t type = wdntypc(*given);
    if (type == qrk::db::KTCSHL || type == qrk::db::KTDAPA)
        return {0, refused};
    if (type != qrk::db::KTCSHG && !(points && type == qrk::db::KTDACV))
        return {*given, 0};
    const int32_t converted = FogNofogExp(*given);
    const int32_t status = wdnerrc(converted);
    if (status <= 0)
        return {converted, 0};
    return {0, status == 101 || (points && status == failure) ? refused : status};
}

// The plain operator on the operands, or the error label of the first refused one.
int32_t run_plain(int32_t (*plain)(const int32_t*, const int32_t*, const int32_t*),
                  const int32_t* l1, const int32_t* l2, const int32_t* opts, bool points) {
    const Operand a = operand(l1, 101, points);
    if (a.error != 0)
        return wdlwerc(a.error);
    const Operand b = operand(l2, 102, points);
    if (b.error != 0)
        return wdlwerc(b.error);
    return plain(l1 == nullptr ? nullptr : &a.label, l2 == nullptr ? nullptr : &b.label, opts);
}

int32_t distance_value(const int32_t* l1, const int32_t* l2, const int32_t* opts) {
    const qrk::eval::OperatorRoad road({"WADSVLF", false, true, {}});
    // The token closes only a connector this call opened, so an outer one keeps its table.
    qrk::fog::FogSession session;
    if (session.status() != 0)
        return wdlwerc(session.status());
    const int32_t result = run_plain(wadsvl, l1, l2, opts, false);
    if (session.close() != 0)
        return wdlwerc(failure);
    return result;
}

bool is_point(const int32_t* label) {
    return label != nullptr && wdntypc(*label) == qrk::db::KTDXYZ;
}

int32_t closest_points(const int32_t* l1, const int32_t* l2, const int32_t* opts) {
    qrk::fog::FogSession session;
    if (session.status() != 0)
        return wdlwerc(session.status());
    int32_t result = run_plain(wadspt, l1, l2, opts, true);
    // The points of two points are the classical answer already.
    if (wdnerrc(result) <= 0 && !(is_point(l1) && is_point(l2)))
        result = NofogFogExp(result);
    if (session.close() != 0)
        return wdlwerc(failure);
    return result;
}

} // namespace

extern "C" int32_t wadsptf(const int32_t* l1, const int32_t* l2, const int32_t* opts) {
    return qrk::rt::guard_label(
        "WADSPTF", failure, [] { return wdlwerc(failure); },
        [&] { return closest_points(l1, l2, opts); });
}

extern "C" int32_t wadsvlf(const int32_t* l1, const int32_t* l2, const int32_t* opts) {
    return qrk::rt::guard_label(
        "WADSVLF", failure, [] { return wdlwerc(failure); },
        [&] { return distance_value(l1, l2, opts); });
}
