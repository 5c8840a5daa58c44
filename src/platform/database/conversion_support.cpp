// Sizes of equations under curve and patch objects.
#include "platform/database/conversion_support.h"

#include "platform/database/objects.h"

namespace qrk::db {
namespace {

// Walks as equation_of does (at most three steps: oriented, limited, equation) without leaving
// a status on the objects met.
std::size_t equation_size(int32_t label, int32_t equation_type) {
    const QrkObject* o = Store::find(label);
    for (int depth = 0; o != nullptr && depth < 3; ++depth) {
        if (o->type() == equation_type)
            return o->reals(W_EQU_PARAME).size();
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
            return 0;
        }
    }
    return 0;
}

} // namespace

int32_t parametric_dimension(int32_t label) {
    const QrkObject* o = Store::find(label);
    if (o == nullptr)
        return -1;
    if (const Attribute* a = o->attribute(W_INT_PARDIM);
        a != nullptr && !a->real && !a->ints.empty())
        return a->ints.front();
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
