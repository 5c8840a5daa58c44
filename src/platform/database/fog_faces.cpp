// FOG faces: creation and the reads of their support, boundaries and oriented edges.
#include "platform/database/fog_faces.h"

#include <span>

#include "platform/database/codes.h"
#include "platform/database/fog_topology.h"
#include "platform/database/objects.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk::db;

namespace {

// The k-th boundary of a FOG face, or null with status 2 left on the face.
QrkObject* boundary_of(QrkObject& face, int32_t k) {
    // held_element has already left status 2 on the face when it returns 0, so callers need only
    // test for null and return.
    return Store::find(held_element(face, k, KTCBNG));
}

} // namespace

extern "C" {

// All arguments are checked before the face is created, so a rejected call changes no support or
// boundary. When several are wrong, the first in argument order decides the code.
int32_t wdlfog(const int32_t* support, const int32_t* n, const int32_t* boundaries,
               const int32_t* orientation) {
    return qrk::db::guard_creator("WDLFOG", [&] {
        if (!has_type(*support, KTDAPA))
            return error_label(101);
        // This must come before the span is built, since a negative count cast to size_t would
        // become a huge length.
        if (*n < 0)
            return error_label(102);
        const std::span<const int32_t> parts(boundaries, static_cast<std::size_t>(*n));
        if (!all_have_type(parts, KTCBNG))
            return error_label(103);
        if (*orientation != W_CST_SAME && *orientation != W_CST_REVERS)
            return error_label(104);
        // make_holder stores the boundaries and takes their references; it looks each one up
        // without a null test, which is why their types are checked first.
        QrkObject* face = make_holder(KTCFOG, parts);
        if (face == nullptr)
            return error_label(write_failure);
        // The support goes in through hold rather than set_int because the face must gain a
        // reference on it, while the orientation is a plain code.
        hold(*face, W_PTR_RELDAT, *support);
        face->set_int(W_COD_ORIENT, *orientation);
        return face->label();
    });
}

void wdrspfog(const int32_t* face, int32_t* support, int32_t* orientation) {
    qrk::db::guard_object("WDRSPFOG", *face, qrk::db::read_failure, [&] {
        QrkObject* o = Store::find_typed(*face, {KTCFOG});
        if (o == nullptr)
            return;
        const int32_t held = o->int_value(W_PTR_RELDAT);
        // The type is tested again at reading because the label in this attribute can be replaced
        // after creation. Both outputs are written only after this test, so a failure leaves the
        // caller's values as they were.
        if (!has_type(held, KTDAPA)) {
            o->report_failure(read_failure);
            return;
        }
        *support = held;
        *orientation = o->int_value(W_COD_ORIENT, W_CST_SAME);
    });
}

void wdrnbfog(const int32_t* face, int32_t* n) {
    qrk::db::guard_object("WDRNBFOG", *face, qrk::db::read_failure, [&] {
        // This is the stored count alone; the boundaries themselves are not looked up, so one that
        // is missing still counts.
        if (const QrkObject* o = Store::find_typed(*face, {KTCFOG}))
            *n = static_cast<int32_t>(o->ints(W_ARR_LABELS).size());
    });
}

void wdrbng(const int32_t* face, const int32_t* k, int32_t* boundary) {
    qrk::db::guard_object("WDRBNG", *face, qrk::db::read_failure, [&] {
        QrkObject* o = Store::find_typed(*face, {KTCFOG});
        // The null test on the face comes first because boundary_of takes a reference. When the
        // index is bad, the status is already on the face and the output stays untouched.
        if (const QrkObject* b = o != nullptr ? boundary_of(*o, *k) : nullptr)
            *boundary = b->label();
    });
}

void wdrnebng(const int32_t* face, const int32_t* k, int32_t* n) {
    qrk::db::guard_object("WDRNEBNG", *face, qrk::db::read_failure, [&] {
        QrkObject* o = Store::find_typed(*face, {KTCFOG});
        // Counts the labels the boundary lists without checking that each still names an oriented
        // edge; wdr1ebng makes that check when one is read.
        if (const QrkObject* b = o != nullptr ? boundary_of(*o, *k) : nullptr)
            *n = static_cast<int32_t>(b->ints(W_ARR_LABELS).size());
    });
}

void wdr1ebng(const int32_t* face, const int32_t* k, const int32_t* j, int32_t* edge,
              int32_t* curve, int32_t* orientation) {
    qrk::db::guard_object("WDR1EBNG", *face, qrk::db::read_failure, [&] {
        QrkObject* o = Store::find_typed(*face, {KTCFOG});
        const QrkObject* b = o != nullptr ? boundary_of(*o, *k) : nullptr;
        if (b == nullptr)
            return;
        const auto edges = b->ints(W_ARR_LABELS);
        // j is tested before it is used as an index: with 4 edges, j = 4 reads index 3, while j =
        // 0 and j = 5 give null and so end in the failure branch below.
        const QrkObject* e = *j >= 1 && static_cast<std::size_t>(*j) <= edges.size()
                                 ? Store::find(edges[static_cast<std::size_t>(*j) - 1])
                                 : nullptr;
        if (e == nullptr || e->type() != KTCOEG) {
            // The status goes on the face, not on the boundary, because the face is the object the
            // caller asked about.
            o->report_failure(read_failure);
            return;
        }
        *edge = e->int_value(W_PTR_RELDAT);
        *curve = e->int_value(W_LBL_2DCURV);
        *orientation = e->int_value(W_COD_ORIENT);
    });
}
}
