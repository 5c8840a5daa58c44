// Creators of geometric objects.
#include "platform/database/geometry_writers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/database/lists.h"
#include "platform/database/objects.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/ranges.h"

using namespace qrk::db;

namespace {

// Bounds the reals an equation may hold, so that a wild order cannot exhaust memory.
constexpr int64_t max_coefficient_reals = int64_t{1} << 24;

// The readers promise that arrays of 3 reals hold any point or corner, so nothing above 3 may be
// stored. The lower bound also matters: callers cast dim to an unsigned size, where a negative
// value would become huge.
bool valid_dim(int32_t dim) {
    return dim >= 1 && dim <= 3;
}

// Reads n reals straight from the caller's array, so n must be bounded first. wdleq1 and wdleq2c
// check their counts before they come here.
bool finite_reals(const double* values, std::size_t n) {
    return qrk::rt::all_finite({values, n});
}

bool is_orientation(int32_t code) {
    return code == W_CST_SAME || code == W_CST_REVERS;
}

// A new object and its label; object null when the store is full.
struct Made {
    // Is 0 when creation failed, so callers test object and then return error_label(write_failure)
    // rather than this value.
    int32_t label;
    // Points at the object in the store; nothing in these creators frees it.
    QrkObject* object;
};

Made make(int32_t type) {
    QrkObject* o = Store::create_object(type);
    return {o != nullptr ? o->label() : 0, o};
}

// In increasing number, so that each lands last in the object's table.
void set_dims(QrkObject& o, int32_t space, int32_t parametric) {
    o.set_int(W_INT_PARDIM, parametric);
    o.set_int(W_INT_SPADIM, space);
}

// The same, as the first writes on an object just made.
void set_new_dims(QrkObject& o, int32_t space, int32_t parametric) {
    o.set_new_int(W_INT_PARDIM, parametric);
    o.set_new_int(W_INT_SPADIM, space);
}

// Expects dim, nu and nv already checked by the caller. Point equations pass nu = nv = 1 and curve
// equations nv = 1, so one product gives the number of reals for the three types.
int32_t make_equation(int32_t type, int32_t dim, int32_t nu, int32_t nv,
                      const double* coefficients) {
    const Made m = make(type);
    if (m.object == nullptr)
        return error_label(write_failure);
    // Each factor is widened before multiplying, so the product is not formed in 32 bits. With dim
    // 3, nu 4 and nv 2, 24 reals are taken from coefficients.
    const auto n =
        static_cast<std::size_t>(dim) * static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv);
    // The parametric dimension follows from the type: 0 for a point, 1 for a curve, 2 for a patch.
    set_new_dims(*m.object, dim, type == KTDEQ0 ? 0 : (type == KTDEQ1 ? 1 : 2));
    if (type != KTDEQ0)
        m.object->set_new_int(W_INT_UORDER, nu);
    if (type == KTDEQ2) {
        // The order in v comes after the coefficients in number: the general writer places them.
        m.object->set_new_int(W_INT_VORDER, nv);
        m.object->set_reals(W_EQU_PARAME, {coefficients, n});
    } else {
        m.object->set_new_reals(W_EQU_PARAME, {coefficients, n});
    }
    return m.label;
}

// The point and its equation made together, each written whole as it is made: an operator's
// result makes a few at each call.
int32_t make_point(int32_t dim, const double* coordinates) {
    // Tested before anything is created, so a refused dimension leaves no object behind.
    if (!valid_dim(dim))
        return error_label(101);
    const Made e = make(KTDEQ0);
    if (e.object != nullptr) {
        e.object->set_new_ints({{W_INT_PARDIM, 0}, {W_INT_SPADIM, dim}});
        e.object->set_new_reals(W_EQU_PARAME, {coordinates, static_cast<std::size_t>(dim)});
    }
    const Made m = make(KTDXYZ);
    // One test covers both creations, because a point without its equation is of no use. Either
    // failure gives the same error label.
    if (m.object == nullptr || e.object == nullptr)
        return error_label(write_failure);
    // The equation's label goes in as a plain integer among the first writes, not through hold,
    // which is why the reference is counted by hand on the next line.
    m.object->set_new_ints({{W_INT_PARDIM, 0}, {W_INT_SPADIM, dim}, {W_PTR_HERDAT, e.label}});
    e.object->change_ref_count(1);
    return m.label;
}

// Gives the array its full length at once, with -1 in each of the n places.
void set_codes(QrkObject& o, int32_t attr, std::size_t n) {
    o.set_ints(attr, std::vector<int32_t>(n, -1));
}

// The common dimension of oriented constituents, 0 when they differ or there are none.
int32_t common_dim(std::span<const int32_t> labels) {
    // 0 also stands for "no constituent seen yet", which is why an empty span returns 0.
    // Dimensions 3, 3, 2 return 0 at the third label; 3, 3, 3 return 3.
    int32_t dim = 0;
    for (const int32_t label : labels) {
        const int32_t d = Store::find(label)->int_value(W_INT_SPADIM);
        if (dim != 0 && d != dim)
            return 0;
        dim = d;
    }
    return dim;
}

// A closed float list of n values, all finite (a NaN would pass every later range test).
bool float_list_of_size(int32_t label, std::size_t n) {
    const QrkObject* o = Store::find(label);
    // The order of the tests matters: null is excluded first, then the type, before the reals are
    // read. The size must match exactly, so a list that is too long is refused as well.
    return o != nullptr && o->type() == KTDFLT && !o->is_open() &&
           o->reals(W_ARR_FLOAT).size() == n && qrk::rt::all_finite(o->reals(W_ARR_FLOAT));
}

// A closed float list of n strictly increasing values.
bool increasing_list(int32_t label, std::size_t n) {
    if (!float_list_of_size(label, n))
        return false;
    const auto values = Store::find(label)->reals(W_ARR_FLOAT);
    // Looks for a neighbouring pair whose left value is greater than or equal to the right one, so
    // equal neighbours fail too: 0, 1, 2 passes and 0, 1, 1 does not.
    return std::adjacent_find(values.begin(), values.end(), std::greater_equal<>()) == values.end();
}

// What an aggregate patch holding its patches in W_ARR_LABELS needs besides: its grid, its
// parameter lists, dimensions and continuity codes.
void complete_patch(QrkObject& patch, int32_t grid, int32_t u_parameters, int32_t v_parameters,
                    int32_t dim) {
    // The grid must already be known to be a label matrix: wdlapa and wdxapa test its type before
    // calling, and the pointer is used here without another check.
    const QrkObject* g = Store::find(grid);
    const int32_t rows = g->int_value(W_NBR_ROWS);
    const int32_t columns = g->int_value(W_NBR_COLUMN);
    // The space dimension is the one shared by the patches; the parametric one is 2, for u and v.
    set_dims(patch, dim, 2);
    hold(patch, W_PTR_HERDAT, grid);
    hold(patch, W_LBL_U_PARA, u_parameters);
    hold(patch, W_LBL_V_PARA, v_parameters);
    patch.set_int(W_NBR_ROWS, rows);
    patch.set_int(W_NBR_COLUMN, columns);
    // Rows go with u and columns with v, for the codes as for the parameter lists. A grid of 2
    // rows and 3 columns gets 2 codes in both U arrays and 3 in both V arrays, beside lists of 3
    // and 4 parameters.
    set_codes(patch, W_ARR_GCON_U, static_cast<std::size_t>(rows));
    set_codes(patch, W_ARR_CCON_U, static_cast<std::size_t>(rows));
    set_codes(patch, W_ARR_GCON_V, static_cast<std::size_t>(columns));
    set_codes(patch, W_ARR_CCON_V, static_cast<std::size_t>(columns));
}

// Shared by wdllcc and wdllcf, which differ in the type they ask for. The object starts with its
// point and dimension; the wdwcc and wdwcf writers add the other items later.
int32_t make_local_characteristics(int32_t type, int32_t point) {
    const QrkObject* p = Store::find(point);
    if (p == nullptr || p->type() != KTDXYZ)
        return error_label(101);
    const Made m = make(type);
    if (m.object == nullptr)
        return error_label(write_failure);
    // Copied from the point, so that the dimension can be read without going through it.
    m.object->set_new_int(W_INT_SPADIM, p->int_value(W_INT_SPADIM));
    hold(*m.object, W_LBL_COOR, point);
    return m.label;
}

// Writes items of a local-characteristics object, each of the type it must have.
void write_items(int32_t label, int32_t type,
                 std::initializer_list<std::array<int32_t, 3>> items /* attr, item, type */) {
    QrkObject* o = Store::find_typed(label, {type});
    if (o == nullptr)
        return;
    // Each item is looked up once: the check keeps what the holding then counts on.
    std::array<QrkObject*, 4> held{};
    std::size_t k = 0;
    for (const auto& [attr, item, item_type] : items) {
        QrkObject* i = Store::find(item);
        if (i == nullptr || i->type() != item_type) {
            // The failure is set on the object being completed, not on the faulty item, and
            // nothing has been written at this stage.
            o->report_failure(write_failure);
            return;
        }
        // Room for 4 items, the number wdwcf2 passes. The checked access throws if a caller ever
        // lists more, so enlarge the array before adding a fifth.
        held.at(k++) = i;
    }
    // Restarts the index so that held[k] matches the items again, as both loops go through them in
    // the same order.
    k = 0;
    for (const auto& [attr, item, item_type] : items) {
        o->set_int(attr, item);
        // set_int stores a bare label, so the object's reference to the item is counted here.
        held[k++]->change_ref_count(1);
    }
}

} // namespace

extern "C" {

int32_t wdleq0(const int32_t* dim, const double* coordinates) {
    return qrk::db::guard_creator("WDLEQ0", [&] {
        if (!valid_dim(*dim))
            return error_label(101);
        // Orders of 1 and 1 make the number of reals equal to dim. Neither order is stored for
        // this type.
        return make_equation(KTDEQ0, *dim, 1, 1, coordinates);
    });
}

int32_t wdleq1(const int32_t* dim, const int32_t* ncoef, const double* coefficients) {
    return qrk::db::guard_creator("WDLEQ1", [&] {
        if (!valid_dim(*dim))
            return error_label(101);
        // The product is formed in 64 bits, so a large ncoef cannot wrap round and pass. In
        // dimension 3 the largest count accepted is 5592405, as 3 x 5592405 = 16777215 is just
        // under the bound of 16777216.
        if (*ncoef < 1 || int64_t{*dim} * *ncoef > max_coefficient_reals)
            return error_label(102);
        // Comes after the count test, which limits how far the caller's array is read.
        if (!finite_reals(coefficients,
                          static_cast<std::size_t>(*dim) * static_cast<std::size_t>(*ncoef)))
            return error_label(103);
        return make_equation(KTDEQ1, *dim, *ncoef, 1, coefficients);
    });
}

int32_t wdleq2(const int32_t* dim, const int32_t* nu, const int32_t* nv,
               const double* coefficients) {
    // The pointers are read inside the guarded call, and the by-value form does the checking, so
    // both forms give the same error labels.
    return qrk::db::guard_creator("WDLEQ2", [&] { return wdleq2c(*dim, *nu, *nv, coefficients); });
}

int32_t wdleq2c(int32_t dim, int32_t nu, int32_t nv, const double* coefficients) {
    return qrk::db::guard_creator("WDLEQ2C", [&] {
        if (!valid_dim(dim))
            return error_label(101);
        // Bounding dim x nu alone does two things: it blames nu when nu is already too large, and
        // it keeps the next product within 64 bits, since at most 2^24 is then multiplied by a
        // 32-bit nv.
        if (nu < 1 || int64_t{dim} * nu > max_coefficient_reals)
            return error_label(102);
        // For example, dim 3, nu 2000 and nv 3000 would need 18000000 reals, above the bound of
        // 16777216, and gives 102 + 1 = 103, although nu passed on its own.
        if (nv < 1 || int64_t{dim} * nu * nv > max_coefficient_reals)
            return error_label(103);
        if (!finite_reals(coefficients, static_cast<std::size_t>(int64_t{dim} * nu * nv)))
            return error_label(104);
        return make_equation(KTDEQ2, dim, nu, nv, coefficients);
    });
}

int32_t wdlcoo(const int32_t* dim, const double* coordinates) {
    return qrk::db::guard_creator("WDLCOO", [&] { return make_point(*dim, coordinates); });
}

int32_t wdlcooc(int32_t dim, const double* coordinates) {
    return qrk::db::guard_creator("WDLCOOC", [&] { return make_point(dim, coordinates); });
}

int32_t wdlxyz(const int32_t* dim, const double* x, const double* y, const double* z) {
    return qrk::db::guard_creator("WDLXYZ", [&] {
        // The three pointers are read whatever the dimension, so z must point to a real even when
        // dim is 2. make_point then stores the first dim values and ignores the rest.
        const std::array<double, 3> coordinates{*x, *y, *z};
        return make_point(*dim, coordinates.data());
    });
}

int32_t wdllcv(const double* u0, const double* u1, const int32_t* equation) {
    // Error labels follow the position of the argument: 101 for u0, 102 for u1, 103 for the
    // equation. With several bad arguments the first one is reported.
    if (!std::isfinite(*u0))
        return error_label(101);
    if (!std::isfinite(*u1))
        return error_label(102);
    return qrk::db::guard_creator("WDLLCV", [&] {
        const QrkObject* e = Store::find(*equation);
        // Checked before the curve is made, so that a refusal creates nothing.
        if (e == nullptr || e->type() != KTDEQ1)
            return error_label(103);
        const Made m = make(KTDLCV);
        if (m.object == nullptr)
            return error_label(write_failure);
        // The curve takes its space dimension from its equation, so the two agree from the start.
        set_dims(*m.object, e->int_value(W_INT_SPADIM), 1);
        hold(*m.object, W_PTR_HERDAT, *equation);
        m.object->set_reals(W_ARR_U_BOX, std::array<double, 2>{*u0, *u1});
        return m.label;
    });
}

int32_t wdlocv(const int32_t* limited_curve, const int32_t* orientation) {
    return qrk::db::guard_creator("WDLOCV", [&] {
        const QrkObject* l = Store::find(*limited_curve);
        if (l == nullptr || l->type() != KTDLCV)
            return error_label(101);
        if (!is_orientation(*orientation))
            return error_label(102);
        const Made m = make(KTDOCV);
        if (m.object == nullptr)
            return error_label(write_failure);
        set_dims(*m.object, l->int_value(W_INT_SPADIM), 1);
        // The limited curve is held under W_PTR_RELDAT, whereas a limited curve holds its equation
        // under W_PTR_HERDAT. Code that walks down from an oriented curve must use a different
        // attribute at each step.
        hold(*m.object, W_PTR_RELDAT, *limited_curve);
        m.object->set_int(W_COD_ORIENT, *orientation);
        // The range is copied as it stands, also for a reversed orientation: a limited curve on 0
        // to 2 gives 0, 2 in both cases. The direction is told by W_COD_ORIENT alone.
        m.object->set_reals(W_ARR_U_BOX, l->reals(W_ARR_U_BOX));
        return m.label;
    });
}

int32_t wdllpa(const double* u_range, const double* v_range, const int32_t* equation) {
    // Both arrays must hold 2 reals, lower and upper bound in the order in which they are to be
    // stored.
    if (!finite_reals(u_range, 2))
        return error_label(101);
    if (!finite_reals(v_range, 2))
        return error_label(102);
    return qrk::db::guard_creator("WDLLPA", [&] {
        const QrkObject* e = Store::find(*equation);
        if (e == nullptr || e->type() != KTDEQ2)
            return error_label(103);
        const Made m = make(KTDLPA);
        if (m.object == nullptr)
            return error_label(write_failure);
        set_dims(*m.object, e->int_value(W_INT_SPADIM), 2);
        hold(*m.object, W_PTR_HERDAT, *equation);
        // The two ranges share one array, u first: u 0 to 1 and v 2 to 5 are stored as 0, 1, 2, 5.
        m.object->set_reals(W_ARR_UV_BOX,
                            std::array<double, 4>{u_range[0], u_range[1], v_range[0], v_range[1]});
        return m.label;
    });
}

int32_t wdlopa(const int32_t* limited_patch, const int32_t* orientation) {
    return qrk::db::guard_creator("WDLOPA", [&] {
        const QrkObject* l = Store::find(*limited_patch);
        if (l == nullptr || l->type() != KTDLPA)
            return error_label(101);
        if (!is_orientation(*orientation))
            return error_label(102);
        const Made m = make(KTDOPA);
        if (m.object == nullptr)
            return error_label(write_failure);
        set_dims(*m.object, l->int_value(W_INT_SPADIM), 2);
        hold(*m.object, W_PTR_RELDAT, *limited_patch);
        m.object->set_int(W_COD_ORIENT, *orientation);
        // As for oriented curves, the box is copied unchanged and the orientation stays a separate
        // code.
        m.object->set_reals(W_ARR_UV_BOX, l->reals(W_ARR_UV_BOX));
        return m.label;
    });
}

int32_t wdlacv(const int32_t* curves, const int32_t* parameters) {
    return qrk::db::guard_creator("WDLACV", [&] {
        const QrkObject* list = Store::find(*curves);
        // Three list types are accepted, but the list must be closed, so that its labels and the
        // parameter count checked against them are final.
        if (list == nullptr || list->is_open() ||
            (list->type() != KTDLIS && list->type() != KTDCLL && list->type() != KTDRMU))
            return error_label(101);
        const auto labels = list->ints(W_ARR_LABELS);
        const int32_t dim = common_dim(labels);
        // An empty list, a constituent that is not an oriented curve and curves of differing
        // dimensions all give 101, as the fault lies in the same argument.
        if (labels.empty() || !all_have_type(labels, KTDOCV) || dim == 0)
            return error_label(101);
        // One parameter for each junction and one for each end: 3 curves need 4 values.
        if (!float_list_of_size(*parameters, labels.size() + 1))
            return error_label(102);
        const Made m = make(KTDACV);
        if (m.object == nullptr)
            return error_label(write_failure);
        set_dims(*m.object, dim, 1);
        hold(*m.object, W_PTR_HERDAT, *curves);
        hold(*m.object, W_LBL_U_PARA, *parameters);
        // The labels are repeated on the aggregate itself, beside the held list. wdxacv reads them
        // from this same attribute when it closes a curve that was opened empty.
        m.object->set_ints(W_ARR_LABELS, labels);
        set_codes(*m.object, W_ARR_GEOCON, labels.size());
        set_codes(*m.object, W_ARR_CCON, labels.size());
        return m.label;
    });
}

void wdoacv(int32_t* acv) {
    *acv = qrk::db::guard_creator("WDOACV", [&] {
        const Made m = make(KTDACV);
        if (m.object == nullptr)
            return error_label(write_failure);
        // Starts without curves, dimensions or parameters. wdxacv refuses to close the curve while
        // this array is empty, and it writes the rest.
        m.object->set_ints(W_ARR_LABELS, {});
        m.object->set_open(true);
        return m.label;
    });
}

void wdxacv(const int32_t* acv, const int32_t* parameters) {
    qrk::db::guard_object("WDXACV", *acv, qrk::db::write_failure, [&] {
        QrkObject* o = Store::find_typed(*acv, {KTDACV});
        if (o == nullptr)
            return;
        // A copy rather than a view of the object's own array, because the labels and their number
        // are still needed while the object is being written below.
        const std::vector<int32_t> labels(o->ints(W_ARR_LABELS).begin(),
                                          o->ints(W_ARR_LABELS).end());
        const int32_t dim = common_dim(labels);
        // Any of these failures leaves the curve open with its attributes as they were, so the
        // close can be tried again once the cause is removed.
        if (!o->is_open() || labels.empty() || dim == 0 ||
            !float_list_of_size(*parameters, labels.size() + 1)) {
            o->report_failure(write_failure);
            return;
        }
        // Gives a curve built step by step the same form as one made by wdlacv, which holds a list
        // under W_PTR_HERDAT.
        const int32_t list = make_label_list(KTDLIS, labels);
        // The creator may return an error label instead of a list, so the result is tested by type
        // before it is held.
        if (!has_type(list, KTDLIS)) {
            o->report_failure(write_failure);
            return;
        }
        set_dims(*o, dim, 1);
        hold(*o, W_PTR_HERDAT, list);
        hold(*o, W_LBL_U_PARA, *parameters);
        set_codes(*o, W_ARR_GEOCON, labels.size());
        set_codes(*o, W_ARR_CCON, labels.size());
        // Comes last, so that the curve does not count as closed until its list, parameters and
        // codes are in place.
        o->set_open(false);
    });
}

int32_t wdlapa(const int32_t* grid, const int32_t* u_parameters, const int32_t* v_parameters) {
    return qrk::db::guard_creator("WDLAPA", [&] {
        const QrkObject* g = Store::find(*grid);
        if (g == nullptr || g->type() != KTDMXL || g->is_open())
            return error_label(101);
        const auto labels = g->ints(W_ARR_LABELS);
        const int32_t rows = g->int_value(W_NBR_ROWS);
        const int32_t columns = g->int_value(W_NBR_COLUMN);
        const int32_t dim = common_dim(labels);
        if (labels.empty() || !all_have_type(labels, KTDOPA) || dim == 0)
            return error_label(101);
        // Rows are counted along u, so a grid of 2 rows and 3 columns needs 3 values here and 4 in
        // the v list.
        if (!float_list_of_size(*u_parameters, static_cast<std::size_t>(rows) + 1))
            return error_label(102);
        if (!float_list_of_size(*v_parameters, static_cast<std::size_t>(columns) + 1))
            return error_label(103);
        const Made m = make(KTDAPA);
        if (m.object == nullptr)
            return error_label(write_failure);
        // complete_patch leaves the patch labels to its caller, so they must be written here; a
        // patch closed by wdxapa already has them.
        m.object->set_ints(W_ARR_LABELS, labels);
        complete_patch(*m.object, *grid, *u_parameters, *v_parameters, dim);
        return m.label;
    });
}

void wdoapa(const int32_t* nu, const int32_t* nv, int32_t* patch) {
    *patch = qrk::db::guard_creator("WDOAPA", [&] {
        if (*nu < 1)
            return error_label(101);
        // The product is taken in 64 bits before it is compared. 32768 x 32768 equals the limit of
        // 2^30 and is accepted; one more column gives 102.
        if (*nv < 1 || static_cast<int64_t>(*nu) * *nv > (1 << 30))
            return error_label(102);
        const Made m = make(KTDAPA);
        if (m.object == nullptr)
            return error_label(write_failure);
        m.object->set_ints(W_ARR_LABELS, {});
        // The size announced at opening is kept on the patch, and wdxapa later requires exactly
        // that many labels. The label array itself starts empty.
        m.object->set_int(W_NBR_ROWS, *nu);
        m.object->set_int(W_NBR_COLUMN, *nv);
        m.object->set_open(true);
        return m.label;
    });
}

void wdxapa(const int32_t* patch, const int32_t* u_parameters, const int32_t* v_parameters) {
    qrk::db::guard_object("WDXAPA", *patch, qrk::db::write_failure, [&] {
        QrkObject* o = Store::find_typed(*patch, {KTDAPA});
        if (o == nullptr)
            return;
        const std::vector<int32_t> labels(o->ints(W_ARR_LABELS).begin(),
                                          o->ints(W_ARR_LABELS).end());
        const int32_t rows = o->int_value(W_NBR_ROWS);
        const int32_t columns = o->int_value(W_NBR_COLUMN);
        const int32_t dim = common_dim(labels);
        // A 2 x 3 patch closes with exactly 6 labels, 3 increasing u values and 4 increasing v
        // values. No separate test for an empty patch is needed, because common_dim then returns
        // 0.
        if (!o->is_open() || dim == 0 ||
            labels.size() != static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) ||
            !increasing_list(*u_parameters, static_cast<std::size_t>(rows) + 1) ||
            !increasing_list(*v_parameters, static_cast<std::size_t>(columns) + 1)) {
            o->report_failure(write_failure);
            return;
        }
        // The labels go into the matrix in the order in which they stand on the patch, so that
        // order decides the row and column of each one.
        const int32_t grid = wdlmxlc(rows, columns, labels.data());
        if (!has_type(grid, KTDMXL)) {
            o->report_failure(write_failure);
            return;
        }
        // Rows and columns are written again from the new grid, which was made with the same two
        // numbers.
        complete_patch(*o, grid, *u_parameters, *v_parameters, dim);
        o->set_open(false);
    });
}

int32_t wdlhpr(const int32_t* root, const int32_t* count, const int32_t* ranks) {
    return qrk::db::guard_creator("WDLHPR", [&] { return wdlhprc(*root, *count, ranks); });
}

int32_t wdlhprc(int32_t root, int32_t count, const int32_t* ranks) {
    return qrk::db::guard_creator("WDLHPRC", [&] {
        if (Store::find(root) == nullptr)
            return error_label(101);
        // Must come before the span is built, since a negative count cast to a size would describe
        // an enormous array. A count of 0 is accepted and stores an empty branch, which designates
        // the root itself.
        if (count < 0)
            return error_label(102);
        const std::span<const int32_t> branch(ranks, static_cast<std::size_t>(count));
        for (const int32_t rank : branch)
            if (rank < 0)
                return error_label(103);
        const Made m = make(KTDHPR);
        if (m.object == nullptr)
            return error_label(write_failure);
        // The root may be of any type, as the check above asks just that it exists. The ranks are
        // not followed here; wdrelh does that when an element is looked for.
        hold(*m.object, W_LBL_TREROO, root);
        m.object->set_ints(W_ARR_BRANCH, branch);
        return m.label;
    });
}

int32_t wdlcbx(const int32_t* dim, const double* first_corner, const double* second_corner,
               const int32_t* code) {
    return qrk::db::guard_creator("WDLCBX", [&] {
        if (!valid_dim(*dim))
            return error_label(101);
        const Made m = make(KTDCBX);
        if (m.object == nullptr)
            return error_label(write_failure);
        const auto n = static_cast<std::size_t>(*dim);
        m.object->set_int(W_INT_SPADIM, *dim);
        // Both corners are stored as given, without sorting their coordinates, and each array must
        // hold dim reals.
        m.object->set_reals(W_EQU_CORN_1, {first_corner, n});
        m.object->set_reals(W_EQU_CORN_2, {second_corner, n});
        m.object->set_int(W_COD_CONBOX, *code);
        return m.label;
    });
}

int32_t wdlvec(const int32_t* dim, const double* components) {
    return qrk::db::guard_creator("WDLVEC", [&] {
        if (!valid_dim(*dim))
            return error_label(101);
        const Made m = make(KTDDIR);
        if (m.object == nullptr)
            return error_label(write_failure);
        m.object->set_new_int(W_INT_SPADIM, *dim);
        // The components are stored as given, without scaling them to unit length.
        m.object->set_new_reals(W_EQU_VECTOR, {components, static_cast<std::size_t>(*dim)});
        return m.label;
    });
}

int32_t wdllcc(const int32_t* point) {
    return qrk::db::guard_creator("WDLLCC",
                                  [&] { return make_local_characteristics(KTDLCC, *point); });
}

int32_t wdllcf(const int32_t* point) {
    return qrk::db::guard_creator("WDLLCF",
                                  [&] { return make_local_characteristics(KTDLCF, *point); });
}

void wdwcc1(const int32_t* lcc, const int32_t* tangent) {
    qrk::db::guard_object("WDWCC1", *lcc, qrk::db::write_failure, [&] {
        write_items(*lcc, KTDLCC, {{W_LBL_TANGNT, *tangent, KTDDIR}});
    });
}

void wdwcc2(const int32_t* lcc, const int32_t* normal, const int32_t* curvature) {
    qrk::db::guard_object("WDWCC2", *lcc, qrk::db::write_failure, [&] {
        // Both items are checked before either is written, so a curvature that is not a float list
        // leaves the normal unwritten too.
        write_items(*lcc, KTDLCC,
                    {{W_LBL_NORMAL, *normal, KTDDIR}, {W_LBL_CURVAT, *curvature, KTDFLT}});
    });
}

void wdwcc3(const int32_t* lcc, const int32_t* torsion, const int32_t* curvature_derivative) {
    qrk::db::guard_object("WDWCC3", *lcc, qrk::db::write_failure, [&] {
        write_items(
            *lcc, KTDLCC,
            {{W_LBL_TORSIO, *torsion, KTDFLT}, {W_LBL_DCURVA, *curvature_derivative, KTDFLT}});
    });
}

void wdwcf1(const int32_t* lcf, const int32_t* normal) {
    qrk::db::guard_object("WDWCF1", *lcf, qrk::db::write_failure, [&] {
        write_items(*lcf, KTDLCF, {{W_LBL_NORMAL, *normal, KTDDIR}});
    });
}

void wdwcf2(const int32_t* lcf, const int32_t* min_direction, const int32_t* max_direction,
            const int32_t* min_curvature, const int32_t* max_curvature) {
    qrk::db::guard_object("WDWCF2", *lcf, qrk::db::write_failure, [&] {
        // Directions must be KTDDIR objects and curvatures float lists. The four go in together or
        // not at all.
        write_items(*lcf, KTDLCF,
                    {{W_LBL_MINCUD, *min_direction, KTDDIR},
                     {W_LBL_MAXCUD, *max_direction, KTDDIR},
                     {W_LBL_MINCUV, *min_curvature, KTDFLT},
                     {W_LBL_MAXCUV, *max_curvature, KTDFLT}});
    });
}
}
