// Local characteristics of composite curves and length metrics of curves and grid surfaces.
#include "analysis/normals_curvatures.h"

#include <array>
#include <cmath>

#include "analysis/patch_normals_eval.h"
#include "analysis/surface_curvatures.h"
#include "eval/arc_length.h"
#include "eval/curve_eval.h"
#include "eval/grid_eval.h"
#include "eval/iso_curves.h"
#include "eval/memo_registry.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/local_chars.h"
#include "platform/math/reexpress.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

// ---- normals -------------------------------------------------------------------------------

struct GridNormalMemo {
    // Label of the grid the next five fields belong to. A grid can stay remembered with rank 0, in
    // which case its lists are reused but the patch has to be located again.
    int32_t grid = 0; // 0 when empty
    int32_t patches = 0;
    int32_t lpru = 0;
    int32_t lprv = 0;
    // Patches in one row along U. It turns the column and row found in the two parameter lists
    // into a patch rank.
    int32_t columns = 0;
    int32_t rank = 0; // 0 when no patch is remembered
    int32_t patch = 0;
    // Global span of the remembered patch in U and V, taken from the grid's parameter lists.
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    // Start of the patch's own parameters. With ru and rv (patch parameter per unit of global
    // parameter) they map a global point onto the patch.
    double ua = 0, va = 0;
    double ru = 0, rv = 0;

    // Resetting these two is enough: the reuse test needs a matching grid and a non-zero rank, and
    // the other fields are rewritten before they are read again.
    void clear() {
        grid = 0;
        rank = 0;
    }
    bool holds_entries() const { return grid != 0 || rank != 0; }
    // One stale label among the five spoils the whole entry, since the spans and ratios were
    // derived from those records.
    void forget_from(int32_t position) {
        if (grid >= position || patches >= position || lpru >= position || lprv >= position ||
            patch >= position)
            clear();
    }
};

eval::LabelMemo<GridNormalMemo> grid_normal{"SPONML", eval::StoreNotes::noted};

// Codes 100 and 200 say why no normal exists and reach the caller unchanged. Other non-zero codes,
// negative ones included, become 1.
int32_t kernel_status(int32_t st) {
    return st == 100 || st == 200 ? st : (st != 0 ? 1 : 0);
}

// The normal at (u, v) on the patch the memo has located.
int32_t located_normal(const GridNormalMemo& m, int32_t dimension, const double* tol, double u,
                       double v, double space_tol, const int32_t* orders, double* out) {
    // Linear map from the global span to the patch's own parameters. With span [2, 4], patch start
    // 0 and ru = 0.5, u = 3 gives lu = 0 + 0.5 x (3 - 2) = 0.5.
    const double lu = m.ua + m.ru * (u - m.u0), lv = m.va + m.rv * (v - m.v0);
    const double tols[2] = {tol[0], space_tol};
    int32_t st = 0;
    mponmk(&m.patch, &lu, &lv, orders, &dimension, tols, out, &st);
    return kernel_status(st);
}

// Finds the patch holding (u, v) in three ways, cheapest first: the memo itself, the location kept
// by the grid evaluator, then a search of both parameter lists. All three leave the memo filled
// for located_normal.
int32_t grid_normal_at(int32_t dimension, int32_t grid, const double* tol, double u, double v,
                       double space_tol, const int32_t* orders, double* out) {
    GridNormalMemo& m = grid_normal;
    // The bounds are strict, so a point on a border between patches is located anew and the search
    // decides which patch owns it.
    const bool inside =
        m.grid == grid && m.rank != 0 && m.u0 < u && u < m.u1 && m.v0 < v && v < m.v1;
    if (!inside) {
        grid_normal.note_store();
        // The grid evaluator that has just located the same point holds all that the location
        // below would read.
        if (eval::LocatedGridPatch kept; eval::located_grid_patch(grid, u, v, tol, &kept)) {
            // Fills the same fields as the search below, so a later call cannot tell which way the
            // memo was loaded and may reuse the lists for another patch of this grid.
            m.grid = grid;
            m.patches = kept.patches;
            m.lpru = kept.lists[0];
            m.lprv = kept.lists[1];
            m.columns = kept.columns;
            m.rank = kept.number;
            m.patch = kept.label;
            m.ua = kept.box[0];
            m.va = kept.box[2];
            m.ru = kept.ratio[0];
            m.rv = kept.ratio[1];
            m.u0 = kept.span[0];
            m.u1 = kept.span[1];
            m.v0 = kept.span[2];
            m.v1 = kept.span[3];
            return located_normal(m, dimension, tol, u, v, space_tol, orders, out);
        }
        // The old grid is dropped before its fields are overwritten, and the new label is set
        // after the four reads have succeeded. A failed read therefore leaves an empty memo, not a
        // mix of two grids.
        if (m.grid != grid) {
            m.grid = 0;
            m.rank = 0;
            if (pile::read_int(grid, "IDEN_ASSO", &m.patches) != 0 ||
                pile::read_int(grid, "IDEN_LPRU", &m.lpru) != 0 ||
                pile::read_int(grid, "IDEN_LPRV", &m.lprv) != 0 ||
                pile::read_int(m.patches, "GRILLE__U", &m.columns) != 0)
                return 1;
            m.grid = grid;
        }
        int32_t i = 0, j = 0, st = 0;
        double bu[2], bv[2];
        splpi2(&m.lpru, &u, &tol[0], &i, bu, &st);
        // Status 2 is accepted like 0: the interval returned with it is used as it stands.
        if (st != 0 && st != 2)
            return 1;
        splpi2(&m.lprv, &v, &tol[1], &j, bv, &st);
        if (st != 0 && st != 2)
            return 1;
        // Guards the divisions below. As the remembered patch has not been touched yet, a failure
        // here leaves it usable for the next point.
        if (bu[1] - bu[0] < 1e-12 || bv[1] - bv[0] < 1e-12)
            return 1;
        // Ranks start at 1 and run along U first. With 4 columns, column i = 3 of row j = 2 gives
        // (2 - 1) x 4 + 3 = 7.
        const int32_t rank = (j - 1) * m.columns + i;
        // The same rank comes back when a point lies on the border of the remembered patch; its
        // limits and ratios still hold and are not read again.
        if (rank != m.rank) {
            // m.patch is about to be overwritten, so the rank stays 0 until the limits are in.
            // After a failed read the grid and its lists remain, without a patch.
            m.rank = 0;
            double limits[4] = {0, 0, 0, 0};
            if (pile::read_constituents(m.patches, rank, 1, &m.patch) != 0 ||
                pile::read_patch_limits(m.patch, limits) != 0)
                return 1;
            m.ua = limits[0];
            m.va = limits[2];
            // Patch limits [0, 1] over a global span [2, 4] give a ratio of 1 / 2 = 0.5.
            m.ru = (limits[1] - m.ua) / (bu[1] - bu[0]);
            m.rv = (limits[3] - m.va) / (bv[1] - bv[0]);
            m.rank = rank;
        }
        m.u0 = bu[0];
        m.u1 = bu[1];
        m.v0 = bv[0];
        m.v1 = bv[1];
    }
    return located_normal(m, dimension, tol, u, v, space_tol, orders, out);
}

// Chooses by the record's tag. A grid needs its patch located first, while the four patch kinds
// take (u, v) directly as their own parameters. Only tol[0] goes to the kernel, as tol[1] serves
// the location in V on a grid.
int32_t normal_of(int32_t record, double u, double v, const double* tol, const int32_t* orders,
                  int32_t dimension, double space_tol, double* out) {
    eval::Tag tag;
    if (read_tag(record, tag) != 0)
        return 1;
    if (tag.is("SCA"))
        return grid_normal_at(dimension, record, tol, u, v, space_tol, orders, out);
    if (!tag.is("CAR") && !tag.is("CAL") && !tag.is("FAC") && !tag.is("ECA"))
        return 2;
    const double tols[2] = {tol[0], space_tol};
    int32_t st = 0;
    mponmk(&record, &u, &v, orders, &dimension, tols, out, &st);
    return kernel_status(st);
}

// Takes the normal and the raw curvatures from two separate evaluations, then fixes the signs in a
// set order: curvatures with normal, then d2, then d1, each step relying on the one before.
int32_t principal_curvatures(int32_t record, double u, double v, const double* tol,
                             double space_tol, double* normal, double* k1, double* k2, double* d1,
                             double* d2) {
    double ddspanul = 0.0, percent = 0.0;
    if (tol::read_real("DDSPANUL", &ddspanul) != 0 || tol::read_real("KPERCENT", &percent) != 0)
        return 3;
    const int32_t orders[2] = {0, 0};
    // The kernel's 100 and 200 are not passed on here: a missing normal of whatever cause gives 1.
    if (normal_of(record, u, v, tol, orders, 3, space_tol, normal) != 0)
        return 1;
    double p1[2], p2[2];
    int32_t st = 0;
    scurpr(&record, &u, &v, &tol[0], &space_tol, &percent, k1, k2, p1, p2, d1, d2, &st);
    if (st > 0)
        return 2;
    // Saved now because st is reused by the angle call below, which would lose the umbilic
    // warning.
    const int32_t status = st == -1 ? -1 : 0;
    // With k1 = 0.5 and k2 = -2 the sum is -1.5, so they become -0.5 and 2 and the normal turns
    // over. The order by absolute value is unchanged. A sum of exactly 0 is left alone.
    if (*k1 + *k2 < 0.0) {
        *k1 = -*k1;
        *k2 = -*k2;
        for (int r = 0; r < 3; ++r)
            normal[r] = -normal[r];
    }
    // The sign is judged in parameter space but applied to the space vector: p2 = (-0.6, 0.8)
    // negates d2. The v component decides when u is too near 0 for its sign to mean anything.
    const double c = std::fabs(p2[0]) < ddspanul ? p2[1] : p2[0];
    if (c < 0.0)
        for (int r = 0; r < 3; ++r)
            d2[r] = -d2[r];
    double w[3], degrees = 0.0, radians = 0.0;
    // Uses the normal and d2 with their final signs, so it has to follow both corrections. With N
    // = (0, 0, 1) and d2 = (0, 1, 0), w is (-1, 0, 0), and a d1 of (1, 0, 0) is turned round.
    pvec(normal, d2, w);
    const int32_t three = 3;
    mangle(&three, w, d1, &degrees, &radians, &st);
    if (st != 0)
        return 3;
    // d1 lies either along w or against it, so the angle is near 0 or near pi and a coarse
    // threshold separates the two.
    if (radians > 0.01)
        for (int r = 0; r < 3; ++r)
            d1[r] = -d1[r];
    return status;
}

// ---- characteristics ------------------------------------------------------------------------

struct CharacteristicsMemo {
    // -1 marks an empty memo; 0 is not used for this because sprscr takes it as the request to
    // empty.
    int32_t curve = -1;
    int32_t rank = 0;
    int32_t constituent = 0;
    int32_t d = 0;
    int32_t n = 0;
    math::SpaceCurveBlock block{}; // reversed already for COD_ORIEN -1
    // Limits as stored on the constituent. They are not exchanged when the block is reversed, so
    // characteristics_at has to do that itself.
    double a = 0.0;
    double b = 0.0;
    int32_t orientation = 1;

    void clear() { curve = -1; }
    bool holds_entries() const { return curve != -1; }
    void forget_from(int32_t position) {
        if (curve >= position || constituent >= position)
            clear();
    }
};

eval::LabelMemo<CharacteristicsMemo> characteristics{"SPRSCR", eval::StoreNotes::noted};

// Loads constituent k of the curve into the memo, ready to evaluate in the direction of travel.
// The limits and the block are each taken from an evaluator's memo when it holds them, and read
// from the records otherwise.
int32_t load_characteristics(int32_t curve, int32_t k) {
    CharacteristicsMemo& m = characteristics;
    if (m.curve == curve && m.rank == k)
        return 0;
    // The block is filled in place below, so the entry is invalid from here until the curve label
    // is set again at the end.
    m.curve = -1;
    eval::ConstituentLimits limits;
    // The location just made for this rank has read the same constituent data.
    const bool located = eval::located_constituent(curve, k, &limits.label, &limits.a, &limits.b,
                                                   &limits.orientation);
    // The point just evaluated has usually read the same block into the evaluator's memo.
    if ((!located && !eval::read_constituent_limits(curve, k, limits)) ||
        (!eval::cached_curve_block(limits.label, m.block, m.d, m.n) &&
         eval::read_curve_block(limits.label, m.block, m.d, m.n) != eval::BlockRead::ok) ||
        m.d > 3)
        return 2;
    if (limits.orientation < 0) {
        // The same numbers run backwards: Q(s) = P(a + b - s) over [b, a].
        const double from[2] = {limits.a, limits.b}, to[2] = {limits.b, limits.a};
        int32_t st = 0;
        // Source and target are the same block. If this fails the block may be altered, but the
        // label of -1 keeps it from being reused. For limits [0, 2], Q(0.5) is P(1.5).
        mfmcb2(&m.d, &m.n, m.block.data(), &m.d, from, m.block.data(), to, &st);
        if (st != 0)
            return 2;
    }
    characteristics.note_store();
    m.a = limits.a;
    m.b = limits.b;
    m.orientation = limits.orientation;
    m.constituent = limits.label;
    // Set after everything else is in place, since this label is what makes the entry count as
    // loaded.
    m.curve = curve;
    m.rank = k;
    return 0;
}

// Locates t on the curve, loads the constituent found, and evaluates its block at the matching
// parameter. Failures before the kernel call return 3 for the location and 2 for the data.
int32_t characteristics_at(int32_t curve, double t, double tol, int32_t mask, int32_t* order,
                           double* tangent, double* normal, double* binormal, double* curvature,
                           double* third, int32_t* flags) {
    double eps = 0.0;
    meps1(&eps);
    int32_t k = 0, position = 0, st = 0;
    double u = 0.0;
    spscip(&curve, &t, &tol, &k, &u, &position, &st);
    if (st != 0)
        return 3;
    if (load_characteristics(curve, k) != 0)
        return 2;
    const CharacteristicsMemo& m = characteristics;
    double at = u, interval[2] = {m.a, m.b};
    // A reversed block holds Q, where the point P(u) sits at a + b - u: for limits [0, 2], u = 1.5
    // belongs at 0.5. The interval is given as [b, a] to match the one the block was reversed
    // onto.
    if (m.orientation < 0) {
        const double limits[2] = {m.a, m.b};
        const int32_t backwards = -1;
        stulug(limits, limits, &backwards, &u, &at, &st);
        if (st != 0)
            return 2;
        interval[0] = m.b;
        interval[1] = m.a;
    }
    mprcrb(&m.d, &m.n, m.block.data(), &at, interval, &mask, &eps, order, tangent, normal, binormal,
           curvature, third, flags, &st);
    if (st == -1 || st == -2 || st == 1 || st == 2)
        return st;
    return 0;
}

// ---- length metric of a composite curve ------------------------------------------------------

struct InverseLengths {
    // Parallel to inverse: the same position in both arrays describes one constituent. Positions
    // from filled upwards hold nothing valid.
    std::array<int32_t, 20> labels{};
    std::array<double, 20> inverse{};
    int32_t filled = 0;
    int32_t last = -1; // position of the last inserted entry

    void clear() {
        filled = 0;
        last = -1;
    }
    bool holds_entries() const { return filled > 0; }
};

eval::LabelMemo<InverseLengths> inverse_lengths{"SMTSCR", eval::StoreNotes::noted};

// 1 / L of a constituent, from the memo or its stored (or measured) length.
int32_t inverse_length(int32_t constituent, double* inverse) {
    InverseLengths& m = inverse_lengths;
    // From the last inserted entry down, then round from the end of the filled entries.
    for (int32_t i = 0; i < m.filled; ++i) {
        // Adding m.filled keeps the position non-negative, as % can give a negative result. With
        // 20 filled and last = 2 the positions tried are 2, 1, 0, 19, 18 and so on.
        const int32_t p = ((m.last - i) % m.filled + m.filled) % m.filled;
        if (m.labels[p] == constituent) {
            *inverse = m.inverse[p];
            return 0;
        }
    }
    double length = 0.0;
    if (pile::read_real(constituent, "DBL__LONG", &length) != 0)
        return 1;
    // Written as a negation so that a NaN counts as not computed, like zero or a negative value.
    // The same form after the measurement protects the division 1 / length.
    if (!(length > 0.0)) {
        double tol = 0.0, error = 0.0;
        int32_t flag = 0, st = 0;
        if (tol::read_real("DRRACSPA", &tol) != 0)
            return 1;
        vlnmg0(&constituent, &tol, &length, &error, &flag, &st);
        if (st != 0 || !(length > 0.0))
            return 1;
    }
    inverse_lengths.note_store();
    // last starts at -1, so the first entry goes to position 0. After position 19 it wraps to 0
    // and overwrites the oldest entry. The 20 has to agree with the size of both arrays.
    m.last = (m.last + 1) % 20;
    m.labels[m.last] = constituent;
    m.inverse[m.last] = 1.0 / length;
    if (m.filled < 20)
        ++m.filled;
    *inverse = 1.0 / length;
    return 0;
}

// For a span [2, 5] on a constituent of length 6 the metric is 3 x (1 / 6) = 0.5, which bounds of
// [0.1, 0.4] would bring down to 0.4. The metric is left unwritten on failure.
int32_t curve_metric(int32_t curve, double t, double tol, const double* bounds, double* metric) {
    int32_t k = 0, position = 0, cod_param = 0, constituent = 0, orientation = 1, st = 0;
    double u = 0.0, span[2] = {0, 0}, limits[2] = {0, 0};
    spsci2(&curve, &t, &tol, &k, &u, &position, span, &cod_param, limits, &constituent,
           &orientation, &st);
    // The location status goes up untranslated, so a caller can meet values other than 1 here.
    if (st != 0)
        return st;
    double inverse = 0.0;
    if (inverse_length(constituent, &inverse) != 0)
        return 1;
    // The absolute value keeps the metric positive should the span be given in descending order.
    // The upper bound is tested first and wins if the two bounds cross.
    const double m = std::fabs(span[1] - span[0]) * inverse;
    *metric = m >= bounds[1] ? bounds[1] : m <= bounds[0] ? bounds[0] : m;
    return 0;
}

// ---- length metrics of a grid surface --------------------------------------------------------

struct GridIsoCurves {
    int32_t surface = 0;
    double u0 = 0.0, du = 0.0, v0 = 0.0, dv = 0.0; // steps of a tenth
    std::array<int32_t, 11> at_u{};                // iso-curves at U = U0 + k du, along V
    std::array<int32_t, 11> at_v{};                // iso-curves at V = V0 + k dv, along U
};

// The entries name iso-curves written for them, so a release empties the memo whole.
struct GridMemo {
    std::array<GridIsoCurves, 20> entries;
    int32_t filled = 0;
    int32_t last = -1;

    // Forgets the entries without touching the iso-curve records they name.
    void clear() {
        filled = 0;
        last = -1;
    }
    bool holds_entries() const { return filled > 0; }
};

eval::LabelMemo<GridMemo> grids{"SMTSCA", eval::StoreNotes::noted};

// The 11 iso-curves of one direction as composite curves on the other direction's list.
int32_t iso_curves(int32_t surface, int32_t direction, double start, double step,
                   std::array<int32_t, 11>& out) {
    // A curve at constant U runs along V, so direction 1 takes the V list as its parameters and
    // direction 2 the U list. This lets curve_metric be called on it with the surface's own global
    // parameter.
    int32_t lpr = 0;
    if (pile::read_int(surface, direction == 1 ? "IDEN_LPRV" : "IDEN_LPRU", &lpr) != 0)
        return 1;
    // Both ends are included: start 0 and step 0.5 give 0, 0.5, ... up to 5.
    for (int k = 0; k <= 10; ++k) {
        const double value = start + k * step;
        int32_t lcb = 0, st = 0;
        vexis2(&surface, &direction, &value, &lcb, &st);
        if (st != 0)
            return 1;
        vwrscr(&lpr, &lcb, &out[k], &st);
        if (st != 0)
            return 1;
    }
    return 0;
}

// Returns a pointer into the memo, good until that entry is replaced or the memo is emptied, so it
// is meant for immediate use. A surface not yet held costs 22 iso-curves.
int32_t grid_entry(int32_t surface, const GridIsoCurves** entry) {
    GridMemo& m = grids;
    for (int32_t i = 0; i < m.filled; ++i) {
        const int32_t p = ((m.last - i) % m.filled + m.filled) % m.filled;
        if (m.entries[p].surface == surface) {
            *entry = &m.entries[p];
            return 0;
        }
    }
    // Built apart from the memo, so a failure halfway through the curves neither overwrites an
    // older surface nor leaves a partial entry.
    GridIsoCurves e;
    double first[2] = {0, 0}, last[2] = {0, 0};
    int32_t st = 0;
    vrdcex(&surface, first, last, &st);
    if (st != 0)
        return st == 2 ? 2 : 1;
    e.u0 = first[0];
    e.du = (last[0] - first[0]) / 10.0;
    e.v0 = first[1];
    e.dv = (last[1] - first[1]) / 10.0;
    if (iso_curves(surface, 1, e.u0, e.du, e.at_u) != 0 ||
        iso_curves(surface, 2, e.v0, e.dv, e.at_v) != 0)
        return 1;
    e.surface = surface;
    grids.note_store();
    m.last = (m.last + 1) % 20;
    m.entries[m.last] = e;
    if (m.filled < 20)
        ++m.filled;
    *entry = &m.entries[m.last];
    return 0;
}

// The rank (0 to 10) of the tenth nearest to x; the last wins a tie with the best of the first
// ten.
int nearest_tenth(double x, double start, double step) {
    // In the loop a tie keeps the lower rank, while the last test lets 10 win. With start 0 and
    // step 1, x = 2.5 gives 2 but x = 9.5 gives 10. Values outside the range fall to the nearer
    // end, and a zero step gives 10.
    int best = 0;
    for (int k = 1; k < 10; ++k)
        if (std::fabs(x - (start + k * step)) < std::fabs(x - (start + best * step)))
            best = k;
    return std::fabs(x - (start + 10 * step)) <= std::fabs(x - (start + best * step)) ? 10 : best;
}

int32_t grid_metrics(int32_t surface, double u, double v, double tol_u, double tol_v,
                     const double* bounds, double* metric_u, double* metric_v) {
    const GridIsoCurves* e = nullptr;
    const int32_t st = grid_entry(surface, &e);
    if (st != 0)
        return st;
    // The roles cross over: v picks the curve and u is the parameter along it for the metric in U,
    // and the reverse for V. Any failure of curve_metric becomes 1, and metric_u may already be
    // written when the V part fails.
    if (curve_metric(e->at_v[nearest_tenth(v, e->v0, e->dv)], u, tol_u, bounds, metric_u) != 0 ||
        curve_metric(e->at_u[nearest_tenth(u, e->u0, e->du)], v, tol_v, bounds, metric_v) != 0)
        return 1;
    return 0;
}

} // namespace
} // namespace qrk::analysis

using namespace qrk::analysis;

extern "C" {

// Called on a grid, this fills the same memo as sponml, but it has no label 0 branch: emptying
// that memo goes through sponml.
void sponmk(const int32_t* record, const double* u, const double* v, const double* tol,
            const int32_t* orders, const int32_t* dimension, const double* space_tol, double* out,
            int32_t* status) {
    qrk::rt::guard_status("SPONMK", status, 1, [&] {
        qrk::db::RoutineTrace trace("SPONMK");
        *status = normal_of(*record, *u, *v, tol, orders, *dimension, *space_tol, out);
        qrk::db::report_failure("SPONMK", *status);
    });
}

void sponml(const int32_t* dimension, const int32_t* grid, const double* tol, const double* u,
            const double* v, const double* space_tol, const int32_t* orders, double* out,
            int32_t* status) {
    qrk::rt::guard_status("SPONML", status, 1, [&] {
        *status = 0;
        // Tested before the other inputs are dereferenced, so an emptying call uses only the label
        // and the status. The trace is not opened for it either.
        if (*grid == 0) {
            grid_normal.clear();
            return;
        }
        qrk::db::RoutineTrace trace("SPONML");
        *status = grid_normal_at(*dimension, *grid, tol, *u, *v, *space_tol, orders, out);
        qrk::db::report_failure("SPONML", *status);
    });
}

void sprmg2(const int32_t* record, const double* u, const double* v, const double* tol,
            const double* space_tol, double* normal, double* k1, double* k2, double* d1, double* d2,
            int32_t* status) {
    qrk::rt::guard_status("SPRMG2", status, 1, [&] {
        qrk::db::RoutineTrace trace("SPRMG2");
        *status = principal_curvatures(*record, *u, *v, tol, *space_tol, normal, k1, k2, d1, d2);
        qrk::db::report_failure("SPRMG2", *status);
    });
}

void sprscr(const int32_t* curve, const double* t, const double* tol, const int32_t* mask,
            int32_t* order, double* tangent, double* normal, double* binormal, double* curvature,
            double* third, int32_t* flags, int32_t* status) {
    qrk::rt::guard_status("SPRSCR", status, 1, [&] {
        *status = 0;
        // Returns with the 0 set above and leaves the output arguments untouched.
        if (*curve == 0) {
            characteristics.clear();
            return;
        }
        qrk::db::RoutineTrace trace("SPRSCR");
        *status = characteristics_at(*curve, *t, *tol, *mask, order, tangent, normal, binormal,
                                     curvature, third, flags);
        qrk::db::report_failure("SPRSCR", *status);
    });
}

void smtscr(const int32_t* curve, const double* t, const double* tol, const double* bounds,
            double* metric, int32_t* status) {
    qrk::rt::guard_status("SMTSCR", status, 1, [&] {
        *status = 0;
        // Empties the lengths gathered by smtsca as well, since its iso-curves are measured
        // through the same memo.
        if (*curve == 0) {
            inverse_lengths.clear();
            return;
        }
        qrk::db::RoutineTrace trace("SMTSCR");
        *status = curve_metric(*curve, *t, *tol, bounds, metric);
        qrk::db::report_failure("SMTSCR", *status);
    });
}

void smtsca(const int32_t* surface, const double* u, const double* v, const double* tol_u,
            const double* tol_v, const double* bounds, double* metric_u, double* metric_v,
            int32_t* status) {
    qrk::rt::guard_status("SMTSCA", status, 1, [&] {
        *status = 0;
        // Empties the iso-curve memo alone; the lengths of their constituents stay until smtscr is
        // called with label 0.
        if (*surface == 0) {
            grids.clear();
            return;
        }
        qrk::eval::LevelTrace trace("SMTSCA", 3);
        *status = grid_metrics(*surface, *u, *v, *tol_u, *tol_v, bounds, metric_u, metric_v);
        qrk::db::report_failure("SMTSCA", *status);
    });
}

} // extern "C"
