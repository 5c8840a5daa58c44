// Queries on labels: type, size, dimension, orders, images; and the store's start and end.
#include "platform/database/queries.h"

#include <algorithm>
#include <utility>

#include "platform/database/objects.h"
#include "platform/database/option_sets.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk::db;

namespace qrk::db {

QrkObject* walk_to_equation(int32_t label, int32_t equation_type, QrkObject** refused) {
    *refused = nullptr;
    QrkObject* o = Store::find(label);
    // At most three objects are examined, the start and two reached through links, so links that
    // form a loop cannot keep the walk going.
    for (int depth = 0; o != nullptr && depth < 3; ++depth) {
        if (o->type() == equation_type)
            return o;
        // Oriented objects and faces link through one attribute, limited ones and edges through
        // another. Curves and patches are not kept apart here: a curve walked for KTDEQ2 ends at
        // its KTDEQ1 equation, which falls to the default and is refused.
        switch (o->type()) {
        case KTDOCV:
        case KTDOPA:
        case KTCFAC:
            o = Store::find(o->int_value(W_PTR_RELDAT));
            break;
        case KTDLCV:
        case KTDLPA:
        case KTCEDG:
            o = Store::find(o->int_value(W_PTR_HERDAT));
            break;
        default:
            *refused = o;
            return nullptr;
        }
    }
    // Reached when a label names no object or the three looks are used up. *refused is still null,
    // so equation_of leaves no status in these cases.
    return nullptr;
}

int32_t space_dimension(QrkObject& object) {
    const Attribute* a = object.attribute(W_INT_SPADIM);
    // Any object with a non-empty W_INT_SPADIM answers, whatever its type; the others get the
    // status and 0.
    if (a == nullptr || a->ints().empty()) {
        object.report_failure(wrong_type);
        return 0;
    }
    return a->ints().front();
}

int32_t element_count(QrkObject& object) {
    // Option sets come first because their items sit in a vector of their own, not in an attribute
    // the switch could measure. as_const picks the overload that returns a pointer to const.
    if (const OptionSet* set = std::as_const(object).as_option_set())
        return static_cast<int32_t>(set->items().size());
    switch (object.type()) {
    case KTDFLT:
        return static_cast<int32_t>(object.reals(W_ARR_FLOAT).size());
    case KTDINT:
        return static_cast<int32_t>(object.ints(W_ARR_INTGER).size());
    // From here down the types all keep their parts as labels in W_ARR_LABELS, so one count serves
    // them. Only direct parts count, not the parts of those parts.
    case KTDLIS:
    case KTDCLL:
    case KTDRMU:
    case KTDMXL:
    case KTDACV:
    case KTDAPA:
    case KTCSOL:
    case KTCSHL:
    case KTCENV:
    case KTCFAC:
    case KTCBND:
        return static_cast<int32_t>(object.ints(W_ARR_LABELS).size());
    // A new type that has a count must be added above, or it ends here with a status and 0.
    default:
        object.report_failure(wrong_type);
        return 0;
    }
}

// Adds the status to walk_to_equation. It goes on the object where the walk stopped, which can lie
// further along than the one label names.
const QrkObject* equation_of(int32_t label, int32_t equation_type) {
    QrkObject* refused = nullptr;
    const QrkObject* equation = walk_to_equation(label, equation_type, &refused);
    if (refused != nullptr)
        refused->report_failure(wrong_type);
    return equation;
}

} // namespace qrk::db

namespace {

int32_t curve_order(int32_t label) {
    const QrkObject* e = equation_of(label, KTDEQ1);
    return e != nullptr ? e->int_value(W_INT_UORDER) : 0;
}

void patch_orders(int32_t label, int32_t* nu, int32_t* nv) {
    const QrkObject* e = equation_of(label, KTDEQ2);
    *nu = e != nullptr ? e->int_value(W_INT_UORDER) : 0;
    *nv = e != nullptr ? e->int_value(W_INT_VORDER) : 0;
}

} // namespace

extern "C" {

void wdkini(int32_t* status) {
    qrk::rt::guard_status("WDKINI", status, 1, [&] { *status = 0; });
}

void wdkend(int32_t* status) {
    qrk::rt::guard_status("WDKEND", status, 1, [&] {
        // Cleared before the status is set, so 0 is reported only once the clearing has returned.
        Store::clear();
        *status = 0;
    });
}

int32_t wdntyp(const int32_t* label) {
    return qrk::rt::guard(
        "WDNTYP", int32_t{0}, [&] { return wdntypc(*label); }, qrk::db::read_failure);
}

int32_t wdntypc(int32_t label) {
    return qrk::rt::guard(
        "WDNTYPC", int32_t{0},
        [&] {
            const QrkObject* o = Store::find(label);
            return o != nullptr ? o->type() : 0;
        },
        qrk::db::read_failure);
}

int32_t wdnsiz(const int32_t* label) {
    return qrk::rt::guard(
        "WDNSIZ", int32_t{0}, [&] { return wdnsizc(*label); }, qrk::db::read_failure);
}

int32_t wdnsizc(int32_t label) {
    return qrk::rt::guard(
        "WDNSIZC", int32_t{0},
        [&] {
            QrkObject* o = Store::find(label);
            // With no object there is nothing to carry a status, so a missing label gives a bare
            // 0.
            return o != nullptr ? element_count(*o) : 0;
        },
        qrk::db::read_failure);
}

int32_t wdndim(const int32_t* label) {
    return qrk::rt::guard(
        "WDNDIM", int32_t{0}, [&] { return wdndimc(*label); }, qrk::db::read_failure);
}

int32_t wdndimc(int32_t label) {
    return qrk::rt::guard(
        "WDNDIMC", int32_t{0},
        [&] {
            QrkObject* o = Store::find(label);
            return o != nullptr ? space_dimension(*o) : 0;
        },
        qrk::db::read_failure);
}

int32_t wdnord(const int32_t* label) {
    return qrk::rt::guard(
        "WDNORD", int32_t{0},
        [&] {
            QrkObject* o = Store::find(*label);
            // A missing object takes this path too: curve_order walks from the label, finds
            // nothing and returns 0.
            if (o == nullptr || o->type() != KTDACV)
                return curve_order(*label);
            int32_t order = 0;
            // Constituents of orders 4, 6 and 3 give 6. One without a curve equation counts as 0
            // and may get the status itself, not the aggregate; an aggregate with no constituents
            // gives 0.
            for (const int32_t constituent : o->ints(W_ARR_LABELS))
                order = std::max(order, curve_order(constituent));
            return order;
        },
        qrk::db::read_failure);
}

void wdrord(const int32_t* label, int32_t* nu, int32_t* nv) {
    qrk::db::guard_object("WDRORD", *label, qrk::db::read_failure,
                          [&] { wdrordc(*label, nu, nv); });
}

void wdrordc(int32_t label, int32_t* nu, int32_t* nv) {
    qrk::db::guard_object("WDRORDC", label, qrk::db::read_failure, [&] {
        QrkObject* o = Store::find(label);
        *nu = 0;
        *nv = 0;
        if (o == nullptr)
            return;
        // Anything but an aggregate patch goes straight to the walk, which also marks objects of
        // an unsuitable type.
        if (o->type() != KTDAPA) {
            patch_orders(label, nu, nv);
            return;
        }
        // The two maxima are taken separately: constituents of orders (4, 2) and (3, 5) give (4,
        // 5), a pair that neither has.
        for (const int32_t constituent : o->ints(W_ARR_LABELS)) {
            int32_t u = 0;
            int32_t v = 0;
            patch_orders(constituent, &u, &v);
            *nu = std::max(*nu, u);
            *nv = std::max(*nv, v);
        }
    });
}

int32_t wdnima(const int32_t* label) {
    return qrk::rt::guard(
        "WDNIMA", int32_t{0},
        [&] {
            // Only points and oriented curves are accepted; the count is the length of their
            // W_ARR_IMAGES list.
            QrkObject* o = Store::find_typed(*label, {KTDXYZ, KTDOCV});
            return o != nullptr ? static_cast<int32_t>(o->ints(W_ARR_IMAGES).size()) : 0;
        },
        qrk::db::read_failure);
}
}
