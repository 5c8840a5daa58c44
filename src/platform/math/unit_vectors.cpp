// Unit vectors and their derivatives, mixed products and components in a surface basis.
#include "platform/math/unit_vectors.h"

#include "platform/runtime/entry_barrier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

using Vec3 = std::array<double, 3>;

double dot(int n, const double* a, const double* b) {
    double s = 0.0;
    for (int r = 0; r < n; ++r)
        s += a[r] * b[r];
    return s;
}

Vec3 cross(const double* a, const double* b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Least-squares components of rhs in the basis (su, sv), by the normal equations.
bool solve_in_basis(const double* rhs, const double* su, const double* sv, double eps, double* ab) {
    const double e = dot(3, su, su), f = dot(3, su, sv), g = dot(3, sv, sv);
    const Vec3 w = cross(su, sv);
    const double area = std::sqrt(dot(3, w.data(), w.data()));
    // The area over |su| |sv| is the sine of the angle between the two, so eps does not depend on
    // their lengths. The negated comparison also turns NaN away, and the separate zero test keeps
    // a zero area out when eps is negative.
    if (!(area > eps * std::sqrt(e * g)) || area == 0.0)
        return false;
    // det equals the area squared. With su = (1,0,0), sv = (1,1,0) and rhs = (3,2,5): e = 1, f =
    // 1, g = 2, det = 1, p = 3, q = 5, so ab = (1, 2). The part of rhs along the normal, here 5,
    // drops out of p and q.
    const double det = e * g - f * f;
    const double p = dot(3, rhs, su), q = dot(3, rhs, sv);
    ab[0] = (g * p - f * q) / det;
    ab[1] = (e * q - f * p) / det;
    return true;
}

} // namespace

extern "C" {

void munivt(const int32_t* n, const double* v, double* out, const double* eps, int32_t* status) {
    qrk::rt::guard_status("MUNIVT", status, 1, [&] {
        *status = 0;
        if (*n < 1) {
            *status = 1;
            return;
        }
        const double length = std::sqrt(dot(*n, v, v));
        // The negated comparison sends a NaN length here too. The length is complete before the
        // first write to out, which is what lets out be v.
        if (!(length > *eps)) {
            *status = 101;
            return;
        }
        for (int r = 0; r < *n; ++r)
            out[r] = v[r] / length;
    });
}

void vnitvt(const double* eps, const int32_t* n, const double* d, double* out, double* length,
            int32_t* status) {
    qrk::rt::guard_status("VNITVT", status, 1, [&] {
        *status = 0;
        if (*n < 1) {
            *status = 1;
            return;
        }
        const double l = std::sqrt(dot(*n, d, d));
        *length = l;
        // A vector that is too short gives -1 here and 101 in munivt, so the two codes are not
        // interchangeable.
        if (!(l > *eps)) {
            *status = -1;
            return;
        }
        for (int r = 0; r < *n; ++r)
            out[r] = d[r] / l;
    });
}

void mdrvnr(const int32_t* n, const double* d, const double* d1, const double* eps, double* out,
            int32_t* status) {
    qrk::rt::guard_status("MDRVNR", status, 1, [&] {
        *status = 0;
        const double l = *n >= 1 ? std::sqrt(dot(*n, d, d)) : 0.0;
        if (*n < 1 || *n > 3 || !(l > *eps)) {
            *status = 1;
            return;
        }
        // (d' - (u . d') u) / |d|, u = d / |d|.
        const double along = dot(*n, d, d1) / (l * l);
        // along already holds both divisions by l that u . d' and u need. For d = (3,4) and d' =
        // (5,0): l = 5, along = 15 / 25 = 0.6 and out = (0.64, -0.48), which is perpendicular to
        // d.
        for (int r = 0; r < *n; ++r)
            out[r] = (d1[r] - along * d[r]) / l;
    });
}

void mdr2nr(const int32_t* n, const double* w, const double* w1, const double* w2,
            const double* eps, double* out, int32_t* status) {
    qrk::rt::guard_status("MDR2NR", status, 1, [&] {
        *status = 0;
        const int dim = *n;
        const double r = dim >= 1 ? std::sqrt(dot(dim, w, w)) : 0.0;
        // The upper limit is needed by u and u1 below, which hold three components each.
        if (dim < 1 || dim > 3 || !(r > *eps)) {
            *status = 1;
            return;
        }
        // w = r u: w' = r' u + r u', w'' = r'' u + 2 r' u' + r u''.
        Vec3 u{}, u1{};
        for (int k = 0; k < dim; ++k)
            u[k] = w[k] / r;
        // This is r', the rate of change of the length, since u . u' = 0 removes the other term of
        // u . w'.
        const double r1 = dot(dim, u.data(), w1);
        for (int k = 0; k < dim; ++k)
            u1[k] = (w1[k] - r1 * u[k]) / r;
        // The derivative of u . w', so u1 must be finished first. For w = (1,0), w' = (0,1), w'' =
        // (0,0): r1 = 0, u1 = (0,1), r2 = 1 and out = (-1,0).
        const double r2 = dot(dim, u1.data(), w1) + dot(dim, u.data(), w2);
        for (int k = 0; k < dim; ++k)
            out[k] = (w2[k] - r2 * u[k] - 2.0 * r1 * u1[k]) / r;
    });
}

void mdrvpv(const double* a, const double* b, const double* a1, const double* b1, const double* eps,
            double* out, int32_t* status) {
    qrk::rt::guard_status("MDRVPV", status, 1, [&] {
        // By the product rule (a x b)' = a' x b + a x b'. eps is compared with |a x b| itself, so
        // short vectors can fail just as nearly parallel ones do.
        const Vec3 w = cross(a, b), p = cross(a1, b), q = cross(a, b1);
        const Vec3 w1{p[0] + q[0], p[1] + q[1], p[2] + q[2]};
        const int32_t three = 3;
        mdrvnr(&three, w.data(), w1.data(), eps, out, status);
    });
}

double pmixt(const double* a, const double* b, const double* c) {
    return qrk::rt::guard(
        "PMIXT", 0.0,
        [&] {
            const Vec3 w = cross(a, b);
            return dot(3, w.data(), c);
        },
        1);
}

int32_t scmpval(const double* a, const double* b, const double* tol) {
    return qrk::rt::guard(
        "SCMPVAL", int32_t{0},
        [&] {
            const double relative = std::max(*tol, 64.0 * std::numeric_limits<double>::epsilon());
            // Two zeros are equal as 0 <= 0, while NaN gives 0. With tol = 0.01, 100 and 100.5 are
            // equal because 0.5 <= 1.005.
            return std::fabs(*a - *b) <= relative * std::max(std::fabs(*a), std::fabs(*b)) ? -1 : 0;
        },
        1);
}

double sdegrd(const double* degrees) {
    return qrk::rt::guard(
        "SDEGRD", 0.0, [&] { return *degrees * (std::acos(-1.0) / 180.0); }, 1);
}

void mepsnr(double* value) {
    qrk::rt::guard_void("MEPSNR", 1, [&] { *value = 1.0e-12; });
}

void mcoord(const double* direction, const double* su, const double* sv, const double* eps,
            double* ab, int32_t* status) {
    qrk::rt::guard_status("MCOORD", status, 1,
                          [&] { *status = solve_in_basis(direction, su, sv, *eps, ab) ? 0 : 1; });
}

void mcoord1(const int32_t* order, const double* direction, const double* su, const double* sv,
             const double* direction1, const double* su1, const double* sv1, const double* eps,
             double* ab, double* ab1, int32_t* status) {
    qrk::rt::guard_status("MCOORD1", status, 1, [&] {
        *status = 0;
        if (*order != 0 && *order != 1) {
            *status = 2;
            return;
        }
        double c[2];
        if (!solve_in_basis(direction, su, sv, *eps, c)) {
            *status = 1;
            return;
        }
        if (*order == 1) {
            Vec3 rhs{};
            for (int r = 0; r < 3; ++r)
                rhs[r] = direction1[r] - c[0] * su1[r] - c[1] * sv1[r];
            // The result needs no test, since the same basis and eps have passed above. With su
            // and sv orthonormal, direction = 2 su, su' = su and the other derivatives zero, c =
            // (2, 0), rhs = -2 su and ab1 = (-2, 0).
            solve_in_basis(rhs.data(), su, sv, *eps, ab1);
        }
        ab[0] = c[0];
        ab[1] = c[1];
    });
}

} // extern "C"
