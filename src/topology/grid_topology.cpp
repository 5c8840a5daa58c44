// Grid topology: local faces, frontiers, shared and single edges and the envelope of a grid of
// patches; the edge-use counter.
#include "topology/grid_topology.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "eval/pile_access.h"
#include "pile/context_read.h"
#include "pile/lists.h"
#include "pile/local_topology.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/topology_support.h"
#include "platform/math/vector.h"
#include "platform/runtime/arguments.h"
#include "platform/runtime/entry_barrier.h"
#include "topology/edge_coding.h"
#include "topology/equation_reads.h"
#include "topology/local_walk.h"

namespace qrk::topology {
namespace {

constexpr int32_t shared_code = 22;
constexpr int32_t border_code = 23;

// The sides of a patch, in the order of the side lines vlwiso writes.
enum Side { u0 = 0, u1 = 1, v0 = 2, v1 = 3 };

// Iso direction and fixed value of a side (1 fixes u, 2 fixes v).
constexpr std::array<std::array<int32_t, 2>, 4> side_iso{{{1, 0}, {1, 1}, {2, 0}, {2, 1}}};

// One step of a walk round a patch: the side taken and whether it is followed with its parameter
// (1) or against it (-1).
struct ElementOrder {
    Side side;
    int32_t sign;
};
// In (u, v) the walk goes (0, 0) to (1, 0) on v0, up to (1, 1) on u1, back to (0, 1) on v1
// reversed, and down to (0, 0) on u0 reversed. Each side must start where the previous one ends,
// so a sign cannot change without its place in the order.
constexpr std::array<ElementOrder, 4> counter_clockwise{{{v0, 1}, {u1, 1}, {v1, -1}, {u0, -1}}};
// The same loop the other way: (0, 0), (0, 1), (1, 1), (1, 0) and back, so each side has the
// opposite sign to the one it has above.
constexpr std::array<ElementOrder, 4> clockwise{{{u0, 1}, {v1, 1}, {u1, -1}, {v0, -1}}};

bool debug_on() {
    return nfndeb() != 0;
}

void record(int32_t code, std::vector<double> reals, std::vector<int32_t> ints) {
    const auto nr = static_cast<int32_t>(reals.size()), ni = static_cast<int32_t>(ints.size());
    migesd(&code, &nr, reals.data(), &ni, ints.data());
}

// Writes the iso curve of a side and, when edge is not null, an edge over its whole interval [0,
// 1]. With a null edge the code is not used: element_table stops at the curve because it cannot
// yet tell a shared side from a border.
int32_t write_iso_edge(const PatchBlock& patch, Side side, int32_t code, int32_t* curve_label,
                       int32_t* edge) {
    CurveBlock iso;
    iso_curve(patch, side_iso[side][0], side_iso[side][1], iso);
    const int32_t three = 3;
    int32_t st = 0;
    vwrecb(&three, &iso.n, iso.c.data(), curve_label, &st);
    if (st != 0 || *curve_label <= 0)
        return 1;
    if (edge == nullptr)
        return 0;
    const double lo = 0.0, hi = 1.0;
    vlware(&code, curve_label, &lo, &hi, edge);
    return *edge > 0 ? 0 : 1;
}

// The work tables of one grid build: per patch p (0-based, grid order) its index entry at 2 p
// (first element position 12 p + 1, count 4) and its four elements (sign, edge or minus its
// iso curve while it has none, side line) at 12 p.
struct Grid {
    // The product is formed in 64 bits, so it cannot overflow before sizes_fit has judged the two
    // sizes.
    Grid(int32_t nu_, int32_t nv_, const int32_t* patches_)
        : nu(nu_), nv(nv_), n(static_cast<int64_t>(nu_) * nv_), patches(patches_) {}

    int32_t nu, nv;
    int64_t n;
    const int32_t* patches;
    // Optional because their lengths are known to be valid only after sizes_fit; build_grid
    // creates them then, and they live as long as the Grid.
    std::optional<db::WorkArray<int32_t>> face_table, element_table, index_table;
};

// The grid sizes a build takes: its tables' sizes stay within 32 bits.
bool sizes_fit(int32_t nu, int32_t nv) {
    // Twelve integers per patch is the largest table, so the limit is 2147483647 / 12 = 178956970
    // patches. Below it nu * nv, 12 * p and the 1-based positions all fit in 32 bits, which the
    // loops of the steps rely on.
    return nu >= 1 && nv >= 1 && static_cast<int64_t>(nu) * nv <= INT32_MAX / 12;
}

int32_t rank(int32_t nu, int32_t i, int32_t j) {
    // Takes 1-based column and row and gives a 0-based rank: with nu = 3, column 2 of row 2 gives
    // 3 + 1 = 4.
    return (j - 1) * nu + (i - 1);
}

// Whether the iso curves of two patch sides agree at five parameters within the tolerance.
int32_t sides_agree(double tolerance, int32_t a, Side sa, int32_t b, Side sb, bool* agree) {
    // The return value tells only whether the test could be made; the answer itself is in *agree,
    // which is not set when a patch cannot be read.
    PatchBlock pa, pb;
    if (!read_patch(a, pa) || !read_patch(b, pb))
        return 1;
    CurveBlock ca, cb;
    iso_curve(pa, side_iso[sa][0], side_iso[sa][1], ca);
    iso_curve(pb, side_iso[sb][0], side_iso[sb][1], cb);
    if (ca.n < 1 || cb.n < 1)
        return 1;
    const int32_t three = 3;
    *agree = true;
    // Both curves are evaluated at the same t, so two sides with the same shape but opposite
    // directions disagree. A distance equal to the tolerance still agrees, and the first larger
    // one ends the test.
    for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        std::array<double, 3> p{}, q{};
        mpocrb(&three, &ca.n, ca.c.data(), &three, &t, p.data());
        mpocrb(&three, &cb.n, cb.c.data(), &three, &t, q.data());
        double d = 0.0;
        dsptpt(&three, p.data(), q.data(), &d);
        if (d > tolerance) {
            *agree = false;
            return 0;
        }
    }
    return 0;
}

// Side lines, then per patch its four elements with their iso curves, edges still unmade.
int32_t element_table(int32_t orientation, int32_t nu, int32_t nv, const int32_t* patches,
                      int32_t* lines, int32_t* elements, int32_t* index, int32_t* detail) {
    int32_t st = 0;
    // The four side lines are written once and shared by all patches, which lets find_element
    // recognise a side by comparing labels.
    vlwiso(lines, &st);
    if (st != 0) {
        *detail = 2;
        return 1;
    }
    const auto& order = orientation > 0 ? counter_clockwise : clockwise;
    for (int32_t p = 0; p < nu * nv; ++p) {
        PatchBlock patch;
        if (!read_patch(patches[p], patch)) {
            *detail = 1;
            return 1;
        }
        // Patch 2 gets first position 25, the 1-based place of elements[24].
        index[2 * p] = 12 * p + 1;
        index[2 * p + 1] = 4;
        for (int32_t e = 0; e < 4; ++e) {
            int32_t curve = 0;
            if (write_iso_edge(patch, order[e].side, 0, &curve, nullptr) != 0) {
                *detail = 2;
                return 1;
            }
            elements[12 * p + 3 * e] = order[e].sign;
            // The minus sign marks a side that has a curve but no edge yet. The edge step replaces
            // it with a positive edge label, and the frontiers are built from these slots
            // afterwards.
            elements[12 * p + 3 * e + 1] = -curve;
            elements[12 * p + 3 * e + 2] = lines[order[e].side];
        }
    }
    return 0;
}

// The element (0-based) of patch p whose side line is line; -1 when there is none.
int32_t find_element(const int32_t* index, const int32_t* elements, int32_t p, int32_t line) {
    // The second bound keeps the search inside the 12 integers of patch p even if its index entry
    // holds a count above 4.
    for (int32_t e = 0; e < index[2 * p + 1] && e < 4; ++e)
        if (elements[12 * p + 3 * e + 2] == line)
            return e;
    return -1;
}

// Whether a 3D curve lies on side sb (u = 0 or v = 0) of a patch within the tolerance.
int32_t coincide(double tolerance, int32_t curve_label, int32_t patch_label, Side sb,
                 double* deviation, int32_t* match, int32_t* detail) {
    // Only the two sides at parameter 0 have a line below. The pairs built in edges meet this by
    // naming u0 or v0 as their second side.
    if (sb != u0 && sb != v0)
        return 1;
    PatchBlock patch;
    CurveBlock curve;
    if (!read_patch(patch_label, patch) || !read_curve(curve_label, 3, curve)) {
        *detail = 1;
        return 1;
    }
    // Each line is two 2D coefficients, constant then linear: (0, 0) and (0, 1) give u = 0, v = t,
    // while (0, 0) and (1, 0) give u = t, v = 0.
    const std::array<double, 4> line_u{0, 0, 0, 1}, line_v{0, 0, 1, 0};
    const std::array<double, 2> unit{0.0, 1.0};
    const int32_t two = 2;
    int32_t code = 2, st = 0;
    mcohe1(&patch.nu, &curve.n, curve.c.data(), unit.data(), &two,
           (sb == u0 ? line_u : line_v).data(), unit.data(), &patch.nu, &patch.nv, patch.c.data(),
           &code, &tolerance, deviation, match, &st);
    return st != 0 ? 1 : 0;
}

// The 3D iso curve of an element: minus its slot while it has no edge, else its edge's curve.
int32_t element_curve(int32_t slot) {
    int32_t curve = 0;
    if (slot < 0)
        return -slot;
    // A failed read gives 0, which is no curve label.
    return pile::read_int(slot, "IDEN_EQUA", &curve) == 0 ? curve : 0;
}

// The edges: one shared edge (22) for each pair of neighbouring sides that coincide, the seams
// of a closed grid included, then a border edge (23) for every element still without one.
int32_t edges(double tolerance, int32_t nu, int32_t nv, const int32_t* patches, bool closed_u,
              bool closed_v, const int32_t* lines, const int32_t* index, int32_t* elements,
              int32_t* detail) {
    struct Pair {
        int32_t pa;
        Side sa;
        int32_t pb;
        Side sb;
    };
    // The far side (u1 or v1) of one patch is paired with the near side (u0 or v0) of the next,
    // the order vgril8 requires. A side enters at most one pair, so no edge set by one pair is
    // replaced by another.
    std::vector<Pair> pairs;
    for (int32_t j = 1; j <= nv; ++j)
        for (int32_t i = 2; i <= nu; ++i)
            pairs.push_back({rank(nu, i - 1, j), u1, rank(nu, i, j), u0});
    for (int32_t i = 1; i <= nu; ++i)
        for (int32_t j = 2; j <= nv; ++j)
            pairs.push_back({rank(nu, i, j - 1), v1, rank(nu, i, j), v0});
    // The last column meets the first. With nu = 1 both ranks are the same patch, whose u1 and u0
    // are still two separate elements, so the face meets itself along one edge.
    if (closed_u)
        for (int32_t j = 1; j <= nv; ++j)
            pairs.push_back({rank(nu, nu, j), u1, rank(nu, 1, j), u0});
    if (closed_v)
        for (int32_t i = 1; i <= nu; ++i)
            pairs.push_back({rank(nu, i, nv), v1, rank(nu, i, 1), v0});
    double largest = 0.0;
    for (const Pair& pair : pairs) {
        int32_t ea = 0, eb = 0, st = 0;
        // vgril6 and vgril8 count patches and sides from 1: u0 and v0 become 1 and 3, the two
        // values vgril8 accepts.
        const int32_t pa = pair.pa + 1, pb = pair.pb + 1, sa = pair.sa + 1, sb = pair.sb + 1;
        vgril6(index, elements, lines, &pa, &sa, &ea, &st);
        if (st == 0)
            vgril6(index, elements, lines, &pb, &sb, &eb, &st);
        // A side not found in the table is no failure of the build; the pair is passed over and
        // its sides are left to the border loop.
        if (st != 0)
            continue;
        // The first patch's curve is tested against the second patch and, on a match, carries the
        // shared edge. ea counts from 1, hence the - 1.
        const int32_t curve = element_curve(elements[12 * pair.pa + 3 * (ea - 1) + 1]);
        double deviation = 0.0;
        int32_t match = 0;
        vgril8(&tolerance, &curve, &patches[pair.pb], &sb, &deviation, &match, detail, &st);
        if (st != 0)
            return 1;
        // Taken before the match is looked at, so pairs that turn out not to coincide count too.
        // The value feeds the debug record and decides nothing.
        largest = std::max(largest, deviation);
        // Neighbours with a gap are allowed: both slots stay negative and each side gets its own
        // border edge below.
        if (match != 1)
            continue;
        int32_t edge = 0;
        const double lo = 0.0, hi = 1.0;
        vlware(&shared_code, &curve, &lo, &hi, &edge);
        if (edge <= 0) {
            *detail = 2;
            return 1;
        }
        // The same label in both slots is what joins the two faces: each frontier refers to one
        // common edge, with its own sign and side line. The second patch's iso curve is no longer
        // referred to by its element.
        elements[12 * pair.pa + 3 * (ea - 1) + 1] = edge;
        elements[12 * pair.pb + 3 * (eb - 1) + 1] = edge;
    }
    // The coherence test comes back with code 2, so the second deviation is the first one.
    if (debug_on())
        record(60, {largest, largest}, {1});
    // This must follow the pairs, since a slot still negative now means that no neighbour was
    // found to match. When the loop ends, every slot holds a positive edge label, as
    // faces_and_envelope needs.
    for (int32_t p = 0; p < nu * nv; ++p)
        for (int32_t e = 0; e < 4; ++e) {
            int32_t& slot = elements[12 * p + 3 * e + 1];
            if (slot > 0)
                continue;
            const int32_t curve = -slot;
            const double lo = 0.0, hi = 1.0;
            int32_t edge = 0;
            vlware(&border_code, &curve, &lo, &hi, &edge);
            if (edge <= 0) {
                *detail = 2;
                return 1;
            }
            slot = edge;
        }
    return 0;
}

// Per patch its frontier and face, then the envelope of all faces.
int32_t faces_and_envelope(int32_t orientation, int32_t nu, int32_t nv, const int32_t* patches,
                           const int32_t* elements, int32_t* faces, int32_t* result,
                           int32_t* detail) {
    const int32_t four = 4, skew = 2, one = 1;
    for (int32_t p = 0; p < nu * nv; ++p) {
        int32_t frontier = 0, face = 0;
        // The twelve integers of a patch go in as they stand: four triples of sign, edge and side
        // line, already in walking order. If the frontier fails, face stays 0 and the single test
        // below catches both failures.
        vlwdom(&four, &elements[12 * p], &frontier);
        if (frontier > 0)
            vlwfac(&skew, &orientation, &patches[p], &one, &frontier, &face);
        if (face <= 0) {
            *detail = 2;
            return 1;
        }
        faces[p] = face;
    }
    const int32_t n = nu * nv;
    int32_t envelope = 0;
    vlwenv(&n, faces, &envelope);
    if (envelope <= 0) {
        *detail = 2;
        return 1;
    }
    *result = envelope;
    return 0;
}

bool valid_grid(int32_t nu, int32_t nv, int32_t orientation) {
    // The orientation must be exactly 1 or -1, as it is also passed on as the sign of each face.
    return nu >= 1 && nv >= 1 && (orientation == 1 || orientation == -1);
}

// Steps 4 to 9 of the grid build, each step under its own name; the closure flags out.
int32_t build_grid(double tolerance, int32_t orientation, Grid& g, int32_t* result,
                   int32_t* closure, int32_t* detail) {
    // Comes first because narrowing n and multiplying it by 12 are valid only within this limit. A
    // refused size and a table not obtained share detail 3.
    if (!sizes_fit(g.nu, g.nv)) {
        *detail = 3;
        return 1;
    }
    const auto n = static_cast<int32_t>(g.n);
    g.face_table.emplace(n);
    g.element_table.emplace(12 * n);
    g.index_table.emplace(2 * n);
    if (g.face_table->status() != 0 || g.element_table->status() != 0 ||
        g.index_table->status() != 0) {
        *detail = 3;
        return 1;
    }
    std::array<int32_t, 4> lines{};
    int32_t* elements = g.element_table->data();
    int32_t* index = g.index_table->data();
    int32_t st = 0;
    // The order is fixed by the data: the closure flags decide which seams vgril3 tries, vgril2
    // fills the side lines, index and negative slots that vgril3 searches, and vgril4 needs the
    // edges vgril3 puts there. A status other than 0 skips all later steps.
    vgril7(&tolerance, &g.nu, &g.nv, g.patches, &closure[0], &closure[1], detail, &st);
    if (st == 0)
        vgril2(&orientation, &g.nu, &g.nv, g.patches, lines.data(), elements, index, detail, &st);
    if (st == 0)
        vgril3(&tolerance, &g.nu, &g.nv, g.patches, &closure[0], &closure[1], lines.data(), index,
               elements, detail, &st);
    if (st == 0)
        vgril4(&orientation, &g.nu, &g.nv, g.patches, elements, g.face_table->data(), result,
               detail, &st);
    // Whatever status a step gave, the caller sees 2, against 1 for sizes or tables; detail holds
    // the finer reason the step noted, 1 for a read and 2 for a write.
    return st == 0 ? 0 : 2;
}

// One patch has no neighbours, so all four sides get border edges directly, with no closure test
// and no work tables.
int32_t single_patch(int32_t patch, int32_t* result) {
    std::array<int32_t, 4> lines{};
    int32_t st = 0;
    vlwiso(lines.data(), &st);
    PatchBlock block;
    if (st != 0 || !read_patch(patch, block))
        return 1;
    // Both arrays are indexed by side, not by walking order; the loop below reorders them. Element
    // 0 is v0 and so takes edges[2] and lines[2].
    std::array<int32_t, 4> curves{}, edges{};
    for (const Side side : {u0, u1, v0, v1})
        if (write_iso_edge(block, side, border_code, &curves[side], &edges[side]) != 0)
            return 1;
    std::array<int32_t, 12> elements{};
    for (int32_t e = 0; e < 4; ++e) {
        const auto [side, sign] = counter_clockwise[e];
        elements[3 * e] = sign;
        elements[3 * e + 1] = edges[side];
        elements[3 * e + 2] = lines[side];
    }
    const int32_t four = 4, skew = 2, plus = 1, one = 1;
    int32_t frontier = 0, face = 0, envelope = 0;
    vlwdom(&four, elements.data(), &frontier);
    if (frontier > 0)
        vlwfac(&skew, &plus, &patch, &one, &frontier, &face);
    // Each label stays 0 when the step before it failed, so testing the envelope alone covers the
    // frontier and the face too.
    if (face > 0)
        vlwenv(&one, &face, &envelope);
    if (envelope <= 0)
        return 1;
    *result = envelope;
    return 0;
}

int32_t grid_topology(double tolerance, int32_t orientation, int32_t nu, int32_t nv,
                      const int32_t* patches, int32_t* result, int32_t* detail) {
    if (debug_on())
        record(58, {}, {nu, nv});
    // Tested before the 1 x 1 shortcut, so a wrong orientation is refused there as well.
    if (!valid_grid(nu, nv, orientation))
        return 1;
    if (nu == 1 && nv == 1) {
        int32_t st = 0;
        vgrilp(patches, result, &st);
        return st;
    }
    Grid g(nu, nv, patches);
    std::array<int32_t, 2> closure{};
    if (const int32_t st = build_grid(tolerance, orientation, g, result, closure.data(), detail);
        st != 0)
        return st;
    // Needs the finished envelope. *result is already set when this step fails, so status 4 comes
    // with an envelope label, unlike 1 and 2.
    if (mark_context_creases(result) != 0)
        return 4;
    if (debug_on())
        record(59, {}, {closure[0], closure[1]});
    return 0;
}

int32_t is_volume_or_envelope(int32_t label, bool* volume) {
    if (label <= 0)
        return 1;
    eval::Tag tag;
    // A label that cannot be read gives 500, while a readable one of another kind gives 1, like a
    // label that is not positive.
    if (eval::read_tag(label, tag) != 0)
        return 500;
    if (!tag.is("EVL") && !tag.is("ENV"))
        return 1;
    *volume = tag.is("EVL");
    return 0;
}

int32_t count_uses(int32_t topology, int32_t* border, int32_t* other) {
    bool volume = false;
    if (const int32_t st = is_volume_or_envelope(topology, &volume); st != 0)
        return st;
    // Counted in locals and copied out after a complete walk, so a failure leaves the caller's two
    // counts as they were.
    int32_t borders = 0, others = 0;
    // Counts visits, not distinct edges: no list of edges met is kept, so an edge visited from two
    // faces adds 2.
    const Visit visit = [&](const ElementVisit& e) {
        int32_t adjacency = 0;
        if (e.edge <= 0 || pile::read_int(e.edge, "COD_ADJAC", &adjacency) != 0)
            return false;
        // The conditional yields the counter itself, so the increment acts on the one chosen: -1
        // goes to the borders, any other adjacency to the others.
        ++(adjacency == -1 ? borders : others);
        return true;
    };
    if (!visit_elements(topology, volume, visit))
        return 500;
    *border = borders;
    *other = others;
    return 0;
}

// Common frame of the entry points below: an exception becomes status 1, and noexcept keeps it
// from leaving through the C interface. The trace and report objects outlive the assignment of the
// body's status.
template <typename Body> void run(std::string_view name, int32_t* status, Body&& body) noexcept {
    rt::guard_status(name, status, 1, [&] {
        const db::RoutineTrace trace(name);
        db::StatusReport report(name, status);
        *status = 0;
        *status = body();
    });
}

} // namespace

int32_t grid_closure(double tolerance, int32_t nu, int32_t nv, const int32_t* patches,
                     bool* closed_u, bool* closed_v) {
    const auto patch = [&](int32_t i, int32_t j) {
        return patches[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nu) +
                       static_cast<std::size_t>(i - 1)];
    };
    *closed_u = *closed_v = true;
    // Compares v = 0 of the first row with v = 1 of the last, column by column. The loop condition
    // reads the flag sides_agree writes, so one open column settles the direction. With nv = 1 a
    // patch is compared with its own opposite side.
    for (int32_t i = 1; i <= nu && *closed_v; ++i)
        if (sides_agree(tolerance, patch(i, 1), v0, patch(i, nv), v1, closed_v) != 0) {
            *closed_u = *closed_v = false;
            // A failed read clears both flags, so a caller that ignores the status sees an open
            // grid.
            return 1;
        }
    for (int32_t j = 1; j <= nv && *closed_u; ++j)
        if (sides_agree(tolerance, patch(1, j), u0, patch(nu, j), u1, closed_u) != 0) {
            *closed_u = *closed_v = false;
            return 1;
        }
    return 0;
}

} // namespace qrk::topology

using namespace qrk;
using namespace qrk::topology;

extern "C" {

void vgrill(const double* tolerance, const int32_t* orientation, const int32_t* nu,
            const int32_t* nv, const int32_t* patches, int32_t* result, int32_t* detail,
            int32_t* status) {
    *detail = 0;
    run("VGRILL", status, [&] {
        if (!rt::given(tolerance, orientation, nu, nv, patches, result))
            return 1;
        return grid_topology(*tolerance, *orientation, *nu, *nv, patches, result, detail);
    });
}

void vgrilp(const int32_t* patch, int32_t* result, int32_t* status) {
    run("VGRILP", status,
        [&] { return rt::given(patch, result) ? single_patch(*patch, result) : 1; });
}

void vgril1(const double* tolerance, const int32_t* orientation, const int32_t* nu,
            const int32_t* nv, const int32_t* patches, int32_t* result, int32_t* detail,
            int32_t* status) {
    *detail = 0;
    // Runs the same steps as vgrill but without marking creases and without the 1 x 1 shortcut: a
    // single closed patch goes through the closure test here and can get a shared seam edge.
    run("VGRIL1", status, [&] {
        if (!rt::given(tolerance, orientation, nu, nv, patches, result))
            return 1;
        if (!valid_grid(*nu, *nv, *orientation))
            return 1;
        Grid g(*nu, *nv, patches);
        std::array<int32_t, 2> closure{};
        return build_grid(*tolerance, *orientation, g, result, closure.data(), detail);
    });
}

void vglijo(const int32_t* topology, int32_t* border, int32_t* other, int32_t* status) {
    run("VGLIJO", status, [&] {
        return rt::given(topology, border, other) ? count_uses(*topology, border, other) : 1;
    });
}

void vgril7(const double* tolerance, const int32_t* nu, const int32_t* nv, const int32_t* patches,
            int32_t* closed_u, int32_t* closed_v, int32_t* detail, int32_t* status) {
    run("VGRIL7", status, [&] {
        // A size refused here returns before the flags are written; after a failed comparison they
        // are written as 0.
        if (!sizes_fit(*nu, *nv))
            return 1;
        bool u = false, v = false;
        const int32_t st = grid_closure(*tolerance, *nu, *nv, patches, &u, &v);
        *closed_u = u ? 1 : 0;
        *closed_v = v ? 1 : 0;
        if (st != 0)
            *detail = 1;
        return st;
    });
}

void vgril2(const int32_t* orientation, const int32_t* nu, const int32_t* nv,
            const int32_t* patches, int32_t* lines, int32_t* elements, int32_t* index,
            int32_t* detail, int32_t* status) {
    run("VGRIL2", status, [&] {
        // Checked again though build_grid has done so, because each step is an entry point of its
        // own and its loops multiply in 32 bits.
        if (!valid_grid(*nu, *nv, *orientation) || !sizes_fit(*nu, *nv))
            return 1;
        return element_table(*orientation, *nu, *nv, patches, lines, elements, index, detail);
    });
}

void vgril6(const int32_t* index, const int32_t* elements, const int32_t* lines,
            const int32_t* patch, const int32_t* side, int32_t* element, int32_t* status) {
    run("VGRIL6", status, [&] {
        // There is no upper bound on the patch, as the table length is not passed in; the caller
        // must keep it within the grid that index describes.
        if (*patch < 1 || *side < 1 || *side > 4)
            return 1;
        const int32_t e = find_element(index, elements, *patch - 1, lines[*side - 1]);
        if (e < 0)
            return 1;
        *element = e + 1;
        return 0;
    });
}

void vgril8(const double* tolerance, const int32_t* curve, const int32_t* patch,
            const int32_t* side, double* deviation, int32_t* match, int32_t* detail,
            int32_t* status) {
    run("VGRIL8", status, [&] {
        // Sides count from 1 here, so 1 is u = 0 and 3 is v = 0; taking 1 away gives the matching
        // Side value.
        if (*side != 1 && *side != 3)
            return 1;
        return coincide(*tolerance, *curve, *patch, static_cast<Side>(*side - 1), deviation, match,
                        detail);
    });
}

void vgril3(const double* tolerance, const int32_t* nu, const int32_t* nv, const int32_t* patches,
            const int32_t* closed_u, const int32_t* closed_v, const int32_t* lines,
            const int32_t* index, int32_t* elements, int32_t* detail, int32_t* status) {
    run("VGRIL3", status, [&] {
        if (!sizes_fit(*nu, *nv))
            return 1;
        // The closure flags arrive as integers and any value other than 0 means closed.
        return edges(*tolerance, *nu, *nv, patches, *closed_u != 0, *closed_v != 0, lines, index,
                     elements, detail);
    });
}

void vgril4(const int32_t* orientation, const int32_t* nu, const int32_t* nv,
            const int32_t* patches, const int32_t* elements, int32_t* faces, int32_t* result,
            int32_t* detail, int32_t* status) {
    run("VGRIL4", status, [&] {
        if (!valid_grid(*nu, *nv, *orientation) || !sizes_fit(*nu, *nv))
            return 1;
        // elements must already hold edge labels in all its slots, so vgril3 has to run first;
        // faces needs room for nu x nv labels.
        return faces_and_envelope(*orientation, *nu, *nv, patches, elements, faces, result, detail);
    });
}
}
