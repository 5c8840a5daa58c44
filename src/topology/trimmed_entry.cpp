// The trimmed grid topology's entry: tolerance tries, input checks, the node table made from the
// untrimmed envelope, loops inside one patch, and loop pieces moved off cell sides.
#include "topology/trimmed_entry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/local_topology.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/reexpress.h"
#include "platform/math/search.h"
#include "platform/math/topology_support.h"
#include "platform/runtime/entry_barrier.h"
#include "topology/edge_coding.h"
#include "topology/equation_reads.h"
#include "topology/local_walk.h"
#include "topology/loop_diagnostics.h"
#include "topology/loop_orientation.h"
#include "topology/loop_work.h"
#include "topology/trimmed_faces.h"
#include "topology/trimmed_tables.h"

namespace qrk::topology::trimmed {
namespace {

using loops::debugging;
using loops::record;

// Builds the trimmed topology of a face on a grid of patches, repeating one computation with
// larger tolerances when it fails. Control runs from vcompl, which moves pieces off cell sides and
// picks the tolerances, to vcompu, which checks the input and opens the work tables of one try, to
// vcompz, which runs the steps. The steps share the current try's tables: nodes from the envelope,
// twins and border chains, working pieces, loops inside one patch, then the general face assembly.
// Their order matters, as later steps read what earlier ones filled.
constexpr int32_t border_code = 23;
constexpr double retry_ceiling = 0.01;
// The face assembly scans every piece for every cell it finishes, so its time grows with the
// square of the pieces: beyond this many input pieces a try is refused before any work.
constexpr int64_t max_input_pieces = 20000;

// A default Outcome is success, which is why the steps end with an empty return. In the steps
// below, status 1 carries detail 1 when records could not be read, 2 when a record could not be
// written and 3 when the work tables could not be had; status 2 stands for input or geometry that
// does not fit, such as a loop that does not close.
struct Outcome {
    int32_t status = 0;
    int32_t detail = 0;
};

// One count for the life of the process. It numbers the calls in debug records 24 and 66, so that
// the start and the end of a call can be paired.
int32_t& call_counter() {
    static int32_t calls = 0;
    return calls;
}

// A step of the try in progress with a detail status, reported under its own name; with no try
// in progress, status 1 and nothing touched.
template <typename Body>
void in_try(std::string_view name, int32_t* detail, int32_t* status, Body&& body) {
    *detail = 0;
    // The detail is cleared before the status is known, so a call refused for want of a try leaves
    // 0 in it.
    qrk::db::run_traced(name, status, 1, [&] {
        if (current_try() == nullptr)
            return 1;
        const Outcome o = body();
        *detail = o.detail;
        return o.status;
    });
}

TryTables& tables() {
    return *current_try();
}

int32_t sum_counts(int32_t nl, const int32_t* counts) {
    // Summed in 64 bits and capped: two counts of 2000000000 give 2147483647 and not a wrapped
    // negative number.
    int64_t t = 0;
    for (int32_t l = 0; l < nl; ++l)
        t += counts[l];
    return static_cast<int32_t>(std::min<int64_t>(t, INT32_MAX));
}

// vcomp1: one node per element of a frontier of cell c; the side lines are identified by their
// coefficients while not all four are known.
Outcome frontier_nodes(int32_t c, int32_t frontier, int32_t* first) {
    TryTables& t = tables();
    int32_t n = 0;
    if (!read_count(frontier, &n))
        return {1, 1};
    // vcomp2 is called with the number of new nodes and the number already held before any node is
    // written; the loop below relies on its success for the n rows it fills.
    int32_t mode = 2, index = 0, st = 0, io = 0, ro = 0;
    vcomp2(&mode, &index, &n, &t.node_count, nullptr, nullptr, &io, &ro, &st);
    if (st != 0)
        return {1, 3};
    const int32_t start = t.node_count + 1;
    for (int32_t k = 1; k <= n; ++k) {
        int32_t sign = 0, edge = 0, side = 0, curve = 0;
        vlrdo2(&frontier, &k, &sign, &edge, &side);
        double lo = 0.0, hi = 0.0;
        if (edge < 1 || side < 1 || pile::read_int(edge, "IDEN_EQUA", &curve) != 0 || curve < 1 ||
            pile::read_real(edge, "DEB_PARAU", &lo) != 0 ||
            pile::read_real(edge, "FIN_PARAU", &hi) != 0)
            return {1, 1};
        // The four slots hold the labels of the unit square's side lines. A curve is read only
        // while a slot is still 0 and the label is not yet in one, so reads stop once the four are
        // found.
        if (std::find(t.side_lines.begin(), t.side_lines.end(), 0) != t.side_lines.end() &&
            std::find(t.side_lines.begin(), t.side_lines.end(), side) == t.side_lines.end()) {
            CurveBlock line;
            if (!read_curve(side, 2, line) || line.n < 2)
                return {1, 1};
            // The first four coefficients are the constant pair (u, v), then the slope pair: (1,
            // 0, 0, 1) is u = 1, v = t, the second slot. The comparison is exact and includes the
            // direction, so a side run backwards, such as (0, 1, 0, -1), fills no slot.
            const std::array<double, 4> key{line.c[0], line.c[1], line.c[2], line.c[3]};
            constexpr std::array<std::array<double, 4>, 4> known{
                {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 1, 0}}};
            for (std::size_t s = 0; s < known.size(); ++s)
                if (key == known[s])
                    t.side_lines[s] = side;
        }
        const int32_t m = ++t.node_count;
        t.node(m, Node::curve) = curve;
        t.node(m, Node::side) = side;
        t.node(m, Node::cell) = c;
        t.node(m, Node::sign) = sign;
        t.node(m, Node::chain) = 0;
        t.node(m, Node::link) = 0;
        // The node keeps its own number here until twins_and_chains has sorted the table on
        // another column; that number then leads back to the intervals and restores the order.
        t.node(m, Node::mark) = m;
        // The last element points back to the first, so a frontier is a cycle: four elements from
        // node 9 run 9, 10, 11, 12, 9.
        t.node(m, Node::next) = k < n ? m + 1 : start;
        t.node(m, Node::next_frontier) = 0;
        t.node_interval(m, 1) = lo;
        t.node_interval(m, 2) = hi;
    }
    *first = start;
    return {};
}

// vcompr: the cell table and the node table from the untrimmed envelope.
Outcome node_table(int32_t envelope) {
    TryTables& t = tables();
    const int32_t cells = t.cells.size() / cell_ints;
    for (int32_t c = 1; c <= cells; ++c) {
        int32_t face = 0, skew = 0, orientation = 0, support = 0, frontiers = 0;
        if (!read_constituent(envelope, c, &face) ||
            pile::read_int(face, "COD_GAUCH", &skew) != 0 ||
            pile::read_int(face, "COD_ORIEN", &orientation) != 0 ||
            pile::read_int(face, "IDEN_EQUA", &support) != 0 || support < 1 ||
            !read_count(face, &frontiers))
            return {1, 1};
        t.cell(c, Cell::support) = support;
        t.cell(c, Cell::orientation) = orientation;
        t.cell(c, Cell::frontiers) = frontiers;
        int32_t previous_first = 0;
        for (int32_t r = 1; r <= frontiers; ++r) {
            int32_t frontier = 0, first = 0;
            if (!read_constituent(face, r, &frontier))
                return {1, 1};
            int32_t detail = 0, st = 0;
            // Called through its entry, so that the step is traced and reported under its own
            // name.
            vcomp1(&c, &frontier, &first, &detail, &st);
            if (st != 0)
                return {st, detail};
            // The cell keeps the first node of its first frontier, and every node of a frontier
            // points to the first node of the next one. With frontiers starting at nodes 1 and 5,
            // nodes 1 to 4 get 5, while the nodes of the last frontier keep 0.
            if (r == 1)
                t.cell(c, Cell::first_node) = first;
            else
                for (int32_t n = previous_first; n < first; ++n)
                    t.node(n, Node::next_frontier) = first;
            previous_first = first;
        }
    }
    return {};
}

// vcompv: twins by one sort of the nodes on their edge curve, then the border chains.
Outcome twins_and_chains() {
    TryTables& t = tables();
    const int32_t n = t.node_count;
    if (n < 1)
        return {};
    const int32_t width = node_ints, curve_key = 1, index_key = 7;
    int32_t* table = &t.node(1, Node::curve);
    // Sorting whole rows on the curve brings the nodes that share an edge curve next to each
    // other. Until the second sort, a row number is not a node number; only the mark column still
    // tells which node a row holds.
    vsheli(&n, &width, table, &curve_key);
    auto field = [&](int32_t row, Node f) -> int32_t& { return t.node(row, f); };
    for (int32_t row = 1; row < n; ++row) {
        // The intervals are not moved by the sort, so they are looked up by the node numbers a and
        // b, and the links store these numbers and not rows. Twins need the same curve and exactly
        // equal interval ends. A row already linked is passed over, so of three equal rows the
        // first two pair and the third stays without a twin.
        const int32_t a = field(row, Node::mark), b = field(row + 1, Node::mark);
        if (field(row, Node::curve) == field(row + 1, Node::curve) && field(row, Node::link) == 0 &&
            field(row + 1, Node::link) == 0 && t.node_interval(a, 1) == t.node_interval(b, 1) &&
            t.node_interval(a, 2) == t.node_interval(b, 2)) {
            field(row, Node::link) = b;
            field(row + 1, Node::link) = a;
        }
    }
    vsheli(&n, &width, table, &index_key);
    // Which nodes lie on the border must be noted before the chains are built, because link
    // changes meaning for them: it holds the twin for an inner node, but the next border node of
    // the chain for a border node, where 0 meant no twin.
    std::vector<bool> border(static_cast<std::size_t>(n) + 1, false);
    for (int32_t k = 1; k <= n; ++k) {
        t.node(k, Node::mark) = -1;
        border[static_cast<std::size_t>(k)] = t.node(k, Node::link) == 0;
    }
    int32_t chains = 0;
    for (int32_t s = 1; s <= n; ++s) {
        if (!border[static_cast<std::size_t>(s)] || t.node(s, Node::chain) != 0)
            continue;
        t.node(s, Node::chain) = ++chains;
        int32_t cur = s;
        for (int64_t steps = 0;;) {
            int32_t k = t.node(cur, Node::next);
            // An inner node is crossed to its twin and the walk goes on from the twin's successor,
            // which turns around the shared corner. Take cell 1 with nodes 1 to 4 and cell 2 with
            // nodes 5 to 8, where 2 and 8 are twins: from 1 the successor 2 is inner, its twin 8
            // leads to 5, and the chain becomes 1, 5, 6, 7, 3, 4 and back to 1.
            while (!border[static_cast<std::size_t>(k)]) {
                k = t.node(t.node(k, Node::link), Node::next);
                // Bounds the walk: links that never lead back to a border node would otherwise
                // keep it turning without end.
                if (++steps > 2LL * n)
                    return {1, 0};
            }
            // Reaching the start closes the chain, so following link from a border node runs
            // around a cycle.
            if (k == s) {
                t.node(cur, Node::link) = s;
                break;
            }
            // A border node may belong to one chain only; meeting one already numbered, other than
            // the start, ends the step with status 2.
            if (t.node(k, Node::chain) != 0)
                return {2, 0};
            t.node(k, Node::chain) = chains;
            t.node(cur, Node::link) = k;
            cur = k;
            if (++steps > 2LL * n)
                return {1, 0};
        }
    }
    return {};
}

// vcompy: the working pieces, each loop cyclic.
Outcome working_pieces(int32_t nu, int32_t nl, const int32_t* counts, const int32_t* pieces) {
    TryTables& t = tables();
    int64_t in = 0;
    for (int32_t l = 1; l <= nl; ++l) {
        const int32_t n = counts[l - 1], first = t.piece_count + 1;
        for (int32_t k = 1; k <= n; ++k, ++in) {
            const int32_t m = t.add_piece();
            if (m == 0)
                return {1, 0};
            if (m < 0)
                return {1, 3};
            // Five integers describe an input piece: curve, 2D curve, column, row and sign.
            const int32_t* p = pieces + 5 * in;
            t.piece(m, Piece::curve) = p[0];
            t.piece(m, Piece::curve2d) = p[1];
            // Cells are numbered from 1 along the rows: with nu = 4, column 3 of row 2 is cell (2
            // - 1) * 4 + 3 = 7.
            t.piece(m, Piece::cell) = (p[3] - 1) * nu + p[2];
            t.piece(m, Piece::sign) = p[4];
            t.piece(m, Piece::loop) = l;
            t.piece(m, Piece::next) = k < n ? m + 1 : first;
            t.piece(m, Piece::mark) = -1;
        }
    }
    return {};
}

bool is_tag(int32_t label, std::string_view tag) {
    eval::Tag t;
    return eval::read_tag(label, t) == 0 && t.is(tag);
}

int32_t border_edge(int32_t curve) {
    const int32_t code = border_code;
    const double lo = 0.0, hi = 1.0;
    int32_t edge = 0;
    vlware(&code, &curve, &lo, &hi, &edge);
    return edge;
}

// The two halves of a single closed piece, each on its own new edge, in loop order.
Outcome split_piece(int32_t k, std::vector<int32_t>& elements) {
    TryTables& t = tables();
    CurveBlock space, plane;
    if (!read_curve(t.piece(k, Piece::curve), 3, space) ||
        !read_curve(t.piece(k, Piece::curve2d), 2, plane))
        return {1, 1};
    const int32_t sign = t.piece(k, Piece::sign);
    std::array<std::array<int32_t, 3>, 2> halves{};
    const std::array<std::array<double, 2>, 2> ranges{{{0.0, 0.5}, {0.5, 1.0}}};
    for (std::size_t h = 0; h < 2; ++h) {
        std::array<int32_t, 2> labels{};
        // The 3D curve and the 2D curve are cut at the same parameter, so each half of one still
        // matches the same half of the other. The cut works on a copy, since both halves are taken
        // from the whole curve.
        for (CurveBlock* b : {&space, &plane}) {
            CurveBlock part = *b;
            int32_t st = 0;
            marc41(&b->d, &b->d, &b->n, b->c.data(), &ranges[h][0], &ranges[h][1], part.c.data(),
                   &st);
            if (st != 0)
                return {3, 0};
            int32_t label = 0;
            vwrecb(&part.d, &part.n, part.c.data(), &label, &st);
            if (st != 0 || label < 1)
                return {1, 2};
            labels[b == &space ? 0 : 1] = label;
        }
        const int32_t edge = border_edge(labels[0]);
        if (edge < 1)
            return {1, 2};
        halves[h] = {sign, edge, labels[1]};
    }
    // A piece of sign -1 is run from its end to its start, so the half over [0.5, 1] comes first
    // in the loop. Both halves keep the sign.
    if (sign == -1)
        std::swap(halves[0], halves[1]);
    for (const auto& e : halves)
        elements.insert(elements.end(), e.begin(), e.end());
    return {};
}

// vcomph: the loops that lie inside one patch; true in *done when they make the whole result.
Outcome single_patch_loops(double tolerance, int32_t orientation, int32_t nl, int32_t* marks,
                           int32_t* result, bool* done) {
    TryTables& t = tables();
    *done = false;
    bool first_inside = false, all_inside = true;
    int32_t support = 0, frontiers_made = 0;
    std::vector<int32_t> frontiers;
    // The pieces of a loop are contiguous in the table, as vcompy wrote them, so counting while
    // the loop number matches gives its length.
    for (int32_t l = 1, start = 1; l <= nl; ++l) {
        int32_t n = 0;
        while (start + n <= t.piece_count && t.piece(start + n, Piece::loop) == l)
            ++n;
        // Loops are compared by the support of their cells and not by cell number.
        const int32_t s0 = t.cell(t.piece(start, Piece::cell), Cell::support);
        bool same = true;
        for (int32_t k = start; k < start + n; ++k)
            same = same && t.cell(t.piece(k, Piece::cell), Cell::support) == s0;
        if (!same) {
            all_inside = false;
            start += n;
            continue;
        }
        if (l == 1)
            first_inside = true;
        // Room for two elements at least, because a single closed piece is split into two.
        if (t.grow_elements(std::max(n, 2)) != 0)
            return {1, 3};
        std::vector<int32_t> elements;
        if (n == 1) {
            if (Outcome o = split_piece(start, elements); o.status != 0)
                return o;
            t.piece(start, Piece::mark) = 0;
        } else {
            for (int32_t k = start; k < start + n; ++k) {
                const int32_t curve = t.piece(k, Piece::curve);
                // A piece that is already an edge record is used as it is; a bare curve gets a new
                // border edge over [0, 1].
                const int32_t edge = is_tag(curve, "ARE") ? curve : border_edge(curve);
                if (edge < 1)
                    return {1, 2};
                elements.insert(elements.end(),
                                {t.piece(k, Piece::sign), edge, t.piece(k, Piece::curve2d)});
                t.piece(k, Piece::mark) = 0;
            }
        }
        // The elements go into the try's table as triples of sign, edge and 2D curve, because the
        // closing test works on that table and vlwdom is given its address.
        for (std::size_t i = 0; i < elements.size(); ++i)
            t.element(static_cast<int64_t>(i) + 1) = elements[i];
        const int32_t count = static_cast<int32_t>(elements.size() / 3);
        bool closes = false;
        if (!buffered_frontier_closes(count, tolerance, &closes))
            return {1, 1};
        // A gap is not a read failure: it gives status 2 and ends this try, and the next one may
        // close the loop with its larger tolerance.
        if (!closes)
            return {2, 0};
        int32_t frontier = 0;
        vlwdom(&count, &t.element(1), &frontier);
        if (frontier < 1)
            return {1, 2};
        const int32_t cell = t.piece(start, Piece::cell);
        // The frontier is recorded with its cell even when this step does not finish the result,
        // so loops inside one patch are already made into frontiers when the general assembly
        // starts.
        ++t.hole_count;
        t.hole(t.hole_count, 1) = frontier;
        t.hole(t.hole_count, 2) = cell;
        marks[cell - 1] = -1;
        frontiers.push_back(frontier);
        support = s0;
        ++frontiers_made;
        start += n;
    }
    // The first loop decides. When it crosses patches, the step ends with success but without a
    // result, and the general assembly follows. When it lies inside one patch, all the others must
    // too: one that crosses patches gives status 2.
    if (!first_inside)
        return {};
    if (!all_inside)
        return {2, 0};
    const int32_t skew = 2;
    int32_t face = 0;
    // The frontiers were gathered in loop order, so the first loop's frontier comes first in the
    // face.
    vlwfac(&skew, &orientation, &support, &frontiers_made, frontiers.data(), &face);
    if (face < 1)
        return {1, 2};
    const int32_t one = 1;
    vlwenv(&one, &face, result);
    if (*result < 1)
        return {1, 2};
    *done = true;
    return {};
}

Outcome assemble(double tolerance, int32_t orientation, int32_t nu, int32_t nl,
                 const int32_t* counts, const int32_t* pieces, int32_t envelope, int32_t* marks,
                 int32_t* result) {
    *result = 0;
    // Each step runs only when the one before it gave status 0, so the first failure and its
    // detail are the ones returned. When vcomph reports done, the result is already complete and
    // the general assembly is not run.
    int32_t detail = 0, st = 0, done = 0;
    vcompr(&envelope, &detail, &st);
    if (st == 0)
        vcompv(&st);
    if (st == 0)
        vcompy(&nu, &nl, counts, pieces, &detail, &st);
    if (st == 0)
        vcomph(&tolerance, &orientation, &nl, marks, result, &done, &detail, &st);
    if (st != 0 || done != 0)
        return {st, detail};
    vcompf(&tolerance, &orientation, nullptr, &nl, counts, marks, &detail, &st);
    if (st != 0)
        return {st, detail};
    TryTables& t = tables();
    int32_t label = 0, none = 0;
    // With no face made, the table has no first entry to point at, so the address of a zero is
    // passed with the count 0.
    vlwenv(&t.face_count, t.face_count > 0 ? &t.face(1) : &none, &label);
    if (label < 1)
        return {1, 2};
    *result = label;
    return {};
}

bool piece_in_grid(const int32_t* p, int32_t nu, int32_t nv) {
    return p[2] >= 1 && p[2] <= nu && p[3] >= 1 && p[3] <= nv && (p[4] == 1 || p[4] == -1);
}

// Status 2 for a grid or loop count out of range, 1 for more input pieces than a try takes.
int32_t refused_counts(int32_t nu, int32_t nv, int32_t nl, const int32_t* counts) {
    if (nu < 1 || nv < 1 || nl < 1)
        return 2;
    // The sum is kept in 64 bits and tested as it grows. Exactly 20000 pieces are accepted, 20001
    // refused, and a loop without pieces gives 2.
    int64_t total = 0;
    for (int32_t l = 0; l < nl; ++l) {
        if (counts[l] < 1)
            return 2;
        total += counts[l];
        if (total > max_input_pieces)
            return 1;
    }
    return 0;
}

Outcome checked_try(double space, double tolerance, int32_t orientation, int32_t nu, int32_t nv,
                    int32_t envelope, int32_t nl, const int32_t* counts, const int32_t* pieces,
                    int32_t* marks, int32_t* result) {
    // The negated comparisons also refuse a NaN, which the plain opposite tests would let through.
    if (envelope < 1 || !(space > 0.0) || !(tolerance >= 0.0) ||
        (orientation != 1 && orientation != -1))
        return {2, 0};
    if (const int32_t refused = refused_counts(nu, nv, nl, counts); refused != 0)
        return {refused, 0};
    const int32_t total = sum_counts(nl, counts);
    // Column and row are later turned into a cell number that indexes the cell table and marks, so
    // each piece is checked before the tables are opened.
    for (int32_t k = 0; k < total; ++k)
        if (!piece_in_grid(pieces + 5LL * k, nu, nv))
            return {2, 0};
    int32_t faces = 0;
    if (!read_count(envelope, &faces))
        return {1, 1};
    // Pieces index the cells through the untrimmed faces, one per cell.
    if (static_cast<int64_t>(faces) != static_cast<int64_t>(nu) * nv)
        return {2, 0};
    // The scope must exist before vcompz is called: it provides the current try, without which
    // vcompz and the steps return 1.
    TryScope scope(TrySize{nu, nv, total, faces, nl});
    if (scope.status() != 0)
        return {1, 3};
    int32_t detail = 0, st = 0;
    vcompz(&space, &tolerance, &orientation, &nu, &nv, nullptr, &envelope, &nl, counts, pieces,
           marks, result, &detail, &st);
    // Called after the steps whether they succeeded or not. Its own status is put aside, so the
    // caller sees that of the steps.
    int32_t mode = 3, zero = 0, io = 0, ro = 0, rst = 0;
    vcomp2(&mode, &zero, &zero, &zero, nullptr, nullptr, &io, &ro, &rst);
    return {st, detail};
}

// vfcnul's rule for one piece: its new 2D curve, column and row, or nothing to do.
int32_t move_piece(double tol, int32_t* p, int32_t sign_of_loop, int32_t nu, int32_t nv) {
    CurveBlock curve;
    if (!read_curve(p[1], 2, curve))
        return 1;
    const int32_t two = 2;
    const std::array<double, 2> interval{0.0, 1.0};
    int32_t kind = 0;
    double c = 0.0;
    std::array<double, 2> range{};
    // Only a piece lying along a line of constant u (kind 1) or constant v (kind 2) can be on a
    // cell side; c is the constant value. Other pieces are left as they are.
    mrciso(&two, &curve.n, curve.c.data(), interval.data(), &tol, &kind, &c, range.data());
    if (kind != 1 && kind != 2)
        return 0;
    std::array<double, 2> p0{}, p1{};
    const double zero = 0.0, one = 1.0;
    mpocrb(&two, &curve.n, curve.c.data(), &two, &zero, p0.data());
    mpocrb(&two, &curve.n, curve.c.data(), &two, &one, p1.data());
    const bool near0 = std::fabs(c) < tol, near1 = std::fabs(c - 1.0) < tol;
    if (!near0 && !near1)
        return 0;
    const bool high = !near0 && near1;
    // Along the line: coordinate a runs, coordinate f is fixed.
    const int32_t a = kind == 2 ? 0 : 1, f = 1 - a;
    // The direction in which the loop runs the piece, not the curve's own: a loop sign of -1
    // reverses it. A piece whose two ends have the same running coordinate counts as backward.
    const bool forward = (p1[a] > p0[a]) == (sign_of_loop == 1) && p1[a] != p0[a];
    const double middle = (p0[f] + p1[f]) / 2.0;
    // The face lies to the left of the running direction. A piece on v = 1 of row 2 run towards
    // larger u has the face above it, so it goes to v = 0 of row 3; run the other way, it has the
    // face below and stays. For constant u the test is mirrored: run towards larger v, the piece
    // belongs on u = 1.
    const bool stays = kind == 2 ? (forward ? middle < 0.5 : middle > 0.5)
                                 : (forward ? middle > 0.5 : middle < 0.5);
    if (stays)
        return 0;
    int32_t& slot = kind == 2 ? p[3] : p[2];
    const int32_t moved = slot + (high ? 1 : -1);
    // On the outer edge of the grid there is no neighbouring cell, and the piece stays where it
    // is.
    if (moved < 1 || moved > (kind == 2 ? nv : nu))
        return 0;
    // The constant coefficient of the fixed coordinate is replaced by one minus itself, so 1
    // becomes 0 and 0 becomes 1; the running coordinate is unchanged. The 3D curve needs no
    // change, as the piece only passes to the other side of the same grid line.
    curve.c[static_cast<std::size_t>(f)] = 1.0 - curve.c[static_cast<std::size_t>(f)];
    int32_t label = 0, st = 0;
    vwrecb(&two, &curve.n, curve.c.data(), &label, &st);
    if (st != 0 || label < 1)
        return 1;
    // The piece is changed only once the new curve is written, so a failed write leaves its curve
    // and cell consistent.
    p[1] = label;
    slot = moved;
    return 0;
}

// The loops run as the faces do: counter-clockwise for orientation +1, clockwise for -1, so the
// face lies on the side of the loop that the orientation gives.
int32_t move_side_pieces(double tol, int32_t* pieces, int32_t nl, const int32_t* counts, int32_t nu,
                         int32_t nv, int32_t orientation) {
    int64_t k = 0;
    for (int32_t l = 1; l <= nl; ++l)
        for (int32_t i = 0; i < counts[l - 1]; ++i, ++k) {
            int32_t* p = pieces + 5 * k;
            // Loops after the first count with the opposite sign: with orientation 1, a piece of
            // sign -1 in loop 2 gives 1 and is treated as run forward. Orientation -1 reverses
            // them all.
            const int32_t s = (l == 1 ? p[4] : -p[4]) * orientation;
            if (const int32_t st = move_piece(tol, p, s, nu, nv); st != 0)
                return st;
        }
    return 0;
}

void try_record(double tried, double given, int32_t number, int32_t factor) {
    // Record 65 tells a try at or above the ceiling from one below it, which is written as 64.
    if (debugging())
        record(tried >= retry_ceiling ? 65 : 64, {tried, retry_ceiling, given}, {number, factor});
}

int32_t trimmed_topology(double space, double tolerance, int32_t orientation, int32_t nu,
                         int32_t nv, const int32_t* patches, int32_t envelope, int32_t nl,
                         const int32_t* counts, int32_t* pieces, int32_t* marks, int32_t* result,
                         int32_t* detail) {
    double connect = 0.0;
    int32_t st = 0;
    scxrdd("DRRACPAR", &connect, &st, 8);
    if (st != 0)
        return 4;
    // The counts are checked before any piece is read: they are what bounds the reads.
    if (const int32_t refused = refused_counts(nu, nv, nl, counts); refused != 0)
        return refused;
    // Done once, in place, before the tries, so they all work on the moved pieces. Another
    // orientation skips the move and is left to the checks of the try.
    if (orientation == 1 || orientation == -1) {
        qrk::db::run_traced("VFCNUL", &st, 1, [&] {
            return move_side_pieces(connect, pieces, nl, counts, nu, nv, orientation);
        });
        if (st != 0)
            return 4;
    }
    const int32_t call = ++call_counter();
    if (debugging())
        record(24, {}, {call});
    // These exact values ask for a shortcut: when vgrtri accepts the single loop, the untrimmed
    // envelope itself is the result and all cells are marked -1. It must come before the test
    // below, which refuses a negative tolerance.
    if (nl == 1 && tolerance == -1.0 && space == 0.0) {
        vgrtri(&connect, &counts[0], &nu, &nv, pieces, &st);
        if (st != 0)
            return 100;
        *result = envelope;
        for (int64_t c = 0; c < static_cast<int64_t>(nu) * nv; ++c)
            marks[c] = -1;
        return 0;
    }
    if (tolerance < 0.0)
        return 100;
    if (debugging()) {
        for (int32_t mode = 1; mode <= 2; ++mode)
            vobldb(&mode, &space, &tolerance, &orientation, &nu, &nv, patches, &envelope, &nl,
                   counts, pieces, marks, &st);
        record(67, {space}, {});
    }
    // A tolerance of 0.0005 is tried as 0.0005, 0.001 and 0.005. With 0.004 the factor 10 would
    // pass the ceiling, which leaves 0.004 and 0.008; 0.007 is doubled only as far as 0.01; from
    // 0.01 on there is a single try.
    std::vector<std::pair<double, int32_t>> tries{{tolerance, 1}};
    if (tolerance < retry_ceiling)
        tries.emplace_back(std::min(retry_ceiling, 2.0 * tolerance), 2);
    if (10.0 * tolerance <= retry_ceiling)
        tries.emplace_back(10.0 * tolerance, 10);
    int32_t status = 0;
    // Stops at the first success; otherwise status and detail are those of the last try.
    for (std::size_t k = 0; k < tries.size(); ++k) {
        try_record(tries[k].first, tolerance, static_cast<int32_t>(k) + 1, tries[k].second);
        *detail = 0;
        vcompu(&space, &tries[k].first, &orientation, &nu, &nv, patches, &envelope, &nl, counts,
               pieces, marks, result, detail, &status);
        if (status == 0)
            break;
    }
    // Runs only on a finished result, and its own status can still turn the success into a
    // failure.
    if (status == 0)
        status = mark_context_creases(result);
    if (debugging())
        record(66, {}, {call, status == 0 ? 1 : 0});
    return status;
}

} // namespace
} // namespace qrk::topology::trimmed

using namespace qrk::topology::trimmed;

extern "C" {

void vcompl(const double* space, const double* tolerance, const int32_t* orientation,
            const int32_t* nu, const int32_t* nv, const int32_t* patches, const int32_t* envelope,
            const int32_t* nl, const int32_t* counts, int32_t* pieces, int32_t* marks,
            int32_t* result, int32_t* detail, int32_t* status) {
    *detail = 0;
    // The pieces are not const here: the caller's array comes back with the cells and 2D curves of
    // the moved pieces.
    qrk::db::run_traced("VCOMPL", status, 1, [&] {
        return trimmed_topology(*space, *tolerance, *orientation, *nu, *nv, patches, *envelope, *nl,
                                counts, pieces, marks, result, detail);
    });
}

void vcompu(const double* space, const double* tolerance, const int32_t* orientation,
            const int32_t* nu, const int32_t* nv, const int32_t*, const int32_t* envelope,
            const int32_t* nl, const int32_t* counts, const int32_t* pieces, int32_t* marks,
            int32_t* result, int32_t* detail, int32_t* status) {
    *detail = 0;
    // One complete try with its own tables: a repeated call starts again from the input and the
    // envelope, not from what a failed try left in them.
    qrk::db::run_traced("VCOMPU", status, 1, [&] {
        const Outcome o = checked_try(*space, *tolerance, *orientation, *nu, *nv, *envelope, *nl,
                                      counts, pieces, marks, result);
        *detail = o.detail;
        return o.status;
    });
}

void vcompz(const double*, const double* tolerance, const int32_t* orientation, const int32_t* nu,
            const int32_t*, const int32_t*, const int32_t* envelope, const int32_t* nl,
            const int32_t* counts, const int32_t* pieces, int32_t* marks, int32_t* result,
            int32_t* detail, int32_t* status) {
    *detail = 0;
    // Usable only inside a try opened by vcompu; without one it returns 1 before touching the
    // result.
    qrk::db::run_traced("VCOMPZ", status, 1, [&] {
        if (current_try() == nullptr)
            return 1;
        const Outcome o =
            assemble(*tolerance, *orientation, *nu, *nl, counts, pieces, *envelope, marks, result);
        *detail = o.detail;
        return o.status;
    });
}

void vcompr(const int32_t* envelope, int32_t* detail, int32_t* status) {
    in_try("VCOMPR", detail, status, [&] { return node_table(*envelope); });
}

void vcomp1(const int32_t* cell, const int32_t* frontier, int32_t* first, int32_t* detail,
            int32_t* status) {
    in_try("VCOMP1", detail, status, [&] { return frontier_nodes(*cell, *frontier, first); });
}

void vcompv(int32_t* status) {
    // This entry has no detail argument, so the step's detail is dropped and the caller sees the
    // status alone.
    int32_t detail = 0;
    in_try("VCOMPV", &detail, status, twins_and_chains);
}

void vcompy(const int32_t* nu, const int32_t* nl, const int32_t* counts, const int32_t* pieces,
            int32_t* detail, int32_t* status) {
    in_try("VCOMPY", detail, status, [&] { return working_pieces(*nu, *nl, counts, pieces); });
}

void vcomph(const double* tolerance, const int32_t* orientation, const int32_t* nl, int32_t* marks,
            int32_t* result, int32_t* done, int32_t* detail, int32_t* status) {
    *done = 0;
    // done is cleared first, so a refused call cannot look like a finished result.
    in_try("VCOMPH", detail, status, [&] {
        bool made = false;
        const Outcome o = single_patch_loops(*tolerance, *orientation, *nl, marks, result, &made);
        *done = made ? 1 : 0;
        return o;
    });
}

void vfcnul(const double* tolerance, int32_t* pieces, const int32_t* nl, const int32_t* counts,
            const int32_t* nu, const int32_t* nv, int32_t* status) {
    // Here the orientation is fixed at 1, whereas vcompl passes its own.
    qrk::db::run_traced("VFCNUL", status, 1, [&] {
        return move_side_pieces(*tolerance, pieces, *nl, counts, *nu, *nv, 1);
    });
}
}
