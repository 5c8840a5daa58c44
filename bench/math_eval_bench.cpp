// Point evaluation of a cubic 3D curve block and a bicubic 3D patch block, in points per
// second. The arithmetic floor is 9 fused multiply-adds per curve point and 45 per patch point.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/math/curve_blocks.h"
#include "platform/math/patch_blocks.h"

namespace {

constexpr int samples = 1024;

std::vector<double> parameters() {
    std::vector<double> t(samples);
    for (int i = 0; i < samples; ++i)
        t[i] = static_cast<double>(i) / (samples - 1);
    return t;
}

void cubic_curve_point(benchmark::State& state) {
    const double block[12] = {1, 2, 3, 0.5, -1, 2, 0.25, 0.5, -3, -0.1, 0.2, 1};
    const int32_t d = 3, n = 4;
    const auto t = parameters();
    double p[3];
    for (auto _ : state)
        for (double x : t) {
            mpocrb(&d, &n, block, &d, &x, p);
            benchmark::DoNotOptimize(p);
        }
    state.SetItemsProcessed(state.iterations() * samples);
}

void bicubic_patch_point(benchmark::State& state) {
    std::vector<double> block(48);
    for (int k = 0; k < 48; ++k)
        block[k] = 0.1 * (k % 7) - 0.3;
    const int32_t d = 3, n = 4;
    const auto t = parameters();
    double p[3];
    for (auto _ : state)
        for (int i = 0; i < samples; ++i) {
            const double u = t[i], v = t[samples - 1 - i];
            mpoca2(&d, &n, &n, block.data(), &d, &n, &n, &u, &v, p);
            benchmark::DoNotOptimize(p);
        }
    state.SetItemsProcessed(state.iterations() * samples);
}

} // namespace

BENCHMARK(cubic_curve_point);
BENCHMARK(bicubic_patch_point);
