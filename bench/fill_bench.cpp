// Contact evaluation of a fill side, as the re-approximation's callback asks for it at every
// sample: vrgpos with last slot 4 and counts (4, 3, 2) (the position and four derivatives along
// the side, the first cross derivative and three, the second and two) on a side whose image
// lies on a bicubic support, in calls per second. The second run counts the heap allocations
// made inside the calls (expected: none) and reports them per call.
// The fill driver sssfil on the square hole H = [0.25, 0.75]^2 of the saddle B = (u, v, u^2 - v^2
// + uv) with four sides of order 0, 1 or 2, in milliseconds per fill, each side of one
// constituent and then split into 16: the time should grow no faster than the constituents.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "fill/contact_eval.h"
#include "fill/fill_blocks.h"
#include "fill/fill_driver.h"
#include "pile/context_keys.h"
#include "pile/context_store.h"
#include "pile/kernel.h"
#include "pile/marks.h"
#include "pile/store.h"
#include "pile/writers.h"

namespace {

bool counting = false;
long allocations = 0;

// Out of line, so that the compiler does not pair a free it sees with a new it inlined.
[[gnu::noinline]] void release(void* p) noexcept {
    std::free(p);
}

} // namespace

void* operator new(std::size_t n) {
    if (counting)
        ++allocations;
    if (void* p = std::malloc(n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return ::operator new(n);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}

namespace {

constexpr int samples = 1024;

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

int32_t curve_equation(int32_t d, const std::vector<double>& c) {
    const int32_t n = static_cast<int32_t>(c.size()) / d;
    int32_t label = 0, st = 0;
    vwrecb(&d, &n, c.data(), &label, &st);
    return label;
}

// A side on a bicubic patch: its image (0.1 + 0.8 t, 0.3 + 0.2 t + 0.1 t^2) over [0, 1], side 1
// of the boundary context with different end directions and a cubic cross law.
int32_t side_on_bicubic() {
    std::vector<double> sc(3 * 4 * 4, 0.0);
    auto set = [&](int i, int j, int r, double v) { sc[r + 3 * (i + 4 * j)] = v; };
    set(1, 0, 0, 1), set(2, 1, 0, 0.1), set(0, 3, 0, 0.05);
    set(0, 1, 1, 1), set(1, 2, 1, 0.2), set(3, 0, 1, -0.1);
    set(2, 0, 2, 0.3), set(0, 3, 2, 0.1), set(3, 1, 2, 0.05), set(1, 1, 2, 0.2);
    int32_t st = 0, eca = 0, cal = 0, car = 0;
    const int32_t d = 3, four = 4;
    const double u0 = 0.0, u1 = 1.0;
    vwreca(&d, &four, &four, sc.data(), &eca, &st);
    vwrcal(&eca, &u0, &u1, &u0, &u1, &cal, &st);
    vwrcar(&cal, &car, &st);
    const int32_t space = curve_equation(3, {0.1, 0.3, 0.0, 0.8, 0.2, 0.0, 0.0, 0.1, 0.0});
    int32_t cbl = 0, crb = 0, hnl = 0, img = 0;
    vwrcbl(&space, &u0, &u1, &cbl, &st);
    vwrcrb(&cbl, &crb, &st);
    const int32_t plane = curve_equation(2, {0.1, 0.3, 0.8, 0.2, 0.0, 0.1});
    const int32_t levels = 0;
    vwrhnl(&car, &levels, nullptr, &hnl, &st);
    vwrimg(&hnl, &plane, &img, &st);
    const char key[] = "IDEN_IMA1";
    vwrint(&crb, key, &img, &st, 9);
    const double breaks[2] = {0.0, 1.0};
    const int32_t two = 2, one = 1;
    int32_t lpr = 0, lcb = 0, scr = 0;
    vwrlpr(&two, breaks, &lpr, &st);
    vwrlcb(&one, &crb, &lcb, &st);
    vwrscr(&lpr, &lcb, &scr, &st);
    qrk::fill::BoundaryContext& c = qrk::fill::boundary_context();
    c = {};
    c.boundaries[0] = scr;
    c.orders[0] = 2;
    c.start_directions[0] = {0.2, 1.0, 0.5};
    c.end_directions[0] = {-0.3, 0.8, 1.0};
    c.side_ranges[0] = {0.0, 1.0};
    c.first_pair_range = {0.0, 1.0};
    c.cross_laws[0] = curve_equation(1, {2.0, 0.5, -0.3, 0.1});
    c.contact_modes[0] = 1;
    return scr;
}

void run(benchmark::State& state, bool count) {
    static Kernel kernel;
    const int32_t side = side_on_bicubic();
    std::vector<double> t(samples);
    for (int i = 0; i < samples; ++i)
        t[i] = (i + 0.5) / samples;
    const int32_t L = 4, D[3] = {4, 3, 2}, e = 3;
    const double s = 1e-9;
    double table[45];
    long calls = 0, failures = 0;
    allocations = 0;
    counting = count;
    for (auto _ : state) {
        for (double x : t) {
            int32_t st = 0;
            vrgpos(&side, &L, D, &x, &e, &s, table, &st);
            failures += st != 0;
            benchmark::DoNotOptimize(table[44]);
        }
        calls += samples;
    }
    counting = false;
    state.SetItemsProcessed(calls);
    state.counters["failures"] = static_cast<double>(failures);
    if (count)
        state.counters["allocations_per_call"] =
            static_cast<double>(allocations) / static_cast<double>(calls);
}

void BM_VrgposBicubic(benchmark::State& state) {
    run(state, false);
}
void BM_VrgposBicubicCountingAllocations(benchmark::State& state) {
    run(state, true);
}

BENCHMARK(BM_VrgposBicubic);
BENCHMARK(BM_VrgposBicubicCountingAllocations);

double saddle(double u, double v) {
    return u * u - v * v + u * v;
}

// B over [u0, u0 + du] x [v0, v0 + dv], on the unit square.
int32_t saddle_patch(double u0, double du, double v0, double dv) {
    std::vector<double> c(27, 0.0);
    auto set = [&](int i, int j, int r, double v) { c[r + 3 * (i + 3 * j)] = v; };
    set(0, 0, 0, u0), set(1, 0, 0, du), set(0, 0, 1, v0), set(0, 1, 1, dv);
    set(0, 0, 2, saddle(u0, v0)), set(1, 0, 2, 2 * u0 * du + du * v0), set(2, 0, 2, du * du);
    set(0, 1, 2, -2 * v0 * dv + u0 * dv), set(0, 2, 2, -dv * dv), set(1, 1, 2, du * dv);
    int32_t st = 0, eca = 0, cal = 0, car = 0;
    const int32_t three = 3;
    const double lo = 0.0, hi = 1.0;
    vwreca(&three, &three, &three, c.data(), &eca, &st);
    vwrcal(&eca, &lo, &hi, &lo, &hi, &cal, &st);
    vwrcar(&cal, &car, &st);
    return car;
}

// Side s of H in n equal constituents over [0, 1], each with its image on the strip of B beyond
// the side; sides 1 and 2 run with v, sides 3 and 4 with u.
int32_t hole_side(int32_t side, int32_t n) {
    static constexpr double strips[4][4] = {{0, 0.25, 0.25, 0.5},
                                            {0.75, 0.25, 0.25, 0.5},
                                            {0.25, 0.5, 0, 0.25},
                                            {0.25, 0.5, 0.75, 0.25}};
    static constexpr double images[4][4] = {{1, 0, 0, 1}, {0, 0, 0, 1}, {0, 1, 1, 0}, {0, 0, 1, 0}};
    const double* box = strips[side - 1];
    const double* q = images[side - 1];
    const int32_t strip = saddle_patch(box[0], box[1], box[2], box[3]);
    const double fixed = side % 2 == 1 ? 0.25 : 0.75;
    const bool along_v = side <= 2;
    const double p0[3] = {along_v ? fixed : 0.25, along_v ? 0.25 : fixed,
                          saddle(along_v ? fixed : 0.25, along_v ? 0.25 : fixed)};
    const double p1[3] = {along_v ? 0.0 : 0.5, along_v ? 0.5 : 0.0,
                          along_v ? 0.5 * fixed - 0.25 : 0.25 + 0.5 * fixed};
    const double p2[3] = {0, 0, along_v ? -0.25 : 0.25};
    std::vector<int32_t> pieces;
    std::vector<double> breaks;
    int32_t st = 0;
    for (int32_t k = 0; k < n; ++k) {
        // t = a + h w on the constituent's own [0, 1].
        const double a = static_cast<double>(k) / n, h = 1.0 / n;
        std::vector<double> space(9);
        for (int r = 0; r < 3; ++r) {
            space[r] = p0[r] + p1[r] * a + p2[r] * a * a;
            space[3 + r] = (p1[r] + 2 * p2[r] * a) * h;
            space[6 + r] = p2[r] * h * h;
        }
        const int32_t equation = curve_equation(3, space);
        const int32_t plane =
            curve_equation(2, {q[0] + q[2] * a, q[1] + q[3] * a, q[2] * h, q[3] * h});
        const double lo = 0.0, hi = 1.0;
        const int32_t levels = 0;
        int32_t cbl = 0, crb = 0, hnl = 0, img = 0;
        vwrcbl(&equation, &lo, &hi, &cbl, &st);
        vwrcrb(&cbl, &crb, &st);
        vwrhnl(&strip, &levels, nullptr, &hnl, &st);
        vwrimg(&hnl, &plane, &img, &st);
        vwrint(&crb, "IDEN_IMA1", &img, &st, 9);
        pieces.push_back(crb);
        breaks.push_back(a);
    }
    breaks.push_back(1.0);
    const int32_t count = n, values = n + 1;
    int32_t lpr = 0, lcb = 0, scr = 0;
    vwrlpr(&values, breaks.data(), &lpr, &st);
    vwrlcb(&count, pieces.data(), &lcb, &st);
    vwrscr(&lpr, &lcb, &scr, &st);
    return scr;
}

// Arguments: the sides' order, the constituents per side.
void BM_SssfilHole(benchmark::State& state) {
    static Kernel kernel;
    sfdata();
    const int32_t order = static_cast<int32_t>(state.range(0));
    const int32_t n = static_cast<int32_t>(state.range(1));
    const int32_t labels[4] = {hole_side(1, n), hole_side(2, n), hole_side(3, n), hole_side(4, n)};
    const int32_t orders[4] = {order, order, order, order}, mode = 0, options[2] = {1, 1};
    long fills = 0, failures = 0;
    int32_t status = 0;
    for (auto _ : state) {
        // Each fill's records are released before the next one, so that the pile stays put.
        vlbmem("BENCH_SSSFIL    ", &status, 16);
        int32_t result = 0, bounds = 0;
        sssfil(labels, orders, &mode, "SCA", options, &result, &bounds, &status, 3);
        failures += status > 0;
        benchmark::DoNotOptimize(result);
        vlbbak("BENCH_SSSFIL    ", &status, 16);
        ++fills;
    }
    state.SetItemsProcessed(fills);
    state.counters["failures"] = static_cast<double>(failures);
}

BENCHMARK(BM_SssfilHole)
    ->ArgsProduct({{0, 1, 2}, {1, 16}})
    ->ArgNames({"order", "constituents"})
    ->Unit(benchmark::kMillisecond);

} // namespace
