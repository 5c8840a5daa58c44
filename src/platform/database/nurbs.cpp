// NURBS curves and surfaces of the database.
#include "platform/database/nurbs.h"

#include <array>
#include <span>

#include "platform/database/objects.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk::db;

namespace {

// Builds NURBS curve and surface objects in the store and reads their parts back. A creator first
// checks the labels it is given, and creates the object only once they pass, so a refused argument
// leaves no half-filled object behind. It then records the dimensions, the labels held, the orders
// and the parameter box. Both surface creators go through make_surface, while the curve creator
// does its own checks. The readers look the object up by type and copy the same fields out.
bool is_float_list(int32_t label) {
    const QrkObject* o = Store::find(label);
    return o != nullptr && o->type() == KTDFLT && !o->is_open();
}

// The common dimension of the points a closed list of the type holds; 0 when it is no such
// list, holds something else or mixes dimensions.
int32_t point_dimension(int32_t list, int32_t type) {
    const QrkObject* o = Store::find(list);
    if (o == nullptr || o->type() != type || o->is_open())
        return 0;
    // 0 stands for no point seen yet, so the first point sets the dimension and an empty list
    // answers 0. Dimensions 3, 3, 2 answer 0 at the third point.
    int32_t dim = 0;
    for (const int32_t label : o->ints(W_ARR_LABELS)) {
        const QrkObject* p = Store::find(label);
        if (p == nullptr || p->type() != KTDXYZ)
            return 0;
        const int32_t d = p->int_value(W_INT_SPADIM);
        if (dim != 0 && d != dim)
            return 0;
        dim = d;
    }
    return dim;
}

// A closed list of the type holding points only; their dimensions are the conversion's to judge.
bool holds_points(int32_t list, int32_t type) {
    // The empty test is needed here because the loop below would accept a list with no elements.
    const QrkObject* o = Store::find(list);
    if (o == nullptr || o->type() != type || o->is_open() || o->ints(W_ARR_LABELS).empty())
        return false;
    for (const int32_t label : o->ints(W_ARR_LABELS)) {
        const QrkObject* p = Store::find(label);
        if (p == nullptr || p->type() != KTDXYZ)
            return false;
    }
    return true;
}

// A patch equation of dimension 1, the form a surface's weights take.
bool is_weight_patch(int32_t label) {
    const QrkObject* o = Store::find(label);
    return o != nullptr && o->type() == KTDEQ2 && o->int_value(W_INT_SPADIM) == 1;
}

int32_t make_surface(int32_t poles, int32_t weights, int32_t u_knots, int32_t v_knots,
                     int32_t u_order, int32_t v_order, const double* box) {
    // The checks run in argument order, so the first bad argument decides the error. Both knot
    // lists answer 103 because wdlnbs takes them as one array, its third argument.
    if (!holds_points(poles, KTDMXL))
        return error_label(101);
    // Weights are optional: label 0 skips the check. Any other label must name a patch equation of
    // dimension 1, whereas a curve takes its weights as a float list.
    if (weights != 0 && !is_weight_patch(weights))
        return error_label(102);
    if (!is_float_list(u_knots) || !is_float_list(v_knots))
        return error_label(103);
    const int32_t label = Store::create(KTDNBS);
    // The new label is looked up before use; finding no object means the creation failed, and the
    // caller gets the write_failure error label instead.
    QrkObject* o = Store::find(label);
    if (o == nullptr)
        return error_label(write_failure);
    // The space dimension is always 3 here, whatever the poles' own dimensions, which holds_points
    // does not compare. A curve records the dimension found in its poles.
    o->set_int(W_INT_SPADIM, 3);
    o->set_int(W_INT_PARDIM, 2);
    hold(*o, W_LBL_MXLPNT, poles);
    hold(*o, W_LBL_WEIGHT, weights);
    hold(*o, W_LBL_U_KNOT, u_knots);
    hold(*o, W_LBL_V_KNOT, v_knots);
    o->set_int(W_INT_UORDER, u_order);
    o->set_int(W_INT_VORDER, v_order);
    o->set_reals(W_ARR_UV_BOX, std::span<const double>(box, 4));
    return label;
}

} // namespace

extern "C" {

int32_t wdlnbc(const int32_t* poles, const int32_t* weights, const int32_t* knots,
               const int32_t* order, const double* range) {
    return guard_creator("WDLNBC", [&] {
        const int32_t dim = point_dimension(*poles, KTDLIS);
        // This one test also refuses the 0 that point_dimension answers for a wrong, open, empty
        // or mixed list.
        if (dim != 2 && dim != 3)
            return error_label(101);
        if (*weights != 0 && !is_float_list(*weights))
            return error_label(102);
        if (!is_float_list(*knots))
            return error_label(103);
        const int32_t label = Store::create(KTDNBC);
        QrkObject* o = Store::find(label);
        if (o == nullptr)
            return error_label(write_failure);
        o->set_int(W_INT_SPADIM, dim);
        o->set_int(W_INT_PARDIM, 1);
        hold(*o, W_LBL_LSTPNT, *poles);
        hold(*o, W_LBL_WEIGHT, *weights);
        hold(*o, W_LBL_U_KNOT, *knots);
        o->set_int(W_INT_UORDER, *order);
        o->set_reals(W_ARR_U_BOX, std::array<double, 2>{range[0], range[1]});
        return label;
    });
}

int32_t wdlnbs(const int32_t* poles, const int32_t* weights, const int32_t* knots,
               const int32_t* orders, const double* box) {
    return guard_creator("WDLNBS", [&] {
        // Element 0 of knots and orders is for U and element 1 for V, the order in which wdrnbs
        // gives them back.
        return make_surface(*poles, *weights, knots[0], knots[1], orders[0], orders[1], box);
    });
}

int32_t wdlnbsc(int32_t poles, int32_t weights, int32_t u_knots, int32_t v_knots, int32_t u_order,
                int32_t v_order, const double* box) {
    return guard_creator("WDLNBSC", [&] {
        return make_surface(poles, weights, u_knots, v_knots, u_order, v_order, box);
    });
}

void wdrnbc(const int32_t* curve, int32_t* poles, int32_t* weights, int32_t* knots, int32_t* order,
            double* range) {
    guard_object("WDRNBC", *curve, read_failure, [&] {
        const QrkObject* o = Store::find_typed(*curve, {KTDNBC});
        if (o == nullptr)
            return;
        const auto box = o->reals(W_ARR_U_BOX);
        // The box size is checked before any output is written, so a refusal here leaves all the
        // caller's arguments unchanged.
        if (box.size() != 2) {
            // The object is looked up again because o is a pointer to const, and the status has to
            // be left on the object itself.
            Store::find(*curve)->report_failure(read_failure);
            return;
        }
        *poles = o->int_value(W_LBL_LSTPNT);
        *weights = o->int_value(W_LBL_WEIGHT);
        *knots = o->int_value(W_LBL_U_KNOT);
        *order = o->int_value(W_INT_UORDER);
        range[0] = box[0];
        range[1] = box[1];
    });
}

void wdrnbs(const int32_t* surface, int32_t* poles, int32_t* weights, int32_t* knots,
            int32_t* orders, double* box) {
    guard_object("WDRNBS", *surface, read_failure, [&] {
        const QrkObject* o = Store::find_typed(*surface, {KTDNBS});
        if (o == nullptr)
            return;
        const auto uv = o->reals(W_ARR_UV_BOX);
        // As for the curve, nothing is written unless the box holds the four reals that
        // make_surface stores.
        if (uv.size() != 4) {
            Store::find(*surface)->report_failure(read_failure);
            return;
        }
        *poles = o->int_value(W_LBL_MXLPNT);
        *weights = o->int_value(W_LBL_WEIGHT);
        knots[0] = o->int_value(W_LBL_U_KNOT);
        knots[1] = o->int_value(W_LBL_V_KNOT);
        orders[0] = o->int_value(W_INT_UORDER);
        orders[1] = o->int_value(W_INT_VORDER);
        for (int k = 0; k < 4; ++k)
            box[k] = uv[static_cast<std::size_t>(k)];
    });
}
}
