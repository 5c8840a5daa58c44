// Comparison of two polynomial equations.
#include "eval/equation_comparison.h"

#include <array>
#include <cmath>
#include <span>
#include <string_view>
#include <vector>

#include "eval/memo_registry.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::eval {
namespace {

// Decides whether two polynomial equations agree, keeping the first one's family, counts and
// coefficients in a single memo so that repeated comparisons against it read only the second.
// smemeq zeroes the answer, runs compare behind the entry barrier and empties the memo on a
// non-zero status. compare goes from cheap tests to dear ones: labels, family, dimension and
// counts, and only then the coefficient blocks.
constexpr std::string_view name = "SMEMEQ";
// The largest patch equation: 3 x 21 x 21.
constexpr std::size_t most_reals = 1323;
constexpr int32_t unread = 500;

enum class Family { none, curve, patch };

// Writes status only on failure, so callers start it at 0.
Family family_of(int32_t label, int32_t* status) {
    Tag tag;
    if (read_tag(label, tag) != 0) {
        *status = unread;
        return Family::none;
    }
    if (tag.is("ECB") || tag.is("CBL") || tag.is("CRB"))
        return Family::curve;
    if (tag.is("ECA") || tag.is("CAL") || tag.is("CAR") || tag.is("FAC"))
        return Family::patch;
    *status = 1;
    return Family::none;
}

struct FirstEquation {
    int32_t label = 0, d = 0, nu = 0, nv = 0;
    Family family = Family::none;
    bool valid = false;
    std::vector<double> block;

    void clear() {
        label = d = nu = nv = 0;
        family = Family::none;
        valid = false;
        block.clear();
    }
    bool holds_entries() const { return label != 0 || valid; }
    void forget_from(int32_t position) {
        if (label >= position)
            clear();
    }
};

LabelMemo<FirstEquation>& first_memo() {
    static LabelMemo<FirstEquation> memo(name, StoreNotes::noted);
    return memo;
}

struct Sizes {
    int32_t d = 0, nu = 0, nv = 1;
};

int32_t read_block(int32_t label, Family family, std::vector<double>* block) {
    // The area starts at its largest size and is cut to d x nu x nv once the reader has given the
    // counts: a curve of 3 x 8 goes from 1323 reals to 24. For a curve nv stays 1.
    block->assign(most_reals, 0.0);
    int32_t d = 0, nu = 0, nv = 1;
    const BlockRead read = family == Family::curve ? read_curve_block(label, *block, d, nu)
                                                   : read_patch_block(label, *block, d, nu, nv);
    if (read != BlockRead::ok)
        return unread;
    block->resize(static_cast<std::size_t>(d) * static_cast<std::size_t>(nu) *
                  static_cast<std::size_t>(nv));
    return 0;
}

int32_t compare(int32_t a, int32_t b, double tol, int32_t* equal) {
    FirstEquation& m = first_memo();
    first_memo().note_store();
    if (a == 0 && b == 0) {
        m.clear();
        return 0;
    }
    if (a == 0 || b == 0)
        return 1;
    // The value read replaces the local copy only; the caller's tolerance keeps its negative
    // value.
    if (tol < 0.0 && tol::read_real("DDSPANUL", &tol) != 0)
        return 2;
    const bool changed = a != m.label;
    // The label is stored only at the end of a full comparison. A call that returns early after a
    // change leaves label 0, so the next one reads the first equation afresh.
    if (changed) {
        m.clear();
        int32_t st = 0;
        m.family = family_of(a, &st);
        if (st != 0)
            return st;
        if (pile::read_int(a, "DIM_ESPAC", &m.d) != 0 ||
            pile::read_int(a, "NBR_COEFU", &m.nu) != 0 ||
            (m.family == Family::patch && pile::read_int(a, "NBR_COEFV", &m.nv) != 0))
            return unread;
        if (m.family == Family::curve)
            m.nv = 1;
    }
    int32_t st = 0;
    const Family fb = family_of(b, &st);
    if (st != 0)
        return st;
    if (fb != m.family)
        return 1;
    Sizes sb;
    if (pile::read_int(b, "DIM_ESPAC", &sb.d) != 0)
        return unread;
    if (sb.d != m.d)
        return 1;
    if (pile::read_int(b, "NBR_COEFU", &sb.nu) != 0)
        return unread;
    // Different counts are an answer, not a failure: status 0, with the 0 that smemeq has already
    // put in equal.
    if (sb.nu != m.nu)
        return 0;
    if (m.family == Family::patch) {
        if (pile::read_int(b, "NBR_COEFV", &sb.nv) != 0)
            return unread;
        if (sb.nv != m.nv)
            return 0;
    }
    if (changed || !m.valid) {
        if (const int32_t bad = read_block(a, m.family, &m.block); bad != 0)
            return bad;
        m.valid = true;
    }
    std::vector<double> other;
    if (const int32_t bad = read_block(b, fb, &other); bad != 0)
        return bad;
    // The counts compared above come from attributes, the block sizes from the readers, so the
    // sizes must agree before one index runs through both.
    if (other.size() != m.block.size())
        return unread;
    bool same = true;
    // Stops at the first coefficient out of tolerance: with tol 0.01, 1.0 against 1.005 passes and
    // 1.0 against 1.02 ends the loop.
    for (std::size_t i = 0; i < other.size() && same; ++i)
        same = std::abs(other[i] - m.block[i]) <= tol;
    *equal = same ? 1 : 0;
    m.label = a;
    return 0;
}

} // namespace
} // namespace qrk::eval

extern "C" {

void smemeq(const int32_t* a, const int32_t* b, const double* tol, int32_t* equal, int32_t* ier) {
    qrk::rt::guard_status(qrk::eval::name, ier, qrk::eval::unread, [&] {
        const qrk::db::StatusReport report(qrk::eval::name, ier);
        *ier = 0;
        *equal = 0;
        *ier = qrk::eval::compare(*a, *b, *tol, equal);
        // A failure can leave the family or counts filled in without a block, so the memo is
        // dropped whole.
        if (*ier != 0)
            qrk::eval::first_memo().clear();
    });
}
}
