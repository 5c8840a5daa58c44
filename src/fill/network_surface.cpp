// The fill's network surface.
#include "fill/network_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "eval/dispatch.h"
#include "eval/pile_access.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/block_limits.h"
#include "platform/math/network_patches.h"
#include "platform/math/patch_blocks.h"

namespace qrk::fill {
namespace {

constexpr int32_t room = math::max_coefficients;
constexpr int32_t blend_block = 36; // per piece: 2 sides x 3 cross orders x 6 coefficients
constexpr int32_t blend_bounds = 6; // per piece: 2 sides x 3 cross orders
constexpr int32_t max_groups = 6;
constexpr double corner_tolerance = 0.01;
constexpr double side_step = 1e-12;

constexpr int32_t bad_input = 1, read_write = 2, computation = 3, corner_mismatch = 4,
                  no_memory = 5;

// One pair of opposite sides and the direction its curve's parameter spans.
struct Pair {
    std::array<int32_t, 2> orders{-1, -1};
    int32_t curve = 0;
    int32_t error_list = 0;
    bool present = false;
    int32_t groups = 0;
    // The curve's parameter list, or 0 for an absent pair (then [0, 1]).
    int32_t list = 0;
    std::vector<double> params{0.0, 1.0};
    std::array<double, 2> range{0.0, 1.0};
    // Per piece its coefficient count and its groups, one 3 x count block each (room for 21).
    std::vector<int32_t> counts;
    std::vector<double> groups_data;
    int32_t pieces() const { return static_cast<int32_t>(params.size()) - 1; }
    const double* piece(int32_t i) const {
        return groups_data.data() + static_cast<std::size_t>(3 * room * max_groups) * i;
    }
};

int32_t group(int32_t side, int32_t k, const Pair& p) {
    return side == 0 ? k : p.orders[0] + 1 + k;
}

int32_t constituent_count(int32_t curve, int32_t* n) {
    *n = 0;
    if (curve == 0)
        return 0;
    return pile::read_int(curve, "NBR_CONST", n) == 0 ? 0 : read_write;
}

// The pair's parameters and pieces, each split into its groups.
int32_t read_pair(Pair& p, int32_t most_pieces) {
    if (!p.present)
        return 0;
    int32_t count = 0;
    if (pile::read_int(p.curve, "IDEN_LPRM", &p.list) != 0 ||
        pile::read_int(p.list, "NBR_PARAM", &count) != 0)
        return read_write;
    if (count < 2 || count > most_pieces + 1)
        return bad_input;
    p.params.assign(static_cast<std::size_t>(count), 0.0);
    if (pile::read_parameters(p.list, 1, count, p.params.data()) != 0)
        return read_write;
    const int32_t pieces = count - 1, dimension = 3 * p.groups;
    p.counts.assign(static_cast<std::size_t>(pieces), 0);
    p.groups_data.assign(static_cast<std::size_t>(3 * room * max_groups) * pieces, 0.0);
    std::vector<double> area(math::curve_area);
    for (int32_t i = 0; i < pieces; ++i) {
        eval::ConstituentLimits c;
        if (!eval::read_constituent_limits(p.curve, i + 1, c))
            return read_write;
        int32_t d = 0, n = 0;
        const eval::BlockRead read =
            eval::read_curve_block(c.label, area, d, n, nullptr, c.equation);
        if (read == eval::BlockRead::read_failed)
            return read_write;
        if (read == eval::BlockRead::too_large || d != dimension || n < 1 || n > room)
            return bad_input;
        if (i == 0)
            p.range = {c.a, c.b};
        // The patches are written over the first piece's interval.
        if (c.a != p.range[0] || c.b != p.range[1] || c.orientation != 1)
            return bad_input;
        p.counts[static_cast<std::size_t>(i)] = n;
        double* out = p.groups_data.data() + static_cast<std::size_t>(3 * room * max_groups) * i;
        for (int32_t g = 0; g < p.groups; ++g)
            for (int32_t m = 0; m < n; ++m)
                for (int32_t r = 0; r < 3; ++r)
                    out[3 * n * g + 3 * m + r] = area[static_cast<std::size_t>(3 * g + r + d * m)];
    }
    return 0;
}

int32_t read_errors(const Pair& p, double* errors) {
    if (!p.present)
        return 0;
    return pile::read_parameters(p.error_list, 1, p.groups * p.pieces(), errors) == 0 ? 0
                                                                                      : read_write;
}

int32_t blending(const Pair& p, const Pair& across, double* blend, double* bounds) {
    if (!p.present)
        return 0;
    const int32_t m = across.pieces();
    int32_t st = 0;
    mregc0(&m, across.params.data(), &p.orders[0], &p.orders[1], across.range.data(), blend, bounds,
           &st);
    return st == 0 ? 0 : computation;
}

// Corner data, the along derivative j of side s's group of cross order k at end e of pair q at
// 3 (j + 3 (k + 3 (s + 2 (e + 2 q)))), as mregc1 takes them.
using Corners = std::array<double, 216>;

std::size_t corner_index(int32_t q, int32_t e, int32_t s, int32_t k, int32_t j) {
    return static_cast<std::size_t>(3 * (j + 3 * (k + 3 * (s + 2 * (e + 2 * q)))));
}

// At each end, the along orders up to that of the other pair's side lying there.
int32_t corner_data(const std::array<const Pair*, 2>& pairs, Corners& corners) {
    for (int32_t q = 0; q < 2; ++q) {
        const Pair& p = *pairs[static_cast<std::size_t>(q)];
        const Pair& other = *pairs[static_cast<std::size_t>(1 - q)];
        for (int32_t e = 0; e < 2; ++e) {
            const double t = e == 0 ? p.params.front() : p.params.back();
            for (int32_t j = 0; j <= other.orders[static_cast<std::size_t>(e)]; ++j) {
                std::array<double, math::max_dimension> out{};
                const int32_t selector = 0;
                int32_t st = 0;
                spomg1(&p.curve, &t, &side_step, &j, &selector, out.data(), &st);
                if (st != 0)
                    return read_write;
                const double sign = e == 1 && j == 1 ? -1.0 : 1.0;
                for (int32_t s = 0; s < 2; ++s)
                    for (int32_t k = 0; k <= p.orders[static_cast<std::size_t>(s)]; ++k)
                        for (int32_t r = 0; r < 3; ++r)
                            corners[corner_index(q, e, s, k, j) + r] =
                                sign * out[static_cast<std::size_t>(3 * group(s, k, p) + r)];
            }
        }
    }
    // Side c of the first pair meets side d of the second at the first pair's end d and at the
    // second pair's end c.
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t d = 0; d < 2; ++d)
            for (int32_t a = 0; a <= 2; ++a)
                for (int32_t b = 0; b <= 2; ++b)
                    for (int32_t r = 0; r < 3; ++r) {
                        const double gap = corners[corner_index(0, d, c, a, b) + r] -
                                           corners[corner_index(1, c, d, b, a) + r];
                        if (!(std::abs(gap) <= corner_tolerance))
                            return corner_mismatch;
                    }
    return 0;
}

int32_t write_patch(const Pair& u, const Pair& v, double* patch, int32_t nu, int32_t nv,
                    int32_t* car) {
    const int32_t d = 3, ld = 3;
    mfmca9(&ld, &room, &room, &d, &nu, &nv, patch, patch);
    int32_t eca = 0, cal = 0, st = 0;
    vwreca(&d, &nu, &nv, patch, &eca, &st);
    if (st == 0)
        vwrcal(&eca, &u.range[0], &u.range[1], &v.range[0], &v.range[1], &cal, &st);
    if (st == 0)
        vwrcar(&cal, car, &st);
    return st == 0 ? 0 : read_write;
}

int32_t write_list(const std::vector<double>& values, int32_t* label) {
    const int32_t n = static_cast<int32_t>(values.size());
    int32_t st = 0;
    vwrlpr(&n, values.data(), label, &st);
    return st == 0 ? 0 : read_write;
}

int32_t network_surface(const int32_t* orders, int32_t first, const int32_t* first_errors,
                        int32_t second, const int32_t* second_errors, int32_t* surface,
                        int32_t* bounds) {
    int32_t na = 0, nb = 0;
    if (const int32_t st = constituent_count(first, &na); st != 0)
        return st;
    if (const int32_t st = constituent_count(second, &nb); st != 0)
        return st;
    const int32_t n = std::max(na, nb);
    if (n <= 0)
        return bad_input;
    // A grid that big could not be written anyway.
    if (int64_t{n} * n > int64_t{1} << 28)
        return no_memory;
    db::WorkArray<double> blends(2 * (blend_block + blend_bounds + max_groups) * n);
    db::WorkArray<double> patch_bounds(n * n);
    db::WorkArray<int32_t> patches(n * n);
    if (blends.status() != 0 || patch_bounds.status() != 0 || patches.status() != 0)
        return no_memory;

    int32_t without_order = 0;
    for (int32_t s = 0; s < 4; ++s) {
        if (orders[s] < -1 || orders[s] > 2)
            return bad_input;
        without_order += orders[s] == -1 ? 1 : 0;
    }
    if (without_order > 2)
        return bad_input;
    // a the first pair (sides 1, 2: V), b the second (sides 3, 4: U).
    Pair a, b;
    a.orders = {orders[0], orders[1]};
    b.orders = {orders[2], orders[3]};
    a.curve = first;
    b.curve = second;
    a.error_list = first_errors[0];
    b.error_list = second_errors[0];
    for (Pair* p : {&a, &b}) {
        p->present = p->orders[0] >= 0 || p->orders[1] >= 0;
        p->groups = p->orders[0] + p->orders[1] + 2;
    }
    for (Pair* p : {&b, &a})
        if (const int32_t st = read_pair(*p, n); st != 0)
            return st;
    const int32_t nu = b.pieces(), nv = a.pieces();

    double* blend_u = blends.data();
    double* bounds_u = blend_u + blend_block * n;
    double* blend_v = bounds_u + blend_bounds * n;
    double* bounds_v = blend_v + blend_block * n;
    double* errors_a = bounds_v + blend_bounds * n;
    double* errors_b = errors_a + max_groups * n;
    std::fill(blends.span().begin(), blends.span().end(), 0.0);
    if (const int32_t st = read_errors(a, errors_a); st != 0)
        return st;
    if (const int32_t st = read_errors(b, errors_b); st != 0)
        return st;
    if (const int32_t st = blending(a, b, blend_u, bounds_u); st != 0)
        return st;
    if (const int32_t st = blending(b, a, blend_v, bounds_v); st != 0)
        return st;

    Corners corners{};
    if (a.present && b.present)
        if (const int32_t st = corner_data({&a, &b}, corners); st != 0)
            return st;

    // An absent pair's piece: one zero coefficient per group.
    const std::array<double, 3 * max_groups> none{};
    std::vector<double> patch(math::space_patch_area);
    const int32_t two = 2;
    for (int32_t i = 0; i < nv; ++i)
        for (int32_t j = 0; j < nu; ++j) {
            const int32_t count_a = a.present ? a.counts[static_cast<std::size_t>(i)] : 1;
            const int32_t count_b = b.present ? b.counts[static_cast<std::size_t>(j)] : 1;
            int32_t cu = 0, cv = 0, st = 0;
            mregc1(&count_a, &count_b, orders, a.present ? a.piece(i) : none.data(),
                   b.present ? b.piece(j) : none.data(), &two, blend_u + blend_block * j,
                   blend_v + blend_block * i, corners.data(), patch.data(), &cu, &cv, &st);
            if (st != 0)
                return computation;
            if (const int32_t w = write_patch(b, a, patch.data(), cu, cv, &patches[i * nu + j]);
                w != 0)
                return w;
        }

    for (Pair* p : {&b, &a})
        if (!p->present)
            if (const int32_t st = write_list(p->params, &p->list); st != 0)
                return st;
    const int32_t count = nu * nv;
    int32_t lca = 0, sca = 0, st = 0;
    vwrlca(&count, patches.data(), &lca, &st);
    if (st == 0)
        vwrsca(&b.list, &a.list, &lca, &sca, &st);
    if (st != 0)
        return read_write;

    std::vector<double> values(static_cast<std::size_t>(count), 0.0);
    for (int32_t i = 0; i < nv; ++i)
        for (int32_t j = 0; j < nu; ++j) {
            double sum = 0.0;
            for (int32_t s = 0; s < 2; ++s) {
                for (int32_t k = 0; a.present && k <= a.orders[static_cast<std::size_t>(s)]; ++k)
                    sum += bounds_u[blend_bounds * j + 3 * s + k] *
                           errors_a[a.groups * i + group(s, k, a)];
                for (int32_t k = 0; b.present && k <= b.orders[static_cast<std::size_t>(s)]; ++k)
                    sum += bounds_v[blend_bounds * i + 3 * s + k] *
                           errors_b[b.groups * j + group(s, k, b)];
            }
            values[static_cast<std::size_t>(i + nv * j)] = sum;
        }
    int32_t list = 0;
    if (const int32_t w = write_list(values, &list); w != 0)
        return w;
    *surface = sca;
    *bounds = list;
    return 0;
}

} // namespace
} // namespace qrk::fill

using namespace qrk;

void mregcn(const int32_t* orders, const int32_t* first, const int32_t* first_errors,
            const int32_t* second, const int32_t* second_errors, int32_t* surface, int32_t* bounds,
            int32_t* status) {
    rt::guard_status("MREGCN", status, fill::no_memory, [&] {
        const eval::LevelTrace trace("MREGCN", 3);
        const db::StatusReport report("MREGCN", status, true);
        *status = 0;
        *surface = 0;
        *bounds = 0;
        *status = fill::network_surface(orders, *first, first_errors, *second, second_errors,
                                        surface, bounds);
    });
}
