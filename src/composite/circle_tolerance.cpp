// The absolute tolerance of the circle recognition.
#include "composite/circle_tolerance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "composite/composite_building.h"
#include "eval/arc_length.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "platform/database/debug_lines.h"
#include "platform/database/messages.h"
#include "platform/math/shape_kernels.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::composite {
namespace {

// Sizes the stack block of radius_at, 3 * 21 = 63 doubles. The count of an equation is checked
// against it before the coefficients are read.
constexpr int32_t max_count = 21;

// Outcomes of radius_at beside cvture's statuses.
constexpr int32_t location_failed = -2;
// Both outcomes travel in the same integer as cvture's own statuses, so their values must stay
// clear of those. This one is passed on as the final status, while location_failed becomes 2.
constexpr int32_t read_failed = 500;

// The radius of curvature at global parameter t: cvture's status, or one of the outcomes above.
int32_t radius_at(int32_t curve, double t, double tol, int32_t dim, double* radius) {
    // The global parameter is first turned into a constituent index k and a local parameter u,
    // because the coefficients belong to one constituent and cvture evaluates at u.
    int32_t k = 0, position = 0, st = 0;
    double u = 0.0;
    spscip(&curve, &t, &tol, &k, &u, &position, &st);
    if (st != 0)
        return location_failed;
    int32_t crb = 0, equation = 0, d = 0, n = 0;
    if (pile::read_constituents(curve, k, 1, &crb) != 0 ||
        pile::read_int(crb, "IDEN_EQUA", &equation) != 0 ||
        pile::read_int(equation, "DIM_ESPAC", &d) != 0 ||
        pile::read_int(equation, "NBR_COEFU", &n) != 0)
        return read_failed;
    // A block beyond the kernel's room is no curve cvture can take.
    if (d != dim || n < 1 || n > max_count)
        return 3;
    // Large enough because the test above has fixed d to dim, which the caller limits to 2 or 3,
    // and n to 21 at most.
    std::array<double, 3 * max_count> block{};
    vrdecb(&equation, &d, &n, block.data(), &st);
    if (st != 0)
        return read_failed;
    std::array<double, 3> point{};
    std::array<double, 9> work{};
    double curvature = 0.0, speed = 0.0;
    cvture(point.data(), &d, &n, block.data(), &u, work.data(), &curvature, radius, &speed, &st);
    return st;
}

// Clears the tolerance first, so every early return leaves 0 there. The cheap checks of kind and
// dimension come before vmgscr, which may write new entities.
int32_t circle_tolerance(int32_t curve, double precision, double* tolerance) {
    *tolerance = 0.0;
    eval::Tag tag;
    if (eval::read_tag(curve, tag) != 0)
        return 1;
    if (!tag.is("CRB") && !tag.is("CBL") && !tag.is("LCB") && !tag.is("SCR"))
        return 1;
    int32_t dim = 0, st = 0;
    vrddmg(&curve, &dim, &st);
    if (st != 0 || dim < 2 || dim > 3)
        return 1;
    // Mode 0 asks vmgscr for a composite instead of a bare list. An LCB with several constituents
    // still comes back as itself, so normal is not necessarily an SCR.
    int32_t unchanged = 0, normal = 0;
    const int32_t mode = 0;
    char kind[3];
    vmgscr(&curve, &mode, &unchanged, kind, &normal, &st, 3);
    if (st != 0)
        return 1;
    double acspacrb = 0.0, ddparnul = 0.0;
    if (tol::read_real("ACSPACRB", &acspacrb) != 0 || tol::read_real("DDPARNUL", &ddparnul) != 0)
        return 2;
    double length = 0.0, error = 0.0;
    int32_t flag = 0;
    vlnmg0(&normal, &acspacrb, &length, &error, &flag, &st);
    if (st != 0)
        return 2;
    // Rejected before any curvature is computed, since the length is also a possible factor of the
    // result.
    if (length <= acspacrb)
        return 10;
    double t0 = 0.0, t1 = 0.0;
    vrdcex(&normal, &t0, &t1, &st);
    if (st != 0)
        return 2;
    double radius = 0.0;
    // Only status 1 at the start leads to a second try, at the last parameter. Any other failure
    // is final.
    int32_t found = radius_at(normal, t0, ddparnul, dim, &radius);
    if (found == 1) {
        found = radius_at(normal, t1, ddparnul, dim, &radius);
        if (found != 0 && found != location_failed && found != read_failed)
            found = -1;
    }
    if (found == location_failed)
        return 2;
    if (found == read_failed)
        return read_failed;
    if (found != 0)
        return -1;
    // With p = 0.001, length 50 and radius 8 the result is 0.008; with radius 80, longer than the
    // curve, it is 0.001 * 50 = 0.05. A precision of 0 is raised to 1e-6, which is below 2 pi 1e-6
    // = 6.28e-6, so the length is used whatever the radius.
    const double p = std::max(precision, 1e-6);
    *tolerance = radius > length || p <= 2.0 * std::numbers::pi * 1e-6 ? p * length : p * radius;
    const std::string_view line = "SCIRTO : Tol. abs. de circ. calc. EPSCIR =";
    swrdbr(line.data(), tolerance, static_cast<int>(line.size()));
    return 0;
}

} // namespace
} // namespace qrk::composite

extern "C" void scirto(const int32_t* curve, const double* precision, double* tolerance,
                       int32_t* status) {
    qrk::rt::guard_status("SCIRTO", status, 2, [&] {
        const qrk::db::RoutineTrace trace("SCIRTO");
        const qrk::db::StatusReport report("SCIRTO", status);
        *status = 0;
        *status = qrk::composite::circle_tolerance(*curve, *precision, tolerance);
    });
}
