// The FOG shell conversion: washgshl of a G shell of one FOG face over an n x n grid of flat
// patches bounded by its four borders (4 n border pieces), for n = 10 and 20, in microseconds
// per call and per classical face made (n x n faces). The connector's finds are scans of its
// table, so the time per face shows whether the conversion stays near linear in the faces.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "fog_grid_shell.h"
#include "qrkops.h"

namespace {

using fog_bench::grid_shell;
using fog_bench::start_kernel;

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
    state.counters["faces"] = n * n;
    state.counters["per_face"] = benchmark::Counter(static_cast<double>(n) * n,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_washgshl)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

} // namespace
