// Cost of the trimmed grid topology on N x N planar grids trimmed by the square
// [0.5, N - 0.5]^2 (4 N pieces, N^2 faces; the inner cells reached through handed-over pieces),
// N = 4, 16 and 48, in microseconds per call and per face.
//
// Goal: the per-face figure at N = 48 stays within 3 times that at N = 4 (the next cell comes
// from per-support lists of free pieces, not from a rescan of all cells and pieces).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "pile/kernel.h"
#include "pile/marks.h"
#include "pile/writers.h"
#include "topology/grid_topology.h"
#include "topology/trimmed_entry.h"

namespace {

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

int32_t equation(int32_t d, const std::vector<double>& c) {
    const int32_t n = static_cast<int32_t>(c.size()) / d;
    int32_t label = 0, st = 0;
    vwrecb(&d, &n, c.data(), &label, &st);
    return label;
}

// The unit square of cell (i, j) in z = 0.
int32_t square(int32_t i, int32_t j) {
    const std::vector<double> k{double(i - 1), double(j - 1), 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    const int32_t three = 3, two = 2;
    int32_t label = 0, st = 0;
    vwreca(&three, &two, &two, k.data(), &label, &st);
    return label;
}

// The straight piece of cell (i, j) from a to b in grid coordinates.
void add_piece(std::vector<int32_t>& table, int32_t i, int32_t j, std::array<double, 2> a,
               std::array<double, 2> b) {
    const double u = a[0] - (i - 1), v = a[1] - (j - 1);
    const double du = b[0] - a[0], dv = b[1] - a[1];
    table.insert(table.end(),
                 {equation(3, {a[0], a[1], 0, du, dv, 0}), equation(2, {u, v, du, dv}), i, j, 1});
}

// The square [0.5, n - 0.5]^2, counter-clockwise, one piece per cell crossed.
std::vector<int32_t> square_loop(int32_t n) {
    std::vector<int32_t> t;
    const double lo = 0.5, hi = n - 0.5;
    auto at = [&](int32_t k) { return k == 0 ? lo : (k == n ? hi : double(k)); };
    for (int32_t k = 0; k < n; ++k)
        add_piece(t, k + 1, 1, {at(k), lo}, {at(k + 1), lo});
    for (int32_t k = 0; k < n; ++k)
        add_piece(t, n, k + 1, {hi, at(k)}, {hi, at(k + 1)});
    for (int32_t k = n; k > 0; --k)
        add_piece(t, k, n, {at(k), hi}, {at(k - 1), hi});
    for (int32_t k = n; k > 0; --k)
        add_piece(t, 1, k, {lo, at(k)}, {lo, at(k - 1)});
    return t;
}

void trimmed_topology(benchmark::State& state) {
    const Kernel kernel;
    const auto n = static_cast<int32_t>(state.range(0));
    std::vector<int32_t> patches;
    for (int32_t j = 1; j <= n; ++j)
        for (int32_t i = 1; i <= n; ++i)
            patches.push_back(square(i, j));
    const double tolerance = 1e-6, space = 1e-8;
    const int32_t plus = 1, one = 1, count = 4 * n;
    int32_t st = 0, envelope = 0, detail = 0;
    vgrill(&tolerance, &plus, &n, &n, patches.data(), &envelope, &detail, &st);
    const std::vector<int32_t> loop = square_loop(n);
    for (auto _ : state) {
        std::vector<int32_t> pieces = loop, marks(patches.size(), 0);
        int32_t result = 0;
        vlbmem("BENCH", &st, 5);
        vcompl(&space, &tolerance, &plus, &n, &n, patches.data(), &envelope, &one, &count,
               pieces.data(), marks.data(), &result, &detail, &st);
        if (st != 0)
            state.SkipWithError("the trimmed topology failed");
        benchmark::DoNotOptimize(result);
        vlbbak("BENCH", &st, 5);
    }
    state.counters["per_face"] = benchmark::Counter(
        n * n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(trimmed_topology)->Arg(4)->Arg(16)->Arg(48)->Unit(benchmark::kMicrosecond);

} // namespace
