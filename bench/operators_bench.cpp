// Cost of an exported operator call on database aggregates of 2 to 2 000 cubic constituents:
// walccv (CODE_ORDER 1001 and 1003), walcgs (1003), waccty, and the conversion wlzall alone, in
// microseconds per call and per constituent. The variants named _deleted give back the
// parameter point and the results after each call, as an application does; _batch gives them
// back after every 10 000 calls; the others leave them in the database, which then grows by a few
// objects a call (and, over the half million calls of a run, by about a gigabyte of memory the
// system has to provide). A call's cost should grow with the conversion of its entity, never with
// the square of its size.
//
// Goals on the development machine: walccv 1003 on 2 constituents at most 2 us; on 200 at most
// 25 times that; on 2 000 at most 12 times the 200 figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/continuity_operators.h"
#include "analysis/local_char_operators.h"
#include "pile/conversion_replay.h"
#include "pile/db_to_pile.h"
#include "pile/kernel.h"
#include "pile/marks.h"
#include "pile/memo.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/objects.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"
#include "platform/database/registry.h"

namespace {

// A kernel started once for the whole program; it is not ended, since the static state it
// would walk may already be gone at exit.
void start_kernel() {
    static const bool started = [] {
        int32_t st = 0;
        const int32_t first = 0;
        wkxini(&first, &st);
        return st == 0;
    }();
    (void)started;
}

int32_t floats(const std::vector<double>& values) {
    const auto n = static_cast<int32_t>(values.size());
    return wdlflt(&n, values.data());
}

// n oriented cubics end to end along x, each bent in y and z, over [k, k + 1].
int32_t aggregate_curve(int n) {
    std::vector<int32_t> curves;
    std::vector<double> params;
    const int32_t dim = 3, ncoef = 4, same = qrk::db::W_CST_SAME;
    for (int k = 0; k < n; ++k) {
        const double c[12] = {double(k), 0, 0, 1, 0.5, -1, 0.25, -0.5, 0.3, -0.25, 0, 0.7};
        const int32_t eq = wdleq1(&dim, &ncoef, c);
        const double a = 0.0, b = 1.0;
        const int32_t lcv = wdllcv(&a, &b, &eq);
        curves.push_back(wdlocv(&lcv, &same));
        params.push_back(k);
    }
    params.push_back(n);
    const auto count = static_cast<int32_t>(curves.size());
    const int32_t list = wdllis(&count, curves.data());
    const int32_t p = floats(params);
    return wdlacv(&list, &p);
}

// One row of n bicubic patches over [k, k + 1] x [0, 1].
int32_t aggregate_patch(int n) {
    std::vector<int32_t> patches;
    std::vector<double> u{0.0};
    const int32_t dim = 3, four = 4, same = qrk::db::W_CST_SAME;
    std::vector<double> c(48, 0.0);
    for (int q = 0; q < 48; ++q)
        c[q] = 0.05 * (q % 7) - 0.1;
    for (int k = 0; k < n; ++k) {
        const int32_t eq = wdleq2(&dim, &four, &four, c.data());
        const std::array<double, 2> range{0.0, 1.0};
        const int32_t lpa = wdllpa(range.data(), range.data(), &eq);
        patches.push_back(wdlopa(&lpa, &same));
        u.push_back(k + 1);
    }
    const int32_t one = 1, count = n;
    const int32_t grid = wdlmxl(&count, &one, patches.data());
    const int32_t lu = floats(u), lv = floats({0.0, 1.0});
    return wdlapa(&grid, &lu, &lv);
}

int32_t code_order(int32_t order) {
    int32_t set = 0;
    wdopar(&set);
    constexpr std::string_view key = "CODE_ORDER";
    wdwpai(&set, key.data(), &order, static_cast<int>(key.size()));
    wdxpar(&set);
    return set;
}

void per_constituent(benchmark::State& state, int n) {
    state.counters["us_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["us_per_constituent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The objects a call leaves in the database (its results and its parameter point), to compare
// the operators' rows.
void objects_left(benchmark::State& state, std::size_t objects_before) {
    state.counters["objects_left_per_call"] =
        (static_cast<double>(qrk::db::Store::size()) - static_cast<double>(objects_before)) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// What a result of either operator holds: its point, vectors and float lists (a point, its
// equation).
constexpr std::array<int32_t, 7> curve_items{
    qrk::db::W_PTR_HERDAT, qrk::db::W_LBL_COOR,   qrk::db::W_LBL_TANGNT, qrk::db::W_LBL_NORMAL,
    qrk::db::W_LBL_CURVAT, qrk::db::W_LBL_TORSIO, qrk::db::W_LBL_DCURVA};
constexpr std::array<int32_t, 7> patch_items{
    qrk::db::W_PTR_HERDAT, qrk::db::W_LBL_COOR,   qrk::db::W_LBL_NORMAL, qrk::db::W_LBL_MINCUD,
    qrk::db::W_LBL_MAXCUD, qrk::db::W_LBL_MINCUV, qrk::db::W_LBL_MAXCUV};

// Deletes an object and, once no holder is left on them, the objects it held among items, as an
// application gives back a result.
void release(int32_t label, const std::array<int32_t, 7>& items = curve_items) {
    const qrk::db::QrkObject* o = LabelHandling::GiveObject(label);
    if (o == nullptr)
        return;
    // On the stack, as an application would keep them: the harness adds no heap work of its own.
    std::array<int32_t, curve_items.size()> held{};
    std::size_t count = 0;
    for (const int32_t attr : items)
        if (const int32_t item = o->int_value(attr); item != 0)
            held[count++] = item;
    if (!LabelHandling::DeleteObject(label))
        return;
    for (const int32_t item : std::span(held.data(), count)) {
        LabelHandling::UpdateCountRef(item, -1);
        release(item, items);
    }
}

// What a walccv benchmark times besides the call: a new parameter point at every call, as an
// application asks for one, and the results kept (the database grows with them), given back
// after each call, or kept for a batch of calls and then given back outside the timing (the
// database then holds tens of thousands of results at any time, in storage it has used before).
enum class Timed { kept, deleted, batch };
constexpr std::size_t batch_size = 10000;

void walccv_order(benchmark::State& state, int32_t order, Timed timed) {
    start_kernel();
    const int n = static_cast<int>(state.range(0));
    const int32_t curve = aggregate_curve(n), set = code_order(order), dim = 1;
    const std::size_t objects_before = qrk::db::Store::size();
    std::vector<std::array<int32_t, 2>> kept;
    kept.reserve(timed == Timed::batch ? batch_size : 0);
    int k = 0;
    for (auto _ : state) {
        const double t = 0.3 + (k++ % 97) * (n - 0.6) / 97.0;
        const int32_t point = wdlcoo(&dim, &t);
        const int32_t lcc = walccv(&curve, &point, &set);
        if (wdnerrc(lcc) > 0)
            state.SkipWithError("walccv failed");
        benchmark::DoNotOptimize(lcc);
        if (timed == Timed::deleted) {
            release(lcc);
            release(point);
        }
        if (timed == Timed::batch) {
            kept.push_back({lcc, point});
            if (kept.size() == batch_size) {
                state.PauseTiming();
                for (const auto& [result, parameter] : kept) {
                    release(result);
                    release(parameter);
                }
                kept.clear();
                state.ResumeTiming();
            }
        }
    }
    for (const auto& [result, parameter] : kept) {
        release(result);
        release(parameter);
    }
    per_constituent(state, n);
    objects_left(state, objects_before);
}

void walccv_point(benchmark::State& state) {
    walccv_order(state, qrk::db::W_CST_G0, Timed::kept);
}

void walccv_curvature(benchmark::State& state) {
    walccv_order(state, qrk::db::W_CST_G2, Timed::kept);
}

void walccv_point_deleted(benchmark::State& state) {
    walccv_order(state, qrk::db::W_CST_G0, Timed::deleted);
}

void walccv_curvature_deleted(benchmark::State& state) {
    walccv_order(state, qrk::db::W_CST_G2, Timed::deleted);
}

void walccv_curvature_batch(benchmark::State& state) {
    walccv_order(state, qrk::db::W_CST_G2, Timed::batch);
}

// walcgs 1003 on a row of n patches, its results kept (as walccv_curvature keeps them) or
// given back after each call (as walccv_curvature_deleted).
void walcgs_order(benchmark::State& state, Timed timed) {
    start_kernel();
    const int n = static_cast<int>(state.range(0));
    const int32_t patch = aggregate_patch(n), set = code_order(qrk::db::W_CST_G2), dim = 2;
    const std::size_t objects_before = qrk::db::Store::size();
    int k = 0;
    for (auto _ : state) {
        const std::array<double, 2> uv{0.3 + (k++ % 97) * (n - 0.6) / 97.0, 0.4};
        const int32_t point = wdlcoo(&dim, uv.data());
        const int32_t lcf = walcgs(&patch, &point, &set);
        if (wdnerrc(lcf) > 0)
            state.SkipWithError(("walcgs failed: " + std::to_string(wdnerrc(lcf))).c_str());
        benchmark::DoNotOptimize(lcf);
        if (timed == Timed::deleted) {
            release(lcf, patch_items);
            release(point, patch_items);
        }
    }
    per_constituent(state, n);
    objects_left(state, objects_before);
}

void walcgs_curvature(benchmark::State& state) {
    walcgs_order(state, Timed::kept);
}

void walcgs_curvature_deleted(benchmark::State& state) {
    walcgs_order(state, Timed::deleted);
}

void waccty_curve(benchmark::State& state) {
    start_kernel();
    const int n = static_cast<int>(state.range(0));
    const int32_t kind = qrk::db::W_CST_G_CTY, none = 0;
    for (auto _ : state) {
        // A fresh curve each time: the analysis is written on the curve it analyses.
        state.PauseTiming();
        const int32_t curve = aggregate_curve(n);
        state.ResumeTiming();
        const int32_t codes = waccty(&curve, &kind, &none);
        if (wdnerrc(codes) > 0)
            state.SkipWithError("waccty failed");
        benchmark::DoNotOptimize(codes);
    }
    per_constituent(state, n);
}

// wlzall under a name mark, as an operator converts its entity: replayed from the kept record of
// the first call, or (fresh) converted from the database at every call.
void conversion(benchmark::State& state, bool fresh) {
    start_kernel();
    const int n = static_cast<int>(state.range(0));
    const int32_t curve = aggregate_curve(n);
    constexpr std::string_view mark = "BENCHZ";
    for (auto _ : state) {
        if (fresh)
            qrk::pile::forget_conversion_replays();
        int32_t st = 0, label = curve;
        vlbmem(mark.data(), &st, static_cast<int>(mark.size()));
        const int32_t scr = wlzall(&label);
        if (scr == 0)
            state.SkipWithError("wlzall failed");
        benchmark::DoNotOptimize(scr);
        wzclos();
        vlbbak(mark.data(), &st, static_cast<int>(mark.size()));
    }
    per_constituent(state, n);
}

void conversion_alone(benchmark::State& state) {
    conversion(state, false);
}

void conversion_fresh(benchmark::State& state) {
    conversion(state, true);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (const int n : {2, 20, 200, 2000})
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(walccv_point)->Apply(sizes);
BENCHMARK(walccv_curvature)->Apply(sizes);
BENCHMARK(walccv_point_deleted)->Apply(sizes);
BENCHMARK(walccv_curvature_deleted)->Apply(sizes);
BENCHMARK(walccv_curvature_batch)->Apply(sizes);
BENCHMARK(walcgs_curvature)->Apply(sizes);
BENCHMARK(walcgs_curvature_deleted)->Apply(sizes);
BENCHMARK(waccty_curve)->Apply(sizes);
BENCHMARK(conversion_alone)->Apply(sizes);
BENCHMARK(conversion_fresh)->Apply(sizes);
