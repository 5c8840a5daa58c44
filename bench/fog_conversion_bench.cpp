// The FOG shell conversion: washgshl of a G shell of one FOG face over an n x n grid of flat
// patches bounded by its four borders (4 n border pieces), for n = 10 and 20, in microseconds
// per call and per classical face made (n x n faces). The connector's finds are scans of its
// table, so the time per face shows whether the conversion stays near linear in the faces.
// The way back: waenfgfg of a classical shell of n x n faces of the plane sharing their inner
// edges, for n = 10 and 20, in microseconds per face; each face copies the edge pairs known for
// the shell so far, so the time per face shows how that copy grows with the shell's edges.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "fog_grid_shell.h"
#include "qrkops.h"

namespace {

using fog_bench::grid_shell;
using fog_bench::start_kernel;
using fog_bench::values;

// The n x n faces of one call and the time per face.
void count_faces(benchmark::State& state, int32_t n) {
    state.counters["faces"] = n * n;
    state.counters["per_face"] = benchmark::Counter(static_cast<double>(n) * n,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_washgshl(benchmark::State& state) {
    start_kernel();
    const auto n = static_cast<int32_t>(state.range(0));
    const int32_t shell = grid_shell(n);
    for (auto _ : state) {
        const int32_t result = washgshl(&shell);
        if (wdntypc(result) != 210002 || wdnsizc(result) != n * n) {
            state.SkipWithError("washgshl did not give the n x n faces");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    count_faces(state, n);
}
BENCHMARK(BM_washgshl)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

// The edge of code `code` on the segment from a to b of the plane z = 0.
int32_t plane_edge(int32_t code, std::array<double, 2> a, std::array<double, 2> b) {
    const int32_t dim = 3, two = 2, full = 1026;
    const std::array<double, 6> c{a[0], a[1], 0, b[0] - a[0], b[1] - a[1], 0};
    const int32_t equation = wdleq1(&dim, &two, c.data());
    const std::array<double, 2> range{0.0, 1.0};
    return wdledg(&full, &code, range.data(), &equation);
}

// The classical shell of the n x n unit faces of the plane z = 0, each bounded by its four
// sides, an inner edge shared by its two faces (code 1001), a border edge free (1000).
int32_t classical_grid_shell(int32_t n) {
    const auto at = [n](int32_t i, int32_t j) { return static_cast<std::size_t>(j * (n + 1) + i); };
    std::vector<int32_t> horizontal(at(n, n) + 1), vertical(at(n, n) + 1);
    for (int32_t j = 0; j <= n; ++j)
        for (int32_t i = 0; i <= n; ++i) {
            const auto x = static_cast<double>(i), y = static_cast<double>(j);
            if (i < n)
                horizontal[at(i, j)] =
                    plane_edge(j == 0 || j == n ? 1000 : 1001, {x, y}, {x + 1, y});
            if (j < n)
                vertical[at(i, j)] = plane_edge(i == 0 || i == n ? 1000 : 1001, {x, y}, {x, y + 1});
        }
    const int32_t dim = 3, dim2 = 2, two = 2, same = 1010, revers = 1011, full = 1026, one = 1;
    const std::array<std::array<double, 4>, 4> lines{
        {{0, 0, 1, 0}, {1, 0, 1, 1}, {0, 1, 1, 1}, {0, 0, 0, 1}}};
    const std::array<int32_t, 4> orientations{same, same, revers, revers};
    std::vector<int32_t> faces;
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
            const std::array<int32_t, 4> edges{horizontal[at(i, j)], vertical[at(i + 1, j)],
                                               horizontal[at(i, j + 1)], vertical[at(i, j)]};
            int32_t boundary = 0, face = 0;
            wdobnd(&boundary);
            for (std::size_t k = 0; k < 4; ++k) {
                const auto& l = lines[k];
                const std::array<double, 4> c{l[0], l[1], l[2] - l[0], l[3] - l[1]};
                const int32_t curve = wdleq1(&dim2, &two, c.data());
                const int32_t side = wdlsar(&edges[k], &curve, &orientations[k]);
                wdwlis(&boundary, &one, &side);
            }
            wdxbnd(&boundary);
            wdofac(&face);
            wdwlis(&face, &one, &boundary);
            const std::array<double, 12> c{
                static_cast<double>(i), static_cast<double>(j), 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
            const int32_t equation = wdleq2(&dim, &two, &two, c.data());
            wdxfac(&face, &same, &full, &equation);
            faces.push_back(face);
        }
    const int32_t warping = -1, count = n * n;
    const int32_t shell = wdlshl(&warping, &count, faces.data());
    const int32_t shape = 74, shape_label = 75, area = 52, box = 35, plane = 1035;
    const double surface = static_cast<double>(n) * n;
    const int32_t corners = values({0.0, static_cast<double>(n)});
    wuiatt(&shell, &shape, &plane);
    wuiatt(&shell, &shape_label, &faces[0]);
    wudatt(&shell, &area, &surface);
    wuiatt(&shell, &box, &corners);
    return shell;
}

void BM_waenfgfg(benchmark::State& state) {
    start_kernel();
    const auto n = static_cast<int32_t>(state.range(0));
    const int32_t shell = classical_grid_shell(n);
    for (auto _ : state) {
        if (InitFog() != 0) {
            state.SkipWithError("the connector did not open");
            break;
        }
        const int32_t result = waenfgfg(&shell);
        const bool made = wdntypc(result) == 210014;
        EndFog();
        if (!made) {
            state.SkipWithError("waenfgfg did not give a G shell");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    count_faces(state, n);
}
BENCHMARK(BM_waenfgfg)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace
