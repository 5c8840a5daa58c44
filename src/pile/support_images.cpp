// Point and curve images on composite and elementary supports.
#include "pile/support_images.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <span>
#include <vector>

#include "pile/db_to_pile.h"
#include "pile/registry_errors.h"
#include "pile/super_curve.h"
#include "platform/database/conversion_support.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"
#include "platform/database/quiet_reads.h"
#include "platform/database/registry.h"
#include "platform/database/scratch.h"
#include "platform/math/curve_blocks.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk::db;
using qrk::pile::fail;
using qrk::pile::failed;

namespace {

// Step used to reach the neighbour across a break, tolerance of the side test when no offset is
// given, and the V offset of the second pass at a patch corner.
constexpr double neighbour_step = 1e-9;
constexpr double side_tolerance = 1e-6;
// Ten times neighbour_step. A V on a break then falls in the upper row and still counts as near
// that row's lower end, which sends the search back to the lower row as well.
constexpr double corner_offset = 1e-8;

// Codes handed to fail, whose result the bool functions return as their own: a refused work array,
// a parameter or label that cannot be mapped or made, and an argument or record of the wrong kind.
constexpr int32_t no_memory = 2;
constexpr int32_t unmappable = 1;
constexpr int32_t bad_input = 3;

// One rank of an aggregate curve: span is its interval in the aggregate's parameters, range the
// interval of the constituent's own parameters. Orientation is kept as 1 or -1 so that it can
// serve as a factor in the linear maps.
struct CurveRank {
    double span[2] = {0.0, 0.0};
    double range[2] = {0.0, 0.0};
    int32_t constituent = 0;
    int32_t orientation = 1;
};

// The span [lo, hi] at rank of an aggregate curve, as canonical parameters; the label of its
// break list in breaks when asked.
bool read_curve_span(const QrkObject& a, int32_t rank, CurveRank* c, int32_t* breaks = nullptr) {
    // Both integers in one walk of the aggregate's attributes.
    int32_t ints[2] = {0, 0};
    // The two single reads are the fallback when first_ints does not deliver both values. An
    // object that is not a KTDACV is refused before either is tried.
    if (a.type() != KTDACV || (!a.first_ints({W_LBL_U_PARA, W_COD_PARAME}, ints) &&
                               (!read_elements(a, W_LBL_U_PARA, 1, 1, &ints[0]) ||
                                !read_elements(a, W_COD_PARAME, 1, 1, &ints[1]))))
        return false;
    if (breaks != nullptr)
        *breaks = ints[0];
    // Takes two consecutive breaks starting at rank: with breaks 0, 1, 3, rank 2 gives the span
    // [1, 3]. An aggregate whose parametrisation code is not W_CST_CANONI is refused, since the
    // maps below assume its breaks are used as they stand.
    return read_elements(ints[0], W_ARR_FLOAT, rank, 2, c->span) && ints[1] == W_CST_CANONI;
}

// The range and orientation of the constituent c names.
bool read_constituent_range(CurveRank* c) {
    int32_t orientation = 0;
    const QrkObject* k = Store::find(c->constituent);
    if (k == nullptr || !read_elements(*k, W_ARR_U_BOX, 1, 2, c->range) ||
        !read_elements(*k, W_COD_ORIENT, 1, 1, &orientation))
        return false;
    // Any code other than W_CST_SAME counts as reversed.
    c->orientation = orientation == W_CST_SAME ? 1 : -1;
    return true;
}

// The counts of changes of the objects the labels name, each found as a read finds it; false
// when one names nothing.
template <std::size_t N>
bool versions_of(const std::array<int32_t, N>& labels, std::array<uint64_t, N>* versions) {
    for (std::size_t k = 0; k < N; ++k)
        if (Store::find(labels[k]) == nullptr || !Store::version_of(labels[k], &(*versions)[k]))
            return false;
    return true;
}

// The span and range at rank of an aggregate curve and of c's constituent, as read_curve_span and
// read_constituent_range read them. The last answer is kept with what it was read from (the
// aggregate, its break list, the constituent), each at its count of changes, in a store not
// cleared since: labels are given again only after a clear, and every change of an object but
// of its back references (which these reads do not see) moves its count. The points an operator
// keeps on a curve are mapped through the same rank in turn.
bool read_kept_curve_rank(const QrkObject& aggregate, int32_t rank, CurveRank* c) {
    struct Kept {
        std::array<int32_t, 3> labels{};
        std::array<uint64_t, 3> versions{};
        int32_t rank = 0;
        uint64_t clears = 0;
        CurveRank c;
    };
    // A single entry, so asking for another rank or aggregate replaces it. It pays off only for
    // runs of calls on the same rank.
    static Kept kept;
    std::array<uint64_t, 3> versions{};
    if (kept.labels[0] == aggregate.label() && kept.rank == rank &&
        kept.labels[2] == c->constituent && kept.clears == Store::clears() &&
        versions_of(kept.labels, &versions) && versions == kept.versions) {
        *c = kept.c;
        return true;
    }
    // Emptied before the reads, so a read that fails midway leaves no old labels beside new
    // values.
    kept.labels = {};
    int32_t breaks = 0;
    if (!read_curve_span(aggregate, rank, c, &breaks) || !read_constituent_range(c))
        return false;
    const std::array<int32_t, 3> labels{aggregate.label(), breaks, c->constituent};
    if (versions_of(labels, &versions))
        kept = {labels, versions, rank, Store::clears(), *c};
    // Failing to get the counts of changes only means that nothing is kept; the values just read
    // are still good for this call.
    return true;
}

// The constituent span [lo, hi], its curve, range and orientation at rank.
bool read_curve_rank(int32_t acv, int32_t rank, CurveRank* c) {
    // The aggregate and its constituent are each found once for their reads.
    const QrkObject* a = Store::find(acv);
    // The order of the operands matters: read_constituent_range looks up the label that the read
    // just before it stores in c.
    return (a != nullptr && read_curve_span(*a, rank, c) &&
            read_elements(*a, W_ARR_LABELS, rank, 1, &c->constituent) &&
            read_constituent_range(c)) ||
           fail(bad_input);
}

// The global parameter of local x on the constituent c describes, and its end flag; false when
// the constituent's range is not wider than the offset.
bool constituent_to_curve(const CurveRank& c, double x, double offset, double* global,
                          int32_t* flag) {
    // Maps linearly about the middles of both intervals, so a reversed constituent only changes a
    // sign. With span [2, 4], range [0, 1] and x = 0.25, the result is 2.5 when the orientation is
    // the same and 3.5 when reversed.
    const double lo = c.span[0], hi = c.span[1], a = c.range[0], b = c.range[1];
    const double e = std::abs(offset);
    const bool reversed = c.orientation < 0;
    // Exact ends are tested first, so they give the break value itself without rounding. For a
    // reversed constituent its start lies at the upper break, hence hi and flag 2.
    if (x == a) {
        *global = reversed ? hi : lo;
        *flag = reversed ? 2 : 1;
    } else if (x == b) {
        *global = reversed ? lo : hi;
        *flag = reversed ? 1 : 2;
    } else if (e < b - a) {
        *global = ((x - a) / (b - a) - 0.5) * (hi - lo) * c.orientation + (lo + hi) / 2.0;
        *flag = 0;
        // The flags describe the aggregate's span, not the constituent's range. If the span is so
        // narrow that both tests hold, the second one wins and the flag is 2.
        if (*global <= lo + e)
            *flag = 1;
        if (*global >= hi - e)
            *flag = 2;
    } else {
        return fail(unmappable);
    }
    return true;
}

// One patch of an aggregate surface, with u first and v second in each pair. The index holds the
// span numbers, counted from 1, and must be set before read_patch_cell, which derives everything
// else from it.
struct PatchCell {
    int32_t index[2] = {0, 0};
    double span[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
    double range[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
    int32_t constituent = 0;
    int32_t rank = 0;
};

// Breaks, rows, constituent and ranges of the patch at spans (i, j).
bool read_patch_cell(int32_t apa, PatchCell* cell) {
    int32_t u_list = 0, v_list = 0, rows = 0;
    if (!read_attribute(apa, W_LBL_U_PARA, &u_list) ||
        !read_attribute(apa, W_LBL_V_PARA, &v_list) ||
        !read_elements(u_list, W_ARR_FLOAT, cell->index[0], 2, cell->span[0]) ||
        !read_elements(v_list, W_ARR_FLOAT, cell->index[1], 2, cell->span[1]) ||
        !read_attribute(apa, W_NBR_ROWS, &rows) || rows < 1)
        return fail(bad_input);
    // Ranks run along u first. With 3 rows, spans i = 2 and j = 3 give (3 - 1) * 3 + 2 = 8.
    // cell_of_rank inverts this formula, so the two must change together.
    cell->rank = (cell->index[1] - 1) * rows + cell->index[0];
    // The box holds the u limits in elements 1 and 2 and the v limits in elements 3 and 4.
    if (!read_element(apa, W_ARR_LABELS, cell->rank, &cell->constituent) ||
        !read_elements(cell->constituent, W_ARR_UV_BOX, 1, 2, cell->range[0]) ||
        !read_elements(cell->constituent, W_ARR_UV_BOX, 3, 2, cell->range[1]))
        return fail(bad_input);
    return true;
}

// The spans of (u, v) with the offsets, then the patch there.
bool find_patch_cell(int32_t apa, const double* x, const double* offsets, PatchCell* cell) {
    int32_t u_list = 0, v_list = 0;
    if (type_of(apa) != KTDAPA || !read_attribute(apa, W_LBL_U_PARA, &u_list) ||
        !read_attribute(apa, W_LBL_V_PARA, &v_list))
        return fail(bad_input);
    // Each direction is searched on its own break list with its own offset; the two span numbers
    // together name the patch.
    if (!qrk::pile::FindParameterSpan(u_list, x[0], offsets[0], &cell->index[0]) ||
        !qrk::pile::FindParameterSpan(v_list, x[1], offsets[1], &cell->index[1]))
        return false;
    return read_patch_cell(apa, cell);
}

// Spans (i, j) of a patch rank.
bool cell_of_rank(int32_t apa, int32_t rank, PatchCell* cell) {
    int32_t rows = 0;
    if (type_of(apa) != KTDAPA || !read_attribute(apa, W_NBR_ROWS, &rows) || rows < 1 || rank < 1)
        return fail(bad_input);
    // Undoes the rank formula: rank 8 with 3 rows gives j = 7 / 3 + 1 = 3 and i = 8 - 2 * 3 = 2.
    // The integer division relies on rank and rows both being at least 1, checked just above.
    cell->index[1] = (rank - 1) / rows + 1;
    cell->index[0] = rank - (cell->index[1] - 1) * rows;
    return read_patch_cell(apa, cell);
}

// Returns 1 near the lower end, 2 near the upper end and 0 inside. The lower end is tested first
// and wins when the span is no wider than twice e; a value beyond an end counts as being at it.
int32_t end_flag(double x, double e, const double* span) {
    if (x <= span[0] + e)
        return 1;
    return x >= span[1] - e ? 2 : 0;
}

// Maps the coefficients of one component from [from0, from1] onto [to0, to1] (scale only for
// the higher coefficients).
bool map_component(std::span<double> c, int dir, double from0, double from1, double to0, double to1,
                   double e) {
    const double source = from1 - from0, target = to1 - to0;
    // Both intervals must be wider than e, which also keeps the division away from zero. Written
    // as a negated comparison, the test refuses NaN too.
    if (!(source > e) || !(target > e))
        return fail(unmappable);
    const double ratio = target / source;
    // Starts at dir and steps by 2, so only u or only v is touched. The shift applies to the
    // constant term alone, which has k below 2. Taking [2, 4] to [0, 1], u = 2.5 + t becomes 0.25
    // + 0.5 t.
    for (std::size_t k = static_cast<std::size_t>(dir); k < c.size(); k += 2)
        c[k] = k < 2 ? (c[k] - from0) * ratio + to0 : c[k] * ratio;
    return true;
}

} // namespace

namespace qrk::pile {

// Finds by bisection the span, numbered from 1, that holds x among n increasing breaks. Status 1
// means fewer than two breaks and status 2 an x outside them; the span is then 0. Nearness is 1 or
// 2 when x lies within the tolerance of the span's lower or upper break.
void BisectBreaks(int32_t n, double x, const double* values, double tolerance, int32_t* span,
                  int32_t* nearness, int32_t* status) {
    *span = 0;
    *nearness = 0;
    *status = 0;
    if (n < 2) {
        *status = 1;
        return;
    }
    if (x < values[0] || x > values[n - 1]) {
        *status = 2;
        return;
    }
    int32_t lo = 1, hi = n;
    while (lo + 1 != hi) {
        const int32_t mid = (lo + hi) / 2;
        // The upper comparison includes equality, so an x on an inner break belongs to the span
        // below it: with breaks 0, 1, 2 and x = 1 the result is span 1.
        if (values[lo - 1] <= x && x <= values[mid - 1])
            hi = mid;
        else
            lo = mid;
    }
    *span = lo;
    // The second test overrides the first, so nearness is 2 when x is within the tolerance of both
    // breaks.
    if (std::abs(x - values[lo - 1]) < tolerance)
        *nearness = 1;
    if (std::abs(x - values[hi - 1]) < tolerance)
        *nearness = 2;
}

// Gives the span of x + d, where the sign of d chooses the side of a break. With breaks 0, 1, 2
// and x = 1, an offset of 0 or -1e-9 gives span 1 and an offset of 1e-9 gives span 2. Nothing is
// done when a failure is already recorded.
bool FindParameterSpan(int32_t list, double x, double d, int32_t* span) {
    if (failed())
        return false;
    if (type_of(list) != KTDFLT)
        return fail(bad_input);
    const int32_t n = wdnsizc(list);
    WorkArray<double> v(n);
    if (v.status() != 0)
        return fail(no_memory);
    if (n > 0 && !read_elements(list, W_ARR_FLOAT, 1, n, v.data()))
        return fail(bad_input);
    // An x at the first break, or below it by no more than a positive d, is taken into the first
    // span without a search. The next test does the same at the last break with a negative d.
    if (n >= 2 && v[0] - d <= x && x <= v[0]) {
        *span = 1;
        return true;
    }
    if (n >= 2 && v[n - 1] <= x && x <= v[n - 1] - d) {
        *span = n - 1;
        return true;
    }
    int32_t found = 0, nearness = 0, status = 0;
    BisectBreaks(n, x + d, v.data(), std::abs(d), &found, &nearness, &status);
    if (status == 2) {
        // A shifted value outside the breaks is not an error: it is clamped to the last or first
        // span. Stepping outward from the border of the aggregate therefore finds the same span
        // again, which the callers recognise by its rank.
        if (x + d >= v[n - 1])
            found = n - 1;
        if (x + d <= v[0])
            found = 1;
    } else if (status != 0) {
        return fail(unmappable);
    }
    *span = found;
    return true;
}

// Finds the span of u shifted by d, reads the constituent there and maps u into its range. The
// offset only selects the span and sets the width of the end zones; the value that is mapped is u
// itself.
bool CurvePointToConstituent(int32_t acv, double u, double d, int32_t* rank, double* local,
                             int32_t* flag, double* span, double* range, int32_t* constituent,
                             int32_t* orientation) {
    if (failed())
        return false;
    int32_t list = 0, found = 0;
    if (type_of(acv) != KTDACV || !read_attribute(acv, W_LBL_U_PARA, &list))
        return fail(bad_input);
    if (!FindParameterSpan(list, u, d, &found))
        return false;
    CurveRank c;
    if (!read_curve_rank(acv, found, &c))
        return false;
    const double lo = c.span[0], hi = c.span[1], a = c.range[0], b = c.range[1];
    const double e = std::abs(d);
    const int32_t s = c.orientation;
    // Linear about the middles of span and range. With span [2, 4] and range [0, 1], x = 2.5 gives
    // 0.25, or 0.75 when s is -1. The division needs hi > lo, which the end branches test before
    // calling it.
    const auto linear = [&](double x) {
        return ((x - lo) / (hi - lo) - 0.5) * s * (b - a) + (a + b) / 2.0;
    };
    // Beyond a span end (below the first break) the point is taken at that end; near an end
    // the local parameter is still computed, never left unwritten.
    int32_t end = 0;
    double value = 0.0;
    if (u <= lo + e) {
        end = 1;
        // At or beyond the lower break, the constituent's own end is used exactly: its start when
        // oriented alike, its finish when reversed. This is how a point on a break gets an exact
        // value in both neighbours.
        if (u <= lo)
            value = s > 0 ? a : b;
        else if (hi > lo)
            value = linear(u);
        else
            return fail(unmappable);
    } else if (u >= hi - e) {
        end = 2;
        if (u >= hi)
            value = s > 0 ? b : a;
        else if (hi > lo)
            value = linear(u);
        else
            return fail(unmappable);
    } else if (e < b - a) {
        value = linear(u);
    } else {
        return fail(unmappable);
    }
    *rank = found;
    *local = value;
    *flag = end;
    // The outputs are written only here, after every check, so a failed call leaves the caller's
    // values alone.
    std::copy(std::begin(c.span), std::end(c.span), span);
    std::copy(std::begin(c.range), std::end(c.range), range);
    *constituent = c.constituent;
    *orientation = s;
    return true;
}

// The surface counterpart of CurvePointToConstituent: find_patch_cell picks the patch from the
// shifted parameters, then u and v are mapped separately. No orientation enters, as the range of a
// patch runs the same way as its span.
bool PatchPointToConstituent(int32_t apa, const double* x, const double* offsets, int32_t* index,
                             double* local, int32_t* flags, double* spans, double* range,
                             int32_t* constituent) {
    PatchCell c;
    if (failed() || !find_patch_cell(apa, x, offsets, &c))
        return false;
    double mapped[2] = {0.0, 0.0};
    int32_t ends[2] = {0, 0};
    for (int dir = 0; dir < 2; ++dir) {
        const double lo = c.span[dir][0], hi = c.span[dir][1];
        const double a = c.range[dir][0], b = c.range[dir][1];
        const double e = std::abs(offsets[dir]);
        ends[dir] = end_flag(x[dir], e, c.span[dir]);
        // Equality with a break comes first and gives the exact limit of the range, so a point on
        // a shared border gets no rounding error in either patch. Only the other values need
        // intervals wider than the offset.
        if (x[dir] == lo)
            mapped[dir] = a;
        else if (x[dir] == hi)
            mapped[dir] = b;
        else if (e < b - a && e < hi - lo)
            mapped[dir] = (x[dir] - lo) * (b - a) / (hi - lo) + a;
        else
            return fail(unmappable);
    }
    // Copied out in a second loop, so a failure in v does not leave the outputs half written with
    // u. Spans and range go out as u low, u high, v low, v high.
    for (int dir = 0; dir < 2; ++dir) {
        index[dir] = c.index[dir];
        local[dir] = mapped[dir];
        flags[dir] = ends[dir];
        spans[2 * dir] = c.span[dir][0];
        spans[2 * dir + 1] = c.span[dir][1];
        range[2 * dir] = c.range[dir][0];
        range[2 * dir + 1] = c.range[dir][1];
    }
    *constituent = c.constituent;
    return true;
}

// Chooses one patch for the whole curve by its middle point and rewrites the coefficients in that
// patch's parameters. The curve is not cut, so its parts outside the patch map outside its range.
// The coefficients, indices and flags are handed back only when both directions succeed.
bool PatchCurveToConstituent(int32_t apa, int32_t image, const double* coefficients,
                             const double* offsets, int32_t order, const double* bounds,
                             int32_t* index, double* mapped, int32_t* flags, int32_t* constituent) {
    if (failed())
        return false;
    if (type_of(apa) != KTDAPA || order < 1)
        return fail(bad_input);
    const int32_t d = 2, ld = 2;
    // The middle of the bounds is used because an end may lie on a border or corner, where the
    // patch would be ambiguous.
    const double middle_t = (bounds[0] + bounds[1]) / 2.0;
    double middle[2] = {0.0, 0.0};
    mpocrb(&d, &order, coefficients, &ld, &middle_t, middle);
    PatchCell c;
    if (!find_patch_cell(apa, middle, offsets, &c))
        return false;
    std::vector<double> result(coefficients, coefficients + 2 * static_cast<std::size_t>(order));
    int32_t ends[2] = {0, 0};
    for (int dir = 0; dir < 2; ++dir) {
        int32_t label = image;
        // The side test works on a pile curve, so the registry image is first turned into one; 0
        // means that this did not work.
        int32_t pile_curve = wlzall(&label);
        if (pile_curve == 0)
            return fail(unmappable);
        const double e = std::abs(offsets[dir]);
        const double tolerance = offsets[dir] != 0.0 ? e : side_tolerance;
        int32_t side = 0, status = 0;
        double constant = 0.0, covered[2] = {0.0, 1.0};
        vreccb(&pile_curve, &tolerance, &side, &constant, covered, &status);
        // Only a positive status stops the mapping. vreccb gives -1 with side 0 when a record
        // cannot be read, and the curve is then mapped without end flags.
        if (status > 0)
            return fail(unmappable);
        const double* span = c.span[dir];
        // An end flag needs both a curve along an iso line and a middle on the border of the span.
        // A curve that merely crosses the border at its middle gets none, so no neighbour is
        // searched for it.
        if (side != 0) {
            if (middle[dir] <= span[0] + e)
                ends[dir] = 1;
            if (middle[dir] >= span[1] - e)
                ends[dir] = 2;
        }
        if (!map_component(result, dir, span[0], span[1], c.range[dir][0], c.range[dir][1], e))
            return false;
    }
    std::copy(result.begin(), result.end(), mapped);
    for (int dir = 0; dir < 2; ++dir) {
        index[dir] = c.index[dir];
        flags[dir] = ends[dir];
    }
    *constituent = c.constituent;
    return true;
}

// The reverse of CurvePointToConstituent for a known rank: no search is needed, and x is a
// parameter of the constituent.
bool ConstituentPointToCurve(int32_t acv, int32_t rank, double x, double offset, double* global,
                             int32_t* flag) {
    if (failed())
        return false;
    CurveRank c;
    return read_curve_rank(acv, rank, &c) && constituent_to_curve(c, x, offset, global, flag);
}

bool ConstituentPointToPatch(int32_t apa, int32_t rank, const double* x, const double* offsets,
                             double* global, int32_t* flags) {
    PatchCell c;
    if (failed() || !cell_of_rank(apa, rank, &c))
        return false;
    for (int dir = 0; dir < 2; ++dir) {
        const double lo = c.span[dir][0], hi = c.span[dir][1];
        const double a = c.range[dir][0], b = c.range[dir][1];
        const double e = std::abs(offsets[dir]);
        // Mirrors PatchPointToConstituent with span and range exchanged: a limit of the range
        // returns the break itself. With range [0, 1] and span [2, 4], 0.25 maps to 2.5.
        if (x[dir] == a) {
            global[dir] = lo;
        } else if (x[dir] == b) {
            global[dir] = hi;
        } else if (e < b - a && e < hi - lo) {
            global[dir] = (x[dir] - a) * (hi - lo) / (b - a) + lo;
        } else {
            return fail(unmappable);
        }
        // Measured on the mapped value, so the flag tells whether the point lies at a border of
        // the patch in the aggregate's parameters.
        flags[dir] = end_flag(global[dir], e, c.span[dir]);
    }
    return true;
}

bool ConstituentCurveToPatch(int32_t apa, int32_t rank, const double* coefficients,
                             const double* offsets, int32_t order, double* mapped) {
    PatchCell c;
    if (failed() || !cell_of_rank(apa, rank, &c))
        return false;
    if (order < 1)
        return fail(bad_input);
    std::vector<double> result(coefficients, coefficients + 2 * static_cast<std::size_t>(order));
    // The same map as in PatchCurveToConstituent with source and target exchanged, here for the
    // given rank and without a side test or flags.
    for (int dir = 0; dir < 2; ++dir)
        if (!map_component(result, dir, c.range[dir][0], c.range[dir][1], c.span[dir][0],
                           c.span[dir][1], std::abs(offsets[dir])))
            return false;
    // Copied only after both components are mapped, so the caller never gets u converted and v
    // not.
    std::copy(result.begin(), result.end(), mapped);
    return true;
}

} // namespace qrk::pile

namespace {

using namespace qrk::pile;

// A 2D curve image: the coefficients (u and v side by side), their order and bounds.
struct CurveImage {
    int32_t orientation = W_CST_SAME;
    double bounds[2] = {0.0, 0.0};
    int32_t order = 0;
    std::vector<double> coefficients;
};

// The parameters of a point image, checked against its dimension.
bool point_coordinates(int32_t image, int32_t dimension, std::vector<double>* x) {
    const auto* point = LabelHandling::GiveObjectAs<Coordinates>(image);
    if (point == nullptr)
        return fail(bad_input);
    *x = point->Read_W_EQU_PARAME();
    return static_cast<int32_t>(x->size()) == dimension || fail(bad_input);
}

// The same into room for the two parameters of a point on an aggregate, without a heap block.
bool read_point_parameters(const Coordinates& point, int32_t dimension, std::array<double, 2>* x) {
    // The point's parameters are held by the equation its W_PTR_HERDAT names; a label that finds
    // nothing yields an empty span, which fails the size test.
    const QrkObject* equation = Store::find(point.int_value(W_PTR_HERDAT));
    const std::span<const double> values =
        equation != nullptr ? equation->reals(W_EQU_PARAME) : std::span<const double>();
    // Returns false without recording a failure. curve_point_to_composite depends on that, as it
    // must be able to fall back on the general road; point_parameters adds the failure for the
    // other callers.
    if (static_cast<int32_t>(values.size()) != dimension || values.size() > x->size())
        return false;
    std::copy(values.begin(), values.end(), x->begin());
    return true;
}

bool point_parameters(int32_t image, int32_t dimension, std::array<double, 2>* x) {
    const auto* point = LabelHandling::GiveObjectAs<Coordinates>(image);
    return (point != nullptr && read_point_parameters(*point, dimension, x)) || fail(bad_input);
}

// Follows the image to its KTDLCV for the bounds and from there to its KTDEQ1 for the
// coefficients. Each label is read and its type checked before the next step uses it; an equation
// that is not 2D or has no coefficients is bad input.
bool read_curve_image(int32_t image, CurveImage* curve) {
    int32_t lcv = 0, equation = 0, dimension = 0;
    if (!read_attribute(image, W_PTR_RELDAT, &lcv) ||
        !read_attribute(image, W_COD_ORIENT, &curve->orientation) || type_of(lcv) != KTDLCV ||
        !read_elements(lcv, W_ARR_U_BOX, 1, 2, curve->bounds) ||
        !read_attribute(lcv, W_PTR_HERDAT, &equation) || type_of(equation) != KTDEQ1 ||
        !read_attribute(equation, W_INT_UORDER, &curve->order) ||
        !read_attribute(equation, W_INT_SPADIM, &dimension) || dimension != 2 || curve->order < 1)
        return fail(bad_input);
    const std::size_t n = 2 * static_cast<std::size_t>(curve->order);
    // The stored size must match the declared order, so that the read below fills the array
    // exactly.
    if (curve_equation_size(equation) != n)
        return fail(bad_input);
    curve->coefficients.assign(n, 0.0);
    return read_elements(equation, W_EQU_PARAME, 1, 2 * curve->order, curve->coefficients.data()) ||
           fail(bad_input);
}

// A new oriented 2D curve on the coefficients between the image's bounds.
int32_t make_curve_image(const CurveImage& curve, const std::vector<double>& coefficients) {
    const int32_t d = 2;
    const int32_t equation = wdleq1(&d, &curve.order, coefficients.data());
    // The label in error is returned as it is, so callers need a single wdnerrc test on the result
    // to catch a failure at any of the three steps.
    if (wdnerrc(equation) > 0)
        return equation;
    const int32_t lcv = wdllcv(&curve.bounds[0], &curve.bounds[1], &equation);
    if (wdnerrc(lcv) > 0)
        return lcv;
    return wdlocv(&lcv, &curve.orientation);
}

// The label is tested before it is appended, so an object made in error, for instance by
// make_curve_image, stops the list instead of entering it.
bool append_to(int32_t list, int32_t label) {
    if (wdnerrc(label) > 0)
        return fail(unmappable);
    wdwlisc(list, 1, &label);
    return wdnerrc(list) <= 0 || fail(unmappable);
}

// What the services keep of one search: the constituent found, its rank and end flags, and the
// image in its parameters.
struct CurveHit {
    int32_t rank = 0;
    double local = 0.0;
    int32_t flag = 0;
    int32_t constituent = 0;
};

// As CurveHit, for a patch. The coefficients are filled only for a curve image and the local pair
// only for a point; the rank identifies the patch when hits are compared.
struct PatchHit {
    int32_t index[2] = {0, 0};
    double local[2] = {0.0, 0.0};
    int32_t flag[2] = {0, 0};
    int32_t constituent = 0;
    int32_t rank = 0;
    std::vector<double> coefficients;
};

bool curve_point_hit(int32_t acv, double u, double d, CurveHit* hit) {
    double span[2], range[2];
    int32_t orientation = 0;
    return CurvePointToConstituent(acv, u, d, &hit->rank, &hit->local, &hit->flag, span, range,
                                   &hit->constituent, &orientation);
}

// The rank of the constituent at spans (i, j); the patch's rows were read by the search already.
bool rank_of_cell(int32_t apa, PatchHit* hit) {
    int32_t rows = 0;
    // PatchPointToConstituent and PatchCurveToConstituent return the two span numbers but no rank,
    // so it is worked out again with the formula of read_patch_cell.
    if (!read_attribute(apa, W_NBR_ROWS, &rows))
        return fail(bad_input);
    hit->rank = (hit->index[1] - 1) * rows + hit->index[0];
    return true;
}

bool patch_point_hit(int32_t apa, const double* x, const double* offsets, PatchHit* hit) {
    double spans[4], range[4];
    return PatchPointToConstituent(apa, x, offsets, hit->index, hit->local, hit->flag, spans, range,
                                   &hit->constituent) &&
           rank_of_cell(apa, hit);
}

bool patch_curve_hit(int32_t apa, int32_t image, const CurveImage& curve, const double* offsets,
                     PatchHit* hit) {
    // Sized beforehand because PatchCurveToConstituent writes through a bare pointer and needs
    // room for every coefficient.
    hit->coefficients.resize(curve.coefficients.size());
    return PatchCurveToConstituent(apa, image, curve.coefficients.data(), offsets, curve.order,
                                   curve.bounds, hit->index, hit->coefficients.data(), hit->flag,
                                   &hit->constituent) &&
           rank_of_cell(apa, hit);
}

// Adds a patch hit unless its rank was found already.
void add_cell(std::vector<PatchHit>& hits, const PatchHit& hit) {
    // A linear scan is enough: point_on_patch makes at most four hits.
    for (const PatchHit& h : hits)
        if (h.rank == hit.rank)
            return;
    hits.push_back(hit);
}

// The step that leaves a span by the flagged end: down from the lower break, up from the upper
// one. Call it only with flag 1 or 2, since any other value is treated as 2.
double away(int32_t flag) {
    return flag == 1 ? -neighbour_step : neighbour_step;
}

// Gives one constituent for an inner point and two for a point on an inner break. With breaks 0,
// 1, 2 and x = 1, the first search gives rank 1 with flag 2, and the step upward gives rank 2. At
// the outer ends the step is clamped to the same rank and adds nothing.
void point_on_curve(int32_t support, const std::vector<double>& x,
                    std::vector<int32_t>* constituents, std::vector<std::vector<double>>* local) {
    CurveHit first;
    if (!curve_point_hit(support, x[0], 0.0, &first))
        return;
    constituents->push_back(first.constituent);
    local->push_back({first.local});
    if (first.flag == 0)
        return;
    CurveHit second;
    if (!curve_point_hit(support, x[0], away(first.flag), &second))
        return;
    if (second.rank != first.rank) {
        constituents->push_back(second.constituent);
        local->push_back({second.local});
    }
}

// Collects every patch that meets at the point: one inside, two on an edge, four at an inner
// corner. Each pass keeps a u side and looks across the v break; the second pass repeats this on
// the other u side. Results are handed over only at the end, so a failed search yields none.
void point_on_patch(int32_t support, const std::vector<double>& x,
                    std::vector<int32_t>* constituents, std::vector<std::vector<double>>* local) {
    std::vector<PatchHit> hits;
    double offsets[2] = {0.0, 0.0};
    for (int pass = 0; pass < 2; ++pass) {
        PatchHit last;
        if (!patch_point_hit(support, x.data(), offsets, &last))
            return;
        add_cell(hits, last);
        if (last.flag[1] != 0) {
            const double across[2] = {offsets[0], away(last.flag[1])};
            PatchHit next;
            if (!patch_point_hit(support, x.data(), across, &next))
                return;
            add_cell(hits, next);
            // The u flag tested next comes from the latest patch reached, which lies across the v
            // break when there was one.
            last = next;
        }
        if (last.flag[0] == 0)
            break;
        // Moves the second pass over the u break. Its v offset is no longer zero, so a corner is
        // entered from the upper row and the lower row is then reached by the step across.
        offsets[0] = away(last.flag[0]);
        offsets[1] = corner_offset;
    }
    for (const PatchHit& h : hits) {
        constituents->push_back(h.constituent);
        local->push_back({h.local[0], h.local[1]});
    }
}

void curve_on_patch(int32_t support, int32_t image, const CurveImage& curve,
                    std::vector<int32_t>* constituents,
                    std::vector<std::vector<double>>* coefficients) {
    const double none[2] = {0.0, 0.0};
    PatchHit first;
    if (!patch_curve_hit(support, image, curve, none, &first))
        return;
    constituents->push_back(first.constituent);
    coefficients->push_back(first.coefficients);
    int32_t previous = first.rank;
    // The flags of the first hit decide the steps: one across u and one across v, each with the
    // other offset at zero. As flags are set only for a curve along an iso line, a curve in the
    // inside of a patch ends with its single hit.
    for (int dir = 0; dir < 2; ++dir) {
        if (first.flag[dir] == 0)
            continue;
        double offsets[2] = {0.0, 0.0};
        offsets[dir] = away(first.flag[dir]);
        PatchHit next;
        if (!patch_curve_hit(support, image, curve, offsets, &next))
            return;
        const bool differs = dir == 0 ? next.rank != first.rank : next.rank != previous;
        if (differs) {
            constituents->push_back(next.constituent);
            coefficients->push_back(next.coefficients);
            previous = next.rank;
        }
    }
}

// Checks that image and support fit, collects the constituents with the image in the parameters of
// each, and then builds two parallel lists: entry k of the second is the image on entry k of the
// first. The outputs are set only when both lists are complete.
void composite_to_elementary(int32_t support, int32_t image, int32_t* constituents_out,
                             int32_t* images_out) {
    const int32_t image_type = type_of(image), support_type = type_of(support);
    int32_t dimension = 0;
    // The image must have one parameter on an aggregate curve and two on an aggregate patch. A
    // curve image passes only with a patch, which is tested again further down.
    if ((image_type != KTDXYZ && image_type != KTDOCV) || has_error(image) ||
        (support_type != KTDACV && support_type != KTDAPA) ||
        !read_attribute(image, W_INT_SPADIM, &dimension) ||
        dimension != (support_type == KTDACV ? 1 : 2)) {
        fail(bad_input);
        return;
    }
    std::vector<int32_t> constituents;
    std::vector<std::vector<double>> values;
    CurveImage curve;
    if (image_type == KTDXYZ) {
        std::vector<double> x;
        if (!point_coordinates(image, dimension, &x))
            return;
        if (support_type == KTDACV)
            point_on_curve(support, x, &constituents, &values);
        else
            point_on_patch(support, x, &constituents, &values);
    } else {
        if (support_type != KTDAPA) {
            fail(bad_input);
            return;
        }
        if (!read_curve_image(image, &curve))
            return;
        curve_on_patch(support, image, curve, &constituents, &values);
    }
    // The search helpers return nothing, so a failure inside them is seen only through failed().
    // Without this test an incomplete set of constituents would be turned into lists.
    if (failed())
        return;
    const int32_t first = wdolisc(KTDLIS), second = wdolisc(KTDLIS);
    if (wdnerrc(first) > 0 || wdnerrc(second) > 0) {
        fail(unmappable);
        return;
    }
    for (std::size_t k = 0; k < constituents.size(); ++k) {
        const int32_t local = image_type == KTDXYZ ? wdlcooc(dimension, values[k].data())
                                                   : make_curve_image(curve, values[k]);
        if (!append_to(first, constituents[k]) || !append_to(second, local))
            return;
    }
    // Both lists are completed before either is tested, and neither label is handed out if one is
    // in error.
    wdxlisc(first);
    wdxlisc(second);
    if (wdnerrc(first) > 0 || wdnerrc(second) > 0) {
        fail(unmappable);
        return;
    }
    *constituents_out = first;
    *images_out = second;
}

// The root and first rank come from the hierarchy, or as given when there is none (0).
void elementary_to_composite(int32_t hierarchy, int32_t root, int32_t rank, int32_t image,
                             int32_t* support_out, int32_t* image_out) {
    const int32_t image_type = type_of(image);
    int32_t dimension = 0;
    // With a hierarchy, root and rank are overwritten inside the condition below. The root is read
    // before its type is tested and the rank last, so the order of the operands must be kept.
    const bool held = hierarchy != 0;
    if ((image_type != KTDXYZ && image_type != KTDOCV) || has_error(image) ||
        (held &&
         (type_of(hierarchy) != KTDHPR || !read_attribute(hierarchy, W_LBL_TREROO, &root))) ||
        (type_of(root) != KTDACV && type_of(root) != KTDAPA) ||
        !read_attribute(image, W_INT_SPADIM, &dimension) ||
        dimension != (type_of(root) == KTDACV ? 1 : 2) ||
        (held ? !read_element(hierarchy, W_ARR_BRANCH, 1, &rank) : rank < 1)) {
        fail(bad_input);
        return;
    }
    int32_t result = 0;
    if (image_type == KTDXYZ) {
        std::array<double, 2> x{};
        if (!point_parameters(image, dimension, &x))
            return;
        double global[2] = {0.0, 0.0};
        int32_t flags[2] = {0, 0};
        const double offsets[2] = {0.0, 0.0};
        // Zero offsets: only the exact range limits and the plain linear map apply, and the end
        // flags are not used further.
        const bool mapped =
            type_of(root) == KTDACV
                ? ConstituentPointToCurve(root, rank, x[0], 0.0, global, flags)
                : ConstituentPointToPatch(root, rank, x.data(), offsets, global, flags);
        if (!mapped)
            return;
        result = wdlcooc(dimension, global);
    } else {
        CurveImage curve;
        // A curve image can be carried back only to a patch; on an aggregate curve it is bad
        // input.
        if (type_of(root) != KTDAPA) {
            fail(bad_input);
            return;
        }
        if (!read_curve_image(image, &curve))
            return;
        std::vector<double> coefficients(curve.coefficients.size());
        const double offsets[2] = {0.0, 0.0};
        if (!ConstituentCurveToPatch(root, rank, curve.coefficients.data(), offsets, curve.order,
                                     coefficients.data()))
            return;
        result = make_curve_image(curve, coefficients);
    }
    if (wdnerrc(result) > 0) {
        fail(unmappable);
        return;
    }
    *support_out = root;
    *image_out = result;
}

// elementary_to_composite for a point of one parameter on an aggregate curve, the constituent at
// rank known (and the point's parameter when its maker gives it): the objects are found once and
// nothing is read again. False, having done nothing, when a check or read does not pass: the
// general road then gives its failure.
bool curve_point_to_composite(int32_t root, int32_t rank, int32_t image, int32_t constituent,
                              const double* parameter, int32_t* image_out) {
    const QrkObject* aggregate = Store::find(root);
    int32_t dimension = 1;
    std::array<double, 2> x{};
    CurveRank c;
    c.constituent = constituent;
    // With a parameter given, the image is not looked at: its type, status and dimension go
    // unchecked, so the caller must pass the parameter of a point image with one parameter.
    if (parameter != nullptr) {
        x[0] = *parameter;
    } else {
        const auto* point = LabelHandling::GiveObjectAs<Coordinates>(image);
        if (point == nullptr || point->type() != KTDXYZ || point->status() > 0 ||
            !read_elements(*point, W_INT_SPADIM, 1, 1, &dimension) || dimension != 1 ||
            !read_point_parameters(*point, dimension, &x))
            return false;
    }
    if (aggregate == nullptr || rank < 1 || !read_kept_curve_rank(*aggregate, rank, &c))
        return false;
    double global[2] = {0.0, 0.0};
    int32_t flag = 0;
    // True here means "dealt with", not "mapped": the failure is already recorded, and going on to
    // the general road would only repeat it. ElementaryToComposite reports it through failed().
    if (!constituent_to_curve(c, x[0], 0.0, global, &flag))
        return true;
    const int32_t result = wdlcooc(dimension, global);
    if (wdnerrc(result) > 0) {
        fail(unmappable);
        return true;
    }
    *image_out = result;
    return true;
}

} // namespace

namespace qrk::pile {

// The form for callers inside the library that already know the root and rank. It does not reset
// errors: an earlier failure makes it return false at once. With a constituent label given it
// tries the short road first, which serves points on aggregate curves.
bool ElementaryToComposite(int32_t root, int32_t rank, int32_t image, int32_t* composite_image,
                           int32_t constituent, const double* parameter) {
    if (failed())
        return false;
    int32_t support = 0;
    guard_registry("ElementaryToCompositeSupport", [&] {
        // Label 0 stands for an unknown constituent and goes straight to the general road. The
        // support found there is dropped, as it is the root the caller passed in.
        if (constituent == 0 ||
            !curve_point_to_composite(root, rank, image, constituent, parameter, composite_image))
            elementary_to_composite(0, root, rank, image, &support, composite_image);
    });
    return !failed();
}

} // namespace qrk::pile

void CompositeToElementarySupport(int32_t support, int32_t image, int32_t* constituents,
                                  int32_t* images) noexcept {
    // The helpers do nothing while failed() holds, so ResetError comes before the work.
    // OtherCatchError comes after it, on the support's object. On failure the two output labels
    // are left unset.
    QrkInit(0);
    ErrorHandling::ResetError();
    guard_registry("CompositeToElementarySupport",
                   [&] { composite_to_elementary(support, image, constituents, images); });
    ErrorHandling::OtherCatchError(LabelHandling::GiveObject(support));
}

void ElementaryToCompositeSupport(int32_t hierarchy, int32_t image, int32_t* support,
                                  int32_t* composite_image) noexcept {
    QrkInit(0);
    ErrorHandling::ResetError();
    guard_registry("ElementaryToCompositeSupport", [&] {
        // Root and rank are passed as 0 because the hierarchy supplies both: its tree root and its
        // first branch. A hierarchy label of 0 therefore ends as bad input, since rank 0 and root
        // 0 do not pass the checks.
        elementary_to_composite(hierarchy, 0, 0, image, support, composite_image);
    });
    ErrorHandling::OtherCatchError(LabelHandling::GiveObject(hierarchy));
}
