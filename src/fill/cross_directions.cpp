// Cross data of the fill: cross laws, corner contact tables, side and corner tolerances.
#include "fill/cross_directions.h"

#include <array>
#include <cmath>
#include <string_view>

#include "composite/composite_restriction.h"
#include "eval/dispatch.h"
#include "fill/boundary_preparation.h"
#include "fill/contact_eval.h"
#include "fill/fill_blocks.h"
#include "pile/context_read.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/tolerance_conversion.h"

namespace qrk::fill {
namespace {

constexpr int32_t last_slot = 4;
constexpr int32_t half = 45;
constexpr int32_t tolerance_half = 15;

int32_t cross_law(const int32_t* labels, const double* ranges, int32_t mode, int32_t* law) {
    *law = 0;
    double epsilon = 0.0, drracspa = 0.0, acspacrb = 0.0;
    if (tol::read_real("DDPARNUL", &epsilon) != 0 || tol::read_real("DRRACSPA", &drracspa) != 0 ||
        tol::read_real("ACSPACRB", &acspacrb) != 0)
        return 100;
    double d = 0.0;
    if (mode == 0) {
        std::array<int32_t, 2> pieces{};
        const int32_t largest = 21, code = 0;
        for (int32_t k = 0; k < 2; ++k) {
            int32_t st = 0;
            slmscb(&labels[k], &ranges[2 * k], &epsilon, &largest, &code, &pieces[k], &st);
            if (st != 0)
                return 100;
        }
        if (minimum_distance(pieces[0], pieces[1], drracspa, &d) != 0)
            return 100;
    } else if (mode >= 1 && mode <= 4) {
        const double t = mode <= 2 ? ranges[3] : ranges[2];
        std::array<double, 18> out{};
        const int32_t order = 0, selector = 0;
        int32_t st = 0, point = 0;
        spomg1(&labels[1], &t, &epsilon, &order, &selector, out.data(), &st);
        if (st != 0)
            return 100;
        if (point_record(out.data(), &point) != 0)
            return 500;
        if (minimum_distance(point, labels[0], drracspa, &d) != 0)
            return 100;
    }
    const int32_t one = 1;
    int32_t st = 0;
    vwrecb(&one, &one, &d, law, &st);
    return st == 0 ? 0 : 500;
}

// The derivative counts of a side of order o whose partner at a corner has order p.
std::array<int32_t, 3> counts(int32_t o, int32_t p) {
    std::array<int32_t, 3> d{-1, -1, -1};
    for (int32_t k = 0; k <= o && k < 3; ++k)
        d[static_cast<std::size_t>(k)] = o + p - k;
    return d;
}

bool starts_at(int32_t side, int32_t corner) {
    for (int32_t which = 1; which <= 2; ++which) {
        const CornerSide c = corner_side(corner, which);
        if (c.side == side)
            return c.end == SideEnd::start;
    }
    return false;
}

int32_t corner_tables(const int32_t* labels, const int32_t* orders, const int32_t* pairs,
                      int32_t count, const int32_t* corner_list, int32_t dimension,
                      const double* second, const double* first,
                      const std::array<double*, 4>& tables) {
    double epsilon = 0.0;
    if (tol::read_real("DDPARNUL", &epsilon) != 0)
        return 100;
    for (double* t : tables)
        for (int32_t k = 0; k < 2 * half; ++k)
            t[k] = 0.0;
    if (dimension != 3)
        return 1;
    for (int32_t c = 0; c < count; ++c) {
        const int32_t corner = corner_list[c];
        if (corner < 1 || corner > corners)
            return 100;
        const std::array<int32_t, 2> sides{pairs[2 * corner - 2], pairs[2 * corner - 1]};
        for (int32_t h = 0; h < 2; ++h) {
            const int32_t side = sides[static_cast<std::size_t>(h)];
            const int32_t partner = sides[static_cast<std::size_t>(1 - h)];
            if (side < 1 || side > side_slots || partner < 1 || partner > side_slots)
                return 100;
            const std::array<int32_t, 3> d = counts(orders[side - 1], orders[partner - 1]);
            const double* target = pair_of(side) == 1 ? first : second;
            const bool starts = starts_at(side, corner);
            const double t = starts ? target[0] : target[1];
            const double step = starts ? epsilon : -epsilon;
            double* table = tables[static_cast<std::size_t>(corner - 1)] + half * h;
            int32_t st = 0;
            vrgpos(&labels[side - 1], &last_slot, d.data(), &t, &dimension, &step, table, &st);
            if (st != 0)
                return 100;
            if (starts)
                continue;
            for (int32_t k = 0; k < 3; ++k)
                for (const int32_t j : {1, 3})
                    for (int32_t i = 0; i < 3; ++i)
                        table[3 * (j + (last_slot + 1) * k) + i] =
                            -table[3 * (j + (last_slot + 1) * k) + i];
        }
    }
    return 0;
}

// The corner at the start (end = start) or end of a side, and the side's half of its tables.
struct Seat {
    int32_t corner = 0;
    int32_t half = 0;
};

Seat seat_of(int32_t side, SideEnd end) {
    for (int32_t corner = 1; corner <= corners; ++corner)
        for (int32_t which = 1; which <= 2; ++which) {
            const CornerSide c = corner_side(corner, which);
            if (c.side == side && c.end == end)
                return {corner, which - 1};
        }
    return {};
}

// The smallest |C| sin(C, T) over eleven even parameters of the side.
int32_t transverse_size(int32_t label, const double* range, double epsilon, double* h) {
    const int32_t L = 1, e = 3;
    const std::array<int32_t, 3> d{1, 0, -1};
    *h = 0.0;
    for (int32_t m = 0; m <= 10; ++m) {
        const double u = m == 10 ? range[1] : range[0] + m * (range[1] - range[0]) / 10.0;
        std::array<double, 3 * 2 * 3> table{};
        int32_t st = 0;
        vpocnt(&label, &L, d.data(), &u, &e, &epsilon, table.data(), &st);
        if (st != 0)
            return 100;
        const double* t = &table[3];
        const double* c = &table[6];
        const std::array<double, 3> x{c[1] * t[2] - c[2] * t[1], c[2] * t[0] - c[0] * t[2],
                                      c[0] * t[1] - c[1] * t[0]};
        const double along = std::hypot(t[0], t[1], t[2]);
        if (!(along > 0.0))
            return 100;
        const double size = std::hypot(x[0], x[1], x[2]) / along;
        if (m == 0 || size < *h)
            *h = size;
    }
    return 0;
}

int32_t tolerance_tables(int32_t count, const int32_t* present, const int32_t* labels,
                         const int32_t* orders, const int32_t* modes, const double* ranges,
                         double* tolerances, const std::array<double*, 4>& tables) {
    double ddspanul = 0.0, epsilon = 0.0, acspacrb = 0.0, angle = 0.0, curvature = 0.0;
    if (tol::read_real("DDSPANUL", &ddspanul) != 0 || tol::read_real("DDPARNUL", &epsilon) != 0 ||
        tol::read_real("ACSPACRB", &acspacrb) != 0 || tol::read_angle("DDANGNUL", &angle) != 0 ||
        tol::read_real("CBVARCRB", &curvature) != 0)
        return 100;
    for (int32_t p = 0; p < count; ++p) {
        const int32_t side = present[p];
        if (side < 1 || side > side_slots)
            return 100;
        const int32_t o = orders[side - 1];
        double* tol = tolerances + 3 * (side - 1);
        if (modes[side - 1] < 2) {
            tol[0] = tol[1] = tol[2] = ddspanul;
        } else {
            tol[0] = acspacrb;
            tol[1] = angle;
            tol[2] = curvature;
        }
        const Seat seats[2] = {seat_of(side, SideEnd::start), seat_of(side, SideEnd::end)};
        for (const Seat& s : seats)
            tables[static_cast<std::size_t>(s.corner - 1)][tolerance_half * s.half] = tol[0];
        if (o >= 1) {
            double h = 0.0;
            if (transverse_size(labels[side - 1], ranges + 2 * (side - 1), epsilon, &h) != 0)
                return 100;
            tol[1] = angle * h;
            tol[2] = curvature * h * h;
        }
        // The partner at each end is the crossing side there.
        const int32_t at_start = side <= 2 ? 3 : 1, at_end = at_start + 1;
        const std::array<int32_t, 3> d0 = counts(o, orders[at_start - 1]);
        const std::array<int32_t, 3> d1 = counts(o, orders[at_end - 1]);
        const Range target = target_range(side);
        std::array<std::array<double, 2 * (last_slot + 1)>, 3> start{}, end{};
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t n0 = d0[static_cast<std::size_t>(k)],
                          n1 = d1[static_cast<std::size_t>(k)];
            if (n0 < 0 && n1 < 0)
                continue;
            std::array<double, 2 * (last_slot + 1)> values{};
            const int32_t one = 1;
            int32_t st = 0;
            mrpg1d(&tol[k], target.data(), &n0, &n1, &one, values.data(), &st);
            if (st != 0)
                return 100;
            for (int32_t j = 0; j <= n0; ++j)
                start[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] =
                    values[static_cast<std::size_t>(j)];
            for (int32_t j = 0; j <= n1; ++j)
                end[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] =
                    values[static_cast<std::size_t>(n0 + 1 + j)];
        }
        sretab(start[0].data(), &d0[0], start[1].data(), &d0[1], start[2].data(), &d0[2],
               tables[static_cast<std::size_t>(seats[0].corner - 1)] +
                   tolerance_half * seats[0].half);
        sretab(end[0].data(), &d1[0], end[1].data(), &d1[1], end[2].data(), &d1[2],
               tables[static_cast<std::size_t>(seats[1].corner - 1)] +
                   tolerance_half * seats[1].half);
    }
    return 0;
}

} // namespace
} // namespace qrk::fill

using namespace qrk;

void vhcpoi(const int32_t* labels, const double* ranges, const int32_t* mode, int32_t* law,
            int32_t* status) {
    db::run_traced("VHCPOI", status, 100,
                   [&] { return fill::cross_law(labels, ranges, *mode, law); });
}

void vrege3(const int32_t* labels, const int32_t* orders, const int32_t* pairs,
            const int32_t* count, const int32_t* corner_list, const int32_t* dimension,
            const double* second, const double* first, double* c1, double* c2, double* c3,
            double* c4, int32_t* status) {
    db::run_traced("VREGE3", status, 100, [&] {
        return fill::corner_tables(labels, orders, pairs, *count, corner_list, *dimension, second,
                                   first, {c1, c2, c3, c4});
    });
}

void vrege4(const int32_t* count, const int32_t* present, const int32_t* labels,
            const int32_t* orders, const int32_t* modes, const double* ranges, double* tolerances,
            double* t1, double* t2, double* t3, double* t4, int32_t* status) {
    db::run_traced("VREGE4", status, 100, [&] {
        return fill::tolerance_tables(*count, present, labels, orders, modes, ranges, tolerances,
                                      {t1, t2, t3, t4});
    });
}

void sretab(const double* v0, const int32_t* n0, const double* v1, const int32_t* n1,
            const double* v2, const int32_t* n2, double* slots) {
    const std::array<const double*, 3> values{v0, v1, v2};
    const std::array<int32_t, 3> last{*n0, *n1, *n2};
    for (int32_t k = 0; k < 3; ++k)
        for (int32_t j = 0; j <= last[static_cast<std::size_t>(k)] && j < 5; ++j)
            slots[5 * k + j] = values[static_cast<std::size_t>(k)][j];
}
