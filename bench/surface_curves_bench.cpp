// Cost of the 3D curve of a 2D curve on a grid: mretopg in mode 2 on a 2D curve of 20 curved
// constituents across a 10 x 10 grid of the paraboloid z = (x^2 + y^2) / 4 over [0, 2]^2, in
// microseconds per call and per 3D constituent made, with the largest deviation of the 3D curve
// from S(u(t), v(t)) as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "eval/dispatch.h"
#include "pile/kernel.h"
#include "pile/marks.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "topology/grid_curves.h"
#include "topology/surface_curve_records.h"

namespace {

constexpr int32_t cells = 10;
constexpr double width = 2.0 / cells;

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

// The cell [x0, x0 + h] x [y0, y0 + h] of the paraboloid on its unit square.
int32_t cell(double x0, double y0, double h) {
    std::array<double, 27> c{};
    const auto at = [&](int a, int b, int e) -> double& { return c[e + 3 * (a + 3 * b)]; };
    at(0, 0, 0) = x0;
    at(0, 0, 1) = y0;
    at(0, 0, 2) = (x0 * x0 + y0 * y0) / 4;
    at(1, 0, 0) = h;
    at(1, 0, 2) = x0 * h / 2;
    at(2, 0, 2) = h * h / 4;
    at(0, 1, 1) = h;
    at(0, 1, 2) = y0 * h / 2;
    at(0, 2, 2) = h * h / 4;
    const int32_t three = 3;
    const double lo = 0.0, hi = 1.0;
    int32_t eca = 0, cal = 0, car = 0, st = 0;
    vwreca(&three, &three, &three, c.data(), &eca, &st);
    vwrcal(&eca, &lo, &hi, &lo, &hi, &cal, &st);
    vwrcar(&cal, &car, &st);
    return car;
}

int32_t paraboloid_grid() {
    std::vector<int32_t> cars;
    std::vector<double> lines;
    for (int32_t k = 0; k <= cells; ++k)
        lines.push_back(k * width);
    for (int32_t j = 0; j < cells; ++j)
        for (int32_t i = 0; i < cells; ++i)
            cars.push_back(cell(i * width, j * width, width));
    const int32_t n = static_cast<int32_t>(cars.size()), m = cells + 1;
    int32_t lca = 0, lpr = 0, sca = 0, st = 0;
    vwrlca(&n, cars.data(), &lca, &st);
    vwrlpr(&m, lines.data(), &lpr, &st);
    vwrsca(&lpr, &lpr, &lca, &sca, &st);
    return sca;
}

// The wave (0.1 + 1.8 t, 1 + 0.8 sin(3 pi t)) across the grid as 20 quadratic constituents, the
// k-th on [k / 20, (k + 1) / 20] through the wave's points at its ends and middle.
int32_t wave() {
    const auto point = [](double t) {
        return std::array<double, 2>{0.1 + 1.8 * t, 1.0 + 0.8 * std::sin(3.0 * M_PI * t)};
    };
    std::vector<int32_t> curves;
    std::vector<double> breaks;
    const int32_t n = 20;
    for (int32_t k = 0; k <= n; ++k)
        breaks.push_back(static_cast<double>(k) / n);
    for (int32_t k = 0; k < n; ++k) {
        const double a = breaks[k], b = breaks[k + 1], h = b - a;
        const auto p0 = point(a), pm = point(0.5 * (a + b)), p1 = point(b);
        // The quadratic through the three points in s = (t - a) / h, re-expressed in t.
        std::array<double, 6> c{};
        for (int e = 0; e < 2; ++e) {
            const double c1 = (4 * pm[e] - 3 * p0[e] - p1[e]) / h;
            const double c2 = (2 * p1[e] - 4 * pm[e] + 2 * p0[e]) / (h * h);
            c[e] = p0[e] - c1 * a + c2 * a * a;
            c[2 + e] = c1 - 2 * c2 * a;
            c[4 + e] = c2;
        }
        const int32_t two = 2, three = 3;
        int32_t ecb = 0, cbl = 0, crb = 0, st = 0;
        vwrecb(&two, &three, c.data(), &ecb, &st);
        vwrcbl(&ecb, &a, &b, &cbl, &st);
        vwrcrb(&cbl, &crb, &st);
        curves.push_back(crb);
    }
    const int32_t m = n + 1;
    int32_t lcb = 0, lpr = 0, scr = 0, st = 0;
    vwrlcb(&n, curves.data(), &lcb, &st);
    vwrlpr(&m, breaks.data(), &lpr, &st);
    vwrscr(&lpr, &lcb, &scr, &st);
    return scr;
}

double largest_deviation(int32_t plane, int32_t space) {
    double worst = 0.0;
    const double tol = 1e-12;
    for (int k = 0; k <= 1000; ++k) {
        const double t = k / 1000.0;
        std::array<double, 18> uv{}, xyz{};
        int32_t st = 0;
        sposcr(&plane, &t, &tol, uv.data(), &st);
        sposcr(&space, &t, &tol, xyz.data(), &st);
        const double z = (uv[0] * uv[0] + uv[1] * uv[1]) / 4;
        worst = std::max(worst, std::hypot(xyz[0] - uv[0], xyz[1] - uv[1], xyz[2] - z));
    }
    return worst;
}

void surface_curve_3d(benchmark::State& state) {
    const Kernel kernel;
    const int32_t grid = paraboloid_grid(), plane = wave();
    const int32_t options[2] = {0, 2}, max_curves = 20, total = 0, count = 6;
    const double tolerance = 1e-5;
    int32_t made = 0, st = 0;
    double deviation = 0.0;
    for (auto _ : state) {
        int32_t list = 0;
        vlbmem("BENCH", &st, 5);
        mretopg(&plane, &grid, options, &max_curves, &total, &count, &tolerance, &list, &st);
        state.PauseTiming();
        std::vector<int32_t> results;
        qrk::topology::read_list(list, results);
        std::vector<int32_t> constituents;
        if (!results.empty()) {
            qrk::topology::read_constituent_list(results[0], constituents);
            deviation = std::max(deviation, largest_deviation(plane, results[0]));
        }
        made = static_cast<int32_t>(constituents.size());
        vlbbak("BENCH", &st, 5);
        state.ResumeTiming();
    }
    state.counters["per_constituent"] = benchmark::Counter(
        made, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["constituents"] = made;
    state.counters["largest_deviation"] = deviation;
}
BENCHMARK(surface_curve_3d)->Unit(benchmark::kMicrosecond);

} // namespace
