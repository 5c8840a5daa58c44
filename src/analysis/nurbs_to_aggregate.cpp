// Conversion of NURBS curves and surfaces in Bezier form into aggregates.
#include "analysis/nurbs_to_aggregate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "eval/operator_road.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/messages.h"
#include "platform/database/nurbs.h"
#include "platform/database/queries.h"
#include "platform/math/block_limits.h"
#include "platform/math/pole_blocks.h"
#include "platform/math/reexpress.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/ranges.h"

namespace qrk::analysis {
namespace {

using eval::carries_error;
using eval::error_result;

// Cuts NURBS geometry into one polynomial piece per knot span and assembles the pieces into an
// aggregate. Both paths begin with knot_arcs, which checks one direction and fills an Arcs; the
// loops then use its first span and limits to pick each piece's poles, turn them into coefficients
// and re-express them over [0, 1]. Curves pass through validate_curve and report a refusal on the
// NURBS itself, while surfaces run direction_arcs once for u and once for v. The exported routines
// at the end wrap this work in labelled or guard_void, which turn exceptions into failure codes.
constexpr double weight_tolerance = 1e-4;

// Why one direction is refused.
enum class Refusal { none, count, range, form, order, walk, list };

// One direction's spans: breaks, limits and the first and last span indices (from 1).
struct Arcs {
    int32_t spans = 0;
    // breaks holds every distinct knot, even those outside the range, while limits holds only the
    // spans + 1 ends clipped to the range. An index into one is therefore not an index into the
    // other; first gives the offset.
    std::vector<double> breaks, limits;
    int32_t first = 0, last = 0;
    int32_t breaks_list = 0, limits_list = 0;
};

// Fails on an empty list as well as on a wrong type, a read error or a non-finite value, so
// callers may use front() and back() after success.
bool read_floats(int32_t list, std::vector<double>* values) {
    if (wdntypc(list) != db::KTDFLT)
        return false;
    const int32_t n = wdnsizc(list);
    values->assign(static_cast<std::size_t>(std::max(n, 0)), 0.0);
    if (n > 0)
        wdrfltc(list, 1, n, values->data());
    return n > 0 && !carries_error(list) && rt::all_finite(*values);
}

// The distinct knots when the knots are in Bezier form for order o; empty otherwise.
std::vector<double> bezier_breaks(std::span<const double> knots, int32_t np, int32_t o) {
    std::vector<double> breaks;
    std::vector<int32_t> counts;
    // Builds runs of equal knots: breaks gets each value once and counts its multiplicity.
    // Equality is exact, so two nearly equal knots form two breaks and then fail the multiplicity
    // test below.
    for (std::size_t k = 0; k < knots.size(); ++k) {
        if (k > 0 && knots[k] < knots[k - 1])
            return {};
        if (k == 0 || knots[k] != knots[k - 1]) {
            breaks.push_back(knots[k]);
            counts.push_back(0);
        }
        ++counts.back();
    }
    // The caller has already refused o < 2, which keeps the divisor above zero. With np = 7 and o
    // = 4, 6 % 3 is 0 and the knots describe two spans.
    if (breaks.size() < 2 || (np - 1) % (o - 1) != 0)
        return {};
    // For o = 4 the counts must read 4, 3, ..., 3, 4. Every span then has its own o poles and
    // shares only its end poles with its neighbours.
    for (std::size_t b = 0; b < counts.size(); ++b)
        if (counts[b] != (b == 0 || b + 1 == counts.size() ? o : o - 1))
            return {};
    return breaks;
}

// Checks one direction and fills arcs, including the two database lists. The tests run from order
// to knots to range, so the first failing one decides the refusal that callers map to their own
// codes.
Refusal knot_arcs(int32_t knots_list, double start, double end, int32_t np, int32_t o, Arcs* arcs) {
    if (o < 2)
        return Refusal::order;
    std::vector<double> knots;
    if (!read_floats(knots_list, &knots))
        return Refusal::form;
    if (knots.size() != static_cast<std::size_t>(np) + static_cast<std::size_t>(o))
        return Refusal::count;
    // Written as !(start < end) so that a NaN bound is refused along with an empty or reversed
    // range.
    if (!(start < end) || !rt::inside(start, knots.front(), knots.back()) ||
        !rt::inside(end, knots.front(), knots.back()))
        return Refusal::range;
    arcs->breaks = bezier_breaks(knots, np, o);
    const std::vector<double>& breaks = arcs->breaks;
    if (breaks.empty())
        return Refusal::form;
    // With the full range nothing is clipped, so the limits are the breaks themselves and the
    // conversion starts at the first span.
    if (start == knots.front() && end == knots.back()) {
        arcs->spans = (np - 1) / (o - 1);
        arcs->limits = breaks;
        arcs->first = arcs->last = 1;
    } else {
        // Clips the breaks to the range. With breaks 0, 1, 2, 3 and range 0.5 to 2, i stops at 1,
        // first is 1, the limits become 0.5, 1, 2, last is 2 and spans is 2.
        std::size_t i = 0;
        while (i < breaks.size() && breaks[i] < start)
            ++i;
        if (i == breaks.size())
            return Refusal::walk;
        arcs->limits = {start};
        // A start lying on a break opens the span that begins there, number i + 1 counted from 1;
        // otherwise it lies within span i, which ends at breaks[i].
        arcs->first = static_cast<int32_t>(breaks[i] == start ? i + 1 : i);
        // The break equal to start is already in limits; stepping past it avoids a duplicate and a
        // span of zero length.
        if (breaks[i] == start)
            ++i;
        while (i < breaks.size() && breaks[i] < end)
            arcs->limits.push_back(breaks[i++]);
        if (i == breaks.size())
            return Refusal::walk;
        arcs->limits.push_back(end);
        arcs->last = static_cast<int32_t>(i);
        arcs->spans = static_cast<int32_t>(arcs->limits.size()) - 1;
    }
    const auto nb = static_cast<int32_t>(breaks.size());
    const auto nl = static_cast<int32_t>(arcs->limits.size());
    arcs->breaks_list = wdlflt(&nb, breaks.data());
    arcs->limits_list = wdlflt(&nl, arcs->limits.data());
    if (carries_error(arcs->breaks_list) || carries_error(arcs->limits_list))
        return Refusal::list;
    return Refusal::none;
}

// Compares with the first weight, not pairwise: 1, 1.00009 and 0.99991 pass although the last two
// differ by 0.00018. An empty span gives true, since weights[0] is read only inside the loop.
bool weights_equal(std::span<const double> weights) {
    for (const double w : weights)
        if (!rt::inside(w, weights[0] - weight_tolerance, weights[0] + weight_tolerance))
            return false;
    return true;
}

// The NURBS curve's refusal code, 0 when it converts; arcs and its parts filled.
struct CurveParts {
    int32_t poles = 0, weights = 0, knots = 0, order = 0;
    std::array<double, 2> range{};
    int32_t count = 0;
};

// Reads the curve into parts and checks it in stages, each relying on the one before: the pole
// count must be known before the weights and knots can be measured against it.
int32_t validate_curve(int32_t curve, CurveParts* parts, Arcs* arcs) {
    if (wdntypc(curve) != db::KTDNBC)
        return 101;
    wdrnbc(&curve, &parts->poles, &parts->weights, &parts->knots, &parts->order,
           parts->range.data());
    if (carries_error(curve) || wdntypc(parts->poles) != db::KTDLIS)
        return 101;
    parts->count = wdnsizc(parts->poles);
    if (parts->count < 1)
        return 101;
    // A zero label means the curve has no weights, which counts as non-rational. Equal weights are
    // only checked and then dropped, because they cancel out of the rational form.
    if (parts->weights != 0) {
        std::vector<double> weights;
        if (!read_floats(parts->weights, &weights) ||
            weights.size() != static_cast<std::size_t>(parts->count) || !weights_equal(weights))
            return 102;
    }
    switch (knot_arcs(parts->knots, parts->range[0], parts->range[1], parts->count, parts->order,
                      arcs)) {
    case Refusal::none:
        return 0;
    case Refusal::order:
        return 104;
    case Refusal::count:
    case Refusal::form:
        return 103;
    case Refusal::range:
        return 105;
    case Refusal::walk:
    case Refusal::list:
        break;
    }
    return 15000;
}

// The span's interval [a, b] and its limits [c, d] normalised into the span.
std::array<double, 2> normalised(const Arcs& arcs, int32_t k) {
    // k counts from 1 within the range and arcs.first from 1 over all spans, hence the - 2. With
    // breaks 0, 1, 2, 3 and limits 0.5, 1, 2, span 1 gives {0.5, 1} and span 2 gives {0, 1}.
    // Breaks are strictly increasing, so b - a is never zero.
    const double a = arcs.breaks[static_cast<std::size_t>(arcs.first + k - 2)];
    const double b = arcs.breaks[static_cast<std::size_t>(arcs.first + k - 1)];
    const double c = arcs.limits[static_cast<std::size_t>(k - 1)];
    const double d = arcs.limits[static_cast<std::size_t>(k)];
    return {(c - a) / (b - a), (d - a) / (b - a)};
}

// Builds the aggregate curve span by span. The detailed refusal code goes on the NURBS, while the
// returned label carries only 101.
int32_t curve_to_aggregate(int32_t curve, int32_t options) {
    if (options != 0)
        return error_result(102);
    CurveParts parts;
    Arcs arcs;
    if (const int32_t refusal = validate_curve(curve, &parts, &arcs); refusal != 0) {
        // The code is written only on an entity that really is a NURBS curve; another type gets
        // just the returned label.
        if (wdntypc(curve) == db::KTDNBC)
            wdwerrc(curve, refusal);
        return error_result(101);
    }
    const int32_t dim = wdndimc(curve);
    const int32_t o = parts.order;
    // Poles are read into an array of three reals and the math calls exist here only for 2D and
    // 3D, so other dimensions stop before the aggregate is opened.
    if ((dim != 2 && dim != 3) || o > math::max_coefficients)
        return error_result(101);
    int32_t aggregate = 0;
    wdoacv(&aggregate);
    if (carries_error(aggregate))
        return error_result(1);
    std::vector<double> poles(static_cast<std::size_t>(dim) * o);
    const double unit[2] = {0.0, 1.0};
    for (int32_t k = 1; k <= arcs.spans; ++k) {
        // Position of the span's first pole, from 1. With o = 4 and first = 2, span k = 1 starts
        // at pole 4 and k = 2 at pole 7, so pole 7 serves both.
        const int32_t start = (arcs.first - 1) * (o - 1) + (k - 1) * (o - 1) + 1;
        for (int32_t i = 0; i < o; ++i) {
            const int32_t index = start + i;
            const int32_t point = wdnlis(&parts.poles, &index);
            int32_t pole_dim = 0;
            std::array<double, 3> x{};
            wdrcooc(point, &pole_dim, x.data());
            if (point == 0 || carries_error(point) || pole_dim != dim)
                return error_result(101);
            // Coordinates are stored point after point, dim reals each, with no padding for a 2D
            // curve.
            std::copy_n(x.begin(), dim, poles.begin() + static_cast<std::ptrdiff_t>(i) * dim);
        }
        std::vector<double> block(poles.size());
        int32_t status = 0;
        if (dim == 3)
            mpolc3(&o, poles.data(), block.data(), &status);
        else
            mpolc2(&o, poles.data(), block.data(), &status);
        const std::array<double, 2> interval = normalised(arcs, k);
        // Re-expresses the piece so that its clipped interval runs over [0, 1], writing over its
        // own input. Every piece can then take the same limits, whatever part of its span the
        // range keeps.
        if (status == 0)
            mfmcb2(&dim, &o, block.data(), &dim, interval.data(), block.data(), unit, &status);
        if (status != 0)
            return error_result(1);
        const int32_t equation = wdleq1(&dim, &o, block.data());
        const int32_t limited = wdllcv(&unit[0], &unit[1], &equation);
        const int32_t same = db::W_CST_SAME, one = 1;
        const int32_t oriented = wdlocv(&limited, &same);
        // The three creations are chained and tested together, before the oriented curve is added
        // to the aggregate.
        if (carries_error(equation) || carries_error(limited) || carries_error(oriented))
            return error_result(1);
        wdwlis(&aggregate, &one, &oriented);
        if (carries_error(aggregate))
            return error_result(1);
    }
    // Closes the aggregate with its parameter list. The loop has added arcs.spans curves and the
    // list holds one value more, so the two must stay in step.
    wdxacv(&aggregate, &arcs.limits_list);
    return carries_error(aggregate) ? error_result(1) : aggregate;
}

// Turns a refusal into the surface codes, which differ from the curve's: a wrong knot count is 101
// here but 103 in validate_curve, and order and form share 105.
int32_t direction_arcs(int32_t knots, const double* range, int32_t poles, int32_t order,
                       Arcs* arcs) {
    switch (knot_arcs(knots, range[0], range[1], poles, order, arcs)) {
    case Refusal::none:
        return 0;
    case Refusal::count:
        return error_result(101);
    case Refusal::range:
        return error_result(102);
    case Refusal::order:
    case Refusal::form:
        return error_result(105);
    case Refusal::walk:
    case Refusal::list:
        break;
    }
    return error_result(15000);
}

// Works like the curve conversion but in two directions, with rows of the pole matrix running
// along u and columns along v.
int32_t surface_to_aggregate(int32_t surface) {
    if (wdntypc(surface) != db::KTDNBS)
        return error_result(101);
    int32_t grid = 0, weights = 0;
    std::array<int32_t, 2> knots{}, orders{};
    std::array<double, 4> box{};
    wdrnbs(&surface, &grid, &weights, knots.data(), orders.data(), box.data());
    if (carries_error(surface) || wdntypc(grid) != db::KTDMXL)
        return error_result(101);
    int32_t nu = 0, nv = 0;
    wriattc(grid, db::W_NBR_ROWS, &nu);
    wriattc(grid, db::W_NBR_COLUMN, &nv);
    if (carries_error(grid) || nu < 1 || nv < 1)
        return error_result(101);
    if (weights != 0) {
        int32_t wu = 0, wv = 0, wdim = 0;
        wdrordc(weights, &wu, &wv);
        // The orders must match the pole counts before the weights are read, because w is sized
        // from nu and nv.
        if (carries_error(weights) || wu != nu || wv != nv)
            return error_result(101);
        std::vector<double> w(static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv));
        wdreq2c(weights, &wdim, &wu, &wv, w.data());
        if (carries_error(weights) || wdim != 1 || !rt::all_finite(w) || !weights_equal(w))
            return error_result(101);
    }
    Arcs u, v;
    // The NURBS box is stored as u start, v start, u end, v end, so each direction's range takes
    // every other entry.
    const std::array<double, 2> range_u{box[0], box[2]}, range_v{box[1], box[3]};
    // This also establishes that both orders are at least 2, which the pole indices below rely on.
    // Whatever label direction_arcs gives, the surface reports 101.
    if (direction_arcs(knots[0], range_u.data(), nu, orders[0], &u) != 0 ||
        direction_arcs(knots[1], range_v.data(), nv, orders[1], &v) != 0)
        return error_result(101);
    const int32_t ou = orders[0], ov = orders[1];
    if (ou > math::max_coefficients || ov > math::max_coefficients)
        return error_result(15000);
    const int32_t matrix = wdomxlc(u.spans, v.spans);
    if (carries_error(matrix))
        return error_result(15000);
    std::vector<double> poles(static_cast<std::size_t>(3) * ou * ov);
    // Laid out as u start, u end, v start, v end, so &unit[0] and &unit[2] each point to one
    // direction's pair. This is not the order of box above.
    const double unit[4] = {0.0, 1.0, 0.0, 1.0};
    const int32_t three = 3;
    // u must stay the inner loop: wdwmxlc is given no indices, so the order of writing alone
    // decides each patch's place in the matrix.
    for (int32_t j = 1; j <= v.spans; ++j)
        for (int32_t i = 1; i <= u.spans; ++i) {
            const int32_t u0 = (u.first - 1 + i - 1) * (ou - 1) + 1;
            const int32_t v0 = (v.first - 1 + j - 1) * (ov - 1) + 1;
            for (int32_t b = 0; b < ov; ++b)
                for (int32_t a = 0; a < ou; ++a) {
                    int32_t point = 0, dim = 0;
                    std::array<double, 3> x{};
                    wdrmxlc(grid, u0 + a, v0 + b, 1, &point);
                    if (carries_error(grid))
                        return error_result(101);
                    wdrcooc(point, &dim, x.data());
                    if (carries_error(point) || dim != 3)
                        return error_result(101);
                    // Poles are packed with u varying fastest, three reals each. With ou = 4, a =
                    // 1 and b = 2 the offset is (2 * 4 + 1) * 3 = 27.
                    std::copy(x.begin(), x.end(),
                              poles.begin() + (static_cast<std::ptrdiff_t>(b) * ou + a) * 3);
                }
            std::vector<double> block(poles.size());
            int32_t status = 0;
            mpypc3(&ou, &ov, poles.data(), block.data(), &status);
            const std::array<double, 2> su = normalised(u, i), sv = normalised(v, j);
            const double span_box[4] = {su[0], su[1], sv[0], sv[1]};
            // Skipped when the pole conversion failed, so that its status survives to the test
            // below.
            if (status == 0)
                mfmca3(&three, &ou, &ov, block.data(), span_box, block.data(), unit, &status);
            if (status != 0)
                return error_result(15000);
            const int32_t equation = wdleq2c(3, ou, ov, block.data());
            const int32_t limited = wdllpa(&unit[0], &unit[2], &equation);
            const int32_t same = db::W_CST_SAME;
            const int32_t oriented = wdlopa(&limited, &same);
            if (carries_error(equation) || carries_error(limited) || carries_error(oriented))
                return error_result(15000);
            wdwmxlc(matrix, 1, &oriented);
            if (carries_error(matrix))
                return error_result(102);
        }
    wdxmxlc(matrix);
    if (carries_error(matrix))
        return error_result(102);
    const int32_t aggregate = wdlapa(&matrix, &u.limits_list, &v.limits_list);
    return carries_error(aggregate) ? error_result(102) : aggregate;
}

} // namespace
} // namespace qrk::analysis

using namespace qrk::analysis;

namespace {

// Common wrapper of the routines that return a label: an exception becomes an error label with the
// failure code, and a returned error label is reported under the routine's name. A zero result is
// not examined, since NurbsKnotArcs uses it for success.
template <typename Body> int32_t labelled(std::string_view name, int32_t failure, Body&& body) {
    return qrk::rt::guard_label(
        name, failure, [failure] { return qrk::eval::error_result(failure); },
        [&] {
            const qrk::db::RoutineTrace trace(name);
            const int32_t result = body();
            if (result != 0 && carries_error(result))
                qrk::db::report(name, wdnerrc(result));
            return result;
        });
}

} // namespace

extern "C" {

// Dispatches on the entity's type. An error label from the inner routine passes through unchanged
// and is reported again under this name.
int32_t winubagg(const int32_t* entity, const int32_t* options) {
    return labelled("WINUBAGG", 1, [&] {
        if (*options != 0)
            return qrk::eval::error_result(1500);
        if (carries_error(*entity))
            return qrk::eval::error_result(100);
        // The caller's options have been tested already, so the inner routines receive a fixed
        // zero.
        const int32_t none = 0;
        switch (wdntypc(*entity)) {
        case qrk::db::KTDNBC:
            return w1ncac(entity, &none);
        case qrk::db::KTDNBS:
            return NurbsSurfaceToAggregate(*entity, none);
        default:
            return qrk::eval::error_result(100);
        }
    });
}

int32_t w1ncac(const int32_t* curve, const int32_t* options) {
    return labelled("W1NCAC", 1, [&] { return curve_to_aggregate(*curve, *options); });
}

// Gives the span data without converting. The outputs are written only after validation succeeds;
// on a refusal they keep the caller's values and the code goes on the curve.
void w0ncac(const int32_t* curve, int32_t* spans, int32_t* breaks, int32_t* limits, int32_t* first,
            int32_t* last) {
    qrk::rt::guard_void("W0NCAC", 15000, [&] {
        const qrk::db::RoutineTrace trace("W0NCAC");
        CurveParts parts;
        Arcs arcs;
        if (const int32_t refusal = validate_curve(*curve, &parts, &arcs); refusal != 0) {
            wdwerrc(*curve, refusal);
            qrk::db::report("W0NCAC", refusal);
            return;
        }
        *spans = arcs.spans;
        *breaks = arcs.breaks_list;
        *limits = arcs.limits_list;
        *first = arcs.first;
        *last = arcs.last;
    });
}
}

int32_t NurbsSurfaceToAggregate(int32_t surface, int32_t /*options*/) {
    return labelled("NurbsSurfaceToAggregate", 15000,
                    [&] { return surface_to_aggregate(surface); });
}

// Public form of direction_arcs for a single direction. The outputs are set only when it returns
// 0, so a caller must test the result before reading them.
int32_t NurbsKnotArcs(int32_t knots, const double* range, int32_t poles, int32_t order,
                      int32_t& spans, int32_t& breaks, int32_t& limits, int32_t* firstlast) {
    return labelled("NurbsKnotArcs", 15000, [&] {
        Arcs arcs;
        if (const int32_t refused = direction_arcs(knots, range, poles, order, &arcs); refused != 0)
            return refused;
        spans = arcs.spans;
        breaks = arcs.breaks_list;
        limits = arcs.limits_list;
        firstlast[0] = arcs.first;
        firstlast[1] = arcs.last;
        return int32_t{0};
    });
}
