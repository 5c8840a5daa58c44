// A 2D curve cut against a face's 2D frontier.
#include "distance/frontier_clipping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "distance/sweep_intersections.h"
#include "eval/image_points.h"
#include "pile/context_read.h"
#include "pile/lists.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/frontier.h"
#include "platform/math/intersections.h"
#include "platform/math/search.h"

namespace qrk::distance {
namespace {

// Cuts one 2D curve into parameter pieces and gives each piece a position relative to a set of
// arcs. The entry point packs the caller's arrays into a Request, which cut validates and carries
// through the steps. crossings collects the curve's parameters arc by arc, trying sweep_crossings
// first and umcvcv second. piece_bounds turns them into ordered bounds, and one midpoint per piece
// goes to siepf1. Neighbouring pieces with equal positions are joined while the result is written,
// so a failure in an earlier step leaves res and nres untouched.
constexpr std::string_view name = "MIECF1";
constexpr int32_t largest_order = 21;

// Entry and exit traces and the debug lines, at debug level 1 or more.
bool debugging() {
    return nfndeb() >= 1;
}

void debug_text(std::string_view text) {
    if (debugging())
        db::debug_line() << text;
}

class Level1Trace {
  public:
    // The debug level is read once and kept in on_, so an entry trace is matched by an exit trace
    // even if the level changes in between.
    Level1Trace() : on_(debugging()) {
        if (on_)
            db::write_entry_trace(name);
    }
    Level1Trace(const Level1Trace&) = delete;
    Level1Trace& operator=(const Level1Trace&) = delete;
    ~Level1Trace() {
        if (on_)
            db::write_exit_trace(name);
    }

  private:
    bool on_;
};

// The message service silenced while alive, its setting restored however the scope ends.
class SilencedMessages {
  public:
    // The current setting is read into saved_ before the service is switched off; in the other
    // order the destructor would restore the silenced state. If the query writes nothing, saved_
    // keeps its initial 1.
    SilencedMessages() {
        const int32_t query = -2;
        acinit(&query, &saved_);
        int32_t off = 0;
        acinit(&set_, &off);
    }
    SilencedMessages(const SilencedMessages&) = delete;
    SilencedMessages& operator=(const SilencedMessages&) = delete;
    ~SilencedMessages() { acinit(&set_, &saved_); }

  private:
    const int32_t set_ = 4;
    int32_t saved_ = 1;
};

// The fields follow the order of the box argument (umin, umax, vmin, vmax), so that one is copied
// straight in, while six-value boxes go through from_six.
struct Box2 {
    double umin, umax, vmin, vmax;
};

// The six-value box form: lower corner, then the side vectors (du, 0) and (0, dv).
Box2 from_six(std::span<const double> b) {
    // For example {1, 2, 3, 0, 0, 4} gives u from 1 to 4 and v from 2 to 6.
    return {b[0], b[0] + b[2], b[1], b[1] + b[5]};
}

// A gap in one direction is enough. The comparison is strict, so boxes that only touch are not
// disjoint: u ranges [0, 1] and [1, 2] give 1 > 1, which is false, and the arc is still
// intersected.
bool disjoint(const Box2& a, const Box2& b) {
    return std::max(a.umin, b.umin) > std::min(a.umax, b.umax) ||
           std::max(a.vmin, b.vmin) > std::min(a.vmax, b.vmax);
}

// A view of a curve: coef points to order (u, v) pairs owned by the caller, and only the interval
// is copied.
struct Curve2 {
    int32_t order;
    const double* coef;
    std::array<double, 2> interval;
};

// A straight arc whose second coefficient is null within limit in both components.
bool null_segment(const Curve2& arc, double limit) {
    return arc.order == 2 && std::fabs(arc.coef[2]) <= limit && std::fabs(arc.coef[3]) <= limit;
}

// A composite curve of one constituent over the curve's interval; 0 when a write fails.
int32_t one_constituent(const Curve2& c) {
    const int32_t d = 2, max_order = largest_order, one = 1, two = 2;
    int32_t crb = 0, lcb = 0, lpr = 0, scr = 0, st = 0;
    // The label from semgcb goes into vwrlcb, and the two lists go into vwrscr. The first non-zero
    // status skips all later steps.
    semgcb(&d, &max_order, &c.order, c.coef, c.interval.data(), &crb, &st);
    if (st == 0)
        vwrlcb(&one, &crb, &lcb, &st);
    if (st == 0)
        vwrlpr(&two, c.interval.data(), &lpr, &st);
    if (st == 0)
        vwrscr(&lpr, &lcb, &scr, &st);
    return st == 0 ? scr : 0;
}

// The sweep's intersection of the curve with one arc, silenced: the curve parameters of its
// points, false when it fails, finds nothing or finds more than room points.
bool sweep_crossings(int32_t curve_scr, const Curve2& arc, double drracpar, int32_t room,
                     std::vector<double>& found) {
    const int32_t arc_scr = one_constituent(arc);
    // A composite that could not be written is not an error here; false sends the caller to
    // umcvcv, which works on the coefficients directly.
    if (curve_scr == 0 || arc_scr == 0)
        return false;
    int32_t lpt = 0, st = 0;
    {
        // The inner scope ends the silence right after the intersection, so messages from the
        // reads below are shown as usual.
        const SilencedMessages quiet;
        shcint2(&curve_scr, &arc_scr, &drracpar, &lpt, &st);
    }
    int32_t m = 0;
    if (st != 0 || pile::read_int(lpt, "NBR_CONST", &m) != 0 || m < 1 || m > room)
        return false;
    // Cleared only once a usable result exists. After a false return, found may hold the previous
    // arc's values or a partial list, so the caller must clear it.
    found.clear();
    for (int32_t i = 1; i <= m; ++i) {
        int32_t point = 0, rank = 0;
        // The ranks follow the argument order of shcint2: 1 for the curve, 2 for the arc. Only the
        // curve's parameter is kept, but a failed read of either one rejects the whole result.
        const int32_t on_curve = 1, on_arc = 2;
        double t = 0.0, s = 0.0;
        if (pile::read_constituents(lpt, i, 1, &point) != 0)
            return false;
        shcci0(&point, &on_curve, &t, &rank, &st);
        if (st == 0)
            shcci0(&point, &on_arc, &s, &rank, &st);
        if (st != 0)
            return false;
        found.push_back(t);
    }
    return true;
}

// A view of the caller's frontier arrays, with arcs numbered from 1 in both accessors.
struct Frontier {
    int32_t kmax, narc;
    const double* coef2;
    const int32_t* ordsense;
    const double* interv;
    const double* arcbox;

    Curve2 arc(int32_t k) const {
        const std::size_t i = static_cast<std::size_t>(k - 1);
        // With kmax 4 and k 3, i is 2: the order is ordsense[2], the coefficients start at 2 * 4 *
        // 2 = 16 and the interval is interv[4], interv[5].
        return {ordsense[i],
                coef2 + 2 * static_cast<std::size_t>(kmax) * i,
                {interv[2 * i], interv[2 * i + 1]}};
    }
    Box2 arc_box(int32_t k) const {
        return from_six({arcbox + 6 * static_cast<std::size_t>(k - 1), 6});
    }
};

// Holds pointers into the caller's arrays, so it must not outlive the call that built it.
struct Request {
    Frontier frontier;
    Box2 box;
    double tolp;
    Curve2 curve;
    Box2 curve_box;
    int32_t maxsol;
};

// The crossing parameters of the curve with every arc, appended to values.
int32_t crossings(const Request& r, double drracpar, double eps, std::vector<double>& values) {
    // umcvcv fills two values per solution, hence twice maxsol. cut has already limited maxsol so
    // that this product fits in 32 bits.
    db::WorkArray<double> pairs(2 * r.maxsol, 20);
    if (pairs.status() != 0) {
        debug_text("Probleme issu de CRRQST");
        return 5;
    }
    // Built once and reused for every arc; a 0 makes each arc take the umcvcv route.
    const int32_t curve_scr = one_constituent(r.curve);
    std::vector<double> found;
    found.reserve(static_cast<std::size_t>(r.maxsol));
    for (int32_t k = 1; k <= r.frontier.narc; ++k) {
        const Curve2 arc = r.frontier.arc(k);
        if (disjoint(r.frontier.arc_box(k), r.curve_box) || null_segment(arc, eps))
            continue;
        // Capacity left after the earlier arcs: with maxsol 10 and 7 values stored, this arc may
        // add 3.
        const int32_t room = r.maxsol - static_cast<int32_t>(values.size());
        if (!sweep_crossings(curve_scr, arc, drracpar, room, found)) {
            found.clear();
            const int32_t d = 2, every = 1;
            // With the widened interval a crossing at a corner can be found on both adjoining
            // arcs; piece_bounds drops the second when the two lie within tolp.
            const double b0 = arc.interval[0] - r.tolp, b1 = arc.interval[1] + r.tolp;
            int32_t count = 0, st = 0;
            umcvcv(&d, &r.curve.order, r.curve.coef, &r.curve.interval[0], &r.curve.interval[1],
                   &arc.order, arc.coef, &b0, &b1, &every, &r.maxsol, &count, pairs.data(), &st);
            if (st == 1) {
                debug_text("Trop de solutions trouvees on poursuit cependant");
                continue;
            }
            if (st > 1) {
                // An arc slightly longer than eps passes the first null test but can still make
                // umcvcv fail. Up to twice eps it is skipped instead of failing the whole cut.
                if (null_segment(arc, 2.0 * eps))
                    continue;
                debug_text("Probleme issu de UMCVCV.");
                return 2;
            }
            if (st == 0)
                for (int32_t i = 0; i < count; ++i)
                    found.push_back(pairs[2 * static_cast<std::size_t>(i)]);
        }
        // Needed for the umcvcv route, which is given the full maxsol rather than the room left;
        // sweep results already fit.
        if (found.size() > static_cast<std::size_t>(room)) {
            debug_text("Nombre maximum de solutions depasse.");
            return 3;
        }
        values.insert(values.end(), found.begin(), found.end());
    }
    return 0;
}

// The piece bounds: t0, the crossings sorted, each more than tolp beyond the last value kept, and
// t1 when it is more than tolp beyond t0. A crossing within tolp of an end gives way to the end,
// so that the pieces span the curve's interval exactly whatever its sense.
void piece_bounds(const Request& r, std::vector<double>& values) {
    const auto n = static_cast<int32_t>(values.size());
    const int32_t width = 1, key = 1;
    vsheld(&n, &width, values.data(), &key);
    const double t0 = r.curve.interval[0], t1 = r.curve.interval[1];
    std::vector<double> bounds{t0};
    // With the interval [0, 10], tolp 0.1 and sorted values 0.05, 3, 3.05, 9.95, only 3 is kept,
    // and the bounds become 0, 3, 10.
    for (const double t : values)
        if (t - bounds.back() > r.tolp && t1 - t > r.tolp)
            bounds.push_back(t);
    // Otherwise t0 stays the only bound, and cut then finds no pieces.
    if (t1 - t0 > r.tolp)
        bounds.push_back(t1);
    values.swap(bounds);
}

int32_t cut(const Request& r, int32_t dim, double* res, int32_t* nres) {
    double drracpar = 0.0, eps = 0.0;
    if (tol::read_real("DRRACPAR", &drracpar) != 0 || dim < 2 || dim > largest_order ||
        r.frontier.kmax < 2 || r.frontier.kmax > largest_order || r.frontier.narc < 1 ||
        r.curve.order < 1 || r.curve.order > largest_order) {
        debug_text("Argument invalide");
        return 1;
    }
    mveps3(&eps);
    // narc and kmax are checked above because this loop reads ordsense up to narc and compares
    // each order with kmax.
    for (int32_t k = 1; k <= r.frontier.narc; ++k)
        if (const int32_t o = r.frontier.arc(k).order; o < 1 || o > r.frontier.kmax) {
            debug_text("Argument invalide");
            return 1;
        }
    // Tested before maxsol, so a curve away from the frontier succeeds with a single outside piece
    // even when maxsol is below 2.
    if (disjoint(r.box, r.curve_box)) {
        res[0] = r.curve.interval[0];
        res[1] = r.curve.interval[1];
        res[2] = -1.0;
        *nres = 1;
        return 0;
    }
    if (r.maxsol < 2) {
        debug_text("Nombre maximum de solutions depasse.");
        return 3;
    }
    if (r.maxsol > std::numeric_limits<int32_t>::max() / 2) {
        debug_text("Probleme issu de CRRQST");
        return 5;
    }
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(r.maxsol));
    if (const int32_t st = crossings(r, drracpar, eps, values); st != 0)
        return st;
    // The two ends need room as well. With maxsol 5, at most 3 crossings give 5 bounds and 4
    // pieces, which is the maxsol - 1 that res holds. The count is taken before close crossings
    // are merged.
    if (values.size() + 2 > static_cast<std::size_t>(r.maxsol)) {
        debug_text("Nombre maximum de solutions depasse.");
        return 3;
    }
    piece_bounds(r, values);

    const auto pieces = static_cast<int32_t>(values.size()) - 1;
    // The work areas keep at least one entry when there are no pieces.
    db::WorkArray<int32_t> position(std::max(pieces, 1), 10);
    db::WorkArray<double> midpoints(2 * std::max(pieces, 1), 20);
    if (position.status() != 0 || midpoints.status() != 0) {
        debug_text("Probleme issu de CRRQST");
        return 5;
    }
    for (int32_t i = 0; i < pieces; ++i) {
        // The bounds include the crossings found, up to tolp, so the position of the midpoint
        // stands for the whole piece.
        const double t = (values[i] + values[i + 1]) * 0.5;
        vpscr2(&r.curve.order, r.curve.coef, &t, midpoints.data() + 2 * i);
    }
    const int32_t d = 2;
    int32_t st = 0;
    siepf1(&r.frontier.kmax, &r.frontier.narc, r.frontier.coef2, r.frontier.interv,
           r.frontier.ordsense, r.frontier.arcbox, &d, &pieces, midpoints.data(), &r.tolp,
           position.data(), &st);
    if (st != 0) {
        debug_text("Probleme issu de SIEPF1");
        return 4;
    }
    int32_t written = 0;
    for (int32_t i = 0; i < pieces; ++i) {
        const auto p = static_cast<double>(position[i]);
        // With bounds 0, 2, 5, 9 and positions 1, 1, -1, the second piece extends the first,
        // giving (0, 5, 1) and (5, 9, -1). Exact comparison works because both sides come from
        // integers.
        if (written > 0 && res[3 * (written - 1) + 2] == p) {
            res[3 * (written - 1) + 1] = values[i + 1];
            continue;
        }
        res[3 * written] = values[i];
        res[3 * written + 1] = values[i + 1];
        res[3 * written + 2] = p;
        ++written;
    }
    *nres = written;
    return 0;
}

} // namespace
} // namespace qrk::distance

extern "C" {

void miecf1(const int32_t* kmax, const int32_t* narc, const double* coef2, const int32_t* ordsense,
            const double* interv, const double* arcbox, const double* box, const double* tolp,
            const int32_t* dim, const int32_t* order, const double* coef, const double* tint,
            const double* cbox, const int32_t* maxsol, double* res, int32_t* nres, int32_t* ier) {
    using namespace qrk::distance;
    qrk::rt::guard_status(name, ier, 5, [&] {
        const Level1Trace trace;
        // Declared after the trace, so it is destroyed first, when *ier already holds the final
        // status, and the exit trace comes last.
        const qrk::db::StatusReport report(name, ier);
        *ier = 0;
        const Request r{{*kmax, *narc, coef2, ordsense, interv, arcbox},
                        {box[0], box[1], box[2], box[3]},
                        *tolp,
                        {*order, coef, {tint[0], tint[1]}},
                        from_six({cbox, 6}),
                        *maxsol};
        *ier = cut(r, *dim, res, nres);
    });
}
}
