// The state of a trimming-loop orientation in progress and the helpers the loop routines share.
#include "topology/loop_work.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "pile/context_read.h"
#include "pile/kernel.h"
#include "platform/database/messages.h"
#include "platform/math/topology_support.h"
#include "topology/grid_topology.h"

namespace qrk::topology::loops {
namespace {

struct RunState {
    int32_t calls = 0;
    bool trace = false;
};

// Built on first use, so it is ready even when another static initialiser reaches it first.
RunState& run_state() {
    static RunState s;
    return s;
}

void clear_run_state() {
    run_state() = RunState{};
}

// The variable exists for its initialiser, which registers the reset while the program loads. The
// reset covers the call counter and the trace switch, not the state held in CallState.
const bool cleared_at_start = pile::register_start_reset(clear_run_state);

// One shared instance serves every routine of an orientation in progress. The scope classes save
// and restore the tables, chaining and closure, so calls may nest, but two threads must not orient
// loops at the same time.
struct CallState {
    LoopTables* tables = nullptr;
    Chaining chaining;
    // Tells an absent chaining from one whose fields merely hold default values.
    bool chaining_on = false;
    std::array<int32_t, 8> votes{};
    std::array<int32_t, small_index_block> index{};
    bool index_taken = false;
    GridClosure closure;
};

CallState& call_state() {
    static CallState s;
    return s;
}

} // namespace

// The shared index block is used if three rows fit and no other LoopTables holds it; otherwise the
// rows get their own memory, so a nested call cannot overwrite the outer one's. A largest of 0 or
// less still gives a capacity of 1. Callers must check the status before using the tables.
LoopTables::LoopTables(int32_t largest)
    : capacity_(std::max(largest, 1)),
      small_(3 * capacity_ <= small_index_block && !call_state().index_taken),
      space_(6 * capacity_), parameter_(4 * capacity_), loop_(entry_size * capacity_) {
    if (!small_)
        index_.emplace(3 * capacity_);
    if (space_.status() != 0 || parameter_.status() != 0 || loop_.status() != 0 ||
        (index_ && index_->status() != 0))
        status_ = 1;
    // Claims the block and clears what an earlier user left in it. The claim is made even when
    // another allocation failed, and the destructor gives it back.
    if (small_) {
        call_state().index_taken = true;
        call_state().index.fill(0);
    }
}

// Gives the block back only if this object claimed it; otherwise an inner object would free the
// outer one's rows for reuse.
LoopTables::~LoopTables() {
    if (small_)
        call_state().index_taken = false;
}

// Rows lie one after another, each as long as the capacity: with capacity 4, row 1 covers entries
// 4 to 7. r must be 0 to 2.
std::span<int32_t> LoopTables::row(int32_t r) const {
    const std::size_t m = static_cast<std::size_t>(capacity_);
    std::span<int32_t> all = small_ ? std::span<int32_t>(call_state().index) : index_->span();
    return all.subspan(m * static_cast<std::size_t>(r), m);
}

LoopTables* current_tables() {
    return call_state().tables;
}

// Keeps a pointer to the tables, which must outlive the scope. Scopes must end in reverse order of
// their start, since each puts back what it found.
TablesScope::TablesScope(LoopTables& tables) : previous_(call_state().tables) {
    call_state().tables = &tables;
}

TablesScope::~TablesScope() {
    call_state().tables = previous_;
}

const Chaining* current_chaining() {
    return call_state().chaining_on ? &call_state().chaining : nullptr;
}

ChainingScope::ChainingScope(const int32_t* table, int32_t count)
    : previous_(call_state().chaining), had_previous_(call_state().chaining_on) {
    call_state().chaining = Chaining{table, count};
    call_state().chaining_on = true;
}

ChainingScope::~ChainingScope() {
    call_state().chaining = previous_;
    call_state().chaining_on = had_previous_;
}

// Hands out the shared record itself, so changes are seen by all its users. No scope here saves
// it, and a nested user would add to the same votes.
std::array<int32_t, 8>& vote_record() {
    return call_state().votes;
}

int32_t count_call() {
    return ++run_state().calls;
}

bool trace_switch() {
    return run_state().trace;
}

void set_trace_switch() {
    run_state().trace = true;
}

bool debugging() {
    return nfndeb() != 0;
}

void record(int32_t code, std::initializer_list<double> reals,
            std::initializer_list<int32_t> integers) {
    const std::vector<double> r(reals);
    const std::vector<int32_t> i(integers);
    const int32_t nr = static_cast<int32_t>(r.size()), ni = static_cast<int32_t>(i.size());
    migesd(&code, &nr, r.data(), &ni, i.data());
}

const GridClosure& current_closure() {
    return call_state().closure;
}

ClosureScope::ClosureScope(const GridClosure& closure) : previous_(call_state().closure) {
    call_state().closure = closure;
}

// Works out whether the grid closes on itself. The grid size is kept in any case, but an empty
// grid, a cell count beyond 32 bits, absent patches or a failed read leaves both directions open,
// so cells across a seam are then not neighbours. The product is formed in 64 bits so that the
// check itself cannot overflow.
ClosureScope::ClosureScope(int32_t nu, int32_t nv, const int32_t* patches)
    : previous_(call_state().closure) {
    GridClosure closure{nu, nv, false, false};
    double tolerance = 0.0;
    int32_t st = 0;
    if (nu >= 1 && nv >= 1 && static_cast<int64_t>(nu) * nv <= INT32_MAX && patches != nullptr) {
        scxrdd("DRRACSPA", &tolerance, &st, 8);
        if (st != 0 ||
            grid_closure(tolerance, nu, nv, patches, &closure.closed_u, &closure.closed_v) != 0)
            closure.closed_u = closure.closed_v = false;
    }
    call_state().closure = closure;
}

ClosureScope::~ClosureScope() {
    call_state().closure = previous_;
}

namespace {

// The steps (-1, 0, +1) that lead from index a to index b of n, across the seam when closed.
struct Steps {
    std::array<int32_t, 2> step{};
    int32_t count = 0;
    void add(int32_t s) { step[static_cast<std::size_t>(count++)] = s; }
};

// Two steps are possible only on a closed grid of two: from 1 to 2 is +1 directly and -1 across
// the seam. With five closed columns, 5 to 1 gives just +1. No step at all means the indices are
// not adjacent. The difference is taken in 64 bits to avoid overflow.
Steps steps(int32_t a, int32_t b, int32_t n, bool closed) {
    Steps out;
    const int64_t d = static_cast<int64_t>(b) - a;
    if (d >= -1 && d <= 1)
        out.add(static_cast<int32_t>(d));
    if (closed && n >= 2 && a == n && b == 1)
        out.add(1);
    else if (closed && n >= 2 && a == 1 && b == n)
        out.add(-1);
    return out;
}

// The term of one step in one coordinate x of the end e and the start s.
double step_gap(int32_t step, double e, double s) {
    // Going up, the end should lie at 1 and the start of the next piece at 0: e = 0.98 and s =
    // 0.01 give max(0.02, 0.01) = 0.02. Going down the roles are swapped, and without a step this
    // coordinate adds nothing.
    if (step == 1)
        return std::max(std::fabs(1.0 - e), std::fabs(s));
    if (step == -1)
        return std::max(std::fabs(1.0 - s), std::fabs(e));
    return 0.0;
}

} // namespace

// Both directions must allow a step, and 0 is one, so a cell is its own neighbour and diagonal
// cells count too.
bool neighbours(int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
    const GridClosure& g = current_closure();
    return steps(c1, c2, g.nu, g.closed_u).count > 0 && steps(r1, r2, g.nv, g.closed_v).count > 0;
}

// Takes the worse coordinate for each way of crossing, then the best way, which matters when a
// closed grid of two offers both. Cells that are not neighbours have no way across and give 0.0,
// the same as an exact fit, so neighbours has to be asked first.
double crossing_gap(int32_t c1, int32_t r1, int32_t c2, int32_t r2, const double* e,
                    const double* s) {
    const GridClosure& g = current_closure();
    const Steps columns = steps(c1, c2, g.nu, g.closed_u), rows = steps(r1, r2, g.nv, g.closed_v);
    double gap = -1.0;
    for (int32_t i = 0; i < columns.count; ++i)
        for (int32_t j = 0; j < rows.count; ++j) {
            const double term =
                std::max(step_gap(columns.step[static_cast<std::size_t>(i)], e[0], s[0]),
                         step_gap(rows.step[static_cast<std::size_t>(j)], e[1], s[1]));
            gap = gap < 0.0 ? term : std::min(gap, term);
        }
    return std::max(gap, 0.0);
}

// Measures to the lines through the four sides, for points outside the square too: (0.3, 0.95)
// gives 0.05, and (1.2, 0) gives 0.
double side_distance(const double* p) {
    return std::min(
        {std::fabs(p[0]), std::fabs(1.0 - p[0]), std::fabs(p[1]), std::fabs(1.0 - p[1])});
}

} // namespace qrk::topology::loops
