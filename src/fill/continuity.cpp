// Continuity conditions of the fill at its corners and at the breakpoints of its sides.
#include "fill/continuity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "eval/arc_length.h"
#include "eval/composite_derivatives.h"
#include "eval/pile_access.h"
#include "fill/contact_eval.h"
#include "fill/contact_jumps.h"
#include "fill/corrections.h"
#include "fill/fill_blocks.h"
#include "pile/accumulators.h"
#include "pile/context_read.h"
#include "pile/lists.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/debug_lines.h"
#include "platform/database/messages.h"
#include "platform/math/boxes.h"
#include "platform/math/control_polygons.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/fill_corners.h"
#include "platform/math/vector.h"

namespace qrk::fill {
namespace {

// Three cross orders by five along orders by three coordinates make the 45 doubles of one side's
// table; vector (cross k, along j) starts at 3 * (j + 5 * k).
constexpr int32_t table_size = 45;
// End data of a side's three correction curves: per curve a start block and an end block of
// five 3D vectors (derivative orders 0 to 4).
constexpr int32_t curve_data = 30;
using EndData = std::array<double, 3 * curve_data>;

// The crossing sides at a side's start and end.
std::array<int32_t, 2> crossing_sides(int32_t side) {
    // Entry 0 is the side met at the start and entry 1 the one met at the end; the second pass of
    // continuity_conditions relies on that order when it takes their orders.
    return pair_of(side) == 1 ? std::array<int32_t, 2>{3, 4} : std::array<int32_t, 2>{1, 2};
}

// A side's correction labels in the two output arrays (sides 1 and 2, sides 3 and 4).
int32_t* correction_slot(int32_t side, int32_t* corrections34, int32_t* corrections12) {
    // Three labels per side, one per cross order: side 2 writes at corrections12 + 3, side 4 at
    // corrections34 + 3.
    return side <= 2 ? corrections12 + 3 * (side - 1) : corrections34 + 3 * (side - 3);
}

// Working data of one corner, kept until the whole corner pass is over because mrpg1p takes the
// results of the four corners in one block.
struct CornerWork {
    // Two tables of 45, the corner's first side and then its second, with along orders still in
    // the sense of leaving the corner.
    std::array<double, 2 * table_size> discrepancies{};
    std::array<double, 64> results{};
    int32_t flag = 0;
};

// Borrowed views of vrecnt's arguments; nothing here is owned. Arrays per side are indexed by side
// - 1 and arrays per corner by corner - 1.
struct ContinuityInput {
    const int32_t* present;
    int32_t count;
    const int32_t* labels;
    const double* ranges;
    const int32_t* corner_list;
    int32_t corner_count;
    const int32_t* orders;
    const int32_t* pairs;
    const double* second;
    const double* first;
    // Not const because the corner pass replaces entries 0 and 15 by the normalised shares. They
    // therefore point at vrecnt's local copies, not at the caller's tables.
    std::array<double*, corners> tolerance_tables;
    const double* tolerances;
    std::array<const double*, corners> contacts;
};

struct ContinuityOutput {
    int32_t* corrections34;
    int32_t* corrections12;
    double* laws;
    int32_t* law_counts;
    int32_t* continuity;
};

// Works in two passes. The corner pass gathers discrepancies at both ends of the sides; the side
// pass then builds correction curves from them, so it cannot start before the last corner is done.
// Returns 0, -1 when two sides meeting at a corner have too unequal lengths (the work still runs
// to its end), -3 when mrpg1c answers 2 or 3, and 100 for bad input or a failed call.
int32_t continuity_conditions(const ContinuityInput& in, const ContinuityOutput& out) {
    double ratio = fill_ratio(), null_derivative = 0.0, precision = 0.0, parameter = 0.0;
    if (tol::read_real("DADERNUL", &null_derivative) != 0 ||
        tol::read_real("DRRACSPA", &precision) != 0 || tol::read_real("DDPARNUL", &parameter) != 0)
        return 100;
    // Zero-initialised, so corners absent from the list hand zero results to mrpg1p and side ends
    // no listed corner touches keep zero conditions.
    std::array<CornerWork, corners> work{};
    std::array<EndData, side_slots> ends{};
    std::array<int32_t, side_slots> measure{};
    int32_t status = 0;
    for (int32_t i = 0; i < in.corner_count; ++i) {
        const int32_t corner = in.corner_list[i];
        if (corner < 1 || corner > corners)
            return 100;
        CornerWork& w = work[corner - 1];
        double* tol = in.tolerance_tables[corner - 1];
        const double* contact = in.contacts[corner - 1];
        std::array<int32_t, 2> sides{}, labels{}, orders{};
        std::array<SideEnd, 2> at{};
        std::array<double, 2> parameters{}, lengths{};
        std::array<double, 6> side_tolerances{};
        for (int32_t h = 0; h < 2; ++h) {
            sides[h] = in.pairs[2 * (corner - 1) + h];
            if (sides[h] < 1 || sides[h] > side_slots)
                return 100;
            labels[h] = in.labels[sides[h] - 1];
            orders[h] = in.orders[sides[h] - 1];
            if (orders[h] > 2 || orders[h] < 0)
                return 100;
            // Which end of the side lies at this corner. It picks the parameter used by the test
            // below and the half of the end data that the corner fills.
            at[h] = corner_side(corner, h + 1).end;
            // Two range entries per side: side 3 reads ranges[4] and ranges[5].
            const double a = in.ranges[2 * (sides[h] - 1)], b = in.ranges[2 * sides[h] - 1];
            parameters[h] = at[h] == SideEnd::start ? a : b;
            for (int32_t k = 0; k < 3; ++k)
                side_tolerances[3 * h + k] = in.tolerances[3 * (sides[h] - 1) + k];
            const double tolerance[2] = {precision, parameter};
            double error = 0.0;
            int32_t flag = 0, st = 0;
            vlnmg1(&labels[h], &a, &b, tolerance, &lengths[h], &error, &flag, &st);
            if (st != 0)
                return 100;
        }
        // The two given weights are scaled by side length and normalised to sum to 1. With both
        // weights 1 and lengths 1 and 3 the shares become 0.25 and 0.75. The second side's table
        // starts at entry 15.
        const double weight1 = tol[0] * lengths[0], weight2 = tol[15] * lengths[1];
        // Written as a negated comparison so that a NaN sum is refused along with zero and
        // negative ones, before the division.
        if (!(weight1 + weight2 > 0.0))
            return 100;
        tol[0] = weight1 / (weight1 + weight2);
        tol[15] = weight2 / (weight1 + weight2);
        // Multiplying the shorter length avoids a division. The -1 is a warning carried to the
        // final return, and later corners are still handled.
        if (std::max(lengths[0], lengths[1]) > ratio * std::min(lengths[0], lengths[1]))
            status = -1;
        const int32_t three = 3;
        int32_t st = 0;
        // Must follow the normalisation above, since it reads the shares from the two tables. The
        // contact data hold the first side's 45 values, then the second side's.
        mrpg1c(&three, &null_derivative, tol, tol + 15, contact, contact + table_size, &orders[0],
               &orders[1], w.discrepancies.data(), w.discrepancies.data() + table_size,
               w.results.data(), w.results.data() + 8, w.results.data() + 16, &w.flag, &st);
        if (st == 2 || st == 3)
            return -3;
        if (st != 0)
            return 100;
        // The corrections are in the frame of both sides leaving the corner: a side that ends
        // there runs the other way, its odd along orders turned back.
        for (int32_t h = 0; h < 2; ++h) {
            // A side has 30 doubles per cross order, the start block at 0 and the end block at 15.
            // Cross order 1, along order 2 at the end starts at 30 + 15 + 6 = 51. The two corners
            // of a side thus fill separate blocks and may come in either order.
            const int32_t block = at[h] == SideEnd::start ? 0 : 15;
            for (int32_t k = 0; k < 3; ++k)
                for (int32_t j = 0; j < 5; ++j) {
                    const double sign = block == 15 && j % 2 == 1 ? -1.0 : 1.0;
                    for (int32_t r = 0; r < 3; ++r)
                        ends[sides[h] - 1][curve_data * k + block + 3 * j + r] =
                            sign * w.discrepancies[table_size * h + 3 * (j + 5 * k) + r];
                }
        }
        // A positive flag asks for a comparison with the sides' own tolerances. The continuity
        // result starts at 1 in vrecnt and is lowered to 0 here when vrgtst confirms an excess; no
        // later corner raises it again.
        if (w.flag > 0) {
            std::array<double, 6> excess{};
            int32_t flag = 0;
            vrgtst(labels.data(), orders.data(), w.discrepancies.data(), parameters.data(),
                   side_tolerances.data(), excess.data(), &flag, &st);
            if (st != 0)
                return 100;
            if (flag == 1)
                *out.continuity = 0;
            else
                w.flag = 0;
        }
        // Marks the sides with at least one corner treated; vrgdbo receives the mark in the side
        // pass.
        measure[sides[0] - 1] = 1;
        measure[sides[1] - 1] = 1;
    }
    std::array<double, 64 * corners> results{};
    for (int32_t c = 0; c < corners; ++c)
        std::copy(work[c].results.begin(), work[c].results.end(), results.begin() + 64 * c);
    // The second range goes ahead of the first one here, unlike the argument order one might
    // expect; both are plain doubles, so a swap would compile unnoticed.
    const double ranges[4] = {in.second[0], in.second[1], in.first[0], in.first[1]};
    int32_t st = 0;
    mrpg1p(in.orders, ranges, results.data(), out.laws, out.law_counts, &st);
    if (st != 0)
        return 100;
    for (int32_t i = 0; i < in.count; ++i) {
        const int32_t side = in.present[i];
        if (side < 1 || side > side_slots)
            return 100;
        // A negative order means the side carries no contact condition. It is left out and its
        // correction labels keep the zeros set by vrecnt.
        const int32_t o = in.orders[side - 1];
        if (o < 0)
            continue;
        const auto [at_start, at_end] = crossing_sides(side);
        const int32_t ps = in.orders[at_start - 1], pe = in.orders[at_end - 1];
        // With no conditioned side crossing at either end there is nothing to correct along this
        // one.
        if (ps < 0 && pe < 0)
            continue;
        EndData& data = ends[side - 1];
        std::array<int32_t, 6> end_orders{};
        for (int32_t k = 0; k <= o; ++k) {
            // The highest derivative imposed at an end falls by one per cross order: o = 2 with ps
            // = 1 gives 3, 2, 1. Orders of at most 2 give at most 4, which is what the five
            // vectors of a block can hold. An end without a conditioned crossing side imposes
            // order 0, with the value cleared below.
            end_orders[2 * k] = ps < 0 ? 0 : o + ps - k;
            end_orders[2 * k + 1] = pe < 0 ? 0 : o + pe - k;
            for (int32_t r = 0; r < 3; ++r) {
                if (ps < 0)
                    data[curve_data * k + r] = 0.0;
                if (pe < 0)
                    data[curve_data * k + 15 + r] = 0.0;
            }
        }
        const int32_t three = 3, extra = -1, label = in.labels[side - 1];
        const int32_t measured = measure[side - 1];
        // Sides of pair 1 run along the first range, the others along the second.
        const double* range = pair_of(side) == 1 ? in.first : in.second;
        std::array<int32_t, 3> labels{};
        std::array<double, 3> sizes{}, worst{};
        std::array<int32_t, 3> exceeding{};
        vrgdbo(&three, &label, &o, end_orders.data(), range, data.data(),
               &in.tolerances[3 * (side - 1)], &measured, &extra, labels.data(), sizes.data(),
               exceeding.data(), worst.data(), &st);
        if (st != 0)
            return 100;
        std::copy(labels.begin(), labels.end(),
                  correction_slot(side, out.corrections34, out.corrections12));
    }
    return status;
}

// Stretch corrections: the end conditions of one stretch's curves and the curves themselves.
int32_t stretch_curves(int32_t e, int32_t a0, int32_t a1, int32_t b0, int32_t b1,
                       const double* start, const double* end, double r0, double r1, double t0,
                       double t1, double scale, int32_t m, int32_t* curves) {
    // The negated form also refuses NaN shares.
    if (!(r0 >= 0.0 && r0 <= 1.0 && r1 >= 0.0 && r1 <= 1.0))
        return 1;
    if (e < 1 || e > 3 || m < 0 || m > 1)
        return 1;
    // Length of the stretch in the side's own parameter; the curves live on [0, 1], so a
    // derivative of along order j is multiplied by h to the power j. A stretch from 0.2 to 0.5
    // with scale 10 has h = 3, and its second derivatives are multiplied by 9.
    const double h = (t1 - t0) * scale;
    // The compact jump layout: cross order 0 along 0 to m + 1, then cross order 1 along 0 to m.
    const auto jump_index = [&](int32_t k, int32_t j) { return e * (k == 0 ? j : m + 2 + j); };
    // Ten conditions per end make at most 20, which leaves room for one extra coefficient in the
    // blocks of 21.
    constexpr int32_t max_conditions = 10;
    for (int32_t k = 0; k <= m; ++k) {
        // Number of conditions at the start, max(a0, 0) + b0 + 1 - k, from the value upwards. With
        // a0 = 1 and b0 = 1 that is 3 for the position and 2 for the first cross derivative.
        const int32_t p = std::max(a0, 0) + b0 - (k + 1) + 2;
        const int32_t q = std::max(a1, 0) + b1 - (k + 1) + 2;
        if (p < 1 || q < 1 || p > max_conditions || q > max_conditions)
            return 1;
        std::array<double, 3 * max_conditions> at_start{}, at_end{};
        // A negative a0 means no jump at this end: the p conditions stay zero, so the curve and
        // its derivatives vanish there. The minus sign makes the two sides of a breakpoint meet.
        // With a jump of 0.02 and shares of one half, the curve before ends at +0.01 and the one
        // after starts at -0.01, which closes the gap.
        for (int32_t j = 0; a0 >= 0 && j <= a0 + m - k && j < p; ++j)
            for (int32_t r = 0; r < e; ++r)
                at_start[e * j + r] = -r0 * std::pow(h, j) * start[jump_index(k, j) + r];
        // The end takes the positive share of the jump, the counterpart of the negative share at
        // the start of the next stretch.
        for (int32_t j = 0; a1 >= 0 && j <= a1 + m - k && j < q; ++j)
            for (int32_t r = 0; r < e; ++r)
                at_end[e * j + r] = r1 * std::pow(h, j) * end[jump_index(k, j) + r];
        const double unit[2] = {0.0, 1.0};
        std::array<double, 3 * 21> block{};
        int32_t count = 0, st = 0;
        sdrcnn(&e, &p, at_start.data(), &q, at_end.data(), unit, &count, block.data(), &st);
        if (st != 0)
            return 2;
        // The size of the correction is checked for the position curve alone; the cross derivative
        // curve is kept as built.
        if (k == 0) {
            const double origin[3] = {0.0, 0.0, 0.0};
            double largest = 0.0;
            // Samples at 1/50 to 49/50; the two ends are left out, being fixed by the conditions.
            for (int32_t i = 1; i <= 49; ++i) {
                const double t = i / 50.0;
                double point[3] = {0.0, 0.0, 0.0}, distance = 0.0;
                mpocrb(&e, &count, block.data(), &e, &t, point);
                dsptpt(&e, point, origin, &distance);
                largest = std::max(largest, distance);
            }
            double space = 0.0;
            if (tol::read_real("ACSPACRB", &space) != 0)
                return 10;
            // Happens when the curve swings further than 80 per cent of the space precision
            // somewhere inside the stretch.
            if (largest > 0.8 * space) {
                // One more coefficient lets the pole after the start conditions go to zero
                // without touching either end's conditions.
                ++count;
                std::array<double, 3 * 21> poles{};
                cpolyg(&e, &e, &count, block.data(), poles.data(), &st);
                if (st != 0)
                    return 1;
                // Poles 0 to p - 1 are set by the start conditions and the last q by the end
                // conditions, so after adding a coefficient the pole at index p is the free one.
                for (int32_t r = 0; r < e; ++r)
                    poles[e * p + r] = 0.0;
                polygc(&e, &e, &count, poles.data(), block.data(), &st);
                if (st != 0)
                    return 1;
            }
        }
        const int32_t max_count = 21;
        semgcb(&e, &max_count, &count, block.data(), unit, &curves[k], &st);
        if (st != 0)
            return 3;
    }
    return 0;
}

// Traces a share at debug level 2 or more. The length is passed apart because a string_view need
// not end in a null character.
void write_ratio(std::string_view text, double value) {
    if (nfndeb() >= 2)
        swrdbr(text.data(), &value, static_cast<int>(text.size()));
}

// One of the two opposite sides as vrenap receives it. The defaults (label 0, order -1) describe a
// side to skip.
struct PairSide {
    int32_t label = 0;
    int32_t order = -1;
    // The side's 13 tolerances in vcntfc's order, here counted from 0: entry 2 is for cross order
    // 0, along order 1, entry 3 for cross order 0, along order 2.
    const double* block = nullptr;
    double a = 0.0, b = 0.0;
    // Orders of the crossing sides at the start and at the end.
    int32_t start_order = -1, end_order = -1;
};

// One side's cut list (empty when the side is skipped), its flag, its stretch corrections and
// whether an order-0 breakpoint was cut.
struct SideCuts {
    // Values in the target range, starting with its first bound and ending with its last.
    std::vector<double> cuts;
    // 1 when a breakpoint had to be left to a cut, 2 when stretch corrections were built and no
    // such breakpoint was met, 0 otherwise. 1 takes precedence over 2.
    int32_t flag = 0;
    std::array<int32_t, 3> corrections{};
    bool order_zero_cut = false;
};

// Reads the constituent labels of a list. An empty list gives an empty vector without a read of
// its items; a failed read or a negative count gives 400.
int32_t read_list(int32_t label, std::vector<int32_t>& items) {
    int32_t n = 0;
    if (pile::read_int(label, "NBR_CONST", &n) != 0 || n < 0)
        return 400;
    items.assign(static_cast<std::size_t>(n), 0);
    if (n > 0 && pile::read_constituents(label, 1, n, items.data()) != 0)
        return 400;
    return 0;
}

// Lowers the minima (by the positive sizes) and raises the maxima of a row of the per-side error
// table.
void record_sizes(int32_t row, const std::vector<double>& sizes) {
    auto& errors = fill_block().errors[static_cast<std::size_t>(row)];
    for (std::size_t v = 0; v < sizes.size() && v < errors.size(); ++v) {
        // A size of 0 means the jump was within tolerance, so it must not pull the minimum down.
        if (sizes[v] > 0.0 && sizes[v] < errors[v][0])
            errors[v][0] = sizes[v];
        if (sizes[v] > errors[v][1])
            errors[v][1] = sizes[v];
    }
}

// The stretch corrections of a side with a positive control word.
class StretchCorrection {
  public:
    // The calls go open, to_breakpoint for rising breakpoints, then close. The first stretch
    // starts at c with a0_ = -1, that is without a jump, and vanishes there up to the order given
    // by the side and its crossing side. The side is held by reference and must outlive this
    // object.
    StretchCorrection(const PairSide& side, double c, int32_t m)
        : side_(side), m_(m), breaks_{c}, b0_(std::max(side.start_order, 0) + side.order) {}
    // Closes the lists that an early return left open; close() has already set the others to 0.
    ~StretchCorrection() {
        for (int32_t k = 0; k <= m_; ++k)
            if (handles_[k] != 0) {
                int32_t label = 0, st = 0;
                vliscl(&handles_[k], &label, &st);
            }
    }
    StretchCorrection(const StretchCorrection&) = delete;
    StretchCorrection& operator=(const StretchCorrection&) = delete;

    // Must come before the first stretch: it opens one list per cross order and sets the factor
    // from target to side parameter, such as 10 for a side range of 0 to 10 on a target of 0 to 1.
    int32_t open(double target_width) {
        scale_ = (side_.b - side_.a) / target_width;
        for (int32_t k = 0; k <= m_; ++k) {
            int32_t st = 0;
            vlisop("LCB", &handles_[k], &st, 3);
            if (st != 0)
                return 600;
        }
        return 0;
    }

    // The stretch up to T, ending with half the jumps; whether the position's second derivative
    // jump was dropped as too large.
    int32_t to_breakpoint(double T, const std::vector<double>& jumps, bool& dropped) {
        // The jumps come in callback order with o + 3 vectors for cross order 0, whereas vrecor
        // expects three and then two for cross order 1.
        const int32_t o = side_.order;
        std::array<double, 36> compact{};
        std::copy(jumps.begin(), jumps.begin() + std::min<std::size_t>(jumps.size(), 36),
                  compact.begin());
        double length = 0.0;
        for (int32_t r = 0; r < 3; ++r)
            length += compact[6 + r] * compact[6 + r];
        // Vector 2 is the second along derivative of the position. A jump above its tolerance is
        // zeroed rather than corrected, and the caller adds a cut at that breakpoint instead.
        dropped = std::sqrt(length) > side_.block[3];
        if (dropped)
            for (int32_t r = 0; r < 3; ++r)
                compact[6 + r] = 0.0;
        // Moves the two cross order 1 vectors down: for o = 2, vectors 5 and 6 go to 3 and 4. The
        // rising order matters for o = 1, where vector 4 is read before it is overwritten.
        for (int32_t v = 0; v < 2; ++v)
            for (int32_t r = 0; r < 3; ++r)
                compact[3 * (m_ + 2 + v) + r] = compact[3 * (m_ + o + 2 + v) + r];
        std::copy(compact.begin(), compact.end(), end_.begin());
        // Half the jump is taken here; stretch() leaves the other half to the start of the next
        // one.
        return stretch(T, 1, m_, 0.5);
    }

    // The last stretch, up to d, vanishing there; then the side's correction curves.
    int32_t close(double d, std::array<int32_t, 3>& corrections) {
        end_.fill(0.0);
        // The orders of the side and its end crossing side set how many derivatives vanish at d,
        // as the constructor does for the start.
        const int32_t end_count = std::max(side_.end_order, 0) + side_.order;
        if (const int32_t st = stretch(d, -1, end_count, 1.0); st != 0)
            return st;
        int32_t parameters = 0, st = 0;
        const int32_t count = static_cast<int32_t>(breaks_.size());
        vwrlpr(&count, breaks_.data(), &parameters, &st);
        if (st != 0)
            return 500;
        for (int32_t k = 0; k <= m_; ++k) {
            int32_t list = 0;
            vliscl(&handles_[k], &list, &st);
            // Cleared before the status test so that the destructor does not close the same list
            // twice.
            handles_[k] = 0;
            if (st != 0)
                return 500;
            // Joins the stretch curves of one cross order into a composite curve. The curves share
            // one parameter list, which has one entry more than there are stretches.
            vwrscr(&parameters, &list, &corrections[k], &st);
            if (st != 0)
                return 500;
        }
        return 0;
    }

    std::size_t breaks() const { return breaks_.size(); }

  private:
    // Builds the curves from the last break to T, appends one per cross order, then makes this end
    // the next start. The next start share is 1 - r1, so the two shares at a breakpoint add up to
    // 1 and the whole jump is closed.
    int32_t stretch(double T, int32_t a1, int32_t b1, double r1) {
        const int32_t three = 3;
        std::array<int32_t, 3> curves{};
        int32_t st = 0;
        vrecor(&three, &a0_, &a1, &b0_, &b1, start_.data(), end_.data(), &r0_, &r1, &breaks_.back(),
               &T, &scale_, &m_, curves.data(), &st);
        if (st != 0)
            return 700;
        for (int32_t k = 0; k <= m_; ++k) {
            vlisad(&handles_[k], &curves[k], &st);
            if (st != 0)
                return 500;
        }
        breaks_.push_back(T);
        a0_ = a1;
        b0_ = b1;
        r0_ = 1.0 - r1;
        start_ = end_;
        return 0;
    }

    const PairSide& side_;
    int32_t m_;
    double scale_ = 1.0;
    // Stretch bounds in the target range; stretch() appends to them after its curves are stored,
    // which keeps bounds and curves in step.
    std::vector<double> breaks_;
    std::array<int32_t, 2> handles_{};
    // Jumps in the compact layout, cross order 0 along 0 to 2 and then cross order 1 along 0 and
    // 1; the remaining room is unused by vrecor.
    std::array<double, 36> start_{}, end_{};
    int32_t a0_ = -1, b0_ = 0;
    double r0_ = 1.0;
};

// The side of a label among the stored boundaries: the highest-numbered one, 0 when none.
int32_t side_of_stored(int32_t label) {
    const auto& stored = fill_block().stored_boundaries;
    for (int32_t side = side_slots; side >= 1; --side)
        if (stored[side - 1] == label)
            return side;
    return 0;
}

// The cross order of the vector at a 1-based value position in a side's jump values.
int32_t cross_order_at(int32_t order, int32_t position) {
    // Cross order k has order + 3 - k vectors. For order 2 (5, 4 and 3 vectors), position 28 is
    // vector 9, and 9 - 5 - 4 = 0 puts it in cross order 2. Position 1, stored for both ends of
    // the side, gives 0.
    int32_t vector = (position - 1) / 3;
    for (int32_t k = 0; k <= order; ++k) {
        const int32_t vectors = order + 3 - k;
        if (vector < vectors)
            return k;
        vector -= vectors;
    }
    return order;
}

// Finds the breakpoints of one side that the fill must be cut at, in the target range, and with a
// positive control builds the corrections that can spare a cut. A skipped side returns 0 with
// empty cuts, which pair_breakpoints takes as no list at all.
int32_t side_cuts(const PairSide& side, const double* target, int32_t control, SideCuts& out) {
    if (side.label <= 0 || side.order < 0)
        return 0;
    const double c = target[0], d = target[1], a = side.a, b = side.b, f = (d - c) / (b - a);
    eval::Tag tag;
    if (eval::read_tag(side.label, tag) != 0)
        return 400;
    out.cuts.push_back(c);
    // A side that is not a composite curve has no inner breakpoints to examine, so its cuts are
    // just the target bounds.
    if (!tag.is("SCR")) {
        out.cuts.push_back(d);
        return 0;
    }
    // Corrections cover cross orders 0 to m, at most 1, even for a side of order 2.
    const int32_t o = side.order, m = std::min(o, 1), n = 2;
    // Gives 9, 21 and 36 for orders 0, 1 and 2, the row n = 2 of vcntfc's table. The product is
    // taken before the halving, which is then exact.
    const int32_t count = (o + 1) * (o + 6) * 3 / 2;
    constexpr fill_contact_callback callbacks[3] = {vpocn0, vpocn1, vpocn2};
    int32_t retained = 0, jump_lists = 0, positions = 0, records = 0, st = 0;
    // The control word doubles as the list flag, so jump lists and positions are produced when it
    // is not 0.
    vcntfc(&side.label, callbacks[o], &count, &n, side.block, &control, &retained, &jump_lists,
           &positions, &records, &st);
    if (st == 400)
        return 400;
    if (st == 600)
        return 600;
    if (st != 0)
        return 100;
    std::vector<double> kept, parameters;
    std::vector<int32_t> record_labels, jump_labels, position_values;
    int32_t parameter_list = 0;
    if (const int32_t r = read_parameter_list(retained, kept); r != 0)
        return r;
    if (const int32_t r = read_list(records, record_labels); r != 0)
        return r;
    if (pile::read_int(side.label, "IDEN_LPRM", &parameter_list) != 0)
        return 400;
    if (const int32_t r = read_parameter_list(parameter_list, parameters); r != 0)
        return r;
    if (control > 0) {
        if (const int32_t r = read_list(jump_lists, jump_labels); r != 0)
            return r;
        if (const int32_t r = read_list(positions, position_values); r != 0)
            return r;
    }
    // Row 0 means the side is not among the stored boundaries; its sizes are then not recorded.
    const int32_t row = side_of_stored(side.label);
    std::vector<double> sizes;
    for (std::size_t i = 0; i < parameters.size() && i < record_labels.size(); ++i) {
        if (!(parameters[i] > a && parameters[i] < b) || row == 0)
            continue;
        if (const int32_t r = read_parameter_list(record_labels[i], sizes); r != 0)
            return r;
        record_sizes(row, sizes);
    }
    // The record of the side's own parameter at t.
    const auto record_of = [&](double t, std::vector<double>& values) -> int32_t {
        // Exact equality is enough because the retained parameters are the side's own breakpoints.
        // Without a match the values end up empty and the caller's size test fails.
        for (std::size_t i = 0; i < parameters.size() && i < record_labels.size(); ++i)
            if (parameters[i] == t)
                return read_parameter_list(record_labels[i], values);
        values.clear();
        return 0;
    };
    const double threshold = std::max(0.005, side.block[2]);
    StretchCorrection stretch(side, c, m);
    bool opened = false;
    // The first and last entries are the ends of the side. Writing i + 1 on the left avoids an
    // unsigned wrap when the list is empty.
    for (std::size_t i = 1; i + 1 < kept.size(); ++i) {
        const double t = kept[i];
        if (!(t > a && t < b))
            continue;
        // Maps the side's parameter to the target: with a = 2, b = 6 and a target of 0 to 1, f is
        // 0.25 and t = 3 gives T = 0.25.
        const double T = c + (t - a) * f;
        // An order 0 side gets no corrections. It is cut where the first along derivative of the
        // position (record entry 1) jumps by more than the threshold, and its flag stays 0.
        if (m == 0) {
            if (const int32_t r = record_of(t, sizes); r != 0)
                return r;
            if (sizes.size() > 1 && sizes[1] > threshold) {
                out.cuts.push_back(T);
                out.order_zero_cut = true;
            }
            continue;
        }
        // Without corrections, each retained breakpoint inside the range becomes a cut.
        if (control == 0) {
            out.cuts.push_back(T);
            out.flag = 1;
            continue;
        }
        // Opened at the first breakpoint that needs it, so a side without one creates no lists and
        // keeps zero correction labels.
        if (!opened) {
            if (const int32_t r = stretch.open(d - c); r != 0)
                return r;
            opened = true;
        }
        std::vector<double> jumps;
        if (i >= jump_labels.size())
            return 400;
        if (const int32_t r = read_parameter_list(jump_labels[i], jumps); r != 0)
            return r;
        bool dropped = false;
        if (const int32_t r = stretch.to_breakpoint(T, jumps, dropped); r != 0)
            return r;
        // The stored position is that of the last too large vector, and cross order 2 comes last
        // in callback order, so an excess there shows up here. The stretch curves stop at cross
        // order 1 and cannot remove it, hence the cut.
        const bool curvature =
            i < position_values.size() && cross_order_at(o, position_values[i]) == 2;
        if (curvature || dropped) {
            out.cuts.push_back(T);
            if (curvature)
                out.flag = 1;
        }
    }
    if (opened) {
        if (const int32_t r = stretch.close(d, out.corrections); r != 0)
            return r;
        // The count includes both target bounds, so more than 2 means that an inner breakpoint was
        // corrected.
        if (stretch.breaks() > 2 && out.flag != 1)
            out.flag = 2;
    }
    out.cuts.push_back(d);
    return 0;
}

// Handles the two opposite sides in turn and merges their cuts. Returns 1, with the outputs
// complete, when an order 0 side was cut at a breakpoint; other non-zero values are failures.
int32_t pair_breakpoints(const int32_t* labels, const int32_t* orders, const int32_t* other,
                         const double* blocks, const double* ranges, const double* target,
                         int32_t control, int32_t* breakpoints, int32_t* corrections,
                         int32_t* flags) {
    double parameter = 0.0;
    if (tol::read_real("DDPARNUL", &parameter) != 0)
        return 100;
    std::array<int32_t, 2> lists{};
    int32_t status = 0;
    for (int32_t k = 0; k < 2; ++k) {
        PairSide side;
        side.label = labels[k];
        side.order = orders[k];
        side.block = blocks + 13 * k;
        side.a = ranges[2 * k];
        side.b = ranges[2 * k + 1];
        // Both sides of the pair meet the same two crossing sides, at the start and at the end.
        side.start_order = other[0];
        side.end_order = other[1];
        if (side.order > 2)
            return 100;
        SideCuts cuts;
        if (const int32_t st = side_cuts(side, target, control, cuts); st != 0)
            return st;
        flags[k] = cuts.flag;
        std::copy(cuts.corrections.begin(), cuts.corrections.end(), corrections + 3 * k);
        if (cuts.order_zero_cut)
            status = 1;
        if (cuts.cuts.empty())
            continue;
        const int32_t count = static_cast<int32_t>(cuts.cuts.size());
        int32_t st = 0;
        vwrlpr(&count, cuts.cuts.data(), &lists[k], &st);
        if (st != 0)
            return 500;
    }
    // Both lists are merged within the parameter tolerance. With a single list that one is
    // returned as it is, and with both sides skipped the label is 0.
    if (lists[0] != 0 && lists[1] != 0) {
        int32_t st = 0;
        vfulpr(&parameter, &lists[0], &lists[1], breakpoints, &st);
        if (st != 0)
            return 100;
    } else {
        *breakpoints = lists[0] != 0 ? lists[0] : lists[1];
    }
    return status;
}

} // namespace

// Counterpart of read_list for parameter lists: 400 on a failed read or a negative count, an empty
// vector for a count of 0.
int32_t read_parameter_list(int32_t label, std::vector<double>& values) {
    int32_t n = 0;
    if (pile::read_int(label, "NBR_PARAM", &n) != 0 || n < 0)
        return 400;
    values.assign(static_cast<std::size_t>(n), 0.0);
    if (n > 0 && pile::read_parameters(label, 1, n, values.data()) != 0)
        return 400;
    return 0;
}

} // namespace qrk::fill

using namespace qrk;

void vrecnt(const int32_t* dimension, const int32_t* count, const int32_t* present,
            const int32_t* labels, const double* ranges, const int32_t* corner_count,
            const int32_t* corner_list, const int32_t* orders, const int32_t* pairs,
            const double* second, const double* first, double* t1, double* t2, double* t3,
            double* t4, const double* tolerances, const double* c1, const double* c2,
            const double* c3, const double* c4, int32_t* corrections34, int32_t* corrections12,
            double* laws, int32_t* law_counts, int32_t* continuity, int32_t* status) {
    rt::guard_status("VRECNT", status, 100, [&] {
        const eval::LevelTrace trace("VRECNT", 3);
        const db::StatusReport report("VRECNT", status);
        *status = 0;
        *continuity = 1;
        // Zero labels stand for no correction, which is what skipped or unconditioned sides keep.
        std::fill_n(corrections34, 6, 0);
        std::fill_n(corrections12, 6, 0);
        if (*dimension != 3 || *count < 0 || *count > fill::side_slots || *corner_count < 0 ||
            *corner_count > fill::corners) {
            *status = 100;
            return;
        }
        // The shares are written into the caller's tables only when the corners were settled.
        std::array<std::array<double, 30>, fill::corners> shares{};
        double* given[fill::corners] = {t1, t2, t3, t4};
        for (int32_t c = 0; c < fill::corners; ++c)
            std::copy_n(given[c], 30, shares[c].begin());
        // Initialised by position: second precedes first, as in the struct, and the tolerance
        // tables are the local copies.
        const fill::ContinuityInput in{
            present,
            *count,
            labels,
            ranges,
            corner_list,
            *corner_count,
            orders,
            pairs,
            second,
            first,
            {shares[0].data(), shares[1].data(), shares[2].data(), shares[3].data()},
            tolerances,
            {c1, c2, c3, c4}};
        const fill::ContinuityOutput out{corrections34, corrections12, laws, law_counts,
                                         continuity};
        *status = fill::continuity_conditions(in, out);
        // The warning status -1 still hands the shares back, whereas a status of 100 leaves the
        // caller's tables as they were.
        if (*status <= 0)
            for (int32_t c = 0; c < fill::corners; ++c)
                std::copy(shares[c].begin(), shares[c].end(), given[c]);
    });
}

void vrenap(const int32_t* labels, const int32_t* orders, const int32_t* other,
            const double* blocks, const double* ranges, const double* target,
            const int32_t* control, int32_t* breakpoints, int32_t* corrections, int32_t* flags,
            int32_t* status) {
    // The outputs are cleared before the work, so an early failure leaves zero labels and flags
    // instead of the caller's old values.
    db::run_traced("VRENAP", status, 600, [&] {
        *breakpoints = 0;
        std::fill_n(corrections, 6, 0);
        flags[0] = flags[1] = 0;
        return fill::pair_breakpoints(labels, orders, other, blocks, ranges, target, *control,
                                      breakpoints, corrections, flags);
    });
}

void vrecor(const int32_t* e, const int32_t* a0, const int32_t* a1, const int32_t* b0,
            const int32_t* b1, const double* start, const double* end, const double* r0,
            const double* r1, const double* t0, const double* t1, const double* scale,
            const int32_t* m, int32_t* curves, int32_t* status) {
    db::run_traced("VRECOR", status, 1, [&] {
        // The clamp bounds the clearing to one or two labels even for an m out of range, which
        // stretch_curves then refuses with 1.
        std::fill_n(curves, std::clamp(*m, 0, 1) + 1, 0);
        fill::write_ratio("VRECOR : Ratio deb", *r0);
        fill::write_ratio("VRECOR : Ratio fin", *r1);
        return fill::stretch_curves(*e, *a0, *a1, *b0, *b1, start, end, *r0, *r1, *t0, *t1, *scale,
                                    *m, curves);
    });
}
