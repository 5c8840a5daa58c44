// Arc merging of solutions.
#include "distance/arc_merging.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "eval/image_points.h"
#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/conversion_reads.h"
#include "pile/image_hierarchy.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/scratch.h"
#include "platform/math/curve_blocks.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

// Shortens three parallel lists of solutions by folding a solution into the latest entry when the
// distance hardly grows along the curve arc between the two. vdsmg1f enters merge_arcs, which
// reads the lists into memory, walks them once in order and writes three new lists at the end. For
// a candidate, arc_pieces turns two curve points into parameter intervals, and arc_within bounds
// the distance over them through squared_length. The int32_t helpers return 0 on success, whereas
// is_curve returns true; their answers travel through out parameters.
constexpr int32_t max_coefficients = 21;
constexpr int32_t max_dimension = 3;
// The squared length of 21 coefficients has 2 * 21 - 1 = 41 terms, so 42 leaves one spare.
constexpr int32_t polynomial_room = 2 * max_coefficients;

// Coefficient vectors i and j contribute their dot product to the term of degree i + j. With dim 1
// and coefficients 1, 2 the result is 1, 4, 4, that is (1 + 2t)^2: the middle term collects 2 from
// (0, 1) and 2 from (1, 0).
void squared_length(int32_t dim, int32_t ncoef, const double* coef, int32_t* nout, double* out) {
    if (dim < 1 || ncoef < 1) {
        *nout = -1;
        return;
    }
    const int32_t m = 2 * ncoef - 1;
    // The size query must come before the room test, which would otherwise answer -1 for a room of
    // 0.
    if (*nout == 0) {
        *nout = m;
        return;
    }
    if (*nout < m) {
        *nout = -1;
        return;
    }
    *nout = m;
    // The loops below only add, so old contents of out would leak into the sums.
    std::fill(out, out + m, 0.0);
    for (int32_t i = 0; i < ncoef; ++i)
        for (int32_t j = 0; j < ncoef; ++j) {
            double dot = 0.0;
            for (int32_t e = 0; e < dim; ++e)
                dot += coef[dim * i + e] * coef[dim * j + e];
            out[i + j] += dot;
        }
}

// The return value tells whether the tag could be read; whether the entity is a curve goes to
// *curve. The tag is handed back because arc_pieces treats SCR differently.
bool is_curve(int32_t label, bool* curve, eval::Tag* tag) {
    if (eval::read_tag(label, *tag) != 0)
        return false;
    *curve = tag->is("CRB") || tag->is("CBL") || tag->is("SCR");
    return true;
}

int32_t read_members(int32_t list, std::vector<int32_t>& out) {
    int32_t n = 0;
    if (pile::read_int(list, "NBR_CONST", &n) != 0 || n < 0)
        return 1;
    out.resize(static_cast<std::size_t>(n));
    // The conditional covers the whole disjunction: an empty list succeeds without a constituent
    // read, and any other list needs that read to return 0.
    return n == 0 || pile::read_constituents(list, 1, n, out.data()) == 0 ? 0 : 1;
}

int32_t coordinates(int32_t point, int32_t* d, std::array<double, max_dimension>& x) {
    int32_t st = 0;
    // The dimension is checked before the coordinates are read because x has room for three
    // values.
    if (pile::read_int(point, "DIM_ESPAC", d) != 0 || *d < 1 || *d > max_dimension)
        return 1;
    vrdept(&point, d, x.data(), &st);
    return st == 0 ? 0 : 1;
}

// The point's image (the first member of a list of images) and its one value.
int32_t image_value(int32_t point, int32_t* image, double* value) {
    if (pile::read_int(point, "IDEN_IMA1", image) != 0)
        return 1;
    eval::Tag tag;
    if (eval::read_tag(*image, tag) != 0)
        return 1;
    // For a list, *image is overwritten with its first member, so the reads below and the caller
    // both work on the member.
    if (tag.is("LST") && pile::read_constituents(*image, 1, 1, image) != 0)
        return 1;
    int32_t equation = 0, d = 0, st = 0;
    std::array<double, 3> x{};
    if (pile::read_int(*image, "IDEN_EQUA", &equation) != 0 ||
        pile::read_int(equation, "DIM_ESPAC", &d) != 0 || d != 1)
        return 1;
    vrdept(&equation, &d, x.data(), &st);
    if (st != 0)
        return 1;
    *value = x[0];
    return 0;
}

// A curve piece and the interval of its own parameter the arc covers.
struct Piece {
    int32_t curve = 0;
    // a and b follow the direction of travel, so a may exceed b; arc_within sorts them.
    double a = 0.0;
    double b = 0.0;
};

// The constituent of a composite curve carrying a point, and the point's parameter on it.
int32_t on_constituent(int32_t scr, int32_t point, int32_t* rank, double* u) {
    const int32_t one = 1;
    double t = 0.0;
    int32_t st = 0, image = 0;
    *rank = 0;
    shfci0(&scr, &point, &one, &t, rank, &st);
    if (st != 0)
        return 1;
    // With a rank of 1 or more, u comes from the point's image and t is not used.
    if (*rank >= 1)
        return image_value(point, &image, u);
    // An image holding the global parameter: the constituent is located there.
    const double zero = 0.0;
    int32_t position = 0;
    spscip(&scr, &t, &zero, rank, u, &position, &st);
    return st == 0 ? 0 : 1;
}

// The pieces of the arc from R to Q on the moving operand; false in *apart when the two points
// lie on constituents that are not neighbours.
int32_t arc_pieces(int32_t moving, const eval::Tag& kind, int32_t q, int32_t r,
                   std::vector<Piece>& pieces, bool* apart) {
    *apart = false;
    // On a single curve both parameters belong to the same equation, so one piece suffices.
    if (!kind.is("SCR")) {
        int32_t image = 0;
        double tq = 0.0, tr = 0.0;
        if (image_value(q, &image, &tq) != 0 || image_value(r, &image, &tr) != 0)
            return 1;
        pieces.push_back({moving, tq, tr});
        return 0;
    }
    int32_t rq = 0, rr = 0;
    double uq = 0.0, ur = 0.0;
    if (on_constituent(moving, q, &rq, &uq) != 0 || on_constituent(moving, r, &rr, &ur) != 0)
        return 1;
    eval::ConstituentLimits lq, lr;
    if (!eval::read_constituent_limits(moving, rq, lq) ||
        !eval::read_constituent_limits(moving, rr, lr))
        return 1;
    if (rq == rr) {
        pieces.push_back({lq.label, uq, ur});
        return 0;
    }
    // This is an answer, not a failure: merge_arcs then starts a new entry. Only the ranks are
    // compared, so constituents 1 and 3 count as apart even where a curve closes on itself.
    if (std::abs(rq - rr) != 1) {
        *apart = true;
        return 0;
    }
    // Pieces are ordered by rank, not by point. With q on constituent 3 and r on 2, the first
    // piece runs from ur to the end of 2, the second from the start of 3 to uq. An orientation of
    // -1 swaps which limit is the start and which the end.
    const bool q_first = rq < rr;
    const eval::ConstituentLimits& first = q_first ? lq : lr;
    const eval::ConstituentLimits& second = q_first ? lr : lq;
    const double u_first = q_first ? uq : ur, u_second = q_first ? ur : uq;
    // Each piece runs to its joint with the other in the direction of travel.
    pieces.push_back({first.label, u_first, first.orientation == -1 ? first.a : first.b});
    pieces.push_back({second.label, second.orientation == -1 ? second.b : second.a, u_second});
    return 0;
}

// Whether the distance from f over every piece stays within limit; status 1 on a failure.
int32_t arc_within(const std::vector<Piece>& pieces, const std::array<double, max_dimension>& f,
                   int32_t fd, double limit, db::WorkArray<double>& block,
                   db::WorkArray<double>& poly, bool* within) {
    *within = true;
    for (const Piece& piece : pieces) {
        int32_t d = 0, n = 0;
        if (pile::read_int(piece.curve, "DIM_ESPAC", &d) != 0 ||
            pile::read_int(piece.curve, "NBR_COEFU", &n) != 0)
            return 1;
        // These limits keep the copy inside block (3 * 21 values) and the product inside poly. The
        // dimension must also equal that of f, which is subtracted below.
        if (d < 1 || d > max_dimension || n < 1 || n > max_coefficients || d != fd)
            return 1;
        std::vector<double> c;
        if (pile::read_curve_equation(piece.curve, &d, &n, &c) != 0 ||
            c.size() < static_cast<std::size_t>(d * n))
            return 1;
        std::copy(c.begin(), c.begin() + d * n, block.data());
        // Only the constant vector, the first d values, is shifted. That puts f at the origin, so
        // the squared length of the shifted curve is the squared distance from f.
        for (int32_t e = 0; e < d; ++e)
            block[static_cast<std::size_t>(e)] -= f[static_cast<std::size_t>(e)];
        int32_t m = polynomial_room;
        squared_length(d, n, block.data(), &m, poly.data());
        if (m < 1)
            return 1;
        const std::array<double, 2> interval{std::min(piece.a, piece.b),
                                             std::max(piece.a, piece.b)};
        std::array<double, polynomial_room> work{};
        double bound = 0.0;
        int32_t st = 0;
        mbtpnp(&m, poly.data(), interval.data(), &bound, work.data(), &st);
        if (st != 0)
            return 1;
        // The bound is on the squared distance, hence the root; the clamp keeps a slightly
        // negative value from giving NaN. One piece over the limit settles the answer for the
        // whole arc.
        if (std::sqrt(std::max(bound, 0.0)) > limit) {
            *within = false;
            return 0;
        }
    }
    return 0;
}

double gap(int32_t d, const std::array<double, max_dimension>& a,
           const std::array<double, max_dimension>& b) {
    double sum = 0.0;
    for (int32_t e = 0; e < d; ++e)
        sum += (a[static_cast<std::size_t>(e)] - b[static_cast<std::size_t>(e)]) *
               (a[static_cast<std::size_t>(e)] - b[static_cast<std::size_t>(e)]);
    return std::sqrt(sum);
}

int32_t merge_arcs(int32_t e1, int32_t e2, double tol, int32_t* lpt1, int32_t* lpt2,
                   int32_t* lcod) {
    bool curve1 = false, curve2 = false;
    eval::Tag kind1, kind2;
    if (!is_curve(e1, &curve1, &kind1) || !is_curve(e2, &curve2, &kind2))
        return 1;
    if (!curve1 && !curve2)
        return 0;
    std::array<std::vector<int32_t>, 3> in;
    if (read_members(*lpt1, in[0]) != 0 || read_members(*lpt2, in[1]) != 0 ||
        read_members(*lcod, in[2]) != 0)
        return 1;
    const std::size_t n = in[0].size();
    if (n < 2)
        return 0;
    if (in[1].size() != n || in[2].size() != n)
        return 1;
    const auto count = static_cast<int32_t>(n);
    db::WorkArray<double> block(max_dimension * max_coefficients), poly(polynomial_room);
    // A solution adds at most one entry, so the input count is room enough.
    db::WorkArray<int32_t> out1(count), out2(count), outc(count);
    if (block.status() != 0 || poly.status() != 0 || out1.status() != 0 || out2.status() != 0 ||
        outc.status() != 0)
        return 2;
    int32_t entries = 0;
    int32_t key1 = 0, key2 = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const int32_t p1 = in[0][k], p2 = in[1][k], c = in[2][k];
        int32_t moving = 0, q = 0, r = 0, f = 0;
        const eval::Tag* kind = nullptr;
        int32_t* entry_point = nullptr;
        // The entries test keeps the initial zero keys from matching. If both operands are curves
        // and both points repeat, operand 1 is taken as the moving one. entry_point addresses the
        // moving operand's slot in the latest entry.
        if (entries > 0 && curve1 && p2 == key2) {
            moving = e1, q = p1, r = key1, f = p2, kind = &kind1;
            entry_point = &out1[static_cast<std::size_t>(entries - 1)];
        } else if (entries > 0 && curve2 && p1 == key1) {
            moving = e2, q = p2, r = key2, f = p1, kind = &kind2;
            entry_point = &out2[static_cast<std::size_t>(entries - 1)];
        }
        bool merged = false;
        if (moving != 0) {
            std::vector<Piece> pieces;
            bool apart = false;
            if (arc_pieces(moving, *kind, q, r, pieces, &apart) != 0)
                return 1;
            if (!apart) {
                std::array<double, max_dimension> xf{}, xq{}, xr{};
                int32_t df = 0, dq = 0, dr = 0;
                // gap and arc_within use a single dimension for all three points, so the three
                // must agree.
                if (coordinates(f, &df, xf) != 0 || coordinates(q, &dq, xq) != 0 ||
                    coordinates(r, &dr, xr) != 0 || dq != df || dr != df)
                    return 1;
                const double dist_r = gap(df, xf, xr), dist_q = gap(df, xf, xq);
                bool within = false;
                // With a tolerance of 0.01 and distances 2.0 and 2.005 the limit is 2.01: an arc
                // bounded by 2.008 merges, one bounded by 2.02 gets its own entry.
                if (arc_within(pieces, xf, df, tol + std::min(dist_r, dist_q), block, poly,
                               &within) != 0)
                    return 1;
                if (within) {
                    if (dist_r > dist_q)
                        *entry_point = q;
                    int32_t& code = outc[static_cast<std::size_t>(entries - 1)];
                    code = std::max(code, c);
                    merged = true;
                }
            }
        }
        if (!merged) {
            const auto e = static_cast<std::size_t>(entries++);
            out1[e] = p1;
            out2[e] = p2;
            outc[e] = c;
            if (moving == 0) {
                key1 = p1;
                key2 = p2;
            }
        }
    }
    // New labels are collected here first, so a failed write leaves all three of the caller's
    // labels unchanged.
    std::array<int32_t, 3> lists{};
    const std::array<const int32_t*, 3> data{out1.data(), out2.data(), outc.data()};
    for (int l = 0; l < 3; ++l) {
        int32_t st = 0;
        vwrlst(&entries, data[static_cast<std::size_t>(l)], &lists[static_cast<std::size_t>(l)],
               &st);
        if (st != 0)
            return 1;
    }
    *lpt1 = lists[0];
    *lpt2 = lists[1];
    *lcod = lists[2];
    return 0;
}

} // namespace
} // namespace qrk::distance

using namespace qrk::distance;

extern "C" {

void mtlen2(const int32_t* dim, const int32_t* ncoef, const double* coef, int32_t* nout,
            double* out) {
    qrk::rt::guard_void("MTLEN2", 1, [&] { squared_length(*dim, *ncoef, coef, nout, out); });
}

// Only tol[0] is read. The 2 given to the guard matches the status merge_arcs returns when a work
// array is refused.
void vdsmg1f(const int32_t* e1, const int32_t* e2, const double* tol, int32_t* lpt1, int32_t* lpt2,
             int32_t* lcod, int32_t* status) {
    qrk::rt::guard_status("VDSMG1F", status, 2, [&] {
        *status = 0;
        *status = merge_arcs(*e1, *e2, tol[0], lpt1, lpt2, lcod);
    });
}
}
