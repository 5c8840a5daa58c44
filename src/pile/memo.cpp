// Conversion label memo.
#include "pile/memo.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <span>

#include "pile/records.h"
#include "platform/database/errors.h"
#include "platform/database/queries.h"
#include "platform/database/quiet_reads.h"
#include "platform/database/scratch.h"
#include "platform/math/search.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::pile {
namespace {

constexpr int32_t capacity_step = 300; // integers: 100 entries
constexpr int32_t allocation_tag = 3;

struct Memo {
    int32_t direction = 0;
    int32_t count = 0;
    int32_t capacity = 0;
    int64_t block = 0;
    // The block's entries as last placed: only the memo grows or releases its block, so they
    // move only when it does.
    std::span<int32_t> view;
};

// Both blocks are constant-initialised: their reads at each lookup and save need no guard.
constinit Memo memo_state;

Memo& memo() {
    return memo_state;
}

struct Log {
    bool on = false;
    MemoLog log;
};

constinit Log log_state;

Log& memo_log() {
    return log_state;
}

void list_source(int32_t source);

// Every lookup and save passes here: only a recording's are listed.
inline void log_source(int32_t source) {
    if (log_state.on)
        list_source(source);
}

void list_source(int32_t source) {
    Log& l = memo_log();
    // A conversion looks a source up, then those below it, then saves them in turn: a source
    // met among the last few is not listed again.
    auto& sources = l.log.sources;
    const std::size_t n = sources.size();
    for (std::size_t k = n - std::min<std::size_t>(n, 4); k < n; ++k)
        if (sources[k] == source)
            return;
    try {
        sources.push_back(source);
    } catch (...) {
        l.log.spoiled = true;
    }
}

void spoil_log() {
    memo_log().log.spoiled = true;
}

std::span<int32_t> entries() {
    return memo().view;
}

int32_t source_of(std::span<const int32_t> e, int32_t k) {
    return e[static_cast<std::size_t>(3 * k)];
}

// Entries stay sorted on their source, so the first of a source is found by bisection.
int32_t lower_bound_of(std::span<const int32_t> e, int32_t label) {
    int32_t lo = 0, hi = memo().count;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (source_of(e, mid) < label)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Whether label lies above every recorded source: a conversion meets its sources mostly in
// increasing order, so most lookups and saves end here without a bisection.
bool above_all(std::span<const int32_t> e, int32_t label) {
    const int32_t n = memo().count;
    return n == 0 || source_of(e, n - 1) < label;
}

// The first entry whose source is label, or -1.
int32_t first_of(std::span<const int32_t> e, int32_t label) {
    if (above_all(e, label))
        return -1;
    const int32_t k = lower_bound_of(e, label);
    return k < memo().count && source_of(e, k) == label ? k : -1;
}

// Where a new entry of the source goes: after every entry of the same or a smaller source, the
// place a stable sort of the appended entry gives it.
int32_t insertion_point(std::span<const int32_t> e, int32_t label) {
    int32_t lo = 0, hi = memo().count;
    if (hi == 0 || source_of(e, hi - 1) <= label)
        return hi;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (source_of(e, mid) <= label)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Room for more entries. The block doubles, so that a memo of n entries costs O(n) copying in
// all; when that much cannot be had it grows by the one step of room it needs.
bool grow_block() {
    Memo& m = memo();
    const int32_t tag = allocation_tag;
    const int32_t doubled =
        m.capacity <= INT32_MAX - m.capacity ? std::max(capacity_step, m.capacity) : capacity_step;
    for (const int32_t increment : {doubled, capacity_step}) {
        int32_t status = 0;
        acrii4(&m.capacity, &increment, &tag, nullptr, &m.block, &status);
        if (status == 0) {
            m.capacity += increment;
            m.view = db::int_block(m.block);
            return true;
        }
        if (increment == capacity_step)
            break;
    }
    return false;
}

// Where the second ascending run of the entries starts, when they are two (n otherwise: one run,
// or more than two).
int32_t second_run(std::span<const int32_t> e, int32_t n) {
    int32_t k = 1;
    while (k < n && source_of(e, k - 1) <= source_of(e, k))
        ++k;
    for (int32_t j = k + 1; j < n; ++j)
        if (source_of(e, j - 1) > source_of(e, j))
            return n;
    return k;
}

// A stable sort on the source. An operator's memo holds a few entries: two runs, as a reversal
// leaves the entries of objects converted in turn, merge through a small buffer, others are
// ordered in place by an insertion sort; a long memo goes to the general sort.
void sort_entries() {
    constexpr int32_t few = 16;
    const int32_t n = memo().count;
    const auto e = entries();
    if (n > few) {
        const int32_t width = 3, key = 1;
        vsheli(&n, &width, e.data(), &key);
        return;
    }
    if (const int32_t mid = second_run(e, n); mid < n) {
        std::array<int32_t, 3 * few> first;
        const auto split = static_cast<std::size_t>(3 * mid);
        std::copy(e.begin(), e.begin() + static_cast<std::ptrdiff_t>(split), first.begin());
        std::size_t i = 0, j = split, out = 0;
        const auto end = static_cast<std::size_t>(3 * n);
        // An entry of the first run goes before an equal source of the second: the sort is stable.
        while (i < split) {
            const bool take_second = j < end && e[j] < first[i];
            const int32_t* from = take_second ? &e[j] : &first[i];
            e[out] = from[0];
            e[out + 1] = from[1];
            e[out + 2] = from[2];
            (take_second ? j : i) += 3;
            out += 3;
        }
        return;
    }
    for (int32_t k = 1; k < n; ++k) {
        const auto at = static_cast<std::size_t>(3 * k);
        const int32_t entry[3] = {e[at], e[at + 1], e[at + 2]};
        std::size_t to = at;
        for (; to > 0 && e[to - 3] > entry[0]; to -= 3) {
            e[to] = e[to - 3];
            e[to + 1] = e[to - 2];
            e[to + 2] = e[to - 1];
        }
        e[to] = entry[0];
        e[to + 1] = entry[1];
        e[to + 2] = entry[2];
    }
}

// The result type of a result label in a direction: its pile kind, or its database type.
bool result_type(int32_t direction, int32_t result, int32_t* type) {
    if (direction > 0) {
        const int32_t kind = record_kind(result);
        if (kind < 1)
            return false;
        *type = kind;
    } else {
        // wdntyp's answer, without its barrier: a lookup cannot throw.
        *type = db::type_of(result);
    }
    return true;
}

void fail_save(int32_t* source, int32_t* result) {
    const int32_t code = 1;
    if (wdnerr(source) <= 0)
        *source = wdlwer(&code);
    if (wdnerr(result) <= 0)
        *result = wdlwer(&code);
}

} // namespace

int32_t memo_direction() {
    return memo().direction;
}
int32_t memo_count() {
    return memo().count;
}
bool memo_released() {
    const Memo& m = memo();
    return m.direction == 0 && m.count == 0 && m.capacity == 0 && m.block == 0;
}

MemoImage memo_image() {
    const Memo& m = memo();
    const auto e = entries();
    return {m.direction, {e.begin(), e.begin() + 3 * static_cast<std::ptrdiff_t>(m.count)}};
}

void start_memo_log() {
    Log& l = memo_log();
    l.on = true;
    // The sources' storage is kept from one recording to the next, unless a large one left it.
    l.log.sources.clear();
    if (l.log.sources.capacity() > 4096)
        std::vector<int32_t>().swap(l.log.sources);
    l.log.spoiled = false;
    l.log.saves = 0;
}

bool memo_logging() {
    return log_state.on;
}

const MemoLog& stop_memo_log() {
    Log& l = memo_log();
    l.on = false;
    return l.log;
}

bool memo_holds_any(std::span<const int32_t> sources) {
    const int32_t n = memo().count;
    if (n == 0 || sources.empty())
        return false;
    const auto e = entries();
    // Both sorted: outside each other's range they share nothing, else one merge pass tells.
    if (source_of(e, n - 1) < sources.front() || source_of(e, 0) > sources.back())
        return false;
    std::size_t j = 0;
    for (int32_t k = 0; k < n && j < sources.size();) {
        const int32_t s = source_of(e, k);
        if (s == sources[j])
            return true;
        if (s < sources[j])
            ++k;
        else
            ++j;
    }
    return false;
}

std::vector<int32_t> memo_entries_of(std::vector<int32_t> sources) {
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    const auto e = entries();
    std::vector<int32_t> words;
    for (const int32_t s : sources)
        for (int32_t k = first_of(e, s); k >= 0 && k < memo().count && source_of(e, k) == s; ++k)
            words.insert(words.end(), e.begin() + 3 * k, e.begin() + 3 * k + 3);
    return words;
}

bool add_memo_entries(int32_t direction, const std::vector<int32_t>& words) {
    Memo& m = memo();
    if (direction == 0 || words.size() % 3 != 0 ||
        words.size() > static_cast<std::size_t>(INT32_MAX / 2))
        return false;
    const bool opened = m.direction == 0;
    if (opened && !wzopen(&direction))
        return false;
    if (m.direction != direction)
        return false;
    const auto need = static_cast<int64_t>(3) * m.count + static_cast<int64_t>(words.size());
    while (m.capacity < need)
        if (!grow_block()) {
            if (opened)
                wzclos();
            return false;
        }
    const auto added = static_cast<int64_t>(words.size() / 3);
    // The entries, sorted on their source as the memo holds them, merge from the back in one
    // pass, each new one after the entries of its source already there, where a save of it would
    // go: inserting them one by one moves the tail at each. Entries above all those held, as into
    // an empty memo, are one copy.
    const auto e = entries();
    const auto held = e.begin() + 3 * m.count;
    if (added > 0 && above_all(e, words[0])) {
        std::copy(words.begin(), words.end(), held);
    } else if (added > 0 && words[words.size() - 3] < e[0]) {
        // All below those held, as a replayed object met after a newer one: one move and a copy.
        std::copy_backward(e.begin(), held, held + static_cast<std::ptrdiff_t>(words.size()));
        std::copy(words.begin(), words.end(), e.begin());
    } else {
        int64_t i = m.count - 1, j = added - 1, out = m.count + added - 1;
        while (j >= 0) {
            const bool take_new = i < 0 || words[static_cast<std::size_t>(3 * j)] >=
                                               e[static_cast<std::size_t>(3 * i)];
            const int32_t* from = take_new ? &words[static_cast<std::size_t>(3 * j--)]
                                           : &e[static_cast<std::size_t>(3 * i--)];
            int32_t* to = &e[static_cast<std::size_t>(3 * out--)];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    m.count += static_cast<int32_t>(added);
    return true;
}

void forget_memo_labels_from(int32_t position) {
    spoil_log();
    Memo& m = memo();
    if (m.direction == 0)
        return;
    const auto e = entries();
    const std::size_t pile_word = m.direction > 0 ? 1 : 0;
    int32_t kept = 0;
    // Kept entries stay in their order, so the memo stays sorted.
    for (int32_t k = 0; k < m.count; ++k) {
        const auto at = static_cast<std::size_t>(3 * k);
        if (std::abs(e[at + pile_word]) >= position)
            continue;
        const auto to = static_cast<std::size_t>(3 * kept);
        for (std::size_t w = 0; w < 3; ++w)
            e[to + w] = e[at + w];
        ++kept;
    }
    m.count = kept;
}

} // namespace qrk::pile

using namespace qrk;
using namespace qrk::pile;

extern "C" {

int32_t wzopen(const int32_t* mode) {
    return rt::guard(
        "WZOPEN", int32_t{0},
        [&]() -> int32_t {
            Memo& m = memo();
            if (m.direction != 0)
                return 0;
            int64_t block = 0;
            int32_t status = 0;
            const int32_t tag = allocation_tag;
            acrai4(&capacity_step, &tag, nullptr, &block, &status);
            if (status != 0)
                return 0;
            m.direction = *mode;
            m.capacity = capacity_step;
            m.count = 0;
            m.block = block;
            m.view = db::int_block(block);
            return 1;
        },
        1);
}

int32_t wzclos() {
    return rt::guard(
        "WZCLOS", int32_t{0},
        [&]() -> int32_t {
            spoil_log();
            Memo& m = memo();
            m.direction = 0;
            m.count = 0;
            if (m.block != 0) {
                int32_t status = 0;
                const int32_t tag = allocation_tag;
                acrdi4(&m.capacity, &tag, nullptr, &m.block, &status);
                m.block = 0;
            }
            m.view = {};
            m.capacity = 0;
            return 1;
        },
        1);
}

int32_t wzmemo(const int32_t* label, const int32_t* mode, const int32_t* type) {
    return rt::guard(
        "WZMEMO", int32_t{-10},
        [&]() -> int32_t {
            Memo& m = memo();
            if (m.direction == 0 || static_cast<int64_t>(*mode) * m.direction < 0) {
                if (m.direction != 0)
                    wzclos();
                if (!wzopen(mode))
                    return -10;
            }
            log_source(*label);
            const auto e = entries();
            int32_t k = first_of(e, *label);
            if (k < 0)
                return 0;
            for (; k < m.count && e[static_cast<std::size_t>(3 * k)] == *label; ++k) {
                if (e[static_cast<std::size_t>(3 * k + 2)] != *type)
                    continue;
                const int32_t result = e[static_cast<std::size_t>(3 * k + 1)];
                if (result >= 0)
                    return result;
                return std::abs(*mode) == 2 ? -result : -1;
            }
            return 0;
        },
        1);
}

void wzsave(int32_t* source, int32_t* result, const int32_t* mode) {
    rt::guard_void("WZSAVE", 1, [&] {
        Memo& m = memo();
        log_source(*source);
        if (static_cast<int64_t>(*mode) * m.direction <= 0) {
            fail_save(source, result);
            return;
        }
        if (std::abs(*mode) == 3) {
            const auto e = entries();
            const int32_t k = first_of(e, *source);
            if (k < 0) {
                fail_save(source, result);
                return;
            }
            auto& r = e[static_cast<std::size_t>(3 * k + 1)];
            r = std::abs(r);
            return;
        }
        int32_t type = 0;
        if (!result_type(m.direction, *result, &type)) {
            fail_save(source, result);
            return;
        }
        if (3 * (m.count + 1) > m.capacity && !grow_block()) {
            fail_save(source, result);
            return;
        }
        const auto e = entries();
        const auto at = static_cast<std::size_t>(3 * insertion_point(e, *source));
        const auto end = static_cast<std::size_t>(3 * m.count);
        if (at < end)
            std::copy_backward(e.begin() + at, e.begin() + end, e.begin() + end + 3);
        e[at] = *source;
        e[at + 1] = std::abs(*mode) == 2 ? -*result : *result;
        e[at + 2] = type;
        ++m.count;
        ++memo_log().log.saves;
    });
}

int32_t wzchng() {
    return rt::guard(
        "WZCHNG", int32_t{0},
        [&]() -> int32_t {
            Memo& m = memo();
            if (m.direction == 0)
                return 0;
            spoil_log();
            m.direction = m.direction > 0 ? -1 : 1;
            const auto e = entries();
            // Held apart from the entries, which the loop writes.
            const int32_t n = m.count, direction = m.direction;
            for (int32_t k = 0; k < n; ++k) {
                const auto at = static_cast<std::size_t>(3 * k);
                const int32_t old_source = e[at];
                const int32_t new_source = std::abs(e[at + 1]);
                const int32_t new_result = std::abs(old_source);
                int32_t type = 0;
                if (!result_type(direction, new_result, &type))
                    return 0;
                e[at] = new_source;
                e[at + 1] = new_result;
                e[at + 2] = type;
            }
            sort_entries();
            return 1;
        },
        1);
}
}
