// Continuity of two composite grid surfaces at one parameter pair on each.
#include "analysis/continuity_surfaces.h"

#include <array>
#include <cmath>

#include "analysis/continuity_codes.h"
#include "analysis/normals_curvatures.h"
#include "eval/dispatch.h"
#include "eval/grid_eval.h"
#include "pile/context_read.h"
#include "platform/database/messages.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

using Vec3 = std::array<double, 3>;

// Where one surface is evaluated: its label, (u, v) and the side offsets.
struct Place {
    int32_t surface;
    double u, v;
    std::array<double, 2> offsets;
};

// The index which is 0 or 1 and picks a pair from the flat arrays: with which = 1 the reads are
// parameters[2], parameters[3], sides[2] and sides[3]. Sides of 1 and -1 with ddparnul = 1e-9 give
// offsets 1e-9 and -1e-9.
Place place_of(int32_t surface, const double* parameters, const int32_t* sides, double ddparnul,
               int which) {
    return {surface,
            parameters[2 * which],
            parameters[2 * which + 1],
            {sides[2 * which] * ddparnul, sides[2 * which + 1] * ddparnul}};
}

int32_t grid_point(const Place& p, Vec3* out) {
    const int32_t dim = 3;
    // Derivative orders of zero in u and v ask for the position itself.
    const std::array<int32_t, 2> orders{0, 0};
    int32_t status = 0;
    mpogr2(&dim, &p.surface, p.offsets.data(), &p.u, &p.v, orders.data(), out->data(), &status);
    return status;
}

double norm(const Vec3& v) {
    const int32_t three = 3;
    return zsnorm(&three, v.data());
}

// The angle of two 3-vectors (radians); false when it cannot be computed.
bool angle_of(const Vec3& a, const Vec3& b, double* radians) {
    const int32_t three = 3;
    double degrees = 0.0;
    int32_t status = 0;
    mangle(&three, a.data(), b.data(), &degrees, radians, &status);
    return status == 0;
}

// Positions: code 0 when closer than the distance, else the end with -1. False to end.
bool positions_agree(const Place& a, const Place& b, double distance_tol, int32_t* code,
                     int32_t* status) {
    Vec3 p1{}, p2{};
    // The second surface is evaluated only if the first succeeded, so status holds the first
    // failure.
    if ((*status = grid_point(a, &p1)) != 0 || (*status = grid_point(b, &p2)) != 0)
        return false;
    const int32_t three = 3;
    double distance = 0.0;
    dsptpt(&three, p1.data(), p2.data(), &distance);
    // The test is strict and negated, so a distance equal to the tolerance, or a NaN, ends the
    // analysis. Status is still 0 here: points too far apart are a result, not a failure, and code
    // keeps its -1.
    if (!(distance_tol > distance))
        return false;
    *code = 0;
    return true;
}

// The unit normal at a place; its status.
int32_t unit_normal(const Place& p, double space, Vec3* out) {
    const std::array<int32_t, 2> orders{0, 0};
    const int32_t dim = 3;
    int32_t status = 0;
    sponmk(&p.surface, &p.u, &p.v, p.offsets.data(), orders.data(), &dim, &space, out->data(),
           &status);
    return status;
}

// Principal curvatures ka (the smaller in absolute value) and kb, with ka + kb >= 0, and their unit
// directions.
struct Curvatures {
    // Both rules together give kb >= |ka|, on which the shape tests in geometric_order rely.
    double ka = 0.0, kb = 0.0;
    Vec3 da{}, db{};
};

bool principal_curvatures(const Place& p, double space, Curvatures* c) {
    Vec3 normal{};
    int32_t status = 0;
    sprmg2(&p.surface, &p.u, &p.v, p.offsets.data(), &space, normal.data(), &c->ka, &c->kb,
           c->da.data(), c->db.data(), &status);
    // A negative status is accepted with the values it came with; a positive one stops the
    // analysis.
    return status <= 0;
}

int32_t geometric_order(int32_t s1, int32_t s2, const double* parameters, const int32_t* sides,
                        const double* tol, int32_t* code) {
    double space = 0.0;
    if (const int32_t status = tol::read_real("DDSPANUL", &space); status != 0)
        return status;
    *code = -1;
    const Place a = place_of(s1, parameters, sides, tol[0], 0);
    const Place b = place_of(s2, parameters, sides, tol[0], 1);
    int32_t status = 0;
    if (!positions_agree(a, b, tol[1], code, &status))
        return status;

    Vec3 n1{}, n2{};
    // From here to the angle test code is already 0, so a failed normal returns its status
    // together with a G0 result.
    if ((status = unit_normal(a, space, &n1)) != 0 || (status = unit_normal(b, space, &n2)) != 0)
        return status;
    double angle = 0.0;
    if (!angle_of(n1, n2, &angle))
        return 1;
    // Normals that do not pass are an ordinary outcome: status 0 with code 0. The status 1 just
    // above is for an angle that could not be computed.
    if (!angle_passes(angle, tol[2], continuity_angle_modulus()))
        return 0;
    *code = 1;

    Curvatures c1, c2;
    if (!principal_curvatures(a, space, &c1) || !principal_curvatures(b, space, &c2))
        return 2;
    Vec3 m1{}, m2{};
    for (int i = 0; i < 3; ++i) {
        // The sum of the two unit directions lies along their bisector. Only its direction matters
        // to the angle below, so the halving has no effect on theta.
        m1[i] = (c1.da[i] + c1.db[i]) / 2.0;
        m2[i] = (c2.da[i] + c2.db[i]) / 2.0;
    }
    double theta = 0.0;
    if (!angle_of(m1, m2, &theta))
        return 2;
    // As kb >= |ka|, both h and d are non-negative, and ka = h - d, kb = h + d. For ka = -1 and kb
    // = 3, h = 1 and d = 2.
    const double h1 = (c1.ka + c1.kb) / 2.0, d1 = (c1.kb - c1.ka) / 2.0;
    const double h2 = (c2.ka + c2.kb) / 2.0, d2 = (c2.kb - c2.ka) / 2.0;
    const double hm = (h1 + h2) / 2.0, dm = (d1 + d2) / 2.0;
    const double dh = (h1 - h2) / 2.0, dd = (d1 - d2) / 2.0;
    // An arc of curvature k rises about k L^2 / 8 above a chord of length L, so below this
    // curvature the surface leaves its chord by less than KAEPSDIS over KAMAXLEN. With 0.02 and
    // 20, flat is 0.16 / 400 = 0.0004.
    const double flat = 8.0 * tol[1] / (tol[3] * tol[3]);
    if (std::fabs(hm) < flat && std::fabs(dm) < flat) {
        *code = 2;
        return 0;
    }
    // The shapes compare when both have nearly equal curvatures (d near 0), both have nearly
    // opposite ones (h near 0), the mean shape has one curvature near 0 (h near d), or ka = h - d
    // has the same sign on both. A cylinder has h = d and fails the strict last two tests, so it
    // depends on the third.
    const bool comparable = (std::fabs(d1) < flat && std::fabs(d2) < flat) ||
                            (std::fabs(h1) < flat && std::fabs(h2) < flat) ||
                            std::fabs(std::fabs(dm) - std::fabs(hm)) < flat ||
                            (d1 > h1 && d2 > h2) || (h1 > d1 && h2 > d2);
    if (!comparable)
        return 0;
    const double s = std::sin(theta), c = std::cos(theta);
    // With theta = 0 the root reduces to |dd|: dd = 0.02 and dh = 0.01 give err = 0.03. As theta
    // nears a quarter turn the root tends to dm instead, so crossed directions cost more on
    // strongly unequal curvatures.
    const double err = std::sqrt(dm * dm * s * s + dd * dd * c * c) + std::fabs(dh);
    // Half differences within flat give code 2 at once; err and KPERCENT play no part in this
    // case.
    if (flat >= std::fabs(dh) && flat >= std::fabs(dd)) {
        *code = 2;
        return 0;
    }
    const double percent = tol[4];
    // Three cases: hm = 5, dm = 1 gives 4; hm = 1, dm = 2 gives 2; hm = 3, dm = 2 gives 3.
    // KPERCENT multiplies the scale without a division by 100, so 0.1 on a scale of 4 admits err
    // up to 0.4.
    const double scale = hm >= 2.0 * dm ? hm - dm : (dm >= hm ? dm : hm);
    if (percent * scale >= err)
        *code = 2;
    return 0;
}

int32_t cross_derivative(const Place& p, int32_t direction, int32_t order, Vec3* out) {
    // Direction 2 with order 2 gives orders {0, 2}. A direction other than 1 or 2 would give {0,
    // 0}, the position, which is why the caller checks directions first.
    const std::array<int32_t, 2> orders{direction == 1 ? order : 0, direction == 2 ? order : 0};
    const int32_t dim = 3;
    int32_t status = 0;
    spomg2(&p.surface, &p.u, &p.v, p.offsets.data(), orders.data(), &dim, out->data(), &status);
    return status;
}

int32_t parametric_order(int32_t s1, int32_t s2, const double* parameters, const int32_t* sides,
                         const int32_t* directions, const double* tol, int32_t* code) {
    *code = -1;
    const Place a = place_of(s1, parameters, sides, tol[0], 0);
    const Place b = place_of(s2, parameters, sides, tol[0], 1);
    int32_t status = 0;
    if (!positions_agree(a, b, tol[1], code, &status))
        return status;
    // The check follows the position test, so a bad direction gives status 1 only when the points
    // agree; points too far apart return earlier with code -1.
    for (int i = 0; i < 2; ++i)
        if (directions[i] != 1 && directions[i] != 2)
            return 1;
    Vec3 d1{}, d2{};
    if ((status = cross_derivative(a, directions[0], 1, &d1)) != 0 ||
        (status = cross_derivative(b, directions[1], 1, &d2)) != 0)
        return status;
    double angle = 0.0;
    // An angle that cannot be computed and one that does not pass share status -1, unlike
    // geometric_order, where a failing angle returns 0.
    if (!angle_of(d1, d2, &angle) || !angle_passes(angle, tol[2], continuity_angle_modulus()))
        return -1;
    *code = 1;
    // Kept to orient the ratio of the second derivative lengths below. Equal lengths count as not
    // shorter, which selects m2 / m1.
    const bool first_shorter = norm(d1) < norm(d2);
    Vec3 a1{}, a2{};
    if ((status = cross_derivative(a, directions[0], 2, &a1)) != 0 ||
        (status = cross_derivative(b, directions[1], 2, &a2)) != 0)
        return status;
    const double m1 = norm(a1), m2 = norm(a2);
    // Two null vectors have no meaningful angle, so they must be accepted before the angle test.
    // If just one is null the test below still runs.
    if (m1 <= tol[1] && m2 <= tol[1]) {
        *code = 2;
        return 0;
    }
    // The angle is compared directly, without continuity_angle_modulus: a tolerance of 0.01 admits
    // angles below 0.1 radian.
    if (!angle_of(a1, a2, &angle) || !(10.0 * tol[3] > angle))
        return -2;
    // With the first surface shorter, m1 = 99 and m2 = 100 give 0.99, a gap of 0.01, and code 2. A
    // gap over 0.02 leaves code 1 with status 0.
    const double ratio = first_shorter ? m1 / m2 : m2 / m1;
    // A fixed 2 % on the lengths of the second cross derivatives.
    if (std::fabs(1.0 - ratio) <= 0.02)
        *code = 2;
    return 0;
}

} // namespace
} // namespace qrk::analysis

extern "C" void scagcp(const int32_t* surface1, const int32_t* surface2, const double* parameters,
                       const int32_t* sides, const double* tolerances, int32_t* code,
                       int32_t* status) {
    // The guard turns an exception into status 1, so none crosses the C boundary.
    qrk::rt::guard_status("SCAGCP", status, 1, [&] {
        *status = qrk::analysis::geometric_order(*surface1, *surface2, parameters, sides,
                                                 tolerances, code);
        qrk::db::report_failure("SCAGCP", *status);
    });
}

extern "C" void scakcp(const int32_t* surface1, const int32_t* surface2, const double* parameters,
                       const int32_t* sides, const int32_t* directions, const double* tolerances,
                       int32_t* code, int32_t* status) {
    qrk::rt::guard_status("SCAKCP", status, 1, [&] {
        // The inner status can be an evaluator's own. Values above 2 are folded to 1, while 2 and
        // the negative statuses pass unchanged: 5 becomes 1, -2 stays -2.
        const int32_t s = qrk::analysis::parametric_order(*surface1, *surface2, parameters, sides,
                                                          directions, tolerances, code);
        *status = s > 2 ? 1 : s;
        qrk::db::report_failure("SCAKCP", *status);
    });
}
