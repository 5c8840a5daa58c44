// The solver on stored pieces, in calls per second, as the sweep makes one call per evaluation
// point: mppob0 at random x on the two-cylinder branch with the default P6 = 0 and with P6 = 3
// (a Jacobian per iteration), and at random t on a chain of 17 unknowns z_i = sin z_(i-1)
// traced over one cell. The counter "evaluations" is the callback calls per mppob0 call,
// "jacobians" those of them that also evaluate the Jacobian, and "error" the largest deviation
// from the closed form. Beside them, the time of a whole trace
// (mppbg2) of a straight branch across the 20 pieces of a grid of cells.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "distance/solver.h"
#include "distance/tracer.h"
#include "pile/context_keys.h"
#include "pile/context_store.h"
#include "pile/marks.h"
#include "pile/readers.h"
#include "pile/store.h"
#include "pile/writers.h"

namespace {

constexpr int samples = 1024;
constexpr int chain_unknowns = 17;

// A started pile and tolerance context for the whole program.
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

Kernel& kernel() {
    static Kernel k;
    return k;
}

// Callback calls, and those of them that also evaluate the Jacobian (mode 1 or 2).
int64_t evaluations = 0, jacobians = 0;

void count(const int32_t* mode) {
    ++evaluations;
    jacobians += *mode >= 1;
}

// x^2 + z^2 - 1 and y^2 + z^2 - 4 on (x; y, z).
extern "C" void cylinders(const int32_t*, const double* z, const int32_t*, const int32_t* mode,
                          double* fv, double* jx, double* ft, double*, int32_t* st) {
    count(mode);
    *st = 0;
    fv[0] = z[0] * z[0] + z[2] * z[2] - 1.0;
    fv[1] = z[1] * z[1] + z[2] * z[2] - 4.0;
    if (*mode >= 1) {
        jx[0] = 0.0;
        jx[1] = 2.0 * z[1];
        jx[2] = 2.0 * z[2];
        jx[3] = 2.0 * z[2];
    }
    if (*mode == 2) {
        ft[0] = 2.0 * z[0];
        ft[1] = 0.0;
    }
}

// z_(i+1) - sin z_i for i = 0..16, z_0 = t.
extern "C" void chain(const int32_t* n, const double* z, const int32_t*, const int32_t* mode,
                      double* fv, double* jx, double* ft, double*, int32_t* st) {
    count(mode);
    *st = 0;
    const int32_t m = *n;
    for (int32_t i = 0; i < m; ++i)
        fv[i] = z[i + 1] - std::sin(z[i]);
    if (*mode >= 1) {
        std::fill(jx, jx + m * m, 0.0);
        for (int32_t i = 0; i < m; ++i) {
            jx[i + m * i] = 1.0;
            if (i > 0)
                jx[i + m * (i - 1)] = -std::cos(z[i]);
        }
    }
    if (*mode == 2) {
        std::fill(ft, ft + m, 0.0);
        ft[0] = -std::cos(z[0]);
    }
}

// y - x/2 - 0.1 on (x; y).
extern "C" void straight(const int32_t*, const double* z, const int32_t*, const int32_t* mode,
                         double* fv, double* jx, double* ft, double*, int32_t* st) {
    count(mode);
    *st = 0;
    fv[0] = z[1] - z[0] / 2 - 0.1;
    if (*mode >= 1)
        jx[0] = 1.0;
    if (*mode == 2)
        ft[0] = -0.5;
}

int32_t list_of(const std::vector<double>& values) {
    int32_t label = 0, st = 0, n = static_cast<int32_t>(values.size());
    vwrlpr(&n, values.data(), &label, &st);
    return label;
}

const std::vector<double> default_tolerances{1e-9, 1e-10, 1e-12, -1};
const std::vector<double> jacobian_each_iteration{1e-9, 1e-10, 1e-12, 0, 0, 3, -1};

// A traced branch: its lists, breaks and the piece and cell labels of each span.
struct Branch {
    std::vector<int32_t> lists;
    std::vector<double> breaks;
    std::vector<int32_t> pieces, cells;
    int32_t status = -1;

    Branch(std::vector<int32_t> l, std::vector<double> z, qrk_equation_callback cb)
        : lists(std::move(l)) {
        const int32_t n = static_cast<int32_t>(lists.size()) - 1;
        std::vector<int32_t> mono(static_cast<std::size_t>(n), 0), marks(2 * lists.size(), 0);
        int32_t b = 0, c = 0, p = 0, endcode = 0, st = 0;
        mppbg2(&n, lists.data(), cb, z.data(), default_tolerances.data(), mono.data(), &b, &c, &p,
               &endcode, marks.data(), &status);
        if (status != 0)
            return;
        int32_t count = 0;
        vrdint(&b, "NBR_PARAM", &count, &st, 9);
        breaks.resize(static_cast<std::size_t>(count));
        pieces.resize(static_cast<std::size_t>(count - 1));
        cells.resize(static_cast<std::size_t>(count - 1));
        const int32_t first = 1, spans = count - 1;
        vrdpar(&b, &first, &count, breaks.data(), &st);
        vrdcns(&p, &first, &spans, pieces.data(), &st);
        vrdcns(&c, &first, &spans, cells.data(), &st);
    }
    // The span whose piece holds t.
    std::size_t span(double t) const {
        const auto it = std::upper_bound(breaks.begin() + 1, breaks.end() - 1, t);
        return static_cast<std::size_t>(it - breaks.begin() - 1);
    }
};

std::vector<double> random_in(double a, double b) {
    std::mt19937 engine(19);
    std::uniform_real_distribution<double> draw(a, b);
    std::vector<double> t(samples);
    for (double& v : t)
        v = draw(engine);
    return t;
}

// mppob0 at every sample; error is measured against the closed form of the unknowns at t.
template <typename Exact>
void solve_on(benchmark::State& state, const Branch& branch, qrk_equation_callback cb,
              const std::vector<double>& tol, const std::vector<double>& ts, Exact exact) {
    if (branch.status != 0) {
        state.SkipWithError("the branch could not be traced");
        return;
    }
    const int32_t n = static_cast<int32_t>(branch.lists.size()) - 1, order = 0;
    std::vector<double> x(static_cast<std::size_t>(n)), dx(x.size());
    double error = 0.0;
    int32_t st = 0, failures = 0;
    evaluations = jacobians = 0;
    for (auto _ : state)
        for (double t : ts) {
            const std::size_t k = branch.span(t);
            mppob0(&n, branch.lists.data(), cb, &t, &branch.pieces[k], &branch.cells[k], tol.data(),
                   &order, x.data(), dx.data(), &st);
            failures += st != 0;
            benchmark::DoNotOptimize(x.data());
        }
    for (double t : ts) {
        const std::size_t k = branch.span(t);
        mppob0(&n, branch.lists.data(), cb, &t, &branch.pieces[k], &branch.cells[k], tol.data(),
               &order, x.data(), dx.data(), &st);
        error = std::max(error, exact(t, x));
    }
    const double calls = static_cast<double>(state.iterations()) * samples;
    state.SetItemsProcessed(state.iterations() * samples);
    state.counters["evaluations"] = static_cast<double>(evaluations) / (calls + samples);
    state.counters["jacobians"] = static_cast<double>(jacobians) / (calls + samples);
    state.counters["error"] = error;
    state.counters["failures"] = failures;
}

const Branch& two_cylinders() {
    kernel();
    static const Branch b(
        {list_of({-0.9, -0.3, 0.9}), list_of({1.5, 2.5}), list_of({0.3, 0.7, 1.1})},
        {0.2, 1.8, 0.98}, cylinders);
    return b;
}

double cylinder_error(double t, const std::vector<double>& x) {
    return std::max(std::fabs(x[0] - std::sqrt(3 + t * t)), std::fabs(x[1] - std::sqrt(1 - t * t)));
}

void two_cylinders_default(benchmark::State& state) {
    solve_on(state, two_cylinders(), cylinders, default_tolerances, random_in(-0.9, 0.9),
             cylinder_error);
}

void two_cylinders_jacobian_each_iteration(benchmark::State& state) {
    solve_on(state, two_cylinders(), cylinders, jacobian_each_iteration, random_in(-0.9, 0.9),
             cylinder_error);
}

const Branch& chain_over_one_cell() {
    kernel();
    static const Branch b = [] {
        std::vector<double> z{0.5};
        for (int i = 0; i < chain_unknowns; ++i)
            z.push_back(std::sin(z.back()));
        std::vector<int32_t> lists{list_of({0.0, 1.0})};
        for (int i = 0; i < chain_unknowns; ++i)
            lists.push_back(list_of({-1.5, 1.5}));
        return Branch(lists, z, chain);
    }();
    return b;
}

void chain_of_17(benchmark::State& state) {
    const Branch& b = chain_over_one_cell();
    solve_on(state, b, chain, default_tolerances, random_in(0.0, 1.0),
             [](double t, const std::vector<double>& x) {
                 double zi = t, worst = 0.0;
                 for (double v : x) {
                     zi = std::sin(zi);
                     worst = std::max(worst, std::fabs(v - zi));
                 }
                 return worst;
             });
    state.counters["pieces"] = static_cast<double>(b.pieces.size());
}

// The whole trace, its records released after each call.
void branch_of_20_pieces(benchmark::State& state) {
    kernel();
    std::vector<double> x_cells, y_cells;
    for (int i = 0; i <= 10; ++i)
        x_cells.push_back(i);
    for (int i = 0; i <= 12; ++i)
        y_cells.push_back(0.5 * i);
    const std::vector<int32_t> lists{list_of(x_cells), list_of(y_cells)};
    const int32_t n = 1;
    int32_t mono = 0, breaks = 0, cells = 0, pieces = 0, endcode = 0, st = 0, count = 0;
    std::array<int32_t, 4> marks{};
    evaluations = 0;
    for (auto _ : state) {
        vlbmem("SOLVER_BENCH", &st, 12);
        double z[2] = {5.5, 2.85};
        mono = 0;
        marks = {};
        mppbg2(&n, lists.data(), straight, z, default_tolerances.data(), &mono, &breaks, &cells,
               &pieces, &endcode, marks.data(), &st);
        if (st != 0) {
            state.SkipWithError("the branch could not be traced");
            break;
        }
        vrdint(&breaks, "NBR_PARAM", &count, &st, 9);
        vlbbak("SOLVER_BENCH", &st, 12);
    }
    state.counters["pieces"] = count - 1;
    state.counters["evaluations"] =
        static_cast<double>(evaluations) / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(two_cylinders_default);
BENCHMARK(two_cylinders_jacobian_each_iteration);
BENCHMARK(chain_of_17);
BENCHMARK(branch_of_20_pieces)->Unit(benchmark::kMicrosecond);
