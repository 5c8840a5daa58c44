// The connector's cost per call of a FOG distance operator: wadsvlf of a G shell of one FOG face
// over a 10 x 10 grid of the plane z = 0 and the point (4.5, 4.5, 2), beside wadsvl of the
// classical shell the conversion gives and the same point. Both are timed in each iteration;
// the counters give microseconds per call of each and their difference (the opening, the
// conversion of the shell and the closing).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "fog_grid_shell.h"
#include "qrkops.h"

namespace {

using Clock = std::chrono::steady_clock;

double distance_of(int32_t list) {
    double d = -1.0;
    if (wdntypc(list) == 110002 && wdnsizc(list) == 1)
        wdrfltc(list, 1, 1, &d);
    return d;
}

void BM_wadsvlf_beside_wadsvl(benchmark::State& state) {
    fog_bench::start_kernel();
    const int32_t g_shell = fog_bench::grid_shell(10);
    const int32_t classical = washgshl(&g_shell);
    const double at[3] = {4.5, 4.5, 2.0};
    const int32_t point = wdlcooc(3, at), none = 0;
    double fog_seconds = 0.0, plain_seconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int32_t fog = wadsvlf(&g_shell, &point, &none);
        const auto t1 = Clock::now();
        const int32_t plain = wadsvl(&classical, &point, &none);
        const auto t2 = Clock::now();
        if (std::fabs(distance_of(fog) - 2.0) > 1e-12 ||
            std::fabs(distance_of(plain) - 2.0) > 1e-12) {
            state.SkipWithError("the distance is not 2");
            break;
        }
        fog_seconds += std::chrono::duration<double>(t1 - t0).count();
        plain_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const auto per_call = [&](double seconds) {
        return benchmark::Counter(seconds * 1e6, benchmark::Counter::kAvgIterations);
    };
    state.counters["us_wadsvlf"] = per_call(fog_seconds);
    state.counters["us_wadsvl"] = per_call(plain_seconds);
    state.counters["us_connector"] = per_call(fog_seconds - plain_seconds);
}
BENCHMARK(BM_wadsvlf_beside_wadsvl)->Unit(benchmark::kMicrosecond);

} // namespace
