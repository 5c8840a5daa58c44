// Cost of the database store: creating 100 000 points (each with its point equation) and
// reading them back by coordinates and by attribute. Goals on the development machine: a point
// with its equation created in at most 0.2 us, read back in at most 0.1 us (us_per_point).
#include <array>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/queries.h"

namespace {

constexpr int32_t object_count = 100000;

std::vector<int32_t> make_points() {
    std::vector<int32_t> labels(object_count);
    const int32_t dim = 3;
    for (int32_t k = 0; k < object_count; ++k) {
        const std::array<double, 3> xyz{double(k), 1.0, 2.0};
        labels[static_cast<std::size_t>(k)] = wdlcoo(&dim, xyz.data());
    }
    return labels;
}

void per_point(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * object_count);
    state.counters["us_per_point"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * object_count * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CreatePoints(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(make_points());
        state.PauseTiming();
        int32_t status = 0;
        wdkend(&status);
        state.ResumeTiming();
    }
    per_point(state);
}
BENCHMARK(BM_CreatePoints)->Unit(benchmark::kMillisecond);

void BM_ReadPoints(benchmark::State& state) {
    const std::vector<int32_t> labels = make_points();
    for (auto _ : state) {
        double sum = 0.0;
        for (const int32_t label : labels) {
            int32_t dim = 0;
            std::array<double, 3> xyz{};
            wdrcooc(label, &dim, xyz.data());
            int32_t equation = 0;
            wriattc(label, qrk::db::W_PTR_HERDAT, &equation);
            sum += xyz[0] + wdntypc(equation);
        }
        benchmark::DoNotOptimize(sum);
    }
    per_point(state);
    int32_t status = 0;
    wdkend(&status);
}
BENCHMARK(BM_ReadPoints)->Unit(benchmark::kMillisecond);

} // namespace
