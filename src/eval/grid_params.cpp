// Local and global parameters of composite grid surfaces, with their six-entry memos.
#include "eval/grid_params.h"

#include <array>
#include <cmath>

#include "eval/memo_registry.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::eval {
namespace {

// Converts parameters between a patch's local box and its global span, in both senses, one
// direction at a time. spscag finds its cell by surface and rank, spscal by the spans that hold
// the global point. Each looks in its own memo first and on a miss reads a fresh Cell, stored once
// its reads have succeeded. The cell's spans and box then give a linear map, with exact equality
// at an end treated apart so that limits land on limits without rounding. Surface 0 empties the
// memo of the routine called and leaves the other's alone.
struct Cell {
    int32_t surface = 0;
    int32_t rank = 0; // spscag's key
    int32_t column = 0;
    int32_t row = 0;
    double span[4] = {0.0, 0.0, 0.0, 0.0}; // U0, U1, V0, V1
    // Set by read_cell_at alone. A true flag lifts the bound on that side in cell_holds, so that
    // an end cell also holds values beyond the grid.
    bool first[2] = {false, false};
    bool last[2] = {false, false};
    int32_t patch = 0;
    double box[4] = {0.0, 0.0, 0.0, 0.0}; // ua, ub, va, vb
};

// Six entries in age order; lookups from the newest.
class CellMemo {
  public:
    void clear() {
        used_ = 0;
        write_memo_emptied();
    }
    bool holds_entries() const { return used_ > 0; }
    // The pointer leads into cells_, where add shifts the entries once the memo is full, so it
    // must be used before the next add.
    template <typename Match> const Cell* find(Match match) const {
        for (int e = used_ - 1; e >= 0; --e)
            if (match(cells_[e]))
                return &cells_[e];
        return nullptr;
    }
    // Does not look for duplicates: both callers add after find has returned nothing. When full,
    // entries 1 to 5 move down to 0 to 4 and the new one takes 5, which keeps the age order.
    const Cell* add(const Cell& cell) {
        if (used_ == size) {
            for (int e = 1; e < size; ++e)
                cells_[e - 1] = cells_[e];
            --used_;
        }
        cells_[used_] = cell;
        return &cells_[used_++];
    }

  private:
    static constexpr int size = 6;
    std::array<Cell, size> cells_;
    int used_ = 0;
};

LabelMemo<CellMemo> local_to_global{"SPSCAG", StoreNotes::noted};
LabelMemo<CellMemo> global_to_local{"SPSCAL", StoreNotes::noted};

bool read_box(int32_t patch, double box[4]) {
    return pile::read_real(patch, "DEB_PARAU", &box[0]) == 0 &&
           pile::read_real(patch, "FIN_PARAU", &box[1]) == 0 &&
           pile::read_real(patch, "DEB_PARAV", &box[2]) == 0 &&
           pile::read_real(patch, "FIN_PARAV", &box[3]) == 0;
}

int32_t read_cell_of_rank(int32_t surface, int32_t k, Cell& cell) {
    int32_t columns = 0, lpru = 0, lprv = 0;
    if (pile::read_int(surface, "GRILLE__U", &columns) != 0 || columns < 1 || k < 1)
        return 1;
    // Ranks count from 1 along U first. With 4 columns, k = 6 gives (6 - 1) / 4 = 1, hence column
    // 6 - 4 = 2 and row 2; k = 4 stays in row 1 as column 4.
    cell.column = k - ((k - 1) / columns) * columns;
    cell.row = (k - 1) / columns + 1;
    double u[2], v[2];
    // Column i lies between parameters i and i + 1 of the U list, hence two reals from that
    // position. The order matters: list labels come before spans, and the patch before its box.
    if (pile::read_int(surface, "IDEN_LPRU", &lpru) != 0 ||
        pile::read_int(surface, "IDEN_LPRV", &lprv) != 0 ||
        pile::read_parameters(lpru, cell.column, 2, u) != 0 ||
        pile::read_parameters(lprv, cell.row, 2, v) != 0 ||
        pile::read_constituents(surface, k, 1, &cell.patch) != 0 || !read_box(cell.patch, cell.box))
        return 1;
    cell.surface = surface;
    cell.rank = k;
    cell.span[0] = u[0];
    cell.span[1] = u[1];
    cell.span[2] = v[0];
    cell.span[3] = v[1];
    return 0;
}

int32_t read_cell_at(int32_t surface, const double* global, const double* tol, Cell& cell) {
    int32_t lists[2] = {0, 0}, columns = 0;
    if (pile::read_int(surface, "IDEN_LPRU", &lists[0]) != 0 ||
        pile::read_int(surface, "IDEN_LPRV", &lists[1]) != 0)
        return 1;
    int32_t index[2] = {0, 0};
    for (int dir = 0; dir < 2; ++dir) {
        ListInterval found;
        const int32_t st = locate_interval(lists[dir], global[dir], tol[dir], found);
        if (st != 0)
            return st;
        index[dir] = found.i;
        cell.span[2 * dir] = found.lo;
        cell.span[2 * dir + 1] = found.hi;
        cell.first[dir] = found.first;
        cell.last[dir] = found.last;
    }
    if (pile::read_int(surface, "GRILLE__U", &columns) != 0)
        return 1;
    const int32_t rank = (index[1] - 1) * columns + index[0];
    if (pile::read_constituents(surface, rank, 1, &cell.patch) != 0 ||
        !read_box(cell.patch, cell.box))
        return 1;
    cell.surface = surface;
    cell.column = index[0];
    cell.row = index[1];
    return 0;
}

// Tests the value shifted by the signed tolerance against a half-open span. With span 0 to 1 and
// tolerance 0.1, 0.95 shifts to 1.05 and is refused unless the cell is the last one, so a value
// just short of a joint belongs to the next cell.
bool cell_holds(const Cell& c, int32_t surface, const double* global, const double* tol) {
    if (c.surface != surface)
        return false;
    for (int dir = 0; dir < 2; ++dir) {
        const double tt = global[dir] + tol[dir];
        if (!(c.first[dir] || c.span[2 * dir] <= tt) || !(c.last[dir] || tt < c.span[2 * dir + 1]))
            return false;
    }
    return true;
}

} // namespace
} // namespace qrk::eval

using namespace qrk;
using namespace qrk::eval;

extern "C" {

void spscag(const int32_t* surface, const int32_t* k, const double* local, const double* tol,
            double* global, int32_t* flags, int32_t* status) {
    qrk::rt::guard_status("SPSCAG", status, 1, [&] {
        LevelTrace trace("SPSCAG", 4);
        const db::StatusReport report("SPSCAG", status);
        *status = 0;
        if (*surface == 0) {
            local_to_global.clear();
            return;
        }
        const Cell* cell = local_to_global.find(
            [&](const Cell& c) { return c.surface == *surface && c.rank == *k; });
        if (cell == nullptr) {
            Cell fresh;
            if (read_cell_of_rank(*surface, *k, fresh) != 0) {
                *status = 1;
                return;
            }
            local_to_global.note_store();
            cell = local_to_global.add(fresh);
        }
        for (int dir = 0; dir < 2 && *status == 0; ++dir) {
            const double x = local[dir], a = cell->box[2 * dir], b = cell->box[2 * dir + 1];
            const double t0 = cell->span[2 * dir], t1 = cell->span[2 * dir + 1];
            const double e = std::fabs(tol[dir]);
            // Tested before the tolerance and b == a checks, so a limit is accepted whatever the
            // tolerance, and a box of zero width never reaches the division.
            if (x == a) {
                global[dir] = t0;
                flags[dir] = 1;
            } else if (x == b) {
                global[dir] = t1;
                flags[dir] = 2;
            } else if (e > b - a || e > t1 - t0 || b == a) {
                *status = 1;
            } else {
                // Maps about the midpoints and does not clamp. With box 0 to 2 and span 10 to 14,
                // x = 0.5 gives 12 + (0.25 - 0.5) * 4 = 11, and x = 3 extrapolates to 16.
                global[dir] = (t0 + t1) / 2 + ((x - a) / (b - a) - 0.5) * (t1 - t0);
                flags[dir] = flag_of(global[dir], tol[dir], t0, t1);
            }
        }
    });
}

void spscal(const int32_t* surface, const double* global, const double* tol, int32_t* cell_out,
            double* local, int32_t* flags, double* spans, double* box, int32_t* patch,
            int32_t* status) {
    qrk::rt::guard_status("SPSCAL", status, 1, [&] {
        LevelTrace trace("SPSCAL", 4);
        *status = 0;
        if (*surface == 0) {
            global_to_local.clear();
            return;
        }
        const Cell* cell = global_to_local.find(
            [&](const Cell& c) { return cell_holds(c, *surface, global, tol); });
        if (cell == nullptr) {
            Cell fresh;
            *status = read_cell_at(*surface, global, tol, fresh);
            if (*status != 0) {
                db::report("SPSCAL", *status);
                return;
            }
            global_to_local.note_store();
            cell = global_to_local.add(fresh);
        }
        cell_out[0] = cell->column;
        cell_out[1] = cell->row;
        for (int q = 0; q < 4; ++q) {
            spans[q] = cell->span[q];
            box[q] = cell->box[q];
        }
        *patch = cell->patch;
        for (int dir = 0; dir < 2; ++dir) {
            // The tolerance chose the cell but does not enter the map, so x may lie slightly
            // outside the span. With span 1 to 2 and box 0 to 1, x = 0.95 gives a local value of
            // -0.05.
            const double x = global[dir], t0 = cell->span[2 * dir], t1 = cell->span[2 * dir + 1];
            const double a = cell->box[2 * dir], b = cell->box[2 * dir + 1];
            if (x == t0)
                local[dir] = a;
            else if (x == t1)
                local[dir] = b;
            else
                local[dir] = (b - a) * ((x - t0) / (t1 - t0) - 0.5) + (a + b) / 2;
            flags[dir] = flag_of(x, tol[dir], t0, t1);
        }
    });
}

} // extern "C"
