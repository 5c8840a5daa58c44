// Shape records of curves and surfaces.
#include "platform/database/shape_records.h"

#include <cmath>
#include <initializer_list>
#include <span>

#include "platform/database/codes.h"
#include "platform/database/objects.h"

namespace qrk::db {
namespace {

// Describes the geometry of curves and surfaces by separate objects in the store, tied to their
// owner by a pair of attributes: a code for the kind of shape and the label of the object
// describing it. The write routines find the owner by label and type, check the input, make and
// fill the new object, and only then set the pair on the owner. Reading a plane follows the same
// pair back. The two axis creators have no owner and return the new label, or an error label, to
// the caller.
constexpr std::initializer_list<int32_t> curve_types = {KTDLCV, KTDOCV, KTDACV};
constexpr std::initializer_list<int32_t> surface_types = {KTDLPA, KTDOPA, KTDAPA, KTCSHL};
constexpr std::initializer_list<int32_t> shaped_types = {KTDLCV, KTDOCV, KTDACV, KTDLPA,
                                                         KTDOPA, KTDAPA, KTCSHL};

bool one_of(int32_t type, std::initializer_list<int32_t> types) {
    for (const int32_t t : types)
        if (t == type)
            return true;
    return false;
}

bool finite(std::span<const double> values) {
    for (const double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Gives -1 both for a label that names no object and for an object without the attribute, so
// callers cannot tell the two apart.
int32_t code_of(int32_t label, int32_t attr) {
    const QrkObject* o = Store::find(label);
    if (o == nullptr || o->attribute(attr) == nullptr)
        return -1;
    return o->int_value(attr, -1);
}

void write_code(int32_t label, int32_t code_attr, int32_t label_attr,
                std::initializer_list<int32_t> types, int32_t code) {
    QrkObject* o = Store::find_typed(label, types);
    if (o == nullptr)
        return;
    o->set_int(code_attr, code);
    // Only this code clears the label; any other is stored alone and the label keeps its earlier
    // value.
    if (code == W_CST_NOPLAN)
        o->set_int(label_attr, 0);
}

// Makes an object of the type on which fill() writes; 0 when the store is full.
template <typename Fill> int32_t make_filled(int32_t type, Fill&& fill) {
    // The new label is looked up before use, so one that names no object comes back as 0 and fill
    // does not run.
    const int32_t made = Store::create(type);
    if (QrkObject* o = Store::find(made)) {
        fill(*o);
        return made;
    }
    return 0;
}

// Records object made under label_attr with code under code_attr on o; the store-full failure
// otherwise.
void record(QrkObject& o, int32_t made, int32_t code_attr, int32_t label_attr, int32_t code) {
    // A failed creation is reported on the owner before either attribute is set, so its earlier
    // code and label stay as they were.
    if (made == 0) {
        o.report_failure(write_failure);
        return;
    }
    hold(o, label_attr, made);
    o.set_int(code_attr, code);
}

void write_plane(int32_t label, const double* point, const double* normal) {
    QrkObject* o = Store::find_typed(label, shaped_types);
    if (o == nullptr)
        return;
    // Checked before anything is made, so refused input leaves no new object behind and the
    // owner's code and label unchanged.
    if (!finite({point, 3}) || !finite({normal, 3})) {
        o->report_failure(write_failure);
        return;
    }
    const int32_t plane = make_filled(KTDPLN, [&](QrkObject& p) {
        p.set_int(W_INT_SPADIM, 3);
        p.set_reals(W_EQU_POINT, {point, 3});
        p.set_reals(W_EQU_VECTOR, {normal, 3});
    });
    // For a surface the plane is the shape itself. A curve takes it under the second pair, because
    // its shape pair is where write_line and write_circle record; one curve can thus carry both a
    // plane and a line or circle.
    if (one_of(o->type(), surface_types))
        record(*o, plane, W_COD_SHAPE, W_LBL_SHAPE, W_CST_PLANE);
    else
        record(*o, plane, W_COD_SUPSHP, W_LBL_SUPSHP, W_CST_PLANE);
}

void read_plane(int32_t label, double* point, double* normal) {
    QrkObject* o = Store::find_typed(label, shaped_types);
    if (o == nullptr)
        return;
    // The choice of pair must match write_plane, or a plane written to a curve would not be found
    // here.
    const bool surface = one_of(o->type(), surface_types);
    const int32_t plane = o->int_value(surface ? W_LBL_SHAPE : W_LBL_SUPSHP, 0);
    const int32_t code = o->int_value(surface ? W_COD_SHAPE : W_COD_SUPSHP, -1);
    // The code, the object's type and both array lengths must agree before the loop below copies
    // three values from each; on failure the caller's point and normal are left untouched.
    const QrkObject* p = Store::find(plane);
    if (code != W_CST_PLANE || p == nullptr || p->type() != KTDPLN ||
        p->reals(W_EQU_POINT).size() != 3 || p->reals(W_EQU_VECTOR).size() != 3) {
        o->report_failure(read_failure);
        return;
    }
    for (int32_t i = 0; i < 3; ++i) {
        point[i] = p->reals(W_EQU_POINT)[i];
        normal[i] = p->reals(W_EQU_VECTOR)[i];
    }
}

bool is_point(int32_t label) {
    return has_type(label, KTDXYZ);
}

void write_line(int32_t label, int32_t first, int32_t second) {
    QrkObject* o = Store::find_typed(label, curve_types);
    if (o == nullptr)
        return;
    if (!is_point(first) || !is_point(second)) {
        o->report_failure(write_failure);
        return;
    }
    const int32_t line = make_filled(KTDLIN, [&](QrkObject& l) {
        hold(l, W_LBL_START, first);
        hold(l, W_LBL_END, second);
    });
    record(*o, line, W_COD_SHAPE, W_LBL_SHAPE, W_CST_LINE);
}

void write_circle(int32_t label, int32_t axis, int32_t first, int32_t second, double radius,
                  double angle) {
    QrkObject* o = Store::find_typed(label, curve_types);
    if (o == nullptr)
        return;
    // The axis may be an axis object or a plain point, while start and end must be points. Radius
    // and angle are stored as given once they are finite.
    const bool axis_ok = has_type(axis, KTDAXI) || is_point(axis);
    if (!axis_ok || !is_point(first) || !is_point(second) || !std::isfinite(radius) ||
        !std::isfinite(angle)) {
        o->report_failure(write_failure);
        return;
    }
    const int32_t circle = make_filled(KTDCIR, [&](QrkObject& c) {
        hold(c, W_LBL_AXCEN, axis);
        hold(c, W_LBL_START, first);
        hold(c, W_LBL_END, second);
        c.set_real(W_FLT_RADIUS, radius);
        c.set_real(W_FLT_ANGLE, angle);
    });
    record(*o, circle, W_COD_SHAPE, W_LBL_SHAPE, W_CST_CIRCLE);
}

// The creators return a label, so the 0 that make_filled gives for a failed creation is turned
// into an error label here.
int32_t made_or_full(int32_t made) {
    return made != 0 ? made : error_label(write_failure);
}

} // namespace
} // namespace qrk::db

using namespace qrk::db;

extern "C" {

int32_t wdnshp(const int32_t* label) {
    return qrk::rt::guard("WDNSHP", -1, [&] { return code_of(*label, W_COD_SHAPE); });
}

int32_t wdnsps(const int32_t* label) {
    return qrk::rt::guard("WDNSPS", -1, [&] { return code_of(*label, W_COD_SUPSHP); });
}

void wdwshp(const int32_t* label, const int32_t* code) {
    guard_object("WDWSHP", *label, write_failure,
                 [&] { write_code(*label, W_COD_SHAPE, W_LBL_SHAPE, shaped_types, *code); });
}

// Takes curves only, unlike wdwshp, which also takes surfaces: write_plane uses this second pair
// for curves alone.
void wdwsps(const int32_t* label, const int32_t* code) {
    guard_object("WDWSPS", *label, write_failure,
                 [&] { write_code(*label, W_COD_SUPSHP, W_LBL_SUPSHP, curve_types, *code); });
}

void wdwple(const int32_t* label, const double* point, const double* normal) {
    guard_object("WDWPLE", *label, write_failure, [&] { write_plane(*label, point, normal); });
}

void wdrple(const int32_t* label, double* point, double* normal) {
    guard_object("WDRPLE", *label, read_failure, [&] { read_plane(*label, point, normal); });
}

void wdwlin(const int32_t* label, const int32_t* first, const int32_t* second) {
    guard_object("WDWLIN", *label, write_failure, [&] { write_line(*label, *first, *second); });
}

void wdwcir(const int32_t* label, const int32_t* axis, const int32_t* first, const int32_t* second,
            const double* radius, const double* angle) {
    guard_object("WDWCIR", *label, write_failure,
                 [&] { write_circle(*label, *axis, *first, *second, *radius, *angle); });
}

// Error labels 101, 102 and 103 follow the position of the refused argument: dim, centre, normal.
int32_t wdlpax(const int32_t* dim, const double* centre, const double* normal) {
    return guard_creator("WDLPAX", [&] {
        if (*dim != 3)
            return error_label(101);
        if (!finite({centre, 3}))
            return error_label(102);
        if (!finite({normal, 3}))
            return error_label(103);
        return made_or_full(make_filled(KTDAXI, [&](QrkObject& a) {
            a.set_int(W_INT_SPADIM, 3);
            a.set_reals(W_EQU_POINT, {centre, 3});
            a.set_reals(W_EQU_VECTOR, {normal, 3});
        }));
    });
}

int32_t wdlaxs(const int32_t* dim, const double* centroid, const double* axes) {
    return guard_creator("WDLAXS", [&] {
        // Tested first because dim sets how much is read: 2 takes 2 centroid values and 4 axis
        // values, 3 takes 3 and 9. It also keeps a negative dim from turning into a huge size_t
        // below.
        if (*dim != 2 && *dim != 3)
            return error_label(101);
        const auto d = static_cast<std::size_t>(*dim);
        if (!finite({centroid, d}))
            return error_label(102);
        if (!finite({axes, d * d}))
            return error_label(103);
        return made_or_full(make_filled(KTDAXS, [&](QrkObject& a) {
            a.set_int(W_INT_SPADIM, *dim);
            a.set_reals(W_EQU_POINT, {centroid, d});
            a.set_reals(W_MTX_FLOAT, {axes, d * d});
        }));
    });
}
}
