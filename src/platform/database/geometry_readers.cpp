// Readers of geometric objects.
#include "platform/database/geometry_readers.h"

#include <algorithm>
#include <span>

#include "platform/database/objects.h"
#include "platform/database/queries.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk::db;

namespace {

// Points, boxes and vectors have at most 3 components: the callers' arrays hold 3.
constexpr std::size_t max_coordinates = 3;

// Copies an equation's coefficients; false (status 2 on the object) when the equation's reals
// do not match its sizes.
bool copy_coefficients(const QrkObject& equation, QrkObject& asked, std::size_t n,
                       double* coefficients) {
    // The stored reals are compared with the size the caller worked out from the dimension and
    // orders, so the count reported to the caller agrees with the values copied.
    const auto values = equation.reals(W_EQU_PARAME);
    if (values.size() != n) {
        // The status goes on the object the caller named, which can differ from the equation when
        // the equation was reached through another object.
        asked.report_failure(read_failure);
        return false;
    }
    // No capacity is passed in, so the caller's array must have room for all n values.
    std::copy(values.begin(), values.end(), coefficients);
    return true;
}

// Accepts a point equation itself or a KTDXYZ object that names one in W_PTR_HERDAT, so both kinds
// share one reader. A null result tells the caller to return and write nothing.
const QrkObject* point_equation(int32_t label) {
    QrkObject* o = Store::find_typed(label, {KTDEQ0, KTDXYZ});
    // This returns either the null of a failed lookup or the equation itself; only a KTDXYZ goes
    // on to the second lookup.
    if (o == nullptr || o->type() == KTDEQ0)
        return o;
    const QrkObject* e = Store::find(o->int_value(W_PTR_HERDAT));
    if (e == nullptr || e->type() != KTDEQ0) {
        // The broken link is reported on the point that was asked for, since there may be no
        // equation to carry a status.
        o->report_failure(read_failure);
        return nullptr;
    }
    return e;
}

// The dimension reported is the number of stored coordinates, not a separate attribute, so the two
// cannot disagree.
void read_point(int32_t label, int32_t* dim, double* coordinates) {
    const QrkObject* e = point_equation(label);
    if (e == nullptr)
        return;
    const auto values = e->reals(W_EQU_PARAME);
    // Tested before anything is written, because the caller's array holds 3 values and a longer
    // equation would run past its end.
    if (values.size() > max_coordinates) {
        // The lookup cannot give null here: point_equation has just found an object under this
        // same label.
        Store::find(label)->report_failure(read_failure);
        return;
    }
    *dim = static_cast<int32_t>(values.size());
    std::copy(values.begin(), values.end(), coordinates);
}

void read_patch_equation(int32_t label, int32_t* dim, int32_t* nu, int32_t* nv,
                         double* coefficients) {
    // Both objects are needed: the equation supplies the sizes and values, and the object under
    // the label receives the status if they do not match.
    QrkObject* o = Store::find(label);
    const QrkObject* e = equation_of(label, KTDEQ2);
    if (o == nullptr || e == nullptr)
        return;
    const int32_t d = e->int_value(W_INT_SPADIM);
    const int32_t u = e->int_value(W_INT_UORDER);
    const int32_t v = e->int_value(W_INT_VORDER);
    // The expected count is dimension times both orders: 3 by 4 by 4 needs 48 reals. Each factor
    // is widened before multiplying so that the product is not formed in 32 bits. The sizes are
    // handed out only after the copy succeeds.
    if (!copy_coefficients(*e, *o,
                           static_cast<std::size_t>(d) * static_cast<std::size_t>(u) *
                               static_cast<std::size_t>(v),
                           coefficients))
        return;
    *dim = d;
    *nu = u;
    *nv = v;
}

// Gives the parameter ranges and the label of the underlying equation without following it; the
// caller reads the equation separately, for example with wdreq2.
void read_limited_patch(int32_t label, double* u_range, double* v_range, int32_t* equation) {
    QrkObject* o = Store::find_typed(label, {KTDLPA});
    if (o == nullptr)
        return;
    const auto box = o->reals(W_ARR_UV_BOX);
    // All four bounds must be present before any is copied, so a failure never leaves one range
    // written and the other not.
    if (box.size() != 4) {
        o->report_failure(read_failure);
        return;
    }
    // The box is stored as both u bounds, then both v bounds: 0, 1, 2, 5 gives u from 0 to 1 and v
    // from 2 to 5.
    u_range[0] = box[0];
    u_range[1] = box[1];
    v_range[0] = box[2];
    v_range[1] = box[3];
    *equation = o->int_value(W_PTR_HERDAT);
}

// Serves wdrcc0 and wdrcf0 alike, so either entry accepts both types; they differ only in the name
// given to the guard.
void read_centre_point(int32_t label, int32_t* point) {
    if (const QrkObject* o = Store::find_typed(label, {KTDLCC, KTDLCF}))
        *point = o->int_value(W_LBL_COOR);
}

} // namespace

namespace qrk::db {

// Works on an object already found; the type is the caller's to check, as wdrlcv does. It returns
// false with status 2 on the curve when the range is not exactly two reals, and the outputs are
// then untouched.
bool read_limited_curve(QrkObject& lcv, double* umin, double* umax, int32_t* equation) {
    const auto range = lcv.reals(W_ARR_U_BOX);
    if (range.size() != 2) {
        lcv.report_failure(read_failure);
        return false;
    }
    *umin = range[0];
    *umax = range[1];
    *equation = lcv.int_value(W_PTR_HERDAT);
    return true;
}

// Has no failure path: it copies the two attributes as they stand, so the caller must have checked
// the type, and the curve label is not looked up.
void read_oriented_curve(const QrkObject& ocv, int32_t* lcv, int32_t* orientation) {
    *lcv = ocv.int_value(W_PTR_RELDAT);
    *orientation = ocv.int_value(W_COD_ORIENT);
}

// The counterpart of read_oriented_curve for patches, with the same attributes and the same duty
// on the caller to check the type first.
void read_oriented_patch(const QrkObject& opa, int32_t* lpa, int32_t* orientation) {
    *lpa = opa.int_value(W_PTR_RELDAT);
    *orientation = opa.int_value(W_COD_ORIENT);
}

// Hands back the labels of the curve list and of the parameters, not their contents. The caller
// checks the type.
bool read_aggregate_curve(QrkObject& acv, int32_t* curves, int32_t* parameters) {
    // An aggregate that is still open is refused with status 2 and no output is written.
    if (acv.is_open()) {
        acv.report_failure(read_failure);
        return false;
    }
    *curves = acv.int_value(W_PTR_HERDAT);
    *parameters = acv.int_value(W_LBL_U_PARA);
    return true;
}

} // namespace qrk::db

extern "C" {

// Shares read_point with wdreq0c, wdrcoo and wdrcooc, so the four accept the same objects and fail
// in the same way.
void wdreq0(const int32_t* label, int32_t* dim, double* coordinates) {
    qrk::db::guard_object("WDREQ0", *label, qrk::db::read_failure,
                          [&] { read_point(*label, dim, coordinates); });
}

void wdreq0c(int32_t label, int32_t* dim, double* coordinates) {
    qrk::db::guard_object("WDREQ0C", label, qrk::db::read_failure,
                          [&] { read_point(label, dim, coordinates); });
}

void wdreq1(const int32_t* label, int32_t* dim, int32_t* ncoef, double* coefficients) {
    qrk::db::guard_object("WDREQ1", *label, qrk::db::read_failure, [&] {
        // The object is looked up as well as its equation because copy_coefficients leaves its
        // status on the object asked about.
        QrkObject* o = Store::find(*label);
        const QrkObject* e = equation_of(*label, KTDEQ1);
        if (o == nullptr || e == nullptr)
            return;
        const int32_t d = e->int_value(W_INT_SPADIM);
        const int32_t n = e->int_value(W_INT_UORDER);
        // The expected count is dimension times order: a curve of order 4 in dimension 3 needs 12
        // reals. A mismatch returns before the dimension and order are written.
        if (!copy_coefficients(*e, *o, static_cast<std::size_t>(d) * static_cast<std::size_t>(n),
                               coefficients))
            return;
        *dim = d;
        *ncoef = n;
    });
}

void wdreq2(const int32_t* label, int32_t* dim, int32_t* nu, int32_t* nv, double* coefficients) {
    qrk::db::guard_object("WDREQ2", *label, qrk::db::read_failure,
                          [&] { read_patch_equation(*label, dim, nu, nv, coefficients); });
}

void wdreq2c(int32_t label, int32_t* dim, int32_t* nu, int32_t* nv, double* coefficients) {
    qrk::db::guard_object("WDREQ2C", label, qrk::db::read_failure,
                          [&] { read_patch_equation(label, dim, nu, nv, coefficients); });
}

void wdrlcv(const int32_t* lcv, double* umin, double* umax, int32_t* equation) {
    qrk::db::guard_object("WDRLCV", *lcv, qrk::db::read_failure, [&] {
        // The returned flag is not needed here, as the status on the curve already tells the
        // caller of a failure.
        if (QrkObject* o = Store::find_typed(*lcv, {KTDLCV}))
            read_limited_curve(*o, umin, umax, equation);
    });
}

void wdrocv(const int32_t* ocv, int32_t* lcv, int32_t* orientation) {
    qrk::db::guard_object("WDROCV", *ocv, qrk::db::read_failure, [&] {
        if (const QrkObject* o = Store::find_typed(*ocv, {KTDOCV}))
            read_oriented_curve(*o, lcv, orientation);
    });
}

void wdrlpa(const int32_t* lpa, double* u_range, double* v_range, int32_t* equation) {
    qrk::db::guard_object("WDRLPA", *lpa, qrk::db::read_failure,
                          [&] { read_limited_patch(*lpa, u_range, v_range, equation); });
}

void wdrlpac(int32_t lpa, double* u_range, double* v_range, int32_t* equation) {
    qrk::db::guard_object("WDRLPAC", lpa, qrk::db::read_failure,
                          [&] { read_limited_patch(lpa, u_range, v_range, equation); });
}

void wdropa(const int32_t* opa, int32_t* lpa, int32_t* orientation) {
    qrk::db::guard_object("WDROPA", *opa, qrk::db::read_failure, [&] {
        if (const QrkObject* o = Store::find_typed(*opa, {KTDOPA}))
            read_oriented_patch(*o, lpa, orientation);
    });
}

void wdracv(const int32_t* acv, int32_t* curves, int32_t* parameters) {
    qrk::db::guard_object("WDRACV", *acv, qrk::db::read_failure, [&] {
        // An object of another type gives null and is skipped, so the outputs keep the caller's
        // values.
        if (QrkObject* o = Store::find_typed(*acv, {KTDACV}))
            read_aggregate_curve(*o, curves, parameters);
    });
}

void wdrapa(const int32_t* apa, int32_t* grid, int32_t* u_parameters, int32_t* v_parameters) {
    qrk::db::guard_object("WDRAPA", *apa, qrk::db::read_failure, [&] {
        // Copies the three labels directly, without testing whether the patch is open and without
        // looking up what they name.
        if (const QrkObject* o = Store::find_typed(*apa, {KTDAPA})) {
            *grid = o->int_value(W_PTR_HERDAT);
            *u_parameters = o->int_value(W_LBL_U_PARA);
            *v_parameters = o->int_value(W_LBL_V_PARA);
        }
    });
}

// Returns the root of the path and the rank to take at each level below it, the form in which
// wdrelh takes them to walk down to an element.
void wdrhpr(const int32_t* hpr, int32_t* root, int32_t* count, int32_t* ranks,
            const int32_t* capacity) {
    qrk::db::guard_object("WDRHPR", *hpr, qrk::db::read_failure, [&] {
        QrkObject* o = Store::find_typed(*hpr, {KTDHPR});
        if (o == nullptr)
            return;
        const auto branch = o->ints(W_ARR_BRANCH);
        *root = o->int_value(W_LBL_TREROO);
        *count = static_cast<int32_t>(branch.size());
        // The root and the full count are already written, so a caller whose array is too short
        // learns the size it needs: with 5 ranks and a capacity of 3, count is 5, the status is 2
        // and no rank is copied. A negative capacity is raised to 0 first, because the cast would
        // otherwise make it huge and let the copy through.
        if (branch.size() > static_cast<std::size_t>(std::max(*capacity, 0))) {
            o->report_failure(read_failure);
            return;
        }
        std::copy(branch.begin(), branch.end(), ranks);
    });
}

// Walks down from the root through nested label lists, each level choosing a part counted from 1.
// Levels 2, 1 take the second part of the root, then the first part of that one.
int32_t wdrelh(const int32_t* root, const int32_t* count, const int32_t* levels) {
    return qrk::db::guard_creator("WDRELH", [&] {
        if (Store::find(*root) == nullptr)
            return error_label(101);
        // Must precede the span below, whose length is this count cast to an unsigned type.
        if (*count < 0)
            return error_label(102);
        // With a count of 0 the loop does not run and the root itself is the answer.
        int32_t at = *root;
        for (const int32_t level :
             std::span<const int32_t>(levels, static_cast<std::size_t>(*count))) {
            const auto parts = Store::find(at)->ints(W_ARR_LABELS);
            // The chosen part must exist as well as be in range, because the next turn uses the
            // lookup of this label without a null test. The root was checked above for the same
            // reason.
            if (level < 1 || static_cast<std::size_t>(level) > parts.size() ||
                Store::find(parts[static_cast<std::size_t>(level) - 1]) == nullptr)
                return error_label(read_failure);
            at = parts[static_cast<std::size_t>(level) - 1];
        }
        // The answer is the label of an existing object, not a new one, and no reference is added
        // to it here.
        return at;
    });
}

void wdrcoo(const int32_t* point, int32_t* dim, double* coordinates) {
    qrk::db::guard_object("WDRCOO", *point, qrk::db::read_failure,
                          [&] { read_point(*point, dim, coordinates); });
}

void wdrcooc(int32_t point, int32_t* dim, double* coordinates) {
    qrk::db::guard_object("WDRCOOC", point, qrk::db::read_failure,
                          [&] { read_point(point, dim, coordinates); });
}

void wdrcbx(const int32_t* box, int32_t* dim, double* first_corner, double* second_corner) {
    qrk::db::guard_object("WDRCBX", *box, qrk::db::read_failure, [&] {
        QrkObject* o = Store::find_typed(*box, {KTDCBX});
        if (o == nullptr)
            return;
        const auto a = o->reals(W_EQU_CORN_1);
        const auto b = o->reals(W_EQU_CORN_2);
        // Both corners are checked before either is copied, so an oversized second corner cannot
        // leave the first already written.
        if (a.size() > max_coordinates || b.size() > max_coordinates) {
            o->report_failure(read_failure);
            return;
        }
        *dim = o->int_value(W_INT_SPADIM);
        // Each corner copies as many values as it stores, up to 3, whereas the dimension comes
        // from its own attribute; components beyond the stored ones are left as they were.
        std::copy(a.begin(), a.end(), first_corner);
        std::copy(b.begin(), b.end(), second_corner);
    });
}

void wdrcc0(const int32_t* lcc, int32_t* point) {
    qrk::db::guard_object("WDRCC0", *lcc, qrk::db::read_failure,
                          [&] { read_centre_point(*lcc, point); });
}

void wdrcf0(const int32_t* lcf, int32_t* point) {
    qrk::db::guard_object("WDRCF0", *lcf, qrk::db::read_failure,
                          [&] { read_centre_point(*lcf, point); });
}
}
