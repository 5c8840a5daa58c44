// The state of a trimming-loop orientation in progress: the work tables of the call, the chaining
// that the chaining callback serves, the vote record, the seams of the grid, the call counter and
// the trace switch of the gap measure, with the small helpers the loop routines share.
//
// The tables, the chaining, the vote record and the seams belong to the call in progress; the
// call counter and the trace switch live for the kernel's run (cleared at kernel start).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

#include "platform/database/scratch.h"

namespace qrk::topology::loops {

// Eight integers per loop-table entry: 3D curve, 2D curve, column, row, sign, three unread.
inline constexpr int32_t entry_size = 8;
// Five integers per piece of the piece table.
inline constexpr int32_t piece_size = 5;
// The index scratch needs no request up to this many integers.
inline constexpr int32_t small_index_block = 30;

// The work tables of one orientation call, sized by the largest loop M: space end points (6 M
// reals), parameter end points (4 M), the loop table (8 M integers) and the index scratch (3 M
// integers, a static block when 3 M <= 30).
class LoopTables {
  public:
    explicit LoopTables(int32_t largest);
    LoopTables(const LoopTables&) = delete;
    LoopTables& operator=(const LoopTables&) = delete;
    ~LoopTables();

    // 0 when every request succeeded.
    int32_t status() const { return status_; }
    int32_t capacity() const { return capacity_; }
    std::span<double> space() const { return space_.span(); }
    std::span<double> parameter() const { return parameter_.span(); }
    std::span<int32_t> loop() const { return loop_.span(); }
    // Row r (0 to 2) of the index scratch, M integers.
    std::span<int32_t> row(int32_t r) const;

  private:
    int32_t capacity_;
    bool small_;
    db::WorkArray<double> space_, parameter_;
    db::WorkArray<int32_t> loop_;
    std::optional<db::WorkArray<int32_t>> index_;
    int32_t status_ = 0;
};

// The tables of the orientation call in progress (null outside one), set for the call's
// duration by a TablesScope.
LoopTables* current_tables();
class TablesScope {
  public:
    explicit TablesScope(LoopTables& tables);
    TablesScope(const TablesScope&) = delete;
    TablesScope& operator=(const TablesScope&) = delete;
    ~TablesScope();

  private:
    LoopTables* previous_;
};

// The loop table that the chaining callback serves while a chaining runs, and its entry count.
struct Chaining {
    const int32_t* table = nullptr;
    int32_t count = 0;
};
// Null outside a chaining.
const Chaining* current_chaining();
class ChainingScope {
  public:
    ChainingScope(const int32_t* table, int32_t count);
    ChainingScope(const ChainingScope&) = delete;
    ChainingScope& operator=(const ChainingScope&) = delete;
    ~ChainingScope();

  private:
    Chaining previous_;
    bool had_previous_;
};

// The vote record of the loop being oriented.
std::array<int32_t, 8>& vote_record();

// The orientation's call counter: counts one call and returns the count.
int32_t count_call();
// The gap measure's trace switch, set once and never reset within a kernel run.
bool trace_switch();
void set_trace_switch();

// Whether the debug level is non-zero.
bool debugging();
// A numbered diagnostic record: code, reals, integers.
void record(int32_t code, std::initializer_list<double> reals,
            std::initializer_list<int32_t> integers);

// Field f (1 to 8) of entry k (1-based) of a loop table, and field f (1 to 5) of piece k of a
// piece table.
inline int32_t& field(int32_t* table, int32_t k, int32_t f) {
    return table[static_cast<std::size_t>(entry_size) * (k - 1) + (f - 1)];
}
inline int32_t field(const int32_t* table, int32_t k, int32_t f) {
    return table[static_cast<std::size_t>(entry_size) * (k - 1) + (f - 1)];
}
inline int32_t piece_field(const int32_t* pieces, int32_t k, int32_t f) {
    return pieces[static_cast<std::size_t>(piece_size) * (k - 1) + (f - 1)];
}

// The grid the loops lie on, as far as its seams go: a grid closed in U has its columns NU and
// 1 side by side across the seam, one closed in V its rows NV and 1.
struct GridClosure {
    int32_t nu = 0;
    int32_t nv = 0;
    bool closed_u = false;
    bool closed_v = false;
};
// The closure in force: open in both directions outside a ClosureScope.
const GridClosure& current_closure();
// A closure in force for its lifetime: given, or found from the grid's patch equations with the
// spatial tolerance DRRACSPA (open when the grid is empty or a patch cannot be read).
class ClosureScope {
  public:
    explicit ClosureScope(const GridClosure& closure);
    ClosureScope(int32_t nu, int32_t nv, const int32_t* patches);
    ClosureScope(const ClosureScope&) = delete;
    ClosureScope& operator=(const ClosureScope&) = delete;
    ~ClosureScope();

  private:
    GridClosure previous_;
};

// Cells (c1, r1) and (c2, r2) differ by at most one column and one row, across a seam of the
// closure in force too.
bool neighbours(int32_t c1, int32_t r1, int32_t c2, int32_t r2);

// The parameter gap where a loop passes from cell (c1, r1) to the neighbouring cell (c2, r2),
// with e the previous piece's 2D end and s the next piece's 2D start in their own unit squares:
// the larger of the column and row terms of the step. Where the closure in force lets the step
// be read two ways (a seam of a grid two cells wide), the reading with the smaller gap.
double crossing_gap(int32_t c1, int32_t r1, int32_t c2, int32_t r2, const double* e,
                    const double* s);

// Distance of a 2D point to the nearest side of the unit square.
double side_distance(const double* p);

} // namespace qrk::topology::loops
