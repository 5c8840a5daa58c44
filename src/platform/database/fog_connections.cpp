// FOG parameter connections.
#include "platform/database/fog_connections.h"

#include <vector>

#include "platform/database/lists.h"
#include "platform/database/objects.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk::db;

namespace {

const QrkObject* connection(int32_t label) {
    const QrkObject* o = Store::find(label);
    return o != nullptr && o->type() == KTDCNX ? o : nullptr;
}

// The object a label stands for in a link: a connection's end of that kind, else the label.
int32_t end_of(int32_t label, int32_t end) {
    const QrkObject* c = connection(label);
    return c != nullptr ? c->int_value(end) : label;
}

// A closed list of the labels, carrying status 2 when there are none.
int32_t answer(const std::vector<int32_t>& labels) {
    const int32_t list = make_label_list(KTDLIS, labels);
    if (QrkObject* o = Store::find(list); labels.empty() && o != nullptr)
        o->report_failure(read_failure);
    return list;
}

// The end wanted of each link listed in the entity's array (its connections as element or as
// support) whose end at filter_end is filter (every link when filter is 0); an end deleted since
// is passed over.
int32_t listing(int32_t entity, int32_t array, int32_t wanted, int32_t filter_end = 0,
                int32_t filter = 0) {
    const QrkObject* o = Store::find(entity);
    if (o == nullptr)
        return error_label(101);
    std::vector<int32_t> found;
    for (const int32_t label : o->ints(array))
        if (const QrkObject* c = connection(label))
            if ((filter == 0 || c->int_value(filter_end) == filter) &&
                Store::find(c->int_value(wanted)) != nullptr)
                found.push_back(c->int_value(wanted));
    return answer(found);
}

} // namespace

extern "C" {

int32_t wdwparco(const int32_t* element, const int32_t* image, const int32_t* support) {
    return qrk::db::guard_creator("WDWPARCO", [&] {
        const int32_t e = end_of(*element, W_LBL_ELEMEN);
        const int32_t s = end_of(*support, W_PTR_SUPPOR);
        if (Store::find(e) == nullptr)
            return error_label(101);
        if (Store::find(*image) == nullptr)
            return error_label(102);
        if (Store::find(s) == nullptr)
            return error_label(103);
        QrkObject* c = Store::find(Store::create(KTDCNX));
        if (c == nullptr)
            return error_label(write_failure);
        c->set_int(W_PTR_HERDAT, *image);
        c->set_int(W_PTR_SUPPOR, s);
        c->set_int(W_LBL_ELEMEN, e);
        const int32_t label = c->label();
        Store::find(e)->append_ints(W_ARR_ASSCNX, {&label, 1});
        Store::find(s)->append_ints(W_ARR_SUPCNX, {&label, 1});
        return label;
    });
}

int32_t wdncnxel(const int32_t* entity) {
    return qrk::db::guard_creator("WDNCNXEL",
                                  [&] { return listing(*entity, W_ARR_ASSCNX, W_PTR_SUPPOR); });
}

int32_t wdncnxsu(const int32_t* entity) {
    return qrk::db::guard_creator("WDNCNXSU",
                                  [&] { return listing(*entity, W_ARR_SUPCNX, W_LBL_ELEMEN); });
}

int32_t wdncnxeq(const int32_t* element, const int32_t* support) {
    return qrk::db::guard_creator("WDNCNXEQ", [&] {
        const int32_t e = end_of(*element, W_LBL_ELEMEN);
        const int32_t s = end_of(*support, W_PTR_SUPPOR);
        if (Store::find(e) == nullptr)
            return error_label(101);
        if (Store::find(s) == nullptr)
            return error_label(102);
        return listing(e, W_ARR_ASSCNX, W_PTR_HERDAT, W_PTR_SUPPOR, s);
    });
}
}
