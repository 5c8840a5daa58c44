// Cost of the database store: creating 100 000 points (each with its point equation) and
// reading them back by coordinates and by attribute; and the other small objects an operator
// call makes or reads (a vector, a float list, a limited and an oriented curve on a cubic, an
// option set of one integer), per group of them; and a curve-characteristics result as walccv
// makes it (its point, tangent and normal vectors and curvature list), made and read back. Goals on
// the development machine: a point with its equation created in at most 0.2 us, read back in at
// most 0.1 us (us_per_point).
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"

namespace {

// Sizes the label vector and also scales the figures in per_point, so the number made and the
// number divided by stay equal.
constexpr int32_t object_count = 100000;

// Returns the labels in creation order. Point k lies at (k, 1, 2), so no two points coincide.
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
    // An inverted rate: points in millions divided by seconds, then turned over, which reads as
    // microseconds per point. Ten iterations are 10 * 100000 * 1e-6 = 1 million points; in 0.1 s
    // the rate is 10 and the counter shows 0.1. It needs the final iteration count, so the helper
    // is called after the timing loop.
    state.counters["us_per_point"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * object_count * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CreatePoints(benchmark::State& state) {
    for (auto _ : state) {
        // The returned vector is a temporary that dies at the end of this statement, so allocating
        // and freeing it are timed along with the point creation.
        benchmark::DoNotOptimize(make_points());
        // wdkend runs with the timer stopped, which keeps its cost out of the creation figure.
        state.PauseTiming();
        int32_t status = 0;
        wdkend(&status);
        state.ResumeTiming();
    }
    per_point(state);
}
BENCHMARK(BM_CreatePoints)->Unit(benchmark::kMillisecond);

void BM_ReadPoints(benchmark::State& state) {
    // Made before the loop, where the timer has not started yet, so only the reads are measured.
    const std::vector<int32_t> labels = make_points();
    for (auto _ : state) {
        double sum = 0.0;
        for (const int32_t label : labels) {
            int32_t dim = 0;
            std::array<double, 3> xyz{};
            wdrcooc(label, &dim, xyz.data());
            int32_t equation = 0;
            // The equation's label comes from an attribute of the point and is then passed to
            // wdntypc, so this read depends on the one before it.
            wriattc(label, qrk::db::W_PTR_HERDAT, &equation);
            sum += xyz[0] + wdntypc(equation);
        }
        // Summing gives the values read a use, and DoNotOptimize keeps the compiler from
        // discarding the sum.
        benchmark::DoNotOptimize(sum);
    }
    per_point(state);
    int32_t status = 0;
    wdkend(&status);
}
BENCHMARK(BM_ReadPoints)->Unit(benchmark::kMillisecond);

constexpr int32_t group_count = 20000;
constexpr std::string_view option_key = "CODE_ORDER";

// The labels of one group: vector, float list, limited curve, oriented curve, option set.
using Group = std::array<int32_t, 5>;

// Besides the five labels kept, a curve equation is created per group; it is reached only through
// the limited curve, yet its cost counts in the group's time.
std::vector<Group> make_groups() {
    std::vector<Group> groups(group_count);
    const int32_t dim = 3, ncoef = 4, three = 3, same = qrk::db::W_CST_SAME;
    // Four coefficients of three coordinates, constant term first, the coordinates of one power
    // side by side. The cubic runs from (0, 0, 0) at 0 to (1, 0, 0) at 1: x = 0 + 1 + 0.25 - 0.25.
    const double c[12] = {0, 0, 0, 1, 0.5, -1, 0.25, -0.5, 0.3, -0.25, 0, 0.7};
    const double u0 = 0.0, u1 = 1.0;
    for (int32_t k = 0; k < group_count; ++k) {
        const std::array<double, 3> v{double(k), 1.0, 2.0};
        Group& g = groups[static_cast<std::size_t>(k)];
        g[0] = wdlvec(&dim, v.data());
        g[1] = wdlflt(&three, v.data());
        const int32_t equation = wdleq1(&dim, &ncoef, c);
        // The order is fixed by the labels: the equation goes into the limited curve, whose label
        // g[2] the oriented curve takes next.
        g[2] = wdllcv(&u0, &u1, &equation);
        g[3] = wdlocv(&g[2], &same);
        // wdopar comes first because it fills g[4], the label that the write and the closing
        // wdxpar both take. The key's length is passed apart from its characters.
        wdopar(&g[4]);
        wdwpai(&g[4], option_key.data(), &k, static_cast<int>(option_key.size()));
        wdxpar(&g[4]);
    }
    return groups;
}

void per_group(benchmark::State& state) {
    // Same inverted rate as in per_point, with group_count: 5 iterations are 0.1 million groups,
    // and in 0.05 s that gives 0.5 us.
    state.counters["us_per_group"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * group_count * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CreateSmallObjects(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(make_groups());
        state.PauseTiming();
        int32_t status = 0;
        wdkend(&status);
        state.ResumeTiming();
    }
    per_group(state);
}
BENCHMARK(BM_CreateSmallObjects)->Unit(benchmark::kMillisecond);

void BM_ReadSmallObjects(benchmark::State& state) {
    const std::vector<Group> groups = make_groups();
    for (auto _ : state) {
        double sum = 0.0;
        for (const Group& g : groups) {
            std::array<double, 3> v{};
            int32_t equation = 0, lcv = 0, orientation = 0, found = 0, order = 0;
            wrdaatc(g[0], qrk::db::W_EQU_VECTOR, 1, 3, v.data());
            // Summed before the next read, which reuses v and overwrites it. Group k stored k here
            // and 2 in the last place of its float list.
            sum += v[0];
            wdrfltc(g[1], 1, 3, v.data());
            sum += v[2];
            double a = 0.0, b = 0.0;
            wdrlcv(&g[2], &a, &b, &equation);
            wdrocv(&g[3], &lcv, &orientation);
            wdrpai(&g[4], option_key.data(), &found, &order, static_cast<int>(option_key.size()));
            // Adding labels to parameters has no geometric meaning; it only makes the results
            // count as used.
            sum += b + equation + lcv + orientation + order;
        }
        benchmark::DoNotOptimize(sum);
    }
    per_group(state);
    int32_t status = 0;
    wdkend(&status);
}
BENCHMARK(BM_ReadSmallObjects)->Unit(benchmark::kMillisecond);

constexpr int32_t result_count = 20000;

// The labels of one result: the curve characteristics, its point, tangent, normal, curvature.
using Result = std::array<int32_t, 5>;

std::vector<Result> make_results() {
    std::vector<Result> results(result_count);
    const int32_t dim = 3, one = 1;
    for (int32_t k = 0; k < result_count; ++k) {
        const std::array<double, 3> xyz{double(k), 1.0, 2.0};
        Result& r = results[static_cast<std::size_t>(k)];
        // Slot 1 is filled before slot 0 because wdllcc builds the characteristics from the
        // point's label. The tangent, then the normal with the curvature list, are handed over
        // afterwards, each created just before the call that takes it.
        r[1] = wdlcoo(&dim, xyz.data());
        r[0] = wdllcc(&r[1]);
        r[2] = wdlvec(&dim, xyz.data());
        wdwcc1(&r[0], &r[2]);
        r[3] = wdlvec(&dim, xyz.data());
        // With a count of one, the list takes only the first coordinate, so the curvature stored
        // for result k is k.
        r[4] = wdlflt(&one, xyz.data());
        wdwcc2(&r[0], &r[3], &r[4]);
    }
    return results;
}

void per_result(benchmark::State& state) {
    state.counters["us_per_result"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * result_count * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CreateCurveCharacteristics(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(make_results());
        state.PauseTiming();
        int32_t status = 0;
        wdkend(&status);
        state.ResumeTiming();
    }
    per_result(state);
}
BENCHMARK(BM_CreateCurveCharacteristics)->Unit(benchmark::kMillisecond);

void BM_ReadCurveCharacteristics(benchmark::State& state) {
    const std::vector<Result> results = make_results();
    for (auto _ : state) {
        double sum = 0.0;
        for (const Result& r : results) {
            int32_t point = 0, tangent = 0, normal = 0, curvature = 0, dim = 0;
            // The point has its own reader, while the other three labels are fetched as
            // attributes. These four labels must be known before the coordinates and values below
            // can be read.
            wdrcc0(&r[0], &point);
            wriattc(r[0], qrk::db::W_LBL_TANGNT, &tangent);
            wriattc(r[0], qrk::db::W_LBL_NORMAL, &normal);
            wriattc(r[0], qrk::db::W_LBL_CURVAT, &curvature);
            std::array<double, 3> xyz{}, t{}, n{};
            double c = 0.0;
            wdrcooc(point, &dim, xyz.data());
            wrdaatc(tangent, qrk::db::W_EQU_VECTOR, 1, 3, t.data());
            wrdaatc(normal, qrk::db::W_EQU_VECTOR, 1, 3, n.data());
            wdrfltc(curvature, 1, 1, &c);
            // Takes a different component from each vector: result k adds k + 1 + 2 + k, so k = 5
            // adds 13.
            sum += xyz[0] + t[1] + n[2] + c;
        }
        benchmark::DoNotOptimize(sum);
    }
    per_result(state);
    int32_t status = 0;
    wdkend(&status);
}
BENCHMARK(BM_ReadCurveCharacteristics)->Unit(benchmark::kMillisecond);

} // namespace
