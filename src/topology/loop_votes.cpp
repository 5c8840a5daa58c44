// Orientation votes along loop pieces: start cells, side votes, ray votes and crossings.
#include "topology/loop_votes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "eval/pile_access.h"
#include "platform/database/messages.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/roots.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"
#include "topology/equation_reads.h"
#include "topology/loop_work.h"

namespace qrk::topology::loops {
namespace {

using Vec2 = std::array<double, 2>;

// Vote record fields, 0-based.
enum Field { needed, count, first_vote, sum, ray_tests, backups, first_backup, backup_sum };

// The body's return value becomes the status, written while the trace and the report are still
// alive, so both are destroyed after the final status is in place. Status is cleared first, so the
// body starts from 0 whatever the caller left there. Since the function is noexcept, an exception
// that got past guard_status would end the program.
template <typename Body>
void run(std::string_view name, int32_t level, int32_t* status, int32_t failure,
         Body&& body) noexcept {
    rt::guard_status(name, status, failure, [&] {
        const eval::LevelTrace trace(name, level);
        const db::StatusReport report(name, status);
        *status = 0;
        *status = body();
    });
}

// Ray targets of each trial: from the far end of one own side through the corner to the far end
// of the other.
constexpr double third = 1.0 / 3.0, two_thirds = 2.0 / 3.0;
// Indexed by trial - 1. The middle entry of each row is the trial's corner, for example (0, 1) for
// trial 2, and the others step away from it by thirds along its two sides. The order matters
// because voting stops as soon as enough votes are in.
constexpr std::array<std::array<Vec2, 7>, 4> targets{{
    {{{0, 1}, {0, two_thirds}, {0, third}, {0, 0}, {third, 0}, {two_thirds, 0}, {1, 0}}},
    {{{0, 0}, {0, third}, {0, two_thirds}, {0, 1}, {third, 1}, {two_thirds, 1}, {1, 1}}},
    {{{0, 0}, {third, 0}, {two_thirds, 0}, {1, 0}, {1, third}, {1, two_thirds}, {1, 1}}},
    {{{0, 1}, {third, 1}, {two_thirds, 1}, {1, 1}, {1, two_thirds}, {1, third}, {1, 0}}},
}};

Vec2 point_of(const CurveBlock& c, double t) {
    Vec2 p{};
    const int32_t two = 2;
    mpocrb(&two, &c.n, c.c.data(), &two, &t, p.data());
    return p;
}

Vec2 tangent_of(const CurveBlock& c, double t) {
    const int32_t two = 2, three = 3;
    std::array<double, 3 * 21> block{};
    int32_t m = 0;
    derivc(&two, &c.n, c.c.data(), &m, block.data());
    Vec2 d{};
    mpocrb(&two, &m, block.data(), &three, &t, d.data());
    return d;
}

// Turns the vote by the piece's sign in the table, so pieces stored against the loop direction
// still vote for the loop. first[0] keeps piece and vote in one number: a +1 from piece 4 with
// sign -1 is stored as -4. This works because piece indices start at 1, so the sign cannot be lost
// on a zero.
void normal_vote(int32_t vote, int32_t p, const int32_t* table, int32_t* first, int32_t* votes) {
    const int32_t v = vote * field(table, p, 5);
    if (votes[count] == 0) {
        votes[first_vote] = v;
        first[0] = p * v;
    }
    ++votes[count];
    votes[sum] += v;
}

// Backup votes are taken only while there is no normal vote, and no more than the needed number.
// Those already recorded stay in the record when a normal vote arrives later, so a reader has to
// look at the normal count first.
void backup_vote(int32_t vote, int32_t p, const int32_t* table, int32_t* first, int32_t* votes) {
    if (votes[count] != 0 || votes[backups] >= votes[needed])
        return;
    const int32_t v = vote * field(table, p, 5);
    if (votes[backups] == 0) {
        votes[first_backup] = v;
        first[1] = p * v;
    }
    ++votes[backups];
    votes[backup_sum] += v;
}

// +1 when x > limit, -1 when x < limit, 0 at the limit itself.
int32_t above(double x, double limit) {
    return x > limit ? 1 : x < limit ? -1 : 0;
}

enum class Side { u0, u1, v0, v1, inside };

// The vote of a sample on a side with derivative d, and whether it is a normal vote.
int32_t side_vote(Side side, int32_t trial, const Vec2& d, double t, bool* normal) {
    // A counter-clockwise loop runs down its left side, so for trials 1 and 2 a derivative (0, -1)
    // on u = 0 gives +1. For trials 3 and 4 the same side lies opposite the corner, the interior
    // is on its other hand, and the sign is turned. The test on the derivative across the side
    // drops samples where the curve is heading out of the unit square.
    switch (side) {
    case Side::u0:
        *normal = trial <= 2;
        return d[0] > -t ? (*normal ? -above(d[1], t) : above(d[1], t)) : 0;
    case Side::u1:
        *normal = trial >= 3;
        return d[0] < t ? (*normal ? above(d[1], t) : -above(d[1], t)) : 0;
    case Side::v0:
        *normal = trial == 1 || trial == 3;
        return d[1] > -t ? (*normal ? above(d[0], t) : -above(d[0], t)) : 0;
    case Side::v1:
        *normal = trial == 2 || trial == 4;
        return d[1] < t ? (*normal ? -above(d[0], t) : above(d[0], t)) : 0;
    case Side::inside:
        break;
    }
    *normal = false;
    return 0;
}

// Row decides before column. With pieces in cells (2, 1) and (1, 2), trial 1 takes (2, 1) because
// row 1 is lower, although column 1 is further left; trial 2 takes (1, 2). Pieces whose cell lies
// outside the grid are passed over, and if that leaves none the status is 1 with cell, found and
// list unwritten.
int32_t start_cell(int32_t trial, int32_t nu, int32_t nv, int32_t n, const int32_t* table,
                   int32_t* cell, int32_t* found, int32_t* list) {
    if (trial < 1 || trial > 4)
        return 1;
    const bool lowest_row = trial == 1 || trial == 3, leftmost = trial <= 2;
    int32_t row = 0, column = 0;
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t c = field(table, k, 3), r = field(table, k, 4);
        if (c < 1 || c > nu || r < 1 || r > nv)
            continue;
        // Row 0 means nothing chosen yet, which is unambiguous because accepted rows start at 1.
        // The column is compared only within the chosen row; a better row replaces the column
        // without comparison.
        const bool better_row = row == 0 || (lowest_row ? r < row : r > row);
        const bool better_column = r == row && (leftmost ? c < column : c > column);
        if (better_row || better_column) {
            row = r;
            column = c;
        }
    }
    if (row == 0)
        return 1;
    // A second pass is needed because the winning cell is known only after the whole table has
    // been read. It also keeps the list in table order.
    int32_t m = 0;
    for (int32_t k = 1; k <= n; ++k)
        if (field(table, k, 3) == column && field(table, k, 4) == row)
            list[m++] = k;
    cell[0] = column;
    cell[1] = row;
    *found = m;
    return 0;
}

// The record is added to, not restarted, so votes from earlier calls count towards the needed
// number. Each piece overwrites the status, which is why a failing piece is forgotten when a later
// one succeeds, while a detail status ends the loop at once.
int32_t cell_votes(int32_t trial, double t, int32_t n, const int32_t* table, int32_t m,
                   const int32_t* list, int32_t* first, int32_t* votes, int32_t* detail) {
    *detail = 0;
    // These values must be taken before the first piece is tested, since every piece may change
    // the ray and backup counts.
    const bool remember = votes[count] == 0;
    const std::array<int32_t, 4> saved{votes[ray_tests], votes[backups], votes[first_backup],
                                       votes[backup_sum]};
    int32_t status = 0;
    for (int32_t i = 0; i < m; ++i) {
        int32_t piece_detail = 0;
        voriew(&trial, &t, &n, table, &m, list, &list[i], first, votes, &piece_detail, &status);
        if (piece_detail != 0) {
            *detail = piece_detail;
            return status;
        }
        if (status == 0 && votes[count] == votes[needed])
            return 0;
    }
    // Rays cast here without a vote: the ray counts and the backup votes of this cell are dropped.
    if (remember && votes[count] == 0 && votes[ray_tests] != saved[0]) {
        votes[ray_tests] = saved[0];
        votes[backups] = saved[1];
        votes[first_backup] = saved[2];
        votes[backup_sum] = saved[3];
    }
    return status;
}

// Samples on a cell side vote from the tangent there, while samples inside the cell hand over to
// voriey. The piece stops as soon as the needed number of normal votes is reached; backup votes do
// not stop it.
int32_t piece_votes(int32_t trial, double t, const int32_t* table, int32_t m, const int32_t* list,
                    int32_t p, int32_t* first, int32_t* votes, int32_t* detail) {
    *detail = 0;
    CurveBlock curve;
    if (!read_curve(field(table, p, 2), 2, curve)) {
        *detail = 1;
        return 1;
    }
    double margin = 0.0;
    // Keeps samples away from the curve's ends by the widest of three margins that still leaves an
    // interval at least t long. With t = 0.001 the first test holds (0.101 <= 0.9) and the margin
    // is 0.1; with t = 0.01 it fails (1.01 > 0) and the second gives 0.1 as well. Above t = 1/3
    // even the last fails.
    if (t + 100 * t <= 1 - 100 * t)
        margin = 100 * t;
    else if (t + 10 * t <= 1 - 10 * t)
        margin = 10 * t;
    else if (2 * t <= 1 - t)
        margin = t;
    else
        return 2;
    bool rays = false;
    for (int32_t i = 1; i <= 6; ++i) {
        const int32_t k = i % 5;
        // With a margin of 0.1 the step is 0.8 / 5 = 0.16, so k = 2 samples the curve at 0.42.
        const double s = margin + k * (1 - 2 * margin) / 5;
        const Vec2 pt = point_of(curve, s);
        Side side = Side::inside;
        if (std::fabs(pt[0]) < t)
            side = Side::u0;
        else if (std::fabs(1 - pt[0]) < t)
            side = Side::u1;
        else if (std::fabs(pt[1]) < t)
            side = Side::v0;
        else if (std::fabs(1 - pt[1]) < t)
            side = Side::v1;
        // An interior sample has no side to read a direction from, so rays decide. A detail status
        // from them is passed on without stopping the piece, but a failing status ends it with 2.
        if (side == Side::inside) {
            int32_t ray_detail = 0, st = 0;
            voriey(&trial, &t, table, &m, list, pt.data(), &p, first, votes, &ray_detail, &st);
            if (ray_detail != 0)
                *detail = ray_detail;
            if (st != 0)
                return 2;
            if (votes[count] == votes[needed])
                return 0;
            rays = true;
            continue;
        }
        // Within 10 t of a corner a sample could belong to either of two sides, so it is dropped.
        // This also settles samples that matched a u side merely because the u sides are tested
        // first.
        const double across = side == Side::u0 || side == Side::u1 ? pt[1] : pt[0];
        if (std::fabs(across) < 10 * t || std::fabs(1 - across) < 10 * t)
            continue;
        const Vec2 d = tangent_of(curve, s);
        const int32_t two = 2;
        // A vanishing derivative has no usable direction. For k = 0 or 4 just that sample is
        // skipped; at the other samples the piece is given up with status 0, and this return also
        // bypasses the ray-test count below.
        if (zsnorm(&two, d.data()) < 0.001) {
            if (k == 0 || k == 4)
                continue;
            return 0;
        }
        bool normal = false;
        const int32_t vote = side_vote(side, trial, d, t, &normal);
        if (vote == 0)
            continue;
        if (normal) {
            normal_vote(vote, p, table, first, votes);
            if (votes[count] == votes[needed])
                return 0;
        } else {
            backup_vote(vote, p, table, first, votes);
        }
    }
    // Counts pieces, not samples or rays: a piece adds at most 1 however many of its samples were
    // inside. Once the record holds a normal vote, from this piece or an earlier one, nothing is
    // added.
    if (votes[count] == 0 && rays)
        ++votes[ray_tests];
    return 0;
}

// For each target, all pieces of the cell are intersected with the line from the sample to the
// target, and the outermost crossing votes if no other lies close to it. One sample can therefore
// give up to seven votes. A ray that cannot be judged is left out without a failing status.
int32_t ray_votes(int32_t trial, double t, const int32_t* table, int32_t m, const int32_t* list,
                  const double* pt, int32_t* first, int32_t* votes, int32_t* detail) {
    *detail = 0;
    if (trial < 1 || trial > 4)
        return 1;
    for (const Vec2& q : targets[static_cast<std::size_t>(trial - 1)]) {
        // The direction points from the target back to the sample, so crossings at P - s dir have
        // s = 0 at the sample and s = 1 at the target; larger s lies further out.
        const Vec2 dir{pt[0] - q[0], pt[1] - q[1]};
        double best = -1.0, second = -1.0;
        int32_t best_piece = 0;
        Vec2 tangent{};
        bool abandoned = false;
        for (int32_t i = 0; i < m && !abandoned; ++i) {
            const int32_t curve = field(table, list[i], 2);
            double s = -1.0, s2 = -1.0, work = 0.0, tu = 0.0, tv = 0.0;
            int32_t found = 0, crossing_detail = 0, st = 0;
            vorie8(&t, &curve, &pt[0], &pt[1], &dir[0], &dir[1], &s, &s2, &work, &tu, &tv, &found,
                   &crossing_detail, &st);
            if (crossing_detail != 0)
                *detail = crossing_detail;
            // One unclear piece spoils the whole ray, because its crossing might have been the
            // outermost. Only this target is dropped; the next one starts afresh.
            if (st != 0 || found == 0) {
                abandoned = true;
                continue;
            }
            if (s == -1.0)
                continue;
            // A crossing more than 10 t further out takes over, and the former best becomes a
            // candidate for second place.
            if (s > best + 10 * t) {
                second = std::max(s2, best);
                best = s;
                best_piece = list[i];
                tangent = {tu, tv};
            } else if (s > best - 10 * t) {
                // Two crossings within 10 t cannot be told apart. The old best goes into second,
                // leaving a gap below 10 t, so the ray is rejected below unless a later piece
                // crosses clearly further out. Piece and tangent can stay unchanged for that
                // reason.
                second = std::max({best, second, s2});
                best = std::max(best, s);
            }
        }
        if (abandoned || best_piece == 0 || !(best - second >= 10 * t))
            continue;
        // At the outermost crossing a counter-clockwise loop has the outside on its right, which
        // makes this cross product positive. For the sample (0.5, 0.5) and the target (0, 0), dir
        // is (0.5, 0.5); a tangent (1, -1) gives 0.5 + 0.5 = 1 and the vote +1. Values within t of
        // zero mean the curve runs nearly along the ray and give no vote.
        const double c = tangent[0] * dir[1] - tangent[1] * dir[0];
        const int32_t vote = c > t ? 1 : c < -t ? -1 : 0;
        if (vote == 0)
            continue;
        normal_vote(vote, best_piece, table, first, votes);
        if (votes[count] == votes[needed])
            return 0;
    }
    return 0;
}

// Returning early leaves largest, second and the tangent unwritten, so the caller must check
// status and found before reading them. When found is 1 and largest is -1, the line does not meet
// the curve within its parameter interval.
int32_t crossings(double t, int32_t curve_label, const Vec2& p, const Vec2& dir, double* largest,
                  double* second, double* tu, double* tv, int32_t* found, int32_t* detail) {
    *found = 0;
    *detail = 0;
    CurveBlock curve;
    if (!read_curve(curve_label, 2, curve)) {
        *detail = 1;
        return 1;
    }
    // A line through an end of the curve may meet the adjoining piece at the same point, so the
    // crossing could be counted twice or missed. The ray is refused with found 0 and status 0.
    int32_t near_end = 0, st = 0;
    vorie9(&t, &curve.n, curve.c.data(), &p[0], &p[1], &dir[0], &dir[1], &near_end, &st);
    if (near_end != 0)
        return 0;
    const int32_t n = curve.n;
    std::vector<double> g(static_cast<std::size_t>(n));
    // Builds the polynomial of the cross product of C(t) - P with dir, which is zero where the
    // curve meets the line. P is a constant, so it is subtracted from the first coefficient alone.
    // For dir = (1, 0) the polynomial is P's v minus the curve's v.
    for (int32_t k = 0; k < n; ++k) {
        const double cu = curve.c[2 * k] - (k == 0 ? p[0] : 0.0);
        const double cv = curve.c[2 * k + 1] - (k == 0 ? p[1] : 0.0);
        g[k] = cu * dir[1] - cv * dir[0];
    }
    const std::array<double, 2> interval{0.0, 1.0};
    const double ptol = 1e-6, vtol = 1e-9;
    // n coefficients give degree n - 1 and so at most n - 1 isolated roots; one slot is kept even
    // for a constant.
    std::vector<double> roots(static_cast<std::size_t>(std::max(n - 1, 1)));
    std::vector<double> crossing(2 * static_cast<std::size_t>(n)), touching(crossing.size());
    int32_t nroots = 0, ncross = 0, ntouch = 0, code = 0;
    mrs1d0(g.data(), &n, interval.data(), &ptol, &vtol, roots.data(), &nroots, crossing.data(),
           &ncross, touching.data(), &ntouch, &code);
    if (code != 0 || ncross > 0 || ntouch > 0)
        return 2;
    *largest = -1.0;
    *second = -1.0;
    *found = 1;
    bool has_largest = false, clear = false;
    double clear_root = 0.0;
    for (int32_t r = 0; r < nroots; ++r) {
        const Vec2 x = point_of(curve, roots[r]);
        const Vec2 xp{x[0] - p[0], x[1] - p[1]};
        double s = 0.0;
        // Solves X = P - s dir for s, dividing by the larger component of dir to keep the quotient
        // accurate. With P = (0.5, 0.5), dir = (0.5, 0.5) and X = (0.25, 0.25), s is 0.5. A point
        // within 1e-6 of P gets exactly 0, so rounding cannot push the sample's own curve to a
        // negative s.
        if (!(std::fabs(xp[0]) < 1e-6 && std::fabs(xp[1]) < 1e-6))
            s = std::fabs(dir[0]) > std::fabs(dir[1]) ? -xp[0] / dir[0] : -xp[1] / dir[1];
        if (!has_largest) {
            if (s >= 0.0) {
                *largest = s;
                has_largest = clear = true;
                clear_root = roots[r];
            }
        } else if (s > *largest + t) {
            *second = *largest;
            *largest = s;
            clear = true;
            clear_root = roots[r];
        } else if (std::fabs(s - *largest) < t) {
            *second = std::min(s, *largest);
            *largest = std::max(s, *largest);
            clear = false;
        }
    }
    // Roots that all lie behind P, such as a single one at s = -0.4, also end here with found 0,
    // unlike a curve without roots.
    if (nroots > 0 && !(has_largest && clear)) {
        *found = 0;
        return 0;
    }
    if (has_largest) {
        const Vec2 d = tangent_of(curve, clear_root);
        *tu = d[0];
        *tv = d[1];
    }
    return 0;
}

// Measures the distance to the whole line, so an end behind P counts as well. A dir whose squared
// length is below t is reported as near, which also keeps the division by dd meaningful.
int32_t near_an_end(double t, int32_t n, const double* c, const Vec2& p, const Vec2& dir) {
    const double dd = dir[0] * dir[0] + dir[1] * dir[1];
    if (dd < t)
        return 1;
    // The constant coefficients are the point at parameter 0, and the sum of all coefficients is
    // the point at parameter 1.
    Vec2 start{c[0], c[1]}, end{};
    for (int32_t k = 0; k < n; ++k) {
        end[0] += c[2 * k];
        end[1] += c[2 * k + 1];
    }
    for (const Vec2& e : {start, end}) {
        const Vec2 w{p[0] - e[0], p[1] - e[1]};
        // Removes from w its part along dir; what remains is perpendicular to the line. For P =
        // (0.5, 0.5), dir = (0.5, 0) and an end at (0, 0.5), along is 1 and the remainder is 0, so
        // the line passes through that end.
        const double along = (dir[0] * w[0] + dir[1] * w[1]) / dd;
        const double ru = w[0] - along * dir[0], rv = w[1] - along * dir[1];
        if (std::sqrt(ru * ru + rv * rv) < 10 * t)
            return 1;
    }
    return 0;
}

} // namespace
} // namespace qrk::topology::loops

using namespace qrk;
using namespace qrk::topology::loops;

extern "C" {

void vorie4(const int32_t* trial, const int32_t* nu, const int32_t* nv, const int32_t*,
            const int32_t* n, const int32_t* table, int32_t* cell, int32_t* count, int32_t* list,
            int32_t* status) {
    run("VORIE4", 2, status, 1,
        [&] { return start_cell(*trial, *nu, *nv, *n, table, cell, count, list); });
}

void voriez(const int32_t* trial, const double* tolerance, const int32_t* n, const int32_t* table,
            const int32_t* count, const int32_t* list, int32_t* first, int32_t* votes,
            int32_t* detail, int32_t* status) {
    run("VORIEZ", 1, status, 1, [&] {
        return cell_votes(*trial, *tolerance, *n, table, *count, list, first, votes, detail);
    });
}

void voriew(const int32_t* trial, const double* tolerance, const int32_t*, const int32_t* table,
            const int32_t* count, const int32_t* list, const int32_t* p, int32_t* first,
            int32_t* votes, int32_t* detail, int32_t* status) {
    run("VORIEW", 1, status, 1, [&] {
        return piece_votes(*trial, *tolerance, table, *count, list, *p, first, votes, detail);
    });
}

// The index of the sampled piece is not used: a ray vote is credited to the piece it crosses, with
// that piece's sign.
void voriey(const int32_t* trial, const double* tolerance, const int32_t* table,
            const int32_t* count, const int32_t* list, const double* point, const int32_t*,
            int32_t* first, int32_t* votes, int32_t* detail, int32_t* status) {
    run("VORIEY", 1, status, 1, [&] {
        return ray_votes(*trial, *tolerance, table, *count, list, point, first, votes, detail);
    });
}

void vorie8(const double* tolerance, const int32_t* curve, const double* pu, const double* pv,
            const double* du, const double* dv, double* largest, double* second, double*,
            double* tu, double* tv, int32_t* found, int32_t* detail, int32_t* status) {
    run("VORIE8", 1, status, 1, [&] {
        return crossings(*tolerance, *curve, {*pu, *pv}, {*du, *dv}, largest, second, tu, tv, found,
                         detail);
    });
}

void vorie9(const double* tolerance, const int32_t* count, const double* coefficients,
            const double* pu, const double* pv, const double* du, const double* dv, int32_t* flag,
            int32_t* status) {
    // Goes to guard_status directly instead of through run. The answer travels in flag, so the
    // status stays 0 when the test completes.
    rt::guard_status("VORIE9", status, 0, [&] {
        *status = 0;
        *flag = near_an_end(*tolerance, *count, coefficients, {*pu, *pv}, {*du, *dv});
    });
}
}
