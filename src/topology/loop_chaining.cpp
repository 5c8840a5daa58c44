// Chaining of trimming loops, the chaining callback, the fallback order and the chords.
#include "topology/loop_chaining.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

#include "eval/pile_access.h"
#include "pile/lists.h"
#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/chaining.h"
#include "platform/math/topology_support.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"
#include "topology/loop_orientation.h"
#include "topology/loop_work.h"

namespace qrk::topology::loops {
namespace {

// The chaining's constants, single-precision values widened.
constexpr double chain_tolerance = 0.0010000000474974513;
// Ten times chain_tolerance: the largest gap in space at which chain_loop accepts the pieces in
// their given order.
constexpr double fallback_tolerance = 0.009999999776482582;

// An entry is a signed piece number counted from 1: the magnitude picks the table row, the sign
// the sense of the run, so -3 is piece 3 run backwards. Zero would count as forward, so it has to
// be refused beforehand.
int32_t sign_of(int32_t entry) {
    return entry < 0 ? -1 : 1;
}

// The end points of a curve in the sense of a run.
int32_t run_ends(int32_t curve, int32_t sign, int32_t d, double* first, double* second,
                 int32_t* detail) {
    int32_t st = 0;
    vextre(&curve, &sign, &d, first, second, detail, &st);
    return st;
}

double distance3(const double* a, const double* b) {
    const int32_t three = 3;
    double d = 0.0;
    dsptpt(&three, a, b, &d);
    return d;
}

// Joins the contours into one by prepending the nearest contour again and again.
int32_t join_contours(const int32_t* table, int32_t n, int32_t& ncont, int32_t* sizes,
                      int32_t* entries, int32_t* detail) {
    // The offsets below are running sums of the sizes, so the sizes must be positive and add up to
    // n before any entry is read through them. The sum is 64-bit so that bad sizes cannot wrap
    // round to n.
    int64_t total = 0;
    for (int32_t c = 0; c < ncont; ++c) {
        if (sizes[c] < 1)
            return 1;
        total += sizes[c];
    }
    if (total != n)
        return 1;
    auto in_range = [n](int32_t e) { return e != 0 && std::abs(e) <= n; };
    while (ncont > 1) {
        // The joined contour grows at its front, so its first piece changes with each pass and its
        // start point, the target for the next contour, is read again.
        const int32_t e = entries[0];
        if (!in_range(e))
            return 1;
        std::array<double, 3> a{}, unused{}, p{};
        if (const int32_t st = run_ends(field(table, std::abs(e), 1), sign_of(e), 3, a.data(),
                                        unused.data(), detail);
            st != 0)
            return st;
        double best = std::numeric_limits<double>::infinity();
        int32_t winner = -1, winner_offset = 0;
        bool reverse = false;
        int32_t offset = sizes[0];
        for (int32_t c = 1; c < ncont; ++c) {
            const int32_t first = entries[offset], last = entries[offset + sizes[c] - 1];
            if (!in_range(first) || !in_range(last))
                return 1;
            if (const int32_t st = run_ends(field(table, std::abs(first), 1), sign_of(first), 3,
                                            p.data(), unused.data(), detail);
                st != 0)
                return st;
            // A contour whose start is the nearer point must be turned round, so that this point
            // becomes its end and meets the joined contour. The strict comparison leaves ties to
            // the candidate found first. If no distance is below infinity, as with NaN, there is
            // no winner and the join fails.
            if (const double d = distance3(p.data(), a.data()); d < best) {
                best = d;
                winner = c;
                winner_offset = offset;
                reverse = true;
            }
            if (const int32_t st = run_ends(field(table, std::abs(last), 1), sign_of(last), 3,
                                            unused.data(), p.data(), detail);
                st != 0)
                return st;
            if (const double d = distance3(p.data(), a.data()); d < best) {
                best = d;
                winner = c;
                winner_offset = offset;
                reverse = false;
            }
            offset += sizes[c];
        }
        if (winner < 0)
            return 1;
        const int32_t size = sizes[winner];
        if (reverse)
            voriex(&size, entries + winner_offset);
        // Brings the winner's block to the front and shifts the blocks before it back, their order
        // kept. With sizes 2, 3, 1 and the third contour winning, A A B B B C becomes C A A B B B;
        // its size is added to the first and its own slot closed, leaving sizes 3, 3 that match
        // the new layout.
        std::rotate(entries, entries + winner_offset, entries + winner_offset + size);
        sizes[0] += size;
        std::copy(sizes + winner + 1, sizes + ncont, sizes + winner);
        --ncont;
    }
    return 0;
}

// A piece's ends: in space, to tell whether they are ambiguous, and in its cell's parameters,
// to place it.
struct PieceEnds {
    // Both points are in the curve's own sense; joint_cost applies the sign of the entry.
    std::array<double, 2> start{}, end{};
    int32_t column = 0, row = 0;
    bool ambiguous = false;
};

// The distance of a joint in the grid's parameters, with cells that are not neighbours costing
// more than any distance between neighbours. Across a cell side the along-side coordinates count
// too: the crossing gap alone cannot tell two tiny pieces on either side of a corner apart.
double joint_cost(const PieceEnds& a, int32_t ea, const PieceEnds& b, int32_t eb) {
    if (!neighbours(a.column, a.row, b.column, b.row))
        return 10.0;
    // A forward piece is left at its end and entered at its start, a reversed one the other way
    // round. The column and row differences bring both points into one frame: leaving column 2 at
    // u = 1 and entering column 3 at u = 0 gives 1 - 0 + (2 - 3) = 0, no gap.
    const double* e = ea > 0 ? a.end.data() : a.start.data();
    const double* s = eb > 0 ? b.start.data() : b.end.data();
    return std::hypot(e[0] - s[0] + (a.column - b.column), e[1] - s[1] + (a.row - b.row));
}

// Runs of ambiguous pieces up to this length are placed by trying every order and sense.
constexpr int32_t searched_run = 6;

// Places the pieces whose two ends lie within the chaining tolerance in space (a pole, a closed
// curve, a piece shorter than the tolerance): the chaining could run them either way and, where
// several meet at one point, in any order. Each run of them between two other pieces gets the
// order and senses whose joints have the smallest largest parameter gap (then the smallest sum),
// the chained arrangement winning ties.
int32_t place_ambiguous(const int32_t* table, int32_t n, int32_t* entries, int32_t* detail) {
    // The magnitudes index the ends table below, so entries out of range are refused before
    // anything else.
    if (std::any_of(entries, entries + n, [n](int32_t e) { return e == 0 || std::abs(e) > n; }))
        return 1;
    // One slot more than the pieces, so that piece numbers index it directly; slot 0 stays unused.
    std::vector<PieceEnds> ends(static_cast<std::size_t>(n) + 1);
    bool any = false;
    for (int32_t k = 1; k <= n; ++k) {
        std::array<double, 3> a{}, b{};
        PieceEnds& p = ends[k];
        if (const int32_t st = run_ends(field(table, k, 1), 1, 3, a.data(), b.data(), detail);
            st != 0)
            return st;
        if (const int32_t st =
                run_ends(field(table, k, 2), 1, 2, p.start.data(), p.end.data(), detail);
            st != 0)
            return st;
        p.column = field(table, k, 3);
        p.row = field(table, k, 4);
        p.ambiguous = distance3(a.data(), b.data()) <= chain_tolerance;
        any = any || p.ambiguous;
    }
    if (!any)
        return 0;
    // Positions run past n and wrap, because the loop is cyclic and a run may span the end of the
    // array.
    auto ambiguous = [&](int32_t at) { return ends[std::abs(entries[at % n])].ambiguous; };
    int32_t anchor = 0;
    // Starting behind an unambiguous piece ensures that no run is cut in two at the starting
    // point. With n = 5 and positions 0, 1 and 4 ambiguous, the anchor is 2, and the scan meets
    // one run of three at 4, 5, 6, placed between the pieces at 3 and 2.
    while (anchor < n && ambiguous(anchor))
        ++anchor;
    // With no other piece the loop closes on its own first piece, which stays in place.
    const bool alone = anchor == n;
    if (alone)
        anchor = 0;
    for (int32_t at = anchor + 1; at <= anchor + n;) {
        // When all pieces are ambiguous, position anchor + n is the fixed first piece again. It
        // must be skipped, or it would be taken as a run of its own. The other n - 1 pieces form
        // the run, with the first piece as both neighbours.
        if (!ambiguous(at) || (alone && at == anchor + n)) {
            ++at;
            continue;
        }
        int32_t length = 0;
        while (at + length < anchor + n && ambiguous(at + length))
            ++length;
        const int32_t before = entries[(at - 1) % n], after = entries[(at + length) % n];
        std::vector<int32_t> run(static_cast<std::size_t>(length));
        for (int32_t k = 0; k < length; ++k)
            run[k] = entries[(at + k) % n];
        // A run of r pieces has r + 1 joints, those to the fixed neighbours included. Pairs
        // compare by the largest gap first and by the sum only when that is equal: gaps 0.3 and
        // 0.3 beat 0.4 and 0.0 although their sum is greater.
        auto cost = [&](const std::vector<int32_t>& r) {
            double largest = 0.0, sum = 0.0;
            int32_t previous = before;
            for (std::size_t k = 0; k <= r.size(); ++k) {
                const int32_t next = k < r.size() ? r[k] : after;
                const double g =
                    joint_cost(ends[std::abs(previous)], previous, ends[std::abs(next)], next);
                largest = std::max(largest, g);
                sum += g;
                previous = next;
            }
            return std::make_pair(largest, sum);
        };
        std::vector<int32_t> best = run;
        auto best_cost = cost(run);
        auto consider = [&](const std::vector<int32_t>& r) {
            if (const auto c = cost(r); c < best_cost) {
                best_cost = c;
                best = r;
            }
        };
        if (length <= searched_run) {
            std::vector<int32_t> position(static_cast<std::size_t>(length));
            for (int32_t k = 0; k < length; ++k)
                position[k] = k;
            do {
                // Bit k of senses reverses the piece at place k relative to its chained sense. Six
                // pieces give 720 orders times 64 senses, 46080 arrangements; a seventh would
                // already make 645120, hence the limit on the search.
                for (uint32_t senses = 0; senses < (1u << length); ++senses) {
                    std::vector<int32_t> r(static_cast<std::size_t>(length));
                    for (int32_t k = 0; k < length; ++k)
                        r[k] = ((senses >> k) & 1u) != 0 ? -run[position[k]] : run[position[k]];
                    consider(r);
                }
            } while (std::next_permutation(position.begin(), position.end()));
        } else {
            // A longer run keeps its order; each piece takes the better sense in turn.
            for (int32_t k = 0; k < length; ++k) {
                // Each trial starts from the best arrangement so far, so a reversal that was
                // accepted counts when the next piece is tried.
                std::vector<int32_t> r = best;
                r[k] = -r[k];
                consider(r);
            }
        }
        for (int32_t k = 0; k < length; ++k)
            entries[(at + k) % n] = best[k];
        at += length;
    }
    return 0;
}

// Writes the loop table in the chained order; false at a pair of cells that are not neighbours.
bool rewrite(int32_t* table, int32_t n, const int32_t* pieces, const int32_t* entries,
             int32_t* order) {
    // The table is filled from the untouched pieces, not permuted in place, so it can be written
    // again after a fallback. A violation does not stop the loop: table and order are complete in
    // either case, and the debug records of chain_loop read them.
    bool neighbourly = true;
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t e = entries[k - 1], p = std::abs(e);
        for (int32_t f = 1; f <= 4; ++f)
            field(table, k, f) = piece_field(pieces, p, f);
        field(table, k, 5) = sign_of(e);
        order[k - 1] = e;
        if (k > 1 && !neighbours(field(table, k - 1, 3), field(table, k - 1, 4), field(table, k, 3),
                                 field(table, k, 4)))
            neighbourly = false;
    }
    // The loop is closed, so the last piece must also lie beside the first.
    if (!neighbours(field(table, n, 3), field(table, n, 4), field(table, 1, 3), field(table, 1, 4)))
        neighbourly = false;
    return neighbourly;
}

// Loads the pieces into the table, lets scntrd chain them through the callback xfront, joins the
// resulting contours, settles the ambiguous pieces and rewrites the table in the final order. Only
// a failed scntrd or a first pair of cells that are not neighbours leads to the given order of
// voriel; a failure in joining or placing is returned directly. A second violation ends with 106.
int32_t chain_loop(int32_t* table, int32_t n, const int32_t* pieces, int32_t* order, int32_t* sizes,
                   int32_t* entries, int32_t* detail) {
    *detail = 0;
    if (n < 1)
        return 1;
    // The rows must stand in piece order while scntrd runs, since the callback looks a curve up by
    // its number. Field 5, the sense, is set only by rewrite.
    for (int32_t k = 1; k <= n; ++k)
        for (int32_t f = 1; f <= 4; ++f)
            field(table, k, f) = piece_field(pieces, k, f);
    int32_t ncont = 0, status = 0;
    {
        // The callback receives a piece number but no table, so the scope makes the table
        // available to serve_curve. The block ends it as soon as the chaining returns.
        const ChainingScope scope(table, n);
        const int32_t three = 3, continuity = 4, option = 0;
        const double ttan = 180.0, tcurv = 0.1, t4 = 0.1;
        double work = 0.0;
        scntrd(&three, xfront, &n, &chain_tolerance, &ttan, &tcurv, &t4, &continuity, &option,
               &ncont, sizes, entries, &work, &status);
    }
    // Kept apart because join_contours counts ncont down, while the failure record should show how
    // many contours the chaining gave.
    const int32_t began_with = ncont;
    auto failed = [&](int32_t st, int32_t contours) {
        if (debugging())
            record(10, {0.0}, {contours});
        return st;
    };
    bool fallback = status != 0;
    if (!fallback) {
        if (ncont < 1)
            return failed(2, began_with);
        if (const int32_t st = join_contours(table, n, ncont, sizes, entries, detail); st != 0)
            return failed(st, began_with);
        // Placing reads n entries, so it runs only on a single contour of full length; anything
        // else is refused with 1 in the loop below.
        if (ncont == 1 && sizes[0] == n)
            if (const int32_t st = place_ambiguous(table, n, entries, detail); st != 0)
                return failed(st, began_with);
    }
    for (int32_t violations = 0;;) {
        if (fallback) {
            int32_t fallback_detail = 0, fallback_status = 0;
            voriel(&n, pieces, &fallback_tolerance, entries, &fallback_detail, &fallback_status);
            // Returns the status that led to the fallback, either scntrd's own or the 1 set after
            // a violation, not that of voriel.
            if (fallback_status != 0)
                return failed(status, 1);
            ncont = 1;
            sizes[0] = n;
            status = 0;
        }
        if (ncont != 1 || sizes[0] != n)
            return failed(1, fallback ? 1 : began_with);
        if (rewrite(table, n, pieces, entries, order))
            return 0;
        if (++violations == 1) {
            // Without this the status would still be 0 from the successful chaining, and a
            // fallback refused by voriel would return as a success.
            status = 1;
            fallback = true;
            continue;
        }
        if (debugging())
            for (int32_t k = 1; k <= n; ++k)
                record(6, {0.0}, {order[k - 1], field(table, k, 3), field(table, k, 4)});
        return failed(106, 1);
    }
}

// Hands scntrd the coefficients of piece k of the loop being chained. Each refusal gives 10: no
// loop in progress, a number out of range, no curve label, an unreadable block or another
// dimension.
int32_t serve_curve(const int32_t* dimension, int32_t k, int32_t* count, double* coefficients) {
    const Chaining* chaining = current_chaining();
    // Only the loop being chained is served: entries past its count belong to an earlier loop.
    if (chaining == nullptr || k < 1 || k > chaining->count)
        return 10;
    const int32_t curve = field(chaining->table, k, 1);
    if (curve <= 0)
        return 10;
    math::SpaceCurveBlock area{};
    int32_t d = 0, m = 0;
    if (eval::read_curve_block(curve, area, d, m) != eval::BlockRead::ok || d < 1 ||
        d > math::space_components || m < 1 || m > math::max_coefficients)
        return 10;
    *count = m;
    // The values are packed, d times m of them. Count and coefficients are written before the
    // dimension is compared, so a 10 for a wrong dimension comes with both already filled.
    std::copy_n(area.begin(), static_cast<std::size_t>(d) * m, coefficients);
    return d == *dimension ? 0 : 10;
}

// Accepts the pieces in the order given, all forward, when each one ends within the tolerance of
// the start of the next. It tries no other order or sense, and order is written only on success.
int32_t given_order(int32_t n, const int32_t* pieces, double tolerance, int32_t* order,
                    int32_t* detail) {
    *detail = 0;
    if (n < 1)
        return 1;
    // Six values per piece: the start point, then the end point from offset 3.
    std::vector<double> ends(6 * static_cast<std::size_t>(n));
    for (int32_t k = 1; k <= n; ++k)
        if (const int32_t st = run_ends(piece_field(pieces, k, 1), 1, 3, &ends[6 * (k - 1)],
                                        &ends[6 * (k - 1) + 3], detail);
            st != 0)
            return st;
    double largest = 0.0;
    for (int32_t k = 1; k <= n; ++k) {
        // The last piece is measured against the first, so the loop must close; a single piece is
        // measured against itself and passes only if its own ends meet.
        const int32_t next = k == n ? 1 : k + 1;
        largest = std::max(largest, distance3(&ends[6 * (k - 1) + 3], &ends[6 * (next - 1)]));
    }
    // Detail 0 marks a gap that is too wide, where an unreadable curve gives the same status with
    // detail 1. The negated comparison also refuses a NaN tolerance.
    if (!(largest <= tolerance)) {
        *detail = 0;
        return 1;
    }
    for (int32_t k = 1; k <= n; ++k)
        order[k - 1] = k;
    return 0;
}

// A 2D chord that the piece, run in its loop sense, follows from a to b.
int32_t write_chord(int32_t* table, int32_t k, const double* a, const double* b) {
    // A piece with sense -1 is run from its end to its start, so its chord is written from b to a,
    // and the run still goes from a to b. The table keeps its former curve when the write fails.
    int32_t equation = 0, st = 0;
    if (field(table, k, 5) < 0)
        vlwe2d(b, a, &equation, &st);
    else
        vlwe2d(a, b, &equation, &st);
    if (st != 0)
        return st;
    field(table, k, 2) = equation;
    return 0;
}

// Replaces parameter curves by straight chords where consecutive pieces share a cell, so that they
// meet exactly, and measures the gaps left at the crossings between cells. The ends array takes
// four values per piece, start then end, in the loop sense.
int32_t chords(int32_t n, int32_t* table, double* ends, double* tolerance, int32_t* detail) {
    *tolerance = 0.0;
    *detail = 0;
    if (n < 1)
        return 1;
    for (int32_t k = 1; k <= n; ++k)
        if (const int32_t st = run_ends(field(table, k, 2), field(table, k, 5), 2,
                                        &ends[4 * (k - 1)], &ends[4 * (k - 1) + 2], detail);
            st != 0)
            return st;
    auto start = [&](int32_t k) { return &ends[4 * (k - 1)]; };
    auto end = [&](int32_t k) { return &ends[4 * (k - 1) + 2]; };
    auto same_cell = [&](int32_t a, int32_t b) {
        return field(table, a, 3) == field(table, b, 3) && field(table, a, 4) == field(table, b, 4);
    };
    // Any failure to write a chord becomes 107 with detail 2, while an unreadable curve keeps the
    // status and detail of vextre.
    auto chord = [&](int32_t k, const double* a, const double* b) {
        if (write_chord(table, k, a, b) == 0)
            return 0;
        *detail = 2;
        return 107;
    };
    for (int32_t k = 2; k <= n; ++k) {
        if (same_cell(k - 1, k)) {
            // Only the start of piece k moves, onto the end of the piece before it. Its end stays
            // where it was, so the stored end is still right as the start of the next chord.
            if (const int32_t st = chord(k, end(k - 1), end(k)); st != 0)
                return st;
        } else if (neighbours(field(table, k - 1, 3), field(table, k - 1, 4), field(table, k, 3),
                              field(table, k, 4))) {
            *tolerance =
                std::max(*tolerance, crossing_gap(field(table, k - 1, 3), field(table, k - 1, 4),
                                                  field(table, k, 3), field(table, k, 4),
                                                  end(k - 1), start(k)));
        }
    }
    if (same_cell(n, 1))
        return chord(n, start(n), start(1));
    *tolerance = std::max({*tolerance, side_distance(start(1)), side_distance(end(n))});
    return 0;
}

// Evaluates both ends of the curve and swaps them for a reversed run. The stored dimension must
// equal the one asked for: a 2D curve read as 3D is refused like an unreadable one, with status 1
// and detail 1.
int32_t curve_ends(int32_t curve, int32_t sign, int32_t dimension, double* first, double* second,
                   int32_t* detail) {
    *detail = 0;
    math::SpaceCurveBlock area{};
    int32_t d = 0, m = 0;
    if (dimension < 1 || dimension > math::space_components ||
        eval::read_curve_block(curve, area, d, m) != eval::BlockRead::ok || d != dimension ||
        m < 1 || m > math::max_coefficients) {
        *detail = 1;
        return 1;
    }
    std::array<double, 3> v0{}, v1{};
    const int32_t zero = 0;
    int32_t st = 0;
    mdrv01(&d, &m, area.data(), &zero, v0.data(), v1.data(), &st);
    if (st != 0) {
        *detail = 1;
        return 1;
    }
    // Only 1 means forward; any other value, 0 included, swaps the ends.
    const bool forward = sign == 1;
    std::copy_n(forward ? v0.begin() : v1.begin(), d, first);
    std::copy_n(forward ? v1.begin() : v0.begin(), d, second);
    return 0;
}

} // namespace
} // namespace qrk::topology::loops

using namespace qrk;
using namespace qrk::topology::loops;

extern "C" {

void voriek(int32_t* table, const int32_t* n, const int32_t* pieces, int32_t* order, int32_t* sizes,
            int32_t* entries, int32_t* detail, int32_t* status) {
    qrk::db::run_reported("VORIEK", status, 1, [&] {
        return chain_loop(table, *n, pieces, order, sizes, entries, detail);
    });
}

// Passed to scntrd as its curve source. An exception gives 10, the code serve_curve uses for its
// refusals, so the chaining sees a single failure code.
void xfront(int32_t* dimension, const int32_t* k, int32_t* count, double* coefficients,
            int32_t* status) {
    qrk::db::run_reported("XFRONT", status, 10,
                          [&] { return serve_curve(dimension, *k, count, coefficients); });
}

void voriel(const int32_t* n, const int32_t* pieces, const double* tolerance, int32_t* order,
            int32_t* detail, int32_t* status) {
    qrk::db::run_reported("VORIEL", status, 1,
                          [&] { return given_order(*n, pieces, *tolerance, order, detail); });
}

// An exception gives 107, the status of a failed chord, but without the detail 2 that a failed
// chord sets.
void vorieb(const int32_t* n, int32_t* table, double* ends, double* tolerance, int32_t* detail,
            int32_t* status) {
    qrk::db::run_reported("VORIEB", status, 107,
                          [&] { return chords(*n, table, ends, tolerance, detail); });
}

// The internal steps read their end points through this entry too, by way of run_ends, so an
// exception there becomes status 1 here and reaches them as an ordinary failure.
void vextre(const int32_t* curve, const int32_t* sign, const int32_t* dimension, double* first,
            double* second, int32_t* detail, int32_t* status) {
    qrk::db::run_reported("VEXTRE", status, 1, [&] {
        return curve_ends(*curve, *sign, *dimension, first, second, detail);
    });
}
}
