// Parameter boxes of FOG faces and aggregate curves.
#include "platform/database/parameter_boxes.h"

#include <array>

#include "platform/database/geometry_writers.h"
#include "platform/database/objects.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk::db;

namespace {

// The first and last values of the float list the object holds under attr; false when there
// is none or it holds no value.
bool ends_of(const QrkObject& holder, int32_t attr, double* first, double* last) {
    // The attribute holds the label of a separate list object, not the values themselves, hence
    // the second lookup.
    const QrkObject* list = Store::find(holder.int_value(attr));
    if (list == nullptr || list->type() != KTDFLT)
        return false;
    const auto values = list->reals(W_ARR_FLOAT);
    // front and back need at least one value. A list of one gives the same first and last; on
    // false neither output is touched.
    if (values.empty())
        return false;
    *first = values.front();
    *last = values.back();
    return true;
}

// Both corners have two slots whatever the dimension; for dimension 1 the second stays at the zero
// its caller initialised it with.
int32_t box(int32_t dim, const std::array<double, 2>& low, const std::array<double, 2>& high) {
    const int32_t code = W_CST_GLOBAL;
    return wdlcbx(&dim, low.data(), high.data(), &code);
}

} // namespace

extern "C" {

int32_t wdrpbfog(const int32_t* face) {
    return qrk::db::guard_creator("WDRPBFOG", [&] {
        const QrkObject* f = Store::find(*face);
        if (f == nullptr || f->type() != KTCFOG)
            return error_label(101);
        const QrkObject* support = Store::find(f->int_value(W_PTR_RELDAT));
        std::array<double, 2> low{}, high{};
        // U fills the first coordinate and V the second: lists 0, 1, 3 in U and 0, 2 in V give the
        // corners (0, 0) and (3, 2). One unreadable list is enough to refuse the box.
        if (support == nullptr || support->type() != KTDAPA ||
            !ends_of(*support, W_LBL_U_PARA, &low[0], &high[0]) ||
            !ends_of(*support, W_LBL_V_PARA, &low[1], &high[1]))
            return error_label(read_failure);
        return box(2, low, high);
    });
}

int32_t wdrpbacv(const int32_t* curve) {
    return qrk::db::guard_creator("WDRPBACV", [&] {
        const QrkObject* c = Store::find(*curve);
        if (c == nullptr || c->type() != KTDACV)
            return error_label(101);
        std::array<double, 2> low{}, high{};
        // Here the list hangs on the curve itself, with no support in between: parameters 0, 0.5,
        // 2 give a box from 0 to 2.
        if (!ends_of(*c, W_LBL_U_PARA, &low[0], &high[0]))
            return error_label(read_failure);
        return box(1, low, high);
    });
}
}
