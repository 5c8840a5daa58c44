// Sizes of equations under curve and patch objects.
#include "platform/database/conversion_support.h"

#include "platform/database/objects.h"
#include "platform/database/queries.h"

namespace qrk::db {
namespace {

std::size_t equation_size(int32_t label, int32_t equation_type) {
    QrkObject* refused = nullptr;
    const QrkObject* equation = walk_to_equation(label, equation_type, &refused);
    return equation != nullptr ? equation->reals(W_EQU_PARAME).size() : 0;
}

} // namespace

int32_t parametric_dimension(int32_t label) {
    const QrkObject* o = Store::find(label);
    if (o == nullptr)
        return -1;
    if (const Attribute* a = o->attribute(W_INT_PARDIM); a != nullptr && !a->real && !a->empty())
        return a->ints().front();
    // The topology objects opened empty and closed later do not all carry it.
    switch (o->type()) {
    case KTCEDG:
    case KTCSAR:
    case KTCBND:
        return 1;
    case KTCFAC:
    case KTCENV:
    case KTCSHL:
        return 2;
    case KTCSOL:
        return 3;
    default:
        return -1;
    }
}

std::size_t curve_equation_size(int32_t label) {
    return equation_size(label, KTDEQ1);
}

std::size_t patch_equation_size(int32_t label) {
    return equation_size(label, KTDEQ2);
}

} // namespace qrk::db
