// Trimmed faces of the grid cells that trimming loops cross: passages, crossing points, cuts,
// merges, border runs handed to neighbouring cells, and the face records.
#include "topology/trimmed_faces.h"

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "eval/pile_access.h"
#include "pile/local_topology.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/topology_support.h"
#include "platform/runtime/entry_barrier.h"
#include "topology/equation_reads.h"
#include "topology/loop_orientation.h"
#include "topology/trimmed_tables.h"

namespace qrk::topology::trimmed {
namespace {

// Turns the pieces of the trimming loops into faces, one grid cell after another. The driver takes
// the lowest cell with free pieces, splits its loops into passages (stretches of consecutive
// pieces inside the cell), fixes their ends on the cell's border nodes, merges passages that touch
// and writes the faces. Where a face follows a shared border, that run goes to the neighbouring
// cell as new free pieces, so the work goes on until no piece is free. The steps share the tables
// of the try in progress and one RunState; the C entry points at the end expose them singly.
constexpr int32_t shared_code = 22, border_code = 23;

// A failure: the status and its detail status.
struct Outcome {
    int32_t status = 0;
    int32_t detail = 0;
};

// The free pieces of each support and the ordered cells whose support has some, kept while
// vcompf runs so that the next cell is found without rescanning.
struct FreeIndex {
    // While false, index_free does nothing, so the single-step entry points can mark pieces
    // without an index.
    bool active = false;
    // Pieces whose mark is -1, keyed by the support of their cell.
    std::map<int32_t, std::set<int32_t>> by_support;
    std::map<int32_t, std::vector<int32_t>> cells_of_support;
    // Ordered, so that begin() gives the lowest cell number still to be processed.
    std::set<int32_t> cells;
};

// What the steps of a run share besides the tables: the number of elements waiting in the element
// buffer, the tolerance for the closing test, and which holes have found a face.
struct RunState {
    FreeIndex free;
    int32_t elements = 0;
    double tolerance = 0.0;
    // A cell whose loop a twin-less run left without a way round.
    int32_t stranded_cell = 0;
    std::vector<bool> hole_used;
};

// One instance serves all calls and outlives them, which is why drive resets the fields before it
// starts.
RunState& state() {
    static RunState s;
    return s;
}

// Dereferences the current try without a test. The entry points reach it through run, which has
// already turned away a null try; any new caller must make sure of the same.
TryTables& tables() {
    return *current_try();
}

int32_t support_of_cell(int32_t c) {
    return tables().cell(c, Cell::support);
}

int32_t piece_support(int32_t k) {
    return support_of_cell(tables().piece(k, Piece::cell));
}

// Adds a piece to the index or removes it. The cell set changes just when a support's piece set
// turns from empty to non-empty or back: with cells 3 and 7 on one support, its first free piece
// enters both cells, a second changes nothing, and removing the last takes both out.
void index_free(int32_t k, bool free) {
    FreeIndex& f = state().free;
    if (!f.active)
        return;
    const int32_t s = piece_support(k);
    auto& set = f.by_support[s];
    const bool was_empty = set.empty();
    if (free)
        set.insert(k);
    else
        set.erase(k);
    if (was_empty != set.empty())
        for (int32_t c : f.cells_of_support[s]) {
            if (set.empty())
                f.cells.erase(c);
            else
                f.cells.insert(c);
        }
}

// Marks are -1 for free and 0 for used. Changes of a piece's mark go through here to keep the
// index in step; the piece's cell must already be set, because the index looks up its support.
void set_piece_mark(int32_t k, int32_t mark) {
    tables().piece(k, Piece::mark) = mark;
    index_free(k, mark == -1);
}

void build_free_index(int32_t cells) {
    FreeIndex& f = state().free;
    f = FreeIndex{};
    for (int32_t c = 1; c <= cells; ++c)
        f.cells_of_support[support_of_cell(c)].push_back(c);
    // Switched on after the cells of each support are listed, since index_free needs that list to
    // fill the cell set.
    f.active = true;
    for (int32_t k = 1; k <= tables().piece_count; ++k)
        if (tables().piece(k, Piece::mark) == -1)
            index_free(k, true);
}

// Asks by support, so a free piece in another cell of the same support counts too. The lookup uses
// find and leaves no empty entry behind.
bool has_free_piece(int32_t cell) {
    const auto& f = state().free;
    auto it = f.by_support.find(support_of_cell(cell));
    return it != f.by_support.end() && !it->second.empty();
}

int32_t succ(int32_t k) {
    return tables().piece(k, Piece::next);
}

// Node interval in loop order.
void node_ends(int32_t n, double* start, double* end) {
    // With the interval (0.2, 0.7), a node of sign 1 starts at 0.2 and ends at 0.7; with sign -1
    // it starts at 0.7 and ends at 0.2.
    const double a = tables().node_interval(n, 1), b = tables().node_interval(n, 2);
    if (tables().node(n, Node::sign) == 1) {
        *start = a;
        *end = b;
    } else {
        *start = b;
        *end = a;
    }
}

bool is_tag(int32_t label, std::string_view tag) {
    eval::Tag t;
    return eval::read_tag(label, t) == 0 && t.is(tag);
}

// The label starts at 0, so callers take a result below 1 as a record that was not written.
int32_t write_edge(int32_t code, int32_t curve, double lo, double hi) {
    int32_t edge = 0;
    vlware(&code, &curve, &lo, &hi, &edge);
    return edge;
}

// This and the next three wrappers turn a refused table growth into status 1 with detail 3.
Outcome grow_pieces(int32_t nodes, int32_t passages) {
    return tables().grow_pieces(nodes, passages) == 0 ? Outcome{} : Outcome{1, 3};
}

Outcome grow_elements(int32_t n) {
    return tables().grow_elements(n) == 0 ? Outcome{} : Outcome{1, 3};
}

Outcome grow_frontiers(int32_t used) {
    return tables().grow_frontiers(used) == 0 ? Outcome{} : Outcome{1, 3};
}

Outcome grow_faces() {
    return tables().grow_faces() == 0 ? Outcome{} : Outcome{1, 3};
}

// Piece 0 stands for no piece and is accepted without effect; a negative number or one past the
// table is an error.
Outcome mark_used(int32_t k) {
    if (k < 0 || k > tables().piece_count)
        return {1, 0};
    if (k > 0)
        set_piece_mark(k, 0);
    return {};
}

// Adds one triple (sign, edge, 2D curve) to the element buffer, whose integers count from 1: with
// two elements buffered, the offset is 6 and the new triple fills 7, 8 and 9.
Outcome append_element(int32_t sign, int32_t edge, int32_t curve2d) {
    RunState& r = state();
    if (Outcome o = grow_elements(r.elements + 1); o.status != 0)
        return o;
    const int64_t at = 3LL * r.elements;
    tables().element(at + 1) = sign;
    tables().element(at + 2) = edge;
    tables().element(at + 3) = curve2d;
    ++r.elements;
    return {};
}

// vcompa: the frontier element of a piece.
Outcome piece_element(int32_t k) {
    TryTables& t = tables();
    // A piece handed over from a neighbouring cell already carries its edge and must reuse it, so
    // that both faces refer to the same edge record.
    int32_t edge = t.piece(k, Piece::edge);
    if (edge == 0) {
        const int32_t curve = t.piece(k, Piece::curve);
        // The piece's curve may itself be an edge (tag ARE) and then serves as it is; any other
        // curve gets a new edge over its whole interval 0 to 1.
        edge = is_tag(curve, "ARE") ? curve : write_edge(border_code, curve, 0.0, 1.0);
        if (edge < 1)
            return {1, 2};
        // Kept on the piece, so that a later use finds this edge and place_end can read its
        // interval.
        t.piece(k, Piece::edge) = edge;
    }
    if (Outcome o = append_element(t.piece(k, Piece::sign), edge, t.piece(k, Piece::curve2d));
        o.status != 0)
        return o;
    return mark_used(k);
}

// vcompc: the element of a border-run node on a new edge, shared (22) when the node has a twin,
// used once (23) when it lies on the grid's border.
Outcome node_element(int32_t n, int32_t* edge) {
    TryTables& t = tables();
    // Chain is 0 for a node shared by two cells and non-zero for one on the grid's border.
    const int32_t code = t.node(n, Node::chain) == 0 ? shared_code : border_code;
    *edge = write_edge(code, t.node(n, Node::curve), t.node_interval(n, 1), t.node_interval(n, 2));
    if (*edge < 1)
        return {1, 2};
    if (Outcome o = append_element(t.node(n, Node::sign), *edge, t.node(n, Node::side));
        o.status != 0)
        return o;
    // Clears a passage number the mark may hold, so the caller must have read it before.
    t.node(n, Node::mark) = 0;
    return {};
}

// vcompd: a piece for the neighbouring cell from a shared node's twin, on the run's new edge.
Outcome hand_over(int32_t n, int32_t edge, int32_t loop, int32_t* piece) {
    TryTables& t = tables();
    const int32_t twin = t.node(n, Node::link);
    // A border node is refused because its link leads to the next node round the grid's border,
    // not to a twin.
    if (t.node(n, Node::chain) != 0 || twin < 1)
        return {1, 0};
    const int32_t k = t.add_piece();
    if (k == 0)
        return {1, 0};
    if (k < 0)
        return {1, 3};
    // The twin describes the same stretch as seen from the neighbouring cell, with that cell's
    // side line and its opposite sign, so the new piece runs against the face just built. Its next
    // link is left to the caller.
    t.piece(k, Piece::curve) = t.node(twin, Node::curve);
    t.piece(k, Piece::curve2d) = t.node(twin, Node::side);
    t.piece(k, Piece::cell) = t.node(twin, Node::cell);
    t.piece(k, Piece::sign) = t.node(twin, Node::sign);
    t.piece(k, Piece::loop) = loop;
    t.piece(k, Piece::edge) = edge;
    // Must follow the assignment of the cell, which the free index reads to find the support.
    set_piece_mark(k, -1);
    t.node(twin, Node::mark) = 0;
    *piece = k;
    return {};
}

// vcompt: pieces from one piece to another along the loop, both included.
Outcome count_pieces(int32_t from, int32_t to, int32_t* count) {
    int32_t n = 1;
    // A walk from a piece to itself counts 1. Counting past the number of pieces means that the
    // target is not on this loop, and the walk stops with an error instead of circling for ever.
    for (int32_t k = from; k != to; k = succ(k))
        if (++n > tables().piece_count)
            return {1, 0};
    *count = n;
    return {};
}

// A point of a frontier element's 2D curve, at fraction f of its edge's interval.
bool element_curve(int32_t edge, int32_t curve2d, CurveBlock& block, double* lo, double* hi) {
    // Loads what curve_point needs: the edge's parameter interval and the 2D curve. The 2D curve
    // is evaluated at the edge's own parameters, so both must run in step.
    if (pile::read_real(edge, "DEB_PARAU", lo) != 0 || pile::read_real(edge, "FIN_PARAU", hi) != 0)
        return false;
    return read_curve(curve2d, 2, block);
}

void curve_point(const CurveBlock& block, double t, double* p) {
    const int32_t two = 2;
    mpocrb(&two, &block.n, block.c.data(), &two, &t, p);
}

// Whether point p lies inside the frontier of elements [first, first + n) of the buffer: the
// crossings of a ray in +u with its 2D curves, each sampled finely.
bool contains(int32_t first, int32_t n, const double* p, bool* inside) {
    // Each 2D curve is replaced by 64 chords, so a point closer to a strongly bent curve than the
    // chord error can fall on the wrong side.
    constexpr int32_t samples = 64;
    int32_t crossings = 0;
    for (int32_t e = first; e < first + n; ++e) {
        CurveBlock block;
        double lo = 0.0, hi = 0.0;
        if (!element_curve(tables().element(3LL * e + 2), tables().element(3LL * e + 3), block, &lo,
                           &hi))
            return false;
        std::array<double, 2> a{}, b{};
        curve_point(block, lo, a.data());
        for (int32_t s = 1; s <= samples; ++s) {
            curve_point(block, lo + (hi - lo) * s / samples, b.data());
            // One end strictly above the ray and the other not: a corner lying exactly at the
            // ray's height is counted once where the frontier passes through and an even number of
            // times where it just touches. It also keeps level chords out, so the division below
            // has a non-zero divisor.
            if ((a[1] > p[1]) != (b[1] > p[1])) {
                // For the chord from (0, 0) to (1, 1) and p = (0.2, 0.5), u is 0.5, which is right
                // of 0.2 and counts as a crossing.
                const double u = a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]);
                if (u > p[0])
                    ++crossings;
            }
            a = b;
        }
    }
    *inside = crossings % 2 == 1;
    return true;
}

// The end in loop order of buffered element e (0-based), or its start.
bool element_end(int32_t e, bool start, double* p) {
    TryTables& t = tables();
    CurveBlock block;
    double lo = 0.0, hi = 0.0;
    if (!element_curve(t.element(3LL * e + 2), t.element(3LL * e + 3), block, &lo, &hi))
        return false;
    // The start is the low parameter for sign 1 and the high one for sign -1; the end is the other
    // one. For sign -1 and start false, the comparison holds and gives the low parameter.
    curve_point(block, (t.element(3LL * e + 1) == 1) == start ? lo : hi, p);
    return true;
}

// A point of a hole: the start of its first element in loop order.
bool hole_point(int32_t frontier, double* p) {
    // One point is enough to place a whole hole as long as the loops do not cross each other. The
    // labels start at 0, so an element that was not read fails the edge test below.
    int32_t one = 1, sign = 0, edge = 0, curve = 0;
    vlrdo2(&frontier, &one, &sign, &edge, &curve);
    CurveBlock block;
    double lo = 0.0, hi = 0.0;
    if (edge < 1 || !element_curve(edge, curve, block, &lo, &hi))
        return false;
    curve_point(block, sign == 1 ? lo : hi, p);
    return true;
}

// vcomps: the frontier of the buffered elements, the face with the holes of its cell that lie
// inside that frontier, added to the face list.
Outcome write_face(int32_t cell) {
    // Expects the buffer to hold exactly the outer frontier, in loop order. Holes of the cell are
    // added after it when their test point lies inside.
    TryTables& t = tables();
    RunState& r = state();
    int32_t frontier = 0;
    const int32_t n = r.elements;
    bool closes = false;
    // Tested before anything is written: a curve that cannot be read gives status 1, a frontier
    // with a gap gives status 2.
    if (!buffered_frontier_closes(n, r.tolerance, &closes))
        return {1, 1};
    if (!closes)
        return {2, 0};
    vlwdom(&n, &t.element(1), &frontier);
    // Empties the buffer for the next face by its count alone; the triples stay in place, and the
    // hole test below still reads them.
    r.elements = 0;
    if (frontier < 1)
        return {1, 2};
    int32_t used = 0;
    // The outer frontier takes the first slot, its holes the following ones.
    t.frontier(++used) = frontier;
    // Gives each hole a flag even when this step runs without drive; flags already set are kept.
    r.hole_used.resize(static_cast<std::size_t>(t.hole_count), false);
    for (int32_t h = 1; h <= t.hole_count; ++h) {
        if (t.hole(h, 2) != cell)
            continue;
        std::array<double, 2> p{};
        bool inside = false;
        if (!hole_point(t.hole(h, 1), p.data()))
            return {1, 1};
        // The outer frontier's elements are still in the buffer's first n slots.
        if (!contains(0, n, p.data(), &inside))
            return {1, 1};
        if (!inside)
            continue;
        if (Outcome o = grow_frontiers(used); o.status != 0)
            return o;
        t.frontier(++used) = t.hole(h, 1);
        // Lets drive find, at the end, the holes that no face took in.
        r.hole_used[static_cast<std::size_t>(h - 1)] = true;
    }
    int32_t face = 0;
    const int32_t skew = 2;
    vlwfac(&skew, &t.cell(cell, Cell::orientation), &t.cell(cell, Cell::support), &used,
           &t.frontier(1), &face);
    if (face < 1)
        return {1, 2};
    if (t.face_count + 1 > t.limit())
        return {1, 0};
    if (Outcome o = grow_faces(); o.status != 0)
        return o;
    t.face(++t.face_count) = face;
    return {};
}

// vcompq: the face of a passage that closes by itself; the loop then bypasses the cell.
Outcome close_passage(int32_t p, int32_t cell) {
    // A passage is stored as the piece before its first inside piece and its last inside piece, so
    // its first piece is the successor of the former. For a loop wholly inside the cell both are
    // the same piece, and the count covers the whole ring.
    TryTables& t = tables();
    const int32_t before = t.passage(p, Passage::before), last = t.passage(p, Passage::last);
    const int32_t first = succ(before), after = succ(last);
    int32_t n = 0;
    if (Outcome o = count_pieces(first, last, &n); o.status != 0)
        return o;
    if (Outcome o = grow_elements(n); o.status != 0)
        return o;
    for (int32_t k = first, i = 0; i < n; ++i) {
        const int32_t next = succ(k);
        if (Outcome o = piece_element(k); o.status != 0)
            return o;
        k = next;
    }
    // In a loop 4, 5, 6, 7 with 5 and 6 inside, piece 4 is linked straight to 7, so the
    // neighbouring cells see a loop without this detour. A loop wholly inside is used up and needs
    // no new link.
    if (before != last)
        t.piece(before, Piece::next) = after;
    // Without this, a later border walk would stop at the entry of a passage that no longer
    // exists.
    if (const int32_t entry = t.passage(p, Passage::entry); entry > 0)
        t.node(entry, Node::mark) = -1;
    // A before of 0 marks the passage as finished; the other steps skip it by that test.
    t.passage(p, Passage::before) = t.passage(p, Passage::last) = 0;
    return write_face(cell);
}

// True for a loop wholly inside the cell, and for a passage that leaves at the very point where it
// entered. The entry node ends at the entry point and the exit node starts at the exit point, so
// that is the case when the exit node directly follows the entry node.
bool closes_by_itself(int32_t p) {
    TryTables& t = tables();
    const int32_t before = t.passage(p, Passage::before);
    if (before == 0)
        return false;
    if (before == t.passage(p, Passage::last))
        return true;
    const int32_t entry = t.passage(p, Passage::entry);
    return entry > 0 && t.node(entry, Node::next) == t.passage(p, Passage::exit);
}

// vcompe: cuts node n at parameter p; mode 1 puts the new node after it (n keeps the part
// before p in loop order), mode 2 before it (n keeps the part after p).
Outcome cut_node(int32_t n, double p, int32_t mode, int32_t* created) {
    TryTables& t = tables();
    if (mode != 1 && mode != 2)
        return {1, 0};
    const int32_t sign = t.node(n, Node::sign);
    if (sign != 1 && sign != -1)
        return {1, 0};
    if (t.node_count + 1 > t.node_capacity() && t.make_room_for_nodes(1, t.node_count) != 0)
        return {1, 3};
    const int32_t m = ++t.node_count;
    for (Node f :
         {Node::curve, Node::side, Node::cell, Node::sign, Node::chain, Node::next_frontier})
        t.node(m, f) = t.node(n, f);
    // The new node starts unmarked and without a twin; cut_with_twin sets the links of shared
    // nodes afterwards.
    t.node(m, Node::mark) = -1;
    t.node(m, Node::link) = 0;
    const double a = t.node_interval(n, 1), b = t.node_interval(n, 2);
    // The part before p in loop order is (a, p) for sign +1, (p, b) for sign -1.
    const bool first_part_low = sign == 1;
    const bool n_keeps_first = mode == 1;
    // Cutting (0, 1) at 0.3 in mode 1: with sign 1, n keeps (0, 0.3) and the new node gets (0.3,
    // 1); with sign -1 the loop runs from 1 down to 0, so n keeps (0.3, 1) and the new node gets
    // (0, 0.3).
    const bool n_low = first_part_low == n_keeps_first;
    t.node_interval(n, 1) = n_low ? a : p;
    t.node_interval(n, 2) = n_low ? p : b;
    t.node_interval(m, 1) = n_low ? p : a;
    t.node_interval(m, 2) = n_low ? b : p;
    // For border nodes the link is the chain round the grid's border, so the new node must be put
    // into that chain as well as into the cell's frontier.
    const bool border = t.node(n, Node::chain) != 0;
    if (mode == 1) {
        t.node(m, Node::next) = t.node(n, Node::next);
        t.node(n, Node::next) = m;
        if (border) {
            t.node(m, Node::link) = t.node(n, Node::link);
            t.node(n, Node::link) = m;
        }
    } else {
        // Nodes are linked forwards only, so the predecessor is found by going round the frontier;
        // the step limit ends the search on a damaged ring.
        int32_t prev = n, steps = 0;
        while (t.node(prev, Node::next) != n) {
            prev = t.node(prev, Node::next);
            if (++steps > t.node_count)
                return {1, 0};
        }
        t.node(prev, Node::next) = m;
        t.node(m, Node::next) = n;
        if (border) {
            // The chain has no backward link either, so the border node that points to n is
            // searched for and made to point to the new node.
            for (int32_t q = 1; q < m; ++q)
                if (q != n && t.node(q, Node::chain) != 0 && t.node(q, Node::link) == n) {
                    t.node(q, Node::link) = m;
                    break;
                }
            t.node(m, Node::link) = n;
        }
    }
    // An earlier passage's entry (mode 1) or exit (mode 2) at the moved end follows that end.
    for (int32_t q = 1; q <= t.passage_count; ++q) {
        // Mode 1 takes the far end away from n, and an entry is the node that ends at its point,
        // so the entry and its mark move. An exit on n needs no change in this mode, because n
        // keeps its start; in mode 2 the roles are reversed.
        if (mode == 1 && t.passage(q, Passage::entry) == n) {
            t.passage(q, Passage::entry) = m;
            t.node(m, Node::mark) = t.node(n, Node::mark);
            t.node(n, Node::mark) = -1;
        }
        if (mode == 2 && t.passage(q, Passage::exit) == n)
            t.passage(q, Passage::exit) = m;
    }
    *created = m;
    return {};
}

// A shared node and its twin cut together; the four nodes twinned pairwise by interval.
Outcome cut_with_twin(int32_t n, double p, int32_t mode, int32_t neighbour) {
    TryTables& t = tables();
    int32_t m = 0;
    if (t.node(n, Node::chain) != 0)
        return cut_node(n, p, mode, &m);
    const int32_t twin = t.node(n, Node::link);
    // The twin must point back, run the opposite way and belong to the cell the loop comes from or
    // goes to; otherwise the cut would disturb an unrelated cell.
    if (twin < 1 || t.node(twin, Node::link) != n ||
        t.node(twin, Node::sign) != -t.node(n, Node::sign) || t.node(twin, Node::cell) != neighbour)
        return {1, 0};
    if (Outcome o = cut_node(n, p, mode, &m); o.status != 0)
        return o;
    int32_t tm = 0;
    // The twin runs backwards, so the opposite mode leaves it the same half as n. With n of sign 1
    // on (0, 1), cut at 0.3 in mode 1, both n and the twin keep (0, 0.3), and the two new nodes
    // share (0.3, 1).
    if (Outcome o = cut_node(twin, p, mode == 1 ? 2 : 1, &tm); o.status != 0)
        return o;
    // The halves are paired by comparing their first bounds exactly, and both links of each pair
    // are set so that twins point at each other.
    const bool same = t.node_interval(n, 1) == t.node_interval(twin, 1);
    t.node(n, Node::link) = same ? twin : tm;
    t.node(same ? twin : tm, Node::link) = n;
    t.node(m, Node::link) = same ? tm : twin;
    t.node(same ? tm : twin, Node::link) = m;
    return {};
}

// Where a passage end meets the border. Cut is true when the point lies within the node, which
// must then be split there, and false when it falls on an existing node end.
struct Place {
    int32_t node = 0;
    double parameter = 0.0;
    bool cut = false;
};

// Tells whether a shared node borders a cell other than the one the loop crosses to. A node on the
// grid's border has no twin and is not ruled out.
bool shared_elsewhere(int32_t n, int32_t neighbour) {
    TryTables& t = tables();
    return t.node(n, Node::chain) == 0 && t.node(t.node(n, Node::link), Node::cell) != neighbour;
}

// Visits the nodes of a cell, frontier after frontier; visit returns true to stop.
template <typename Visit> Outcome each_node(int32_t cell, Visit&& visit, bool* stopped) {
    TryTables& t = tables();
    *stopped = false;
    // Limits the visits over all frontiers of the cell to one more than the number of nodes, so
    // damaged links end in an error instead of an endless walk.
    int32_t bound = t.node_count + 1;
    for (int32_t f = t.cell(cell, Cell::first_node); f > 0; f = t.node(f, Node::next_frontier)) {
        int32_t n = f;
        do {
            if (--bound < 0)
                return {1, 0};
            const int32_t sign = t.node(n, Node::sign);
            if (sign != 1 && sign != -1)
                return {1, 0};
            if (visit(n)) {
                *stopped = true;
                return {};
            }
            n = t.node(n, Node::next);
        } while (n != f);
    }
    return {};
}

// An end of a node excluded by the entry (starts there) and exit (ends there) rules, with the
// node's ends in loop order given.
bool excluded(int32_t end, double start, double finish, double p, double tol) {
    // Where two nodes meet, the point belongs to both. An entry rejects the node that starts there
    // and so takes the one ending there; an exit does the reverse, and the border run from exit to
    // entry then has whole nodes at both ends.
    return end == 1 ? std::fabs(p - start) <= tol : std::fabs(p - finish) <= tol;
}

// vcompg: the border node and parameter of a point of the cell's square.
Outcome place_point(int32_t cell, int32_t neighbour, int32_t end, const double* point, double tol,
                    Place* place) {
    TryTables& t = tables();
    const double u = point[0], v = point[1];
    // Candidate side lines with the point's parameter along each. The point (0, 0.4) gives the
    // first line at 0.4; the corner (1, 0) gives the second line at 0 and the third at 0.
    std::vector<std::pair<int32_t, double>> sides;
    if (std::fabs(u) <= tol)
        sides.emplace_back(t.side_lines[0], v);
    if (std::fabs(1.0 - u) <= tol)
        sides.emplace_back(t.side_lines[1], v);
    if (sides.size() < 2 && std::fabs(v) <= tol)
        sides.emplace_back(t.side_lines[2], u);
    if (sides.size() < 2 && std::fabs(1.0 - v) <= tol)
        sides.emplace_back(t.side_lines[3], u);
    for (const auto& [line, p] : sides) {
        bool found = false;
        Outcome o = each_node(
            cell,
            [&, line = line, p = p](int32_t n) {
                if (t.node(n, Node::side) != line)
                    return false;
                const double a = t.node_interval(n, 1), b = t.node_interval(n, 2);
                // Farther than the tolerance from both ends, so the node is split. With the
                // interval (0, 0.5) and tolerance 0.001, 0.3 cuts and 0.4995 does not.
                if (std::min(a, b) + tol < p && p < std::max(a, b) - tol) {
                    // The point may lie on this side line, but the node leads to another cell than
                    // the loop does; the search goes on.
                    if (shared_elsewhere(n, neighbour))
                        return false;
                    *place = {n, p, true};
                    return true;
                }
                // Close to an end the existing end is used without a cut, which avoids nodes
                // shorter than the tolerance.
                if (std::fabs(p - a) <= tol || std::fabs(p - b) <= tol) {
                    double s = 0.0, e = 0.0;
                    node_ends(n, &s, &e);
                    if (excluded(end, s, e, p, tol))
                        return false;
                    *place = {n, p, false};
                    return true;
                }
                return false;
            },
            &found);
        if (o.status != 0 || found)
            return o;
    }
    // No node was found through the side lines, so the point is projected onto the 2D curve of
    // each node in turn and the first one within the tolerance is taken.
    bool found = false;
    Outcome failure;
    Outcome o = each_node(
        cell,
        [&](int32_t n) {
            CurveBlock line;
            if (!read_curve(t.node(n, Node::side), 2, line)) {
                // The visitor can return just stop or go on, so a read failure travels through
                // this outer variable and is checked after the walk.
                failure = {1, 1};
                return true;
            }
            const int32_t two = 2;
            int32_t nsol = 1, st = 0;
            std::array<double, 1> params{};
            std::array<double, 2> foot{};
            double distance = 0.0;
            mcvpds(&two, &line.n, line.c.data(), point, &nsol, params.data(), foot.data(),
                   &distance, &st);
            if (st != 0 || nsol < 1 || distance > tol)
                return false;
            const double s = params[0];
            if (std::fabs(s) <= tol || std::fabs(s - 1.0) <= tol) {
                double a = 0.0, b = 1.0;
                if (t.node(n, Node::sign) == -1)
                    std::swap(a, b);
                if (excluded(end, a, b, s, tol))
                    return false;
                *place = {n, s, false};
                return true;
            }
            if (shared_elsewhere(n, neighbour))
                return false;
            *place = {n, s, true};
            return true;
        },
        &found);
    if (o.status != 0)
        return o;
    if (failure.status != 0)
        return failure;
    // The point is on no usable border node: the loop's end lies off the cell's border, which is
    // status 2.
    return found ? Outcome{} : Outcome{2, 0};
}

// vcompn: the end point in loop order of a passage's first inside piece (end 1, entry) or of its
// last piece (end 2, exit), and its place on the border.
Outcome place_end(int32_t p, int32_t end, int32_t cell, double tol, Place* place) {
    TryTables& t = tables();
    // The entry lies at the start of the first inside piece, the exit at the end of the last; the
    // neighbouring cell is that of the piece just outside the same end.
    const int32_t piece =
        end == 1 ? succ(t.passage(p, Passage::before)) : t.passage(p, Passage::last);
    const int32_t neighbour_piece = end == 1 ? t.passage(p, Passage::before) : succ(piece);
    // A piece without an edge covers its whole curve, matching the interval piece_element gives a
    // new edge.
    double lo = 0.0, hi = 1.0;
    if (const int32_t edge = t.piece(piece, Piece::edge); edge > 0)
        if (pile::read_real(edge, "DEB_PARAU", &lo) != 0 ||
            pile::read_real(edge, "FIN_PARAU", &hi) != 0)
            return {1, 1};
    // The first point returned is the one used, so the sign is reversed for the exit, which makes
    // the piece's end in loop order come first.
    const int32_t sign = end == 1 ? t.piece(piece, Piece::sign) : -t.piece(piece, Piece::sign);
    const int32_t two = 2;
    std::array<double, 2> first{}, second{};
    int32_t detail = 0, st = 0;
    vextdf(&t.piece(piece, Piece::curve2d), &sign, &lo, &hi, &two, first.data(), second.data(),
           &detail, &st);
    if (st != 0)
        return {1, 1};
    return place_point(cell, t.piece(neighbour_piece, Piece::cell), end, first.data(), tol, place);
}

// vcompw: every open passage's entry, then exit, placed and cut.
Outcome place_crossings(int32_t cell, double tol) {
    TryTables& t = tables();
    for (int32_t p = 1; p <= t.passage_count; ++p) {
        const int32_t before = t.passage(p, Passage::before);
        // A finished passage, or a loop wholly inside the cell, does not cross the border.
        if (before == 0 || before == t.passage(p, Passage::last))
            continue;
        for (int32_t end = 1; end <= 2; ++end) {
            Place place;
            if (Outcome o = place_end(p, end, cell, tol, &place); o.status != 0)
                return o;
            const int32_t neighbour = end == 1
                                          ? t.piece(before, Piece::cell)
                                          : t.piece(succ(t.passage(p, Passage::last)), Piece::cell);
            // The end number serves as the cut mode: an entry leaves place.node the part that ends
            // at the point, an exit the part that starts there. The node placed therefore stays
            // the right one after the cut.
            if (place.cut)
                if (Outcome o = cut_with_twin(place.node, place.parameter, end, neighbour);
                    o.status != 0)
                    return o;
            if (end == 1) {
                t.passage(p, Passage::entry) = place.node;
                // The passage number on the entry node is what stops a border walk and tells it
                // where to go on; exits carry no mark.
                t.node(place.node, Node::mark) = p;
            } else {
                t.passage(p, Passage::exit) = place.node;
            }
        }
    }
    return {};
}

// Moves a passage into a freed slot. Its entry node carries the old number and must be renamed
// too, or a border walk would lead to the wrong passage.
void renumber(int32_t from, int32_t to) {
    TryTables& t = tables();
    for (Passage f : {Passage::before, Passage::entry, Passage::last, Passage::exit})
        t.passage(to, f) = t.passage(from, f);
    if (const int32_t e = t.passage(to, Passage::entry); e > 0 && t.node(e, Node::mark) == from)
        t.node(e, Node::mark) = to;
}

// vcomp8: one merge of a passage entering where another leaves; false when none is found.
bool merge_once() {
    TryTables& t = tables();
    for (int32_t x = 1; x <= t.passage_count; ++x) {
        const int32_t ex = t.passage(x, Passage::entry);
        if (ex < 1 || t.passage(x, Passage::before) == 0)
            continue;
        // If passage y exits on the node that follows the entry of x, y leaves at the point where
        // x enters, and no border run lies between them.
        const int32_t following = t.node(ex, Node::next);
        for (int32_t y = 1; y <= t.passage_count; ++y) {
            if (y == x || t.passage(y, Passage::exit) != following ||
                t.passage(y, Passage::before) == 0)
                continue;
            const int32_t xb = t.passage(x, Passage::before), yl = t.passage(y, Passage::last);
            const int32_t xs = succ(xb);
            // Exchanges two successors. In a ring 1 to 6 with y being piece 1 and x being piece 4,
            // piece 3 now leads to 2 and 1 leads to 4: the inside stretch becomes 1, 4 and the
            // outside pieces 2, 3 form a ring of their own.
            t.piece(xb, Piece::next) = succ(yl);
            t.piece(yl, Piece::next) = xs;
            t.passage(y, Passage::last) = t.passage(x, Passage::last);
            t.passage(y, Passage::exit) = t.passage(x, Passage::exit);
            t.node(ex, Node::mark) = -1;
            // The merged passage lives on in y; the slot of x is filled with the last passage,
            // which may be y itself.
            const int32_t top = t.passage_count--;
            if (x != top)
                renumber(top, x);
            return true;
        }
    }
    return false;
}

// vcomp7 mode 2: from node n along the frontier to the first node whose mark is a passage
// number (n included); mode 1: round n's whole frontier back to n.
Outcome walk_border(int32_t mode, int32_t n, int32_t* last, int32_t* count) {
    TryTables& t = tables();
    // A limit against links that do not close, where neither a marked node nor the start would
    // ever be reached.
    const int64_t bound = static_cast<int64_t>(t.node_count) + t.piece_count;
    int32_t k = n, c = 1;
    while (mode == 2 ? t.node(k, Node::mark) <= 0 : t.node(k, Node::next) != n) {
        k = t.node(k, Node::next);
        if (k < 1 || ++c > bound)
            return {1, 0};
    }
    *last = k;
    *count = c;
    return {};
}

// vcompx: the faces of the remaining passages, walking passages and border runs.
Outcome assemble(int32_t cell) {
    // Each round builds one face: the pieces of a passage, the border run from its exit to the
    // next entry, that entry's passage, and so on until the walk is back at the first one.
    TryTables& t = tables();
    RunState& r = state();
    if (t.piece_count > t.limit())
        return {1, 0};
    for (;;) {
        int32_t p0 = 0;
        for (int32_t p = 1; p <= t.passage_count && p0 == 0; ++p)
            if (t.passage(p, Passage::before) != 0)
                p0 = p;
        if (p0 == 0)
            return {};
        std::vector<int32_t> used_passages;
        int32_t p = p0, first = succ(t.passage(p0, Passage::before));
        for (int32_t guard = 0;; ++guard) {
            // A face can use each passage once, so more steps than passages mean that the walk
            // does not return to its start.
            if (guard > t.passage_count)
                return {1, 0};
            used_passages.push_back(p);
            const int32_t last = t.passage(p, Passage::last);
            // Read before the links change below: this is where the loop goes on outside the cell
            // after leaving.
            const int32_t after = succ(last);
            const int32_t loop = t.piece(last, Piece::loop);
            int32_t n = 0;
            if (Outcome o = count_pieces(first, last, &n); o.status != 0)
                return o;
            if (Outcome o = grow_elements(r.elements + n); o.status != 0)
                return o;
            for (int32_t k = first, i = 0; i < n; ++i) {
                const int32_t next = succ(k);
                if (Outcome o = piece_element(k); o.status != 0)
                    return o;
                k = next;
            }
            int32_t entry = 0, run = 0;
            if (Outcome o = walk_border(2, t.passage(p, Passage::exit), &entry, &run);
                o.status != 0)
                return o;
            // Must be read before node_element, which clears the marks of the run's nodes, this
            // one included.
            const int32_t q = t.node(entry, Node::mark);
            if (q < 1 || q > t.passage_count || t.passage(q, Passage::before) == 0)
                return {1, 0};
            std::vector<int32_t> handed;
            bool twinless = false;
            for (int32_t k = t.passage(p, Passage::exit), i = 0; i < run; ++i) {
                const int32_t next = t.node(k, Node::next);
                int32_t edge = 0;
                // A node on the grid's border has no neighbouring cell, so nothing is handed over
                // there and the outside part of the loop may be left without a way round.
                if (t.node(k, Node::chain) != 0)
                    twinless = true;
                if (Outcome o = node_element(k, &edge); o.status != 0)
                    return o;
                if (t.node(k, Node::chain) == 0) {
                    int32_t piece = 0;
                    if (Outcome o = hand_over(k, edge, loop, &piece); o.status != 0)
                        return o;
                    handed.push_back(piece);
                }
                k = next;
            }
            // Remembers the cell of the free piece that follows; drive gives up if pieces on its
            // support are still free once this cell is done.
            if (twinless && after > 0 && t.piece(after, Piece::mark) == -1)
                r.stranded_cell = t.piece(after, Piece::cell);
            const int32_t qb = t.passage(q, Passage::before);
            // Saved before the link of qb is overwritten, since the next round starts from this
            // piece.
            const int32_t q_first = succ(qb);
            int32_t to = after;
            // The neighbours follow the run the other way, so the handed pieces are linked in
            // reverse. With pieces 11 and 12 handed over, 7 after the exit and 3 before the next
            // entry, the loop becomes 3, 12, 11, 7. With none handed over, 3 leads straight to 7.
            for (int32_t h : handed) {
                t.piece(h, Piece::next) = to;
                to = h;
            }
            t.piece(qb, Piece::next) = to;
            if (q == p0)
                break;
            p = q;
            first = q_first;
        }
        // Done after the walk and not during it, because returning to the first passage requires
        // that it still counts as open.
        for (int32_t u : used_passages)
            t.passage(u, Passage::before) = t.passage(u, Passage::last) = 0;
        if (Outcome o = write_face(cell); o.status != 0)
            return o;
    }
}

// The last piece and both border nodes stay 0 until the walk and place_crossings fill them in.
Outcome open_passage(int32_t before) {
    TryTables& t = tables();
    if (t.grow_passages() != 0)
        return {1, 3};
    const int32_t p = ++t.passage_count;
    t.passage(p, Passage::before) = before;
    t.passage(p, Passage::entry) = 0;
    t.passage(p, Passage::last) = 0;
    t.passage(p, Passage::exit) = 0;
    return {};
}

// The passage walk from a free start piece s of the cell's support.
Outcome walk_passages(int32_t s, int32_t support) {
    // Goes once round the loop of s, marks its inside pieces as used and records a passage for
    // each stretch inside the support. Inside is judged by support, not by cell number.
    TryTables& t = tables();
    auto inside = [&](int32_t k) { return piece_support(k) == support; };
    // The start piece may lie in the middle of a passage, so what comes before it is unknown until
    // the round is complete.
    if (Outcome o = open_passage(0); o.status != 0)
        return o;
    const int32_t p0 = t.passage_count;
    int32_t current = p0;
    set_piece_mark(s, 0);
    bool left = false;
    int32_t cur = s;
    for (int64_t steps = 1;; ++steps) {
        // A loop cannot have more pieces than the table, so a walk this long is not coming back to
        // s.
        if (steps > 2LL * t.piece_count)
            return {2, 0};
        const int32_t next = succ(cur);
        if (next < 1 || next > t.piece_count)
            return {1, 0};
        if (next == s)
            break;
        if (inside(cur) && !inside(next)) {
            t.passage(current, Passage::last) = cur;
            left = true;
        } else if (!inside(cur) && inside(next)) {
            if (Outcome o = open_passage(cur); o.status != 0)
                return o;
            current = t.passage_count;
        }
        if (inside(next) && t.piece(next, Piece::mark) != 0)
            set_piece_mark(next, 0);
        cur = next;
    }
    if (!inside(cur)) {
        t.passage(p0, Passage::before) = cur;
    } else if (left) {
        // The last passage opened runs on into the start piece, so the two are one. If pieces 1, 2
        // and 5 of a loop 1 to 5 are inside and the walk starts at 1, the first passage takes 4 as
        // its before and covers 5, 1, 2; the extra entry is dropped.
        t.passage(p0, Passage::before) = t.passage(current, Passage::before);
        --t.passage_count;
    } else {
        // The loop did not leave the support; before and last being equal is the sign for that,
        // and a single-piece loop ends here too.
        t.passage(p0, Passage::before) = t.passage(p0, Passage::last) = cur;
    }
    if (!inside(cur) && !left)
        return {1, 0};
    return {};
}

// One processed cell: its passages, crossings, merges and faces.
Outcome process_cell(int32_t cell, double tol, int32_t* marks) {
    TryTables& t = tables();
    // Cells count from 1, the caller's marks from 0.
    marks[cell - 1] = -1;
    bool all_closed = true;
    for (int32_t p = 1; p <= t.passage_count; ++p)
        all_closed = all_closed && t.passage(p, Passage::before) == t.passage(p, Passage::last);
    if (!all_closed) {
        if (Outcome o = grow_pieces(t.node_count, t.passage_count); o.status != 0)
            return o;
        // Each passage has two ends, and each may cut a node and its twin: at most four new nodes
        // per passage.
        if (t.make_room_for_nodes(4 * t.passage_count, t.node_count) != 0)
            return {1, 3};
        if (Outcome o = place_crossings(cell, tol); o.status != 0)
            return o;
        // Each merge removes one passage, so the loop ends.
        while (merge_once()) {
        }
    }
    // Passages that need no border run are finished first; assemble then walks between the ones
    // left open.
    for (int32_t p = 1; p <= t.passage_count; ++p)
        if (closes_by_itself(p))
            if (Outcome o = close_passage(p, cell); o.status != 0)
                return o;
    return assemble(cell);
}

// Processes cells until no piece is free. Pieces handed to a neighbour are free again, so a cell
// that had none before, or was already done, can still come up.
Outcome drive(double tol, int32_t* marks) {
    TryTables& t = tables();
    RunState& r = state();
    r.elements = 0;
    r.tolerance = tol;
    r.stranded_cell = 0;
    // A try starts with no hole placed, whatever an earlier one left in the flags.
    r.hole_used.assign(static_cast<std::size_t>(t.hole_count), false);
    const int32_t cells = t.cells.size() / cell_ints;
    build_free_index(cells);
    while (!r.free.cells.empty()) {
        const int32_t cell = *r.free.cells.begin();
        const int32_t support = support_of_cell(cell);
        t.passage_count = 0;
        for (;;) {
            // The walk marks each piece it meets on this support as used, so the set shrinks until
            // all loops crossing the cell have given up their passages.
            auto& set = r.free.by_support[support];
            if (set.empty())
                break;
            if (Outcome o = walk_passages(*set.begin(), support); o.status != 0)
                return o;
        }
        if (Outcome o = process_cell(cell, tol, marks); o.status != 0)
            return o;
        if (r.stranded_cell != 0 && has_free_piece(r.stranded_cell))
            return {2, 0};
        r.stranded_cell = 0;
    }
    // A hole left unflagged was inside no face of its cell, which makes the loops inconsistent.
    for (int32_t h = 1; h <= t.hole_count; ++h)
        if (!r.hole_used[static_cast<std::size_t>(h - 1)])
            return {2, 0};
    return {};
}

// The common exit of the routines: no try in progress gives status 1, touching nothing.
template <typename Body>
void run(std::string_view name, int32_t* detail, int32_t* status, Body&& body) noexcept {
    // This function is noexcept, so an exception leaving it would end the program; the body
    // therefore runs inside the guard.
    rt::guard_status(name, status, 1, [&] {
        const db::RoutineTrace trace(name);
        const db::StatusReport report(name, status);
        *status = 0;
        if (current_try() == nullptr) {
            *status = 1;
            return;
        }
        const Outcome o = body();
        // Detail is written when it is non-zero; otherwise the caller's value stays as it was.
        if (detail != nullptr && o.detail != 0)
            *detail = o.detail;
        *status = o.status;
    });
}

// Clears the index when vcompf ends, on an error return as well, so that later single steps do not
// work on an outdated one.
struct IndexScope {
    IndexScope() = default;
    IndexScope(const IndexScope&) = delete;
    IndexScope& operator=(const IndexScope&) = delete;
    ~IndexScope() { state().free = FreeIndex{}; }
};

} // namespace

// The return value tells whether the curves could be read, closes whether each element's end meets
// the next one's start. The last element is compared with the first, a single element with itself,
// and an empty buffer counts as closed. With tolerance 0.001 a gap of up to 0.002 passes. A try
// must be in progress.
bool buffered_frontier_closes(int32_t n, double tolerance, bool* closes) {
    // A loop end placed within the tolerance of a side and of a node end lies within twice the
    // tolerance of that node's end; anything farther is a loop left open.
    const double reach = 2.0 * tolerance;
    *closes = true;
    for (int32_t e = 0; e < n && *closes; ++e) {
        std::array<double, 2> end{}, start{};
        if (!element_end(e, false, end.data()) || !element_end((e + 1) % n, true, start.data()))
            return false;
        *closes = std::hypot(end[0] - start[0], end[1] - start[1]) <= reach;
    }
    return true;
}

} // namespace qrk::topology::trimmed

using namespace qrk::topology::trimmed;

extern "C" {

// The unnamed arguments are not used; what the run needs comes from the tables of the try.
void vcompf(const double* tolerance, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
            int32_t* marks, int32_t* detail, int32_t* status) {
    run("VCOMPF", detail, status, [&] {
        const IndexScope scope;
        return drive(*tolerance, marks);
    });
}

void vcompw(const int32_t* cell, const double* tolerance, int32_t* detail, int32_t* status) {
    run("VCOMPW", detail, status, [&] { return place_crossings(*cell, *tolerance); });
}

void vcompn(const int32_t* passage, const int32_t* end, const int32_t* cell,
            const double* tolerance, int32_t* node, double* parameter, int32_t* cut,
            int32_t* detail, int32_t* status) {
    // The three results are set on failure too, to those of an empty place: node 0, parameter 0
    // and no cut.
    run("VCOMPN", detail, status, [&] {
        Place place;
        const Outcome o = place_end(*passage, *end, *cell, *tolerance, &place);
        *node = place.node;
        *parameter = place.parameter;
        *cut = place.cut ? 1 : 0;
        return o;
    });
}

void vcompg(const int32_t* cell, const int32_t* neighbour, const int32_t* end, const double* point,
            const double* tolerance, int32_t* node, double* parameter, int32_t* cut,
            int32_t* detail, int32_t* status) {
    // As in vcompn, a failure leaves node 0, parameter 0 and no cut.
    run("VCOMPG", detail, status, [&] {
        Place place;
        const Outcome o = place_point(*cell, *neighbour, *end, point, *tolerance, &place);
        *node = place.node;
        *parameter = place.parameter;
        *cut = place.cut ? 1 : 0;
        return o;
    });
}

// Cuts the one node given; a twin is not cut with it, and the new node's link stays 0 unless the
// node lies on the grid's border.
void vcompe(const int32_t* node, const double* parameter, const int32_t* mode, int32_t* created,
            int32_t* status) {
    run("VCOMPE", nullptr, status, [&] { return cut_node(*node, *parameter, *mode, created); });
}

// Makes at most one merge per call; to merge all, repeat until merged comes back as 0.
void vcomp8(int32_t* merged, int32_t* status) {
    run("VCOMP8", nullptr, status, [&] {
        *merged = merge_once() ? 1 : 0;
        return Outcome{};
    });
}

void vcompq(const int32_t* passage, const int32_t* cell, int32_t* detail, int32_t* status) {
    run("VCOMPQ", detail, status, [&] { return close_passage(*passage, *cell); });
}

void vcompx(const int32_t* cell, int32_t* detail, int32_t* status) {
    run("VCOMPX", detail, status, [&] { return assemble(*cell); });
}

void vcomp7(const int32_t* mode, const int32_t* node, int32_t* last, int32_t* count,
            int32_t* status) {
    run("VCOMP7", nullptr, status, [&] {
        // Refused here because walk_border treats any mode other than 2 as mode 1.
        if (*mode != 1 && *mode != 2)
            return Outcome{1, 0};
        return walk_border(*mode, *node, last, count);
    });
}

void vcompt(const int32_t* from, const int32_t* to, int32_t* count, int32_t* status) {
    run("VCOMPT", nullptr, status, [&] { return count_pieces(*from, *to, count); });
}

void vcompa(const int32_t* piece, int32_t* detail, int32_t* status) {
    run("VCOMPA", detail, status, [&] { return piece_element(*piece); });
}

void vcompc(const int32_t* node, int32_t* edge, int32_t* detail, int32_t* status) {
    run("VCOMPC", detail, status, [&] { return node_element(*node, edge); });
}

// Leaves the new piece's next link unset, so the caller has to link it into its loop.
void vcompd(const int32_t* node, const int32_t* edge, const int32_t* loop, int32_t* piece,
            int32_t* status) {
    run("VCOMPD", nullptr, status, [&] { return hand_over(*node, *edge, *loop, piece); });
}

// Writes the face of the elements buffered so far, for instance by vcompa and vcompc, and then
// empties the buffer; the closing test uses the tolerance of the last vcompf run.
void vcomps(const int32_t* cell, int32_t* detail, int32_t* status) {
    run("VCOMPS", detail, status, [&] { return write_face(*cell); });
}

// Returns a passage's two stored pieces with the successor of each; a stored 0 gives 0 for its
// successor as well.
void vcompm(const int32_t* passage, int32_t* before, int32_t* last, int32_t* first, int32_t* after,
            int32_t* status) {
    run("VCOMPM", nullptr, status, [&] {
        TryTables& t = tables();
        *before = t.passage(*passage, Passage::before);
        *last = t.passage(*passage, Passage::last);
        *first = *before > 0 ? succ(*before) : 0;
        *after = *last > 0 ? succ(*last) : 0;
        return Outcome{};
    });
}

void vcompp(const int32_t* piece, int32_t* status) {
    run("VCOMPP", nullptr, status, [&] { return mark_used(*piece); });
}

void vcompo(const int32_t* nodes, const int32_t* passages, int32_t* detail, int32_t* status) {
    run("VCOMPO", detail, status, [&] { return grow_pieces(*nodes, *passages); });
}

void vcompj(const int32_t* count, int32_t* detail, int32_t* status) {
    run("VCOMPJ", detail, status, [&] { return grow_elements(*count); });
}

void vcompi(const int32_t* used, int32_t* detail, int32_t* status) {
    run("VCOMPI", detail, status, [&] { return grow_frontiers(*used); });
}

void vcompb(int32_t* detail, int32_t* status) {
    run("VCOMPB", detail, status, [&] { return grow_faces(); });
}
}
