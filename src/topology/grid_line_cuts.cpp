// Cutting curves at grid lines.
#include "topology/grid_line_cuts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "composite/boxes.h"
#include "composite/composite_reapprox.h"
#include "eval/curve_eval.h"
#include "eval/dispatch.h"
#include "eval/grid_eval.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/accumulators.h"
#include "pile/context_read.h"
#include "pile/lists.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/reexpress.h"
#include "platform/math/roots.h"
#include "platform/math/search.h"
#include "platform/runtime/entry_barrier.h"
#include "topology/surface_curve_records.h"

namespace qrk::topology {
namespace {

using eval::BlockRead;
using eval::read_curve_block;
using eval::Tag;

// The crossings of one constituent with the line coordinate e = value, in its local parameter.
int32_t constituent_crossings(const std::vector<double>& block, int32_t count, int32_t e,
                              double value, double lower, double upper, double tolerance,
                              std::vector<double>& found) {
    // Takes one coordinate out of the interleaved (u, v) coefficients: e = 1 reads entries 1, 3, 5
    // and so on. Lowering the constant term by value turns crossings of the line into roots of a
    // one-dimensional polynomial.
    std::vector<double> c(static_cast<std::size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        c[k] = block[static_cast<std::size_t>(e + 2 * k)];
    c[0] -= value;
    const std::array<double, 2> interval{lower, upper};
    std::vector<double> roots(static_cast<std::size_t>(count)),
        crossings(static_cast<std::size_t>(2 * count)),
        touchings(static_cast<std::size_t>(2 * count));
    int32_t nroots = 0, ncrossings = 0, ncontacts = 0, code = 0;
    // Only a stretch on the line within rounding is one: a flat crossing stays a single root.
    const double exact = 0.0;
    mrs1d0(c.data(), &count, interval.data(), &tolerance, &exact, roots.data(), &nroots,
           crossings.data(), &ncrossings, touchings.data(), &ncontacts, &code);
    // Only a positive code is a failure. A negative one still delivers usable roots, together with
    // stretches where the curve stays on the line.
    if (code > 0)
        return 100;
    found.insert(found.end(), roots.begin(), roots.begin() + nroots);
    // A crossing stretch adds both its ends, so the curve can be cut where it joins the line and
    // where it leaves it. A contact stretch adds just its middle: one from 0.4 to 0.6 gives 0.5.
    if (code < 0) {
        for (int32_t k = 0; k < 2 * ncrossings; ++k)
            found.push_back(crossings[k]);
        for (int32_t k = 0; k < ncontacts; ++k)
            found.push_back(0.5 * (touchings[2 * k] + touchings[2 * k + 1]));
    }
    return 0;
}

// Finds roots constituent by constituent, carries them to the curve's global parameter, merges
// near duplicates, then evaluates curve and grid at each one kept. The three output lists run in
// parallel: entry i of each belongs to the same crossing. Finding no crossing is a success that
// leaves the outputs as they were, so the caller must have zeroed them.
int32_t iso_crossings(int32_t curve, int32_t grid, int32_t direction, double value, int32_t* list,
                      int32_t* points_2d, int32_t* points_3d) {
    // Direction 1 holds u fixed and 2 holds v fixed; direction - 1 later serves as the
    // coordinate's offset in the coefficient block.
    if (direction != 1 && direction != 2)
        return 1;
    double tolerance = 0.0;
    if (tol::read_real("DDPARNUL", &tolerance) != 0)
        return 100;
    std::vector<double> breaks;
    std::vector<int32_t> constituents;
    if (read_parameter_list(curve, breaks) != 0 || read_constituent_list(curve, constituents) != 0)
        return 500;
    // Constituent j occupies breaks[j] to breaks[j + 1], so there must be exactly one more break
    // than constituents. Without this test the mapping below could read past the end of breaks.
    if (breaks.size() != constituents.size() + 1)
        return 500;
    // Grows with the crossings found: a constituent may cross the line as often as its degree.
    std::vector<double> table;
    table.reserve(4 * constituents.size());
    for (std::size_t j = 0; j < constituents.size(); ++j) {
        std::vector<double> block(math::plane_curve_area);
        int32_t d = 0, count = 0, orientation = 1;
        double lower = 0.0, upper = 0.0;
        const BlockRead read = read_curve_block(constituents[j], block, d, count);
        if (read == BlockRead::read_failed ||
            pile::read_limits(constituents[j], &lower, &upper) != 0 ||
            pile::read_int(constituents[j], "COD_ORIEN", &orientation) != 0)
            return 500;
        if (read != BlockRead::ok || d != 2 || count < 1)
            return 2;
        std::vector<double> local;
        if (const int32_t st = constituent_crossings(block, count, direction - 1, value, lower,
                                                     upper, tolerance, local);
            st != 0)
            return st;
        // Roots are found between the constituent's own limits, but cuts are expressed in the
        // parameter of the whole curve. The orientation goes along because a constituent may run
        // against the direction of the curve.
        const std::array<double, 2> from{lower, upper}, onto{breaks[j], breaks[j + 1]};
        for (const double t : local) {
            double global = 0.0;
            int32_t st = 0;
            stulug(from.data(), onto.data(), &orientation, &t, &global, &st);
            if (st != 0)
                return passed(st);
            table.push_back(global);
        }
    }
    if (table.empty())
        return 0;
    const int32_t n = static_cast<int32_t>(table.size()), one = 1;
    // The filter below looks only at the last value kept, so it needs ascending order. A crossing
    // at a joint can be found by both neighbouring constituents and has to count once. With
    // tolerance 0.01, the values 1.0, 1.005 and 1.02 reduce to 1.0 and 1.02.
    vsheld(&n, &one, table.data(), &one);
    std::vector<double> kept{table[0]};
    for (const double t : table)
        if (t - kept.back() > tolerance)
            kept.push_back(t);
    const int32_t three = 3, zero = 0, two = 2;
    int32_t lists[2] = {0, 0}, patches = 0;
    if (pile::read_int(grid, "IDEN_ASSO", &patches) != 0 ||
        pile::read_int(grid, "IDEN_LPRU", &lists[0]) != 0 ||
        pile::read_int(grid, "IDEN_LPRV", &lists[1]) != 0)
        return 500;
    std::vector<int32_t> plane, space;
    // The curve point at t serves as the (u, v) at which the grid is evaluated. Both point labels
    // are appended in the order of kept, which keeps the lists aligned.
    for (const double t : kept) {
        std::array<double, math::max_dimension> point{};
        std::array<double, 3> surface{};
        int32_t st = 0;
        sposcr(&curve, &t, &tolerance, point.data(), &st);
        if (st != 0)
            return passed(st);
        const double none = 0.0;
        mpogr3(&three, &patches, lists, &point[0], &none, &point[1], &none, &zero, surface.data(),
               &st);
        if (st != 0)
            return passed(st);
        int32_t p2 = 0, p3 = 0;
        if (write_point(two, point.data(), &p2) != 0 ||
            write_point(three, surface.data(), &p3) != 0)
            return 500;
        plane.push_back(p2);
        space.push_back(p3);
    }
    // The labels go to the caller only once all three lists are written, so a failure part way
    // never hands out an incomplete set.
    const int32_t count = static_cast<int32_t>(kept.size());
    int32_t st = 0, lpr = 0, lpt2 = 0, lpt3 = 0;
    vwrlpr(&count, kept.data(), &lpr, &st);
    if (st == 0)
        vwrlpt(&count, plane.data(), &lpt2, &st);
    if (st == 0)
        vwrlpt(&count, space.data(), &lpt3, &st);
    if (st != 0)
        return 500;
    *list = lpr;
    *points_2d = lpt2;
    *points_3d = lpt3;
    return 0;
}

// Builds a new curve from the spans between successive cuts. Parameters 0, 1, 2 with cuts 0.5 and
// 1 give the spans 0 to 0.5, 0.5 to 1 and 1 to 2, hence three constituents on the merged list 0,
// 0.5, 1, 2. The sign of the tolerance is ignored.
int32_t cut_at(int32_t curve, int32_t cuts, double tolerance, int32_t* result) {
    const double tol = std::abs(tolerance);
    std::vector<double> c, p;
    int32_t lprm = 0;
    if (read_values(cuts, c) != 0 || pile::read_int(curve, "IDEN_LPRM", &lprm) != 0 ||
        read_values(lprm, p) != 0 || p.size() < 2)
        return 500;
    // Only the first cut is compared with the start of the curve, so the cuts must come in
    // ascending order. An empty list is accepted and leaves one span over the whole curve.
    if (!c.empty() && c.front() < p.front() - tol)
        return 1;
    for (const double x : c)
        if (x > p.back() + tol)
            return 1;
    std::vector<double> ends{p.front()};
    ends.insert(ends.end(), c.begin(), c.end());
    ends.push_back(p.back());
    std::vector<int32_t> labels;
    for (std::size_t s = 0; s + 1 < ends.size(); ++s) {
        const std::array<double, 2> bounds{ends[s], ends[s + 1]};
        // Drops the empty span left by a cut on an end of the curve or by two cuts that coincide.
        // A cut accepted slightly outside the range gives a span of negative length, which goes
        // the same way.
        if (bounds[1] - bounds[0] <= tol)
            continue;
        int32_t first = 0, last = 0, st = 0;
        std::array<double, 2> span{};
        // The searches use opposite tolerance signs so that a bound on a break falls inside the
        // span: the start goes to the interval after the break, the end to the one before it. For
        // the span 1 to 2 on breaks 0, 1, 2, 3 both must give interval 2, or a neighbouring
        // constituent would be drawn in.
        const double below = -tol;
        splpi2(&lprm, &bounds[0], &tol, &first, span.data(), &st);
        if (st == 0)
            splpi2(&lprm, &bounds[1], &below, &last, span.data(), &st);
        if (st != 0)
            return passed(st);
        // Guards the piece count, which sizes the vector below and must be at least 1.
        if (last < first)
            return 100;
        const int32_t m = last - first + 1;
        std::vector<int32_t> piece(static_cast<std::size_t>(m));
        shflmc(&curve, bounds.data(), &m, &first, &tol, piece.data(), &st);
        if (st != 0)
            return passed(st);
        // A span may cover several constituents. Appending their pieces span by span keeps the
        // labels in parameter order, as the merged list requires.
        labels.insert(labels.end(), piece.begin(), piece.end());
    }
    const int32_t n = static_cast<int32_t>(labels.size());
    int32_t lcb = 0, merged = 0, scr = 0, st = 0;
    vwrlcb(&n, labels.data(), &lcb, &st);
    if (st != 0)
        return 500;
    // The cuts are fused into the curve's own breaks with the tolerance that dropped the short
    // spans above. The two must agree, since each interval of the merged list needs one label.
    vfulpr(&tol, &lprm, &cuts, &merged, &st);
    if (st != 0)
        return passed(st);
    vwrscr(&merged, &lcb, &scr, &st);
    if (st != 0)
        return 500;
    *result = scr;
    return 0;
}

// The candidate lines of one direction crossed by the box [low, high], their crossings merged
// into running (0 while empty).
int32_t direction_cuts(int32_t curve, int32_t grid, int32_t direction, double low, double high,
                       double tol, int32_t* running, bool* beyond) {
    int32_t list = 0;
    if (pile::read_int(grid, direction == 1 ? "IDEN_LPRU" : "IDEN_LPRV", &list) != 0)
        return 500;
    std::vector<double> p;
    if (read_values(list, p) != 0 || p.size() < 2)
        return 500;
    const int32_t n = static_cast<int32_t>(p.size());
    int32_t i0 = 0, i1 = 0, st = 0;
    std::array<double, 2> span{};
    splpi2(&list, &low, &tol, &i0, span.data(), &st);
    if (st == 0)
        splpi2(&list, &high, &tol, &i1, span.data(), &st);
    if (st != 0)
        return passed(st);
    // Signed tests: a box passing beyond a border line keeps that line a candidate.
    if (low - p[i0 - 1] > tol)
        ++i0;
    if (high >= p[i1] - tol)
        ++i1;
    for (int32_t k = i0; k <= i1 && k <= n; ++k) {
        int32_t found = 0, plane = 0, space = 0;
        miscsi(&curve, &grid, &direction, &p[k - 1], &found, &plane, &space, &st);
        if (st != 0)
            return passed(st);
        // The box only nominates lines. The curve may still miss one, and a zero label then means
        // there is nothing to merge.
        if (found == 0)
            continue;
        int32_t crossings = 0;
        if (pile::read_int(found, "NBR_PARAM", &crossings) != 0)
            return 500;
        // Raises the warning only for the first or last line, and only when the box also reaches
        // past it by more than the tolerance, as when a curve leaves the grid and comes back. The
        // cuts are still collected, so the result stays complete.
        if (crossings > 1 && ((k == 1 && p[0] - tol > low) || (k == n && high > p[n - 1] + tol)))
            *beyond = true;
        // The first list found is adopted as it is; later ones are fused into it, so running stays
        // one ordered list whatever the order of the lines.
        if (*running == 0) {
            *running = found;
            continue;
        }
        int32_t merged = 0;
        vfulpr(&tol, running, &found, &merged, &st);
        if (st != 0)
            return passed(st);
        *running = merged;
    }
    return 0;
}

// A new SCR on the parameter list of scr and a new curve list of the constituents.
int32_t new_curve_list(int32_t scr, const std::vector<int32_t>& constituents, int32_t* result) {
    // The parameter list is shared with scr, not copied, so the constituents must match its
    // intervals in number and order.
    int32_t lpr = 0, lcb = 0, st = 0;
    if (pile::read_int(scr, "IDEN_LPRM", &lpr) != 0)
        return 500;
    const int32_t n = static_cast<int32_t>(constituents.size());
    vwrlcb(&n, constituents.data(), &lcb, &st);
    if (st == 0)
        vwrscr(&lpr, &lcb, result, &st);
    return st == 0 ? 0 : 500;
}

// Cuts the curve at the u lines and v lines its box meets, replaces constituents still belonging
// to the caller, then gives each piece an image naming its patch. Cutting has to come first,
// because one patch number can describe a piece only if it does not cross a grid line. A return of
// -1 is a warning, with result already set.
int32_t cut_at_grid_lines(int32_t curve, int32_t grid, int32_t* result) {
    double tol = 0.0;
    if (tol::read_real("DDSPANUL", &tol) != 0)
        return 100;
    std::array<double, 4> box{};
    const int32_t dimension = 2, type = 1;
    int32_t st = 0;
    vbtmg0(&curve, &dimension, &type, box.data(), &st);
    if (st != 0)
        return passed(st);
    int32_t u_cuts = 0, v_cuts = 0;
    bool beyond = false;
    // The box holds the u range in entries 0 and 1 and the v range in entries 2 and 3. Both
    // directions share the beyond flag, so either can raise the warning.
    if (const int32_t s = direction_cuts(curve, grid, 1, box[0], box[1], tol, &u_cuts, &beyond);
        s != 0)
        return s;
    if (const int32_t s = direction_cuts(curve, grid, 2, box[2], box[3], tol, &v_cuts, &beyond);
        s != 0)
        return s;
    int32_t cuts = u_cuts != 0 ? u_cuts : v_cuts;
    // A curve through a grid node meets a u line and a v line at the same parameter. Fusing within
    // the tolerance makes that one cut. With a single direction crossed, its list is used
    // directly.
    if (u_cuts != 0 && v_cuts != 0) {
        vfulpr(&tol, &u_cuts, &v_cuts, &cuts, &st);
        if (st != 0)
            return passed(st);
    }
    // The images go on curves made here: the caller's own constituents keep theirs, since a label
    // written onto them would outlive the caller's mark.
    int32_t cut = 0;
    if (cuts != 0)
        mdcscr(&curve, &cuts, &tol, &cut, &st);
    else
        sclomg(&curve, &cut, &st);
    if (st != 0)
        return passed(st);
    int32_t columns = 0, lpru = 0, lprv = 0;
    if (pile::read_int(grid, "GRILLE__U", &columns) != 0 ||
        pile::read_int(grid, "IDEN_LPRU", &lpru) != 0 ||
        pile::read_int(grid, "IDEN_LPRV", &lprv) != 0)
        return 500;
    // Ownership is decided by comparing labels with those of the input curve, which works both
    // after a cut and after a plain clone.
    std::vector<int32_t> own, constituents;
    if (read_constituent_list(curve, own) != 0 || read_constituent_list(cut, constituents) != 0)
        return 500;
    // The cut keeps the constituents it does not split.
    bool kept = false;
    for (int32_t& c : constituents) {
        if (std::find(own.begin(), own.end(), c) == own.end())
            continue;
        // The clone's label replaces the old one in the vector itself, so both the new curve list
        // and the image loop below work on the clones.
        sclomg(&c, &c, &st);
        if (st != 0)
            return passed(st);
        kept = true;
    }
    // Replacing labels in the vector does not change the record of cut, whose list still names the
    // caller's constituents. A new curve is therefore needed as soon as one was replaced.
    if (kept && new_curve_list(cut, constituents, &cut) != 0)
        return 500;
    for (const int32_t c : constituents) {
        double lower = 0.0, upper = 0.0;
        if (pile::read_limits(c, &lower, &upper) != 0)
            return 500;
        // The ends of a piece may lie on grid lines, where either neighbouring patch would fit.
        // The middle parameter normally falls inside the patch, so it is the one used to choose.
        const double middle = 0.5 * (lower + upper);
        const int32_t order = 0;
        int32_t d = 0;
        std::array<double, math::max_dimension> point{};
        mpomc2(&c, &middle, &order, &d, point.data(), &st);
        if (st != 0)
            return passed(st);
        // Beyond the lists splpi2 gives the end interval, as spscal takes the end column.
        int32_t iu = 0, iv = 0;
        std::array<double, 2> span{};
        splpi2(&lpru, &point[0], &tol, &iu, span.data(), &st);
        if (st == 0)
            splpi2(&lprv, &point[1], &tol, &iv, span.data(), &st);
        if (st != 0 && st != 2)
            return 100;
        // Patches are numbered from 1 along u, then row by row along v. With 4 columns, column 2
        // of row 3 is patch (3 - 1) * 4 + 2 = 10.
        const int32_t rank = (iv - 1) * columns + iu;
        int32_t equation = 0, hnl = 0, img = 0, one = 1;
        if (pile::read_int(c, "IDEN_EQUA", &equation) != 0)
            return 500;
        // The node records the patch as rank within the grid. The image takes the constituent's
        // own equation label unchanged, so no coordinate is converted here.
        vwrhnl(&grid, &one, &rank, &hnl, &st);
        if (st == 0)
            vwrimg(&hnl, &equation, &img, &st);
        if (st != 0 || pile::write_int(c, "IDEN_IMA1", img) != 0)
            return 500;
    }
    *result = cut;
    return beyond ? -1 : 0;
}

// Always writes a new equation and leaves the input record alone, even though the coefficients are
// re-expressed in place in the local block.
int32_t reexpress_one(int32_t curve, const Tag& tag, const double* source, const double* target,
                      bool use_given, int32_t* result) {
    std::vector<double> block(math::curve_area);
    int32_t d = 0, count = 0;
    if (read_curve_block(curve, block, d, count) != BlockRead::ok)
        return 500;
    // The source interval comes from one of three places: the caller's when use_given is set, the
    // curve's own limits for a record that has them, or 0 to 1 for a bare ECB, whose limits are
    // not read.
    std::array<double, 2> from{0.0, 1.0};
    if (use_given)
        from = {source[0], source[1]};
    else if (!tag.is("ECB") && pile::read_limits(curve, &from[0], &from[1]) != 0)
        return 500;
    int32_t st = 0;
    mfmcb2(&d, &count, block.data(), &d, from.data(), block.data(), target, &st);
    if (st != 0)
        return 10;
    vwrecb(&d, &count, block.data(), result, &st);
    return st == 0 ? 0 : 600;
}

bool single_curve(const Tag& tag) {
    return tag.is("ECB") || tag.is("CBL") || tag.is("CRB");
}

// A single curve gives one ECB, while an SCR, LCB or LST gives an LST of them in the same order.
// With use_given the same source interval applies to every element; otherwise each uses its own.
// Mode must be 1 and reserved 0.
int32_t reexpress(int32_t curve, const double* source, const double* target, int32_t mode,
                  bool use_given, int32_t reserved, int32_t* result) {
    if (mode != 1)
        return 4;
    if (reserved != 0)
        return 6;
    Tag tag;
    if (eval::read_tag(curve, tag) != 0)
        return 1;
    if (single_curve(tag))
        return reexpress_one(curve, tag, source, target, use_given, result);
    std::vector<int32_t> elements;
    if (tag.is("SCR")) {
        if (read_constituent_list(curve, elements) != 0)
            return 1000;
    } else if (tag.is("LCB") || tag.is("LST")) {
        if (read_list(curve, elements) != 0)
            return 1000;
    } else {
        return 1;
    }
    std::vector<int32_t> made;
    for (const int32_t e : elements) {
        Tag kind;
        // Elements must themselves be single curves, so nested lists are refused. The result list
        // is written after the loop, so a bad element leaves result unset.
        if (eval::read_tag(e, kind) != 0 || !single_curve(kind))
            return 1;
        int32_t equation = 0;
        if (const int32_t st = reexpress_one(e, kind, source, target, use_given, &equation);
            st != 0)
            return st;
        made.push_back(equation);
    }
    const int32_t n = static_cast<int32_t>(made.size());
    int32_t st = 0;
    vwrlst(&n, made.data(), result, &st);
    return st == 0 ? 0 : 600;
}

// Each pair of neighbouring values becomes a 2D point: 0, 1, 3 gives (0, 1) and (1, 3). Passing
// the address of p[i] supplies both coordinates at once, which is why the loop stops one short of
// the end.
int32_t intervals_as_points(int32_t list, int32_t* points) {
    std::vector<double> p;
    if (read_values(list, p) != 0)
        return 1;
    std::vector<int32_t> made;
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        int32_t point = 0;
        if (write_point(2, &p[i], &point) != 0)
            return 1;
        made.push_back(point);
    }
    const int32_t n = static_cast<int32_t>(made.size());
    int32_t st = 0;
    vwrlpt(&n, made.data(), points, &st);
    return st == 0 ? 0 : 1;
}

// Reverses the step above and also splits at gaps: (0, 1), (1, 3), (5, 6) gives the lists 0, 1, 3
// and 5, 6. The points must be in order, since each is compared only with the run before it.
int32_t points_as_lists(int32_t points, int32_t* lists) {
    std::vector<int32_t> labels;
    if (read_list(points, labels) != 0)
        return 1;
    std::vector<std::vector<double>> runs;
    for (const int32_t point : labels) {
        std::array<double, 2> ab{};
        if (read_point(point, ab.data(), 2) != 0)
            return 1;
        // The comparison is exact, without tolerance: an interval joins the run only if it starts
        // at the very value where the last one ended. Any other start opens a new list.
        if (runs.empty() || runs.back().back() != ab[0])
            runs.push_back({ab[0]});
        runs.back().push_back(ab[1]);
    }
    int32_t st = 0;
    // From here the accumulator is open, so every failure path below closes it under "ZZZ" with a
    // throwaway label before returning. The trailing 3 is the length of the type name.
    voplis("LST", &st, 3);
    if (st != 0)
        return 1;
    for (const std::vector<double>& run : runs) {
        const int32_t n = static_cast<int32_t>(run.size());
        int32_t lpr = 0;
        vwrlpr(&n, run.data(), &lpr, &st);
        if (st == 0)
            vadlis("LST", &lpr, &st, 3);
        if (st != 0) {
            int32_t none = 0;
            vcllis("ZZZ", &none, &st, 3);
            return 1;
        }
    }
    vcllis("LST", lists, &st, 3);
    // Only a positive status counts as a failure to close; a negative one is accepted and the list
    // is kept.
    if (st > 0) {
        int32_t none = 0;
        vcllis("ZZZ", &none, &st, 3);
        return 1;
    }
    return 0;
}

} // namespace
} // namespace qrk::topology

using namespace qrk::topology;

extern "C" {

void mrep02(const int32_t* curve, const int32_t* grid, int32_t* result, int32_t* status) {
    qrk::db::run_reported("MREP02", status, 600,
                          [&] { return cut_at_grid_lines(*curve, *grid, result); });
}

void miscsi(const int32_t* curve, const int32_t* grid, const int32_t* direction,
            const double* value, int32_t* list, int32_t* points_2d, int32_t* points_3d,
            int32_t* status) {
    // The outputs are zeroed before any work because a line without crossings returns success
    // without writing them. The grid line cut relies on a zero list label to skip such a line.
    qrk::db::run_reported("MISCSI", status, 600, [&] {
        *list = *points_2d = *points_3d = 0;
        return iso_crossings(*curve, *grid, *direction, *value, list, points_2d, points_3d);
    });
}

void mdcscr(const int32_t* curve, const int32_t* cuts, const double* tolerance, int32_t* result,
            int32_t* status) {
    qrk::db::run_reported("MDCSCR", status, 600,
                          [&] { return cut_at(*curve, *cuts, *tolerance, result); });
}

void mfmgc1(const int32_t* curve, const double* source, const double* target, const int32_t* mode,
            const int32_t* use_given, const int32_t* reserved, int32_t* result, int32_t* status) {
    // Any nonzero use_given selects the caller's source interval. Otherwise source is never read.
    qrk::db::run_reported("MFMGC1", status, 1000, [&] {
        return reexpress(*curve, source, target, *mode, *use_given != 0, *reserved, result);
    });
}

void mfmdc1(const int32_t* list, int32_t* points, int32_t* status) {
    qrk::db::run_reported("MREP13", status, 1, [&] { return intervals_as_points(*list, points); });
}

void mfmdc2(const int32_t* points, int32_t* lists, int32_t* status) {
    qrk::db::run_reported("MFMDC2", status, 1, [&] { return points_as_lists(*points, lists); });
}
}
