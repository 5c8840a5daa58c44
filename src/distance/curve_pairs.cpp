// Elementary pair routine of two curve pieces.
#include "distance/curve_pairs.h"

#include <array>

#include "distance/pair_contract.h"
#include "eval/memo_registry.h"
#include "eval/param_location.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/distance_search.h"
#include "platform/math/reexpress.h"
#include "platform/math/vector.h"

namespace qrk::distance {
namespace {

using namespace pairs;

// One slot per operand side: the piece read last as P1 (P2), its block over [0, 1], its
// orientation and own limits.
struct CurvePairMemo {
    std::array<CurvePiece, 2> side;

    void clear() { side[0].label = side[1].label = 0; }
    bool holds_entries() const { return side[0].label != 0 || side[1].label != 0; }
    void forget_from(int32_t position) {
        for (CurvePiece& s : side)
            if (s.label >= position)
                s.label = 0;
    }
};

eval::LabelMemo<CurvePairMemo>& curve_pair_memo() {
    static eval::LabelMemo<CurvePairMemo> memo("VDS111", eval::StoreNotes::noted);
    // Every store goes through here; a read noted with them costs only a flush's look.
    memo.note_store();
    return memo;
}

// Reads the piece into its slot, its block restricted to the working interval.
int32_t normalised(int32_t label, CurvePiece* slot) {
    if (slot->label == label)
        return 0;
    if (const int32_t st = read_curve(label, slot); st != 0)
        return st;
    const double a = slot->orientation == 1 ? slot->limits[0] : slot->limits[1];
    const double b = slot->orientation == 1 ? slot->limits[1] : slot->limits[0];
    if (a == 0.0 && b == 1.0)
        return 0;
    int32_t st = 0;
    marc41(&slot->d, &slot->d, &slot->n, slot->c.data(), &a, &b, slot->c.data(), &st);
    if (st != 0) {
        slot->label = 0;
        return passed_on(st);
    }
    return 0;
}

int32_t curve_curve(int32_t p1, int32_t p2, const double* tol, double r, int32_t iopt, int32_t mode,
                    double* d, int32_t* l1, int32_t* l2, int32_t* lc) {
    CurvePairMemo& memo = curve_pair_memo();
    if (mode == -1) {
        memo.clear();
        return 0;
    }
    int32_t kind1 = 0, space = 0;
    if (const int32_t st = check_pair(p1, p2, iopt, mode, 1, 1, &kind1, &space); st != 0)
        return st;
    if (const int32_t st = normalised(p1, &memo.side[0]); st != 0)
        return st;
    if (const int32_t st = normalised(p2, &memo.side[1]); st != 0)
        return st;
    const CurvePiece& a = memo.side[0];
    const CurvePiece& b = memo.side[1];
    constexpr int32_t capacity = 50;
    const int32_t one = 1;
    const std::array<double, 2> unit{0.0, 1.0};
    std::array<double, 2 * capacity> pairs_found{};
    std::array<int32_t, capacity> codes{};
    double bound = r;
    int32_t count = 0, st = 0;
    mdmgmg(&space, &one, &one, unit.data(), unit.data(), &a.n, &one, &b.n, &one, a.c.data(),
           b.c.data(), &tol[0], &tol[0], &tol[1], &bound, &capacity, &one, &count,
           pairs_found.data(), codes.data(), &st);
    if (st > 0 && st != 3)
        return passed_on(st);
    Band<Solution> band(r, tol[1], capacity);
    for (int32_t k = 0; k < count; ++k) {
        Solution s{codes[k], {}, {}};
        const double t1 = pairs_found[2 * k], t2 = pairs_found[2 * k + 1];
        mpocrb(&space, &a.n, a.c.data(), &space, &t1, s.s1.x.data());
        mpocrb(&space, &b.n, b.c.data(), &space, &t2, s.s2.x.data());
        if (mode >= 2) {
            stulug(unit.data(), a.limits.data(), &a.orientation, &t1, &s.s1.params[0], &st);
            if (st == 0)
                stulug(unit.data(), b.limits.data(), &b.orientation, &t2, &s.s2.params[0], &st);
            if (st != 0)
                return passed_on(st);
        }
        double dist = 0.0;
        dsptpt(&space, s.s1.x.data(), s.s2.x.data(), &dist);
        if (const int32_t over = band.offer(dist, s); over != 0)
            return over;
    }
    // The search's bound is a distance it evaluated once it falls below R: the distance is
    // never above it, also when no pair is kept.
    *d = bound < r ? std::min(band.distance(), bound) : band.distance();
    return write_solutions(mode, space, {p1, 1, 0}, {p2, 1, 0}, band.kept(), false, l1, l2, lc);
}

} // namespace
} // namespace qrk::distance

using namespace qrk::distance;

extern "C" void vds111(const int32_t* p1, const int32_t* p2, const double* tol, const double* r,
                       const int32_t* iopt, const int32_t* mode, double* d, int32_t* l1,
                       int32_t* l2, int32_t* lc, int32_t* ier) {
    pairs::run_pair("VDS111", 500, ier,
                    [&] { return curve_curve(*p1, *p2, tol, *r, *iopt, *mode, d, l1, l2, lc); });
}
