// G edges, oriented edges, boundaries and shells.
#include "platform/database/fog_topology.h"

#include "platform/database/objects.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk::db;

namespace {

// Builds the topology from edges up to shells and reads it back. Creators check their arguments in
// order, create the object, then store the labels it holds and count a reference on each; the
// reader of a shell's faces and the FOG face code share held_element for indexed access. Objects
// must be built bottom up, since each creator accepts only parts that already exist with the right
// type. This first helper accepts only a closed aggregate curve of the given dimension, 3 for
// edges and 2 for oriented edges.
bool is_aggregate_curve(int32_t label, int32_t dim) {
    const QrkObject* o = Store::find(label);
    return o != nullptr && o->type() == KTDACV && !o->is_open() &&
           o->int_value(W_INT_SPADIM) == dim;
}

// The count must already be known to be non-negative, as a negative one would turn into a huge
// length; the creators test n first.
std::span<const int32_t> span_of(const int32_t* labels, int32_t n) {
    return {labels, static_cast<std::size_t>(n)};
}

} // namespace

namespace qrk::db {

// Each label must name an existing object before the call, because the loop below uses the lookup
// result directly. Callers ensure this with all_have_type.
QrkObject* make_holder(int32_t type, std::span<const int32_t> labels) {
    QrkObject* o = Store::find(Store::create(type));
    if (o == nullptr)
        return nullptr;
    o->set_ints(W_ARR_LABELS, labels);
    // References are counted per entry, so a label listed twice gains two.
    for (const int32_t label : labels)
        Store::find(label)->change_ref_count(1);
    return o;
}

int32_t held_element(QrkObject& holder, int32_t k, int32_t type) {
    const auto labels = holder.ints(W_ARR_LABELS);
    // The range is tested before the type so that the index is valid when has_type reads it: for 3
    // labels, k runs from 1 to 3 and reads indices 0 to 2.
    if (k < 1 || static_cast<std::size_t>(k) > labels.size() ||
        !has_type(labels[static_cast<std::size_t>(k) - 1], type)) {
        // The status goes on the holder, so callers that get 0 return without reporting again.
        holder.report_failure(read_failure);
        return 0;
    }
    return labels[static_cast<std::size_t>(k) - 1];
}

} // namespace qrk::db

extern "C" {

int32_t wdleog(const int32_t* code, const int32_t* curve) {
    return qrk::db::guard_creator("WDLEOG", [&] {
        // A range test is enough because the accepted codes are consecutive, from 1000 to 1003.
        if (*code < W_CST_FREE || *code > W_CST_G2)
            return error_label(101);
        if (!is_aggregate_curve(*curve, 3))
            return error_label(102);
        QrkObject* o = Store::find(Store::create(KTCEOG));
        if (o == nullptr)
            return error_label(write_failure);
        // hold links the curve and gives it a reference, so the edge owns a share in it; the code
        // is a plain integer.
        hold(*o, W_PTR_RELDAT, *curve);
        o->set_int(W_COD_GEOCON, *code);
        return o->label();
    });
}

int32_t wdloeg(const int32_t* edge, const int32_t* curve, const int32_t* orientation) {
    return qrk::db::guard_creator("WDLOEG", [&] {
        if (!has_type(*edge, KTCEOG))
            return error_label(101);
        if (!is_aggregate_curve(*curve, 2))
            return error_label(102);
        if (*orientation != W_CST_SAME && *orientation != W_CST_REVERS)
            return error_label(103);
        QrkObject* o = Store::find(Store::create(KTCOEG));
        if (o == nullptr)
            return error_label(write_failure);
        hold(*o, W_PTR_RELDAT, *edge);
        o->set_int(W_COD_ORIENT, *orientation);
        // The oriented edge holds two objects, its G edge and this 2D curve, and each gains its
        // own reference.
        hold(*o, W_LBL_2DCURV, *curve);
        return o->label();
    });
}

int32_t wdlbng(const int32_t* n, const int32_t* edges) {
    return qrk::db::guard_creator("WDLBNG", [&] {
        if (*n < 0)
            return error_label(101);
        // Runs before make_holder, which relies on each label naming an object. The order of the
        // edges is kept as given.
        if (!all_have_type(span_of(edges, *n), KTCOEG))
            return error_label(102);
        const QrkObject* o = make_holder(KTCBNG, span_of(edges, *n));
        return o != nullptr ? o->label() : error_label(write_failure);
    });
}

int32_t wdlshg(const int32_t* n, const int32_t* faces) {
    return qrk::db::guard_creator("WDLSHG", [&] {
        if (*n < 0)
            return error_label(101);
        const auto held = span_of(faces, *n);
        // Besides the type, this ensures that each face exists, which both make_holder and the
        // loop that records the shell depend on.
        if (!all_have_type(held, KTCFOG))
            return error_label(102);
        const QrkObject* o = make_holder(KTCSHG, held);
        if (o == nullptr)
            return error_label(write_failure);
        // A shell made around a face for a while (a one-face shell of an operator) leaves the
        // face in the shell it came in.
        for (const int32_t f : held)
            if (QrkObject* face = Store::find(f); face->int_value(W_PTR_HERDAT) == 0)
                face->set_int(W_PTR_HERDAT, o->label());
        // The shell is complete here: its faces are referenced, and those that had no shell now
        // name this one.
        return o->label();
    });
}

void wdrnfshg(const int32_t* shell, int32_t* n) {
    qrk::db::guard_object("WDRNFSHG", *shell, qrk::db::read_failure, [&] {
        if (const QrkObject* o = Store::find_typed(*shell, {KTCSHG}))
            *n = static_cast<int32_t>(o->ints(W_ARR_LABELS).size());
    });
}

void wdr1fshg(const int32_t* shell, const int32_t* k, int32_t* face) {
    qrk::db::guard_object("WDR1FSHG", *shell, qrk::db::read_failure, [&] {
        QrkObject* o = Store::find_typed(*shell, {KTCSHG});
        if (o == nullptr)
            return;
        // A zero means that held_element has already left status 2 on the shell, so the caller's
        // face is not overwritten.
        if (const int32_t f = held_element(*o, *k, KTCFOG); f != 0)
            *face = f;
    });
}

void wdrspeog(const int32_t* edge, int32_t* curve, int32_t* code) {
    qrk::db::guard_object("WDRSPEOG", *edge, qrk::db::read_failure, [&] {
        QrkObject* o = Store::find_typed(*edge, {KTCEOG});
        if (o == nullptr)
            return;
        const int32_t held = o->int_value(W_PTR_RELDAT);
        // Only the type of the curve is tested again here; its dimension was checked when wdleog
        // made the edge.
        if (!has_type(held, KTDACV)) {
            o->report_failure(read_failure);
            return;
        }
        *curve = held;
        *code = o->int_value(W_COD_GEOCON);
    });
}
}
