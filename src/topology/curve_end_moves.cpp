// Curve ends moved onto two curves.
#include "topology/curve_end_moves.h"

#include <array>
#include <cmath>
#include <span>

#include "composite/composite_building.h"
#include "composite/curve_editing.h"
#include "eval/composite_derivatives.h"
#include "eval/dispatch.h"
#include "pile/context_read.h"
#include "pile/queries.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/ranges.h"

namespace qrk::topology {
namespace {

using Point = std::array<double, qrk::math::max_dimension>;

// The 3D point of a curve at t; false when it cannot be evaluated or is not finite.
bool point_at(int32_t curve, double t, double step, Point& p) {
    int32_t st = 0;
    sposcr(&curve, &t, &step, p.data(), &st);
    return st == 0 && rt::all_finite(std::span<const double>(p.data(), 3));
}

// Whether a curve runs over a range of non-zero length and its points there can be evaluated.
bool evaluable(int32_t curve, double step) {
    double start = 0.0, end = 0.0;
    int32_t st = 0;
    vrdcex(&curve, &start, &end, &st);
    Point p{};
    return st == 0 && std::isfinite(start) && std::isfinite(end) && end > start &&
           point_at(curve, start, step, p) && point_at(curve, 0.5 * (start + end), step, p) &&
           point_at(curve, end, step, p);
}

int32_t move_ends(int32_t first, int32_t second, int32_t curve, double t1, double t2, double s1,
                  double s0, double step, double tolerance, int32_t* result) {
    double space = 0.0;
    if (tol::read_real("AKSPACAR", &space) != 0)
        return 1;
    const std::array<double, 6> given{t1, t2, s1, s0, step, tolerance};
    if (!rt::all_finite(given) || t1 == t2)
        return 1;
    Point a{}, b{}, p0{}, p1{};
    double start = 0.0, end = 0.0;
    int32_t st = 0;
    if (!point_at(curve, t1, step, a) || !point_at(curve, t2, step, b))
        return 1;
    vrdcex(&curve, &start, &end, &st);
    if (st != 0 || !(end > start) || !point_at(first, s0, step, p0) ||
        !point_at(second, s1, step, p1))
        return 1;
    std::array<double, 3> d0{}, d1{};
    for (int e = 0; e < 3; ++e) {
        d0[e] = p0[e] - a[e];
        d1[e] = p1[e] - b[e];
    }
    const int32_t three = 3, one = 1;
    const std::array<double, 2> interval{0.0, t2 - t1};
    int32_t count = 0;
    std::array<double, 6> law{};
    sdrcnn(&three, &one, d0.data(), &one, d1.data(), interval.data(), &count, law.data(), &st);
    if (st != 0 || count != 2 || !rt::all_finite(law))
        return 1;
    // The law's parameter is t - T1, so that D0 is added at T1 wherever the curve starts.
    const double shift = start - t1;
    int32_t curves = 0, breaks = 0;
    shctrf1(&curve, &count, law.data(), &shift, &curves, &st);
    if (st != 0)
        return 1;
    int32_t made = 0;
    sscpcf(&curves, &tolerance, &made, &breaks, &st);
    // A result that cannot be evaluated is no result, whatever the steps said.
    if (st != 0 || !evaluable(made, step))
        return 1;
    *result = made;
    return 0;
}

} // namespace
} // namespace qrk::topology

using namespace qrk::topology;

extern "C" {

void sh2d3d(const int32_t* first, const int32_t* second, const int32_t* curve, const double* t1,
            const double* t2, const double* s1, const double* s0, const double* step,
            const double* tolerance, int32_t* result, int32_t* status) {
    qrk::rt::guard_status("SH2D3D", status, 1, [&] {
        const qrk::db::StatusReport report("SH2D3D", status);
        *status = 0;
        *status = move_ends(*first, *second, *curve, *t1, *t2, *s1, *s0, *step, *tolerance, result);
    });
}
}
