// Orientation of trimming loops, the loop gap measure, the outer-border test, the shortest-piece
// measure, loop reversal and the end points of a curve.
#include "topology/loop_orientation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "eval/pile_access.h"
#include "platform/database/messages.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/topology_support.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"
#include "topology/equation_reads.h"
#include "topology/loop_chaining.h"
#include "topology/loop_votes.h"
#include "topology/loop_work.h"

namespace qrk::topology::loops {
namespace {

// Stored in votes[0] at the start of each pass; a pass ends early once votes[1] equals it.
constexpr int32_t votes_needed = 5;
// The gap measure flips a closed piece whose 2D start lies this far from its predecessor's end.
constexpr double seam_gap = 0.9999999;
// Bound on the distance between a piece's own two ends in space, below which the gap measure
// treats it as closed.
constexpr double closed_in_space = 1e-5;
constexpr double border_tolerance = 1e-8;

double distance(int32_t d, const double* a, const double* b) {
    double value = 0.0;
    dsptpt(&d, a, b, &value);
    return value;
}

// Evaluates the curve at both parameters and swaps the two points unless the sign is 1: with start
// 0, end 1 and sign -1, first receives the value at 1. The dimension is limited to 3 because the
// local points hold three coordinates. On failure detail is 1 and both outputs are left as they
// were.
int32_t points_at(int32_t curve, int32_t sign, double start, double end, int32_t dimension,
                  double* first, double* second, int32_t* detail) {
    *detail = 0;
    CurveBlock block;
    if (dimension < 1 || dimension > 3 || !read_curve(curve, dimension, block)) {
        *detail = 1;
        return 1;
    }
    std::array<double, 3> a{}, b{};
    mpocrb(&block.d, &block.n, block.c.data(), &block.d, &start, a.data());
    mpocrb(&block.d, &block.n, block.c.data(), &block.d, &end, b.data());
    const bool forward = sign == 1;
    std::copy_n(forward ? a.begin() : b.begin(), dimension, first);
    std::copy_n(forward ? b.begin() : a.begin(), dimension, second);
    return 0;
}

// The measured gaps of a loop, then each compared with its bound or written.
int32_t measure_gaps(int32_t n, const int32_t* entries, double* space_end, double* param_end,
                     double* space, double* parameter, int32_t* detail) {
    *detail = 0;
    if (n < 1)
        return 1;
    // Pieces count from 1, and each stores its start followed by its end: six doubles in space,
    // four in parameters. Piece 2 thus starts at space_end[6] and ends at space_end[9], with its
    // 2D points at param_end[4] and param_end[6].
    auto s0 = [&](int32_t k) { return &space_end[6 * (k - 1)]; };
    auto s1 = [&](int32_t k) { return &space_end[6 * (k - 1) + 3]; };
    auto p0 = [&](int32_t k) { return &param_end[4 * (k - 1)]; };
    auto p1 = [&](int32_t k) { return &param_end[4 * (k - 1) + 2]; };
    auto col = [&](int32_t k) { return field(entries, k, 3); };
    auto row = [&](int32_t k) { return field(entries, k, 4); };
    // Fills the four end points of piece k from its two curves, in the sense given by the sign.
    // Calling it again with the other sign overwrites them, which the seam step below relies on.
    auto read = [&](int32_t k, int32_t sign) {
        const double zero = 0.0, one = 1.0;
        const int32_t three = 3, two = 2;
        const int32_t space_curve = field(entries, k, 1), plane_curve = field(entries, k, 2);
        int32_t st = 0;
        vextdf(&space_curve, &sign, &zero, &one, &three, s0(k), s1(k), detail, &st);
        if (st == 0)
            vextdf(&plane_curve, &sign, &zero, &one, &two, p0(k), p1(k), detail, &st);
        if (trace_switch())
            record(6, {0.0}, {k, col(k), row(k)});
        return st;
    };
    // In record 62 the numbers are columns when the columns are more than one apart, otherwise
    // rows; the last value is 2 only for a row break at the closing of the loop.
    auto not_neighbours = [&](int32_t k, int32_t a, int32_t b, bool closing) {
        if (debugging()) {
            if (std::abs(col(b) - col(a)) > 1)
                record(62, {0.0}, {k, col(a), col(b), 1});
            else
                record(62, {0.0}, {k, row(a), row(b), closing ? 2 : 1});
            set_trace_switch();
        }
        return 10;
    };
    // Piece 1 is read ahead because each turn of the loop compares the end of piece k - 1 with the
    // start of piece k.
    if (const int32_t st = read(1, field(entries, 1, 5)); st != 0)
        return st;
    double space_gap = 0.0, param_gap = 0.0;
    for (int32_t k = 2; k <= n; ++k) {
        if (!neighbours(col(k - 1), row(k - 1), col(k), row(k)))
            return not_neighbours(k, k - 1, k, false);
        // The closing pair is checked on the last turn, before the last piece is read. A loop of
        // one piece skips the turns altogether and needs no check, since it closes within its own
        // cell.
        if (k == n && !neighbours(col(n), row(n), col(1), row(1)))
            return not_neighbours(k, 1, n, true);
        const int32_t sign = field(entries, k, 5);
        if (const int32_t st = read(k, sign); st != 0)
            return st;
        space_gap = std::max(space_gap, distance(3, s1(k - 1), s0(k)));
        double term = 0.0;
        if (col(k) == col(k - 1) && row(k) == row(k - 1)) {
            term = distance(2, p1(k - 1), p0(k));
            // A seam piece (closed in space) met from the far side of its cell runs the other way.
            if (term > seam_gap && distance(3, s0(k), s1(k)) < closed_in_space) {
                // For example, a closed piece running from (0, 0.5) to (1, 0.5) after an end at
                // (1, 0.5) gives a gap of 1; read the other way it starts at (1, 0.5) and the gap
                // is 0. The new ends also serve the next piece and the closing gap, while the sign
                // in the entry stays unchanged.
                if (const int32_t st = read(k, -sign); st != 0)
                    return st;
                // The gap before the flip is already in the maximum. As the piece's ends lie
                // within closed_in_space of each other, the flip changes the space gap by no more
                // than that.
                space_gap = std::max(space_gap, distance(3, s1(k - 1), s0(k)));
                term = distance(2, p1(k - 1), p0(k));
            }
        } else {
            // Each cell has its own parameters, so points in different cells cannot be compared by
            // plain distance.
            term = crossing_gap(col(k - 1), row(k - 1), col(k), row(k), p1(k - 1), p0(k));
        }
        param_gap = std::max(param_gap, term);
    }
    space_gap = std::max(space_gap, distance(3, s1(n), s0(1)));
    // Closing inside one cell is a plain 2D distance. Across cells, the larger of the two ends'
    // distances to their cell sides stands in for it.
    param_gap = std::max(param_gap, col(n) == col(1) && row(n) == row(1)
                                        ? distance(2, p1(n), p0(1))
                                        : std::max(side_distance(p1(n)), side_distance(p0(1))));
    int32_t status = 0;
    // The arguments work both ways: a negative value on entry is replaced by the measured gap,
    // while zero or more is a bound that is kept and gives status 2 when exceeded. With a bound of
    // 0.001 and a gap of 0.003, *space stays 0.001 and the status is 2.
    if (*space < 0.0)
        *space = space_gap;
    else if (space_gap > *space)
        status = 2;
    if (*parameter < 0.0)
        *parameter = param_gap;
    else if (param_gap > *parameter)
        status = 2;
    return status;
}

// Snaps a coordinate to 0 or 1 when it lies strictly within the tolerance of it.
double snap(double x, double tol) {
    if (std::fabs(x) < tol)
        x = 0.0;
    if (std::fabs(1.0 - x) < tol)
        x = 1.0;
    return x;
}

// Compares exactly, so both coordinates must have gone through snap() first. Either direction
// along the side counts.
bool full_side(double a, double b) {
    return (a == 0.0 && b == 1.0) || (a == 1.0 && b == 0.0);
}

// Tests whether a loop can be the outer border of the grid: each piece must be a two-coefficient
// line along a side of its cell, and a piece covering a whole side must lie in the outermost
// column or row on that side. Returns 1 at the first piece that does not fit. The order and senses
// of the pieces are not checked.
int32_t outer_border(double tol, int32_t n, int32_t nu, int32_t nv, const int32_t* pieces) {
    int32_t on_u0 = 0, on_u1 = 0, on_v0 = 0, on_v1 = 0;
    for (int32_t k = 1; k <= n; ++k) {
        CurveBlock line;
        if (!read_curve(piece_field(pieces, k, 2), 2, line) || line.n != 2)
            return 1;
        const double u0 = snap(line.c[0], tol), v0 = snap(line.c[1], tol);
        // The first coefficient pair is the point at 0 and the second the step to the point at 1.
        // Coefficients 0, 0, 0, 1 run from (0, 0) to (0, 1): the whole side u = 0, accepted only
        // in column 1.
        const double u1 = snap(line.c[0] + line.c[2], tol), v1 = snap(line.c[1] + line.c[3], tol);
        const int32_t column = piece_field(pieces, k, 3), row = piece_field(pieces, k, 4);
        // A piece covering part of the side is accepted without being counted, and its column is
        // not compared.
        if (u0 == 0.0 && u1 == 0.0) {
            if (full_side(v0, v1)) {
                if (column != 1)
                    return 1;
                ++on_u0;
            }
        } else if (u0 == 1.0 && u1 == 1.0) {
            if (full_side(v0, v1)) {
                if (column != nu)
                    return 1;
                ++on_u1;
            }
        } else if (v0 == 0.0) {
            if (v1 != 0.0)
                return 1;
            if (full_side(u0, u1)) {
                if (row != 1)
                    return 1;
                ++on_v0;
            }
        } else {
            // What remains must lie on v = 1 at both ends; a line through the inside of the cell
            // ends here and is refused.
            if (v0 != 1.0 || v1 != 1.0)
                return 1;
            if (full_side(u0, u1)) {
                if (row != nv)
                    return 1;
                ++on_v1;
            }
        }
    }
    // Each side of the grid has room for nv whole pieces along u = 0 or 1, and nu along v = 0 or
    // 1. With nu = 3 and nv = 2, a third whole piece on u = 0 is one too many.
    return on_u0 > nv || on_u1 > nv || on_v0 > nu || on_v1 > nu ? 1 : 0;
}

// Finds the shortest space curve and the shortest 2D curve separately, so the two piece numbers
// may differ. The first piece sets both minima, and on a tie the earlier piece is kept.
int32_t shortest(int32_t n, const int32_t* pieces, double* space_length, double* param_length,
                 int32_t* space_piece, int32_t* param_piece, int32_t* detail) {
    *detail = 0;
    for (int32_t k = 1; k <= n; ++k) {
        CurveBlock space, plane;
        if (!read_curve(piece_field(pieces, k, 1), 3, space) ||
            !read_curve(piece_field(pieces, k, 2), 2, plane)) {
            *detail = 1;
            return 107;
        }
        const double zero = 0.0, one = 1.0;
        double ls = 0.0, lp = 0.0;
        int32_t st = 0;
        mloncv(&space.d, &space.d, &space.n, space.c.data(), &zero, &one, &ls, &st);
        if (st == 0)
            mloncv(&plane.d, &plane.d, &plane.n, plane.c.data(), &zero, &one, &lp, &st);
        // The status of the length routine is passed on unchanged, with detail still 0.
        if (st != 0)
            return st;
        if (k == 1 || ls < *space_length) {
            *space_length = ls;
            *space_piece = k;
        }
        if (k == 1 || lp < *param_length) {
            *param_length = lp;
            *param_piece = k;
        }
    }
    if (debugging())
        record(18, {*space_length, *param_length}, {*space_piece, *param_piece});
    return 0;
}

// Whether a vote tally turns the loop round: a negative sum, or at a sum of 0 a negative first
// vote.
bool reverses(int32_t first, int32_t sum) {
    return sum < 0 || (sum == 0 && first < 0);
}

void failure_lines(int32_t pass, double tolerance) {
    if (!debugging())
        return;
    db::debug_line() << "VORIE1: Echec essai d'orientation no" << pass;
    db::debug_line() << "        a la tolerance topo." << tolerance;
}

// Chains the loop, measures its gaps, then lets up to four trials in each of two passes vote on
// its direction. The parameter gap is the voting tolerance of the first pass; the second works on
// chords with the crossing gap. Reversal acts on order, which is copied to orders only on success,
// so a failed call leaves the caller's orders alone.
int32_t orient_loop(LoopTables& tables, double* space, double* parameter, int32_t nu, int32_t nv,
                    const int32_t* patches, int32_t n, const int32_t* pieces, int32_t* order,
                    int32_t* row2, int32_t* row3, int32_t* orders, int32_t* detail) {
    const eval::LevelTrace trace("VORIE1", 1);
    *detail = 0;
    int32_t* table = tables.loop().data();
    int32_t st = 0;
    // Must come first: it fills the table that the later steps read and the order that is handed
    // out. row2 and row3 are only scratch here, and row2 is used again for the trials. Whatever
    // the chaining status, the caller sees 105.
    voriek(table, &n, pieces, order, row2, row3, detail, &st);
    if (st != 0)
        return 105;
    // Space and parameter pass straight through, so a caller's negative values come back as
    // measured gaps and other values act as bounds.
    vorie3(&n, table, tables.space().data(), tables.parameter().data(), space, parameter, detail,
           &st);
    if (st != 0)
        return st;
    *space = std::max(*space, 1e-9);
    *parameter = std::max(*parameter, 1e-8);
    // A gap above a tenth of a cell's unit parameter range stops the orientation before a vote is
    // taken.
    if (*parameter > 0.1) {
        if (debugging())
            record(47, {*parameter, *space}, {1});
        return 3;
    }
    double tolerance = *parameter;
    auto& votes = vote_record();
    // Entries from 4 on are cleared once for both passes, so the backup tallies survive into the
    // second; entries 0 to 3 start afresh in each pass.
    std::fill(votes.begin() + 4, votes.end(), 0);
    bool oriented = false, by_backup = false;
    int32_t status = 0;
    for (int32_t pass = 1; pass <= 2 && !oriented; ++pass) {
        // Entry 0 is the number of votes needed, 1 the number reached, 2 the first vote and 3 the
        // sum. Entries 5, 6 and 7 are the backup's count, first vote and sum.
        votes[0] = votes_needed;
        votes[1] = votes[2] = votes[3] = 0;
        // The floor matters in the second pass, where the tolerance may have been set to 0.
        tolerance = std::max(tolerance, 1e-9);
        status = 0;
        for (int32_t trial = 1; trial <= 4 && !oriented; ++trial) {
            std::array<int32_t, 2> cell{}, first_votes{};
            int32_t count = 0, vote_detail = 0;
            vorie4(&trial, &nu, &nv, patches, &n, table, cell.data(), &count, row2, &st);
            if (st != 0)
                continue;
            voriez(&trial, &tolerance, &n, table, &count, row2, first_votes.data(), votes.data(),
                   &vote_detail, &st);
            if (st != 0)
                continue;
            // With the full number of votes, the sign of the sum alone decides and the remaining
            // trials are skipped.
            if (votes[1] == votes[0]) {
                if (votes[3] < 0)
                    voriex(&n, order);
                oriented = true;
            } else if (trial == 4) {
                // After the last trial, a smaller number of votes is still enough. The first vote
                // breaks a tie: a sum of 0 with a first vote of -1 reverses the loop, with +1
                // leaves it.
                if (votes[1] > 0) {
                    if (reverses(votes[2], votes[3]))
                        voriex(&n, order);
                    oriented = true;
                } else if (pass == 1) {
                    failure_lines(pass, tolerance);
                } else if (votes[4] != 0) {
                    oriented = true;
                } else if (votes[5] > 0) {
                    if (reverses(votes[6], votes[7]))
                        voriex(&n, order);
                    if (debugging())
                        db::debug_line() << "VORIE1: TEST DE SECOURS utilise";
                    oriented = by_backup = true;
                } else {
                    failure_lines(pass, tolerance);
                }
            }
        }
        if (oriented)
            break;
        if (pass == 2) {
            status = 2;
            break;
        }
        // The second pass closes the gaps inside cells and works at the crossing gaps.
        if (n <= 2) {
            // With one or two pieces no chords are made; the tolerance of 0 is raised to 1e-9 at
            // the start of the next pass.
            tolerance = 0.0;
        } else {
            // Replaces 2D curves in the loop table by chords and overwrites the stored parameter
            // ends, so neither describes the original pieces from here on.
            vorieb(&n, table, tables.parameter().data(), &tolerance, detail, &st);
            if (st != 0)
                return st;
        }
    }
    if (!oriented)
        return status;
    std::copy_n(order, n, orders);
    if (debugging()) {
        if (by_backup)
            record(48, {tolerance}, {votes[0], votes[5], votes[6], votes[7]});
        else
            record(48, {tolerance}, {votes[0], votes[1], votes[2], votes[3]});
    }
    return 0;
}

// Orients the loops one by one through vorie1, writing each result to the slice of orders that
// matches its slice of pieces. Sense 1 then reverses every loop but the first, and sense -1 only
// the first. The first failing loop ends the run; for a single loop the border test may still
// rescue it.
int32_t orient_all(int32_t sense, int32_t nu, int32_t nv, const int32_t* patches, int32_t nl,
                   const int32_t* counts, const int32_t* pieces, double* space, double* parameter,
                   int32_t* orders, int32_t* detail) {
    const int32_t call = count_call();
    if (debugging())
        record(21, {0.0}, {call, nl, nu, nv});
    *detail = 0;
    // The arguments are checked, each with its own status, before tables are obtained. A grid size
    // of 0 passes; only negative sizes are refused.
    if (sense != 1 && sense != -1)
        return 100;
    if (nu < 0)
        return 101;
    if (nv < 0)
        return 102;
    if (nl < 1)
        return 103;
    int32_t largest = 0;
    for (int32_t k = 0; k < nl; ++k) {
        if (counts[k] < 1)
            return 104;
        largest = std::max(largest, counts[k]);
    }
    int32_t status = 0, loop_detail = 0;
    {
        // The scopes end with this block, so the seams and tables are given up before the border
        // test and the closing diagnostics.
        const ClosureScope seams(nu, nv, patches);
        LoopTables tables(largest);
        if (tables.status() != 0) {
            *detail = 3;
            return 107;
        }
        // Makes the tables current, so that vorie1 finds them and does not obtain its own for each
        // loop. They are sized for the longest loop and so fit them all.
        const TablesScope scope(tables);
        *space = 0.0;
        *parameter = 0.0;
        int64_t offset = 0;
        for (int32_t k = 1; k <= nl; ++k) {
            int32_t n = counts[k - 1];
            const int32_t* slice = pieces + piece_size * offset;
            int32_t* loop_orders = orders + offset;
            // Negative on entry so that the gaps are measured and returned, not checked against
            // bounds.
            double loop_space = -1.0, loop_parameter = -1.0;
            vorie1(&loop_space, &loop_parameter, &nu, &nv, patches, &n, slice, tables.row(0).data(),
                   tables.row(1).data(), tables.row(2).data(), loop_orders, &loop_detail, &status);
            if (status == 105 || status == 106) {
                loop_detail = 0;
                break;
            }
            // A refused gap of exactly 1.0 is reported as 107, the one status that lets the loop's
            // detail reach the caller.
            if (status == 3 && loop_parameter == 1.0)
                status = 107;
            if (status != 0)
                break;
            // Every loop comes out counter-clockwise.
            if ((sense == -1 && k == 1) || (sense == 1 && k > 1))
                voriex(&n, loop_orders);
            *space = std::max(*space, loop_space);
            *parameter = std::max(*parameter, loop_parameter);
            if (debugging())
                record(22, {0.0}, {k, nl, n});
            offset += n;
        }
    }
    // A grid of 3 by 2 cells has 2 * (3 + 2) = 10 cell sides around its edge, so a longer loop is
    // not tried as the border. The sum is formed in 64 bits to avoid overflow.
    if (status != 0 && nl == 1 && static_cast<int64_t>(counts[0]) <= 2 * (int64_t{nu} + nv)) {
        int32_t st = 0;
        // With a single loop, largest is that loop's piece count.
        vgrtri(&border_tolerance, &largest, &nu, &nv, pieces, &st);
        if (st == 0) {
            status = 0;
            // The given order is taken with every sign positive. The parameter gap of -1 tells the
            // caller that this result comes from the border test and not from a measure.
            for (int32_t k = 1; k <= largest; ++k)
                orders[k - 1] = k;
            *parameter = -1.0;
            *space = 0.0;
            loop_detail = 0;
            if (debugging())
                record(7, {0.0}, {0});
        }
    }
    *detail = status == 107 && loop_detail <= 3 ? loop_detail : 0;
    if (debugging()) {
        record(8, {*parameter, *space}, {nl, largest});
        double ls = 0.0, lp = 0.0;
        int32_t ks = 0, kp = 0, d = 0, st = 0;
        voriev(&largest, pieces, &ls, &lp, &ks, &kp, &d, &st);
    }
    return status;
}

} // namespace
} // namespace qrk::topology::loops

using namespace qrk;
using namespace qrk::topology::loops;

extern "C" {

void vorien(const int32_t* sense, const int32_t* nu, const int32_t* nv, const int32_t* patches,
            const int32_t* nl, const int32_t* counts, const int32_t* pieces, double* space,
            double* parameter, int32_t* orders, int32_t* detail, int32_t* status) {
    qrk::db::run_reported("VORIEN", status, 107, [&] {
        return orient_all(*sense, *nu, *nv, patches, *nl, counts, pieces, space, parameter, orders,
                          detail);
    });
}

void vorie1(double* space, double* parameter, const int32_t* nu, const int32_t* nv,
            const int32_t* patches, const int32_t* n, const int32_t* pieces, int32_t* order,
            int32_t* row2, int32_t* row3, int32_t* orders, int32_t* detail, int32_t* status) {
    qrk::db::run_reported("VORIE1", status, 107, [&] {
        // Uses the current tables when they are large enough, otherwise obtains a set for this
        // call only, so the routine also works outside vorien. The optional is declared outside
        // the branch because the tables must last until orient_loop returns.
        LoopTables* tables = current_tables();
        std::optional<LoopTables> own;
        if (tables == nullptr || tables->capacity() < *n) {
            own.emplace(*n);
            if (own->status() != 0) {
                *detail = 3;
                return 107;
            }
            tables = &*own;
        }
        return orient_loop(*tables, space, parameter, *nu, *nv, patches, *n, pieces, order, row2,
                           row3, orders, detail);
    });
}

void vgrtri(const double* tolerance, const int32_t* n, const int32_t* nu, const int32_t* nv,
            const int32_t* pieces, int32_t* status) {
    qrk::db::run_reported("VGRTRI", status, 1,
                          [&] { return outer_border(*tolerance, *n, *nu, *nv, pieces); });
}

// Running a loop backwards takes both steps: the order is reversed and each sign changed, so 1,
// -2, 3 becomes -3, 2, -1. A second call restores the order, and a count below 1 changes nothing.
void voriex(const int32_t* n, int32_t* order) {
    rt::guard_void("VORIEX", 1, [&] {
        if (*n < 1)
            return;
        std::reverse(order, order + *n);
        std::transform(order, order + *n, order, [](int32_t e) { return -e; });
    });
}

// The two end tables are outputs too, holding six and four doubles per piece; the chord step of
// the second pass is handed the 2D one.
void vorie3(const int32_t* n, const int32_t* entries, double* space_end, double* param_end,
            double* space, double* parameter, int32_t* detail, int32_t* status) {
    qrk::db::run_reported("VORIE3", status, 1, [&] {
        return measure_gaps(*n, entries, space_end, param_end, space, parameter, detail);
    });
}

void voriev(const int32_t* n, const int32_t* pieces, double* space_length, double* parameter_length,
            int32_t* space_piece, int32_t* parameter_piece, int32_t* detail, int32_t* status) {
    qrk::db::run_reported("VORIEV", status, 107, [&] {
        return shortest(*n, pieces, space_length, parameter_length, space_piece, parameter_piece,
                        detail);
    });
}

// Takes the two parameter values from the caller, where vextre always uses 0 and 1.
void vextdf(const int32_t* curve, const int32_t* sign, const double* start, const double* end,
            const int32_t* dimension, double* first, double* second, int32_t* detail,
            int32_t* status) {
    qrk::db::run_reported("VEXTDF", status, 1, [&] {
        return points_at(*curve, *sign, *start, *end, *dimension, first, second, detail);
    });
}
}
