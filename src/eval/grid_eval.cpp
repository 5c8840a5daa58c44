// Grid surface evaluators with their caches.
#include "eval/grid_eval.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "eval/memo_registry.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/layout.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/patch_blocks.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/ranges.h"

namespace qrk::eval {
namespace {

using math::max_coefficients;
// Evaluates points and partial derivatives on surfaces made of a grid of patches. Unless the point
// lies inside the patch already held, the parameter lists give an interval in U and in V, the two
// indices give a patch number, and that patch is loaded. It is evaluated at local parameters, and
// derivatives are scaled back to the grid's parameters. mpogr2, mpogr3, mposca and mpo2id keep
// separate memos, which a 0 label empties; mpo2id evaluates through mpogr3 and so moves that memo
// too. The located and kept functions answer from mpogr2's memo alone.
constexpr std::size_t patch_area = 3 * max_coefficients * max_coefficients;
// Span widths are the divisors of load_patch's ratios, so this floor keeps those divisions away
// from zero.
constexpr double narrowest_span = 1e-12;

// A located patch of a grid: its spans, limits, ratios and block.
struct LoadedPatch {
    int32_t number = 0; // 0: none loaded
    int32_t label = 0;
    // The arguments of the location that found it: (u, v) and the tolerances in U and V.
    std::array<double, 4> located{};
    // Ordered U low, U high, V low, V high, which is why direction dir starts at index 2 * dir.
    // The span is in the grid's parameters, the box in the patch's own.
    double span[4] = {0.0, 0.0, 0.0, 0.0};
    double box[4] = {0.0, 0.0, 0.0, 0.0};
    // Box width over span width in U and in V; it converts parameters and scales derivatives.
    double ratio[2] = {1.0, 1.0};
    int32_t d = 0;
    int32_t nu = 0;
    int32_t nv = 0;
    std::array<double, patch_area> block{};

    // The local parameter of global value x in direction dir (0: U, 1: V).
    double local(int dir, double x) const {
        // With a span of 2 to 4 and a box of 0 to 1 the ratio is 0.5, so x = 3 gives (3 - 2) * 0.5
        // + 0 = 0.5.
        return (x - span[2 * dir]) * ratio[dir] + box[2 * dir];
    }
    // The derivative of orders (i, j), not both 0, at the local (lu, lv): its first d
    // components, scaled from the patch's limits to the grid's spans.
    void derivative(double lu, double lv, const int32_t orders[2], int32_t d, double* values) const;
    // Strict comparisons send a value on a border back to the parameter lists, which then choose
    // the interval.
    bool strictly_inside(double u, double v) const {
        return number != 0 && span[0] < u && u < span[1] && span[2] < v && v < span[3];
    }
};

// std::pow(x, k) for the order k of a derivative: x^0, x^1 and 1^k, the usual cases, are exact
// without the call.
double order_power(double x, int32_t k) {
    return k == 0 || x == 1.0 ? 1.0 : k == 1 ? x : std::pow(x, k);
}

// The parameter d hides the member: the block is read with this->d, while the scaling covers the
// caller's d. Both callers have checked that the two agree.
void LoadedPatch::derivative(double lu, double lv, const int32_t orders[2], int32_t d,
                             double* values) const {
    mdrvpk(&this->d, &nu, &nu, &nv, block.data(), &lu, &lv, &orders[0], &orders[1], values);
    // Chain rule: each derivation in a direction brings one factor of its ratio. Orders (2, 1)
    // with ratios 0.5 and 3 give 0.25 * 3 = 0.75.
    const double scale = order_power(ratio[0], orders[0]) * order_power(ratio[1], orders[1]);
    for (int32_t r = 0; r < d; ++r)
        values[r] *= scale;
}

// Locates a value in a list for the grid evaluators: the interval and its bounds, refusing
// spans narrower than 1e-12.
bool locate_span(int32_t list, double x, double tol, int32_t* index, double* lo, double* hi) {
    // The outputs are written only on success, so a refused location leaves the caller's index and
    // bounds as they were.
    ListInterval found;
    if (locate_interval(list, x, tol, found) != 0 || found.hi - found.lo < narrowest_span)
        return false;
    *index = found.i;
    *lo = found.lo;
    *hi = found.hi;
    return true;
}

// Reads patch number of the list (or grid) into p; false on any failure.
bool load_patch(int32_t list, int32_t number, const double span[4], LoadedPatch& p) {
    int32_t label = 0;
    // Marked as not loaded before anything is overwritten, so a read that fails halfway cannot
    // leave a mix of two patches that passes for a loaded one.
    p.number = 0;
    // The counts need their own test because the area bounds only their product with d: a long,
    // thin patch may fit and still exceed the limit in one direction, which the fixed layout in
    // line_values relies on.
    if (pile::read_constituents(list, number, 1, &label) != 0 ||
        pile::read_patch_limits(label, p.box) != 0 ||
        read_patch_block(label, p.block, p.d, p.nu, p.nv) != BlockRead::ok ||
        p.nu > max_coefficients || p.nv > max_coefficients)
        return false;
    p.label = label;
    for (int q = 0; q < 4; ++q)
        p.span[q] = span[q];
    p.ratio[0] = (p.box[1] - p.box[0]) / (span[1] - span[0]);
    p.ratio[1] = (p.box[3] - p.box[2]) / (span[3] - span[2]);
    p.number = number;
    return true;
}

// The grid label and the patch number are the marks of validity. clear resets just these two; the
// other fields then hold old values until the next load.
struct GridMemo {
    int32_t grid = 0;
    int32_t patches = 0; // patch list (mpogr2) or the grid itself (mpogr3)
    int32_t lists[2] = {0, 0};
    int32_t columns = 0;
    LoadedPatch patch;

    void clear() {
        grid = 0;
        patch.number = 0;
    }
    bool holds_entries() const { return grid != 0 || patch.number != 0; }
    void forget_from(int32_t position) {
        // One released label among the grid, its patch holder and its lists is enough to drop
        // everything, since the kept patch was found through all of them.
        if (grid >= position || patches >= position || lists[0] >= position || lists[1] >= position)
            clear();
    }
};

// Empty fields are -1, below any position from 0 up, so forget_from leaves an empty memo alone.
struct ListsMemo {
    int32_t grid = -1;
    int32_t patches = -1;
    int32_t lists[2] = {-1, -1};

    void clear() { *this = {}; }
    bool holds_entries() const { return grid != -1; }
    void forget_from(int32_t position) {
        if (grid >= position || patches >= position || lists[0] >= position || lists[1] >= position)
            clear();
    }
};

// The grids are read one at a time, when first asked for, and 0 marks one not read yet. clear
// resets the record alone, because mpo2id replaces the whole structure when it takes a new record.
struct TripleMemo {
    int32_t record = 0;
    int32_t lists[2] = {0, 0};
    int32_t grids[3] = {0, 0, 0};

    void clear() { record = 0; }
    bool holds_entries() const { return record != 0; }
    void forget_from(int32_t position) {
        // The test on record comes first because clear leaves old labels in lists and grids, and
        // those must not count as entries.
        if (record != 0 && (record >= position || lists[0] >= position || lists[1] >= position ||
                            grids[0] >= position || grids[1] >= position || grids[2] >= position))
            clear();
    }
};

// Registered in this order, the order in which the flush empties them.
LabelMemo<GridMemo> point_memo{"MPOGR2", StoreNotes::noted};
LabelMemo<GridMemo> orders_memo{"MPOGR3", StoreNotes::noted};
LabelMemo<TripleMemo> triple_memo{"MPO2ID", StoreNotes::noted};
LabelMemo<ListsMemo> line_memo{"MPOSCA", StoreNotes::noted};

// Locates (u, v) in the memo's grid and loads its patch unless it is the loaded one.
bool relocate(GridMemo& m, double u, double tol_u, double v, double tol_v) {
    int32_t iu = 0, iv = 0;
    double span[4];
    if (!locate_span(m.lists[0], u, tol_u, &iu, &span[0], &span[1]) ||
        !locate_span(m.lists[1], v, tol_v, &iv, &span[2], &span[3]))
        return false;
    // Patches are numbered from 1, U running fastest: with 4 columns, iu = 3 and iv = 2 give (2 -
    // 1) * 4 + 3 = 7.
    const int32_t number = (iv - 1) * m.columns + iu;
    // A border point can lead back to the patch already held, whose block is then not read again.
    if (number == m.patch.number) {
        for (int q = 0; q < 4; ++q)
            m.patch.span[q] = span[q];
    } else if (!load_patch(m.patches, number, span, m.patch)) {
        return false;
    }
    // Recorded only after a successful location. A point that place accepts without one leaves the
    // earlier arguments here, so they may belong to an older point than the last one evaluated.
    m.patch.located = {u, v, tol_u, tol_v};
    return true;
}

// Finds (or keeps) the patch of (u, v); false on any failure or a patch dimension other than d.
bool place(GridMemo& m, double u, double tol_u, double v, double tol_v, int32_t d) {
    // Inside the held spans no list is searched, and the tolerances play no part.
    if (!m.patch.strictly_inside(u, v) && !relocate(m, u, tol_u, v, tol_v))
        return false;
    // Tested on both paths, since the caller may ask for another dimension while the patch stays
    // the same.
    return m.patch.d == d;
}

// mpogrl's per-call state: the line's span and the current patch's iso-parameter curve.
struct LineState {
    LoadedPatch patch;
    std::array<double, 3 * max_coefficients> iso{};
    int32_t iso_count = 0;
};

// Holds one parameter at w and runs the other through t. Each patch met is reduced to its curve at
// w, which serves every following parameter of the same span, so values grouped by span cost the
// fewest loads. Returns 0, or 1 at the first failure, when the values of earlier parameters have
// already been written.
int32_t line_values(int32_t patches, const int32_t* lists, int32_t direction, double w,
                    double tol_w, int32_t n, const double* t, const double* eps,
                    const int32_t* orders, double* values) {
    int32_t columns = 0;
    if ((direction != 1 && direction != 2) || pile::read_int(patches, "GRILLE__U", &columns) != 0)
        return 1;
    // c is the direction held at w and e the one that t runs along: direction 1 gives c = 0 and e
    // = 1, so U is fixed and V varies.
    const int c = direction - 1, e = 1 - c;
    int32_t fixed_index = 0;
    double fixed_span[2];
    if (!locate_span(lists[c], w, tol_w, &fixed_index, &fixed_span[0], &fixed_span[1]))
        return 1;
    const int32_t across = orders[c], along = orders[e];
    // Static storage keeps the large blocks off the stack, but all calls share it, so two must not
    // run at once. Resetting the number means that no patch carries over from an earlier call.
    static LineState state;
    state.patch.number = 0;
    bool located = false;
    double lo = 0.0, hi = 0.0;
    for (int32_t p = 0; p < n; ++p) {
        // The located flag forces a location for the first parameter, when lo and hi are not yet
        // real bounds.
        if (!located || !rt::inside(t[p] + eps[p], lo, hi)) {
            int32_t index = 0;
            if (!locate_span(lists[e], t[p], eps[p], &index, &lo, &hi))
                return 1;
            located = true;
            double span[4];
            span[2 * c] = fixed_span[0];
            span[2 * c + 1] = fixed_span[1];
            span[2 * e] = lo;
            span[2 * e + 1] = hi;
            // Puts the fixed and the running index back in U, V order for the patch number.
            const int32_t iu = c == 0 ? fixed_index : index, iv = c == 0 ? index : fixed_index;
            LoadedPatch& patch = state.patch;
            // The dimension must be 3 because the curve area and the output both hold three reals
            // per entry.
            if (!load_patch(patches, (iv - 1) * columns + iu, span, patch) || patch.d != 3)
                return 1;
            constexpr int32_t ld = 3, lu = max_coefficients, lv = max_coefficients;
            // Rearranges the block in place, from its packed d x nu x nv form to the fixed
            // dimensions that mexis2 is given. The block is no longer packed afterwards, so this
            // patch must not be handed to code that expects the packed form, such as
            // LoadedPatch::derivative.
            mfmca8(&patch.d, &patch.nu, &patch.nv, &ld, &lu, &lv, patch.block.data(),
                   patch.block.data());
            const double fixed = patch.local(c, w);
            mexis2(&ld, &lu, &lv, patch.block.data(), &patch.d, &patch.nu, &patch.nv, &direction,
                   &fixed, &across, state.iso.data(), &state.iso_count);
            // The curve already holds the derivative across the line, so its ratio is applied once
            // to the coefficients. The derivative along the line is scaled point by point below.
            if (across != 0) {
                const double scale = std::pow(patch.ratio[c], across);
                for (int32_t q = 0; q < 3 * state.iso_count; ++q)
                    state.iso[q] *= scale;
            }
        }
        const double local = state.patch.local(e, t[p]);
        // Three reals per parameter: the values for p = 4 start at index 12.
        double* out = values + 3 * static_cast<std::ptrdiff_t>(p);
        const int32_t three = 3;
        if (along == 0) {
            mpocrb(&three, &state.iso_count, state.iso.data(), &three, &local, out);
        } else {
            mdrvck(&state.iso_count, &three, state.iso.data(), &along, &local, out);
            const double scale = std::pow(state.patch.ratio[e], along);
            for (int r = 0; r < 3; ++r)
                out[r] *= scale;
        }
    }
    return 0;
}

} // namespace

// Hands out mpogr2's last location only for exactly the same grid, point and tolerances. Another
// point of the same patch is refused, even if the held patch would serve it, because the lists
// might place it differently.
bool located_grid_patch(int32_t grid, double u, double v, const double* tol,
                        LocatedGridPatch* out) {
    const GridMemo& m = point_memo;
    const LoadedPatch& p = m.patch;
    if (grid == 0 || m.grid != grid || p.number == 0 ||
        !(p.located == std::array<double, 4>{u, v, tol[0], tol[1]}))
        return false;
    *out = {m.patches,
            {m.lists[0], m.lists[1]},
            m.columns,
            p.number,
            p.label,
            {p.span[0], p.span[1], p.span[2], p.span[3]},
            {p.box[0], p.box[1], p.box[2], p.box[3]},
            {p.ratio[0], p.ratio[1]}};
    return true;
}

// Copies the block of mpogr2's patch when it is the one labelled, sparing a second read. It stays
// packed, d * nu * nv reals, and nothing is written when the area is too small.
bool kept_patch_block(int32_t label, std::span<double> area, int32_t& d, int32_t& nu, int32_t& nv) {
    const LoadedPatch& p = static_cast<const GridMemo&>(point_memo).patch;
    const auto reals = static_cast<std::size_t>(p.d) * p.nu * p.nv;
    if (label == 0 || p.number == 0 || p.label != label || reals > area.size())
        return false;
    std::copy_n(p.block.begin(), reals, area.begin());
    d = p.d;
    nu = p.nu;
    nv = p.nv;
    return true;
}

// Gives several derivatives at one point from the patch mpogr2 holds, converting the parameters
// once for them all. It never locates or loads: false means the caller has to evaluate another
// way.
bool kept_grid_derivatives(int32_t grid, double u, double v,
                           std::span<const std::array<int32_t, 2>> orders, double* out) {
    const GridMemo& m = point_memo;
    const LoadedPatch& p = m.patch;
    int32_t kind = 0, length = 0;
    // The label must still name an SCA record, the point must lie strictly inside the held spans,
    // and at debug level 2 or more the shortcut is refused.
    if (grid == 0 || m.grid != grid || !p.strictly_inside(u, v) || p.d != 3 || nfndeb() >= 2 ||
        !pile::record_header(pile::BlockReader{}, grid, &kind, &length) || kind != pile::SCA)
        return false;
    // Every order is checked before the first evaluation, so a refusal leaves out unwritten. The
    // pair (0, 0) is refused because derivative requires at least one non-zero order.
    for (const auto& [i, j] : orders)
        if (i < 0 || j < 0 || (i == 0 && j == 0))
            return false;
    point_memo.note_store();
    const double lu = p.local(0, u), lv = p.local(1, v);
    for (std::size_t k = 0; k < orders.size(); ++k)
        p.derivative(lu, lv, orders[k].data(), 3, out + 3 * k);
    return true;
}

} // namespace qrk::eval

using namespace qrk;
using namespace qrk::eval;

extern "C" {

void mpogr2(const int32_t* d, const int32_t* grid, const double* tol, const double* u,
            const double* v, const int32_t* orders, double* values, int32_t* status) {
    qrk::rt::guard_status("MPOGR2", status, 1, [&] {
        db::RoutineTrace trace("MPOGR2");
        const db::StatusReport report("MPOGR2", status);
        *status = 0;
        GridMemo& m = point_memo;
        point_memo.note_store();
        if (*grid == 0) {
            point_memo.clear();
            return;
        }
        if (m.grid != *grid) {
            // The memo stays unlabelled until all the attributes are read, so a failure below
            // makes the next call read them again instead of trusting half of them.
            m.grid = 0;
            m.patch.number = 0;
            // The grid's own words and the column count its patch list holds in one pass each
            // where they read so; otherwise one by one, with their reports.
            const pile::BlockReader pile;
            std::array<int32_t, 3> own{};
            const bool at_hand = pile::read_own_ints_with(pile, *grid,
                                                          {pile::attribute_number("IDEN_ASSO"),
                                                           pile::attribute_number("IDEN_LPRU"),
                                                           pile::attribute_number("IDEN_LPRV")},
                                                          own.data()) &&
                                 pile::read_held_int_with(
                                     pile, *grid, pile::attribute_number("GRILLE__U"), &m.columns);
            if (at_hand) {
                m.patches = own[0];
                m.lists[0] = own[1];
                m.lists[1] = own[2];
            } else if (pile::read_int(*grid, "IDEN_ASSO", &m.patches) != 0 ||
                       pile::read_int(*grid, "IDEN_LPRU", &m.lists[0]) != 0 ||
                       pile::read_int(*grid, "IDEN_LPRV", &m.lists[1]) != 0 ||
                       pile::read_int(*grid, "GRILLE__U", &m.columns) != 0) {
                *status = 1;
                return;
            }
            m.grid = *grid;
        }
        if (!place(m, *u, tol[0], *v, tol[1], *d)) {
            // Dropping the patch makes the next call locate its point again; the grid's attributes
            // remain valid and are kept.
            m.patch.number = 0;
            *status = 1;
            return;
        }
        const LoadedPatch& p = m.patch;
        const double lu = p.local(0, *u), lv = p.local(1, *v);
        // The value itself needs no scaling, so it goes straight to the point evaluator.
        if (orders[0] == 0 && orders[1] == 0) {
            mpoca2(d, &p.nu, &p.nv, p.block.data(), d, &p.nu, &p.nv, &lu, &lv, values);
        } else {
            p.derivative(lu, lv, orders, *d, values);
        }
    });
}

void mpogr3(const int32_t* d, const int32_t* grid, const int32_t* lists, const double* u,
            const double* tol_u, const double* v, const double* tol_v, const int32_t* n,
            double* values, int32_t* status) {
    qrk::rt::guard_status("MPOGR3", status, 1, [&] {
        db::RoutineTrace trace("MPOGR3");
        const db::StatusReport report("MPOGR3", status);
        *status = 0;
        GridMemo& m = orders_memo;
        orders_memo.note_store();
        if (*grid == 0) {
            orders_memo.clear();
            return;
        }
        if (m.grid != *grid) {
            m.grid = 0;
            m.patch.number = 0;
            if (pile::read_int(*grid, "GRILLE__U", &m.columns) != 0) {
                *status = 1;
                return;
            }
            m.grid = *grid;
            // Here the grid's own constituents are the patches, so it serves as its own patch
            // list.
            m.patches = *grid;
        }
        // The lists come from the caller on each call, unlike mpogr2's, which are read from the
        // grid.
        m.lists[0] = lists[0];
        m.lists[1] = lists[1];
        // Order 0 works in any dimension that matches the patch; higher orders need dimension 3,
        // the layout scaled below. A negative order fails before any location.
        if (*n < 0 || (*n > 0 && *d != 3) || !place(m, *u, *tol_u, *v, *tol_v, *d)) {
            m.patch.number = 0;
            *status = 1;
            return;
        }
        const LoadedPatch& p = m.patch;
        const double lu = p.local(0, *u), lv = p.local(1, *v);
        if (*n == 0) {
            mpoca2(d, &p.nu, &p.nv, p.block.data(), d, &p.nu, &p.nv, &lu, &lv, values);
            return;
        }
        int32_t code = 0;
        mdrcar(n, &p.nu, &p.nv, p.block.data(), &lu, &lv, values, &code);
        // Only a positive code counts as failure.
        if (code > 0) {
            *status = 1;
            return;
        }
        // Values are ordered by component, then U order a, then V order b, each order running from
        // 0 to n. With n = 2, a = 1 and b = 2 start at 3 * (1 + 3 * 2) = 21 and are scaled by the
        // U ratio times the V ratio squared.
        const std::ptrdiff_t side = *n + 1;
        for (int32_t b = 0; b <= *n; ++b)
            for (int32_t a = 0; a <= *n; ++a) {
                const double scale = std::pow(p.ratio[0], a) * std::pow(p.ratio[1], b);
                for (int r = 0; r < 3; ++r)
                    values[r + 3 * (a + side * b)] *= scale;
            }
    });
}

void mpogrl(const int32_t* patches, const int32_t* lists, const int32_t* direction, const double* w,
            const double* tol_w, const int32_t* n, const double* t, const double* eps,
            const int32_t* orders, double* values, int32_t* status) {
    qrk::rt::guard_status("MPOGRL", status, 1, [&] {
        db::RoutineTrace trace("MPOGRL");
        *status = line_values(*patches, lists, *direction, *w, *tol_w, *n, t, eps, orders, values);
        db::report_failure("MPOGRL", *status);
    });
}

void mposca(const int32_t* grid, const int32_t* direction, const double* w, const double* tol_w,
            const int32_t* n, const double* t, const double* eps, const int32_t* orders,
            double* values, int32_t* status) {
    qrk::rt::guard_status("MPOSCA", status, 1, [&] {
        db::RoutineTrace trace("MPOSCA");
        const db::StatusReport report("MPOSCA", status);
        *status = 0;
        if (*grid == 0) {
            line_memo.clear();
            return;
        }
        ListsMemo& m = line_memo;
        line_memo.note_store();
        if (m.grid != *grid) {
            // Filled apart and copied only when complete, so the memo never pairs one grid's label
            // with another's lists.
            ListsMemo fresh;
            if (pile::read_int(*grid, "IDEN_ASSO", &fresh.patches) != 0 ||
                pile::read_int(*grid, "IDEN_LPRU", &fresh.lists[0]) != 0 ||
                pile::read_int(*grid, "IDEN_LPRV", &fresh.lists[1]) != 0) {
                m.clear();
                *status = 1;
                return;
            }
            fresh.grid = *grid;
            m = fresh;
        }
        if (line_values(m.patches, m.lists, *direction, *w, *tol_w, *n, t, eps, orders, values) > 0)
            *status = 1;
    });
}

void mpo2id(const int32_t* d, const int32_t* record, const double* u, const double* v,
            const int32_t* which, double* values, int32_t* status) {
    qrk::rt::guard_status("MPO2ID", status, 1, [&] {
        db::RoutineTrace trace("MPO2ID");
        const db::StatusReport report("MPO2ID", status);
        *status = 0;
        TripleMemo& m = triple_memo;
        triple_memo.note_store();
        if (*record == 0) {
            triple_memo.clear();
            return;
        }
        // The record's first constituent holds the two parameter lists as its constituents 2 and
        // 3; all three grids are evaluated with these lists.
        if (m.record != *record) {
            TripleMemo fresh;
            int32_t list = 0;
            if (pile::read_constituents(*record, 1, 1, &list) != 0 ||
                pile::read_constituents(list, 2, 1, &fresh.lists[0]) != 0 ||
                pile::read_constituents(list, 3, 1, &fresh.lists[1]) != 0) {
                m.record = 0;
                *status = 2;
                return;
            }
            fresh.record = *record;
            m = fresh;
        }
        // Any other selector returns with status 0 and leaves values unwritten.
        if (*which < 0 || *which > 2)
            return;
        // A reference into the memo, so a grid read below is kept for later calls on the same
        // record.
        int32_t& grid = m.grids[*which];
        if (grid == 0) {
            int32_t list = 0, st = 0;
            // Selector 0 takes the first constituent of the record's first constituent; 1 and 2
            // take the record's own constituents 2 and 3.
            if (*which == 0)
                st = pile::read_constituents(*record, 1, 1, &list) != 0 ||
                     pile::read_constituents(list, 1, 1, &grid) != 0;
            else
                st = pile::read_constituents(*record, *which + 1, 1, &grid);
            if (st != 0) {
                // Back to 0, the mark of a grid not read yet, so the next call tries again.
                grid = 0;
                *status = 2;
                return;
            }
        }
        const double zero = 0.0;
        const int32_t order = 0;
        int32_t st = 0;
        // Order 0 asks for the point alone, with zero tolerances. Changing selector between calls
        // changes the grid that mpogr3 holds, so it has to load a patch again.
        mpogr3(d, &grid, m.lists, u, &zero, v, &zero, &order, values, &st);
        if (st > 0)
            *status = 3;
    });
}

} // extern "C"
