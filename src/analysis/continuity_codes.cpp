// Continuity codes and the continuity of two curves at a point.
#include "analysis/continuity_codes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/normals_curvatures.h"
#include "eval/dispatch.h"
#include "pile/queries.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/system/constants.h"

namespace qrk::analysis {

double continuity_angle_modulus() {
    return sys::real_constant(2);
}

bool angle_passes(double angle, double tolerance, double modulus) {
    return tolerance > std::fabs(std::fmod(angle + tolerance, modulus) - tolerance);
}

int32_t continuity_code(bool geometric, int32_t order, int32_t* status) {
    *status = 0;
    switch (order) {
    case -1:
        return geometric ? 1007 : 1102;
    case 0:
        return geometric ? 1001 : 1045;
    case 1:
        return geometric ? 1002 : 1046;
    case 2:
        return geometric ? 1003 : 1055;
    case 30:
        return geometric ? 1051 : 1101;
    default:
        *status = 1;
        return -1;
    }
}

namespace {

using Vector = std::array<double, math::max_dimension>;

// A failed step's status as the curve tests pass it on.
int32_t passed_on(int32_t status) {
    return status > 2 ? 1 : status;
}

int32_t evaluate(int32_t curve, double t, double offset, int32_t order, Vector* out) {
    const int32_t selector = 0;
    int32_t status = 0;
    spomg1(&curve, &t, &offset, &order, &selector, out->data(), &status);
    return status;
}

// Two starts or two ends meet: the curves run away from (or into) the junction together, so a
// smooth junction has opposite tangents. Curve 2 is compared as if reversed: its tangent and first
// derivative negated, its second derivative, principal normal and curvature unchanged.
bool like_ends(const int32_t* sides) {
    return sides[0] == sides[1];
}

// Where the two curves are compared: curve 1's dimension and the side offsets.
struct Joint {
    int32_t dim = -1;
    double off1 = 0.0, off2 = 0.0;
};

// The common first step of both tests: the dimension (code -1 once read) and the positions (code 0
// when closer than the distance tolerance, close then true). The status of a failed step.
// A known dimension (not -1) stands for curve1's, read before.
int32_t positions(int32_t curve1, int32_t curve2, const double* t, const int32_t* sides,
                  double ddparnul, double distance_tol, int32_t known_dim, Joint* joint,
                  int32_t* code, bool* close) {
    *close = false;
    int32_t status = 0;
    if (known_dim != -1)
        joint->dim = known_dim;
    else
        vrddmg(&curve1, &joint->dim, &status);
    if (status != 0)
        return passed_on(status);
    *code = -1;
    joint->off1 = sides[0] * ddparnul;
    joint->off2 = sides[1] * ddparnul;
    Vector p1{}, p2{};
    if ((status = evaluate(curve1, t[0], joint->off1, 0, &p1)) != 0 ||
        (status = evaluate(curve2, t[1], joint->off2, 0, &p2)) != 0)
        return passed_on(status);
    double distance = 0.0;
    dsptpt(&joint->dim, p1.data(), p2.data(), &distance);
    if (distance_tol > distance) {
        *code = 0;
        *close = true;
    }
    return 0;
}

// The parametric test; its status, the order reached in code.
int32_t parametric_order(int32_t curve1, int32_t curve2, const double* t, const int32_t* sides,
                         const double* tol, int32_t known_dim, int32_t* code) {
    Joint joint;
    bool close = false;
    int32_t status =
        positions(curve1, curve2, t, sides, tol[0], tol[1], known_dim, &joint, code, &close);
    if (status != 0 || !close)
        return status;
    const double distance_tol = tol[1];
    const double off1 = joint.off1, off2 = joint.off2;
    int32_t dim = joint.dim;

    Vector d1{}, d2{};
    if ((status = evaluate(curve1, t[0], off1, 1, &d1)) != 0 ||
        (status = evaluate(curve2, t[1], off2, 1, &d2)) != 0)
        return passed_on(status);
    if (like_ends(sides))
        for (double& c : d2)
            c = -c;
    double degrees = 0.0, angle = 0.0;
    int32_t angle_status = 0;
    mangle(&dim, d1.data(), d2.data(), &degrees, &angle, &angle_status);
    if (angle_status != 0)
        return -1;
    if (!angle_passes(angle, tol[2], continuity_angle_modulus()))
        return 0;
    *code = 1;

    const double n1 = zsnorm(&dim, d1.data());
    const double n2 = zsnorm(&dim, d2.data());
    const double r = std::min(n1, n2) / std::max(n1, n2);
    const double e1 = 0.5 * tol[2] * tol[2] * r;
    const bool first_longer = n1 >= n2;

    Vector a1{}, a2{};
    if ((status = evaluate(curve1, t[0], off1, 2, &a1)) != 0 ||
        (status = evaluate(curve2, t[1], off2, 2, &a2)) != 0)
        return passed_on(status);
    const double m1 = zsnorm(&dim, a1.data());
    const double m2 = zsnorm(&dim, a2.data());
    if (distance_tol >= m1 && distance_tol >= m2) {
        *code = 2;
        return 0;
    }
    mangle(&dim, a1.data(), a2.data(), &degrees, &angle, &angle_status);
    if (angle_status != 0)
        return -2;
    if (!(10.0 * tol[3] > angle))
        return 0;
    const double q = first_longer ? m2 / m1 : m1 / m2;
    if (e1 * e1 + 0.5 * tol[3] * tol[3] * q >= std::fabs(r * r - q))
        *code = 2;
    return 0;
}

// The Frenet elements of a curve at t, up to the curvature; false when they cannot be had.
struct Frenet {
    std::array<double, 3> tangent{}, normal{};
    double curvature = 0.0;
    bool infinite = false;
};

bool frenet(int32_t curve, double t, double offset, Frenet* f) {
    const int32_t mask = 3;
    int32_t order = 0;
    std::array<double, 3> binormal{};
    std::array<double, 2> third{};
    std::array<int32_t, 3> flags{};
    int32_t status = 0;
    sprscr(&curve, &t, &offset, &mask, &order, f->tangent.data(), f->normal.data(), binormal.data(),
           &f->curvature, third.data(), flags.data(), &status);
    if (status >= 1)
        return false;
    f->curvature = std::fabs(f->curvature);
    // A tangent taken from a higher derivative marks a point where the curvature is unbounded.
    f->infinite = flags[0] == 1;
    return true;
}

// The geometric test; its status, the order reached in code.
int32_t geometric_order(int32_t curve1, int32_t curve2, const double* t, const int32_t* sides,
                        const double* tol, int32_t known_dim, int32_t* code) {
    Joint joint;
    bool close = false;
    const int32_t status =
        positions(curve1, curve2, t, sides, tol[0], tol[1], known_dim, &joint, code, &close);
    if (status != 0 || !close)
        return status;

    Frenet f1, f2;
    if (!frenet(curve1, t[0], joint.off1, &f1) || !frenet(curve2, t[1], joint.off2, &f2))
        return 0;
    if (like_ends(sides))
        for (double& c : f2.tangent)
            c = -c;
    const int32_t three = 3;
    double degrees = 0.0, angle = 0.0;
    int32_t angle_status = 0;
    mangle(&three, f1.tangent.data(), f2.tangent.data(), &degrees, &angle, &angle_status);
    if (angle_status != 0)
        return angle_status;
    if (!angle_passes(angle, tol[2], continuity_angle_modulus()))
        return 0;
    *code = 1;

    const double flat = 8.0 * tol[1] / (tol[5] * tol[5]);
    const double large = 1.0 / tol[4];
    auto curvature_class = [flat, large](const Frenet& f) {
        if (f.infinite || f.curvature > large)
            return 2;
        return f.curvature < flat ? 0 : 1;
    };
    const int c1 = curvature_class(f1);
    const int c2 = curvature_class(f2);
    if (c1 != c2)
        return 0;
    if (c1 != 1) {
        *code = 2;
        return 0;
    }
    mangle(&three, f1.normal.data(), f2.normal.data(), &degrees, &angle, &angle_status);
    if (angle_status != 0 || !angle_passes(angle, tol[3], continuity_angle_modulus()))
        return 0;
    const double k1 = f1.curvature, k2 = f2.curvature;
    if (tol[6] > std::fabs(k1 - k2) / std::sqrt(k1 * k2))
        *code = 2;
    return 0;
}

} // namespace

int32_t joint_order(bool geometric, int32_t curve1, int32_t curve2, const double* parameters,
                    const int32_t* sides, const double* tolerances, int32_t dim, int32_t* code) {
    const int32_t status =
        geometric ? geometric_order(curve1, curve2, parameters, sides, tolerances, dim, code)
                  : parametric_order(curve1, curve2, parameters, sides, tolerances, dim, code);
    db::report_failure(geometric ? "SCRGCP" : "SCRKCP", status);
    return status;
}

} // namespace qrk::analysis

extern "C" int32_t scntmg(const int32_t* geometric, const int32_t* order, int32_t* status) {
    int32_t code = -1;
    qrk::rt::guard_status("SCNTMG", status, 1, [&] {
        code = qrk::analysis::continuity_code((*geometric & 1) != 0, *order, status);
    });
    return code;
}

extern "C" void scrgcp(const int32_t* curve1, const int32_t* curve2, const double* parameters,
                       const int32_t* sides, const double* tolerances, int32_t* code,
                       int32_t* status) {
    qrk::rt::guard_status("SCRGCP", status, 1, [&] {
        *status = qrk::analysis::geometric_order(*curve1, *curve2, parameters, sides, tolerances,
                                                 -1, code);
        qrk::db::report_failure("SCRGCP", *status);
    });
}

extern "C" void scrkcp(const int32_t* curve1, const int32_t* curve2, const double* parameters,
                       const int32_t* sides, const double* tolerances, int32_t* code,
                       int32_t* status) {
    qrk::rt::guard_status("SCRKCP", status, 1, [&] {
        *status = qrk::analysis::parametric_order(*curve1, *curve2, parameters, sides, tolerances,
                                                  -1, code);
        qrk::db::report_failure("SCRKCP", *status);
    });
}
