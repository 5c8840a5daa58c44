// Curve evaluators with caches and the inverse of arc length.
#include "eval/curve_eval.h"

#include <array>
#include <cmath>
#include <cstring>

#include "eval/arc_length.h"
#include "eval/composite_derivatives.h"
#include "eval/memo_registry.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/math/arc_length.h"
#include "platform/math/block_limits.h"
#include "platform/math/curve_blocks.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/ranges.h"

namespace qrk::eval {
namespace {

using math::curve_area;
using math::max_dimension;

// ---- the ten-slot equation cache -----------------------------------------------------------

struct EquationSlot {
    // Label of the equation held, 0 when the slot has nothing valid.
    int32_t label = 0;
    int32_t d = 0;
    int32_t n = 0;
    std::size_t bytes = 0; // of the coefficient array the read copied into block
    std::array<double, curve_area> block{};
};

constexpr int32_t equation_slots = 10;
struct EquationCache {
    std::array<EquationSlot, equation_slots + 1> slots; // 1..10
    int32_t filled = 0;
    int32_t last = 0;

    void clear() {
        // Only the labels need clearing; the blocks are overwritten when their slots are loaded
        // again.
        for (int32_t i = 1; i <= filled; ++i)
            slots[i].label = 0;
        filled = 0;
        last = 0;
    }
    bool holds_entries() const { return filled > 0; }
};

LabelMemo<EquationCache> equation_cache{"MPOMC2", StoreNotes::noted};

const EquationSlot* find_equation(int32_t label) {
    // Runs from the latest load back to the oldest, wrapping from slot 1 to the highest filled
    // slot, so recently loaded equations are found first.
    for (int32_t i = equation_cache.last; i >= 1; --i)
        if (equation_cache.slots[i].label == label)
            return &equation_cache.slots[i];
    for (int32_t i = equation_cache.filled; i > equation_cache.last; --i)
        if (equation_cache.slots[i].label == label)
            return &equation_cache.slots[i];
    return nullptr;
}

// Loads an equation into the slot the replacement rule names; 0, 1 (read) or 2 (dimension).
int32_t load_equation(int32_t label, int32_t equation, const EquationSlot** found) {
    // Free slots are used first, then the one after the last loaded: last = 4 gives 5, and last =
    // 10 gives 1.
    const int32_t index = equation_cache.filled < equation_slots
                              ? equation_cache.filled + 1
                              : equation_cache.last % equation_slots + 1;
    EquationSlot& s = equation_cache.slots[index];
    // The read writes straight into the slot, so its old label goes first; a failed load then
    // leaves an empty slot rather than a mislabelled one.
    s.label = 0;
    const BlockRead read = read_curve_block(label, s.block, s.d, s.n, &s.bytes, equation);
    if (read == BlockRead::read_failed)
        return 1;
    // Tested before too_large, so that an equation exceeding both limits is reported for its
    // dimension.
    if (s.d >= 19)
        return 2;
    if (read == BlockRead::too_large)
        return 1;
    equation_cache.note_store();
    // The label is set only after every check has passed, which is what makes the slot visible to
    // later lookups.
    s.label = label;
    equation_cache.last = index;
    if (index > equation_cache.filled)
        equation_cache.filled = index;
    *found = &s;
    return 0;
}

// ---- arc-length inversion on one curve -----------------------------------------------------

struct InversionMemo : math::SpaceCurvePiece {
    int32_t label = 0;
    double length = 0.0;
    double fraction = 0.0; // last oriented fraction
    // Curve parameter found for that fraction. Together they are a known point that splits the
    // curve for the next search.
    double parameter = 0.0;

    void clear() { label = 0; }
    bool holds_entries() const { return label != 0; }
    void forget_from(int32_t position) {
        // Only one curve is remembered, so forgetting it empties the whole memo.
        if (label >= position)
            clear();
    }
};

LabelMemo<InversionMemo> inversion{"MPOSCW", StoreNotes::noted};

int32_t read_inversion(int32_t label, InversionMemo& m) {
    // The stored length must already have been measured: DBL__LONG is -1.0 until then, and a
    // negative value is refused. A failure can leave the memo partly overwritten, which is why the
    // caller clears the label first.
    if (read_curve_block(label, m.block, m.d, m.n) != BlockRead::ok || m.d > 3 ||
        pile::read_real(label, "DEB_PARAU", &m.a) != 0 ||
        pile::read_real(label, "FIN_PARAU", &m.b) != 0 ||
        pile::read_real(label, "DBL__LONG", &m.length) != 0 || m.length < 0.0 ||
        pile::read_int(label, "COD_ORIEN", &m.orientation) != 0)
        return 1;
    return 0;
}

int32_t invert_length(int32_t label, double s, double tol, double* parameter) {
    InversionMemo& m = inversion;
    // An emptied memo has label 0, so label 0 must not count as known.
    const bool known = m.label == label && label != 0;
    if (!known) {
        m.label = 0;
        if (read_inversion(label, m) != 0)
            return 1;
    }
    // On a reversed curve the fraction is counted from the other end: 0.25 becomes 0.75. The memo
    // keeps fractions in this oriented form, so they compare directly.
    const double oriented = m.orientation == 1 ? s : 1.0 - s;
    // The bounds of the narrowing are single-precision constants.
    constexpr double upper = static_cast<double>(0.99f);
    constexpr double lower = static_cast<double>(0.01f);
    double from = m.a, to = m.b, piece = m.length, fraction = oriented;
    // The last result narrows the search only when it lies well inside the curve. Near an end, one
    // of the divisions by q or 1 - q would have a divisor close to zero.
    if (known && m.fraction <= upper && m.fraction >= lower) {
        const double q = m.fraction;
        // The search restarts from the known point, with length and fraction restated for the
        // remaining part. With length 10, q = 0.4 and a wanted 0.7, the piece is 6 and the
        // fraction 0.3 / 0.6 = 0.5.
        if (oriented > q) {
            from = m.parameter;
            piece = m.length * (1.0 - q);
            fraction = (oriented - q) / (1.0 - q);
        } else {
            // Here the known point becomes the upper bound: with the same length and q, a wanted
            // 0.1 gives a piece of 4 and a fraction of 0.25.
            to = m.parameter;
            piece = m.length * q;
            fraction = oriented / q;
        }
    }
    const double start = 0.0;
    double found = 0.0;
    int32_t iterations = 0, code = 0;
    mposcv(&m.d, &m.d, &m.n, m.block.data(), &from, &to, &start, &piece, &fraction, &found, &tol,
           &iterations, &code);
    // Code 5 still delivers a parameter, which is kept and returned with status -1. After any
    // other code the curve is forgotten and will be read afresh.
    if (code != 0 && code != 5) {
        m.label = 0;
        return 1;
    }
    inversion.note_store();
    m.label = label;
    m.fraction = oriented;
    m.parameter = found;
    *parameter = found;
    return code == 5 ? -1 : 0;
}

} // namespace

bool cached_curve_block(int32_t label, std::span<double> area, int32_t& d, int32_t& n) {
    // Label 0 is excluded because a slot whose load failed carries it.
    const EquationSlot* s = label != 0 ? find_equation(label) : nullptr;
    // A kept block came from a successful read, which a read into a smaller area repeats only
    // when the whole array fits it.
    if (s == nullptr || s->bytes > area.size_bytes())
        return false;
    // Copies just the bytes the original read delivered; the rest of the area keeps its contents.
    std::memcpy(area.data(), s->block.data(), s->bytes);
    d = s->d;
    n = s->n;
    return true;
}

int32_t evaluate_equation(int32_t label, double t, int32_t k, int32_t* dimension, double* values,
                          int32_t equation) {
    if (k < 0)
        return 2;
    const EquationSlot* s = find_equation(label);
    // A miss loads the equation, possibly replacing another slot, so the pointer is good only
    // until the next load. If the load fails, values and dimension are left as they were.
    if (s == nullptr) {
        const int32_t st = load_equation(label, equation, &s);
        if (st != 0)
            return st;
    }
    if (k == 0)
        mpocrb(&s->d, &s->n, s->block.data(), &s->d, &t, values);
    else
        mdrvck(&s->n, &s->d, s->block.data(), &k, &t, values);
    *dimension = s->d;
    return 0;
}

} // namespace qrk::eval

using namespace qrk;
using namespace qrk::eval;

extern "C" {

void mpomc2(const int32_t* label, const double* t, const int32_t* k, int32_t* dimension,
            double* values, int32_t* status) {
    qrk::rt::guard_status("MPOMC2", status, 1, [&] {
        *status = 0;
        // Label 0 is a request to empty the cache, not an equation, and returns without a report.
        if (*label == 0) {
            equation_cache.clear();
            return;
        }
        *status = evaluate_equation(*label, *t, *k, dimension, values);
        db::report_failure("MPOMC2", *status);
    });
}

void mpomg1(const int32_t* label, const double* t, const double* tol, const int32_t* k,
            double* values, int32_t* status) {
    qrk::rt::guard_status("MPOMG1", status, 1, [&] {
        *status = 0;
        Tag tag;
        // Results are built here and copied out only on success. The buffer also takes up to 18
        // components, so a dimension above 3 can be computed and then refused without overrunning
        // the caller's array.
        std::array<double, max_dimension> out{};
        int32_t d = 0;
        if (read_tag(*label, tag) != 0) {
            *status = 1;
        } else if (tag.is("PNT")) {
            // For k other than 0 no coordinates are read and the zeros of the buffer are returned,
            // a point's derivatives being null.
            if (pile::read_int(*label, "DIM_ESPAC", &d) != 0)
                *status = 1;
            else if (d >= 4 || d < 0)
                *status = 4;
            else if (*k == 0 && pile::read_coordinates(*label, max_dimension, &d, out.data()) != 0)
                *status = 1;
        } else if (tag.is("CBL") || tag.is("CRB")) {
            // The parameter is checked against the curve's own bounds before anything is
            // evaluated. Status 2 can also come from evaluate_equation, for a negative order or
            // too large a dimension.
            double a = 0.0, b = 0.0;
            if (pile::read_real(*label, "DEB_PARAU", &a) != 0 ||
                pile::read_real(*label, "FIN_PARAU", &b) != 0)
                *status = 1;
            else if (!rt::inside(*t, a, b))
                *status = 2;
            else if ((*status = evaluate_equation(*label, *t, *k, &d, out.data())) == 0 && d > 3)
                *status = 4;
        } else if (tag.is("SCR") && *k >= 0 && *k <= 2) {
            *status = composite_derivative(*label, *t, *tol, *k, &d, out.data());
            if (*status == 0 && d > 3)
                *status = 4;
        } else {
            *status = 3;
        }
        if (*status == 0)
            for (int32_t r = 0; r < d; ++r)
                values[r] = out[r];
        db::report("MPOMG1", *status);
    });
}

void mposcw(const int32_t* label, const double* s, const double* tol, double* parameter,
            int32_t* status) {
    qrk::rt::guard_status("MPOSCW", status, 1, [&] {
        LevelTrace trace("MPOSCW", 3);
        const db::StatusReport report("MPOSCW", status, true);
        *status = 0;
        // Label 0 forgets the remembered curve and leaves the parameter untouched.
        if (*label == 0) {
            inversion.clear();
            return;
        }
        *status = invert_length(*label, *s, *tol, parameter);
    });
}

void mpossw(const int32_t* curve, const double* s, const double* tol, double* parameter,
            int32_t* position, int32_t* status) {
    qrk::rt::guard_status("MPOSSW", status, 1, [&] {
        LevelTrace trace("MPOSSW", 3);
        *parameter = 0.0;
        *position = 0;
        *status = 0;
        Tag tag;
        if (read_tag(*curve, tag) != 0) {
            *status = 500;
        } else if (!tag.is("SCR")) {
            *status = 4;
        } else if (!rt::inside(*s, 0.0, 1.0)) {
            *status = 3;
        } else if (*s <= 1e-12 || *s >= 1.0 - 1e-12) {
            double first = 0.0, last = 0.0;
            int32_t st = 0;
            // At either end the parameter is read from the curve's bounds, with no length to
            // measure, and position stays 0.
            vrdcex(curve, &first, &last, &st);
            if (st != 0)
                *status = 1;
            else
                *parameter = *s <= 1e-12 ? first : last;
        } else {
            double total = 0.0, error = 0.0;
            int32_t flag = 0, st = 0, count = 0;
            // Measures the whole curve first, since the wanted point is sought as a length from
            // its start.
            vlnmg0(curve, &tol[0], &total, &error, &flag, &st);
            if (st != 0)
                *status = 1;
            else if (pile::read_int(*curve, "NBR_CONST", &count) != 0)
                *status = 500;
            const double target = *s * total;
            double reached = 0.0;
            bool found = false;
            for (int32_t k = 1; *status == 0 && k <= count && !found; ++k) {
                int32_t constituent = 0;
                double piece = 0.0;
                if (pile::read_constituents(*curve, k, 1, &constituent) != 0) {
                    *status = 500;
                    break;
                }
                // Besides giving the piece's length, this call has a missing one stored, which
                // mposcw needs because it refuses a constituent without a length.
                vlnmg0(&constituent, &tol[0], &piece, &error, &flag, &st);
                if (st != 0) {
                    *status = 1;
                    break;
                }
                // The interval is half open, so a target on a junction goes to the next
                // constituent, and a piece of zero length never matches and never divides. With
                // lengths 2, 3, 5 and s = 0.4 the target is 4: the second piece holds it, at
                // fraction (4 - 2) / 3.
                if (reached <= target && target < reached + piece) {
                    found = true;
                    const double fraction = (target - reached) / piece;
                    double local = 0.0;
                    mposcw(&constituent, &fraction, &tol[0], &local, &st);
                    // Any non-zero status counts as a failure here, including the -1 that mposcw
                    // returns along with a parameter.
                    if (st != 0) {
                        *status = 1;
                        break;
                    }
                    double global = 0.0;
                    int32_t where = 0;
                    // Converts the local parameter on constituent k back to the curve's global
                    // one.
                    spsci4(curve, &k, &local, &tol[1], &global, &where, &st);
                    if (st != 0) {
                        *status = 1;
                        break;
                    }
                    *parameter = global;
                    *position = where;
                }
                reached += piece;
            }
            // The summed pieces can end at or just below the target through rounding, and then no
            // constituent claims it.
            if (*status == 0 && !found)
                *status = 2;
        }
        db::report("MPOSSW", *status);
    });
}

} // extern "C"
