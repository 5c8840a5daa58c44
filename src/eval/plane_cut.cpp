// Intersection of a plane and a composite curve.
#include "eval/plane_cut.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/intersections.h"
#include "platform/math/search.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::eval {
namespace {

// Cuts a composite curve by a plane and gives the composite curve's parameters of the points they
// share. The exported routine puts the cut inside the status guard and the trace. The cut checks
// both kinds, loads the equation of each constituent into a fixed block, then runs the root finder
// on one constituent after another. Roots on a constituent's [0, 1] are mapped to its interval of
// the composite curve's parameter list and gathered in one array, which becomes a list record only
// when it holds a value.
constexpr std::string_view name = "IPLSCR";
constexpr int32_t most_coefficients = 21;
constexpr int32_t space = 3;
// The area of one constituent's block: 21 coefficients in dimension 3.
constexpr std::size_t block_reals = 63;
// Within this factor of meps3d the root finder takes a constituent as lying in the plane.
constexpr double in_plane_factor = 0.5;

// The block has room for 63 reals and read_constituent accepts dimension 3 only, so n of 21 fills
// it exactly.
struct Constituent {
    int32_t label = 0, n = 0;
    std::array<double, block_reals> block{};
};

// Returns 0, 1 for an unusable equation or unread limits, 2 for limits other than 0 and 1; cut
// hands the value on as its own status.
int32_t read_constituent(int32_t label, Constituent* c) {
    c->label = label;
    int32_t d = 0;
    // A block that fits can still have the wrong shape, such as 63 coefficients of dimension 1, so
    // dimension and count are tested too. The work and root arrays in cut are sized from 21 and
    // rely on this.
    if (read_curve_block(label, c->block, d, c->n) != BlockRead::ok || d != space || c->n < 1 ||
        c->n > most_coefficients)
        return 1;
    double a = 0.0, b = 0.0;
    if (pile::read_limits(label, &a, &b) != 0)
        return 1;
    return a != 0.0 || b != 1.0 ? 2 : 0;
}

int32_t cut(int32_t plane, int32_t scr, int32_t* code, int32_t* lpr) {
    double t = 0.0;
    if (tol::read_real("DDPARNUL", &t) != 0)
        return 1;
    Tag tag;
    if (read_tag(scr, tag) != 0 || !tag.is("SCR") || read_tag(plane, tag) != 0 || !tag.is("PLN"))
        return 1;
    int32_t n = 0;
    if (pile::read_int(scr, "NBR_CONST", &n) != 0 || n < 1)
        return 1;
    int32_t init = 0, d = 0, st = 0;
    std::array<double, 3> point{}, normal{};
    if (pile::read_int(plane, "IDEN_INIT", &init) != 0)
        return 1;
    if (pile::read_coordinates(init, space, &d, point.data()) != 0 || d != space ||
        pile::read_coordinates(plane, space, &d, normal.data()) != 0 || d != space)
        return 1;

    std::vector<int32_t> labels(static_cast<std::size_t>(n));
    if (pile::read_constituents(scr, 1, n, labels.data()) != 0)
        return 1;
    // Everything is read before the first root is sought, so a bad constituent at the end of the
    // curve stops the cut before any record is written.
    std::vector<Constituent> parts(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (const int32_t bad = read_constituent(labels[i], &parts[i]); bad != 0)
            return bad;
    int32_t breaks = 0;
    if (pile::read_int(scr, "IDEN_LPRM", &breaks) != 0)
        return 1;

    const int32_t capacity = most_coefficients * n, one = 1;
    std::vector<double> found(static_cast<std::size_t>(capacity));
    int32_t count = 0, lying = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Constituent& c = parts[i];
        std::array<double, 2 * most_coefficients> work{};
        std::array<double, most_coefficients> roots{};
        double dmax = 0.0;
        int32_t r = 0, flag = 0;
        pcvint(&space, &c.n, c.block.data(), normal.data(), point.data(), work.data(),
               &in_plane_factor, &dmax, &r, roots.data(), &flag);
        // A constituent in the plane is counted for the code and adds no value; its roots are not
        // looked at.
        if (flag == 1) {
            ++lying;
            continue;
        }
        if (flag != 0)
            return 1;
        // With t = 0.001 the band runs from -0.01 to 1.01. One root outside it fails the whole
        // cut.
        for (int32_t k = 0; k < r; ++k)
            if (roots[k] < -10.0 * t || roots[k] > 1.0 + 10.0 * t)
                return 1;
        if (r >= most_coefficients)
            continue;
        int32_t orientation = 0;
        std::array<double, 2> span{};
        const std::array<double, 2> unit{0.0, 1.0};
        if (pile::read_int(c.label, "COD_ORIEN", &orientation) != 0 ||
            pile::read_parameters(breaks, static_cast<int32_t>(i) + 1, 2, span.data()) != 0)
            return 1;
        // std::clamp needs its lower bound first, hence the ordering of the two ends.
        const double lo = std::min(span[0], span[1]), hi = std::max(span[0], span[1]);
        for (int32_t k = 0; k < r; ++k) {
            double value = 0.0;
            stulug(unit.data(), span.data(), &orientation, &roots[k], &value, &st);
            if (st != 0)
                return 1;
            value = std::clamp(value, lo, hi);
            uadsol(&one, &value, &t, &capacity, &count, found.data(), &st);
            if (st != 0)
                return 1;
        }
    }
    // The list label stays 0 when nothing was found. The code then combines both results: one
    // value found and one of three constituents in the plane gives 10 + 1 = 11, while a curve
    // wholly in the plane gives 2.
    int32_t list = 0;
    if (count > 0) {
        vwrlpr(&count, found.data(), &list, &st);
        if (st != 0)
            return 1;
    }
    *code = 10 * (count > 0 ? 1 : 0) + (lying == 0 ? 0 : lying == n ? 2 : 1);
    *lpr = list;
    return 0;
}

} // namespace
} // namespace qrk::eval

extern "C" {

void iplscr(const int32_t* plane, const int32_t* scr, int32_t* code, int32_t* lpr, int32_t* ier) {
    qrk::rt::guard_status(qrk::eval::name, ier, 1, [&] {
        const qrk::db::RoutineTrace trace(qrk::eval::name);
        const qrk::db::StatusReport report(qrk::eval::name, ier);
        *ier = 0;
        *ier = qrk::eval::cut(*plane, *scr, code, lpr);
    });
}
}
