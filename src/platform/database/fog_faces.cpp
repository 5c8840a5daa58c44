// FOG faces: creation and the reading of their support.
#include "platform/database/fog_faces.h"

#include <memory>
#include <span>

#include "platform/database/codes.h"
#include "platform/database/objects.h"
#include "platform/runtime/entry_barrier.h"

extern "C" int32_t wdlfog(const int32_t* support, const int32_t* n, const int32_t* boundaries,
                          const int32_t* orientation) {
    return qrk::db::guard_creator("WDLFOG", [&] {
        using namespace qrk::db;
        if (!has_type(*support, KTDAPA))
            return error_label(101);
        if (*n < 0)
            return error_label(102);
        const std::span<const int32_t> parts(boundaries, static_cast<std::size_t>(*n));
        for (const int32_t b : parts)
            if (Store::find(b) == nullptr)
                return error_label(103);
        if (*orientation != W_CST_SAME && *orientation != W_CST_REVERS)
            return error_label(104);
        const int32_t label = Store::add(std::make_unique<QrkObject>(KTCFOG));
        QrkObject* face = Store::find(label);
        if (face == nullptr)
            return error_label(1);
        hold(*face, W_PTR_SUPPOR, *support);
        face->set_int(W_COD_ORIENT, *orientation);
        face->set_ints(W_ARR_LABELS, parts);
        for (const int32_t b : parts)
            Store::find(b)->change_ref_count(1);
        return label;
    });
}

extern "C" void wdrspfog(const int32_t* face, int32_t* support, int32_t* orientation) {
    qrk::db::guard_object("WDRSPFOG", *face, qrk::db::read_failure, [&] {
        using namespace qrk::db;
        QrkObject* o = Store::find_typed(*face, {KTCFOG});
        if (o == nullptr)
            return;
        const int32_t held = o->int_value(W_PTR_SUPPOR);
        if (!has_type(held, KTDAPA)) {
            o->report_failure(read_failure);
            return;
        }
        *support = held;
        *orientation = o->int_value(W_COD_ORIENT, W_CST_SAME);
    });
}
