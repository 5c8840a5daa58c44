// Equivalent parameters of two curves.
#include "distance/equivalent_parameter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "composite/geometric_helpers.h"
#include "distance/curve_point_parameter.h"
#include "eval/curve_eval.h"
#include "eval/memo_registry.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/reexpress.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

// Finds the parameter on a composite curve that corresponds to a parameter on another curve. The
// plain path, equivalent, evaluates the point, writes it to the pile and locates it on b. The
// remembering path first projects the point on the few constituents held in a PairMemo; on a miss
// it calls shceqe, whose result picks the constituent from which the window is refilled. The memo
// outlives the call and its position only moves forward between refills, so the path taken depends
// on the calls before.
constexpr std::string_view name = "SHCEQE";

int32_t equivalent(int32_t a, int32_t b, const double* tol, double t, double* result) {
    const int32_t order = 0, three = 3;
    std::array<double, 3> p{};
    int32_t st = 0;
    mpomg1(&a, &t, &tol[0], &order, p.data(), &st);
    if (st != 0)
        return 1;
    int32_t ept = 0, pnt = 0;
    vwrept(&three, p.data(), &ept, &st);
    if (st != 0)
        return 1;
    vwrpnt(&ept, &pnt, &st);
    if (st != 0)
        return 1;
    // A designation of two integers, no distance bound and no option: the point stays the caller's.
    std::array<int32_t, 2> designation{pnt, 0};
    const double unbounded = -1.0;
    const int32_t options = 0;
    int32_t flag = 0;
    sptscr(&b, designation.data(), &tol[1], &unbounded, &options, result, &flag, &st);
    if (st != 0)
        return 1;
    // Bit 0 of the flag marks a point found on b: flag 3 gives 0, flag 2 gives -1. With -1 the
    // result is still set and usable.
    return (flag & 1) == 0 ? -1 : 0;
}

constexpr int32_t window_room = 3;
constexpr int32_t space = 3;

// A window constituent, its block restricted to its limits in its orientation over [0, 1].
struct WindowCurve {
    // The block has room for 3 components of 21 coefficients, 3 x 21 = 63.
    int32_t label = 0, orientation = 1, n = 0;
    double lower = 0.0, upper = 0.0;
    std::array<double, 63> block{};
};

// The pair last answered and its window. The field first is the rank in b of window[0], and
// position counts from 1 inside the window.
struct PairMemo {
    int32_t a = 0, b = 0;
    int32_t first = 0, size = 0, position = 0;
    std::array<WindowCurve, window_room> window{};
    double last = -1.0;

    // Leaves last alone on purpose: the call with a negative a clears the memo and still returns
    // that value.
    void clear() { a = b = first = size = position = 0; }
    bool holds_entries() const { return a != 0 || b != 0 || size != 0; }
    // Labels from the given one upwards are going away. If either curve or any loaded constituent
    // is among them, the whole memo is dropped, since a partial window would break the rank
    // arithmetic.
    void forget_from(int32_t label) {
        bool freed = a >= label || b >= label;
        for (int32_t i = 0; i < size; ++i)
            freed = freed || window[static_cast<std::size_t>(i)].label >= label;
        if (freed)
            clear();
    }
};

eval::LabelMemo<PairMemo>& pair_memo() {
    static eval::LabelMemo<PairMemo> memo("MPAREQ", eval::StoreNotes::noted);
    // Every store goes through here; a read noted with them costs only a flush's look.
    memo.note_store();
    return memo;
}

// The window's answer for the point of A at t; false sends the call to the fallback.
bool from_window(PairMemo& m, int32_t a, const double* tol, double t, double* result) {
    const int32_t order = 0;
    std::array<double, 3> p{};
    int32_t st = 0;
    mpomg1(&a, &t, &tol[0], &order, p.data(), &st);
    if (st != 0)
        return false;
    // The search resumes at the constituent that answered last and goes forward only. Constituents
    // passed over are not tried again until a reload sets position back to 1.
    for (; m.position <= m.size; ++m.position) {
        const WindowCurve& c = m.window[static_cast<std::size_t>(m.position - 1)];
        int32_t found = 0;
        double distance = 0.0, w = 0.0;
        std::array<double, 3> foot{};
        scdpcu(&space, &c.n, c.block.data(), p.data(), &found, &distance, foot.data(), &w, &st);
        if (st != 0)
            return false;
        // A foot exactly at the tolerance is accepted; a farther one moves on to the next
        // constituent.
        if (found == 0 || distance > tol[1])
            continue;
        // The foot's parameter w runs over [0, 1] of the restricted block, so it is first brought
        // back to the constituent's own limits and then to the parameter of b.
        const std::array<double, 2> unit{0.0, 1.0}, limits{c.lower, c.upper};
        double u = 0.0;
        stulug(unit.data(), limits.data(), &c.orientation, &w, &u, &st);
        if (st != 0)
            return false;
        // Both counts start at 1, hence the subtraction: first 5 and position 2 give constituent
        // 6.
        const int32_t rank = m.first + m.position - 1;
        int32_t where = 0;
        spsci4(&m.b, &rank, &u, &tol[1], result, &where, &st);
        // Breaks that are not finite give no parameter: the fallback refuses them.
        return st == 0 && std::isfinite(*result);
    }
    return false;
}

bool load(WindowCurve* c, int32_t label) {
    c->label = label;
    int32_t d = 0;
    if (eval::read_curve_block(label, c->block, d, c->n) != eval::BlockRead::ok || d != space ||
        pile::read_limits(label, &c->lower, &c->upper) != 0 ||
        pile::read_int(label, "COD_ORIEN", &c->orientation) != 0)
        return false;
    // A reversed constituent is restricted from its upper limit to its lower one. With limits 2
    // and 5 and orientation -1, w = 0 lies at 5 and w = 1 at 2.
    const double start = c->orientation == -1 ? c->upper : c->lower;
    const double end = c->orientation == -1 ? c->lower : c->upper;
    int32_t st = 0;
    marc41(&space, &space, &c->n, c->block.data(), &start, &end, c->block.data(), &st);
    return st == 0;
}

// The window from the constituent of B that carries t on.
bool reload(PairMemo& m, int32_t b, double t, double tol) {
    int32_t k = 0, where = 0, count = 0, st = 0;
    double u = 0.0;
    spscip(&b, &t, &tol, &k, &u, &where, &st);
    if (st != 0 || pile::read_int(b, "NBR_CONST", &count) != 0 || k < 1 || k > count)
        return false;
    // The window stops at the last constituent: with 7 in b and k = 6, two are loaded.
    const int32_t size = std::min(count - k + 1, window_room);
    std::array<int32_t, window_room> labels{};
    if (pile::read_constituents(b, k, size, labels.data()) != 0)
        return false;
    for (int32_t i = 0; i < size; ++i)
        if (!load(&m.window[static_cast<std::size_t>(i)], labels[static_cast<std::size_t>(i)]))
            return false;
    // Set only after every constituent has loaded, so a failure midway leaves size at the 0 the
    // caller put there.
    m.first = k;
    m.size = size;
    m.position = 1;
    return true;
}

int32_t remembered(int32_t a, int32_t b, const double* tol, double t, double* result) {
    PairMemo& m = pair_memo();
    if (a < 0) {
        m.clear();
        *result = m.last;
        return 0;
    }
    *result = -1.0;
    if (a == m.a && b == m.b) {
        if (m.size == 0 || m.position == 0)
            return 0;
        if (from_window(m, a, tol, t, result)) {
            m.last = *result;
            return 0;
        }
    }
    int32_t st = 0;
    shceqe(&a, &b, tol, &t, result, &st);
    m.last = *result;
    // Only a positive status stops here. With -1 the parameter of the closest point still serves
    // to place the window.
    if (st > 0) {
        m.clear();
        return st;
    }
    m.clear();
    m.a = a;
    m.b = b;
    // If the window cannot be loaded the pair is forgotten as well, so the next call for it goes
    // to shceqe again. The answer already found is returned regardless.
    if (!reload(m, b, *result, tol[1]))
        m.clear();
    return st;
}

} // namespace
} // namespace qrk::distance

extern "C" {

void shceqe(const int32_t* a, const int32_t* b, const double* tol, const double* t, double* result,
            int32_t* ier) {
    qrk::rt::guard_status(qrk::distance::name, ier, 1, [&] {
        const qrk::db::RoutineTrace trace(qrk::distance::name);
        const qrk::db::StatusReport report(qrk::distance::name, ier);
        *ier = 0;
        *ier = qrk::distance::equivalent(*a, *b, tol, *t, result);
    });
}
}

extern "C" {

void mpareq(const int32_t* a, const int32_t* b, const double* tol, const double* t, double* result,
            int32_t* ier) {
    // No trace or report is opened here, so a failure of the fallback is reported under the name
    // of shceqe only.
    qrk::rt::guard_status("MPAREQ", ier, 1, [&] {
        *ier = 0;
        *ier = qrk::distance::remembered(*a, *b, tol, *t, result);
    });
}
}
