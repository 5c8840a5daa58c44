// Cost of the grid topology on N x N bicubic grids of one smooth cubic surface (N = 10, 30, 100)
// in microseconds per patch, and of the edge coding alone (measure 1, action 0) per shared edge.
//
// Goal: the per-patch figure at N = 100 stays within 2 times that at N = 10 (the shared-edge
// lookup is a map, not a search over the edges met).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pile/kernel.h"
#include "pile/marks.h"
#include "pile/writers.h"
#include "topology/edge_coding.h"
#include "topology/grid_topology.h"

namespace {

// Binomial coefficient for the small orders used here.
double choose(int n, int k) {
    double r = 1.0;
    for (int i = 1; i <= k; ++i)
        r = r * (n - k + i) / i;
    return r;
}

// The cell [a, a + h] x [b, b + h] of S(x, y) = (x, y, 0.3 x^3 - 0.2 x y^2 + 0.1 y^3) as a
// bicubic patch equation in u, v.
int32_t cell(double a, double b, double h) {
    struct Term {
        double c;
        int p, q;
    };
    const std::array<Term, 3> z{{{0.3, 3, 0}, {-0.2, 1, 2}, {0.1, 0, 3}}};
    std::vector<double> k(3 * 4 * 4, 0.0);
    const auto at = [&](int i, int j, int d) -> double& { return k[(j * 4 + i) * 3 + d]; };
    at(0, 0, 0) = a;
    at(1, 0, 0) = h;
    at(0, 0, 1) = b;
    at(0, 1, 1) = h;
    for (const Term& t : z)
        for (int i = 0; i <= t.p; ++i)
            for (int j = 0; j <= t.q; ++j)
                at(i, j, 2) += t.c * choose(t.p, i) * std::pow(a, t.p - i) * std::pow(h, i) *
                               choose(t.q, j) * std::pow(b, t.q - j) * std::pow(h, j);
    const int32_t three = 3, four = 4;
    int32_t label = 0, st = 0;
    vwreca(&three, &four, &four, k.data(), &label, &st);
    return label;
}

struct Kernel {
    Kernel() {
        int32_t st = 0;
        const int32_t first = 0;
        wkxini(&first, &st);
    }
    ~Kernel() {
        int32_t st = 0;
        wkxend(&st);
    }
};

std::vector<int32_t> grid_patches(int32_t n) {
    std::vector<int32_t> patches;
    const double h = 1.0 / n;
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i)
            patches.push_back(cell(i * h, j * h, h));
    return patches;
}

void grid_topology(benchmark::State& state) {
    const Kernel kernel;
    const auto n = static_cast<int32_t>(state.range(0));
    const auto patches = grid_patches(n);
    const double tolerance = 1e-7;
    const int32_t plus = 1;
    for (auto _ : state) {
        int32_t st = 0, envelope = 0, detail = 0;
        vlbmem("BENCH", &st, 5);
        vgrill(&tolerance, &plus, &n, &n, patches.data(), &envelope, &detail, &st);
        benchmark::DoNotOptimize(envelope);
        vlbbak("BENCH", &st, 5);
    }
    state.counters["per_patch"] = benchmark::Counter(
        n * n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(grid_topology)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

void edge_coding(benchmark::State& state) {
    const Kernel kernel;
    const auto n = static_cast<int32_t>(state.range(0));
    const auto patches = grid_patches(n);
    const double tolerance = 1e-7, angle = 0.1;
    const int32_t plus = 1, samples = 33, measure = 1, test_only = 0;
    int32_t st = 0, envelope = 0, detail = 0;
    vgrill(&tolerance, &plus, &n, &n, patches.data(), &envelope, &detail, &st);
    for (auto _ : state) {
        int32_t crease = 0, result = 0;
        double largest = 0, point[3], first[3], second[3];
        vlbmem("BENCH", &st, 5);
        vrfctg(&envelope, &angle, &samples, &measure, &test_only, &crease, &largest, point, first,
               second, &result, &st);
        benchmark::DoNotOptimize(largest);
        vlbbak("BENCH", &st, 5);
    }
    state.counters["per_shared_edge"] =
        benchmark::Counter(2 * n * (n - 1), benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}
BENCHMARK(edge_coding)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
