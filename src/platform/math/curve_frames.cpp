// Tangents and moving frames of curve blocks.
#include "platform/math/curve_frames.h"

#include <array>
#include <cmath>
#include <limits>

#include "platform/math/power_basis.h"
#include "platform/math/roots.h"
#include "platform/math/unit_vectors.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace {

using qrk::math::horner_derivative;
using qrk::math::max_coefficients;
using Vec3 = std::array<double, 3>;

// Computes unit tangents, normals and moving frames of curve blocks from their derivatives at one
// parameter. The derivative helper pads missing components with 0, so dot and cross work on three
// components for any dimension up to 3. mdiedr and mtrdfrt take their tangent from mvtang, and
// vtrfrt builds its frame on mdiedr, while mtgcb1 and vtdfrt work from the derivatives directly.
// Nothing is kept between calls, and some outputs may already be written when a non-zero status
// comes back.
Vec3 derivative(int d, int n, const double* c, int k, double t) {
    Vec3 out{};
    for (int r = 0; r < d; ++r)
        out[r] = horner_derivative(n, c + r, d, k, t);
    return out;
}

double dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The limit on d also protects Vec3, which derivative would overrun with a fourth component.
bool valid_block(int d, int n) {
    return d >= 1 && d <= 3 && n >= 1 && n <= max_coefficients;
}

// A side interval that makes the tangent the right-hand direction of travel at t.
std::array<double, 2> right_hand(double t) {
    // Adding 1 alone is not enough for a large t: at 1e17 neighbouring doubles are 16 apart and t
    // + 1 rounds back to t. Stepping to the next double first keeps the upper end above t.
    return {t, std::nextafter(t, std::numeric_limits<double>::infinity()) + 1.0};
}

} // namespace

extern "C" {

void mtgcb1(const int32_t* n, const double* block, const double* t, const double* eps,
            double* tangent, int32_t* status) {
    qrk::rt::guard_status("MTGCB1", status, 1, [&] {
        *status = 0;
        if (!valid_block(3, *n)) {
            *status = 1;
            return;
        }
        // Where C' vanishes the next derivative takes over: for C = t^2 a at t = 0, C' is 0 and
        // C'' = 2a gives the direction. A block with one coefficient never enters the loop and
        // ends with status 1.
        for (int k = 1; k < *n; ++k) {
            const Vec3 v = derivative(3, *n, block, k, *t);
            const double l = std::sqrt(dot(v, v));
            if (l > *eps) {
                for (int r = 0; r < 3; ++r)
                    tangent[r] = v[r] / l;
                return;
            }
        }
        *status = 1;
    });
}

void mdiedr(const int32_t* d, const int32_t* n, const double* block, const double* t,
            const double* eps, const double* interval, double* tangent, double* l, int32_t* k,
            int32_t* a, double* w, double* x, int32_t* m, int32_t* b, int32_t* status) {
    qrk::rt::guard_status("MDIEDR", status, 1, [&] {
        *status = 0;
        const int dim = *d, count = *n;
        // Written as a negated comparison so that a NaN eps is refused along with a negative one.
        if (!valid_block(dim, count) || !std::isfinite(*t) || !(*eps >= 0.0)) {
            *status = 1;
            return;
        }
        int32_t side = 1, st = 0;
        mvtang(d, n, block, t, eps, interval, tangent, l, k, &side, &st);
        *a = *b = *m = 0;
        *x = 0.0;
        for (int r = 0; r < dim; ++r)
            w[r] = 0.0;
        // The normal data were cleared just above, so they are defined on this early return too.
        if (st != 0) {
            *status = st < 0 ? -1 : 1;
            return;
        }
        const Vec3 ck = derivative(dim, count, block, *k, *t);
        Vec3 u{};
        double sign_dot = 0.0;
        for (int r = 0; r < dim; ++r) {
            u[r] = ck[r] / *l;
            sign_dot += u[r] * tangent[r];
        }
        // The tangent can point against C^(k): approaching t = 0 from the left on C = t^2 a,
        // travel is along -a while C'' is 2a. The normal must then flip with it.
        const double sign = sign_dot < 0.0 ? -1.0 : 1.0;
        for (int j = *k + 1; j < count; ++j) {
            const Vec3 cj = derivative(dim, count, block, j, *t);
            // Takes away the part of C^(j) along u. With u = (1, 0, 0) and C^(j) = (3, 4, 0), p is
            // (0, 4, 0), so x is 4 and w is (0, 1, 0) or its opposite.
            const double along = dot(cj, u);
            Vec3 p{};
            for (int r = 0; r < dim; ++r)
                p[r] = cj[r] - along * u[r];
            const double norm = std::sqrt(dot(p, p));
            if (norm > *eps) {
                *m = j;
                *x = norm;
                for (int r = 0; r < dim; ++r)
                    w[r] = sign * p[r] / norm;
                break;
            }
        }
        *a = *m != 0 ? 1 : 0;
        *b = *m == *k + 1 ? 1 : 0;
        // Covers two cases, told apart by the flags: no normal at all, or one found only from a
        // derivative later than k + 1.
        if (*a == 0 || *b == 0)
            *status = -2;
    });
}

void vtrfrt(const int32_t* n, const double* block, const double* t, double* tt, double* nn,
            double* bb, int32_t* status) {
    qrk::rt::guard_status("VTRFRT", status, 1, [&] {
        *status = 0;
        if (!valid_block(3, *n)) {
            *status = 3;
            return;
        }
        const int32_t three = 3;
        double eps = 0.0, l = 0.0, x = 0.0;
        meps3d(&eps);
        const auto side = right_hand(*t);
        int32_t k = 0, a = 0, m = 0, b = 0, st = 0;
        Vec3 w{};
        mdiedr(&three, n, block, t, &eps, side.data(), tt, &l, &k, &a, w.data(), &x, &m, &b, &st);
        // A status of -2 passes on purpose: a normal from a later derivative still serves the
        // frame, and the missing normal is caught by the test of a.
        if (st == -1 || st > 0) {
            *status = st > 0 ? 3 : 1;
            return;
        }
        if (a == 0) {
            *status = 2;
            return;
        }
        const Vec3 T{tt[0], tt[1], tt[2]};
        // T and w are unit and orthogonal, so B needs no normalizing.
        const Vec3 B = cross(T, w);
        for (int r = 0; r < 3; ++r) {
            nn[r] = w[r];
            bb[r] = B[r];
        }
    });
}

void vtdfrt(const int32_t* n, const double* block, const double* t, const int32_t* option,
            double* tt, double* nn, double* bb, double* dt, double* dn, double* db,
            int32_t* status) {
    qrk::rt::guard_status("VTDFRT", status, 1, [&] {
        *status = 0;
        if (!valid_block(3, *n) || !std::isfinite(*t)) {
            *status = 3;
            return;
        }
        double eps = 0.0;
        meps3d(&eps);
        const Vec3 c1 = derivative(3, *n, block, 1, *t), c2 = derivative(3, *n, block, 2, *t),
                   c3 = derivative(3, *n, block, 3, *t);
        const double v = std::sqrt(dot(c1, c1));
        // There is no fallback to a higher derivative here, unlike in vtrfrt, because the formulas
        // below divide by v. The negated test also stops a NaN.
        if (!(v > eps)) {
            *status = 1;
            return;
        }
        Vec3 T{}, p{};
        for (int r = 0; r < 3; ++r)
            T[r] = c1[r] / v;
        const double along = dot(c2, T);
        for (int r = 0; r < 3; ++r)
            p[r] = c2[r] - along * T[r];
        const double pn = std::sqrt(dot(p, p));
        if (!(pn > eps)) {
            *status = 2;
            return;
        }
        Vec3 N{};
        for (int r = 0; r < 3; ++r)
            N[r] = p[r] / pn;
        const Vec3 B = cross(T, N);
        const Vec3 c12 = cross(c1, c2);
        const double kappa = pn / (v * v); // |C' x C''| / v^3 with |C' x C''| = v |p|
        // |C' x C''| equals v times pn, so the two tests above also keep this divisor off 0. With
        // C' = (2, 0, 0), C'' = (1, 4, 0) and C''' = (0, 0, 6), kappa is 4 / 4 = 1 and tau is 48 /
        // 64 = 0.75.
        const double tau = dot(c12, c3) / dot(c12, c12);
        const double speed = *option == 1 ? 1.0 : v;
        for (int r = 0; r < 3; ++r) {
            tt[r] = T[r];
            nn[r] = N[r];
            bb[r] = B[r];
            dt[r] = speed * kappa * N[r];
            dn[r] = speed * (-kappa * T[r] + tau * B[r]);
            db[r] = -speed * tau * N[r];
        }
    });
}

void mtrdfrt(const int32_t* d, const int32_t* n, const double* block, const double* t,
             const double* eps, const double* limits, const int32_t* order, double* tt, double* t1,
             double* t2, int32_t* status) {
    qrk::rt::guard_status("MTRDFRT", status, 1, [&] {
        *status = 0;
        const int dim = *d;
        if (!valid_block(dim, *n) || *order < 0 || *order > 2 || !std::isfinite(*t)) {
            *status = 3;
            return;
        }
        double l = 0.0;
        int32_t k = 0, side = 1, st = 0;
        mvtang(d, n, block, t, eps, limits, tt, &l, &k, &side, &st);
        if (st != 0) {
            *status = st < 0 ? 1 : 3;
            return;
        }
        // Leaves before the test of k, so a tangent taken from a higher derivative is a full
        // success when nothing more was asked.
        if (*order == 0)
            return;
        if (k != 1) {
            *status = 2;
            return;
        }
        // Reached only with k = 1, when C' itself gave the tangent; T' and T'' are built from it.
        const Vec3 c1 = derivative(dim, *n, block, 1, *t), c2 = derivative(dim, *n, block, 2, *t);
        mdrvnr(d, c1.data(), c2.data(), eps, t1, &st);
        if (*order == 2) {
            const Vec3 c3 = derivative(dim, *n, block, 3, *t);
            mdr2nr(d, c1.data(), c2.data(), c3.data(), eps, t2, &st);
        }
    });
}

} // extern "C"
