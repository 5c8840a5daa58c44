// Building composite curves and their parametrisations.
#include "composite/composite_building.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "composite/discontinuity_breaks.h"
#include "eval/arc_length.h"
#include "eval/curve_eval.h"
#include "eval/iso_curves.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/debug_lines.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/reexpress.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace qrk::composite {
namespace {

// Sizes the stack blocks of end_derivative and piece_block, with room for three components per
// coefficient.
constexpr int32_t max_count = math::max_coefficients;

// The pile writers take every argument by address and report through a status. This helper and the
// next two turn that into a return value, 0 on success, so that calls can be chained in
// conditions.
int32_t write_list(std::span<const int32_t> curves, int32_t* list) {
    const int32_t n = static_cast<int32_t>(curves.size());
    int32_t status = 0;
    vwrlcb(&n, curves.data(), list, &status);
    return status;
}

int32_t write_parameters(std::span<const double> values, int32_t* list) {
    const int32_t n = static_cast<int32_t>(values.size());
    int32_t status = 0;
    vwrlpr(&n, values.data(), list, &status);
    return status;
}

// Takes labels, not values, so the parameter list and the curve list must have been written
// beforehand.
int32_t write_composite(int32_t parameters, int32_t curves, int32_t* result) {
    int32_t status = 0;
    vwrscr(&parameters, &curves, result, &status);
    return status;
}

// Gives the k-th derivative as seen when travelling along the oriented constituent, so
// c1_distribution can compare two neighbours directly whatever their orientations.
int32_t end_derivative(int32_t curve, int32_t end, int32_t k, double* vector,
                       int32_t* orientation) {
    eval::Tag tag;
    if (read_tag(curve, tag) != 0 || !tag.is("CRB"))
        return 1;
    std::array<double, 3 * max_count> block{};
    int32_t d = 0, n = 0, orient = 0;
    double lower = 0.0, upper = 0.0;
    if (eval::read_curve_block(curve, block, d, n) != eval::BlockRead::ok || d < 1 || d > 3 ||
        pile::read_int(curve, "COD_ORIEN", &orient) != 0 ||
        pile::read_real(curve, "DEB_PARAU", &lower) != 0 ||
        pile::read_real(curve, "FIN_PARAU", &upper) != 0)
        return 1;
    // Anything but +1 or -1 is refused because the orientation is used below both to choose the
    // end and as a factor.
    if ((end != 0 && end != 1) || (orient != 1 && orient != -1))
        return 2;
    // A reversed constituent starts at its upper limit: with orient = -1 and end = 0 the two
    // comparisons differ and upper is taken.
    const double t = (end == 0) == (orient == 1) ? lower : upper;
    std::array<double, 3> v{};
    mdrvck(&n, &d, block.data(), &k, &t, v.data());
    // Reversing the direction of travel changes the sign of odd derivatives only; a second
    // derivative keeps its sign.
    const double sign = k % 2 != 0 ? orient : 1.0;
    // Missing components are set to 0, so callers can take three-component norms of plane curves
    // as well.
    for (int32_t e = 0; e < 3; ++e)
        vector[e] = e < d ? v[e] * sign : 0.0;
    *orientation = orient;
    return 0;
}

// Works in two passes: the first finds, at each junction, either a break or the width ratio that
// makes the speeds match; the second turns each run between breaks into parameters. It then writes
// a new composite over the same list, plus the list of breaks.
int32_t c1_distribution(int32_t list, double angle, int32_t* result, int32_t* breaks) {
    eval::Tag tag;
    if (read_tag(list, tag) != 0 || !tag.is("LCB"))
        return 1;
    int32_t n = 0;
    if (const int32_t st = pile::read_int(list, "NBR_CONST", &n); st != 0)
        return st;
    if (n < 1)
        return 1;
    // Index i in ratio and p stands for the junction after constituent i, counted from 1, with 0
    // the start and n the end. In b there are at most n + 1 entries: the start, n - 1 inner
    // junctions and the end.
    db::WorkArray<double> ratio(n + 1), p(n + 1), b(n + 1);
    if (ratio.status() != 0 || p.status() != 0 || b.status() != 0)
        return 600;
    std::vector<int32_t> curves(static_cast<std::size_t>(n));
    if (const int32_t st = pile::read_constituents(list, 1, n, curves.data()); st != 0)
        return st;
    double eps = 0.0;
    meps1(&eps);
    const int32_t three = 3;
    int32_t m = 1;
    b[0] = 0.0;
    for (int32_t i = 1; i < n; ++i) {
        double d1 = 0, f1 = 0, d2 = 0, f2 = 0;
        if (const int32_t st = pile::read_limits(curves[i - 1], &d1, &f1); st != 0)
            return st;
        if (const int32_t st = pile::read_limits(curves[i], &d2, &f2); st != 0)
            return st;
        std::array<double, 3> t1{}, t2{};
        int32_t o = 0;
        const int32_t one = 1;
        if (const int32_t st = end_derivative(curves[i - 1], 1, one, t1.data(), &o); st != 0)
            return st;
        if (const int32_t st = end_derivative(curves[i], 0, one, t2.data(), &o); st != 0)
            return st;
        const double a = zsnorm(&three, t1.data()), bn = zsnorm(&three, t2.data());
        // A derivative of almost zero length has no usable direction and would be a divisor below,
        // so such a junction counts as a break.
        bool is_break = a < eps || bn < eps;
        if (!is_break) {
            // Squared distance between the unit tangents, compared with the squared angle. For
            // small angles this chord is close to the angle in radians; at a right angle gap is 2,
            // so the chord is about 1.414.
            double gap = 0.0;
            for (int32_t e = 0; e < 3; ++e)
                gap += (t1[e] / a - t2[e] / bn) * (t1[e] / a - t2[e] / bn);
            is_break = gap > angle * angle;
        }
        if (is_break) {
            // Zero marks a break: the scan in the second pass stops at it.
            ratio[i] = 0.0;
            b[m++] = i;
        } else {
            // Speed in the global parameter is the derivative times the local range divided by the
            // global width. Equating both sides gives this ratio of the next width to the current
            // one. With equal ranges and derivative lengths 2 and 6, the next constituent must be
            // 3 times as wide.
            ratio[i] = ((f2 - d2) * bn) / ((f1 - d1) * a);
        }
    }
    // The end of the list counts as a break too, which guarantees that the scan below stops before
    // leaving the array.
    ratio[n] = 0.0;
    b[m++] = n;
    p[0] = 0.0;
    // Each run between two breaks spreads its constituents' widths by the speed
    // ratios.
    for (int32_t s = 1; s <= n;) {
        // The run covers constituents s to e, the last one ending at a break.
        int32_t e = s;
        while (ratio[e] != 0.0)
            ++e;
        std::vector<double> total(static_cast<std::size_t>(e - s + 1));
        // The first constituent of the run gets width 1 and each later one the previous width
        // times its ratio; total holds the running sums. The multiplication by the zero at e comes
        // after the last sum and has no effect.
        double w = 1.0, sum = 0.0;
        for (int32_t j = s; j <= e; ++j) {
            sum += w;
            total[j - s] = sum;
            w *= ratio[j];
        }
        // Rescales the run to as many units as it has constituents. Two constituents with ratio 3
        // have totals 1 and 4, so p[1] = 1 * 2 / 4 = 0.5 and p[2] = 2: widths 0.5 and 1.5.
        for (int32_t j = s; j < e; ++j)
            p[j] = (s - 1) + total[j - s] * (e - s + 1) / total[e - s];
        // Set exactly, without rounding. Breaks therefore fall on whole numbers equal to their
        // junction index, which is why b can store the index as the parameter.
        p[e] = e;
        s = e + 1;
    }
    if (nfndeb() >= 2) {
        db::debug_line() << "Nombre de courbes=" << n;
        for (int32_t i = 0; i <= n; ++i)
            db::debug_line() << i << " : " << p[i];
    }
    int32_t parameters = 0, scr = 0, lpr = 0;
    if (const int32_t st = write_parameters(p.span().first(n + 1), &parameters); st != 0)
        return st;
    if (const int32_t st = write_composite(parameters, list, &scr); st != 0)
        return st;
    // Marks the composite as already having this distribution; c1_curve tests for the value 3 and
    // then does not redistribute.
    if (const int32_t st = pile::write_int(scr, "COD_REPAR", 3); st != 0)
        return st;
    if (const int32_t st = write_parameters(b.span().first(m), &lpr); st != 0)
        return st;
    *result = scr;
    *breaks = lpr;
    return 0;
}

// Brings the three kinds of curve down to a list and leaves the distribution to c1_distribution,
// except where a single curve or an existing distribution makes it needless.
int32_t c1_curve(int32_t curve, double angle, int32_t* result, int32_t* breaks) {
    eval::Tag tag;
    if (read_tag(curve, tag) != 0)
        return 1;
    int32_t list = 0, st = 0;
    if (tag.is("CRB")) {
        int32_t init = 0, parameters = 0;
        if ((st = write_list({&curve, 1}, &list)) != 0)
            return st;
        // The new list takes over the curve's IDEN_INIT, but only a positive one.
        if ((st = pile::read_int(curve, "IDEN_INIT", &init)) != 0)
            return st;
        if (init > 0 && (st = pile::write_int(list, "IDEN_INIT", init)) != 0)
            return st;
        // One constituent has no inner junction, so its breaks are just 0 and 1 and the parameter
        // list serves as the break list as well.
        const std::array<double, 2> unit{0.0, 1.0};
        if ((st = write_parameters(unit, &parameters)) != 0 ||
            (st = write_composite(parameters, list, result)) != 0)
            return st;
        *breaks = parameters;
    } else if (tag.is("LCB")) {
        list = curve;
        if ((st = c1_distribution(list, angle, result, breaks)) != 0)
            return st;
    } else if (tag.is("SCR")) {
        int32_t repar = 0;
        if ((st = pile::read_int(curve, "COD_REPAR", &repar)) != 0 ||
            (st = pile::read_int(curve, "IDEN_ASSO", &list)) != 0)
            return st;
        if (repar > 3)
            return 2;
        // Already distributed, so the composite itself is returned and only its breaks are looked
        // up. With a lower code its list is distributed again into a new composite.
        if (repar == 3) {
            sscdc1(&curve, &angle, breaks, &st);
            if (st != 0)
                return st;
            *result = curve;
        } else if ((st = c1_distribution(list, angle, result, breaks)) != 0) {
            return st;
        }
    } else {
        return 1;
    }
    // Carries the number of the input over to the list beneath the result. For an LCB input the
    // list is the input, so this rewrites the same value.
    int32_t number = 0;
    if ((st = pile::read_int(curve, "APL_NUMEN", &number)) != 0)
        return st;
    if (number >= 1)
        return pile::write_int(list, "APL_NUMEN", number);
    return 0;
}

// From 10 upwards the code means the same distribution normalised to [0, 1]: 12 is distribution 2
// with normalisation. Codes 4 to 9, negative codes and those above 13 are refused.
int32_t distribute(int32_t curve, int32_t code, int32_t cod_param, int32_t* result) {
    const int32_t r = code >= 10 ? code - 10 : code;
    if (r < 0 || r > 3)
        return 1;
    eval::Tag tag;
    if (read_tag(curve, tag) != 0)
        return 1;
    int32_t list = 0;
    if (tag.is("SCR")) {
        int32_t repar = 0, param = 0;
        if (pile::read_int(curve, "IDEN_ASSO", &list) != 0 ||
            pile::read_int(curve, "COD_REPAR", &repar) != 0 ||
            pile::read_int(curve, "COD_PARAM", &param) != 0)
            return 1;
        // A composite that already has both attributes is returned as it is, without writing a new
        // entity.
        if (repar == r && param == cod_param) {
            *result = curve;
            return 0;
        }
    } else if (tag.is("LCB")) {
        list = curve;
    } else if (tag.is("CRB")) {
        if (write_list({&curve, 1}, &list) != 0)
            return 1;
    } else {
        return 1;
    }
    int32_t n = 0;
    if (pile::read_int(list, "NBR_CONST", &n) != 0 || n < 1)
        return 1;
    // The leading 0 is kept by every branch that fills this array; each constituent i then ends at
    // p[i].
    std::vector<double> p(static_cast<std::size_t>(n + 1), 0.0);
    int32_t scr = 0;
    if (r == 3) {
        if (cod_param == 2) {
            eval::debug_text("SLCBSC : combinaison d'attributs impossible");
            return 2;
        }
        double angle = 0.0;
        int32_t breaks = 0, st = 0;
        if (tol::read_angle("DDANGNUL", &angle) != 0)
            return 1;
        sscpcf(&list, &angle, &scr, &breaks, &st);
        if (st != 0)
            return 1;
        // Only the normalised form needs the parameters back. For code 3 the composite from sscpcf
        // is kept; for 13 a new one with scaled parameters replaces it below.
        if (code == 13) {
            int32_t parameters = 0;
            if (pile::read_int(scr, "IDEN_LPRM", &parameters) != 0 ||
                pile::read_parameters(parameters, 1, n + 1, p.data()) != 0)
                return 1;
        }
    } else if (r == 2) {
        double precision = 0.0;
        if (tol::read_real("DRRACSPA", &precision) != 0)
            return 1;
        std::vector<int32_t> curves(static_cast<std::size_t>(n));
        if (pile::read_constituents(list, 1, n, curves.data()) != 0)
            return 1;
        for (int32_t i = 1; i <= n; ++i) {
            double length = 0.0, error = 0.0;
            int32_t flag = 0, st = 0;
            vlnmg0(&curves[i - 1], &precision, &length, &error, &flag, &st);
            if (st != 0)
                return 1;
            // Cumulates arc lengths, so p[n] is the total length and parameter differences are
            // lengths.
            p[i] = p[i - 1] + length;
        }
    } else {
        // Distributions 0 and 1 both give each constituent a width of 1.
        for (int32_t i = 1; i <= n; ++i)
            p[i] = i;
    }
    if (r != 3 || code == 13) {
        if (code >= 10) {
            // A zero total length has no normalised distribution.
            if (!(p[n] > 0.0))
                return 1;
            // Lengths 2, 3 and 5 give 0, 2, 5, 10 and so 0, 0.2, 0.5, 1. The clamp keeps rounding
            // from lifting an inner value above 1, and the last one is set exactly.
            for (int32_t i = 1; i < n; ++i)
                p[i] = std::min(1.0, p[i] / p[n]);
            p[n] = 1.0;
        }
        int32_t parameters = 0;
        if (write_parameters(p, &parameters) != 0 || write_composite(parameters, list, &scr) != 0)
            return 1;
    }
    // These are the attributes that the early return compares, so distributing the result again
    // with the same arguments gives it back unchanged.
    if (pile::write_int(scr, "COD_REPAR", r) != 0 ||
        pile::write_int(scr, "COD_PARAM", cod_param) != 0)
        return 1;
    *result = scr;
    return 0;
}

// Extracts the part of a composite between two bounds as one coefficient block over the target
// interval. This works only when both bounds lie in the same constituent, since one block cannot
// describe two.
int32_t piece_block(int32_t curve, const double* bounds, const double* target, int32_t max_dim,
                    int32_t max_coefficients, int32_t* count, double* coefficients) {
    double eps = 0.0;
    if (tol::read_real("DDPARNUL", &eps) != 0)
        return 1;
    // The tolerance grows with the size of the parameters, by whole powers of ten: for bounds up
    // to 250, log10 is about 2.4 and eps is multiplied by 100. Up to 10 it is left alone.
    const double magnitude = std::max(std::abs(bounds[0]), std::abs(bounds[1]));
    if (magnitude > 10.0)
        eps *= std::pow(10.0, std::floor(std::log10(magnitude)));
    int32_t k1 = 0, k2 = 0, pos = 0, st = 0;
    double u1 = 0.0, u2 = 0.0;
    // The two bounds are located with tolerances of opposite sign, and the piece is accepted only
    // if both searches give the same constituent.
    const double minus = -eps;
    spscip(&curve, &bounds[0], &eps, &k1, &u1, &pos, &st);
    if (st != 0)
        return 1;
    spscip(&curve, &bounds[1], &minus, &k2, &u2, &pos, &st);
    if (st != 0 || k1 != k2)
        return 1;
    int32_t list = 0, constituent = 0;
    if (pile::read_int(curve, "IDEN_ASSO", &list) != 0 ||
        pile::read_constituents(list, k1, 1, &constituent) != 0)
        return 1;
    std::array<double, 3 * max_count> block{};
    int32_t d = 0, n = 0;
    // Checks the caller's limits before anything is copied; the output array needs room for d * n
    // reals.
    if (eval::read_curve_block(constituent, block, d, n) != eval::BlockRead::ok || d > max_dim ||
        n > max_coefficients || d < 1 || n < 1)
        return 1;
    const std::array<double, 2> local{u1, u2};
    // The block is both source and destination here, and the caller's array and count are set only
    // after this has succeeded.
    mfmcb2(&d, &n, block.data(), &d, local.data(), block.data(), target, &st);
    if (st != 0)
        return 1;
    std::copy_n(block.begin(), d * n, coefficients);
    *count = n;
    return 0;
}

// The C1-consistent list of one direction of a grid: iso-curves at the first
// value of the other list, their parameter at half length, and the iso-curves
// there.
int32_t grid_direction(int32_t grid, int32_t across, int32_t other_list, int32_t direction,
                       double angle, const std::array<double, 2>& tolerances, int32_t* parameters,
                       int32_t* breaks, int32_t* warning) {
    double first = 0.0;
    if (pile::read_parameters(across, 1, 1, &first) != 0)
        return 2;
    // The first iso-curves are taken in the other direction: they serve only to find the middle
    // parameter at which the curves of interest are then cut.
    const int32_t fixed = direction == 1 ? 2 : 1;
    int32_t isos = 0, scr = 0, st = 0;
    vexis1(&grid, &fixed, &first, &isos, &st);
    // Putting the grid's own parameter list on the iso-curves makes half a parameter of the grid,
    // so it can be passed back to vexis1 below.
    if (st != 0 || write_composite(other_list, isos, &scr) != 0)
        return 2;
    double half = 0.0, fraction = 0.5;
    int32_t position = 0;
    mpossw(&scr, &fraction, tolerances.data(), &half, &position, &st);
    // A positive status is a failure; a negative one is only a warning, remembered while the work
    // goes on.
    if (st > 0)
        return 2;
    if (st < 0)
        *warning = st;
    int32_t lines = 0, c1 = 0;
    vexis1(&grid, &direction, &half, &lines, &st);
    if (st != 0)
        return 2;
    // Only the parameter list of this composite is used; the composite itself is not passed on.
    sscpcf(&lines, &angle, &c1, breaks, &st);
    if (st != 0 || pile::read_int(c1, "IDEN_LPRM", parameters) != 0)
        return 2;
    return 0;
}

// Reparametrises both directions without touching the patches: the new grid refers to the same
// patch list under two new parameter lists.
int32_t c1_grid(int32_t grid, double angle, int32_t* result, int32_t* breaks_u, int32_t* breaks_v) {
    eval::Tag tag;
    if (read_tag(grid, tag) != 0 || !tag.is("SCA"))
        return 1;
    std::array<double, 2> tolerances{};
    if (tol::read_real("DDSPANUL", &tolerances[0]) != 0 ||
        tol::read_real("DDPARNUL", &tolerances[1]) != 0)
        return 2;
    int32_t lpru = 0, lprv = 0, patches = 0;
    if (pile::read_int(grid, "IDEN_LPRU", &lpru) != 0 ||
        pile::read_int(grid, "IDEN_LPRV", &lprv) != 0 ||
        pile::read_int(grid, "IDEN_ASSO", &patches) != 0)
        return 2;
    int32_t new_u = 0, new_v = 0, bu = 0, bv = 0, warning = 0, st = 0;
    // U: iso-curves in V at the first U value give the middle V, where the curves
    // in U run.
    if ((st = grid_direction(grid, lpru, lprv, 2, angle, tolerances, &new_u, &bu, &warning)) != 0 ||
        (st = grid_direction(grid, lprv, lpru, 1, angle, tolerances, &new_v, &bv, &warning)) != 0)
        return st;
    int32_t sca = 0;
    vwrsca(&new_u, &new_v, &patches, &sca, &st);
    if (st != 0)
        return 2;
    *result = sca;
    *breaks_u = bu;
    *breaks_v = bv;
    // Can be negative although all three results are set. If both directions warn, the second
    // warning is the one returned.
    return warning;
}

// Wraps a single curve as a list or a composite, and hands everything else back with unchanged set
// to -1.
int32_t as_composite(int32_t curve, int32_t list_only, int32_t* unchanged, std::string* kind,
                     int32_t* result) {
    eval::Tag tag;
    if (read_tag(curve, tag) != 0)
        return 500;
    int32_t single = curve, st = 0, list = 0;
    bool build = false;
    // A CBL is first converted to a CRB, as the constituent to be placed in the list.
    if (tag.is("CBL")) {
        vwrcrb(&curve, &single, &st);
        if (st != 0)
            return 500;
    }
    if (tag.is("CBL") || tag.is("CRB")) {
        if (write_list({&single, 1}, &list) != 0)
            return 500;
        if (list_only != 0) {
            *result = list;
            *kind = "LCB";
            return 0;
        }
        build = true;
    } else if (tag.is("LCB") && list_only == 0) {
        // A list of one curve is reused as the list of the new composite. With several
        // constituents it is returned as it is, because the interval [0, 1] used below provides
        // for one constituent only.
        int32_t n = 0;
        if (pile::read_int(curve, "NBR_CONST", &n) != 0)
            return 500;
        list = curve;
        build = n == 1;
    }
    if (!build) {
        *result = curve;
        *unchanged = -1;
        *kind = std::string(tag.text, 3);
        return 0;
    }
    const std::array<double, 2> unit{0.0, 1.0};
    int32_t parameters = 0, scr = 0;
    if (write_parameters(unit, &parameters) != 0 || write_composite(parameters, list, &scr) != 0)
        return 500;
    *result = scr;
    *kind = "SCR";
    return 0;
}

} // namespace

// Takes one more parameter than curves, as the composites above do: 0 and 1 for a single curve.
int32_t write_composite_curve(std::span<const double> parameters, std::span<const int32_t> curves,
                              int32_t* result) {
    int32_t lpr = 0, lcb = 0;
    if (const int32_t st = write_parameters(parameters, &lpr); st != 0)
        return st;
    if (const int32_t st = write_list(curves, &lcb); st != 0)
        return st;
    return write_composite(lpr, lcb, result);
}

} // namespace qrk::composite

using namespace qrk;
using namespace qrk::composite;

extern "C" {

void slcbsc(const int32_t* curve, const int32_t* code, const int32_t* cod_param, int32_t* result,
            int32_t* status) {
    qrk::db::run_traced("SLCBSC", status, 1,
                        [&] { return distribute(*curve, *code, *cod_param, result); });
}

void sscpcf(const int32_t* curve, const double* angle, int32_t* result, int32_t* breaks,
            int32_t* status) {
    qrk::db::run_traced("SSCPCF", status, 1,
                        [&] { return c1_curve(*curve, *angle, result, breaks); });
}

void sscpc1(const int32_t* list, const double* angle, int32_t* result, int32_t* breaks,
            int32_t* status) {
    qrk::db::run_traced("SSCPC1", status, 1,
                        [&] { return c1_distribution(*list, *angle, result, breaks); });
}

void sscpc2(const int32_t* curve, const int32_t* end, const int32_t* k, double* vector,
            int32_t* orientation, int32_t* status) {
    qrk::db::run_traced("SSCPC2", status, 1,
                        [&] { return end_derivative(*curve, *end, *k, vector, orientation); });
}

void ssclim(const int32_t* curve, const double* bounds, const double* target,
            const int32_t* max_dimension, const int32_t* max_count, int32_t* count,
            double* coefficients, int32_t* status) {
    qrk::db::run_traced("SSCLIM", status, 1, [&] {
        return piece_block(*curve, bounds, target, *max_dimension, *max_count, count, coefficients);
    });
}

void sskpcf(const int32_t* grid, const double* angle, int32_t* result, int32_t* breaks_u,
            int32_t* breaks_v, int32_t* status) {
    qrk::db::run_traced("SSKPCF", status, 1,
                        [&] { return c1_grid(*grid, *angle, result, breaks_u, breaks_v); });
}

void vmgscr(const int32_t* curve, const int32_t* list_only, int32_t* unchanged, char* kind,
            int32_t* result, int32_t* status, int kind_len) {
    *unchanged = 0;
    *result = 0;
    // All outputs are cleared before the body runs, so a failure leaves them defined. The kind is
    // collected in a local string and copied afterwards, cut or padded to the caller's length by
    // write_text.
    rt::write_text(kind, kind_len, "");
    std::string name;
    qrk::db::run_traced("VMGSCR", status, 1,
                        [&] { return as_composite(*curve, *list_only, unchanged, &name, result); });
    rt::write_text(kind, kind_len, name);
}
}
