// Classical topology objects.
#include "platform/database/topology.h"

#include <algorithm>
#include <array>
#include <span>

#include "platform/database/fog_topology.h"
#include "platform/database/objects.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk::db;

namespace {

// Shared by the five opening entries. The label goes to the caller's variable at once, and the
// entry's own assignment then stores the same label, or the error label if the guard had to stop
// an exception.
void open_new(int32_t type, int32_t* label) {
    *label = Store::create(type);
    QrkObject* o = Store::find(*label);
    if (o == nullptr) {
        *label = error_label(write_failure);
        return;
    }
    // The part list starts empty and the object open, which is the state closing() asks for.
    o->set_ints(W_ARR_LABELS, {});
    o->set_open(true);
}

// The open object of the type, or null after setting its status.
QrkObject* closing(int32_t label, int32_t type) {
    QrkObject* o = Store::find_typed(label, {type});
    // An object already closed is refused here, so closing twice leaves a status on it and changes
    // nothing else.
    if (o != nullptr && !o->is_open()) {
        o->report_failure(write_failure);
        return nullptr;
    }
    return o;
}

// The parts an object of the type holds, with its count, when they fit the caller's capacity;
// the object when read, else null with its status set and nothing written.
const QrkObject* read_parts(int32_t label, int32_t type, int32_t* count, int32_t* parts) {
    QrkObject* o = Store::find_typed(label, {type});
    if (o == nullptr)
        return nullptr;
    const auto held = o->ints(W_ARR_LABELS);
    // The negative test comes first because the conversion to an unsigned size would turn -1 into
    // a huge capacity. With room for 4 and 6 parts held, the call fails and count stays 4; a
    // capacity of 0 is accepted when nothing is held.
    if (*count < 0 || held.size() > static_cast<std::size_t>(*count)) {
        o->report_failure(read_failure);
        return nullptr;
    }
    std::copy(held.begin(), held.end(), parts);
    *count = static_cast<int32_t>(held.size());
    return o;
}

} // namespace

extern "C" {

// The equation is checked before anything is created, so a bad one leaves no half-filled edge in
// the store. It is the fourth argument, hence 104; the warping, adjacency and range are stored as
// given.
int32_t wdledg(const int32_t* warping, const int32_t* adjacency, const double* range,
               const int32_t* equation) {
    return qrk::db::guard_creator("WDLEDG", [&] {
        const QrkObject* e = Store::find(*equation);
        if (e == nullptr || e->type() != KTDEQ1)
            return error_label(104);
        const int32_t label = Store::create(KTCEDG);
        QrkObject* o = Store::find(label);
        if (o == nullptr)
            return error_label(write_failure);
        // The space dimension comes from the curve equation, while the parameter dimension is 1
        // for an edge and 2 for a face.
        o->set_int(W_INT_SPADIM, e->int_value(W_INT_SPADIM));
        o->set_int(W_INT_PARDIM, 1);
        o->set_int(W_COD_WARPIN, *warping);
        o->set_int(W_COD_GEOCON, *adjacency);
        o->set_reals(W_ARR_U_BOX, std::array<double, 2>{range[0], range[1]});
        hold(*o, W_PTR_HERDAT, *equation);
        return label;
    });
}

void wdredg(const int32_t* edge, int32_t* warping, int32_t* adjacency, double* range,
            int32_t* equation) {
    qrk::db::guard_object("WDREDG", *edge, qrk::db::read_failure, [&] {
        QrkObject* o = Store::find_typed(*edge, {KTCEDG});
        if (o == nullptr)
            return;
        const auto box = o->reals(W_ARR_U_BOX);
        // Tested before the first output is written, so an edge without its two bounds leaves the
        // caller's variables as they were.
        if (box.size() != 2) {
            o->report_failure(read_failure);
            return;
        }
        *warping = o->int_value(W_COD_WARPIN);
        *adjacency = o->int_value(W_COD_GEOCON);
        range[0] = box[0];
        range[1] = box[1];
        *equation = o->int_value(W_PTR_HERDAT);
    });
}

// Arguments are tested in order and the first bad one decides the code: with a wrong edge and a
// wrong orientation the answer carries 101, not 103. Creation starts only when all three pass.
int32_t wdlsar(const int32_t* edge, const int32_t* equation, const int32_t* orientation) {
    return qrk::db::guard_creator("WDLSAR", [&] {
        if (!has_type(*edge, KTCEDG))
            return error_label(101);
        if (!has_type(*equation, KTDEQ1))
            return error_label(102);
        if (*orientation != W_CST_SAME && *orientation != W_CST_REVERS)
            return error_label(103);
        const int32_t label = Store::create(KTCSAR);
        QrkObject* o = Store::find(label);
        if (o == nullptr)
            return error_label(write_failure);
        // The edge goes under W_PTR_RELDAT and the curve equation under W_PTR_HERDAT, the pairing
        // wdrsar reads back.
        hold(*o, W_PTR_RELDAT, *edge);
        hold(*o, W_PTR_HERDAT, *equation);
        o->set_int(W_COD_ORIENT, *orientation);
        return label;
    });
}

void wdrsar(const int32_t* side, int32_t* edge, int32_t* equation, int32_t* orientation) {
    qrk::db::guard_object("WDRSAR", *side, qrk::db::read_failure, [&] {
        // With another type of object the three outputs keep their values.
        if (const QrkObject* o = Store::find_typed(*side, {KTCSAR})) {
            *edge = o->int_value(W_PTR_RELDAT);
            *equation = o->int_value(W_PTR_HERDAT);
            *orientation = o->int_value(W_COD_ORIENT);
        }
    });
}

void wdobnd(int32_t* boundary) {
    *boundary = qrk::db::guard_creator("WDOBND", [&] {
        // An error label from open_new passes through unchanged, so the caller tests the label
        // itself.
        open_new(KTCBND, boundary);
        return *boundary;
    });
}

void wdxbnd(const int32_t* boundary) {
    qrk::db::guard_object("WDXBND", *boundary, qrk::db::write_failure, [&] {
        // Only the open flag changes; neither the number nor the type of the sides is tested at
        // this point.
        if (QrkObject* o = closing(*boundary, KTCBND))
            o->set_open(false);
    });
}

void wdofac(int32_t* face) {
    *face = qrk::db::guard_creator("WDOFAC", [&] {
        open_new(KTCFAC, face);
        return *face;
    });
}

// A face gets its equation and orientation here, at closing, rather than at opening. Both are
// checked before the first write, so after a bad argument the face is still open and unchanged,
// and the call can be repeated with good ones.
void wdxfac(const int32_t* face, const int32_t* orientation, const int32_t* warping,
            const int32_t* equation) {
    qrk::db::guard_object("WDXFAC", *face, qrk::db::write_failure, [&] {
        QrkObject* o = closing(*face, KTCFAC);
        if (o == nullptr)
            return;
        const QrkObject* e = Store::find(*equation);
        if (e == nullptr || e->type() != KTDEQ2 ||
            (*orientation != W_CST_SAME && *orientation != W_CST_REVERS)) {
            o->report_failure(write_failure);
            return;
        }
        o->set_int(W_INT_SPADIM, e->int_value(W_INT_SPADIM));
        o->set_int(W_INT_PARDIM, 2);
        o->set_int(W_COD_ORIENT, *orientation);
        o->set_int(W_COD_WARPIN, *warping);
        // A face keeps its equation under W_PTR_RELDAT, where an edge uses W_PTR_HERDAT; wdrfac
        // relies on this.
        hold(*o, W_PTR_RELDAT, *equation);
        // The flag falls last, once the face has received its data.
        o->set_open(false);
    });
}

void wdoenv(int32_t* envelope) {
    *envelope = qrk::db::guard_creator("WDOENV", [&] {
        open_new(KTCENV, envelope);
        return *envelope;
    });
}

void wdxenv(const int32_t* envelope) {
    qrk::db::guard_object("WDXENV", *envelope, qrk::db::write_failure, [&] {
        if (QrkObject* o = closing(*envelope, KTCENV))
            o->set_open(false);
    });
}

void wdoshl(int32_t* shell) {
    *shell = qrk::db::guard_creator("WDOSHL", [&] {
        open_new(KTCSHL, shell);
        return *shell;
    });
}

void wdxshl(const int32_t* shell, const int32_t* warping) {
    qrk::db::guard_object("WDXSHL", *shell, qrk::db::write_failure, [&] {
        if (QrkObject* o = closing(*shell, KTCSHL)) {
            // The warping code is stored as given, with no range test, before the shell is marked
            // closed.
            o->set_int(W_COD_WARPIN, *warping);
            o->set_open(false);
        }
    });
}

void wdosld(int32_t* solid) {
    *solid = qrk::db::guard_creator("WDOSLD", [&] {
        open_new(KTCSOL, solid);
        return *solid;
    });
}

void wdxsld(const int32_t* solid, const int32_t* warping) {
    qrk::db::guard_object("WDXSLD", *solid, qrk::db::write_failure, [&] {
        // The same steps as for a shell, on a solid. A wrong type or a solid already closed gives
        // null, and its warping code is left alone.
        if (QrkObject* o = closing(*solid, KTCSOL)) {
            o->set_int(W_COD_WARPIN, *warping);
            o->set_open(false);
        }
    });
}
}

extern "C" {

void wdrshl(const int32_t* shell, int32_t* warping, int32_t* count, int32_t* faces) {
    qrk::db::guard_object("WDRSHL", *shell, qrk::db::read_failure, [&] {
        // The warping code is written only after the faces fitted, so a capacity that is too small
        // leaves all three outputs untouched.
        if (const QrkObject* o = read_parts(*shell, KTCSHL, count, faces))
            *warping = o->int_value(W_COD_WARPIN);
    });
}

void wdrfac(const int32_t* face, int32_t* orientation, int32_t* other, int32_t* count,
            int32_t* boundaries, int32_t* equation) {
    qrk::db::guard_object("WDRFAC", *face, qrk::db::read_failure, [&] {
        // The boundaries are read first, since their number is what can fail; the single values
        // follow only on success.
        if (const QrkObject* o = read_parts(*face, KTCFAC, count, boundaries)) {
            *orientation = o->int_value(W_COD_ORIENT);
            *other = 0;
            *equation = o->int_value(W_PTR_RELDAT);
        }
    });
}

void wdrbnd(const int32_t* boundary, int32_t* count, int32_t* sides) {
    // A boundary has nothing to give beyond its sides, so the object returned is not needed; a
    // failure is already marked on it by read_parts.
    qrk::db::guard_object("WDRBND", *boundary, qrk::db::read_failure,
                          [&] { read_parts(*boundary, KTCBND, count, sides); });
}

void wdrenv(const int32_t* envelope, int32_t* count, int32_t* faces) {
    qrk::db::guard_object("WDRENV", *envelope, qrk::db::read_failure,
                          [&] { read_parts(*envelope, KTCENV, count, faces); });
}

// Makes in one call what wdoshl, wdwlis and wdxshl do in steps, but tests the type of each face
// beforehand.
int32_t wdlshl(const int32_t* warping, const int32_t* n, const int32_t* faces) {
    return qrk::db::guard_creator("WDLSHL", [&] {
        // Must come before the span, whose length would become huge if a negative n were
        // converted. An n of 0 passes and gives a span of no faces.
        if (*n < 0)
            return error_label(102);
        const std::span<const int32_t> held(faces, static_cast<std::size_t>(*n));
        if (!all_have_type(held, KTCFAC))
            return error_label(103);
        // The holder is made only when the labels have passed, so a bad label creates no shell.
        QrkObject* o = make_holder(KTCSHL, held);
        if (o == nullptr)
            return error_label(write_failure);
        o->set_int(W_COD_WARPIN, *warping);
        return o->label();
    });
}
}
