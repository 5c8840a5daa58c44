// The distance search with images (vdsmg2 MODE 2) beside the search for the distance alone
// (vdsmg1 MODE 0), in microseconds per call, each call inside a name mark released after it: 16
// fixed-seed points in [-2, 2]^3 against the converted one-cubic aggregate curve the operators
// take (the first quarter turn of a helix of radius 1), against a wave of 8 and of 200 cubics of
// half a unit, and against one bicubic patch of a smooth bump. "failures" counts calls with a
// non-zero status.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <random>
#include <vector>

#include "distance/distance_driver.h"
#include "pile/context_keys.h"
#include "pile/context_read.h"
#include "pile/context_store.h"
#include "pile/db_to_pile.h"
#include "pile/marks.h"
#include "pile/memo.h"
#include "pile/writers.h"
#include "platform/database/codes.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/numbers.h"
#include "platform/database/queries.h"
#include "platform/database/registry.h"

namespace {

using V3 = std::array<double, 3>;

V3 operator+(const V3& a, const V3& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
V3 operator-(const V3& a, const V3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
V3 operator*(double s, const V3& a) {
    return {s * a[0], s * a[1], s * a[2]};
}

// A cubic C(s) = sum c[k] s^k over s in [0, 1].
struct Cubic {
    std::array<V3, 4> c{};
};

// The cubic from P0 to P1 with end derivatives D0 and D1.
Cubic hermite(const V3& p0, const V3& p1, const V3& d0, const V3& d1) {
    return {{p0, d0, 3.0 * (p1 - p0) - 2.0 * d0 - d1, 2.0 * (p0 - p1) + d0 + d1}};
}

// A started pile, tolerance context and database for the whole program.
struct Kernel {
    Kernel() {
        int32_t st = 0, value = 0;
        const int32_t reset = 3, mode = qrk::tol::creation_mode;
        vztinc(&reset, &value, &st);
        vlbini(&st);
        wctini(&mode, &st);
        scxrdd("DRRACSPA", &tol[0], &st, 8);
        scxrdd("ACSPACRB", &tol[1], &st, 8);
        wdkini(&st);
    }
    ~Kernel() {
        int32_t st = 0;
        vlbend(&st);
        scxucl(&st);
    }
    std::array<double, 2> tol{};
};

Kernel& kernel() {
    static Kernel k;
    return k;
}

std::vector<double> coefficients_of(const Cubic& k) {
    std::vector<double> c;
    for (const V3& v : k.c)
        c.insert(c.end(), v.begin(), v.end());
    return c;
}

int32_t parameters(const std::vector<double>& values) {
    const auto n = static_cast<int32_t>(values.size());
    int32_t label = 0, st = 0;
    vwrlpr(&n, values.data(), &label, &st);
    return label;
}

// The composite curve (SCR) of the cubics, each on [0, 1], over the breaks 0, 1, ..., n.
int32_t composite_of(const std::vector<Cubic>& cubics) {
    std::vector<int32_t> crbs;
    std::vector<double> breaks{0.0};
    for (const Cubic& k : cubics) {
        const std::vector<double> c = coefficients_of(k);
        const int32_t d = 3, n = 4;
        const double lo = 0.0, hi = 1.0;
        int32_t ecb = 0, cbl = 0, crb = 0, st = 0;
        vwrecb(&d, &n, c.data(), &ecb, &st);
        vwrcbl(&ecb, &lo, &hi, &cbl, &st);
        vwrcrb(&cbl, &crb, &st);
        crbs.push_back(crb);
        breaks.push_back(static_cast<double>(crbs.size()));
    }
    const int32_t lpr = parameters(breaks), n = static_cast<int32_t>(crbs.size());
    int32_t lcb = 0, scr = 0, st = 0;
    vwrlcb(&n, crbs.data(), &lcb, &st);
    vwrscr(&lpr, &lcb, &scr, &st);
    return scr;
}

int32_t point_of(const V3& x) {
    const int32_t n = 3;
    int32_t ept = 0, pnt = 0, st = 0;
    vwrept(&n, x.data(), &ept, &st);
    vwrpnt(&ept, &pnt, &st);
    return pnt;
}

// The first quarter turn of the helix of radius 1 rising 1/4 a turn, as one cubic.
Cubic helix_quarter() {
    constexpr double pi = std::numbers::pi, step = pi / 2.0;
    const auto at = [](double a) { return V3{std::cos(a), std::sin(a), a / (2.0 * pi) - 1.0}; };
    const auto tangent = [&](double a) {
        return step * V3{-std::sin(a), std::cos(a), 1.0 / (2.0 * pi)};
    };
    return hermite(at(0.0), at(step), tangent(0.0), tangent(step));
}

// The wave (x, 0.4 sin 1.5x, 0.3 cos x) in n cubics of half a unit, centred on x = 0.
std::vector<Cubic> wave_of(int n) {
    constexpr double step = 0.5;
    const auto at = [](double x) { return V3{x, 0.4 * std::sin(1.5 * x), 0.3 * std::cos(x)}; };
    const auto tangent = [&](double x) {
        return step * V3{1.0, 0.6 * std::cos(1.5 * x), -0.3 * std::sin(x)};
    };
    std::vector<Cubic> cubics;
    for (int k = 0; k < n; ++k) {
        const double a = -0.5 * n * step + k * step, b = a + step;
        cubics.push_back(hermite(at(a), at(b), tangent(a), tangent(b)));
    }
    return cubics;
}

// The bump z = exp(-(x^2 + y^2)) over [-1.5, 1.5]^2 as one bicubic patch (CAR) on [0, 1]^2, its
// coefficients fitted to the values at a 4 x 4 grid (a fixed, curved shape is all it needs).
int32_t bump_patch() {
    const std::array<double, 4> s{0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
    // The inverse of the 4 x 4 Vandermonde matrix of s, column by column: the coefficients of the
    // cubic through values at s.
    std::array<std::array<double, 4>, 4> inv{};
    for (std::size_t k = 0; k < 4; ++k) {
        // The Lagrange basis polynomial of node k, in monomials.
        std::array<double, 4> p{1.0, 0.0, 0.0, 0.0};
        double denominator = 1.0;
        for (std::size_t m = 0; m < 4; ++m) {
            if (m == k)
                continue;
            for (std::size_t e = 3; e >= 1; --e)
                p[e] = p[e - 1] - s[m] * p[e];
            p[0] = -s[m] * p[0];
            denominator *= s[k] - s[m];
        }
        for (std::size_t e = 0; e < 4; ++e)
            inv[e][k] = p[e] / denominator;
    }
    std::vector<double> c(48, 0.0);
    for (std::size_t j = 0; j < 4; ++j)
        for (std::size_t i = 0; i < 4; ++i) {
            double z = 0.0;
            for (std::size_t b = 0; b < 4; ++b)
                for (std::size_t a = 0; a < 4; ++a) {
                    const double x = -1.5 + 3.0 * s[a], y = -1.5 + 3.0 * s[b];
                    z += inv[i][a] * inv[j][b] * std::exp(-(x * x + y * y));
                }
            c[3 * (i + 4 * j) + 2] = z;
        }
    c[0] = c[1] = -1.5;
    c[3 * 1] = 3.0;
    c[3 * 4 + 1] = 3.0;
    const int32_t d = 3, n = 4;
    const double lo = 0.0, hi = 1.0;
    int32_t eca = 0, cal = 0, car = 0, st = 0;
    vwreca(&d, &n, &n, c.data(), &eca, &st);
    vwrcal(&eca, &lo, &hi, &lo, &hi, &cal, &st);
    vwrcar(&cal, &car, &st);
    return car;
}

std::vector<int32_t> few_points() {
    std::mt19937 engine(23);
    std::uniform_real_distribution<double> draw(-2.0, 2.0);
    std::vector<int32_t> points;
    for (int k = 0; k < 16; ++k) {
        const V3 p{draw(engine), draw(engine), draw(engine)};
        points.push_back(point_of(p));
    }
    return points;
}

// The one-cubic aggregate curve of the database as the operators convert it, once under no mark.
int32_t operator_curve() {
    const std::vector<double> c = coefficients_of(helix_quarter());
    const int32_t dim = 3, n = 4, same = qrk::db::W_CST_SAME, one = 1, two = 2;
    const double a = 0.0, b = 1.0, range[2] = {0.0, 1.0};
    const int32_t eq = wdleq1(&dim, &n, c.data());
    const int32_t lcv = wdllcv(&a, &b, &eq);
    const int32_t ocv = wdlocv(&lcv, &same);
    const int32_t list = wdllis(&one, &ocv);
    const int32_t params = wdlflt(&two, range);
    int32_t label = wdlacv(&list, &params);
    const int32_t pile_curve = wlzall(&label);
    wzclos();
    return pile_curve;
}

enum Entity { aggregate_curve, wave_8, wave_200, patch };

struct Operands {
    int32_t entity = 0;
    std::vector<int32_t> points;
};

const Operands& operands(Entity which) {
    kernel();
    static std::map<Entity, Operands> made;
    auto [at, fresh] = made.try_emplace(which);
    if (fresh) {
        switch (which) {
        case aggregate_curve:
            at->second.entity = operator_curve();
            break;
        case wave_8:
            at->second.entity = composite_of(wave_of(8));
            break;
        case wave_200:
            at->second.entity = composite_of(wave_of(200));
            break;
        case patch:
            at->second.entity = bump_patch();
            break;
        }
        at->second.points = few_points();
    }
    return at->second;
}

using Driver = void (*)(const int32_t*, const int32_t*, const double*, const double*,
                        const int32_t*, const int32_t*, double*, int32_t*, int32_t*, int32_t*,
                        int32_t*);

template <Driver driver, int32_t mode_value> void search(benchmark::State& state) {
    const Operands& o = operands(static_cast<Entity>(state.range(0)));
    const double dmax = -1.0;
    const int32_t iopt = 0, mode = mode_value;
    std::size_t k = 0;
    int failures = 0;
    for (auto _ : state) {
        double dmin = 0.0;
        int32_t lpt1 = 0, lpt2 = 0, lcod = 0, mark = 0, st = 0;
        vlbmem("SEARCH_BENCH", &mark, 12);
        driver(&o.points[k], &o.entity, kernel().tol.data(), &dmax, &iopt, &mode, &dmin, &lpt1,
               &lpt2, &lcod, &st);
        vlbbak("SEARCH_BENCH", &mark, 12);
        benchmark::DoNotOptimize(dmin);
        failures += st != 0;
        k = (k + 1) % o.points.size();
    }
    state.counters["failures"] = failures;
}

void mode0(benchmark::State& state) {
    search<vdsmg1, 0>(state);
}
void mode2(benchmark::State& state) {
    search<vdsmg2, 2>(state);
}

void each_entity(benchmark::internal::Benchmark* b) {
    b->ArgName("entity")->Unit(benchmark::kMicrosecond);
    for (const Entity e : {aggregate_curve, wave_8, wave_200, patch})
        b->Arg(e);
}

} // namespace

BENCHMARK(mode0)->Apply(each_entity);
BENCHMARK(mode2)->Apply(each_entity);
