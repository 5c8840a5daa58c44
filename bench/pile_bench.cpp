// Cost of filling the pile: 1 000-byte records appended from a fresh store up to 15, 30, 60 and
// 120 MB, in milliseconds per megabyte. The growth step stays the pile's own; the time per
// megabyte should stay flat (within 2 times from 15 to 120 MB), not grow with the pile.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "pile/store.h"

namespace {

void append_records(benchmark::State& state) {
    const int64_t target = state.range(0) * 1000000;
    const std::array<std::byte, 1000> data{};
    int32_t st = 0, value = 0;
    const int32_t reset = 3;
    vztinc(&reset, &value, &st);
    for (auto _ : state) {
        vlbini(&st);
        while (qrk::pile::top() < target) {
            qrk::pile::append_record(static_cast<int32_t>(data.size()), data.data(), &st);
            if (st != 0) {
                state.SkipWithError("append failed");
                break;
            }
        }
        state.PauseTiming();
        vlbend(&st);
        state.ResumeTiming();
    }
    state.counters["ms_per_MB"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0) * 1e-3,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(append_records)->Arg(15)->Arg(30)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond);
