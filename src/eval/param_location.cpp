// Parameter location on parameter lists and composite curves, with their memos.
#include "eval/param_location.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "eval/arc_length.h"
#include "eval/memo_registry.h"
#include "eval/param_derivatives.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/layout.h"
#include "pile/readers.h"
#include "pile/store.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/search.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/ranges.h"

namespace qrk::eval {
namespace {

// ---- search in a parameter list ------------------------------------------------------------

struct ListMemo {
    // Label of the list the entry describes; 0 marks the memo as empty, so a lookup has to rule
    // out label 0 before it uses the other fields.
    int32_t list = 0;
    int32_t count = 0; // values in the list
    int32_t i = 0;     // interval last found
    double lo = 0.0;
    double hi = 0.0;

    void clear() { *this = {}; }
    bool holds_entries() const { return list != 0; }
    void forget_from(int32_t position) {
        // Labels from position upward are the released ones. An entry on such a list would outlive
        // its list, while one on a lower label stays usable.
        if (list >= position)
            clear();
    }
};

// Shared by splpin, locate_interval and locate_curve, which all reach it through locate_in_list,
// so one routine's search can be answered from the interval another one found.
LabelMemo<ListMemo> list_memo{"SPLPIN", StoreNotes::noted};

// Windows up to this size are read into a local buffer; larger ones into a work block.
constexpr int32_t local_window = 23;

// Whether t + tol still lies in a located interval, by the rule the search applies: half-open,
// the last interval closed at its end.
bool interval_holds(double tt, double lo, double hi, bool last) {
    // With the values 0, 1, 2, a tt of 1 belongs to interval 2, not to interval 1; a tt of 2 has
    // no later interval to go to and stays in the last one.
    return lo <= tt && (tt < hi || (last && tt <= hi));
}

// Searches the n values w, values first.. of the list (1-based; n_all values in the list); on
// success or status 2 sets the interval and its bounds.
int32_t search_values(const double* w, int32_t n, int32_t list, double t, double tol, int32_t n_all,
                      int32_t first, ListMemo& found) {
    const double tt = t + tol;
    int32_t j = 0;
    int32_t status = 0;
    // A t at the first value, or short of it by no more than tol, counts as inside interval 1 and
    // skips the search, which would otherwise see it as lying before the list.
    if (w[0] - tol <= t && t <= w[0]) {
        j = 1;
    } else {
        int32_t flag = 0, st = 0;
        msrrei(&t, &n, w, &j, &flag, &st);
        // Outside the values the nearest end interval is still given, so that callers can
        // extrapolate from it; status 2 tells them that they do.
        if (st == 2) {
            j = t >= w[n - 1] ? n - 1 : 1;
            status = 2;
        } else if (st != 0) {
            return 1;
        }
    }
    // The search ran on t, but the interval must hold t + tol, so j moves by at most one. With
    // values 0, 1, 2 and tol 0.001, a t of 0.9995 found in interval 1 gives tt = 1.0005 and moves
    // to interval 2; a negative tol can move it back the same way. The tests on j keep it within
    // 1..n-1.
    if (status == 0) {
        if (tt < w[j - 1] && j > 1)
            --j;
        else if (w[j] <= tt && j < n - 1)
            ++j;
    }
    found.list = list;
    found.count = n_all;
    // Turns the rank in the window into a rank in the list: j = 2 in a window starting at value 5
    // is interval 6. The bounds come straight from w, where value j sits at index j - 1.
    found.i = j + first - 1;
    found.lo = w[j - 1];
    found.hi = w[j];
    return status;
}

// Reads values first..last of the list and searches them.
int32_t search_window(int32_t list, double t, double tol, int32_t n_all, int32_t first,
                      int32_t last, ListMemo& found) {
    const int32_t n = last - first + 1;
    // An interval needs two values, so a list with fewer ends here as a failure.
    if (n < 2)
        return 1;
    std::array<double, local_window> local;
    // Declared outside the branch so that the work block lives until search_values has finished
    // reading through w.
    std::optional<db::WorkArray<double>> block;
    double* w = local.data();
    if (n > local_window) {
        block.emplace(n);
        if (block->status() != 0)
            return 1;
        w = block->data();
    }
    if (pile::read_parameters(list, first, n, w) != 0)
        return 1;
    return search_values(w, n, list, t, tol, n_all, first, found);
}

// The located interval of t in the list; 0, 1 (failure) or 2 (outside the list). The reader is
// used only for the first read, before anything allocates.
int32_t locate_in_list(const pile::BlockReader& pile, int32_t list, double t, double tol,
                       ListMemo& found) {
    const double tt = t + tol;
    // No interval holds a NaN or an infinity, not even by extrapolation.
    if (!std::isfinite(tt))
        return 1;
    ListMemo& m = list_memo;
    // The extra test on t concerns the last interval with a negative tol: tt may fall back inside
    // while t itself is past the end. Such a value must go through the search to get its status 2.
    if (m.list == list && list != 0 && interval_holds(tt, m.lo, m.hi, m.i == m.count - 1) &&
        (m.i != m.count - 1 || t <= m.hi)) {
        found = m;
        return 0;
    }
    int32_t n_all = 0, first = 1, last = 0;
    // A short list is usually read with its count in one pass.
    std::array<double, local_window> whole;
    bool read_whole = false;
    // Same list, other interval: the remembered count saves a read, and the remembered interval
    // bounds the window. With 10 values and interval 4 remembered, a smaller tt searches values
    // 1..5 and a larger one values 4..10.
    if (m.list == list && list != 0) {
        n_all = m.count;
        if (tt < m.lo) {
            last = m.i + 1;
        } else {
            first = m.i;
            last = n_all;
        }
    } else {
        // Emptied before the reads, so that a failure on the new list cannot leave the old entry
        // paired with it.
        m.list = 0;
        if (pile::read_own_parameters_with(pile, list, local_window, &n_all, whole.data()))
            read_whole = n_all >= 2 && n_all <= local_window;
        else if (pile::read_int(list, "NBR_PARAM", &n_all) != 0)
            return 1;
        // A list read whole goes to search_values directly; a longer one, or one whose count was
        // read separately, goes through search_window from value 1 to the last.
        last = n_all;
    }
    int32_t status = read_whole ? search_values(whole.data(), n_all, list, t, tol, n_all, 1, found)
                                : search_window(list, t, tol, n_all, first, last, found);
    // Only the whole list tells that a value lies outside it.
    if (status == 2 && (first != 1 || last != n_all))
        status = search_window(list, t, tol, n_all, 1, n_all, found);
    // A failed search also drops an entry that was valid before, so the next call reads the list
    // afresh.
    if (status == 1) {
        m.list = 0;
        return 1;
    }
    // A status 2 result is stored too: its end interval has true bounds and can answer a later t
    // that lies inside it.
    list_memo.note_store();
    m = found;
    return status;
}

// ---- memoised interval search --------------------------------------------------------------

struct IntervalEntry {
    // One located interval, with the list label that keys it. The first and last flags matter in
    // lookups, where they open the interval downward or upward without limit.
    int32_t list = 0;
    int32_t i = 0;
    bool first = false;
    bool last = false;
    double lo = 0.0;
    double hi = 0.0;
};

// Capacity of the memo; once it is full, locate_interval drops the oldest entry to make room.
constexpr int interval_entries = 40;
struct IntervalMemo {
    std::array<IntervalEntry, interval_entries> entries;
    int used = 0; // entries 0 .. used-1, oldest first

    // Entries beyond used are never read, and each is written whole when added.
    void clear() {
        used = 0;
        write_memo_emptied();
    }
    bool holds_entries() const { return used > 0; }
    void forget_from(int32_t position) {
        // remove_if keeps the remaining entries in their order, so the oldest-first rule that
        // eviction relies on still holds after the gaps are closed.
        const auto kept =
            std::remove_if(entries.begin(), entries.begin() + used,
                           [&](const IntervalEntry& e) { return e.list >= position; });
        used = static_cast<int>(kept - entries.begin());
        write_memo_emptied();
    }
};

// Sits in front of list_memo: a miss here still goes through locate_in_list, which may answer from
// its own single entry.
LabelMemo<IntervalMemo> interval_memo{"SPLPI2", StoreNotes::noted};

// ---- location on a composite curve ---------------------------------------------------------

struct CurveSlot {
    // The curve label is the key; 0 marks a slot whose data was forgotten.
    int32_t curve = 0;
    double t0 = 0.0;
    double t1 = 0.0;
    // Rank of the constituent, equal to the rank of the interval found in the curve's parameter
    // list.
    int32_t k = 0;
    bool first = false;
    bool last = false;
    int32_t cod_param = 0;
    int32_t constituent = 0;
    // Limits of the constituent's local parameter. With orientation 1 the span start t0 maps to a,
    // otherwise to b.
    double a = 0.0;
    double b = 0.0;
    int32_t orientation = 1;
};

constexpr int32_t curve_slots = 50;
struct CurveMemo {
    // Index 0 is left unused, so that last = 0 can mean that nothing has been stored yet.
    std::array<CurveSlot, curve_slots + 1> slots; // slots 1..50
    int32_t filled = 0;
    int32_t last = 0;

    // Slots beyond filled are never read, and each is written whole when stored.
    void clear() {
        filled = 0;
        last = 0;
        write_memo_emptied();
    }
    bool holds_entries() const { return filled > 0; }
    // A forgotten slot keeps its place in the round robin; no curve label 0 is ever looked up.
    void forget_from(int32_t position) {
        // A slot holds data copied from the constituent as well as from the curve, so the release
        // of either label makes it stale.
        for (int32_t i = 1; i <= filled; ++i)
            if (slots[i].curve >= position || slots[i].constituent >= position)
                slots[i].curve = 0;
        write_memo_emptied();
    }
};

LabelMemo<CurveMemo> curve_memo{"SPSCI2", StoreNotes::noted};

bool slot_holds(const CurveSlot& s, int32_t curve, double tt) {
    // The first slot accepts any tt below its end and the last one any tt above its start, so a
    // parameter outside the curve is answered from the end constituent, just as a fresh search
    // does.
    return s.curve == curve && (s.first || s.t0 <= tt) && (s.last || tt < s.t1);
}

// The most recently inserted slots are tried first.
CurveSlot* find_curve_slot(int32_t curve, double tt) {
    if (curve == 0)
        return nullptr;
    auto& slots = curve_memo.slots;
    // The two loops together run from newest to oldest. With 50 slots filled and last = 3, the
    // order is 3, 2, 1, then 50 down to 4.
    for (int32_t i = curve_memo.last; i >= 1; --i)
        if (slot_holds(slots[i], curve, tt))
            return &slots[i];
    for (int32_t i = curve_memo.filled; i > curve_memo.last; --i)
        if (slot_holds(slots[i], curve, tt))
            return &slots[i];
    return nullptr;
}

// Reads the location data of t on the curve into a fresh slot, and the constituent's equation
// label when that read gives it (else 0).
int32_t fill_curve_slot(int32_t curve, double t, double tol, CurveSlot& s, int32_t* equation) {
    // The curve's own words in one pass when it holds them all; otherwise each is read where it
    // is needed, with its report.
    std::array<int32_t, 3> own{};
    const pile::BlockReader pile;
    // The order of the attributes fixes the order in own: parameter list, COD_PARAM, then the
    // label passed to read_listed_constituent.
    const bool at_hand = pile::read_own_ints_with(pile, curve,
                                                  {pile::attribute_number("IDEN_LPRM"),
                                                   pile::attribute_number("COD_PARAM"),
                                                   pile::attribute_number("IDEN_ASSO")},
                                                  own.data());
    int32_t lprm = own[0];
    if (!at_hand && pile::read_int(curve, "IDEN_LPRM", &lprm) != 0)
        return 1;
    ListMemo found;
    // Only status 1 stops here; a t outside the list carries on with the end interval.
    const int32_t st = locate_in_list(pile, lprm, t, tol, found);
    if (st == 1)
        return 1;
    // The slot is still the caller's local one, so leaving on a later failure puts no half-filled
    // slot into the memo.
    s.curve = curve;
    s.k = found.i;
    s.first = found.i == 1;
    // A list of count values has count - 1 intervals, so a list of two values gives a slot that is
    // both first and last.
    s.last = found.i == found.count - 1;
    s.t0 = found.lo;
    s.t1 = found.hi;
    ConstituentLimits c;
    if (at_hand)
        s.cod_param = own[1];
    else if (pile::read_int(curve, "COD_PARAM", &s.cod_param) != 0)
        return 1;
    if (s.cod_param != 1 && s.cod_param != 2)
        return 1;
    if (!(at_hand ? read_listed_constituent(own[2], s.k, c)
                  : read_constituent_limits(curve, s.k, c)))
        return 1;
    s.constituent = c.label;
    s.a = c.a;
    s.b = c.b;
    s.orientation = c.orientation;
    *equation = c.equation;
    return 0;
}

// The local parameter of t on a linearly parametrised constituent; exact at the span ends.
double linear_local(const CurveSlot& s, double t) {
    // The ends return the stored limits themselves, free of rounding, so that exact comparisons
    // with a or b, as in global_parameter, succeed on the result.
    if (t == s.t0)
        return s.orientation == 1 ? s.a : s.b;
    if (t == s.t1)
        return s.orientation == 1 ? s.b : s.a;
    // Measured from the middles of the span and of the limits, so orientation is a mere sign. With
    // a = 2, b = 6, span [0, 1], orientation -1 and t = 0.25: 4 + (-0.25)(-1)(4) = 5.
    return (s.a + s.b) / 2 + ((t - s.t0) / (s.t1 - s.t0) - 0.5) * s.orientation * (s.b - s.a);
}

// ---- inverse location ----------------------------------------------------------------------

struct InverseMemo {
    // The entry answers for one pair of curve and k; a call with another pair replaces it.
    int32_t curve = 0;
    int32_t k = 0;
    double t0 = 0.0;
    double t1 = 0.0;
    int32_t cod_param = 0;
    int32_t cod_repar = 0;
    int32_t constituent = 0;
    double a = 0.0;
    double b = 0.0;
    int32_t orientation = 1;

    void clear() {
        *this = {};
        write_memo_emptied();
    }
    bool holds_entries() const { return curve != 0; }
    void forget_from(int32_t position) {
        if (curve >= position || constituent >= position)
            *this = {};
        write_memo_emptied();
    }
};

LabelMemo<InverseMemo> inverse_memo{"SPSCI4", StoreNotes::noted};

int32_t fill_inverse(int32_t curve, int32_t k, InverseMemo& m) {
    int32_t lprm = 0;
    double span[2] = {0.0, 0.0};
    ConstituentLimits c;
    // Values k and k + 1 of the parameter list bound constituent k. The chain stops at the first
    // failed read, leaving m partly written, which is why the caller passes a local one.
    if (pile::read_int(curve, "IDEN_LPRM", &lprm) != 0 ||
        pile::read_parameters(lprm, k, 2, span) != 0 ||
        pile::read_int(curve, "COD_PARAM", &m.cod_param) != 0 ||
        pile::read_int(curve, "COD_REPAR", &m.cod_repar) != 0 ||
        !read_constituent_limits(curve, k, c))
        return 1;
    m.curve = curve;
    m.k = k;
    m.constituent = c.label;
    m.a = c.a;
    m.b = c.b;
    m.orientation = c.orientation;
    m.t0 = span[0];
    m.t1 = span[1];
    return 0;
}

// The inverse of locate_curve: from u on constituent k to the global t. Position is 1 at the
// span's start and 2 at its end. Returns 1 for a failed read or a tolerance wider than the limits
// or the span, and 2 when a length cannot be measured or the codes fit neither method.
int32_t global_parameter(int32_t curve, int32_t k, double u, double tol, double* t,
                         int32_t* position) {
    if (inverse_memo.curve != curve || inverse_memo.k != k || curve == 0) {
        InverseMemo m;
        if (fill_inverse(curve, k, m) != 0) {
            // A failed fill empties the memo instead of keeping the previous pair's entry.
            static_cast<InverseMemo&>(inverse_memo) = {};
            return 1;
        }
        inverse_memo.note_store();
        static_cast<InverseMemo&>(inverse_memo) = m;
    }
    const InverseMemo& m = inverse_memo;
    const int32_t s = m.orientation;
    // An exact limit gives an exact span end and avoids the length measurements below. On a
    // reversed constituent a lies at t1, hence position 2.
    if (u == m.a) {
        *t = s == 1 ? m.t0 : m.t1;
        *position = s == 1 ? 1 : 2;
        return 0;
    }
    if (u == m.b) {
        *t = s == 1 ? m.t1 : m.t0;
        *position = s == 1 ? 2 : 1;
        return 0;
    }
    const double e = std::fabs(tol);
    double value = 0.0;
    if (m.cod_param == 1) {
        // As e is an absolute value, this also refuses limits or a span running backward.
        if (e > m.b - m.a || e > m.t1 - m.t0)
            return 1;
        // Undoes linear_local: with a = 2, b = 6, span [0, 1], s = -1 and u = 5, the result is 0.5
        // + (0.75 - 0.5)(1)(-1) = 0.25.
        value = (m.t0 + m.t1) / 2 + ((u - m.a) / (m.b - m.a) - 0.5) * (m.t1 - m.t0) * s;
    } else if (m.cod_repar == 2) {
        // The span holds the constituent's share of the curve's length, cumulative or
        // normalised alike, so the partial length is scaled by the span over the whole length.
        double whole = 0.0, error = 0.0;
        int32_t flag = 0, st = 0;
        vlnmg0(&m.constituent, &e, &whole, &error, &flag, &st);
        // A whole length of zero would leave nothing to divide by in the scaling below.
        if (st != 0 || whole <= 0.0)
            return 2;
        const double tols[2] = {e, e};
        // The partial length runs from where the curve enters the constituent: from a up to u when
        // forward, from b back to u when reversed, measured as u..b.
        const double from = s == 1 ? m.a : u;
        const double to = s == 1 ? u : m.b;
        double partial = 0.0;
        vlnmg1(&m.constituent, &from, &to, tols, &partial, &error, &flag, &st);
        if (st != 0)
            return 2;
        // On the span [3, 5], a partial length of 4 out of 10 gives 3 + 2 * 4 / 10 = 3.8.
        value = m.t0 + (m.t1 - m.t0) * partial / whole;
    } else {
        return 2;
    }
    *t = value;
    *position = flag_of(value, tol, m.t0, m.t1);
    return 0;
}

} // namespace

int32_t locate_interval(int32_t list, double t, double tol, ListInterval& out) {
    const double tt = t + tol;
    if (!std::isfinite(tt))
        return 1;
    auto& entries = interval_memo.entries;
    // Newest entries first. The first and last flags let an end interval answer values beyond the
    // list.
    for (int e = interval_memo.used - 1; e >= 0; --e) {
        const IntervalEntry& entry = entries[e];
        if (entry.list == list && (entry.first || entry.lo <= tt) &&
            (entry.last || tt < entry.hi)) {
            out = {entry.i, entry.lo, entry.hi, entry.first, entry.last};
            return 0;
        }
    }
    // A value outside the list is accepted with its end interval, so the result is 0 here where
    // splpin would give 2.
    ListMemo found;
    if (locate_in_list(pile::BlockReader{}, list, t, tol, found) == 1)
        return 1;
    interval_memo.note_store();
    if (interval_memo.used == interval_entries) {
        // Shifts the entries down by one, dropping the oldest at index 0 and freeing the last
        // place.
        for (int e = 1; e < interval_entries; ++e)
            entries[e - 1] = entries[e];
        --interval_memo.used;
    }
    const IntervalEntry entry{list,     found.i, found.i == 1, found.i == found.count - 1,
                              found.lo, found.hi};
    entries[interval_memo.used++] = entry;
    out = {entry.i, entry.lo, entry.hi, entry.first, entry.last};
    return 0;
}

// Finds the constituent holding t + tol, from a remembered slot or by reading the curve, then
// computes the local parameter from t itself. The tolerance thus chooses the span but does not
// shift the result.
int32_t locate_curve(int32_t curve, double t, double tol, CurveLocation& where) {
    const double tt = t + tol;
    if (!std::isfinite(tt))
        return 1;
    CurveSlot* slot = find_curve_slot(curve, tt);
    CurveSlot fresh;
    where.equation = 0;
    if (slot == nullptr) {
        if (fill_curve_slot(curve, t, tol, fresh, &where.equation) != 0)
            return 1;
        slot = &fresh;
    }
    where.k = slot->k;
    where.t0 = slot->t0;
    where.t1 = slot->t1;
    where.cod_param = slot->cod_param;
    where.constituent = slot->constituent;
    where.a = slot->a;
    where.b = slot->b;
    where.orientation = slot->orientation;
    where.position = flag_of(t, tol, slot->t0, slot->t1);
    // An arc-length constituent leaves its local parameter to sscacr, which has its own memo and
    // whose non-zero status is passed on unchanged.
    if (slot->cod_param == 1) {
        where.u = linear_local(*slot, t);
    } else {
        int32_t st = 0;
        sscacr(&curve, &t, &slot->k, &where.u, &st);
        if (st != 0)
            return st;
    }
    // Stored only once the local parameter is known, so a failed location leaves the memo as it
    // was.
    if (slot == &fresh) {
        curve_memo.note_store();
        // Round robin over 1..50: last = 0 gives 1, last = 49 gives 50, and last = 50 wraps to 1
        // and overwrites the oldest slot.
        const int32_t index = curve_memo.last % curve_slots + 1;
        curve_memo.slots[index] = fresh;
        curve_memo.last = index;
        if (index > curve_memo.filled)
            curve_memo.filled = index;
    }
    return 0;
}

// Looks in the curve memo alone and reads nothing from the pile. False means that no slot holds
// this constituent, with the outputs left untouched, so the caller needs another way to get the
// data.
bool located_constituent(int32_t curve, int32_t k, int32_t* label, double* a, double* b,
                         int32_t* orientation) {
    // Forgotten slots have curve 0 and would otherwise match a request for label 0.
    if (curve == 0)
        return false;
    for (int32_t i = 1; i <= curve_memo.filled; ++i) {
        const CurveSlot& s = curve_memo.slots[i];
        if (s.curve == curve && s.k == k) {
            *label = s.constituent;
            *a = s.a;
            *b = s.b;
            *orientation = s.orientation;
            return true;
        }
    }
    return false;
}

} // namespace qrk::eval

using namespace qrk;
using namespace qrk::eval;

extern "C" {

void splpin(const int32_t* list, const double* t, const double* tol, int32_t* i, int32_t* status) {
    qrk::rt::guard_status("SPLPIN", status, 1, [&] {
        *status = 0;
        // List 0 is the request to empty the memo; i is not written.
        if (*list == 0) {
            list_memo.clear();
            return;
        }
        ListMemo found;
        *status = locate_in_list(pile::BlockReader{}, *list, *t, *tol, found);
        // Status 2 still delivers the end interval; after status 1 the caller's i keeps its former
        // value.
        if (*status != 1)
            *i = found.i;
        db::report_failure("SPLPIN", *status);
    });
}

// Like splpin but with the interval's bounds and a memo of many intervals. A t outside the list
// gets the end interval with status 0, so callers have to compare it with the bounds to notice.
void splpi2(const int32_t* list, const double* t, const double* tol, int32_t* i, double* bounds,
            int32_t* status) {
    qrk::rt::guard_status("SPLPI2", status, 1, [&] {
        *status = 0;
        if (*list == 0) {
            interval_memo.clear();
            return;
        }
        ListInterval found;
        *status = locate_interval(*list, *t, *tol, found);
        if (*status != 0) {
            db::report("SPLPI2", *status);
            return;
        }
        *i = found.i;
        bounds[0] = found.lo;
        bounds[1] = found.hi;
    });
}

void spsci2(const int32_t* curve, const double* t, const double* tol, int32_t* k, double* u,
            int32_t* position, double* span, int32_t* cod_param, double* limits,
            int32_t* constituent, int32_t* orientation, int32_t* status) {
    qrk::rt::guard_status("SPSCI2", status, 1, [&] {
        *status = 0;
        if (*curve == 0) {
            curve_memo.clear();
            return;
        }
        CurveLocation where;
        *status = locate_curve(*curve, *t, *tol, where);
        if (*status != 0) {
            db::report("SPSCI2", *status);
            return;
        }
        *k = where.k;
        *u = where.u;
        *position = where.position;
        span[0] = where.t0;
        span[1] = where.t1;
        *cod_param = where.cod_param;
        *constituent = where.constituent;
        // For other codes limits and orientation stay unwritten, so a caller must look at
        // cod_param before using them.
        if (where.cod_param == 1) {
            limits[0] = where.a;
            limits[1] = where.b;
            *orientation = where.orientation;
        }
    });
}

void spscip(const int32_t* curve, const double* t, const double* tol, int32_t* k, double* u,
            int32_t* position, int32_t* status) {
    qrk::rt::guard_status("SPSCIP", status, 1, [&] {
        db::RoutineTrace trace("SPSCIP");
        double span[2], limits[2];
        // Zeroed because spsci2 does not write them on every path; they are discarded here, as are
        // the span and limits.
        int32_t cod_param = 0, constituent = 0, orientation = 0;
        spsci2(curve, t, tol, k, u, position, span, &cod_param, limits, &constituent, &orientation,
               status);
        db::report_failure("SPSCIP", *status);
    });
}

// Accepts a single curve as well as a composite one. A CRB or CBL is presented as a curve with one
// constituent, itself, whose local and global parameters coincide; an SCR goes to spsci2; any
// other tag, or a failed read, gives 4.
void spsci3(const int32_t* curve, const double* t, const double* tol, int32_t* k, double* u,
            int32_t* position, double* span, int32_t* cod_param, double* limits,
            int32_t* constituent, int32_t* orientation, int32_t* status) {
    qrk::rt::guard_status("SPSCI3", status, 1, [&] {
        *status = 0;
        Tag tag;
        if (read_tag(*curve, tag) != 0) {
            *status = 4;
        } else if (tag.is("CRB") || tag.is("CBL")) {
            double a = 0.0, b = 0.0;
            if (pile::read_real(*curve, "DEB_PARAU", &a) != 0 ||
                pile::read_real(*curve, "FIN_PARAU", &b) != 0) {
                *status = 4;
            } else {
                // The outside test widens the limits on both sides by the size of tol, whatever
                // its sign.
                const double e = std::fabs(*tol);
                *k = 1;
                *u = *t;
                *cod_param = 1;
                *orientation = 1;
                *constituent = *curve;
                span[0] = limits[0] = a;
                span[1] = limits[1] = b;
                *position = flag_of(*t, *tol, a, b);
                // The outputs are already set at this point, so status 2 comes with a usable
                // answer for extrapolation.
                if (!rt::inside(*t, a - e, b + e))
                    *status = 2;
            }
        } else if (tag.is("SCR")) {
            spsci2(curve, t, tol, k, u, position, span, cod_param, limits, constituent, orientation,
                   status);
        } else {
            *status = 4;
        }
        db::report_failure("SPSCI3", *status);
    });
}

void spsci4(const int32_t* curve, const int32_t* k, const double* u, const double* tol, double* t,
            int32_t* position, int32_t* status) {
    qrk::rt::guard_status("SPSCI4", status, 1, [&] {
        LevelTrace trace("SPSCI4", 4);
        *status = 0;
        if (*curve == 0) {
            inverse_memo.clear();
            return;
        }
        *status = global_parameter(*curve, *k, *u, *tol, t, position);
        db::report_failure("SPSCI4", *status);
    });
}

// Carries t from a curve to its reversed counterpart by way of the constituent: t gives a rank and
// a local u, and the same u on the mirrored rank gives the parameter there. This relies on the
// reversed curve listing the same constituents in opposite order.
void sorpar(const int32_t* curve, const double* t, const int32_t* reversed, double* t_reversed,
            int32_t* status) {
    qrk::rt::guard_status("SORPAR", status, 1, [&] {
        *status = 0;
        double parameter_tol = 0.0;
        CurveLocation where;
        int32_t list = 0, n = 0;
        if (tol::read_real("DDPARNUL", &parameter_tol) != 0 ||
            locate_curve(*curve, *t, parameter_tol, where) != 0 ||
            pile::read_int(*reversed, "IDEN_ASSO", &list) != 0 ||
            pile::read_int(list, "NBR_CONST", &n) != 0) {
            *status = 1;
        } else {
            // With 5 constituents, rank 2 on the curve is rank 5 - 2 + 1 = 4 on the reversed one.
            const int32_t rank = n - where.k + 1;
            int32_t position = 0;
            if (global_parameter(*reversed, rank, where.u, parameter_tol, t_reversed, &position) !=
                0)
                *status = 1;
        }
        db::report_failure("SORPAR", *status);
    });
}

// Maps t linearly from the interval a to the interval b, s = -1 reversing the direction. With a =
// [0, 10], b = [2, 4], s = -1 and t = 2.5: 3 + (0.25 - 0.5)(2)(-1) = 3.5.
void stulug(const double* a, const double* b, const int32_t* s, const double* t, double* u,
            int32_t* status) {
    qrk::rt::guard_status("STULUG", status, 1, [&] {
        *status = 0;
        double null_distance = 0.0;
        // Intervals shorter than the tolerance are refused. The separate equality test still
        // prevents a division by zero when the tolerance itself is 0.
        if (tol::read_real("DDSPANUL", &null_distance) != 0 ||
            std::fabs(a[1] - a[0]) < null_distance || std::fabs(b[1] - b[0]) < null_distance ||
            a[1] == a[0]) {
            *status = 1;
        } else {
            *u = (b[0] + b[1]) / 2 + ((*t - a[0]) / (a[1] - a[0]) - 0.5) * (b[1] - b[0]) * *s;
        }
        db::report_failure("STULUG", *status);
    });
}

} // extern "C"
