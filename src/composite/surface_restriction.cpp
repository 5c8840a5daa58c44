// Restriction of patches and grid surfaces.
#include "composite/surface_restriction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/fill_check.h"
#include "platform/math/reexpress.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/ranges.h"

namespace qrk::composite {
namespace {

// Cuts a surface down to a parameter box and writes the piece as new records. The entry point
// takes the absolute location tolerance, and restrict_surface reads the two stored tolerances,
// checks the kind and the box width, then sends a CAR or CAL to the patch path and an SCA to the
// grid path. Both paths rewrite a block in memory with write_restricted, then test that same block
// for collapse. The grid path first locates the box in the U and V parameter lists, restricts only
// the cells on the rim, trims rims that collapsed, and writes the constituent list and both
// parameter lists before the surface that refers to them.
constexpr int32_t max_count = math::max_coefficients;

// One patch held in memory: d components, nu by nv coefficients, and limits in the order u start,
// u end, v start, v end. The block has room for three components at the largest count in both
// directions, and write_restricted overwrites it in place.
struct PatchData {
    int32_t d = 0, nu = 0, nv = 0;
    std::vector<double> c = std::vector<double>(3 * max_count * max_count);
    std::array<double, 4> limits{};
};

int32_t read_patch(int32_t label, PatchData& p) {
    if (!eval::read_space_patch(label, p.c, p.d, p.nu, p.nv))
        return 1;
    // The key order fixes the layout of limits, which must match the order of the box and of the
    // windows built from it.
    const char* keys[] = {"DEB_PARAU", "FIN_PARAU", "DEB_PARAV", "FIN_PARAV"};
    for (int32_t k = 0; k < 4; ++k)
        if (pile::read_real(label, keys[k], &p.limits[k]) != 0)
            return 1;
    return 0;
}

// Whether a patch block collapses within the tolerance over its limits; false
// on a failed test.
bool degenerate(const PatchData& p, double tolerance, bool* failed) {
    const int32_t code = 3;
    int32_t flag = 0, st = 0;
    mcafil(&p.d, &p.nu, &p.nv, &p.d, &p.nu, &p.nv, p.c.data(), p.limits.data(), &code, &tolerance,
           &flag, &st);
    *failed = st != 0;
    // Only the low bit is tested, so a true flag of 1 or of -1 is accepted.
    return (flag & 1) != 0;
}

// The patch rewritten from a window onto its own limits, written as ECA, CAL
// and (unless a CAL is wanted) CAR.
int32_t write_restricted(PatchData& p, const std::array<double, 4>& window, bool as_cal,
                         int32_t* label) {
    int32_t st = 0;
    // The block is both input and output, so after this call p holds the restricted piece, which
    // the callers then test for collapse. The limits stay as they were: with limits [0, 1] and
    // window [0.25, 0.75], the new parameter 0 is the old 0.25 and the new 1 is the old 0.75.
    mfmca3(&p.d, &p.nu, &p.nv, p.c.data(), window.data(), p.c.data(), p.limits.data(), &st);
    if (st != 0)
        return 5;
    // Each record refers to the one before it, ECA then CAL then CAR, so the order is fixed and a
    // failed write stops the chain.
    int32_t eca = 0, cal = 0;
    vwreca(&p.d, &p.nu, &p.nv, p.c.data(), &eca, &st);
    if (st == 0)
        vwrcal(&eca, &p.limits[0], &p.limits[1], &p.limits[2], &p.limits[3], &cal, &st);
    if (st == 0 && !as_cal)
        vwrcar(&cal, label, &st);
    if (st != 0)
        return 2;
    if (as_cal)
        *label = cal;
    return 0;
}

int32_t restrict_patch(int32_t surface, bool is_cal, const double* box, double tolerance,
                       int32_t max_u, int32_t max_v, int32_t* result) {
    PatchData p;
    if (read_patch(surface, p) != 0)
        return 1;
    // The input is tested before it is rewritten, to tell a patch that was already collapsed (3,
    // no result) from one that the box made collapse (-1, with a result).
    bool failed = false;
    if (degenerate(p, tolerance, &failed))
        return 3;
    // A failed test also comes back as not degenerate, so the flag has to be looked at separately.
    if (failed)
        return 5;
    if (p.nu > max_u || p.nv > max_v)
        return 5;
    if (!rt::inside(box[0], p.limits[0], p.limits[1]) ||
        !rt::inside(box[1], p.limits[0], p.limits[1]) ||
        !rt::inside(box[2], p.limits[2], p.limits[3]) ||
        !rt::inside(box[3], p.limits[2], p.limits[3]))
        return 4;
    const std::array<double, 4> window{box[0], box[1], box[2], box[3]};
    int32_t label = 0;
    if (const int32_t st = write_restricted(p, window, is_cal, &label); st != 0)
        return st;
    *result = label;
    // p now holds the rewritten block. The label has already been handed out, so the caller gets
    // the new record along with -1.
    if (degenerate(p, tolerance, &failed))
        return -1;
    return failed ? 1 : 0;
}

// A parameter list and the run of its intervals that the box meets. Interval i goes from p[i - 1]
// to p[i]: in the list 0, 1, 2, 3, interval 2 is [1, 2].
struct Axis {
    std::vector<double> p;
    int32_t first = 0, last = 0; // located intervals, 1-based
};

int32_t locate_axis(int32_t list, double lo, double hi, double eps, Axis& axis) {
    int32_t n = 0;
    // Fewer than two parameters do not bound an interval.
    if (pile::read_int(list, "NBR_PARAM", &n) != 0 || n < 2)
        return 1;
    axis.p.resize(static_cast<std::size_t>(n));
    if (pile::read_parameters(list, 1, n, axis.p.data()) != 0)
        return 1;
    std::array<double, 2> bounds{};
    // The low end is located with +eps and the high end with -eps, so the two calls are not
    // interchangeable and eps must come in non-negative.
    const double minus = -eps;
    int32_t st = 0;
    splpi2(&list, &lo, &eps, &axis.first, bounds.data(), &st);
    if (st != 0)
        return 5;
    // The low end is checked before the second location, which overwrites bounds.
    if (!rt::inside(lo, bounds[0], bounds[1]))
        return 4;
    splpi2(&list, &hi, &minus, &axis.last, bounds.data(), &st);
    if (st != 0)
        return 5;
    if (hi < bounds[0] || hi > bounds[1])
        return 4;
    // Callers size their arrays from last - first + 1: first 3 and last 2 would give no cells at
    // all.
    if (axis.first > axis.last)
        return 5;
    return 0;
}

int32_t restrict_grid(int32_t surface, const double* box, double eps, double tolerance,
                      int32_t* result) {
    int32_t patches = 0, lpru = 0, lprv = 0, columns = 0;
    // GRILLE__U is the number of patches in a row of the input grid, the stride used below to find
    // a constituent.
    if (pile::read_int(surface, "IDEN_ASSO", &patches) != 0 ||
        pile::read_int(surface, "IDEN_LPRU", &lpru) != 0 ||
        pile::read_int(surface, "IDEN_LPRV", &lprv) != 0 ||
        pile::read_int(patches, "GRILLE__U", &columns) != 0)
        return 1;
    Axis u, v;
    if (const int32_t st = locate_axis(lpru, box[0], box[1], eps, u); st != 0)
        return st;
    if (const int32_t st = locate_axis(lprv, box[2], box[3], eps, v); st != 0)
        return st;
    // Cells met in each direction, both ends counted: intervals 2 to 4 give 3.
    const int32_t nu = u.last - u.first + 1, nv = v.last - v.first + 1;
    std::vector<int32_t> cells(static_cast<std::size_t>(nu * nv));
    std::vector<char> null(cells.size(), 0);
    for (int32_t j = v.first; j <= v.last; ++j)
        for (int32_t i = u.first; i <= u.last; ++i) {
            // Position in the result grid, from 0 with U running fastest, the order of the input
            // constituents.
            const std::size_t at = static_cast<std::size_t>((j - v.first) * nu + (i - u.first));
            int32_t patch = 0;
            // Constituents are numbered from 1, row after row: with 5 columns, i = 2 and j = 3
            // give number 12.
            if (pile::read_constituents(patches, (j - 1) * columns + i, 1, &patch) != 0)
                return 1;
            const bool border = i == u.first || i == u.last || j == v.first || j == v.last;
            // A cell off the rim lies wholly within the box, so the new grid refers to the input's
            // own patch record, and its null flag stays 0.
            if (!border) {
                cells[at] = patch;
                continue;
            }
            PatchData p;
            if (read_patch(patch, p) != 0)
                return 1;
            // Carries a grid parameter from the cell's interval [a, b] to the patch's own limits
            // [lo, hi], which may differ: 2.5 in [2, 4] becomes 0.25 on [0, 1]. The grid interval
            // must not have zero length.
            const auto local = [](double x, double a, double b, double lo, double hi) {
                return lo + (x - a) * (hi - lo) / (b - a);
            };
            // The window starts as the whole patch and only the sides the box cuts are moved. When
            // the box meets a single column or row, the same cell has both its opposite sides
            // moved.
            std::array<double, 4> window = p.limits;
            if (i == u.first)
                window[0] = local(box[0], u.p[i - 1], u.p[i], p.limits[0], p.limits[1]);
            if (i == u.last)
                window[1] = local(box[1], u.p[i - 1], u.p[i], p.limits[0], p.limits[1]);
            if (j == v.first)
                window[2] = local(box[2], v.p[j - 1], v.p[j], p.limits[2], p.limits[3]);
            if (j == v.last)
                window[3] = local(box[3], v.p[j - 1], v.p[j], p.limits[2], p.limits[3]);
            if (const int32_t st = write_restricted(p, window, false, &cells[at]); st != 0)
                return st;
            bool failed = false;
            null[at] = degenerate(p, tolerance, &failed) ? 1 : 0;
            if (failed)
                return 5;
        }
    // Trim border columns, then rows, whose restricted patches all collapsed.
    int32_t c0 = 0, c1 = nu - 1, r0 = 0, r1 = nv - 1;
    // These tests read the current bounds by reference, so a row test made after the columns are
    // trimmed ignores the corner cells already dropped.
    const auto column_null = [&](int32_t c) {
        for (int32_t r = r0; r <= r1; ++r)
            if (!null[static_cast<std::size_t>(r * nu + c)])
                return false;
        return true;
    };
    const auto row_null = [&](int32_t r) {
        for (int32_t c = c0; c <= c1; ++c)
            if (!null[static_cast<std::size_t>(r * nu + c)])
                return false;
        return true;
    };
    bool trimmed_all = false;
    // At most one column goes from each side, since only rim cells can be flagged.
    if (column_null(c0))
        ++c0;
    // With a single column the test above has already decided. With two collapsed columns, c0
    // becomes 1 and c1 becomes 0, which the empty-range check below catches.
    if (c0 <= c1 && c1 > 0 && nu > 1 && column_null(c1))
        --c1;
    // Rows are skipped when no column is left, because a row test over an empty range would answer
    // true.
    if (c0 <= c1) {
        if (row_null(r0))
            ++r0;
        if (r0 <= r1 && nv > 1 && row_null(r1))
            --r1;
    }
    // Trimming would leave nothing, so the full grid is put back and still written, and the caller
    // learns of it through -1.
    if (c0 > c1 || r0 > r1) {
        c0 = 0;
        c1 = nu - 1;
        r0 = 0;
        r1 = nv - 1;
        trimmed_all = true;
    }
    // Boundaries of the kept cells, one more than there are cells. An untrimmed end takes the box
    // value, a trimmed one the grid line. With list 0, 1, 2, 3, first = 1, box 0.5 to 2.5 and the
    // first of three columns trimmed, the result is 1, 2, 2.5.
    const auto list_of = [](const Axis& axis, double lo, double hi, int32_t from, int32_t to,
                            int32_t count) {
        std::vector<double> values{from == 0 ? lo : axis.p[axis.first - 1 + from]};
        for (int32_t k = from + 1; k <= to; ++k)
            values.push_back(axis.p[axis.first - 1 + k]);
        values.push_back(to == count - 1 ? hi : axis.p[axis.first - 1 + to + 1]);
        return values;
    };
    const std::vector<double> new_u = list_of(u, box[0], box[1], c0, c1, nu);
    const std::vector<double> new_v = list_of(v, box[2], box[3], r0, r1, nv);
    std::vector<int32_t> kept;
    // U runs fastest here too, so the labels agree with the two new parameter lists.
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c)
            kept.push_back(cells[static_cast<std::size_t>(r * nu + c)]);
    const int32_t nk = static_cast<int32_t>(kept.size()), nlu = static_cast<int32_t>(new_u.size()),
                  nlv = static_cast<int32_t>(new_v.size());
    int32_t lca = 0, lu = 0, lv = 0, sca = 0, st = 0;
    vwrlca(&nk, kept.data(), &lca, &st);
    if (st == 0)
        vwrlpr(&nlu, new_u.data(), &lu, &st);
    if (st == 0)
        vwrlpr(&nlv, new_v.data(), &lv, &st);
    if (st == 0)
        vwrsca(&lu, &lv, &lca, &sca, &st);
    if (st != 0)
        return 2;
    *result = sca;
    return trimmed_all ? -1 : 0;
}

int32_t restrict_surface(int32_t surface, const double* box, double eps, int32_t max_u,
                         int32_t max_v, int32_t* result) {
    double space = 0.0, parameter = 0.0;
    // DRRACSPA serves the collapse tests and DDPARNUL the width of the box; neither replaces the
    // caller's location tolerance eps.
    if (tol::read_real("DRRACSPA", &space) != 0 || tol::read_real("DDPARNUL", &parameter) != 0)
        return 1;
    eval::Tag tag;
    if (read_tag(surface, tag) != 0)
        return 1;
    const bool patch = tag.is("CAR") || tag.is("CAL");
    // Another kind has no piece to give: a failure, not a silent success.
    if (!patch && !tag.is("SCA"))
        return 1;
    if (std::abs(box[0] - box[1]) < parameter || std::abs(box[2] - box[3]) < parameter)
        return 4;
    // The coefficient maxima apply to the patch path only, and eps to the grid path only, where
    // the box has to be located among grid lines.
    if (patch)
        return restrict_patch(surface, tag.is("CAL"), box, space, max_u, max_v, result);
    return restrict_grid(surface, box, eps, space, result);
}

} // namespace
} // namespace qrk::composite

using namespace qrk;
using namespace qrk::composite;

extern "C" {

void slmsca(const int32_t* surface, const double* box, const double* tolerance, const int32_t*,
            const int32_t* max_u, const int32_t* max_v, int32_t* result, int32_t* status) {
    qrk::rt::guard_status("SLMSCA", status, 2, [&] {
        const eval::LevelTrace trace("SLMSCA", 3);
        *status = 0;
        *status = restrict_surface(*surface, box, std::abs(*tolerance), *max_u, *max_v, result);
        db::report("SLMSCA", *status);
    });
}
}
