// Choice of the ray direction.
#include "distance/ray_direction.h"

#include <array>
#include <cmath>
#include <string_view>

#include "pile/context_read.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

// The constants the windows are computed with.
constexpr double pi = 3.14159265359;
constexpr double half_pi = 1.570796326795;
constexpr double three_half_pi = 4.7123889803850005;
constexpr double two_pi = 6.28318530718;
// The direction is built with the single-precision pi.
constexpr double direction_pi = 3.1415927410125732;
constexpr int32_t cells = 360;

RayCell chosen;

int32_t passed_on(int32_t st) {
    return st > 100 ? st : 100;
}

enum class Gap { below, above, level };

// The signed gap counts as none within t: with lo = 0 and t = 0.01, p = -0.005 is level and p =
// -0.02 is below. Below means that the box lies on the positive side of the point.
Gap gap_of(double p, double lo, double hi, double t) {
    const double g = p < lo ? p - lo : p > hi ? p - hi : 0.0;
    return g < -t ? Gap::below : g > t ? Gap::above : Gap::level;
}

// The angle range in the plane of x and a second coordinate q, for the box [x0, x1] x [q0, q1].
std::array<double, 2> angle_range(double px, double pq, double x0, double x1, double q0, double q1,
                                  double t) {
    // Which corners bound the view depends on the side the box lies on; pi or two_pi then moves
    // the result of atan to the right quadrant.
    const Gap gx = gap_of(px, x0, x1, t), gq = gap_of(pq, q0, q1, t);
    const auto at = [](double num, double den) { return std::atan(num / den); };
    if (gx == Gap::below) {
        if (gq == Gap::below)
            return {at(pq - q0, px - x1), at(pq - q1, px - x0)};
        if (gq == Gap::above)
            return {at(pq - q0, px - x0) + two_pi, at(pq - q1, px - x1) + two_pi};
        // Here the box straddles the +x axis, so the lower angle comes out near a full turn and
        // the upper near zero: from (0, 0), the box [1, 2] x [-1, 1] gives 315 and 45 degrees,
        // which direction unwraps.
        return {at(pq - q0, px - x0) + two_pi, at(pq - q1, px - x0)};
    }
    if (gx == Gap::above) {
        if (gq == Gap::below)
            return {at(pq - q1, px - x1) + pi, at(pq - q0, px - x0) + pi};
        if (gq == Gap::above)
            return {at(pq - q1, px - x0) + pi, at(pq - q0, px - x1) + pi};
        return {at(pq - q1, px - x1) + pi, at(pq - q0, px - x1) + pi};
    }
    // For a point within t of a side in x, or just past it, atan would divide by almost nothing or
    // change sign; the vertical angle is used instead.
    if (gq == Gap::below)
        return {x1 - px <= t ? half_pi : at(pq - q0, px - x1),
                px - x0 <= t ? half_pi : at(pq - q0, px - x0) + pi};
    if (gq == Gap::above)
        return {px - x0 <= t ? three_half_pi : at(pq - q1, px - x0) + pi,
                x1 - px <= t ? three_half_pi : at(pq - q1, px - x1) + two_pi};
    return {0.0, two_pi};
}

int32_t degrees(double a) {
    const auto n = static_cast<int32_t>(std::lround(a * 180.0 / pi));
    return n == 0 ? 1 : n;
}

int32_t window(const double* p, const double* box, int32_t* win) {
    double t = 0.0;
    if (const int32_t st = tol::read_real("DDSPANUL", &t); st != 0)
        return passed_on(st);
    const auto theta = angle_range(p[0], p[1], box[0], box[1], box[2], box[3], t);
    const auto phi = angle_range(p[0], p[2], box[0], box[1], box[4], box[5], t);
    win[0] = degrees(theta[0]);
    // The upper end is taken one degree past the rounded angle, so it can reach 361: angles of
    // 26.57 and 63.43 degrees give the window 27 to 64.
    win[1] = degrees(theta[1]) + 1;
    win[2] = degrees(phi[0]);
    win[3] = degrees(phi[1]) + 1;
    return 0;
}

bool covers(const int32_t* win, int32_t theta, int32_t phi) {
    const auto in = [](int32_t a, int32_t lo, int32_t hi) {
        // Unwrapped windows can run past 360, so the angle is also tried a full turn on: 30 is in
        // 315 to 406 because 390 is.
        return (a >= lo && a <= hi) || (a + cells >= lo && a + cells <= hi);
    };
    return in(theta, win[0], win[1]) && in(phi, win[2], win[3]);
}

int32_t direction(const double* p, int32_t n, const double* boxes, double* d, int32_t* m,
                  int32_t* list) {
    if (n < 0)
        return 100;
    // The counts below are incremented without being set first, so grid relies on its work area
    // arriving zeroed.
    db::WorkArray<int32_t> windows(4 * n, 40), grid(cells * cells, 360);
    if (windows.status() != 0 || grid.status() != 0)
        return 600;
    const auto count = [&](int32_t theta, int32_t phi) -> int32_t& {
        return grid[static_cast<std::size_t>((theta - 1) * cells + (phi - 1))];
    };
    for (int32_t i = 0; i < n; ++i) {
        int32_t* win = windows.data() + 4 * i;
        if (const int32_t st = window(p, boxes + 6 * i, win); st != 0)
            return st;
        // The windows stay unwrapped in the work area for covers; only the grid index is folded
        // back, 406 becoming 46.
        if (win[1] < win[0])
            win[1] += cells;
        if (win[3] < win[2])
            win[3] += cells;
        for (int32_t a = win[0]; a <= win[1]; ++a)
            for (int32_t b = win[2]; b <= win[3]; ++b)
                ++count((a - 1) % cells + 1, (b - 1) % cells + 1);
    }
    // Starting at n with a strict comparison means that a cell under all n windows cannot win, and
    // the cell chosen last time remains.
    int32_t least = n;
    RayCell cell = chosen;
    for (int32_t theta = 1; theta <= cells; ++theta)
        for (int32_t phi = 1; phi <= cells; ++phi)
            if (count(theta, phi) < least) {
                least = count(theta, phi);
                cell = {theta, phi};
            }
    int32_t listed = 0;
    for (int32_t i = 0; i < n; ++i)
        if (covers(windows.data() + 4 * i, cell.theta, cell.phi))
            list[listed++] = i + 1;
    const double factor = direction_pi / 180.0;
    const double theta = cell.theta * factor, phi = cell.phi * factor;
    d[0] = std::cos(theta) + std::cos(phi);
    d[1] = std::sin(theta);
    d[2] = std::sin(phi);
    *m = listed;
    // Stored only here, after the failing exits, so a failed call keeps the earlier cell for the
    // next one to fall back on.
    chosen = cell;
    return 0;
}

} // namespace

RayCell last_ray_cell() {
    return chosen;
}

} // namespace qrk::distance

using namespace qrk::distance;

extern "C" {

void vieang(const double* p, const double* box, int32_t* win, int32_t* status) {
    qrk::db::run_traced("VIEANG", status, 100, [&] { return window(p, box, win); });
}

void viedir(const double* p, const int32_t* n, const double* boxes, double* d, int32_t* m,
            int32_t* list, int32_t* status) {
    qrk::db::run_traced("VIEDIR", status, 600, [&] { return direction(p, *n, boxes, d, m, list); });
}
}
