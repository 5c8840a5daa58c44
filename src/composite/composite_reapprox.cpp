// Re-approximation of composite curves and of functions.
#include "composite/composite_reapprox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "composite/composite_building.h"
#include "eval/composite_derivatives.h"
#include "eval/dispatch.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/lists.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/block_limits.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/ranges.h"

namespace qrk::composite {
namespace {

using math::max_coefficients;
// Ceiling on the order that reapproximate passes to mapfnc. A larger request is lowered without
// any status, so 20 becomes 14.
constexpr int32_t max_order = 14;

// The curve and tolerance that evaluate_registered works on. The tolerance must not be negative,
// because its sign is used to pick a side at a joint.
struct Registration {
    int32_t curve = 0;
    double tolerance = 0.0;
};

// The single slot behind shffei, shfcnc and the mapfnc callback. A new registration replaces the
// previous one, so nothing may register another curve while a mapfnc run that samples this one is
// under way.
Registration& registered() {
    static Registration r;
    return r;
}

// Position (order 0), first or second derivative of the registered curve at s. Returns 2 when s
// lies outside the interval widened by the tolerance and 1 for another order or a failed
// evaluation. The values are written only on success.
int32_t evaluate_registered(int32_t dimension, const double* interval, double s, int32_t order,
                            double* values) {
    const Registration r = registered();
    const double eps = r.tolerance;
    if (!rt::inside(s, interval[0] - eps, interval[1] + eps)) {
        eval::debug_text("SHFCNC : super- parametre hors de l intervalle");
        return 2;
    }
    // The signed tolerance settles which constituent answers at a joint: the one after s, except
    // near the end of the interval, where the one before is used. On an interval [0.2, 0.6], s =
    // 0.2 is evaluated from the right and s = 0.6 from the left, so a run is never sampled on its
    // neighbour, across a tangent break.
    const double side = s < interval[1] - eps ? eps : -eps;
    std::array<double, math::max_dimension> out{};
    int32_t status = 0;
    if (order == 0)
        sposcr(&r.curve, &s, &side, out.data(), &status);
    else if (order == 1)
        sdrscr(&r.curve, &s, &side, out.data(), &status);
    else if (order == 2)
        sd2scr(&r.curve, &s, &side, out.data(), &status);
    else
        return 1;
    if (status == 2) {
        eval::debug_text("SHFCNC : super- parametre hors de l intervalle");
        return 2;
    }
    if (status != 0)
        return 1;
    // The clamp keeps the copy within the local array, whatever dimension the caller gives.
    std::copy_n(out.begin(), std::clamp(dimension, 0, math::max_dimension), values);
    return 0;
}

// Adapter with the signature mapfnc calls. That signature has no room for a curve, which is why
// the curve comes from the registered slot.
void sampled(const int32_t* dimension, const double* interval, const double* s,
             const int32_t* order, double* values, int32_t* status) {
    *status = evaluate_registered(*dimension, interval, *s, *order, values);
}

// A new curve on a constituent's equation with new limits, its orientation and
// first image.
int32_t recut(int32_t constituent, double lower, double upper, int32_t* curve) {
    int32_t equation = 0, orientation = 0, image = 0, cbl = 0, crb = 0, st = 0;
    if (pile::read_int(constituent, "IDEN_EQUA", &equation) != 0 ||
        pile::read_int(constituent, "COD_ORIEN", &orientation) != 0 ||
        pile::read_int(constituent, "IDEN_IMA1", &image) != 0)
        return 1;
    // The constituent itself is only read. Cutting it means writing a new CBL and CRB on the same
    // equation, so other curves that share the constituent keep their limits.
    vwrcbl(&equation, &lower, &upper, &cbl, &st);
    if (st == 0)
        vwrcrb(&cbl, &crb, &st);
    if (st != 0 || pile::write_int(crb, "COD_ORIEN", orientation) != 0 ||
        (image != 0 && pile::write_int(crb, "IDEN_IMA1", image) != 0))
        return 1;
    *curve = crb;
    return 0;
}

// Labels of the m constituents of a composite curve from rank r that cover the two bounds, the
// first and last cut where a bound falls inside them. The labels are zeroed first and filled only
// at the end, so a failure leaves zeros.
int32_t cut_constituents(int32_t curve, const double* bounds, int32_t m, int32_t r, double eps,
                         int32_t* labels) {
    std::fill_n(labels, std::max(m, 0), 0);
    std::array<double, 2> local{};
    std::array<int32_t, 2> position{};
    for (int32_t side = 0; side < 2; ++side) {
        // The lower bound looks forward and the upper one backward, so that a bound on a joint
        // belongs to the constituent inside the range.
        const double tol = side == 0 ? eps : -eps;
        int32_t k = 0, st = 0;
        spscip(&curve, &bounds[side], &tol, &k, &local[side], &position[side], &st);
        if (st != 0)
            return 1;
        // The caller's m and r must agree with the ranks located: with r = 2 and m = 3 the bounds
        // must fall in constituents 2 and 4. Testing m here also keeps a zero or negative count
        // away from the allocation below.
        if (m < 1 || k != (side == 0 ? r : r + m - 1)) {
            eval::debug_text("SHFLMC: rang invalide");
            return 2;
        }
    }
    std::vector<int32_t> kept(static_cast<std::size_t>(m));
    int32_t list = 0;
    if (pile::read_int(curve, "IDEN_ASSO", &list) != 0 ||
        pile::read_constituents(list, r, m, kept.data()) != 0)
        return 1;
    for (int32_t side = 0; side < 2; ++side) {
        // A non-zero position means the bound is at an end of the constituent, which is then kept
        // whole under its existing label.
        if (position[side] != 0)
            continue;
        // A reference, so that with m = 1 the second pass reads the limits already cut by the
        // first and both cuts end up on the same new curve.
        int32_t& target = kept[side == 0 ? 0 : m - 1];
        double lower = 0.0, upper = 0.0;
        int32_t orientation = 0;
        if (pile::read_real(target, "DEB_PARAU", &lower) != 0 ||
            pile::read_real(target, "FIN_PARAU", &upper) != 0 ||
            pile::read_int(target, "COD_ORIEN", &orientation) != 0)
            return 1;
        // The kept part runs from x1 on, or up to x2, in the curve's own direction.
        const bool keep_upper = (side == 0) == (orientation == 1);
        // With limits [0, 1] and a lower bound at u = 0.3, orientation 1 keeps [0.3, 1]. A
        // reversed constituent is travelled from 1 down to 0, so what follows the bound is [0,
        // 0.3]. The upper bound keeps the opposite part.
        const double u = local[side];
        if (recut(target, keep_upper ? u : lower, keep_upper ? upper : u, &target) != 0)
            return 1;
    }
    std::copy(kept.begin(), kept.end(), labels);
    return 0;
}

// The curve S, the input recast by slcbsc: its label, number of constituents, parameter list and
// end parameters.
struct Normalised {
    int32_t curve = 0, n = 0;
    std::vector<double> params;
    double first = 0.0, last = 0.0;
};

// An empty list counts as a failure. map_bound depends on this, since it clamps an index between 1
// and the size of the list.
int32_t read_params(int32_t curve, std::vector<double>& params) {
    int32_t lpr = 0, n = 0;
    if (pile::read_int(curve, "IDEN_LPRM", &lpr) != 0 ||
        pile::read_int(lpr, "NBR_PARAM", &n) != 0 || n < 1)
        return 1;
    params.resize(static_cast<std::size_t>(n));
    return pile::read_parameters(lpr, 1, n, params.data()) == 0 ? 0 : 1;
}

// A bound of C mapped into S: the ends onto the ends, else the S value of its C
// interval (offset 1 for the bounds, 0 for the breaks).
int32_t map_bound(int32_t curve, double a0, double b0, const Normalised& s, double eps, double t,
                  int32_t offset, double* mapped) {
    // The ends are tested first, so that they map exactly onto the ends of S without an interval
    // search.
    if (std::abs(t - a0) <= eps) {
        *mapped = s.first;
        return 0;
    }
    if (std::abs(t - b0) <= eps) {
        *mapped = s.last;
        return 0;
    }
    int32_t lpr = 0, i = 0, st = 0;
    if (pile::read_int(curve, "IDEN_LPRM", &lpr) != 0)
        return 1;
    // Status 2 of the search is accepted along with 0, and the index it gives is used.
    splpin(&lpr, &t, &eps, &i, &st);
    if (st != 0 && st != 2)
        return 1;
    // The index found in the list of C is applied directly to that of S, so the two lists must
    // correspond entry by entry. There is no interpolation: with S parameters {0, 0.25, 0.6, 1}
    // and i = 2, offset 0 gives 0.25 and offset 1 gives 0.6.
    const int32_t index = std::clamp(i + offset, 1, static_cast<int32_t>(s.params.size()));
    *mapped = s.params[index - 1];
    return 0;
}

// Rank of the constituent of S holding x, and whether x lies at its start.
int32_t rank_of(int32_t curve, double x, double eps, int32_t* rank, bool* at_start) {
    // The positive tolerance makes a joint belong to the constituent that starts there, and the
    // run count in reapproximate relies on that.
    int32_t position = 0, st = 0;
    double u = 0.0;
    spscip(&curve, &x, &eps, rank, &u, &position, &st);
    *at_start = position == 1;
    return st == 0 ? 0 : 1;
}

// Replaces the constituents between t1 and t2 by fewer polynomial pieces. The range is split into
// runs at the breaks, each run is approximated through the registered curve, and a run that cannot
// be reduced keeps its own constituents. The result starts as the input curve, which is what the
// caller gets back on any failure.
int32_t reapproximate(int32_t d, int32_t curve, double t1, double t2, int32_t breaks, double eps,
                      int32_t max_pieces, int32_t order, const double* tolerances, int32_t* result,
                      int32_t* first_rank, int32_t* last_rank) {
    *result = curve;
    eps = std::abs(eps);
    eval::Tag tag;
    if (read_tag(curve, tag) != 0)
        return 1;
    if (!tag.is("SCR")) {
        eval::debug_text("SHFCTS : type de M.G. non traite");
        return 2;
    }
    // Code 12 asks for cumulative arc lengths divided by the total: constituents of lengths 2, 3
    // and 5 give {0, 0.2, 0.5, 1}. Everything after this works in that scale.
    const int32_t k = std::min(order, max_order), normalised_code = 12, by_length = 2;
    Normalised s;
    int32_t st = 0;
    slcbsc(&curve, &normalised_code, &by_length, &s.curve, &st);
    if (st != 0)
        return 1;
    double a0 = 0.0, b0 = 0.0;
    vrdcex(&curve, &a0, &b0, &st);
    if (st != 0)
        return 1;
    vrdcex(&s.curve, &s.first, &s.last, &st);
    if (st != 0 || read_params(s.curve, s.params) != 0)
        return 1;
    int32_t list = 0;
    if (pile::read_int(s.curve, "IDEN_ASSO", &list) != 0 ||
        pile::read_int(list, "NBR_CONST", &s.n) != 0)
        return 1;
    // A single constituent leaves nothing to merge, so it is refused with status 2.
    if (s.n == 1) {
        eval::debug_text("SHFCTS : type de M.G. non traite");
        return 2;
    }
    double m1 = 0.0, m2 = 0.0;
    if (map_bound(curve, a0, b0, s, eps, t1, 1, &m1) != 0 ||
        map_bound(curve, a0, b0, s, eps, t2, 1, &m2) != 0)
        return 1;
    const double lo = std::min(m1, m2), hi = std::max(m1, m2);
    int32_t reg_mode = 1, reg_curve = s.curve;
    double reg_tol = eps;
    // Must come before the first mapfnc call, because the sampling callback reads S and the
    // tolerance from the slot.
    shffei(&reg_mode, &reg_curve, &reg_tol, &st);

    // The ends of the runs, in S's scale.
    std::vector<double> ends;
    if (breaks == 0) {
        ends.push_back(hi);
    } else {
        std::vector<double> b;
        int32_t m = 0;
        if (pile::read_int(breaks, "NBR_PARAM", &m) != 0 || m < 1)
            return 1;
        b.resize(static_cast<std::size_t>(m));
        if (pile::read_parameters(breaks, 1, m, b.data()) != 0)
            return 1;
        // Number of breaks not beyond t1, which makes j1 + 1 the rank of the first one after it.
        // With breaks {0, 2, 5} and t1 = 2, j1 is 2 and the loop starts at 5. The list must be in
        // ascending order.
        const int32_t j1 =
            static_cast<int32_t>(std::upper_bound(b.begin(), b.end(), t1 + eps) - b.begin());
        for (int32_t j = j1 + 1; j <= m; ++j) {
            double end = 0.0;
            if (map_bound(curve, a0, b0, s, eps, b[j - 1], 0, &end) != 0)
                return 1;
            // A break that reaches the upper bound is not stored, since hi itself is added after
            // the loop and must appear once.
            if (end >= hi - eps)
                break;
            // Two breaks may map onto the same S parameter. Keeping only strictly increasing ends
            // avoids a run of zero length.
            if (end > lo + eps && (ends.empty() || end > ends.back()))
                ends.push_back(end);
        }
        ends.push_back(hi);
    }

    // Opens with the lower bound, then receives one parameter for each curve added, so the list
    // always has one entry more than the curves.
    std::vector<double> params{lo};
    std::vector<int32_t> curves;
    double start = lo;
    for (double end : ends) {
        int32_t r0 = 0, r1 = 0;
        bool start_at = false, end_at = false;
        if (rank_of(s.curve, start, eps, &r0, &start_at) != 0 ||
            rank_of(s.curve, end, eps, &r1, &end_at) != 0)
            return 1;
        // When the run ends on a joint, r1 is the constituent after it and is not counted. From
        // rank 2 to the start of rank 5 gives 3 constituents, and to a point inside rank 5 gives
        // 4.
        const int32_t c = r1 - r0 + (end_at ? 0 : 1);
        if (c <= 0)
            break;
        const std::array<double, 2> run{start, end};
        const auto keep_constituents = [&]() {
            std::vector<int32_t> cut(static_cast<std::size_t>(c));
            const int32_t tol_status =
                cut_constituents(s.curve, run.data(), c, r0, eps, cut.data());
            if (tol_status != 0)
                return 1;
            curves.insert(curves.end(), cut.begin(), cut.end());
            // Adds the inner joints, which are the start parameters of every constituent but the
            // first. With r0 = 2 and c = 3 these are the starts of constituents 3 and 4, and the
            // end of the run follows.
            for (int32_t j = r0 + 1; j < r0 + c; ++j)
                params.push_back(s.params[j - 1]);
            params.push_back(end);
            return 0;
        };
        if (c == 1) {
            if (keep_constituents() != 0)
                return 1;
            start = end;
            continue;
        }
        // Merging is worthwhile only if it saves at least one constituent, so a run of c gets at
        // most c - 1 pieces. A max_pieces of 0 sets no further limit.
        int32_t pieces = c - 1;
        if (max_pieces != 0 && max_pieces < pieces)
            pieces = max_pieces;
        const int32_t groups = 1, continuity = 2, leading = max_coefficients, first_pieces = 3;
        const std::array<double, 2> range{0.0, 1.0};
        std::vector<double> blocks(static_cast<std::size_t>(d * leading * pieces)),
            found(static_cast<std::size_t>(pieces + 1)), errors(static_cast<std::size_t>(pieces)),
            rms(static_cast<std::size_t>(pieces));
        std::vector<int32_t> counts(static_cast<std::size_t>(pieces));
        int32_t n = 0, code = 0;
        mapfnc(&d, &groups, &d, run.data(), sampled, &continuity, &leading, &pieces, &k, tolerances,
               range.data(), &first_pieces, &n, counts.data(), blocks.data(), found.data(),
               errors.data(), rms.data(), &code);
        // From 100 on the code is a hard failure. Any other non-zero code only means that this run
        // was not approximated as asked, and its original constituents are kept.
        if (code >= 100)
            return 1;
        if (code != 0) {
            if (keep_constituents() != 0)
                return 1;
            start = end;
            continue;
        }
        // mapfnc leaves a fixed stride of d * leading reals between pieces. Each piece is copied
        // into a block of exactly d * counts[p] reals before its curve is written.
        for (int32_t p = 0; p < n; ++p) {
            std::vector<double> block(static_cast<std::size_t>(d * counts[p]));
            for (int32_t j = 0; j < counts[p]; ++j)
                for (int32_t e = 0; e < d; ++e)
                    block[e + d * j] = blocks[e + d * (j + leading * p)];
            int32_t piece = 0;
            semgcb(&d, &leading, &counts[p], block.data(), range.data(), &piece, &st);
            if (st != 0)
                return 1;
            curves.push_back(piece);
            // found[0] is skipped because the start of the run is already the last parameter in
            // the list.
            params.push_back(found[p + 1]);
        }
        start = end;
    }
    int32_t scr = 0;
    if (write_composite_curve(params, curves, &scr) != 0)
        return 1;
    // The new curve covers only the requested range, so the ranks returned span all of it, from 1
    // to the number of curves.
    const int32_t nc = static_cast<int32_t>(curves.size());
    *result = scr;
    *first_rank = 1;
    *last_rank = nc;
    return 0;
}

// Approximates a caller's function by pieces and writes them as a composite curve with two lists
// of errors. A positive code from mapfnc stops the work, whereas a negative one lets the result be
// written and is returned with it. The three outputs are set only once every write has succeeded.
int32_t approximate_function(int32_t d, int32_t b, const int32_t* dims, const double* interval,
                             qrk_math_function function, int32_t option, int32_t pieces,
                             int32_t order, const double* tolerances, const double* range,
                             int32_t option2, int32_t* result, int32_t* max_errors,
                             int32_t* rms_errors) {
    // Computed in 64 bits so that the product cannot wrap before it is tested. The cap of 2^28
    // reals, 2 GiB, also makes the later narrowing to 32 bits exact.
    const int64_t block_count = static_cast<int64_t>(d) * pieces * order;
    if (d < 1 || b < 1 || pieces < 1 || order < 1 || block_count > (int64_t{1} << 28))
        return 100;
    db::WorkArray<double> blocks(static_cast<int32_t>(block_count)), breaks(pieces + 1),
        errors(b * pieces), rms(b * pieces);
    db::WorkArray<int32_t> counts(pieces), labels(pieces);
    for (int32_t s : {blocks.status(), breaks.status(), errors.status(), rms.status(),
                      counts.status(), labels.status()})
        if (s != 0)
            return 3;
    int32_t n = 0, code = 0;
    // The order serves both as the stride of the coefficient blocks and as the limit on their
    // size, so piece p starts at d * order * p and can be written from there without repacking.
    mapfnc(&d, &b, dims, interval, function, &option, &order, &pieces, &order, tolerances, range,
           &option2, &n, counts.data(), blocks.data(), breaks.data(), errors.data(), rms.data(),
           &code);
    if (code > 0)
        return code;
    for (int32_t p = 0; p < n; ++p) {
        int32_t ecb = 0, cbl = 0, st = 0;
        vwrecb(&d, &counts[p], &blocks[static_cast<std::size_t>(d * order * p)], &ecb, &st);
        if (st == 0)
            vwrcbl(&ecb, &range[0], &range[1], &cbl, &st);
        if (st == 0)
            vwrcrb(&cbl, &labels[p], &st);
        if (st != 0)
            return 2;
    }
    // n pieces have n + 1 breaks. The error lists hold b values for each piece found, not for each
    // piece allowed.
    const int32_t np = n + 1, ne = n * b;
    int32_t lcb = 0, lpr = 0, scr = 0, e1 = 0, e2 = 0, st = 0;
    vwrlcb(&n, labels.data(), &lcb, &st);
    if (st == 0)
        vwrlpr(&np, breaks.data(), &lpr, &st);
    if (st == 0)
        vwrscr(&lpr, &lcb, &scr, &st);
    if (st == 0)
        vwrlpr(&ne, errors.data(), &e1, &st);
    if (st == 0)
        vwrlpr(&ne, rms.data(), &e2, &st);
    if (st != 0)
        return 2;
    *result = scr;
    *max_errors = e1;
    *rms_errors = e2;
    return code;
}

} // namespace
} // namespace qrk::composite

using namespace qrk;
using namespace qrk::composite;

extern "C" {

// The caller's ranks are copied out first, so on failure they come back unchanged together with
// the input curve.
void shfcts(const int32_t* d, const int32_t* curve, const double* t1, const int32_t* rank1,
            const double* t2, const int32_t* rank2, const int32_t* breaks, const double* tolerance,
            const int32_t* max_pieces, const int32_t* order, const double* tolerances,
            int32_t* result, int32_t* first_rank, int32_t* last_rank, int32_t* status) {
    qrk::rt::guard_status("SHFCTS", status, 1, [&] {
        const db::RoutineTrace trace("SHFCTS");
        *status = 0;
        *first_rank = *rank1;
        *last_rank = *rank2;
        *status = reapproximate(*d, *curve, *t1, *t2, *breaks, *tolerance, *max_pieces, *order,
                                tolerances, result, first_rank, last_rank);
        db::report_failure("SHFCTS", *status);
    });
}

// Mode 1 stores the curve and tolerance, mode 2 reads them back, and any other mode does nothing
// and still gives status 0.
void shffei(const int32_t* mode, int32_t* curve, double* tolerance, int32_t* status) {
    qrk::rt::guard_status("SHFFEI", status, 1, [&] {
        *status = 0;
        if (*mode == 1)
            registered() = {*curve, *tolerance};
        else if (*mode == 2) {
            *curve = registered().curve;
            *tolerance = registered().tolerance;
        }
    });
}

// Same evaluation as the mapfnc callback, but with failures reported. A curve must have been
// registered through shffei first.
void shfcnc(const int32_t* dimension, const double* interval, const double* s, const int32_t* order,
            double* values, int32_t* status) {
    qrk::rt::guard_status("SHFCNC", status, 1, [&] {
        *status = 0;
        *status = evaluate_registered(*dimension, interval, *s, *order, values);
        db::report_failure("SHFCNC", *status);
    });
}

void shflmc(const int32_t* curve, const double* bounds, const int32_t* m, const int32_t* r,
            const double* tolerance, int32_t* labels, int32_t* status) {
    qrk::rt::guard_status("SHFLMC", status, 1, [&] {
        const db::RoutineTrace trace("SHFLMC");
        *status = 0;
        *status = cut_constituents(*curve, bounds, *m, *r, std::abs(*tolerance), labels);
        if (*status != 0)
            std::fill_n(labels, std::max(*m, 0), 0);
        db::report_failure("SHFLMC", *status);
    });
}

void mapfnk(const int32_t* d, const int32_t* b, const int32_t* dims, const double* interval,
            qrk_math_function function, const int32_t* option, const int32_t* max_pieces,
            const int32_t* order, const double* tolerances, const double* range,
            const int32_t* option2, int32_t* result, int32_t* max_errors, int32_t* rms_errors,
            int32_t* status) {
    // The guard is given 3, the same status approximate_function returns when a work array is not
    // obtained.
    qrk::rt::guard_status("MAPFNK", status, 3, [&] {
        const eval::LevelTrace trace("MAPFNK", 3);
        *status = 0;
        *status =
            approximate_function(*d, *b, dims, interval, function, *option, *max_pieces, *order,
                                 tolerances, range, *option2, result, max_errors, rms_errors);
        db::report_failure("MAPFNK", *status);
    });
}
}
