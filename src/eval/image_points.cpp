// Points of images on curves.
#include "eval/image_points.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "eval/dispatch.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/image_hierarchy.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::eval {
namespace {

// The image slot a selector names.
std::string_view image_key(int32_t selector) {
    // Any selector other than 1 falls to the second slot. global_parameter refuses values other
    // than 1 and 2 before coming here; support_parameter does not.
    return selector == 1 ? "IDEN_IMA1" : "IDEN_IMA2";
}

// An image's single coordinate: the parameter on its support curve.
bool read_coordinate(int32_t image, double* x) {
    int32_t d = 0;
    std::array<double, 2> xy{};
    int32_t st = 0;
    int32_t equation = 0;
    if (pile::read_int(image, "IDEN_EQUA", &equation) != 0)
        return false;
    // xy has room for two reals, so a larger dimension is refused before vrdept is given the
    // array. With dimension 2 the second coordinate is dropped.
    if (pile::read_int(equation, "DIM_ESPAC", &d) != 0 || d < 1 || d > 2)
        return false;
    vrdept(&equation, &d, xy.data(), &st);
    if (st != 0)
        return false;
    *x = xy[0];
    return true;
}

// Returns 0, or 1 on any failure, and writes t and rank together at the end, so a failure leaves
// both untouched.
int32_t support_parameter(int32_t point, int32_t selector, double* t, int32_t* rank) {
    int32_t image = 0;
    double x = 0.0;
    if (pile::read_int(point, image_key(selector), &image) != 0 || !read_coordinate(image, &x))
        return 1;
    int32_t root = 0;
    if (!pile::hierarchy_root(image, &root))
        return 1;
    Tag tag;
    if (read_tag(root, tag) != 0)
        return 1;
    // Rank 1 stands for every root that is not an SCR. For an SCR, spscip is handed k to fill,
    // while its u and position are dropped: t stays the image's own coordinate.
    int32_t k = 1;
    if (tag.is("SCR")) {
        const double zero = 0.0;
        double u = 0.0;
        int32_t position = 0, st = 0;
        spscip(&root, &x, &zero, &k, &u, &position, &st);
        if (st != 0)
            return 1;
    }
    *t = x;
    *rank = k;
    return 0;
}

// Returns 1 when the curve's COD_PARAM or the selector does not qualify, and 3 when a read fails
// or the structure does not fit. The coordinate is first tied to one constituent, then carried
// from that constituent's limits to its span in the curve's parameter list.
int32_t global_parameter(int32_t curve, int32_t point, int32_t selector, double* t, int32_t* rank) {
    int32_t cod_param = 0;
    if (pile::read_int(curve, "COD_PARAM", &cod_param) != 0)
        return 3;
    if (cod_param != 1 || (selector != 1 && selector != 2))
        return 1;
    int32_t image = 0;
    if (pile::read_int(point, image_key(selector), &image) != 0)
        return 3;
    Tag tag;
    if (read_tag(image, tag) != 0)
        return 3;
    // A list stands in for its first constituent, which replaces the image from here on.
    if (tag.is("LST") && pile::read_constituents(image, 1, 1, &image) != 0)
        return 3;
    double x = 0.0;
    pile::ImageHierarchy h;
    if (!read_coordinate(image, &x) || !std::isfinite(x) ||
        pile::read_hierarchy(image, h) != pile::HierarchyRead::ok)
        return 3;
    if (read_tag(h.root, tag) != 0)
        return 3;
    int32_t k = 1, constituent = 0;
    if (tag.is("CRB")) {
        // A plain curve as root carries no rank, so the match is unambiguous only if the composite
        // has a single constituent; k then stays 1.
        int32_t count = 0;
        if (pile::read_int(curve, "NBR_CONST", &count) != 0 || count != 1)
            return 3;
        constituent = h.root;
    } else if (tag.is("LCB") || tag.is("SCR")) {
        // With no level between image and root, the coordinate already refers to the whole root:
        // it is returned unmapped and rank is not written.
        if (h.levels == 0) {
            *t = x;
            return 0;
        }
        k = h.ranks[0];
        if (pile::read_constituents(h.root, k, 1, &constituent) != 0)
            return 3;
    } else {
        return 3;
    }
    // Constituent k occupies parameters k and k + 1 of the curve's list, hence the two reals read
    // into span.
    int32_t s = 1, lpr = 0;
    std::array<double, 2> ab{}, span{};
    if (pile::read_int(constituent, "COD_ORIEN", &s) != 0 ||
        pile::read_limits(constituent, &ab[0], &ab[1]) != 0 ||
        pile::read_int(curve, "IDEN_LPRM", &lpr) != 0 ||
        pile::read_parameters(lpr, k, 2, span.data()) != 0 || !std::isfinite(span[0]) ||
        !std::isfinite(span[1]))
        return 3;
    // The limits may come in either order, while std::clamp needs the lower one first. With limits
    // 0 and 1 and span 5 to 7, x = 1.0000001 becomes 1, which then gives exactly 7 for orientation
    // 1 and 5 for orientation -1.
    x = std::clamp(x, std::min(ab[0], ab[1]), std::max(ab[0], ab[1]));
    // A limit maps onto a span end exactly, so that a joint's point names the joint itself.
    if ((x == ab[0] && s == 1) || (x == ab[1] && s == -1)) {
        *t = span[0];
    } else if ((x == ab[0] && s == -1) || (x == ab[1] && s == 1)) {
        *t = span[1];
    } else {
        int32_t st = 0;
        // A separate result keeps t unwritten if stulug fails.
        double mapped = 0.0;
        stulug(ab.data(), span.data(), &s, &x, &mapped, &st);
        if (st != 0)
            return 3;
        *t = mapped;
    }
    *rank = k;
    return 0;
}

// Returns 1 on a failed read or evaluation and 2 for a curve that is neither CRB nor SCR. The two
// end parameters are found first, then both are evaluated by spomg1.
int32_t end_points(int32_t curve, int32_t n, double* start, double* end) {
    Tag tag;
    if (read_tag(curve, tag) != 0)
        return 1;
    std::array<double, 2> ends{};
    if (tag.is("CRB")) {
        int32_t s = 1;
        if (pile::read_limits(curve, &ends[0], &ends[1]) != 0 ||
            pile::read_int(curve, "COD_ORIEN", &s) != 0)
            return 1;
        // Puts the ends in the direction of travel: limits 0 and 1 with orientation -1 start at 1
        // and end at 0.
        if (s == -1)
            std::swap(ends[0], ends[1]);
    } else if (tag.is("SCR")) {
        int32_t lpr = 0, m = 0;
        if (pile::read_int(curve, "IDEN_LPRM", &lpr) != 0 ||
            pile::read_int(lpr, "NBR_PARAM", &m) != 0 || m < 1 ||
            pile::read_parameters(lpr, 1, 1, &ends[0]) != 0 ||
            pile::read_parameters(lpr, m, 1, &ends[1]) != 0)
            return 1;
    } else {
        return 2;
    }
    const double zero = 0.0;
    const int32_t in_space = 0;
    int32_t st = 0;
    // start is filled first, so it may already be written when the evaluation at the other end
    // fails.
    spomg1(&curve, &ends[0], &zero, &n, &in_space, start, &st);
    if (st == 0)
        spomg1(&curve, &ends[1], &zero, &n, &in_space, end, &st);
    return st == 0 ? 0 : 1;
}

} // namespace
} // namespace qrk::eval

using namespace qrk::eval;

extern "C" {

void shcci0(const int32_t* point, const int32_t* selector, double* t, int32_t* rank,
            int32_t* status) {
    qrk::db::run_traced("SHCCI0", status, 1,
                        [&] { return support_parameter(*point, *selector, t, rank); });
}

// Unlike shcci0, which gives the parameter on the image's support, this gives the parameter on the
// curve passed in, through its own parameter list.
void shfci0(const int32_t* curve, const int32_t* point, const int32_t* selector, double* t,
            int32_t* rank, int32_t* status) {
    qrk::db::run_traced("SHFCI0", status, 1,
                        [&] { return global_parameter(*curve, *point, *selector, t, rank); });
}

void sexmg1(const int32_t* curve, const int32_t* order, double* start, double* end,
            int32_t* status) {
    qrk::db::run_traced("SEXMG1", status, 1,
                        [&] { return end_points(*curve, *order, start, end); });
}
}
