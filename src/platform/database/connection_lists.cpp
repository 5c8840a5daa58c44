// The parameter connections of points, listed from either end.
#include "platform/database/connection_lists.h"

#include <initializer_list>
#include <vector>

#include "platform/database/lists.h"
#include "platform/database/objects.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk::db;

namespace {

// The status of wdncne's answer when no point is connected on the support.
constexpr int32_t no_connected_point = -11117;

// The one element of a list when it is of one of the types, else null.
const QrkObject* only_element(int32_t list, std::initializer_list<int32_t> types) {
    const QrkObject* l = Store::find(list);
    if (l == nullptr || (l->type() != KTDLIS && l->type() != KTDCLL && l->type() != KTDRMU))
        return nullptr;
    const auto labels = l->ints(W_ARR_LABELS);
    const QrkObject* e = labels.size() == 1 ? Store::find(labels.front()) : nullptr;
    for (const int32_t t : types)
        if (e != nullptr && e->type() == t)
            return e;
    return nullptr;
}

// The end wanted of each connection the object lists in array; none leaves empty on the answer.
int32_t other_ends(const QrkObject& object, int32_t array, int32_t wanted, int32_t empty) {
    std::vector<int32_t> found;
    for (const int32_t label : object.ints(array))
        if (const QrkObject* c = Store::find(label); c != nullptr && c->type() == KTDCON)
            if (Store::find(c->int_value(wanted)) != nullptr)
                found.push_back(c->int_value(wanted));
    const int32_t answer = make_label_list(KTDLIS, found);
    if (QrkObject* o = Store::find(answer); found.empty() && o != nullptr && o->type() == KTDLIS)
        o->set_status(empty);
    return answer;
}

} // namespace

extern "C" {

int32_t wdncns(const int32_t* list) {
    return qrk::db::guard_creator("WDNCNS", [&] {
        const QrkObject* p = only_element(*list, {KTDXYZ});
        if (p == nullptr)
            return error_label(wrong_type);
        return other_ends(*p, W_ARR_CONNEC, W_PTR_SUPPOR, read_failure);
    });
}

int32_t wdncne(const int32_t* list) {
    return qrk::db::guard_creator("WDNCNE", [&] {
        const QrkObject* s = only_element(*list, {KTDACV, KTDAPA, KTCSHL});
        if (s == nullptr)
            return error_label(wrong_type);
        return other_ends(*s, W_ARR_SUPCON, W_LBL_ELEMEN, no_connected_point);
    });
}
}
