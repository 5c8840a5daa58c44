// Boundary re-approximation of the fill, pair by pair, and the function it approximates.
#include "fill/reapproximation.h"

#include <algorithm>
#include <vector>

#include "composite/composite_reapprox.h"
#include "eval/composite_derivatives.h"
#include "eval/pile_access.h"
#include "fill/contact_eval.h"
#include "fill/continuity.h"
#include "pile/context_read.h"
#include "pile/lists.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/numbers.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/tolerance_conversion.h"

namespace qrk::fill {
namespace {

constexpr int32_t max_groups = 6;
constexpr int32_t table_values = 45;

// What the callback needs of one side of the pair being approximated.
struct ApproximatedSide {
    int32_t label = 0;
    int32_t order = -1;
    // The side's breakpoints in the target parameter, first and last included.
    std::vector<double> breaks;
    std::array<double, 24> laws{};
    std::array<int32_t, 4> law_counts{};
    std::array<int32_t, 3> corrections{};
    std::array<int32_t, 3> stretch_corrections{};
};

// The callback's state and its tables, kept between calls so that a sample allocates nothing.
struct ApproximationState {
    std::array<ApproximatedSide, 2> sides;
    double step = 0.0;
    std::array<double, table_values> contact{}, correction{}, stretch{};
};

ApproximationState& approximation_state() {
    static ApproximationState state;
    return state;
}

int32_t groups_of(int32_t order) {
    return order < 0 ? 0 : order + 1;
}

// Adds the derivatives 0 to counts[i] of each positive correction curve i below m to a table.
int32_t add_corrections(const std::array<int32_t, 3>& curves, int32_t m, const int32_t* counts,
                        double t, double step, std::array<double, table_values>& table) {
    table.fill(0.0);
    for (int32_t i = 0; i < m; ++i) {
        if (curves[i] <= 0)
            continue;
        for (int32_t j = 0; j <= counts[i]; ++j) {
            double v[18] = {};
            int32_t st = 0;
            sdnscr(&curves[i], &t, &step, &j, v, &st);
            if (st != 0)
                return 1;
            for (int32_t c = 0; c < 3; ++c)
                table[3 * (j + 5 * i) + c] = v[c];
        }
    }
    return 0;
}

constexpr double binomial[3][3] = {{1, 0, 0}, {1, 1, 0}, {1, 2, 1}};

// The r-th derivative of a product f g from the derivatives 0 to r of f and g.
double leibniz(const double* f, const double* g, int32_t r) {
    double sum = 0.0;
    for (int32_t q = 0; q <= r; ++q)
        sum += binomial[r][q] * f[q] * g[r - q];
    return sum;
}

int32_t side_groups(const ApproximatedSide& side, double t, int32_t r, double step,
                    double* values) {
    ApproximationState& state = approximation_state();
    const int32_t m = groups_of(side.order);
    if (m == 0)
        return 0;
    const int32_t L = 4, three = 3;
    const int32_t counts[3] = {r + m - 1, m >= 2 ? r + m - 2 : -1, m == 3 ? r + m - 3 : -1};
    int32_t st = 0;
    vrgpos(&side.label, &L, counts, &t, &three, &step, state.contact.data(), &st);
    if (st != 0)
        return 2;
    if (add_corrections(side.corrections, m, counts, t, step, state.correction) != 0)
        return 3;
    if (add_corrections(side.stretch_corrections, m, counts, t, step, state.stretch) != 0)
        return 4;
    // V(i, j) per component.
    const auto V = [&](int32_t i, int32_t j, int32_t c) {
        const int32_t at = 3 * (j + 5 * i) + c;
        return state.contact[at] + state.correction[at] + state.stretch[at];
    };
    // The laws and their derivatives 0 to r.
    std::array<std::array<double, 3>, 4> w{};
    for (int32_t q = 0; m >= 2 && q < (m == 3 ? 4 : 2); ++q)
        for (int32_t d = 0; d <= r; ++d) {
            const int32_t n = side.law_counts[q], one = 1;
            mdrvck(&n, &one, &side.laws[6 * q], &d, &t, &w[q][d]);
        }
    for (int32_t c = 0; c < 3; ++c) {
        values[c] = V(0, r, c);
        if (m < 2)
            continue;
        // Derivatives 0 to r of the vectors each group combines.
        std::array<std::array<double, 3>, 5> v{};
        for (int32_t d = 0; d <= r; ++d) {
            v[0][d] = V(1, d, c);
            v[1][d] = V(0, d + 1, c);
            if (m == 3) {
                v[2][d] = V(2, d, c);
                v[3][d] = V(1, d + 1, c);
                v[4][d] = V(0, d + 2, c);
            }
        }
        values[3 + c] = leibniz(w[0].data(), v[0].data(), r) + leibniz(w[1].data(), v[1].data(), r);
        if (m < 3)
            continue;
        std::array<double, 3> w11{}, w12{}, w22{};
        for (int32_t d = 0; d <= r; ++d) {
            w11[d] = leibniz(w[0].data(), w[0].data(), d);
            w12[d] = 2.0 * leibniz(w[0].data(), w[1].data(), d);
            w22[d] = leibniz(w[1].data(), w[1].data(), d);
        }
        values[6 + c] = leibniz(w11.data(), v[2].data(), r) + leibniz(w12.data(), v[3].data(), r) +
                        leibniz(w22.data(), v[4].data(), r) + leibniz(w[2].data(), v[0].data(), r) +
                        leibniz(w[3].data(), v[1].data(), r);
    }
    return 0;
}

int32_t pair_function(int32_t dimension, const double* interval, double t, int32_t r,
                      double* values) {
    ApproximationState& state = approximation_state();
    const double a = interval[0], b = interval[1], h = state.step;
    const int32_t m1 = groups_of(state.sides[0].order), m2 = groups_of(state.sides[1].order);
    if (dimension != 3 * (m1 + m2) || !(a <= t && t <= b) || r < 0 || r > 2)
        return 1;
    double* out = values;
    for (const ApproximatedSide& side : state.sides) {
        double step = t > b - h ? -h : h;
        for (std::size_t i = 1; i + 1 < side.breaks.size(); ++i) {
            const double p = side.breaks[i];
            if (a < p && p < b && p - h < t && t < p)
                step = -h;
        }
        if (const int32_t st = side_groups(side, t, r, step, out); st != 0)
            return st;
        out += 3 * groups_of(side.order);
    }
    return 0;
}

// The constituents of a composite curve.
int32_t read_pieces(int32_t curve, std::vector<int32_t>& pieces) {
    int32_t list = 0, n = 0;
    if (pile::read_int(curve, "IDEN_ASSO", &list) != 0 ||
        pile::read_int(list, "NBR_CONST", &n) != 0 || n < 1)
        return 400;
    pieces.assign(static_cast<std::size_t>(n), 0);
    return pile::read_constituents(list, 1, n, pieces.data()) == 0 ? 0 : 400;
}

// The side's breakpoints mapped into the target range: c, its parameters strictly inside
// [a, b], d.
int32_t target_breaks(int32_t label, double a, double b, const double* target,
                      std::vector<double>& breaks) {
    const double c = target[0], d = target[1];
    breaks = {c};
    eval::Tag tag;
    if (eval::read_tag(label, tag) != 0)
        return 400;
    if (tag.is("SCR")) {
        int32_t list = 0;
        std::vector<double> p;
        if (pile::read_int(label, "IDEN_LPRM", &list) != 0)
            return 400;
        if (const int32_t st = read_parameter_list(list, p); st != 0)
            return st;
        for (const double x : p)
            if (a < x && x < b)
                breaks.push_back(c + (x - a) * (d - c) / (b - a));
    }
    breaks.push_back(d);
    return 0;
}

// The contact tolerance block of a side from a row of the side tolerance table.
std::array<double, 13> contact_block(const std::array<double, contact_slots>& row, double step) {
    double H = 0.0;
    aovor8(&H);
    return {step, row[0], row[1], row[2], H, H, row[3], row[4], row[5], H, row[6], row[7], H};
}

struct PairInput {
    const int32_t* labels;
    const double* ranges;
    const int32_t* orders;
    const int32_t* other;
    const int32_t* corrections;
    const double* target;
    const double* laws;
    const int32_t* law_counts;
    const double* piece_range;
    int32_t max_pieces;
    int32_t coefficients;
    const double* tolerances;
    int32_t control;
};

// One sub-interval's approximation.
struct Piecewise {
    int32_t curve = 0;
    std::array<int32_t, 2> errors{};
};

// The sub-interval curves joined in order: their constituents, their parameter lists merged,
// their error values one after the other.
int32_t join(const std::vector<Piecewise>& parts, double merge, int32_t* result, int32_t* errors) {
    std::vector<int32_t> constituents;
    std::array<std::vector<double>, 2> values;
    int32_t parameters = 0;
    for (const Piecewise& part : parts) {
        int32_t list = 0;
        std::vector<int32_t> pieces;
        if (const int32_t st = read_pieces(part.curve, pieces); st != 0)
            return st;
        if (pile::read_int(part.curve, "IDEN_LPRM", &list) != 0)
            return 400;
        constituents.insert(constituents.end(), pieces.begin(), pieces.end());
        if (parameters == 0) {
            parameters = list;
        } else {
            int32_t merged = 0, st = 0;
            vfulpr(&merge, &parameters, &list, &merged, &st);
            if (st != 0)
                return 100;
            parameters = merged;
        }
        for (int32_t e = 0; e < 2; ++e) {
            std::vector<double> v;
            if (const int32_t st = read_parameter_list(part.errors[e], v); st != 0)
                return st;
            values[e].insert(values[e].end(), v.begin(), v.end());
        }
    }
    const int32_t count = static_cast<int32_t>(constituents.size());
    int32_t curves = 0, st = 0;
    vwrlcb(&count, constituents.data(), &curves, &st);
    if (st == 0)
        vwrscr(&parameters, &curves, result, &st);
    for (int32_t e = 0; e < 2 && st == 0; ++e) {
        const int32_t n = static_cast<int32_t>(values[e].size());
        vwrlpr(&n, values[e].data(), &errors[e], &st);
    }
    return st == 0 ? 0 : 500;
}

int32_t approximate_pair(const PairInput& in, int32_t* result, int32_t* errors, int32_t* flags) {
    double null_space = 0.0, step = 0.0;
    if (tol::read_real("DDSPANUL", &null_space) != 0 || tol::read_real("DDPARNUL", &step) != 0)
        return 100;
    const FillBlock& block = fill_block();
    // The first pair is the one whose two labels are the first two stored boundaries; comparing
    // the first label alone would take two empty first slots for the same pair.
    const bool first_pair =
        in.labels[0] == block.stored_boundaries[0] && in.labels[1] == block.stored_boundaries[1];
    std::array<double, 26> blocks{};
    for (int32_t k = 0; k < 2; ++k) {
        const auto row =
            contact_block(block.side_tolerances[first_pair ? k + 1 : k + 3], 2.0 * null_space);
        std::copy(row.begin(), row.end(), blocks.begin() + 13 * k);
    }
    for (int32_t k = 0; k < 2; ++k)
        if (in.orders[k] < -1 || in.orders[k] > 2)
            return 1;
    int32_t cuts = 0, st = 0;
    std::array<int32_t, 6> stretch{};
    vrenap(in.labels, in.orders, in.other, blocks.data(), in.ranges, in.target, &in.control, &cuts,
           stretch.data(), flags, &st);
    if (st != 0)
        return 100;
    ApproximationState& state = approximation_state();
    state.step = step;
    for (int32_t k = 0; k < 2; ++k) {
        ApproximatedSide& side = state.sides[k];
        side = {};
        side.label = in.labels[k];
        side.order = in.orders[k];
        if (side.label > 0) {
            const int32_t r = target_breaks(side.label, in.ranges[2 * k], in.ranges[2 * k + 1],
                                            in.target, side.breaks);
            if (r != 0)
                return r;
        }
        std::copy_n(in.laws + 24 * k, 24, side.laws.begin());
        std::copy_n(in.law_counts + 4 * k, 4, side.law_counts.begin());
        std::copy_n(in.corrections + 3 * k, 3, side.corrections.begin());
        std::copy_n(stretch.begin() + 3 * k, 3, side.stretch_corrections.begin());
    }
    const int32_t g = groups_of(in.orders[0]) + groups_of(in.orders[1]);
    std::vector<double> t;
    if (const int32_t r = read_parameter_list(cuts, t); r != 0)
        return r;
    const int32_t intervals = static_cast<int32_t>(t.size()) - 1;
    if (g < 1 || intervals < 1)
        return 1;
    int32_t budget = in.max_pieces - intervals;
    if (budget < 0)
        return 3;
    const int32_t dimension = 3 * g, continuity = 2, start = 2;
    const std::array<int32_t, max_groups> dims{3, 3, 3, 3, 3, 3};
    std::vector<Piecewise> parts;
    int32_t status = 0;
    for (int32_t i = 0; i < intervals; ++i) {
        const double interval[2] = {t[i], t[i + 1]};
        const int32_t allowed = std::min(budget + 1, 20);
        Piecewise part;
        mapfnk(&dimension, &g, dims.data(), interval, mxrpgc, &continuity, &allowed,
               &in.coefficients, in.tolerances, in.piece_range, &start, &part.curve,
               &part.errors[0], &part.errors[1], &st);
        if (st > 0)
            return 2;
        if (st == -1)
            status = -1;
        std::vector<int32_t> pieces;
        if (const int32_t r = read_pieces(part.curve, pieces); r != 0)
            return r;
        budget += 1 - static_cast<int32_t>(pieces.size());
        if (budget < 0)
            return 3;
        parts.push_back(part);
    }
    if (parts.size() == 1) {
        *result = parts[0].curve;
        errors[0] = parts[0].errors[0];
        errors[1] = parts[0].errors[1];
        return status;
    }
    if (const int32_t r = join(parts, null_space, result, errors); r != 0)
        return r;
    return status;
}

// Resets the per-side error table: minima to the very large value, maxima to 0.
void reset_errors(double H) {
    for (auto& row : fill_block().errors)
        for (auto& slot : row)
            slot = {H, 0.0};
}

// Row 0 from rows 1 to 4, then every minimum no measurement touched to 0.
void summarise_errors(double H) {
    auto& errors = fill_block().errors;
    for (int32_t v = 0; v < contact_slots; ++v) {
        double low = H, high = 0.0;
        for (int32_t row = 1; row < table_rows; ++row) {
            low = std::min(low, errors[row][v][0]);
            high = std::max(high, errors[row][v][1]);
        }
        errors[0][v] = {low, high};
    }
    for (auto& row : errors)
        for (auto& slot : row)
            if (slot[0] == H)
                slot[0] = 0.0;
}

struct ApproximationInput {
    const int32_t* labels;
    const double* ranges;
    std::array<int32_t, 2> pieces; // first pair, second pair
    const int32_t* orders;
    std::array<const double*, 2> targets;
    std::array<const int32_t*, 2> corrections;
    const double* laws;
    const int32_t* law_counts;
    const double* tolerances;
    int32_t control;
};

int32_t approximate_boundaries(const ApproximationInput& in, std::array<int32_t*, 2> results,
                               std::array<int32_t*, 2> errors, int32_t* flags) {
    double H = 0.0;
    aovor8(&H);
    reset_errors(H);
    FillBlock& block = fill_block();
    std::copy_n(in.labels, side_slots, block.stored_boundaries.begin());
    std::copy_n(in.orders, side_slots, block.stored_orders.begin());
    int32_t coefficients = 0;
    double space = 0.0;
    if (tol::read_integer("ACORDMAX", &coefficients) != 0 ||
        tol::read_real("AKSPACAR", &space) != 0)
        return 100;
    const double half_space = space * 0.5;
    int32_t status = 0;
    for (int32_t pair = 0; pair < 2; ++pair) {
        const int32_t s = 2 * pair;
        const int32_t o1 = in.orders[s], o2 = in.orders[s + 1];
        if (o1 < 0 && o2 < 0) {
            flags[s] = flags[s + 1] = 0;
            continue;
        }
        std::array<double, 2 * max_groups> converted{};
        const int32_t one = 1;
        int32_t st = 0;
        if (o1 > 2 || o2 > 2 || o1 < -1 || o2 < -1)
            return 100;
        mrpg1d(&half_space, in.targets[1], &o1, &o2, &one, converted.data(), &st);
        if (st != 0)
            return 100;
        std::array<double, 6> halves{};
        for (int32_t v = 0; v < 6; ++v)
            halves[v] = in.tolerances[3 * s + v] * 0.5;
        const std::array<double, 6> tolerances =
            group_tolerances(o1, o2, halves.data(), converted.data());
        const int32_t two = 2;
        const int32_t other[2] = {in.orders[2 - s], in.orders[3 - s]};
        const double piece_range[2] = {0.0, 1.0};
        int32_t errors_out[2] = {errors[pair][0], errors[pair][1]};
        int32_t result = *results[pair];
        mrpg2a(in.labels + s, in.ranges + 2 * s, &two, in.orders + s, other, in.corrections[pair],
               in.targets[pair], in.laws + 24 * s, in.law_counts + 4 * s, piece_range,
               &in.pieces[pair], &coefficients, tolerances.data(), &in.control, &result, errors_out,
               flags + s, &st);
        if (st == 2 || st == 3)
            return st;
        if (st > 0)
            return 100;
        if (st == -1)
            status = -1;
        *results[pair] = result;
        errors[pair][0] = errors_out[0];
        errors[pair][1] = errors_out[1];
    }
    summarise_errors(H);
    return status;
}

} // namespace

std::array<double, 6> group_tolerances(int32_t o1, int32_t o2, const double* halves,
                                       const double* converted) {
    std::array<double, 6> tolerances{};
    // The first side's values land on groups 0 to 2; the second side's then overwrite from
    // group o1 + 1, so that each side's group of order k holds its own k-th tolerance.
    for (int32_t k = 0; k < 3; ++k)
        tolerances[k] = halves[k];
    tolerances[2] = std::min(0.05, tolerances[2]);
    const int32_t second = groups_of(o1);
    for (int32_t k = 0; k < 3 && second + k < 6; ++k)
        tolerances[second + k] = halves[3 + k];
    if (second + 2 < 6)
        tolerances[second + 2] = std::min(0.05, tolerances[second + 2]);
    const int32_t g = groups_of(o1) + groups_of(o2);
    for (int32_t j = 0; j < g; ++j)
        tolerances[j] = std::min(tolerances[j], converted[j]);
    return tolerances;
}

} // namespace qrk::fill

using namespace qrk;

void vrgapr(const int32_t* labels, const double* ranges, const int32_t* pieces34,
            const int32_t* pieces12, const int32_t* orders, const double* second,
            const double* first, const int32_t* corrections34, const int32_t* corrections12,
            const double* laws, const int32_t* law_counts, const double* tolerances,
            const int32_t* control, int32_t* result12, int32_t* result34, int32_t* errors12,
            int32_t* errors34, int32_t* flags, int32_t* status) {
    rt::guard_status("VRGAPR", status, 100, [&] {
        const eval::LevelTrace trace("VRGAPR", 3);
        const db::StatusReport report("VRGAPR", status, true);
        *status = 0;
        const fill::ApproximationInput in{labels,  ranges,          {*pieces12, *pieces34},
                                          orders,  {first, second}, {corrections12, corrections34},
                                          laws,    law_counts,      tolerances,
                                          *control};
        *status =
            fill::approximate_boundaries(in, {result12, result34}, {errors12, errors34}, flags);
    });
}

void mrpg2a(const int32_t* labels, const double* ranges, const int32_t* count,
            const int32_t* orders, const int32_t* other, const int32_t* corrections,
            const double* target, const double* laws, const int32_t* law_counts,
            const double* piece_range, const int32_t* max_pieces, const int32_t* coefficients,
            const double* tolerances, const int32_t* control, int32_t* result, int32_t* errors,
            int32_t* flags, int32_t* status) {
    rt::guard_status("MRPG2A", status, 600, [&] {
        const eval::LevelTrace trace("MRPG2A", 3);
        const db::StatusReport report("MRPG2A", status);
        *status = 0;
        if (*count != 2) {
            *status = 1;
            return;
        }
        const fill::PairInput in{labels,        ranges,     orders,     other,       corrections,
                                 target,        laws,       law_counts, piece_range, *max_pieces,
                                 *coefficients, tolerances, *control};
        *status = fill::approximate_pair(in, result, errors, flags);
    });
}

void mxrpgc(const int32_t* dimension, const double* interval, const double* t, const int32_t* r,
            double* values, int32_t* status) {
    rt::guard_status("MXRPGC", status, 1, [&] {
        const eval::LevelTrace trace("MXRPGC", 3);
        const db::StatusReport report("MXRPGC", status);
        *status = 0;
        *status = fill::pair_function(*dimension, interval, *t, *r, values);
    });
}
