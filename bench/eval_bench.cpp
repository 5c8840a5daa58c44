// Point evaluation through the pile: sposcr on a composite curve of 50 cubics and spomg2 on a
// 10 x 10 grid of bicubic patches, in points per second, beside the bare curve block evaluation
// (mpocrb) that both end in. Parameters sweep the whole curve or surface, so that the memos
// find the constituent or patch of most points and relocate at every crossing. Beside them, the
// end-of-operation flush with every memo empty, and an operator's road around one point, in
// nanoseconds.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "eval/dispatch.h"
#include "eval/flush.h"
#include "eval/memo_registry.h"
#include "eval/operator_road.h"
#include "pile/context_keys.h"
#include "pile/context_store.h"
#include "pile/store.h"
#include "pile/writers.h"
#include "platform/math/curve_blocks.h"

namespace {

constexpr int samples = 1024;

// A started pile and tolerance context for the whole program.
struct Kernel {
    Kernel() {
        int32_t st = 0, value = 0;
        const int32_t reset = 3, mode = qrk::tol::creation_mode;
        vztinc(&reset, &value, &st);
        vlbini(&st);
        wctini(&mode, &st);
    }
    ~Kernel() {
        int32_t st = 0;
        vlbend(&st);
        scxucl(&st);
    }
};

Kernel& kernel() {
    static Kernel k;
    return k;
}

std::vector<double> sweep(double a, double b) {
    std::vector<double> t(samples);
    for (int i = 0; i < samples; ++i)
        t[i] = a + (b - a) * i / (samples - 1);
    return t;
}

int32_t composite_of_cubics(int count) {
    std::vector<int32_t> curves;
    std::vector<double> breaks;
    int32_t st = 0;
    for (int k = 0; k < count; ++k) {
        const double c[12] = {double(k), 0, 0, 1, 0.5, -1, 0.25, -0.5, 0.3, -0.1, 0.2, 0.1};
        const int32_t d = 3, n = 4;
        const double a = 0.0, b = 1.0;
        int32_t ecb = 0, cbl = 0, crb = 0;
        vwrecb(&d, &n, c, &ecb, &st);
        vwrcbl(&ecb, &a, &b, &cbl, &st);
        vwrcrb(&cbl, &crb, &st);
        curves.push_back(crb);
        breaks.push_back(k);
    }
    breaks.push_back(count);
    const int32_t nb = static_cast<int32_t>(breaks.size()), nc = count;
    int32_t lpr = 0, lcb = 0, scr = 0;
    vwrlpr(&nb, breaks.data(), &lpr, &st);
    vwrlcb(&nc, curves.data(), &lcb, &st);
    vwrscr(&lpr, &lcb, &scr, &st);
    return scr;
}

int32_t grid_of_bicubics(int side) {
    std::vector<int32_t> patches;
    std::vector<double> breaks;
    int32_t st = 0;
    std::vector<double> block(48);
    for (int q = 0; q < 48; ++q)
        block[q] = 0.1 * (q % 7) - 0.3;
    for (int p = 0; p < side * side; ++p) {
        const int32_t d = 3, n = 4;
        const double a = 0.0, b = 1.0;
        int32_t eca = 0, cal = 0, car = 0;
        vwreca(&d, &n, &n, block.data(), &eca, &st);
        vwrcal(&eca, &a, &b, &a, &b, &cal, &st);
        vwrcar(&cal, &car, &st);
        patches.push_back(car);
    }
    for (int i = 0; i <= side; ++i)
        breaks.push_back(i);
    const int32_t nb = side + 1, np = side * side;
    int32_t lpru = 0, lprv = 0, lca = 0, sca = 0;
    vwrlpr(&nb, breaks.data(), &lpru, &st);
    vwrlpr(&nb, breaks.data(), &lprv, &st);
    vwrlca(&np, patches.data(), &lca, &st);
    vwrsca(&lpru, &lprv, &lca, &sca, &st);
    return sca;
}

void bare_cubic_block(benchmark::State& state) {
    const double block[12] = {1, 2, 3, 0.5, -1, 2, 0.25, 0.5, -3, -0.1, 0.2, 1};
    const int32_t d = 3, n = 4;
    const auto t = sweep(0.0, 1.0);
    double p[3];
    for (auto _ : state)
        for (double x : t) {
            mpocrb(&d, &n, block, &d, &x, p);
            benchmark::DoNotOptimize(p);
        }
    state.SetItemsProcessed(state.iterations() * samples);
}

void composite_curve_point(benchmark::State& state) {
    kernel();
    const int32_t scr = composite_of_cubics(50);
    qrk::eval::flush_memos();
    const auto t = sweep(0.0, 50.0);
    const double tol = 1e-9;
    double p[3];
    int32_t st = 0;
    for (auto _ : state)
        for (double x : t) {
            sposcr(&scr, &x, &tol, p, &st);
            benchmark::DoNotOptimize(p);
        }
    state.SetItemsProcessed(state.iterations() * samples);
}

void grid_surface_point(benchmark::State& state) {
    kernel();
    const int32_t sca = grid_of_bicubics(10);
    qrk::eval::flush_memos();
    const double tol[2] = {1e-9, 1e-9};
    const int32_t orders[2] = {0, 0}, d = 3;
    double p[3];
    int32_t st = 0;
    for (auto _ : state)
        for (int i = 0; i < samples; ++i) {
            // Rows of 32 points: a new patch every 3 or 4 points, a new row of patches every
            // 3 or 4 rows.
            const double u = 10.0 * (i % 32) / 31, v = 10.0 * (i / 32) / 31;
            spomg2(&sca, &u, &v, tol, orders, &d, p, &st);
            benchmark::DoNotOptimize(p);
        }
    state.SetItemsProcessed(state.iterations() * samples);
}

// The flush an operator makes at its start, right after the flush of the operation before.
void flush_with_nothing_to_empty(benchmark::State& state) {
    kernel();
    int32_t st = 0;
    sidini(&st);
    for (auto _ : state) {
        sidini(&st);
        benchmark::DoNotOptimize(st);
    }
}

// The start and end of an operator's road around one located point on a composite curve: the
// name mark, the entry flush, and at the end the release with the flush that frees what the
// point filled.
void road_around_a_point(benchmark::State& state) {
    kernel();
    const int32_t scr = composite_of_cubics(2);
    const qrk::eval::RoadSteps steps{"BENCHROAD", true, true, {}};
    const double tol = 1e-9;
    double p[3];
    int32_t st = 0;
    int k = 0;
    for (auto _ : state) {
        const qrk::eval::OperatorRoad road(steps);
        const double t = 0.1 + (k++ % 97) * 1.8 / 97.0;
        sposcr(&scr, &t, &tol, p, &st);
        benchmark::DoNotOptimize(p);
    }
}

} // namespace

BENCHMARK(flush_with_nothing_to_empty);
BENCHMARK(road_around_a_point);
BENCHMARK(bare_cubic_block);
BENCHMARK(composite_curve_point);
BENCHMARK(grid_surface_point);
