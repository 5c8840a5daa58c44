// Point classification against trimmed faces and decomposition into pieces: viepf1 in points
// per second on a face with a hole and on a face bounded by 16 cubic arcs, with 1 and with 100
// points per call (the frontier is rebuilt at every call); vrddec of a closed cube with images,
// in microseconds per call and pile records written per call.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "distance/decomposition.h"
#include "distance/frontiers.h"
#include "pile/kernel.h"
#include "pile/local_topology.h"
#include "pile/marks.h"
#include "pile/store.h"
#include "pile/writers.h"

namespace {

using P3 = std::array<double, 3>;

// The function-local static runs wkxini on the first call only, so each benchmark can call this
// before its first pile write without starting the kernel twice.
void start_kernel() {
    static const bool started = [] {
        int32_t st = 0;
        const int32_t first = 0;
        wkxini(&first, &st);
        return st == 0;
    }();
    (void)started;
}

// Coefficients come in ascending powers, d values per power, so the size of c must be a multiple
// of d. Six values with d = 3 give n = 2, the segment origin + t * direction.
int32_t ecb(int32_t d, const std::vector<double>& c) {
    const int32_t n = static_cast<int32_t>(c.size()) / d;
    int32_t label = 0, st = 0;
    vwrecb(&d, &n, c.data(), &label, &st);
    return label;
}

// The four coefficient triples are the constant, u, v and uv terms. The zero uv term keeps the
// patch a flat parallelogram with corner o and sides du and dv.
int32_t plane(const P3& o, const P3& du, const P3& dv) {
    const std::vector<double> c{o[0],  o[1],  o[2],  du[0], du[1], du[2],
                                dv[0], dv[1], dv[2], 0,     0,     0};
    const int32_t d = 3, two = 2;
    int32_t eca = 0, st = 0;
    vwreca(&d, &two, &two, c.data(), &eca, &st);
    return eca;
}

int32_t edge(const std::vector<double>& space) {
    const int32_t code = 11;
    const double lo = 0.0, hi = 1.0;
    int32_t are = 0;
    const int32_t eq = ecb(3, space);
    vlware(&code, &eq, &lo, &hi, &are);
    return are;
}

// The elements are a flat list of triples: sense, edge label, label of the curve in the patch's
// parameter plane. Their order is the order in which the contour is run.
int32_t frontier(const std::vector<int32_t>& elements) {
    const auto n = static_cast<int32_t>(elements.size() / 3);
    int32_t frn = 0;
    vlwdom(&n, elements.data(), &frn);
    return frn;
}

// Two labels come out of this: the local face, which vlwenv takes in cube, and the face vwrfac
// makes from it, which is returned and classified.
int32_t face(int32_t eca, const std::vector<int32_t>& frontiers, int32_t* local = nullptr) {
    const int32_t skew = 2, orientation = 1, n = static_cast<int32_t>(frontiers.size());
    int32_t lf = 0, fac = 0, st = 0;
    vlwfac(&skew, &orientation, &eca, &n, frontiers.data(), &lf);
    vwrfac(&lf, &fac, &st);
    if (local != nullptr)
        *local = lf;
    return fac;
}

// A polygon on the flat patch (u, v, 0).
int32_t flat_polygon(const std::vector<std::array<double, 2>>& corners) {
    std::vector<int32_t> elements;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto& p = corners[i];
        // The modulo joins the last corner back to the first, so callers don't repeat the starting
        // corner.
        const auto& q = corners[(i + 1) % corners.size()];
        const std::vector<double> d{q[0] - p[0], q[1] - p[1]};
        // The patch maps (u, v) to (u, v, 0), so the edge in space has the coefficients of the
        // parameter line with a zero z added.
        elements.insert(elements.end(), {1, edge({p[0], p[1], 0, d[0], d[1], 0}),
                                         ecb(2, {p[0], p[1], d[0], d[1]})});
    }
    return frontier(elements);
}

int32_t holed_face() {
    const int32_t eca = plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // The outer square runs counterclockwise and the hole clockwise, which keeps the material on
    // the left of both contours.
    return face(eca, {flat_polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}),
                      flat_polygon({{0.4, 0.4}, {0.4, 0.6}, {0.6, 0.6}, {0.6, 0.4}})});
}

// The circle of centre (0.5, 0.5) and radius 0.4 in 16 cubic arcs.
int32_t circle_face() {
    const int32_t eca = plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const double pi = std::acos(-1.0), step = 2 * pi / 16, r = 0.4;
    // Handle length of the usual cubic approximation of a circular arc: for 16 arcs and r = 0.4 it
    // is about 0.0525.
    const double k = 4.0 / 3.0 * std::tan(step / 4) * r;
    std::vector<int32_t> elements;
    for (int i = 0; i < 16; ++i) {
        const double a = i * step, b = a + step;
        // Bezier points of the arc: the inner two lie k along the tangent from the start and k
        // back along the tangent from the end.
        const std::array<std::array<double, 2>, 4> p{
            {{0.5 + r * std::cos(a), 0.5 + r * std::sin(a)},
             {0.5 + r * std::cos(a) - k * std::sin(a), 0.5 + r * std::sin(a) + k * std::cos(a)},
             {0.5 + r * std::cos(b) + k * std::sin(b), 0.5 + r * std::sin(b) - k * std::cos(b)},
             {0.5 + r * std::cos(b), 0.5 + r * std::sin(b)}}};
        std::vector<double> plane2(8), space(12, 0.0);
        // Turns the Bezier points into power coefficients, the form ecb expects. At t = 1 the four
        // coefficients add up to p[3], so each arc ends where the next begins.
        for (int e = 0; e < 2; ++e) {
            plane2[e] = p[0][e];
            plane2[2 + e] = 3 * (p[1][e] - p[0][e]);
            plane2[4 + e] = 3 * (p[0][e] - 2 * p[1][e] + p[2][e]);
            plane2[6 + e] = p[3][e] - p[0][e] + 3 * (p[1][e] - p[2][e]);
            // The stride goes from 2 to 3 values per power; the z slots keep their initial zero.
            for (int j = 0; j < 4; ++j)
                space[3 * j + e] = plane2[2 * j + e];
        }
        elements.insert(elements.end(), {1, edge(space), ecb(2, plane2)});
    }
    return face(eca, {frontier(elements)});
}

// The closed unit cube as a volume of one envelope.
int32_t cube() {
    // Each row is origin, du, dv, ordered so that du x dv points out of the cube: the first row
    // gives (0, 1, 0) x (1, 0, 0) = (0, 0, -1) at z = 0. Swapping du and dv in one row would break
    // the opposite running of shared edges.
    const std::vector<std::array<P3, 3>> planes{
        {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}}, {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}}, {{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
        {{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}}}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
    // Keyed by start and end point in the direction the edge was written. Exact comparison of
    // doubles works because the corner coordinates are exactly 0 or 1. The 24 sides of the six
    // faces end up as 12 edges.
    std::map<std::pair<P3, P3>, int32_t> edges;
    std::vector<int32_t> locals;
    const std::array<std::array<double, 2>, 4> square{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    for (const auto& [o, du, dv] : planes) {
        // The structured bindings are captured by name with initialisers, since C++17 doesn't let
        // a lambda capture them directly.
        const auto at = [&, &o = o, &du = du, &dv = dv](const std::array<double, 2>& p) {
            return P3{o[0] + p[0] * du[0] + p[1] * dv[0], o[1] + p[0] * du[1] + p[1] * dv[1],
                      o[2] + p[0] * du[2] + p[1] * dv[2]};
        };
        std::vector<int32_t> elements;
        for (int i = 0; i < 4; ++i) {
            const auto& p = square[i];
            const auto& q = square[(i + 1) % 4];
            const P3 a = at(p), b = at(q);
            int32_t sense = 1, are = 0;
            std::vector<double> c2{p[0], p[1], q[0] - p[0], q[1] - p[1]};
            if (edges.count({a, b})) {
                are = edges[{a, b}];
            } else if (edges.count({b, a})) {
                // The neighbour wrote this edge the other way round. The parameter line must
                // follow the edge's own direction, so it runs from q to p, and sense -1 restores
                // the direction of the contour. For p = (1, 0) and q = (1, 1), c2 becomes {1, 1,
                // 0, -1}.
                are = edges[{b, a}];
                sense = -1;
                c2 = {q[0], q[1], p[0] - q[0], p[1] - q[1]};
            } else {
                are = edge({a[0], a[1], a[2], b[0] - a[0], b[1] - a[1], b[2] - a[2]});
                edges[{a, b}] = are;
            }
            elements.insert(elements.end(), {sense, are, ecb(2, c2)});
        }
        int32_t lf = 0;
        face(plane(o, du, dv), {frontier(elements)}, &lf);
        locals.push_back(lf);
    }
    const auto n = static_cast<int32_t>(locals.size());
    const int32_t one = 1, code = 1;
    int32_t env = 0, lv = 0, evl = 0, st = 0;
    vlwenv(&n, locals.data(), &env);
    vlwvol(&code, &one, &env, &lv);
    vwrevl(&lv, &evl, &st);
    return evl;
}

// The face is built once, before the loop, so only viepf1 is timed.
void classify(benchmark::State& state, int32_t (*make)()) {
    start_kernel();
    const int32_t entity = make();
    const auto n = static_cast<int32_t>(state.range(0));
    std::vector<double> uv;
    // Points fill a 10 x 10 lattice from 0.05 to 0.95, u fastest: i = 37 gives (0.75, 0.35). A
    // single point is (0.05, 0.05), inside the holed square but outside the circle. Above 100 the
    // points repeat.
    for (int32_t i = 0; i < n; ++i)
        uv.insert(uv.end(), {0.05 + 0.9 * (i % 10) / 9.0, 0.05 + 0.9 * (i / 10 % 10) / 9.0});
    std::vector<int32_t> pos(static_cast<std::size_t>(n));
    for (auto _ : state) {
        int32_t st = 0;
        viepf1(&entity, &n, uv.data(), pos.data(), &st);
        if (st != 0)
            state.SkipWithError("viepf1 failed");
        benchmark::DoNotOptimize(pos.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_viepf1_face_with_hole(benchmark::State& state) {
    classify(state, holed_face);
}
void BM_viepf1_face_of_16_cubics(benchmark::State& state) {
    classify(state, circle_face);
}
BENCHMARK(BM_viepf1_face_with_hole)->Arg(1)->Arg(100);
BENCHMARK(BM_viepf1_face_of_16_cubics)->Arg(1)->Arg(100);

void BM_vrddec_cube_with_images(benchmark::State& state) {
    start_kernel();
    const int32_t volume = cube();
    const int32_t m = 2;
    int64_t records = 0;
    for (auto _ : state) {
        // The mark lets each iteration drop what vrddec wrote, so the pile doesn't grow with the
        // iteration count. Marking and releasing are part of the measured time.
        qrk::pile::push_mark("BENCH");
        const int32_t before = qrk::pile::record_count();
        int32_t points = 0, curves = 0, surfaces = 0, st = 0;
        vrddec(&volume, &m, &points, &curves, &surfaces, &st);
        if (st != 0)
            state.SkipWithError("vrddec failed");
        // The difference must be taken before the release, which removes the records being
        // counted.
        records += qrk::pile::record_count() - before;
        qrk::pile::release_mark("BENCH");
    }
    state.counters["records_per_call"] =
        benchmark::Counter(static_cast<double>(records) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_vrddec_cube_with_images)->Unit(benchmark::kMicrosecond);

} // namespace
