// Kernels of the shape recognition: basis around a normal, curvature of a block, separated
// patch blocks.
#include "platform/math/shape_kernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/reexpress.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::math {
namespace {

// Three kernels in the unnamed namespace take plain values, check them before writing any output,
// and return a status code. The extern "C" entries dereference the caller's pointers, run a kernel
// inside a guard and store its code in status. mpclgd is the exception: it does its work in the
// entry itself and, having no status, simply returns on a bad degree. Nothing is kept between
// calls, and the kernels do not call one another.
constexpr int32_t max_count = 21;

// Builds e3, then e1, then e2, each from the ones before. For normal (0, 0, 2), e3 is (0, 0, 1),
// the tie between x and y keeps axis 0, e1 is (1, 0, 0) and e2 is (0, 1, 0).
int32_t basis_around(const double* normal, double tol, double* basis) {
    const double len =
        std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // The finite test comes first because a NaN length would pass both comparisons; the zero test
    // still stops the division when tol is negative.
    if (!std::isfinite(len) || len <= tol || len == 0.0)
        return 1;
    const std::array<double, 3> e3{normal[0] / len, normal[1] / len, normal[2] / len};
    int32_t axis = 0;
    // The smallest component of a unit vector is at most 1/sqrt(3), so the projection below keeps
    // a length of at least about 0.816 and dividing by l1 cannot blow up.
    for (int32_t i = 1; i < 3; ++i)
        if (std::fabs(e3[i]) < std::fabs(e3[axis]))
            axis = i;
    std::array<double, 3> e1{0.0, 0.0, 0.0};
    e1[axis] = 1.0;
    const double along = e3[axis];
    for (int32_t i = 0; i < 3; ++i)
        e1[i] -= along * e3[i];
    const double l1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
    for (double& x : e1)
        x /= l1;
    // The order e3 x e1 makes the triple right-handed; both factors are unit and perpendicular, so
    // no further normalisation is needed.
    const std::array<double, 3> e2{e3[1] * e1[2] - e3[2] * e1[1], e3[2] * e1[0] - e3[0] * e1[2],
                                   e3[0] * e1[1] - e3[1] * e1[0]};
    for (int32_t i = 0; i < 3; ++i) {
        basis[i] = e1[i];
        basis[3 + i] = e2[i];
        basis[6 + i] = e3[i];
    }
    return 0;
}

int32_t curvature_at(double* point, int32_t dim, int32_t n, const double* block, double t,
                     double* work, double* curvature, double* radius, double* speed) {
    if (dim < 2 || dim > 3 || n < 1 || n > max_count)
        return 3;
    // Horner sums of the block and of its first three derivatives.
    std::array<double, 3> p{}, d1{}, d2{}, d3{};
    // The sum of all coefficient magnitudes is the scale for the two relative tests below, so they
    // do not depend on the units of the curve.
    double size = 0.0;
    for (int32_t e = 0; e < dim; ++e)
        for (int32_t k = n - 1; k >= 0; --k) {
            const double c = block[dim * k + e];
            size += std::fabs(c);
            p[e] = p[e] * t + c;
            // Each derivative stops its Horner steps at k equal to its order, since lower terms
            // have vanished. For 1 + 2t + 3t^2 at t = 2, p runs 3, 8, 17 and d1 runs 6, 14.
            if (k >= 1)
                d1[e] = d1[e] * t + c * k;
            if (k >= 2)
                d2[e] = d2[e] * t + c * k * (k - 1);
            if (k >= 3)
                d3[e] = d3[e] * t + c * k * (k - 1) * (k - 2);
        }
    for (int32_t e = 0; e < dim; ++e) {
        point[e] = p[e];
        work[e] = d1[e];
        work[dim + e] = d2[e];
        work[2 * dim + e] = d3[e];
    }
    *curvature = 0.0;
    *radius = 0.0;
    // For a plane curve d1[2] is still zero, so one formula serves both dimensions.
    const double v = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
    *speed = v;
    if (!std::isfinite(v) || !std::isfinite(size))
        return 4;
    // The test includes equality so that an all-zero block, where both sides are 0, also stops
    // here before the division by v cubed.
    if (v <= 1e-14 * size)
        return 1;
    double cross = 0.0;
    if (dim == 2) {
        cross = std::fabs(d1[0] * d2[1] - d1[1] * d2[0]);
    } else {
        const double cx = d1[1] * d2[2] - d1[2] * d2[1];
        const double cy = d1[2] * d2[0] - d1[0] * d2[2];
        const double cz = d1[0] * d2[1] - d1[1] * d2[0];
        cross = std::sqrt(cx * cx + cy * cy + cz * cz);
    }
    // For (t, t^2) at t = 0 the cross product is 2 and the speed 1, giving curvature 2 and radius
    // 0.5.
    const double k = cross / (v * v * v);
    if (!std::isfinite(k))
        return 4;
    *curvature = k;
    // Straight within rounding: |C' x C''| at the rounding of the coefficients' products.
    if (cross <= 1e-14 * size * v)
        return 2;
    *radius = 1.0 / k;
    return 0;
}

// Only equal ends are refused; a reversed interval, with a greater than b, is accepted.
bool interval_ok(double a, double b) {
    return std::isfinite(a) && std::isfinite(b) && a != b;
}

int32_t reexpress_separated(int32_t nu, int32_t nv, int32_t dim, double* block,
                            const double* domain, const double* target) {
    if (nu < 1 || nu > max_count || nv < 1 || nv > max_count || dim < 1 || dim > 3)
        return 1;
    if (!interval_ok(domain[0], domain[1]) || !interval_ok(domain[2], domain[3]) ||
        !interval_ok(target[0], target[1]) || !interval_ok(target[2], target[3]))
        return 1;
    // Each coordinate's coefficients form a one-component interleaved block.
    const int32_t one = 1;
    const int32_t size = nu * nv;
    // Results are gathered here and copied back only after the last coordinate succeeds, so a
    // failure halfway leaves the block as it was.
    std::vector<double> out(static_cast<std::size_t>(size * dim));
    for (int32_t e = 0; e < dim; ++e) {
        int32_t st = 0;
        // Coordinate e starts at e * size: with nu = 3, nv = 2 and dim = 3 the offsets are 0, 6
        // and 12.
        mfmca3(&one, &nu, &nv, block + e * size, domain, out.data() + e * size, target, &st);
        if (st != 0)
            return 1;
    }
    std::copy(out.begin(), out.end(), block);
    return 0;
}

} // namespace
} // namespace qrk::math

using namespace qrk;

extern "C" {

void scbase(const double* normal, const double* tol, double* basis, int32_t* status) {
    rt::guard_status("SCBASE", status, 1, [&] {
        const db::StatusReport report("SCBASE", status);
        *status = 0;
        *status = math::basis_around(normal, *tol, basis);
    });
}

void cvture(double* point, const int32_t* dim, const int32_t* n, const double* block,
            const double* t, double* work, double* curvature, double* radius, double* speed,
            int32_t* status) {
    // The guard gets 4 here, not 1 as in the other entries, because status 1 already means a
    // vanishing first derivative.
    rt::guard_status("CVTURE", status, 4, [&] {
        const db::StatusReport report("CVTURE", status);
        *status = 0;
        *status = math::curvature_at(point, *dim, *n, block, *t, work, curvature, radius, speed);
    });
}

void mfmca7(const int32_t* nu, const int32_t* nv, const int32_t* dim, double* block,
            const double* domain, const double* target, int32_t* status) {
    rt::guard_status("MFMCA7", status, 1, [&] {
        const db::StatusReport report("MFMCA7", status);
        *status = 0;
        *status = math::reexpress_separated(*nu, *nv, *dim, block, domain, target);
    });
}

void mpclgd(const int32_t* du, const int32_t* dv, const double* block, double* work, double* out) {
    rt::guard_void("MPCLGD", 1, [&] {
        if (*du < 0 || *du > 20 || *dv < 0 || *dv > 20)
            return;
        const int32_t nu = *du + 1, nv = *dv + 1, size = nu * nv;
        // Reading from the copy is what lets out be the same array as block; writing in place
        // would overwrite coefficients not yet moved.
        std::copy(block, block + 3 * size, work);
        for (int32_t j = 0; j < nv; ++j)
            for (int32_t i = 0; i < nu; ++i)
                for (int32_t e = 0; e < 3; ++e)
                    out[e + 3 * (i + nu * j)] = work[i + nu * j + size * e];
    });
}
}
