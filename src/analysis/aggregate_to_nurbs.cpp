// Conversion of aggregate curves and patches into NURBS in piecewise Bezier form.
#include "analysis/aggregate_to_nurbs.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "analysis/continuity_curves.h"
#include "analysis/continuity_iso.h"
#include "composite/coefficient_blocks.h"
#include "eval/operator_road.h"
#include "pile/context_read.h"
#include "pile/db_to_pile.h"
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
#include "platform/math/boxes.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/moments.h"
#include "platform/math/pole_blocks.h"
#include "platform/math/reexpress.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

using eval::carries_error;
using eval::error_result;

// Turns aggregates into NURBS piece by piece: a piece is cut to its limits, brought to the common
// order, converted to poles and appended so that neighbouring pieces store their joint once. The
// knots come from the aggregate's own parameter lists, so pole and knot counts agree only if those
// lists match the number of pieces. The continuity check is a separate path, which converts the
// entity to a pile record and passes it to the parametric analysis. The public entries run inside
// labelled, which turns an exception into an error label and reports results in error.
constexpr int32_t failure = 15000;

// Appends one value per key, in key order. The order is part of the contract, because the analysis
// routines receive the block as a bare array. The key "distance" is not looked up: the caller's
// own distance takes that slot. On false the block may hold the values read before the failure.
bool read_tolerances(std::initializer_list<std::string_view> keys, double distance,
                     std::vector<double>* block) {
    for (const std::string_view key : keys) {
        double value = 0.0;
        int32_t status = 0;
        if (key == "distance")
            value = distance;
        else
            scxrdd(key.data(), &value, &status, static_cast<int>(key.size()));
        if (status != 0)
            return false;
        block->push_back(value);
    }
    return true;
}

// The output ok has a meaning only when the result is 0: early errors leave it untouched, and a
// patch can fail in its second direction after ok has been set.
int32_t check_continuity(int32_t entity, double distance, int32_t& ok) {
    const int32_t type = wdntypc(entity);
    if (carries_error(entity) || (type != db::KTDACV && type != db::KTDAPA))
        return error_result(101);
    int32_t converted = entity;
    // The conversion gets a copy because it takes the label by address. The later size and
    // attribute queries still need the entity itself.
    const int32_t pile = wlzall(&converted);
    if (pile == 0 || carries_error(converted))
        return error_result(failure);
    std::vector<double> block;
    const int32_t parametric = 0;
    if (type == db::KTDAPA) {
        if (!read_tolerances({"DDPARNUL", "distance", "EPSANGN1", "EPSNK1GR", "EPSNK2GR",
                              "KAMAXLEN", "KPERCENT"},
                             distance, &block))
            return error_result(failure);
        int32_t rows = 0, columns = 0;
        wriattc(entity, db::W_NBR_ROWS, &rows);
        wriattc(entity, db::W_NBR_COLUMN, &columns);
        if (carries_error(entity) || rows < 1 || columns < 1)
            return error_result(failure);
        ok = 1;
        // Direction 1 has rows + 1 parameters and direction 2 has columns + 1. The inner iso lines
        // are two fewer: 3 rows give 4 parameters and n = 2. With a single row n is 0, and the
        // code array keeps one element so that its pointer stays usable.
        for (const auto& [direction, count] : {std::pair{1, rows + 1}, std::pair{2, columns + 1}}) {
            std::vector<double> parameters(static_cast<std::size_t>(count));
            std::vector<int32_t> codes(static_cast<std::size_t>(std::max(count - 2, 1)));
            int32_t worst = 0, status = 0;
            const int32_t n = count - 2;
            ssucnt(&pile, &parametric, &direction, &count, parameters.data(), &n, block.data(),
                   codes.data(), &worst, &status);
            // Status 4 reports a gap, which is an answer and not a failure, so the other direction
            // is still analysed. Other nonzero values end the check.
            if (status != 0 && status != 4)
                return error_result(failure);
            if (status == 4)
                ok = 0;
        }
        return 0;
    }
    if (!read_tolerances({"DDPARNUL", "distance", "EPSANGG1", "EPSANGG2", "DDSPANUL", "KAMAXLEN",
                          "KPERCENT", "EPSANGK1", "EPSANGK2"},
                         distance, &block))
        return error_result(failure);
    // A curve of n + 1 constituents has n joints. A single constituent gives n = 0, with arrays
    // still one element long.
    const int32_t n = wdnsizc(entity) - 1;
    std::vector<int32_t> codes(static_cast<std::size_t>(std::max(n, 1)));
    std::vector<double> parameters(codes.size());
    int32_t worst = 0, status = 0;
    scrcti(&pile, &parametric, &n, codes.data(), parameters.data(), block.data(), &worst, &status);
    if (status > 0)
        return error_result(failure);
    // Here a gap is reported as -1, unlike the 4 of the patch branch.
    ok = status == -1 ? 0 : 1;
    return 0;
}

// The knots of one direction: the first and last parameters m times, each inner one m - 1.
int32_t bezier_knots(const std::vector<double>& parameters, int32_t m) {
    // With parameters 0, 1, 2 and m = 4 the list is four 0s, three 1s and four 2s, 11 knots. Two
    // pieces of order 4 joined at one shared pole have 7 poles, and 7 + 4 = 11, the count a NURBS
    // curve needs.
    std::vector<double> knots;
    for (std::size_t k = 0; k < parameters.size(); ++k) {
        const bool end = k == 0 || k + 1 == parameters.size();
        knots.insert(knots.end(), static_cast<std::size_t>(end ? m : m - 1), parameters[k]);
    }
    const auto n = static_cast<int32_t>(knots.size());
    return wdlflt(&n, knots.data());
}

// Reads a parameter list only if it is a list of reals with exactly count values. Callers rely on
// this: the length fixes the knot count, and they take the first and last values without checking
// for an empty vector.
bool read_parameters(int32_t aggregate, int32_t attr, int32_t count, std::vector<double>* out) {
    int32_t list = 0;
    wriattc(aggregate, attr, &list);
    if (carries_error(aggregate) || wdntypc(list) != db::KTDFLT || wdnsizc(list) != count)
        return false;
    out->assign(static_cast<std::size_t>(count), 0.0);
    wdrfltc(list, 1, count, out->data());
    return !carries_error(list);
}

// Each piece is processed in the same fixed arrays, and its poles are written to the point list
// before the next piece is read, so the list order is the pole order of the result.
int32_t curve_to_nurbs(int32_t curve, int32_t options) {
    if (options != 0)
        return error_result(102);
    const int32_t m = wdnord(&curve);
    const int32_t count = wdnsizc(curve);
    if (wdntypc(curve) != db::KTDACV || carries_error(curve) || m < 1 || count < 1)
        return error_result(101);
    // The work arrays have a fixed size, so too high an order is refused before coefficients are
    // read into them. The check of each constituent against m below keeps the same promise.
    if (m > math::max_coefficients)
        return error_result(failure);
    const int32_t type = db::KTDLIS;
    int32_t list = 0;
    wdolis(&type, &list);
    if (carries_error(list))
        return error_result(failure);
    std::array<double, math::space_curve_area> block{}, poles{};
    int32_t dimension = 0;
    for (int32_t k = 1; k <= count; ++k) {
        const int32_t constituent = wdnlisc(curve, k);
        // A constituent that is not an oriented curve supplies its own limits and keeps the same
        // direction. For an oriented one, wdrocv replaces both values, and the limits are then
        // read from the curve underneath.
        int32_t limited = constituent, orientation = db::W_CST_SAME, equation = 0, dim = 0, n = 0;
        double umin = 0.0, umax = 0.0;
        if (wdntypc(constituent) == db::KTDOCV)
            wdrocv(&constituent, &limited, &orientation);
        wdrlcv(&limited, &umin, &umax, &equation);
        if (carries_error(constituent) || carries_error(limited) || wdnord(&constituent) > m)
            return error_result(101);
        wdreq1(&constituent, &dim, &n, block.data());
        // A dimension of 0 means that no piece has been read yet. The first piece fixes it at 2 or
        // 3 and later ones must agree, so the point list does not mix dimensions.
        if (carries_error(constituent) || (dim != 2 && dim != 3) ||
            (dimension != 0 && dim != dimension))
            return error_result(101);
        dimension = dim;
        int32_t status = 0;
        // The equation is rewritten in place on the piece's limits before any reversal, since the
        // limits refer to the unreversed curve. Raising the order comes next, so that the piece
        // yields exactly m poles. Each step runs only while status is 0, which lets one test after
        // the chain catch a failure in any of them.
        marc41(&dim, &dim, &n, block.data(), &umin, &umax, block.data(), &status);
        if (status == 0 && orientation == db::W_CST_REVERS) {
            if (dim == 3)
                vcvinv(&n, block.data(), block.data(), &status);
            else
                vcvin2(&n, block.data(), block.data(), &status);
        }
        if (status == 0)
            maugcv(&dim, &n, block.data(), &m, &status);
        if (status == 0) {
            if (dim == 3)
                mcpol3(&m, block.data(), poles.data(), &status);
            else
                mcpol2(&m, block.data(), poles.data(), &status);
        }
        if (status != 0)
            return error_result(failure);
        // The last pole of a piece is dropped unless the piece is the last, and the next piece's
        // first pole stands for the joint. Three pieces of order 4 write 3 + 3 + 4 = 10 poles.
        const int32_t kept = k == count ? m : m - 1;
        for (int32_t i = 0; i < kept; ++i) {
            const int32_t point = wdlcoo(&dim, poles.data() + static_cast<std::ptrdiff_t>(i) * dim);
            const int32_t one = 1;
            if (carries_error(point))
                return error_result(failure);
            wdwlis(&list, &one, &point);
        }
    }
    wdxlis(&list);
    std::vector<double> parameters;
    if (carries_error(list) || !read_parameters(curve, db::W_LBL_U_PARA, count + 1, &parameters))
        return error_result(failure);
    const int32_t knots = bezier_knots(parameters, m);
    const std::array<double, 2> range{parameters.front(), parameters.back()};
    const int32_t none = 0;
    const int32_t nurbs = wdlnbc(&list, &none, &knots, &m, range.data());
    return carries_error(knots) || carries_error(nurbs) ? error_result(failure) : nurbs;
}

// Point labels are gathered in one grid for the whole surface, because a cell's poles are not
// contiguous in it. The matrix is created only after all cells have filled their parts.
int32_t patch_to_nurbs(int32_t patch, int32_t options) {
    if (options != 0)
        return error_result(1500);
    int32_t mu = 0, mv = 0, rows = 0, columns = 0;
    // For another type or an entity in error the four values stay 0, and the range test below
    // rejects it.
    if (wdntypc(patch) == db::KTDAPA && !carries_error(patch)) {
        wdrordc(patch, &mu, &mv);
        wriattc(patch, db::W_NBR_ROWS, &rows);
        wriattc(patch, db::W_NBR_COLUMN, &columns);
    }
    if (carries_error(patch) || mu < 1 || mv < 1 || rows < 1 || columns < 1)
        return error_result(101);
    if (mu > math::max_coefficients || mv > math::max_coefficients)
        return error_result(failure);
    // Neighbouring cells share a line of poles: mu = 4 with 2 rows gives nu = 3 * 2 + 1 = 7.
    const int32_t nu = (mu - 1) * rows + 1, nv = (mv - 1) * columns + 1;
    std::vector<int32_t> points(static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv));
    std::array<double, math::space_patch_area> block{}, grid{};
    for (int32_t j = 0; j < columns; ++j)
        for (int32_t i = 0; i < rows; ++i) {
            // The list is one-based and runs along the rows first: with 2 rows, i = 1 and j = 1
            // select item 4.
            const int32_t cell = wdnlisc(patch, j * rows + i + 1);
            int32_t limited = cell, orientation = 0, equation = 0, dim = 0, ou = 0, ov = 0;
            std::array<double, 2> ur{}, vr{};
            if (wdntypc(cell) == db::KTDOPA)
                wdropa(&cell, &limited, &orientation);
            wdrlpac(limited, ur.data(), vr.data(), &equation);
            if (carries_error(cell) || carries_error(limited))
                return error_result(101);
            wdrordc(cell, &ou, &ov);
            // The cell's orders are checked before its equation is read, which keeps both the
            // coefficients and the copy below inside the fixed arrays.
            if (carries_error(cell) || ou < 1 || ov < 1 || ou > mu || ov > mv)
                return error_result(101);
            wdreq2c(cell, &dim, &ou, &ov, block.data());
            if (carries_error(cell) || dim != 3)
                return error_result(101);
            int32_t status = 0;
            mcar61(&ou, &ou, &ov, block.data(), &ur[0], &ur[1], &vr[0], &vr[1], block.data(),
                   &status);
            // The order is raised by padding: the coefficients move from a U stride of ou to one
            // of mu, and the missing higher terms stay 0, which leaves the polynomial unchanged.
            // With ou = 2 and mu = 4, the term a = 1, b = 1 moves from position 3 to position 5.
            // The clearing is needed because the grid still holds the previous cell's poles.
            std::fill(grid.begin(), grid.end(), 0.0);
            for (int32_t b = 0; b < ov; ++b)
                for (int32_t a = 0; a < ou; ++a)
                    for (int32_t e = 0; e < 3; ++e)
                        grid[static_cast<std::size_t>((b * mu + a) * 3 + e)] =
                            block[static_cast<std::size_t>((b * ou + a) * 3 + e)];
            if (status == 0)
                mpcpy3(&mu, &mu, &mv, grid.data(), grid.data(), &status);
            if (status != 0)
                return error_result(failure);
            // The closing line of poles is kept only in the last cell of each direction; elsewhere
            // the next cell supplies it. Each grid entry is therefore written once.
            const int32_t last_a = i + 1 == rows ? mu - 1 : mu - 2;
            const int32_t last_b = j + 1 == columns ? mv - 1 : mv - 2;
            for (int32_t b = 0; b <= last_b; ++b)
                for (int32_t a = 0; a <= last_a; ++a) {
                    const int32_t point =
                        wdlcooc(3, grid.data() + static_cast<std::ptrdiff_t>((b * mu + a) * 3));
                    if (carries_error(point))
                        return error_result(101);
                    // A cell starts (mu - 1) * i entries along U and (mv - 1) * j lines along V.
                    // With both orders 4, nu = 7 and i = j = 1, its first pole goes to 3 * 7 + 3 =
                    // 24.
                    points[static_cast<std::size_t>(((mv - 1) * j + b) * nu + (mu - 1) * i + a)] =
                        point;
                }
        }
    std::vector<double> u, v;
    if (!read_parameters(patch, db::W_LBL_U_PARA, rows + 1, &u) ||
        !read_parameters(patch, db::W_LBL_V_PARA, columns + 1, &v))
        return error_result(101);
    const int32_t matrix = wdlmxlc(nu, nv, points.data());
    const int32_t ku = bezier_knots(u, mu), kv = bezier_knots(v, mv);
    // The order is lower corner, then upper corner: both minima come before both maxima.
    const std::array<double, 4> box{u.front(), v.front(), u.back(), v.back()};
    const int32_t nurbs = wdlnbsc(matrix, 0, ku, kv, mu, mv, box.data());
    return carries_error(nurbs) ? error_result(101) : nurbs;
}

// Common shell of the public entries. A result in error is reported under the entry's name and
// still returned, so the caller sees the same label.
template <typename Body> int32_t labelled(std::string_view name, Body&& body) noexcept {
    return rt::guard_label(
        name, failure, [] { return error_result(failure); },
        [&] {
            const db::RoutineTrace trace(name);
            const int32_t result = body();
            // Zero is the success value of the continuity check and not a label, so it is not
            // queried for an error.
            if (result != 0 && carries_error(result))
                db::report(name, wdnerrc(result));
            return result;
        });
}

} // namespace
} // namespace qrk::analysis

using namespace qrk::analysis;

extern "C" int32_t w1acnc(const int32_t* curve, const int32_t* options) {
    return labelled("W1ACNC", [&] { return curve_to_nurbs(*curve, *options); });
}

int32_t CheckAggregateContinuity(int32_t entity, double distance, int32_t& ok) {
    return labelled("CheckAggregateContinuity",
                    [&] { return check_continuity(entity, distance, ok); });
}

int32_t AggregatePatchToNurbs(int32_t patch, int32_t options) {
    return labelled("AggregatePatchToNurbs", [&] { return patch_to_nurbs(patch, options); });
}
