// The fill's network surface: blending functions and the Boolean sum of one patch.
#include "platform/math/network_patches.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/boxes.h"
#include "platform/math/hermite.h"
#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

namespace math = qrk::math;

namespace {

constexpr int slots = 6;        // coefficients per blending function
constexpr int piece_block = 36; // 2 sides x 3 cross orders x 6 coefficients
constexpr int room = math::max_coefficients;

using Function = std::array<double, slots>;
// The six functions of one direction, (s, k) at 3 s + k.
using Functions = std::array<Function, 6>;

bool valid_order(int32_t o) {
    return o >= -1 && o <= 2;
}

// The functions on the unit parameter sigma = (u - p0) / width, derivatives still taken in u.
bool unit_functions(int o1, int o2, double width, Functions& alpha) {
    alpha = {};
    const int n = o1 + o2 + 2;
    if (o1 >= 0 && o2 >= 0) {
        const double unit[2] = {0.0, 1.0};
        const int32_t orders[2] = {o1, o2}, ld = room;
        std::array<double, room * room> h{};
        int32_t code = 0;
        mherm2(unit, orders, &ld, nullptr, h.data(), &code);
        if (code != 0)
            return false;
        // A datum of order k in u is width^k times the same datum in sigma.
        for (int k = 0; k <= o1; ++k)
            for (int c = 0; c < n; ++c)
                alpha[k][c] = h[c + ld * k] * std::pow(width, k);
        for (int k = 0; k <= o2; ++k)
            for (int c = 0; c < n; ++c)
                alpha[3 + k][c] = h[c + ld * (o1 + 1 + k)] * std::pow(-width, k);
        return true;
    }
    // One side alone: its Taylor basis, (u - p0)^k / k! or (pm - u)^k / k!.
    for (int k = 0; k <= o1; ++k)
        alpha[k][k] = std::pow(width, k) / math::falling_factorial(k, k);
    for (int k = 0; k <= o2; ++k)
        for (int c = 0; c <= k; ++c)
            alpha[3 + k][c] = std::pow(width, k) / math::falling_factorial(k, k) *
                              math::binomial(k, c) * (c % 2 == 0 ? 1.0 : -1.0);
    return true;
}

bool valid_parameters(int32_t m, const double* params) {
    for (int i = 0; i <= m; ++i)
        if (!std::isfinite(params[i]) || (i > 0 && !(params[i - 1] < params[i])))
            return false;
    return true;
}

// The group of side s (0 or 1) and cross order k in a pair with orders (o1, o2).
int group(int s, int k, int o1) {
    return s == 0 ? k : o1 + 1 + k;
}

double corner(const double* corners, int pair, int end, int side, int k, int j, int r) {
    return corners[r + 3 * (j + 3 * (k + 3 * (side + 2 * (end + 2 * pair))))];
}

} // namespace

extern "C" {

void mregc0(const int32_t* m, const double* params, const int32_t* o1, const int32_t* o2,
            const double* range, double* blend, double* bounds, int32_t* status) {
    qrk::rt::guard_status("MREGC0", status, 1, [&] {
        *status = 0;
        if (*m < 1 || !valid_order(*o1) || !valid_order(*o2) || !valid_parameters(*m, params) ||
            !std::isfinite(range[0]) || !std::isfinite(range[1]) || !(range[0] < range[1])) {
            *status = 1;
            qrk::db::report("MREGC0", *status);
            return;
        }
        const int pieces = *m, n = *o1 + *o2 + 2;
        const double p0 = params[0], width = params[pieces] - p0;
        Functions alpha{};
        if (!unit_functions(*o1, *o2, width, alpha)) {
            *status = 1;
            qrk::db::report("MREGC0", *status);
            return;
        }
        const double a = range[0], b = range[1];
        std::vector<double> blocks(static_cast<std::size_t>(piece_block) * pieces, 0.0);
        std::vector<double> largest(static_cast<std::size_t>(6) * pieces, 0.0);
        for (int i = 0; i < pieces; ++i) {
            const double lo = (params[i] - p0) / width;
            const double hi = i + 1 == pieces ? 1.0 : (params[i + 1] - p0) / width;
            for (int f = 0; f < 6; ++f) {
                const int k = f % 3;
                if (k > (f < 3 ? *o1 : *o2))
                    continue;
                Function c = alpha[f];
                // The exact largest value on the piece, from the unit form.
                const int32_t one = 1, count = std::max(n, 1);
                const double limits[2] = {lo, hi}, tolerance = 0.0;
                double box[2];
                int32_t code = 0;
                mbtcb1(&one, &count, c.data(), &one, limits, &tolerance, box, &code);
                if (code != 0) {
                    *status = 2;
                    qrk::db::report("MREGC0", *status);
                    return;
                }
                largest[6 * i + f] = std::max(std::abs(box[0]), std::abs(box[1]));
                // sigma = lo + (w - a) (hi - lo) / (b - a) for w in [a, b].
                const double beta = (hi - lo) / (b - a);
                math::substitute_affine(n, c.data(), 1, lo - a * beta, beta);
                std::copy(c.begin(), c.end(), blocks.begin() + piece_block * i + slots * f);
            }
        }
        std::copy(blocks.begin(), blocks.end(), blend);
        std::copy(largest.begin(), largest.end(), bounds);
    });
}

void mregc1(const int32_t* nA, const int32_t* nB, const int32_t* orders, const double* fA,
            const double* fB, const int32_t* two, const double* bu, const double* bv,
            const double* corners, double* patch, int32_t* nu, int32_t* nv, int32_t* status) {
    qrk::rt::guard_status("MREGC1", status, 1, [&] {
        *status = 0;
        const int o[4] = {orders[0], orders[1], orders[2], orders[3]};
        const bool first = o[0] >= 0 || o[1] >= 0, second = o[2] >= 0 || o[3] >= 0;
        const bool valid = std::all_of(o, o + 4, valid_order) && (first || second) && *two == 2 &&
                           *nA >= 1 && *nA <= room && *nB >= 1 && *nB <= room;
        const int count_u = std::max({second ? *nB : 1, first ? o[0] + o[1] + 2 : 0, 1});
        const int count_v = std::max({first ? *nA : 1, second ? o[2] + o[3] + 2 : 0, 1});
        if (!valid || count_u > room || count_v > room) {
            *status = 1;
            qrk::db::report("MREGC1", *status);
            return;
        }
        std::vector<double> sum(3 * room * room, 0.0);
        const auto at = [](int r, int i, int j) {
            return static_cast<std::size_t>(r + 3 * (i + room * j));
        };
        const int na = *nA, nb = *nB;
        // The blending functions' own coefficient counts: their slots beyond are not read.
        const int ku = first ? o[0] + o[1] + 2 : 0, kv = second ? o[2] + o[3] + 2 : 0;
        // P_u: each group of the first pair, a function of v, times its blending function of u.
        if (first)
            for (int s = 0; s < 2; ++s)
                for (int k = 0; k <= o[s]; ++k) {
                    const double* alpha = bu + slots * (3 * s + k);
                    const double* g = fA + 3 * na * group(s, k, o[0]);
                    for (int i = 0; i < ku; ++i)
                        for (int j = 0; j < na; ++j)
                            for (int r = 0; r < 3; ++r)
                                sum[at(r, i, j)] =
                                    std::fma(alpha[i], g[r + 3 * j], sum[at(r, i, j)]);
                }
        // P_v likewise, the second pair's groups being functions of u.
        if (second)
            for (int s = 0; s < 2; ++s)
                for (int k = 0; k <= o[2 + s]; ++k) {
                    const double* beta = bv + slots * (3 * s + k);
                    const double* g = fB + 3 * nb * group(s, k, o[2]);
                    for (int i = 0; i < nb; ++i)
                        for (int j = 0; j < kv; ++j)
                            for (int r = 0; r < 3; ++r)
                                sum[at(r, i, j)] =
                                    std::fma(g[r + 3 * i], beta[j], sum[at(r, i, j)]);
                }
        // P_u P_v: at the corner of first-pair side s and second-pair side t, the derivative of
        // order k across s and l across t, from the first pair (along order l of its group k,
        // at the end where t lies) and from the second (along order k of its group l, at the
        // end where s lies), taken as their mean.
        if (first && second)
            for (int s = 0; s < 2; ++s)
                for (int k = 0; k <= o[s]; ++k)
                    for (int t = 0; t < 2; ++t)
                        for (int l = 0; l <= o[2 + t]; ++l) {
                            const double* alpha = bu + slots * (3 * s + k);
                            const double* beta = bv + slots * (3 * t + l);
                            for (int r = 0; r < 3; ++r) {
                                const double w = 0.5 * (corner(corners, 0, t, s, k, l, r) +
                                                        corner(corners, 1, s, t, l, k, r));
                                for (int i = 0; i < ku; ++i)
                                    for (int j = 0; j < kv; ++j)
                                        sum[at(r, i, j)] -= alpha[i] * beta[j] * w;
                            }
                        }
        std::copy(sum.begin(), sum.end(), patch);
        *nu = count_u;
        *nv = count_v;
    });
}

} // extern "C"
