// Grid topology: local faces, frontiers, shared and single edges and the envelope of a grid of
// patches; the edge-use counter.
#include "topology/grid_topology.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <span>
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

struct ElementOrder {
    Side side;
    int32_t sign;
};
constexpr std::array<ElementOrder, 4> counter_clockwise{{{v0, 1}, {u1, 1}, {v1, -1}, {u0, -1}}};
constexpr std::array<ElementOrder, 4> clockwise{{{u0, 1}, {v1, 1}, {u1, -1}, {v0, -1}}};

bool debug_on() {
    return nfndeb() != 0;
}

void record(int32_t code, std::vector<double> reals, std::vector<int32_t> ints) {
    const auto nr = static_cast<int32_t>(reals.size()), ni = static_cast<int32_t>(ints.size());
    migesd(&code, &nr, reals.data(), &ni, ints.data());
}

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

// The work of one grid build: its tables and closure flags.
struct Grid {
    Grid(double tolerance_, int32_t orientation_, int32_t nu_, int32_t nv_, const int32_t* patches_)
        : tolerance(tolerance_), orientation(orientation_), nu(nu_), nv(nv_), patches(patches_) {}

    double tolerance;
    int32_t orientation, nu, nv;
    const int32_t* patches;
    std::array<int32_t, 4> lines{};
    bool closed_u = true, closed_v = true;
    std::optional<db::WorkArray<int32_t>> face_table, element_table, index_table;
    std::vector<int32_t> curves; // the 3D iso curve of each element

    std::span<int32_t> faces() const { return face_table->span(); }
    std::span<int32_t> elements() const { return element_table->span(); }
    std::span<int32_t> index() const { return index_table->span(); }
    int32_t patch(int32_t i, int32_t j) const { return patches[(j - 1) * nu + (i - 1)]; }
    int32_t rank(int32_t i, int32_t j) const { return (j - 1) * nu + (i - 1); }
};

// Whether the iso curves of two patch sides agree at five parameters within the tolerance.
int32_t sides_agree(const Grid& g, int32_t a, Side sa, int32_t b, Side sb, bool* agree) {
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
    for (const double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        std::array<double, 3> p{}, q{};
        mpocrb(&three, &ca.n, ca.c.data(), &three, &t, p.data());
        mpocrb(&three, &cb.n, cb.c.data(), &three, &t, q.data());
        double d = 0.0;
        dsptpt(&three, p.data(), q.data(), &d);
        if (d > g.tolerance) {
            *agree = false;
            return 0;
        }
    }
    return 0;
}

// Closure in V (tested first), then in U.
int32_t vgril7(Grid& g, int32_t* detail) {
    db::StatusReport report("VGRIL7");
    const auto fail = [&] {
        g.closed_u = g.closed_v = false;
        *detail = 1;
        return report.finish(1);
    };
    for (int32_t i = 1; i <= g.nu && g.closed_v; ++i) {
        bool agree = false;
        if (sides_agree(g, g.patch(i, 1), v0, g.patch(i, g.nv), v1, &agree) != 0)
            return fail();
        g.closed_v = agree;
    }
    for (int32_t j = 1; j <= g.nv && g.closed_u; ++j) {
        bool agree = false;
        if (sides_agree(g, g.patch(1, j), u0, g.patch(g.nu, j), u1, &agree) != 0)
            return fail();
        g.closed_u = agree;
    }
    return 0;
}

// Side lines, then per patch its four elements with their iso curves, edges still unmade.
int32_t vgril2(Grid& g, int32_t* detail) {
    db::StatusReport report("VGRIL2");
    int32_t st = 0;
    vlwiso(g.lines.data(), &st);
    if (st != 0) {
        *detail = 2;
        return report.finish(1);
    }
    const auto& order = g.orientation > 0 ? counter_clockwise : clockwise;
    g.curves.assign(static_cast<std::size_t>(4) * g.nu * g.nv, 0);
    for (int32_t p = 0; p < g.nu * g.nv; ++p) {
        PatchBlock patch;
        if (!read_patch(g.patches[p], patch)) {
            *detail = 1;
            return report.finish(1);
        }
        g.index()[2 * p] = 12 * p + 1;
        g.index()[2 * p + 1] = 4;
        for (int32_t e = 0; e < 4; ++e) {
            int32_t curve = 0;
            if (write_iso_edge(patch, order[e].side, 0, &curve, nullptr) != 0) {
                *detail = 2;
                return report.finish(1);
            }
            g.curves[4 * p + e] = curve;
            g.elements()[12 * p + 3 * e] = order[e].sign;
            g.elements()[12 * p + 3 * e + 1] = -curve;
            g.elements()[12 * p + 3 * e + 2] = g.lines[order[e].side];
        }
    }
    return 0;
}

// The element of a patch whose side line is that of the side; -1 when there is none.
int32_t vgril6(const Grid& g, int32_t p, Side side) {
    for (int32_t e = 0; e < g.index()[2 * p + 1]; ++e)
        if (g.elements()[12 * p + 3 * e + 2] == g.lines[side])
            return e;
    db::report("VGRIL6", 1);
    return -1;
}

// Whether the curve of element ea lies on side sb (u = 0 or v = 0) of patch b.
int32_t vgril8(const Grid& g, int32_t pa, int32_t ea, int32_t pb, Side sb, double* deviation,
               int32_t* match, int32_t* detail) {
    db::StatusReport report("VGRIL8");
    PatchBlock patch;
    CurveBlock curve;
    if (!read_patch(g.patches[pb], patch) || !read_curve(g.curves[4 * pa + ea], 3, curve)) {
        *detail = 1;
        return report.finish(1);
    }
    const std::array<double, 4> line_u{0, 0, 0, 1}, line_v{0, 0, 1, 0};
    const std::array<double, 2> unit{0.0, 1.0};
    const int32_t two = 2;
    int32_t code = 2, st = 0;
    mcohe1(&patch.nu, &curve.n, curve.c.data(), unit.data(), &two,
           (sb == u0 ? line_u : line_v).data(), unit.data(), &patch.nu, &patch.nv, patch.c.data(),
           &code, &g.tolerance, deviation, match, &st);
    return report.finish(st != 0 ? 1 : 0);
}

int32_t vgril3(Grid& g, int32_t* detail) {
    db::StatusReport report("VGRIL3");
    struct Pair {
        int32_t pa;
        Side sa;
        int32_t pb;
        Side sb;
    };
    std::vector<Pair> pairs;
    for (int32_t j = 1; j <= g.nv; ++j)
        for (int32_t i = 2; i <= g.nu; ++i)
            pairs.push_back({g.rank(i - 1, j), u1, g.rank(i, j), u0});
    for (int32_t i = 1; i <= g.nu; ++i)
        for (int32_t j = 2; j <= g.nv; ++j)
            pairs.push_back({g.rank(i, j - 1), v1, g.rank(i, j), v0});
    if (g.closed_u)
        for (int32_t j = 1; j <= g.nv; ++j)
            pairs.push_back({g.rank(g.nu, j), u1, g.rank(1, j), u0});
    if (g.closed_v)
        for (int32_t i = 1; i <= g.nu; ++i)
            pairs.push_back({g.rank(i, g.nv), v1, g.rank(i, 1), v0});
    double largest = 0.0;
    for (const Pair& pair : pairs) {
        const int32_t ea = vgril6(g, pair.pa, pair.sa), eb = vgril6(g, pair.pb, pair.sb);
        if (ea < 0 || eb < 0)
            continue;
        double deviation = 0.0;
        int32_t match = 0;
        if (vgril8(g, pair.pa, ea, pair.pb, pair.sb, &deviation, &match, detail) != 0)
            return report.finish(1);
        largest = std::max(largest, deviation);
        if (match != 1)
            continue;
        int32_t edge = 0;
        const double lo = 0.0, hi = 1.0;
        vlware(&shared_code, &g.curves[4 * pair.pa + ea], &lo, &hi, &edge);
        if (edge <= 0) {
            *detail = 2;
            return report.finish(1);
        }
        g.elements()[12 * pair.pa + 3 * ea + 1] = edge;
        g.elements()[12 * pair.pb + 3 * eb + 1] = edge;
    }
    // The coherence test comes back with code 2, so the second deviation is the first one.
    if (debug_on())
        record(60, {largest, largest}, {1});
    for (int32_t p = 0; p < g.nu * g.nv; ++p)
        for (int32_t e = 0; e < 4; ++e) {
            int32_t& slot = g.elements()[12 * p + 3 * e + 1];
            if (slot > 0)
                continue;
            const double lo = 0.0, hi = 1.0;
            int32_t edge = 0;
            vlware(&border_code, &g.curves[4 * p + e], &lo, &hi, &edge);
            if (edge <= 0) {
                *detail = 2;
                return report.finish(1);
            }
            slot = edge;
        }
    return 0;
}

int32_t vgril4(Grid& g, int32_t* result, int32_t* detail) {
    db::StatusReport report("VGRIL4");
    const int32_t four = 4, skew = 2, one = 1;
    for (int32_t p = 0; p < g.nu * g.nv; ++p) {
        int32_t frontier = 0, face = 0;
        vlwdom(&four, &g.elements()[12 * p], &frontier);
        if (frontier > 0)
            vlwfac(&skew, &g.orientation, &g.patches[p], &one, &frontier, &face);
        if (face <= 0) {
            *detail = 2;
            return report.finish(1);
        }
        g.faces()[p] = face;
    }
    const int32_t n = g.nu * g.nv;
    int32_t envelope = 0;
    vlwenv(&n, g.faces().data(), &envelope);
    if (envelope <= 0) {
        *detail = 2;
        return report.finish(1);
    }
    *result = envelope;
    return 0;
}

bool valid_grid(int32_t nu, int32_t nv, int32_t orientation) {
    return nu >= 1 && nv >= 1 && std::abs(orientation) == 1;
}

// Steps 4 to 9 of the grid build; closure flags left in g.
int32_t build_grid(Grid& g, int32_t* result, int32_t* detail) {
    const int64_t n = static_cast<int64_t>(g.nu) * g.nv;
    if (12 * n > INT32_MAX) {
        *detail = 3;
        return 1;
    }
    g.face_table.emplace(static_cast<int32_t>(n));
    g.element_table.emplace(static_cast<int32_t>(12 * n));
    g.index_table.emplace(static_cast<int32_t>(2 * n));
    if (g.face_table->status() != 0 || g.element_table->status() != 0 ||
        g.index_table->status() != 0) {
        *detail = 3;
        return 1;
    }
    if (vgril7(g, detail) != 0 || vgril2(g, detail) != 0 || vgril3(g, detail) != 0 ||
        vgril4(g, result, detail) != 0)
        return 2;
    return 0;
}

int32_t single_patch(int32_t patch, int32_t* result) {
    std::array<int32_t, 4> lines{};
    int32_t st = 0;
    vlwiso(lines.data(), &st);
    PatchBlock block;
    if (st != 0 || !read_patch(patch, block))
        return 1;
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
    if (!valid_grid(nu, nv, orientation))
        return 1;
    if (nu == 1 && nv == 1) {
        int32_t st = 0;
        vgrilp(patches, result, &st);
        return st;
    }
    Grid g(tolerance, orientation, nu, nv, patches);
    if (const int32_t st = build_grid(g, result, detail); st != 0)
        return st;
    if (mark_context_creases(result) != 0)
        return 4;
    if (debug_on())
        record(59, {}, {g.closed_u ? 1 : 0, g.closed_v ? 1 : 0});
    return 0;
}

int32_t is_volume_or_envelope(int32_t label, bool* volume) {
    if (label <= 0)
        return 1;
    eval::Tag tag;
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
    int32_t borders = 0, others = 0;
    const Visit visit = [&](const ElementVisit& e) {
        int32_t adjacency = 0;
        if (e.edge <= 0 || pile::read_int(e.edge, "COD_ADJAC", &adjacency) != 0)
            return false;
        ++(adjacency == -1 ? borders : others);
        return true;
    };
    if (!visit_elements(topology, volume, visit))
        return 500;
    *border = borders;
    *other = others;
    return 0;
}

template <typename Body> void run(std::string_view name, int32_t* status, Body&& body) noexcept {
    rt::guard_status(name, status, 1, [&] {
        const db::RoutineTrace trace(name);
        db::StatusReport report(name, status);
        *status = 0;
        *status = body();
    });
}

} // namespace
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
    run("VGRIL1", status, [&] {
        if (!rt::given(tolerance, orientation, nu, nv, patches, result))
            return 1;
        if (!valid_grid(*nu, *nv, *orientation))
            return 1;
        Grid g(*tolerance, *orientation, *nu, *nv, patches);
        return build_grid(g, result, detail);
    });
}

void vglijo(const int32_t* topology, int32_t* border, int32_t* other, int32_t* status) {
    run("VGLIJO", status, [&] {
        return rt::given(topology, border, other) ? count_uses(*topology, border, other) : 1;
    });
}
}
