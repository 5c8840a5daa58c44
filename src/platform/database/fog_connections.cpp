// FOG parameter connections.
#include "platform/database/fog_connections.h"

#include <algorithm>

#include "platform/database/lists.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk::db;

namespace {

FogConnection* connection(int32_t label) {
    return dynamic_cast<FogConnection*>(Store::find(label));
}

void note(int32_t entity, int32_t array, int32_t label) {
    QrkObject* o = Store::find(entity);
    if (o == nullptr)
        return;
    const auto present = o->ints(array);
    if (std::find(present.begin(), present.end(), label) == present.end())
        o->append_ints(array, {&label, 1});
}

int32_t link(FogConnection& c, int32_t element, int32_t image, int32_t support) {
    c.add({element, image, support});
    note(element, W_ARR_ASSCNX, c.label());
    note(support, W_ARR_SUPCNX, c.label());
    return c.label();
}

// A closed list of the labels, carrying status 2 when there are none.
int32_t answer(const std::vector<int32_t>& labels) {
    const int32_t list = make_label_list(KTDLIS, labels);
    if (QrkObject* o = Store::find(list); labels.empty() && o != nullptr)
        o->report_failure(read_failure);
    return list;
}

int32_t connections_of(int32_t entity, int32_t array) {
    const QrkObject* o = Store::find(entity);
    if (o == nullptr)
        return error_label(101);
    std::vector<int32_t> live;
    for (const int32_t c : o->ints(array))
        if (connection(c) != nullptr)
            live.push_back(c);
    return answer(live);
}

bool is_entity(int32_t label) {
    return Store::find(label) != nullptr && connection(label) == nullptr;
}

} // namespace

extern "C" {

int32_t wdwparco(const int32_t* first, const int32_t* image, const int32_t* third) {
    return qrk::db::guard_creator("WDWPARCO", [&] {
        if (Store::find(*image) == nullptr)
            return error_label(102);
        if (FogConnection* c = connection(*third)) {
            if (!is_entity(*first) || c->links().empty())
                return error_label(is_entity(*first) ? 103 : 101);
            return link(*c, *first, *image, c->links().front().support);
        }
        if (FogConnection* c = connection(*first)) {
            if (!is_entity(*third) || c->links().empty())
                return error_label(is_entity(*third) ? 101 : 103);
            return link(*c, c->links().front().element, *image, *third);
        }
        if (!is_entity(*first))
            return error_label(101);
        if (!is_entity(*third))
            return error_label(103);
        const int32_t label = Store::create(KTDCNX);
        FogConnection* c = connection(label);
        if (c == nullptr)
            return error_label(write_failure);
        return link(*c, *first, *image, *third);
    });
}

int32_t wdncnxel(const int32_t* entity) {
    return qrk::db::guard_creator("WDNCNXEL",
                                  [&] { return connections_of(*entity, W_ARR_ASSCNX); });
}

int32_t wdncnxsu(const int32_t* entity) {
    return qrk::db::guard_creator("WDNCNXSU",
                                  [&] { return connections_of(*entity, W_ARR_SUPCNX); });
}

int32_t wdncnxeq(const int32_t* first, const int32_t* second) {
    return qrk::db::guard_creator("WDNCNXEQ", [&] {
        std::vector<int32_t> images;
        if (const FogConnection* c = connection(*second)) {
            if (!is_entity(*first))
                return error_label(101);
            for (const auto& l : c->links())
                if (l.element == *first)
                    images.push_back(l.image);
        } else if (const FogConnection* c = connection(*first)) {
            if (!is_entity(*second))
                return error_label(102);
            for (const auto& l : c->links())
                if (l.support == *second)
                    images.push_back(l.image);
        } else {
            return error_label(Store::find(*first) == nullptr ? 101 : 102);
        }
        return answer(images);
    });
}
}
