// Point in a trimmed face and the 2D frontiers of faces, loops and patches.
#include "distance/frontiers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "eval/iso_curves.h"
#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/local_topology.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "platform/database/debug_lines.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/frontier.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

// A gap up to this size (0.1 in single precision) is bridged; a larger one marks a degenerate
// edge.
constexpr double gap_threshold = 0.10000000149011612;
// Stride, in coefficient pairs, of the blocks that classify allocates; it matches the 21 triples
// that block_room holds.
constexpr int32_t viepf1_kmax = 21;
// Room for one equation read before its sizes are checked against kmax.
constexpr std::size_t block_room = 3 * 21;

// A view of the caller's output arrays, passed by const reference although its pointers are
// written through. Option 1 asks for the 3D blocks, 2 for the 2D blocks, 3 for the prev and next
// links, 4 for the boxes and 5 for closing gaps. Pointers for options that are off may be null, as
// in classify. narc doubles as the running arc count while a frontier is built.
struct Arrays {
    int32_t kmax = 0;
    int32_t nmax = 0;
    const int32_t* opt = nullptr;
    int32_t* ord3 = nullptr;
    double* coef3 = nullptr;
    int32_t* ord2 = nullptr;
    double* coef2 = nullptr;
    int32_t* sense = nullptr;
    double* interv = nullptr;
    int32_t* prev = nullptr;
    int32_t* next = nullptr;
    double* arcbox = nullptr;
    double* box = nullptr;
    int32_t* narc = nullptr;

    bool on(int k) const { return opt[k - 1] == 1; }
    // Here arc counts from 0, unlike the numbers stored in prev and next. With kmax 21, arc 2
    // starts at entry 84. The cast makes the whole product wider than 32 bits where ptrdiff_t is.
    double* block2(int32_t arc) const {
        return coef2 + 2 * static_cast<std::ptrdiff_t>(kmax) * arc;
    }
    double* block3(int32_t arc) const {
        return coef3 + 3 * static_cast<std::ptrdiff_t>(kmax) * arc;
    }
};

void debug(std::string_view text) {
    eval::debug_text(text);
}

void debug_real(std::string_view text, double value) {
    if (nfndeb() != 0)
        swrdbr(text.data(), &value, static_cast<int>(text.size()));
}

// One end of an arc in a gap test: its 2D block, its sense and its interval, which the
// degenerate case shortens.
struct ArcEnd {
    int32_t n;
    const double* c;
    int32_t sense;
    // These point into interv for an arc already written, or to an Edge's own limits for one not
    // yet appended, so a shortening in close_gap reaches the values that are kept.
    double* t0;
    double* t1;
};

std::array<double, 2> point_at(const ArcEnd& a, double t) {
    const int32_t two = 2;
    std::array<double, 2> p{};
    mpocrb(&two, &a.n, a.c, &two, &t, p.data());
    return p;
}

// The end of a in the loop's direction and the start of b.
std::array<double, 2> end_of(const ArcEnd& a) {
    // Sense 1 runs from t0 to t1, so the end is at t1; any other sense counts as reversed. A
    // connection has sense 10 and would be taken as reversed, so build_loop passes only real edges
    // here.
    return point_at(a, a.sense == 1 ? *a.t1 : *a.t0);
}
std::array<double, 2> start_of(const ArcEnd& b) {
    // The mirror of end_of: a reversed arc starts at its upper limit t1.
    return point_at(b, b.sense == 1 ? *b.t0 : *b.t1);
}

// Appends a straight arc from p to q at the next free index. Returns 3, with nothing written, when
// the arrays are full.
int32_t insert_connection(const Arrays& f, const std::array<double, 2>& p,
                          const std::array<double, 2>& q) {
    const int32_t k = *f.narc;
    if (k + 1 > f.nmax)
        return 3;
    // 10 sets a connection apart from edges, whose sense is 1 or -1 in a frontier.
    f.sense[k] = 10;
    f.ord2[k] = 2;
    double* c = f.block2(k);
    // The block is p + t (q - p) over [0, 1]. For p = (1, 2) and q = (1.5, 2) it is 1, 2, 0.5, 0.
    c[0] = p[0];
    c[1] = p[1];
    c[2] = q[0] - p[0];
    c[3] = q[1] - p[1];
    f.interv[2 * k] = 0.0;
    f.interv[2 * k + 1] = 1.0;
    if (f.on(3)) {
        // Links are numbered from 1. The arc at index 3 is number 4, so its neighbours are 3 and
        // 5. build_loop corrects the links at the loop's two ends afterwards.
        f.prev[k] = k;
        f.next[k] = k + 2;
    }
    *f.narc = k + 1;
    return 0;
}

// Joins the end of a to the start of b. A distance within tolp needs nothing, and one up to
// gap_threshold gets a straight connection. Beyond that, both arcs are first shortened by tolp at
// the facing ends and then connected.
int32_t close_gap(const Arrays& f, const ArcEnd& a, const ArcEnd& b, double tolp) {
    const int32_t two = 2;
    std::array<double, 2> p = end_of(a), q = start_of(b);
    double d = 0.0;
    dsptpt(&two, p.data(), q.data(), &d);
    if (d <= gap_threshold) {
        if (d <= tolp)
            return 0;
        debug_real("VRDFRF: Insertion racc. droit, trou2D >", tolp);
        debug_real("VRDFRF: trou2D =", d);
        return insert_connection(f, p, q);
    }
    // Which limit moves depends on the sense, since the facing end is t1 of a forward arc and t0
    // of a reversed one. With tolp 0.01, a forward a over [0, 1] becomes [0, 0.99]. The clamp to
    // the other limit lets an arc shorter than tolp shrink to zero length but never invert.
    if (a.sense == 1)
        *a.t1 = std::max(*a.t1 - tolp, *a.t0);
    else
        *a.t0 = std::min(*a.t0 + tolp, *a.t1);
    // b moves at its start, so the limits are the opposite ones. In a loop of one edge, a and b
    // share the same interval, and both of its ends are drawn in.
    if (b.sense == 1)
        *b.t0 = std::min(*b.t0 + tolp, *b.t1);
    else
        *b.t1 = std::max(*b.t1 - tolp, *b.t0);
    // The connection must join the shortened arcs, so both points are evaluated again.
    p = end_of(a);
    q = start_of(b);
    debug("VRDFRF: Insertion racc. droit, carreau degenere");
    return insert_connection(f, p, q);
}

// k counts from 0. The limits point into interv, so close_gap can change an arc that is already
// stored.
ArcEnd written_arc(const Arrays& f, int32_t k) {
    return {f.ord2[k], f.block2(k), f.sense[k], &f.interv[2 * k], &f.interv[2 * k + 1]};
}

// The box step shared by both builders.
int32_t box_step(const Arrays& f, double tolp) {
    int32_t st = 0;
    mbtcbn(&f.kmax, &tolp, f.narc, f.interv, f.ord2, f.coef2, f.arcbox, f.box, &st);
    if (st != 0)
        return 1;
    const bool inside = std::all_of(f.box, f.box + 4, [](double v) { return std::fabs(v) <= 1.0; });
    if (inside) {
        // mbtcbn writes (umin, vmin, umax, vmax), and swapping the middle pair gives the (umin,
        // umax, vmin, vmax) order. For example (-0.5, -0.2, 0.5, 0.8) becomes (-0.5, 0.5, -0.2,
        // 0.8).
        std::swap(f.box[1], f.box[2]);
        return 0;
    }
    qrk::math::clamp_arc_boxes(f.arcbox, static_cast<std::size_t>(*f.narc), f.box);
    return 0;
}

// ---- Face builder ----

struct Edge {
    // One edge as read, held here until the gap before it is closed. Orders stay 0 for blocks that
    // the options do not ask for.
    int32_t curve = 0;
    int32_t image = 0;
    int32_t sense = 0;
    double t0 = 0.0;
    double t1 = 0.0;
    int32_t n2 = 0;
    int32_t n3 = 0;
    std::array<double, block_room> c2{};
    std::array<double, block_room> c3{};
};

// Reads an equation that must be of dimension d, of order 1 to kmax.
int32_t read_block(int32_t label, int32_t d, int32_t kmax, std::array<double, block_room>& area,
                   int32_t* n) {
    int32_t dim = 0, count = 0;
    const eval::BlockRead r = eval::read_curve_block(label, area, dim, count);
    if (r == eval::BlockRead::read_failed)
        return 500;
    // The dimension is tested before the size, so a block of the wrong dimension gives 4 even when
    // it is also too large. n is set only on success.
    if (dim != d || count < 1)
        return 4;
    // Two limits apply: kmax protects the caller's stride, while too_large means the local area
    // could not hold the block, which matters when kmax exceeds 21.
    if (count > kmax || r == eval::BlockRead::too_large)
        return 3;
    *n = count;
    return 0;
}

// The kind decides where an edge's data comes from: vlrdo2 supplies curve, image and orientation
// for a frontier, while a list's curves carry their own image and orientation.
enum class LoopKind { frontier, list };

struct Loop {
    int32_t label;
    LoopKind kind;
    // 1 to walk the edges in stored order, -1 to walk them backwards with their senses flipped.
    int32_t direction;
};

int32_t read_edge(const Loop& loop, int32_t i, Edge* e) {
    if (loop.kind == LoopKind::frontier) {
        int32_t orientation = 0;
        // vlrdo2 hands back no status, so the outputs start at 0 and are checked afterwards;
        // anything left unset fails the test.
        vlrdo2(&loop.label, &i, &orientation, &e->curve, &e->image);
        if (e->curve < 1 || e->image < 1 || (orientation != 1 && orientation != -1))
            return 500;
        // Reversing the face reverses each edge: a direction of -1 with an orientation of -1 gives
        // sense 1.
        e->sense = loop.direction * orientation;
    } else {
        if (pile::read_constituents(loop.label, i, 1, &e->curve) != 0 ||
            pile::read_int(e->curve, "IDEN_IMA1", &e->image) != 0 ||
            pile::read_int(e->curve, "COD_ORIEN", &e->sense) != 0)
            return 500;
    }
    return pile::read_limits(e->curve, &e->t0, &e->t1) == 0 ? 0 : 500;
}

// Stores the edge at index narc, then advances the count. Sense and interval are written whatever
// the options. read_block has already kept the orders within kmax, so the copies stay inside one
// arc's block.
int32_t append_edge(const Arrays& f, const Edge& e) {
    const int32_t k = *f.narc;
    if (k + 1 > f.nmax)
        return 3;
    if (f.on(1)) {
        f.ord3[k] = e.n3;
        std::copy_n(e.c3.begin(), 3 * e.n3, f.block3(k));
    }
    if (f.on(2)) {
        f.ord2[k] = e.n2;
        std::copy_n(e.c2.begin(), 2 * e.n2, f.block2(k));
    }
    f.sense[k] = e.sense;
    f.interv[2 * k] = e.t0;
    f.interv[2 * k + 1] = e.t1;
    if (f.on(3)) {
        f.prev[k] = k;
        f.next[k] = k + 2;
    }
    *f.narc = k + 1;
    return 0;
}

// Appends one loop after the arcs already stored, closing the gaps between consecutive edges when
// option 5 is on. An empty loop adds nothing and succeeds.
int32_t build_loop(const Arrays& f, const Loop& loop, double tolp) {
    int32_t n = 0;
    if (pile::read_int(loop.label, "NBR_CONST", &n) != 0)
        return 500;
    // An early refusal only. Earlier loops and connections also use up space, so append_edge and
    // insert_connection check again for each arc.
    if (n > f.nmax)
        return 3;
    if (n < 1)
        return 0;
    // narc runs on across loops, so the start of this one is kept for closing the loop and for its
    // links.
    const int32_t first = *f.narc;
    Edge e;
    for (int32_t step = 0; step < n; ++step) {
        // Clears what the previous edge left, so read_edge's tests on the labels cannot pass on
        // old values.
        e = Edge{};
        // With n = 4, direction -1 reads edges 4, 3, 2, 1.
        const int32_t i = loop.direction == 1 ? step + 1 : n - step;
        if (const int32_t st = read_edge(loop, i, &e); st != 0)
            return st;
        if (f.on(2))
            if (const int32_t st = read_block(e.image, 2, f.kmax, e.c2, &e.n2); st != 0)
                return st;
        if (f.on(1))
            if (const int32_t st = read_block(e.curve, 3, f.kmax, e.c3, &e.n3); st != 0)
                return st;
        // The gap is closed before the edge is appended, so that a connection lands between its
        // two neighbours. b refers to e, and append_edge then stores the limits as close_gap left
        // them. The 2D block is present because face_frontier refuses option 5 without option 2.
        if (f.on(5) && step > 0) {
            const ArcEnd b{e.n2, e.c2.data(), e.sense, &e.t0, &e.t1};
            if (const int32_t st = close_gap(f, written_arc(f, *f.narc - 1), b, tolp); st != 0)
                return st;
        }
        if (const int32_t st = append_edge(f, e); st != 0)
            return st;
    }
    // The last edge is joined back to the first; a connection made here becomes the loop's last
    // arc.
    if (f.on(5))
        if (const int32_t st =
                close_gap(f, written_arc(f, *f.narc - 1), written_arc(f, first), tolp);
            st != 0)
            return st;
    // Done after the closing step, because that may have added an arc. For a loop at indices 4 to
    // 7, next[7] becomes 5 and prev[4] becomes 8, which makes the links a ring.
    if (f.on(3)) {
        const int32_t last = *f.narc - 1;
        f.next[last] = first + 1;
        f.prev[first] = last + 1;
    }
    return 0;
}

int32_t face_frontier(int32_t entity, double tolp, const Arrays& f) {
    // Boxes and gaps are computed from the 2D blocks, so without option 2 only the 3D blocks, with
    // or without links, can be asked for.
    if (!f.on(2) && (!f.on(1) || f.on(4) || f.on(5))) {
        debug("VRDFRF: option non traitee");
        return 5;
    }
    *f.narc = 0;
    eval::Tag tag;
    if (eval::read_tag(entity, tag) != 0)
        return 500;
    // The loops are gathered before any edge is read, so a face whose frontiers cannot be listed
    // fails before an arc is written.
    std::vector<Loop> loops;
    if (tag.is("FAC")) {
        int32_t n = 0, direction = 0;
        if (pile::read_int(entity, "NBR_CONST", &n) != 0 ||
            pile::read_int(entity, "COD_ORIEN", &direction) != 0)
            return 500;
        // The value multiplies orientations and chooses the walking order, so only 1 and -1 are
        // accepted.
        if (direction != 1 && direction != -1)
            return 4;
        for (int32_t k = 1; k <= n; ++k) {
            int32_t frontier = 0;
            if (pile::read_constituents(entity, k, 1, &frontier) != 0)
                return 500;
            loops.push_back({frontier, LoopKind::frontier, direction});
        }
    } else if (tag.is("FRN")) {
        loops.push_back({entity, LoopKind::frontier, 1});
    } else if (tag.is("LCB") || tag.is("LST")) {
        int32_t depth = 0, st = 0, n = 0;
        vrddmh(&entity, &depth, &st);
        if (st != 0)
            return 500;
        // Depth 2 is a list of lists, each inner list being one loop; at any other depth the
        // entity itself is taken as a single loop.
        if (depth == 2) {
            if (pile::read_int(entity, "NBR_CONST", &n) != 0)
                return 500;
            for (int32_t k = 1; k <= n; ++k) {
                int32_t list = 0;
                if (pile::read_constituents(entity, k, 1, &list) != 0)
                    return 500;
                loops.push_back({list, LoopKind::list, 1});
            }
        } else {
            loops.push_back({entity, LoopKind::list, 1});
        }
    } else {
        debug("VRDFRF: Type non traite ");
        return 2;
    }
    for (const Loop& loop : loops)
        if (const int32_t st = build_loop(f, loop, tolp); st != 0)
            return st;
    // The boxes are computed once, over the arcs of all the loops together.
    return f.on(4) ? box_step(f, tolp) : 0;
}

// Adds a debug line for statuses 3, 4 and 500, which can arise at several places below. Statuses 2
// and 5 are logged where they are found.
int32_t face_builder(int32_t entity, double tolp, const Arrays& f) {
    const int32_t st = face_frontier(entity, tolp, f);
    if (st == 3)
        debug("VRDFRF: Dimension insuffisante / arg d entree ");
    else if (st == 4)
        debug("VRDFRF: Structure invalide");
    else if (st == 500)
        debug("VRDFRF: erreur dans acces aux structures MG");
    return st;
}

// ---- Patch builder ----

struct Side {
    // code 1 fixes u and code 2 fixes v, as straight_side reads it. prev and next are arc numbers
    // counted from 1.
    int32_t code;
    int32_t sense;
    int32_t prev;
    int32_t next;
};
// The sides go round the rectangle: v start with u rising, u end with v rising, v end with u
// falling, u start with v falling. The two -1 senses make the last two run backwards along their
// parameter, so each side ends where the next begins.
constexpr std::array<Side, 4> sides{{{2, 1, 4, 2}, {1, 1, 1, 3}, {2, -1, 2, 4}, {1, -1, 3, 1}}};

// Copies an iso curve's block of dimension d into an arc's block; 3 above kmax.
int32_t copy_block(int32_t label, int32_t d, int32_t kmax, int32_t* order, double* target) {
    std::array<double, block_room> area{};
    int32_t dim = 0, count = 0;
    const eval::BlockRead r = eval::read_curve_block(label, area, dim, count);
    // Unlike read_block, a wrong dimension gives 500 here, the same as a failed read. order and
    // target are written only on success.
    if (r == eval::BlockRead::read_failed || dim != d || count < 1)
        return 500;
    if (count > kmax || r == eval::BlockRead::too_large)
        return 3;
    *order = count;
    std::copy_n(area.begin(), d * count, target);
    return 0;
}

// Side k of the parameter rectangle (v start, u end, v end, u start) when only its plane curve is
// asked (option 2 without option 1): the plane curve an iso curve carries, (c, s) for a fixed u = c
// and (s, c) for a fixed v = c over the other parameter's limits, written without making the iso
// curve, so that classifying points against a patch leaves no record in the pile.
int32_t straight_side(const std::array<double, 4>& fixed, int32_t k, const Arrays& f) {
    const bool fixed_u = sides[k].code == 1;
    // A straight line takes two coefficients, so the stride must hold at least two.
    if (f.kmax < 2)
        return 3;
    double* c = f.block2(k);
    // fixed is ordered like the sides: v start, u end, v end, u start. For u in [2, 5] and v in
    // [0, 3] it is {0, 5, 3, 2}. Side 1 then has coefficients 5, 0, 0, 1 over [0, 3], and side 2
    // has 0, 3, 1, 0 over [2, 5].
    const double value = fixed[static_cast<std::size_t>(k)];
    c[0] = fixed_u ? value : 0.0;
    c[1] = fixed_u ? 0.0 : value;
    c[2] = fixed_u ? 0.0 : 1.0;
    c[3] = fixed_u ? 1.0 : 0.0;
    f.ord2[k] = 2;
    f.interv[2 * k] = fixed_u ? fixed[0] : fixed[3];
    f.interv[2 * k + 1] = fixed_u ? fixed[2] : fixed[1];
    f.sense[k] = sides[k].sense;
    if (f.on(3)) {
        f.prev[k] = sides[k].prev;
        f.next[k] = sides[k].next;
    }
    return 0;
}

int32_t patch_frontier(int32_t entity, double tolp, const Arrays& f) {
    // Boxes need the 2D blocks, as in face_frontier, but the refusal is status 4 here rather than
    // 5.
    if (!f.on(2) && (!f.on(1) || f.on(4))) {
        debug("VRDFRC: option non traitee ");
        return 4;
    }
    eval::Tag tag;
    if (eval::read_tag(entity, tag) != 0)
        return 500;
    if (!tag.is("ECA") && !tag.is("CAL") && !tag.is("CAR")) {
        debug("VRDFRC: type non traite ");
        return 2;
    }
    *f.narc = 4;
    // The values for an ECA, which is given the unit square; for the other types all four are read
    // over. The order must match sides, because index k selects both the side and its fixed value.
    std::array<double, 4> fixed{0.0, 1.0, 1.0, 0.0};
    if (!tag.is("ECA") && (pile::read_real(entity, "DEB_PARAV", &fixed[0]) != 0 ||
                           pile::read_real(entity, "FIN_PARAU", &fixed[1]) != 0 ||
                           pile::read_real(entity, "FIN_PARAV", &fixed[2]) != 0 ||
                           pile::read_real(entity, "DEB_PARAU", &fixed[3]) != 0))
        return 500;
    for (int32_t k = 0; k < 4; ++k) {
        // Without the 3D block no iso curve is needed. With it, both blocks and the limits are
        // taken from the same iso curve, through its image for the 2D one.
        if (!f.on(1)) {
            if (const int32_t s = straight_side(fixed, k, f); s != 0)
                return s;
            continue;
        }
        int32_t iso = 0, st = 0;
        vexis1(&entity, &sides[k].code, &fixed[k], &iso, &st);
        if (st != 0)
            return 1;
        if (f.on(1))
            if (const int32_t s = copy_block(iso, 3, f.kmax, &f.ord3[k], f.block3(k)); s != 0)
                return s;
        if (f.on(2)) {
            int32_t image = 0;
            if (pile::read_int(iso, "IDEN_IMA1", &image) != 0)
                return 500;
            if (const int32_t s = copy_block(image, 2, f.kmax, &f.ord2[k], f.block2(k)); s != 0)
                return s;
        }
        if (pile::read_limits(iso, &f.interv[2 * k], &f.interv[2 * k + 1]) != 0)
            return 500;
        f.sense[k] = sides[k].sense;
        if (f.on(3)) {
            f.prev[k] = sides[k].prev;
            f.next[k] = sides[k].next;
        }
    }
    return f.on(4) ? box_step(f, tolp) : 0;
}

// ---- Driver and point classification ----

int32_t arc_count(int32_t entity, int32_t* loops, int32_t* arcs) {
    // A patch counts as one loop of four arcs without reading its structure; for a face the edges
    // of all its frontiers are added up. loops and arcs are set only on success.
    eval::Tag tag;
    if (eval::read_tag(entity, tag) != 0)
        return 500;
    if (tag.is("CAR") || tag.is("CAL") || tag.is("ECA")) {
        *loops = 1;
        *arcs = 4;
        return 0;
    }
    if (!tag.is("FAC")) {
        if (nfndeb() >= 3)
            swrdbg("Type d entite non reconnue", 26);
        return 6349;
    }
    int32_t n = 0, total = 0;
    if (pile::read_int(entity, "NBR_CONST", &n) != 0)
        return 500;
    for (int32_t k = 1; k <= n; ++k) {
        int32_t frontier = 0, m = 0;
        if (pile::read_constituents(entity, k, 1, &frontier) != 0 ||
            pile::read_int(frontier, "NBR_CONST", &m) != 0)
            return 500;
        total += m;
    }
    *loops = n;
    *arcs = total;
    return 0;
}

// Chooses the builder from the entity's tag and calls it through its exported entry, so that the
// builder's own trace and status report apply. The builder's status is returned unchanged.
int32_t frontier_driver(int32_t entity, double tolp, const Arrays& f) {
    eval::Tag tag;
    if (eval::read_tag(entity, tag) != 0) {
        debug("VRDF2D: erreur dans acces aux structures MG");
        return 500;
    }
    if (tag.is("CAR") || tag.is("CAL") || tag.is("ECA")) {
        // The patch builder writes 4 arcs whatever the arrays hold.
        if (f.nmax < 4)
            return 3;
        int32_t st = 0;
        vrdfrc(&entity, &tolp, &f.kmax, f.opt, f.ord3, f.coef3, f.ord2, f.coef2, f.sense, f.interv,
               f.prev, f.next, f.arcbox, f.box, f.narc, &st);
        return st;
    }
    if (tag.is("FAC") || tag.is("FRN") || tag.is("LCB") || tag.is("LST")) {
        int32_t st = 0;
        vrdfrf(&entity, &tolp, &f.kmax, &f.nmax, f.opt, f.ord3, f.coef3, f.ord2, f.coef2, f.sense,
               f.interv, f.prev, f.next, f.arcbox, f.box, f.narc, &st);
        return st;
    }
    debug("VRDF2D: Type non traite");
    return 2;
}

// Locates npt points against a face or patch: counts the arcs, allocates for the worst case,
// builds the 2D frontier, computes the arc boxes and runs siepf1, which receives pos directly. The
// same tolerance serves for gaps, boxes and the point test.
int32_t classify(int32_t face, int32_t npt, const double* uv, int32_t* pos) {
    if (npt < 0 || npt > viepf1_max_points) {
        debug("VIEPF1 : Probleme issu de : SIEPF1");
        return 14;
    }
    double tolp = 0.0;
    if (tol::read_real("DDPARNUL", &tolp) != 0) {
        debug("VIEPF1 : Probleme dans un sous-programme appele");
        return 15;
    }
    constexpr std::string_view read_failed = "VIEPF1 : Pb de lecture en Z.T. volumique.";
    int32_t loops = 0, arcs = 0, st = 0;
    // Besides sizing the arrays, this limits the entity to faces and patches, since arc_count
    // refuses the other types that frontier_driver would accept.
    vrdnar(&face, &loops, &arcs, &st);
    eval::Tag tag;
    if (st != 0 || eval::read_tag(face, tag) != 0) {
        debug(read_failed);
        return 500;
    }
    // A face gets room for one straight connection per edge.
    const int32_t n = tag.is("FAC") ? 2 * arcs : arcs;
    db::WorkArray<double> interv(2 * n), arcbox(6 * n), coef(2 * viepf1_kmax * n);
    // Orders fill the first half and senses the second, starting at index n, because siepf1 takes
    // both in one array.
    db::WorkArray<int32_t> orders(2 * n);
    if (interv.status() != 0 || orders.status() != 0 || arcbox.status() != 0 ||
        coef.status() != 0) {
        debug("VIEPF1 : Probleme issu de : CRRQST");
        return 600;
    }
    // No box step: its boxes are clamped to [-1, 1]^2 and may miss the arc they stand for, so
    // the point test gets the arcs' own boxes.
    const std::array<int32_t, 5> opt{0, 1, 0, 0, 1};
    std::array<double, 4> box{};
    int32_t narc = 0;
    const int32_t kmax = viepf1_kmax;
    // The null pointers belong to options 1 and 3, which are off, so the 3D blocks and links are
    // not written.
    vrdfr0(&face, &tolp, &kmax, &n, opt.data(), nullptr, nullptr, orders.data(), coef.data(),
           orders.data() + n, interv.data(), nullptr, nullptr, arcbox.data(), box.data(), &narc,
           &st);
    if (st != 0) {
        debug(read_failed);
        return 500;
    }
    // siepf1 expects the senses right after narc orders, but they were written from index n. With
    // n = 8 and narc = 5, entries 8 to 12 move to 5 to 9. Copying upwards is correct although the
    // ranges overlap, since each entry is read before it is overwritten.
    if (narc > 0 && narc < n)
        for (int32_t k = 0; k < narc; ++k)
            orders[narc + k] = orders[n + k];
    // Fills arcbox for the arcs as built, connections included. The overall box is not passed on,
    // so its component order does not matter here.
    mbtcbn(&kmax, &tolp, &narc, interv.data(), orders.data(), coef.data(), arcbox.data(),
           box.data(), &st);
    if (st != 0) {
        debug(read_failed);
        return 500;
    }
    const int32_t two = 2;
    siepf1(&kmax, &narc, coef.data(), interv.data(), orders.data(), arcbox.data(), &two, &npt, uv,
           &tolp, pos, &st);
    if (st != 0) {
        debug("VIEPF1 : Probleme issu de : SIEPF1");
        return 14;
    }
    return 0;
}

Arrays arrays(const int32_t* kmax, int32_t nmax, const int32_t* opt, int32_t* ord3, double* coef3,
              int32_t* ord2, double* coef2, int32_t* sense, double* interv, int32_t* prev,
              int32_t* next, double* arcbox, double* box, int32_t* narc) {
    // The values are matched to the fields of Arrays by position, so this list must change
    // together with that declaration. Swapping two pointers of the same type would still compile.
    return {*kmax, nmax,   opt,  ord3, coef3,  ord2, coef2,
            sense, interv, prev, next, arcbox, box,  narc};
}

} // namespace
} // namespace qrk::distance

using namespace qrk;
using namespace qrk::distance;

extern "C" {

// Status 14 is a point count out of range or a failed point test, 15 an unreadable tolerance, 500
// a frontier that could not be read or built, and 600 a refused work area.
void viepf1(const int32_t* face, const int32_t* npt, const double* uv, int32_t* pos,
            int32_t* status) {
    rt::guard_status("VIEPF1", status, 600, [&] {
        const eval::LevelTrace trace("VIEPF1", 1);
        const db::StatusReport report("VIEPF1", status, true);
        *status = 0;
        *status = classify(*face, *npt, uv, pos);
    });
}

void vrdnar(const int32_t* entity, int32_t* loops, int32_t* arcs, int32_t* status) {
    rt::guard_status("VRDNAR", status, 500, [&] {
        const eval::LevelTrace trace("VRDNAR", 3);
        const db::StatusReport report("VRDNAR", status);
        *status = 0;
        *status = arc_count(*entity, loops, arcs);
    });
}

// The caller's arrays must hold nmax arcs, with blocks of stride kmax. A patch needs nmax of at
// least 4, and a face may need room for connections as well as edges when option 5 is on.
void vrdfr0(const int32_t* entity, const double* tolp, const int32_t* kmax, const int32_t* nmax,
            const int32_t* opt, int32_t* ord3, double* coef3, int32_t* ord2, double* coef2,
            int32_t* sense, double* interv, int32_t* prev, int32_t* next, double* arcbox,
            double* box, int32_t* narc, int32_t* status) {
    rt::guard_status("VRDFR0", status, 500, [&] {
        const db::RoutineTrace trace("VRDFR0");
        const db::StatusReport report("VRDFR0", status);
        *status = 0;
        *status = frontier_driver(*entity, *tolp,
                                  arrays(kmax, *nmax, opt, ord3, coef3, ord2, coef2, sense, interv,
                                         prev, next, arcbox, box, narc));
    });
}

void vrdfrf(const int32_t* entity, const double* tolp, const int32_t* kmax, const int32_t* nmax,
            const int32_t* opt, int32_t* ord3, double* coef3, int32_t* ord2, double* coef2,
            int32_t* sense, double* interv, int32_t* prev, int32_t* next, double* arcbox,
            double* box, int32_t* narc, int32_t* status) {
    rt::guard_status("VRDFRF", status, 500, [&] {
        const db::RoutineTrace trace("VRDFRF");
        const db::StatusReport report("VRDFRF", status);
        *status = face_builder(*entity, *tolp,
                               arrays(kmax, *nmax, opt, ord3, coef3, ord2, coef2, sense, interv,
                                      prev, next, arcbox, box, narc));
    });
}

// Takes no nmax: the arrays must hold four arcs, which frontier_driver checks before calling.
// Option 5 is not looked at, since the four sides already meet at the corners.
void vrdfrc(const int32_t* entity, const double* tolp, const int32_t* kmax, const int32_t* opt,
            int32_t* ord3, double* coef3, int32_t* ord2, double* coef2, int32_t* sense,
            double* interv, int32_t* prev, int32_t* next, double* arcbox, double* box,
            int32_t* narc, int32_t* status) {
    rt::guard_status("VRDFRC", status, 500, [&] {
        const db::RoutineTrace trace("VRDFRC");
        const db::StatusReport report("VRDFRC", status, true);
        *status = patch_frontier(*entity, *tolp,
                                 arrays(kmax, 4, opt, ord3, coef3, ord2, coef2, sense, interv, prev,
                                        next, arcbox, box, narc));
    });
}
}
