// The state of a trimming-loop orientation in progress and the helpers the loop routines share.
#include "topology/loop_work.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pile/kernel.h"
#include "platform/database/messages.h"
#include "platform/math/topology_support.h"

namespace qrk::topology::loops {
namespace {

struct RunState {
    int32_t calls = 0;
    bool trace = false;
};

RunState& run_state() {
    static RunState s;
    return s;
}

void clear_run_state() {
    run_state() = RunState{};
}

const bool cleared_at_start = pile::register_start_reset(clear_run_state);

struct CallState {
    LoopTables* tables = nullptr;
    Chaining chaining;
    bool chaining_on = false;
    std::array<int32_t, 8> votes{};
    std::array<int32_t, small_index_block> index{};
    bool index_taken = false;
};

CallState& call_state() {
    static CallState s;
    return s;
}

} // namespace

LoopTables::LoopTables(int32_t largest)
    : capacity_(std::max(largest, 1)),
      small_(3 * capacity_ <= small_index_block && !call_state().index_taken),
      space_(6 * capacity_), parameter_(4 * capacity_), loop_(entry_size * capacity_) {
    if (!small_)
        index_.emplace(3 * capacity_);
    if (space_.status() != 0 || parameter_.status() != 0 || loop_.status() != 0 ||
        (index_ && index_->status() != 0))
        status_ = 1;
    if (small_) {
        call_state().index_taken = true;
        call_state().index.fill(0);
    }
}

LoopTables::~LoopTables() {
    if (small_)
        call_state().index_taken = false;
}

std::span<int32_t> LoopTables::row(int32_t r) const {
    const std::size_t m = static_cast<std::size_t>(capacity_);
    std::span<int32_t> all = small_ ? std::span<int32_t>(call_state().index) : index_->span();
    return all.subspan(m * static_cast<std::size_t>(r), m);
}

LoopTables* current_tables() {
    return call_state().tables;
}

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

double crossing_gap(int32_t c1, int32_t r1, int32_t c2, int32_t r2, const double* e,
                    const double* s) {
    double gap = 0.0;
    if (c2 == c1 + 1)
        gap = std::max(std::fabs(1.0 - e[0]), std::fabs(s[0]));
    else if (c2 == c1 - 1)
        gap = std::max(std::fabs(1.0 - s[0]), std::fabs(e[0]));
    if (r2 == r1 + 1)
        gap = std::max({gap, std::fabs(1.0 - e[1]), std::fabs(s[1])});
    else if (r2 == r1 - 1)
        gap = std::max({gap, std::fabs(1.0 - s[1]), std::fabs(e[1])});
    return gap;
}

double side_distance(const double* p) {
    return std::min(
        {std::fabs(p[0]), std::fabs(1.0 - p[0]), std::fabs(p[1]), std::fabs(1.0 - p[1])});
}

} // namespace qrk::topology::loops
