// Affine maps of the plane and of space and their application to coefficient blocks.
#include "composite/transforms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "composite/geometric_helpers.h"
#include "eval/pile_access.h"
#include "pile/accumulators.h"
#include "pile/context_read.h"
#include "pile/lists.h"
#include "pile/readers.h"
#include "pile/substitutes.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/linear_solve.h"
#include "platform/math/unit_vectors.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<double, 9>; // by columns

// R = c I + s [n]x + (1 - c) n n^T by columns, n a unit axis.
Mat3 rotation(const double* n, double c, double s) {
    // The symmetric part is assigned first and the skew part added to it, so this order matters.
    // The pair (c, s) need not be a cosine and a sine: stfrotd passes (-s, c). For n = (0, 0, 1),
    // c = 0, s = 1, the first column becomes (0, 1, 0): X goes to Y.
    Mat3 m{};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            m[i + 3 * j] = (i == j ? c : 0.0) + (1.0 - c) * n[i] * n[j];
    // [n]x has rows (0, -nz, ny), (nz, 0, -nx), (-ny, nx, 0).
    m[1 + 3 * 0] += s * n[2];
    m[2 + 3 * 0] -= s * n[1];
    m[0 + 3 * 1] -= s * n[2];
    m[2 + 3 * 1] += s * n[0];
    m[0 + 3 * 2] += s * n[1];
    m[1 + 3 * 2] -= s * n[0];
    return m;
}

// The conversion is a plain scale factor, so stfrotd can use it for an angle's rate of change as
// well as for an angle.
double radians(double degrees) {
    return sdegrd(&degrees);
}

// One constituent of a composite curve in z = 0 written as a 2D curve with the same limits and
// orientation.
int32_t plane_constituent(int32_t constituent, int32_t* curve) {
    qrk::math::SpaceCurveBlock block{};
    int32_t d = 0, n = 0, orientation = 1;
    double limits[2] = {0.0, 0.0};
    // A dimension below 2 is refused because the second coordinate read below would then belong to
    // the next coefficient.
    if (qrk::eval::read_curve_block(constituent, block, d, n) != qrk::eval::BlockRead::ok ||
        d < 2 || qrk::pile::read_real(constituent, "DEB_PARAU", &limits[0]) != 0 ||
        qrk::pile::read_real(constituent, "FIN_PARAU", &limits[1]) != 0 ||
        qrk::pile::read_int(constituent, "COD_ORIEN", &orientation) != 0)
        return 1;
    qrk::math::PlaneCurveBlock plane{};
    // Repacks from d reals per coefficient to 2: with d = 3, coefficient k = 2 moves from places 6
    // and 7 to places 4 and 5, and place 8 is dropped.
    for (int k = 0; k < n; ++k) {
        plane[2 * k] = block[d * k];
        plane[2 * k + 1] = block[d * k + 1];
    }
    const int32_t two = 2, capacity = qrk::math::max_coefficients;
    int32_t st = 0;
    semgcb(&two, &capacity, &n, plane.data(), limits, curve, &st);
    // The orientation is not an argument of semgcb, so it is copied onto the new record
    // afterwards.
    if (st != 0 || qrk::pile::write_int(*curve, "COD_ORIEN", orientation) != 0)
        return 1;
    return 0;
}

// Converts the constituents one by one into a named list accumulator, then builds the new
// composite from the closed list and the input's own parameter list, which still fits because
// number, order and limits of the constituents are kept.
int32_t plane_curve(int32_t curve, int32_t* result) {
    int32_t list = 0, count = 0, lprm = 0, st = 0;
    if (qrk::pile::read_int(curve, "IDEN_ASSO", &list) != 0 ||
        qrk::pile::read_int(list, "NBR_CONST", &count) != 0 ||
        qrk::pile::read_int(curve, "IDEN_LPRM", &lprm) != 0)
        return 1;
    // Once this succeeds there must be no return before the close below, which is why the loop
    // records a failure and breaks. The trailing 3 is the length of the name.
    voplis("LCB", &st, 3);
    if (st != 0)
        return 1;
    int32_t failure = 0;
    for (int32_t k = 1; k <= count && failure == 0; ++k) {
        int32_t constituent = 0, plane = 0;
        if (qrk::pile::read_constituents(list, k, 1, &constituent) != 0 ||
            plane_constituent(constituent, &plane) != 0) {
            failure = 1;
            break;
        }
        vadlis("LCB", &plane, &st, 3);
        failure = st != 0 ? 1 : 0;
    }
    // The accumulator is closed on every path, so that the next user finds it free.
    int32_t lcb = 0;
    vcllis("LCB", &lcb, &st, 3);
    // The close overwrites st, so a failure inside the loop is kept in its own variable. A
    // negative code from the close is not treated as a failure.
    if (failure != 0 || st > 0)
        return 1;
    vwrscr(&lprm, &lcb, result, &st);
    return st != 0 ? 1 : 0;
}

} // namespace

extern "C" {

void stfcrb(const int32_t* dim, const double* m, const double* t, double* block,
            const int32_t* count) {
    qrk::rt::guard_void("STFCRB", 1, [&] {
        const int d = *dim, n = *count;
        // These bounds also keep d * n within the work block.
        if (d < 1 || d > qrk::math::space_components || n < 1 || n > qrk::math::max_coefficients) {
            qrk::db::report("STFCRB", 1);
            return;
        }
        // The products go to a separate block because each new component needs all the old
        // components of its coefficient; writing in place would feed changed values into the next
        // row.
        qrk::math::SpaceCurveBlock work{};
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < d; ++i) {
                double s = 0.0;
                for (int j = 0; j < d; ++j)
                    s += m[i + d * j] * block[j + d * k];
                work[i + d * k] = s;
            }
        // Only the first coefficient takes the translation, since adding it to the others would
        // make the shift vary with the parameter. With M a quarter turn, T = (5, 0) and
        // coefficients (1, 0), (0, 2), the result is (5, 1), (-2, 0).
        for (int i = 0; i < d; ++i)
            work[i] += t[i];
        for (int e = 0; e < d * n; ++e)
            block[e] = work[e];
    });
}

void stfinv(const int32_t* dim, const double* m, const double* t, double* mi, double* ti,
            int32_t* status) {
    qrk::rt::guard_status("STFINV", status, 1, [&] {
        *status = 0;
        // Any dimension other than 3 is handled as 2, with no check of its own.
        if (*dim == 3)
            sinv3d(m, t, mi, ti, status);
        else
            sinv2d(m, t, mi, ti, status);
    });
}

void stqc3d(const int32_t* /*dim*/, const double* o1, const double* u1, const double* v1,
            const double* w1, const double* o2, const double* u2, const double* v2,
            const double* w2, double* m, double* t, int32_t* status) {
    qrk::rt::guard_status("STQC3D", status, 1, [&] {
        qrk::eval::LevelTrace trace("STQC3D", 1);
        const qrk::db::StatusReport report("STQC3D", status);
        *status = 0;
        double eps = 0.0;
        if (qrk::tol::read_real("DADERNUL", &eps) != 0) {
            *status = 1;
            return;
        }
        // The mixed product gives each frame's signed volume: its size shows degeneracy and its
        // sign the handedness. It is compared with an absolute tolerance, so short vectors count:
        // three orthogonal ones of length 0.01 give only 1e-6.
        const double p1 = pmixt(u1, v1, w1), p2 = pmixt(u2, v2, w2);
        // Frame 1 supplies the matrix of the system to solve, so a flat one stops here. Frame 2 is
        // only the right-hand side, so a flat one still gives a map, though not an invertible one.
        if (std::fabs(p1) <= eps) {
            *status = 1;
            return;
        }
        if (p1 <= 0.0)
            saffic("STQC3D", 6);
        if (p2 <= 0.0)
            saffic("STQC3D", 6);
        if (std::fabs(p2) <= eps)
            qrk::eval::debug_text("STQC3D : ATTENTION, Transformation Projective");
        // Rows of A are U1, V1, W1, rows of B are U2, V2, W2: A X = B gives X^T U1 = U2 ...
        Mat3 a{}, b{}, w{};
        Vec3 pivots{};
        const double* from[3] = {u1, v1, w1};
        const double* to[3] = {u2, v2, w2};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Each frame vector fills a row, while storage is by columns, hence the vector
                // number as the row index.
                a[i + 3 * j] = from[i][j];
                b[i + 3 * j] = to[i][j];
            }
        const int32_t three = 3;
        int32_t code = 0;
        // The solution replaces the right-hand side in b, and a code of 1 means the system was
        // solved.
        rslw(a.data(), b.data(), &three, &three, w.data(), pivots.data(), &three, &three, &eps,
             &code);
        if (code != 1) {
            *status = 1;
            return;
        }
        // Transposing M U1 = U2 shows that the solved unknown is M transposed, so it is turned
        // back here. With the unit frame as frame 1, b keeps U2 in its first row and that becomes
        // the first column of M, the image of X.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i + 3 * j] = b[j + 3 * i];
        // T = O2 - M O1, so the matrix has to be complete first.
        for (int i = 0; i < 3; ++i) {
            double s = o2[i];
            for (int j = 0; j < 3; ++j)
                s -= m[i + 3 * j] * o1[j];
            t[i] = s;
        }
    });
}

void stro3d(const int32_t* /*dim*/, const double* a, double* axis, const double* angle, double* m,
            double* t, int32_t* status) {
    qrk::rt::guard_status("STRO3D", status, 1, [&] {
        qrk::eval::LevelTrace trace("STRO3D", 1);
        const qrk::db::StatusReport report("STRO3D", status);
        *status = 0;
        double eps = 0.0;
        if (qrk::tol::read_real("DDSPANUL", &eps) != 0) {
            *status = 1;
            return;
        }
        const int32_t three = 3;
        const double length = zsnorm(&three, axis);
        // Written as a negated comparison so that a length that is not a number is refused too.
        if (!(length > eps)) {
            qrk::eval::debug_text("STRO3D : Le vecteur de l'axe est nul");
            *status = 1;
            return;
        }
        // The caller's axis is changed here, and both the matrix and the translation below depend
        // on its being unit.
        for (int r = 0; r < 3; ++r)
            axis[r] /= length;
        const double theta = radians(*angle), c = std::cos(theta), s = std::sin(theta);
        const Mat3 r = rotation(axis, c, s);
        std::copy(r.begin(), r.end(), m);
        // x -> A + R (x - A): T = (I - R) A = (1 - c)(A - (A . n) n) + s (A x n).
        const double an = a[0] * axis[0] + a[1] * axis[1] + a[2] * axis[2];
        // For A = (1, 0, 0), the Z axis and 90 degrees, A x n is (0, -1, 0) and T is (1, -1, 0). R
        // sends A to (0, 1, 0), and adding T brings it back to A, as a point on the axis must stay
        // put.
        Vec3 axn{};
        pvec(a, axis, axn.data());
        for (int i = 0; i < 3; ++i)
            t[i] = (1.0 - c) * (a[i] - an * axis[i]) + s * axn[i];
    });
}

void strfpj(const int32_t* /*dim*/, const double* p0, double* n, double* d, double* m, double* t,
            int32_t* status) {
    qrk::rt::guard_status("STRFPJ", status, 1, [&] {
        qrk::eval::LevelTrace trace("STRFPJ", 1);
        const qrk::db::StatusReport report("STRFPJ", status);
        *status = 0;
        double eps = 0.0;
        if (qrk::tol::read_real("DDSPANUL", &eps) != 0) {
            *status = 1;
            return;
        }
        const int32_t three = 3;
        const double ln = zsnorm(&three, n), ld = zsnorm(&three, d);
        if (!(ln > eps) || !(ld > eps)) {
            qrk::eval::debug_text("STRFPJ : Le vecteur est nul");
            *status = 1;
            return;
        }
        // This product is taken before normalising, so the threshold depends on the lengths given
        // as well as on the angle between the vectors.
        if (!(std::fabs(sc(&three, n, d)) > eps)) {
            qrk::eval::debug_text("STRFPJ : Le vecteur normal et la direct. orthog.");
            *status = 2;
            return;
        }
        // Both lengths were taken beforehand, and after this step n and d are unit in the caller's
        // arrays too.
        for (int r = 0; r < 3; ++r) {
            n[r] /= ln;
            d[r] /= ld;
        }
        // The product is computed again for the unit vectors, so the division below uses values
        // that belong together.
        const double nd = sc(&three, n, d), np = sc(&three, n, p0);
        // The lengths cancel in M and T, so only directions matter. For N = (0, 0, 1), D along (1,
        // 0, 1) and P0 = (0, 0, 2), the point (4, 5, 9) goes to (-3, 5, 2): a move of -7 in X and
        // Z, along D and down to the plane z = 2.
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                m[i + 3 * j] = (i == j ? 1.0 : 0.0) - d[i] * n[j] / nd;
        for (int i = 0; i < 3; ++i)
            t[i] = d[i] * np / nd;
    });
}

void stfrot(const int32_t* dim, const double* angle, const double* axis, double* m) {
    qrk::rt::guard_void("STFROT", 1, [&] {
        const double theta = radians(*angle), c = std::cos(theta), s = std::sin(theta);
        // In the plane the axis is not read, and the four reals are written by columns: the image
        // of X, then the image of Y.
        if (*dim == 2) {
            m[0] = c;
            m[1] = s;
            m[2] = -s;
            m[3] = c;
        } else if (*dim == 3) {
            const int32_t three = 3;
            const double length = zsnorm(&three, axis);
            // The unit axis is a local copy, so unlike stro3d this routine leaves the caller's
            // axis as it was.
            const Vec3 n{axis[0] / length, axis[1] / length, axis[2] / length};
            const Mat3 r = rotation(n.data(), c, s);
            std::copy(r.begin(), r.end(), m);
        }
    });
}

void stfrotd(const int32_t* dim, const double* angle, const double* dangle, const double* axis,
             double* m) {
    qrk::rt::guard_void("STFROTD", 1, [&] {
        // Both angles become radians. The rate w multiplies every entry below, since by the chain
        // rule the derivative is w times dR/d(theta).
        const double theta = radians(*angle), w = radians(*dangle), c = std::cos(theta),
                     s = std::sin(theta);
        if (*dim == 2) {
            // At angle 0 with w = 1 this is (0, 1), (0, -1) by columns: the point (1, 0) starts to
            // move towards (0, 1).
            m[0] = -w * s;
            m[1] = w * c;
            m[2] = -w * c;
            m[3] = -w * s;
        } else if (*dim == 3) {
            const int32_t three = 3;
            const double length = zsnorm(&three, axis);
            const Vec3 n{axis[0] / length, axis[1] / length, axis[2] / length};
            // dR/dtheta = -s I + c [n]x + s n n^T: the rotation formula with (c, s) -> (-s, c)
            // gives (1 + s) n n^T, one n n^T too many.
            const Mat3 r = rotation(n.data(), -s, c);
            // Takes out the surplus term and applies the rate. For the Z axis, r has -s + (1 + s)
            // = 1 in its last place, and removing 1 leaves 0, as it should: points on the axis do
            // not move when the angle changes.
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    m[i + 3 * j] = w * (r[i + 3 * j] - n[i] * n[j]);
        }
    });
}

void stf2cr(const int32_t* curve, int32_t* result, int32_t* status) {
    qrk::rt::guard_status("STF2CR", status, 1, [&] {
        qrk::eval::LevelTrace trace("STF2CR", 3);
        *status = plane_curve(*curve, result);
        qrk::db::report_failure("STF2CR", *status);
    });
}

} // extern "C"
