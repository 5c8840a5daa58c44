// Projections and distance searches, in calls per second: a point onto a cubic (mpjpc3) and onto
// a bicubic (mpjpk4), the closest pair of two cubics (mdmgmg), the Newton refinement of ten
// curve-patch starts (mnewdt), 100 points against a frontier of 12 arcs (siepf1) and a smooth
// integrand at 1e-5 (vgausa). Each case is built around a known answer, and the counter "error"
// is what the call reached against it (for siepf1, the points misclassified).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/math/distance_search.h"
#include "platform/math/frontier.h"
#include "platform/math/quadrature.h"
#include "platform/math/roots.h"

namespace {

using Vec = std::array<double, 3>;

// Both are passed by address, like the other scalar inputs of the calls below, so they need to be
// named objects and cannot be written as literals at the call.
constexpr double space_tolerance = 1e-9, parameter_tolerance = 1e-8;

Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Divides by the length without a test, so the argument must not be the zero vector. The callers
// pass cross products of non-parallel vectors, or a normal whose third component is 1.
Vec unit(const Vec& a) {
    const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    return {a[0] / l, a[1] / l, a[2] / l};
}

// The cubic q + a (t - t0) + b (t - t0)^2 + c (t - t0)^3 as a block c(3, 4) in t.
std::vector<double> cubic_about(double t0, const Vec& q, const Vec& a, const Vec& b, const Vec& c) {
    std::vector<double> block(12);
    for (int r = 0; r < 3; ++r) {
        // Expands the powers of (t - t0) so that the block holds coefficients of plain powers of
        // t, component r of power k at r + 3k. With t0 = 0.4 and q, a, b, c = 0.2, 1, 0.3, 0.1 in
        // one component, the four coefficients are -0.1584, 0.808, 0.18 and 0.1, and their sum at
        // t = 0.4 gives back 0.2.
        block[r] = q[r] - a[r] * t0 + b[r] * t0 * t0 - c[r] * t0 * t0 * t0;
        block[r + 3] = a[r] - 2 * b[r] * t0 + 3 * c[r] * t0 * t0;
        block[r + 6] = b[r] - 3 * c[r] * t0;
        block[r + 9] = c[r];
    }
    return block;
}

// (u, v, h(u, v)) with h bicubic, c(3, 4, 4); h and its gradient at (u, v).
struct Graph {
    // Component r of the term u^i v^j sits at r + 3 (i + 4 j). The power of u runs fastest, while
    // h is indexed [i][j]; h[1][2] = 0.3 therefore lands in block[29].
    std::vector<double> block = std::vector<double>(48, 0.0);
    double h[4][4] = {{0.1, 0.3, -0.2, 0.1},
                      {0.2, -0.4, 0.3, 0.0},
                      {-0.3, 0.2, 0.1, -0.1},
                      {0.1, 0.0, -0.2, 0.05}};
    // The member initialisers of block and h have run before this body, so it can read h and has
    // to set only the entries that are not zero.
    Graph() {
        block[3] = 1.0;         // u
        block[3 * 4 + 1] = 1.0; // v
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                block[2 + 3 * (i + 4 * j)] = h[i][j];
    }
    // Evaluates h from the table and not from block, which gives the benchmarks a reference that
    // does not pass through the library's evaluation.
    Vec point(double u, double v) const {
        double z = 0.0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                z += h[i][j] * std::pow(u, i) * std::pow(v, j);
        return {u, v, z};
    }
    // The cross product of the partial derivatives (1, 0, hu) and (0, 1, hv) is (-hu, -hv, 1), so
    // the normal points to positive z and its length before scaling is at least 1.
    Vec normal(double u, double v) const {
        double hu = 0.0, hv = 0.0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                // The tests on i and j keep the exponent from reaching -1. At u = 0 that power
                // would be infinite, and its product with the factor i = 0 would be NaN.
                if (i > 0)
                    hu += i * h[i][j] * std::pow(u, i - 1) * std::pow(v, j);
                if (j > 0)
                    hv += j * h[i][j] * std::pow(u, i) * std::pow(v, j - 1);
            }
        return unit({-hu, -hv, 1.0});
    }
};

void point_onto_cubic(benchmark::State& state) {
    const double t0 = 0.4;
    const Vec q{0.2, 0.1, -0.3}, a{1.0, 0.8, 0.48}, b{0.3, 1.0, 0.6}, c{0.1, 0.0, 1.0};
    const auto block = cubic_about(t0, q, a, b, c);
    // The cross product with a is perpendicular to a, the tangent at t0. A point moved from q
    // along n therefore has its foot at t0, whatever b and c bend the curve into elsewhere.
    const Vec n = unit(cross(a, {0.0, 0.0, 1.0}));
    Vec p{};
    for (int r = 0; r < 3; ++r)
        p[r] = q[r] + 0.05 * n[r];
    // k is both the capacity given to the call and the base of the buffer sizes, so a change here
    // keeps them in step.
    const int32_t d = 3, count = 4, k = 50;
    const double limits[2] = {0.0, 1.0};
    std::vector<double> isolated(k), first(2 * k), second(2 * k), work(k);
    int32_t ni = 0, nf = 0, ns = 0, status = 0;
    for (auto _ : state) {
        mpjpc3(&d, &count, &count, block.data(), limits, p.data(), &space_tolerance,
               &space_tolerance, &parameter_tolerance, &k, &ni, isolated.data(), &nf, first.data(),
               &ns, second.data(), work.data(), &status);
        benchmark::DoNotOptimize(isolated.data());
    }
    // Takes the solution nearest to t0, since a cubic can have several feet for one point. The
    // starting value 1.0 remains when no isolated solution is returned. The buffers hold the
    // results of the last call.
    double error = 1.0;
    for (int i = 0; i < ni; ++i)
        error = std::min(error, std::fabs(isolated[i] - t0));
    state.counters["error"] = error;
    state.counters["status"] = status;
    state.SetItemsProcessed(state.iterations());
}

void point_onto_bicubic(benchmark::State& state) {
    const Graph g;
    const double u0 = 0.35, v0 = 0.6;
    const Vec s = g.point(u0, v0), n = g.normal(u0, v0);
    Vec p{};
    // The offset follows the unit normal at (u0, v0), which makes that pair a foot of p on the
    // patch.
    for (int r = 0; r < 3; ++r)
        p[r] = s[r] + 0.05 * n[r];
    const int32_t d = 3, four = 4, capacity = 50;
    // The parameter tolerance comes first here; in newton_ten_starts the space tolerance is the
    // first of its pair.
    const double box[4] = {0, 1, 0, 1}, tols[2] = {parameter_tolerance, space_tolerance};
    std::vector<double> solutions(6 * capacity);
    int32_t count = 0, status = 0;
    for (auto _ : state) {
        mpjpk4(&d, &four, &four, g.block.data(), &four, &four, box, p.data(), tols, &capacity,
               &count, solutions.data(), &status);
        benchmark::DoNotOptimize(solutions.data());
    }
    // Looks at the first solution only, and an empty result gives 1.0.
    state.counters["error"] =
        count > 0 ? std::max(std::fabs(solutions[0] - u0), std::fabs(solutions[1] - v0)) : 1.0;
    state.counters["status"] = status;
    state.SetItemsProcessed(state.iterations());
}

void closest_pair_of_cubics(benchmark::State& state) {
    // C1 and C2 meet the segment of length 0.1 along n, normal to both tangents, at (s0, t0).
    const double s0 = 0.45, t0 = 0.6;
    const Vec q{0.0, 0.0, 0.0}, a1{1.0, 0.2, 0.0}, a2{-0.2, 1.0, 0.5};
    const Vec n = unit(cross(a1, a2));
    const Vec q2{0.1 * n[0], 0.1 * n[1], 0.1 * n[2]};
    const auto c1 = cubic_about(s0, q, a1, {0.2, -0.3, 0.1}, {0.1, 0.1, -0.2});
    const auto c2 = cubic_about(t0, q2, a2, {-0.1, 0.2, 0.3}, {0.2, -0.1, 0.1});
    const int32_t d = 3, one = 1, four = 4, capacity = 50;
    const double breaks[2] = {0.0, 1.0}, band = 1e-3;
    std::vector<double> pairs(2 * capacity);
    std::vector<int32_t> codes(capacity);
    int32_t count = 0, status = 0;
    for (auto _ : state) {
        // Set again at each iteration because the call receives it through a non-const pointer;
        // every timed call then starts from the same bound.
        double bound = 1e30;
        mdmgmg(&d, &one, &one, breaks, breaks, &four, &one, &four, &one, c1.data(), c2.data(),
               &space_tolerance, &space_tolerance, &band, &bound, &capacity, &one, &count,
               pairs.data(), codes.data(), &status);
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["error"] =
        count > 0 ? std::max(std::fabs(pairs[0] - s0), std::fabs(pairs[1] - t0)) : 1.0;
    state.counters["status"] = status;
    state.SetItemsProcessed(state.iterations());
}

void newton_ten_starts(benchmark::State& state) {
    // A cubic crossing the bicubic graph at S(u0, v0) for t = t0.
    const Graph g;
    const double u0 = 0.4, v0 = 0.55, t0 = 0.5;
    const auto curve =
        cubic_about(t0, g.point(u0, v0), {0.1, 0.2, 1.0}, {0.0, 0.1, 0.0}, {0.3, 0.0, 0.0});
    std::vector<double> starts;
    // The starts move away from the answer in steps of 0.01, with signs that vary with k. The
    // first is (0.39, 0.56, 0.505) and the last (0.5, 0.65, 0.55).
    for (int k = 0; k < 10; ++k) {
        const double e = 0.01 * (k + 1);
        starts.insert(starts.end(), {u0 + (k % 2 ? e : -e), v0 + (k % 3 ? -e : e), t0 + e / 2});
    }
    const int32_t d = 3, four = 4, nstart = 10;
    const double box[4] = {0, 1, 0, 1}, limits[2] = {0, 1}, tol[2] = {space_tolerance, 1e-3};
    const double tau0 = 1e-6, h = 0.01;
    // Room for one (u, v, t) triple per start.
    std::vector<double> solutions(3 * nstart);
    int32_t count = 0, status = 0;
    for (auto _ : state) {
        mnewdt(&d, &four, &four, g.block.data(), &four, &four, box, curve.data(), &four, limits,
               tol, &nstart, starts.data(), &tau0, &h, &count, solutions.data(), &status);
        benchmark::DoNotOptimize(solutions.data());
    }
    // Takes the worst of the returned solutions, so one that lies elsewhere shows up. It does not
    // tell how many starts succeeded, hence the separate counter for the count.
    double error = count > 0 ? 0.0 : 1.0;
    for (int k = 0; k < count; ++k)
        error =
            std::max({error, std::fabs(solutions[3 * k] - u0), std::fabs(solutions[3 * k + 1] - v0),
                      std::fabs(solutions[3 * k + 2] - t0)});
    state.counters["error"] = error;
    state.counters["solutions"] = count;
    state.counters["status"] = status;
    state.SetItemsProcessed(state.iterations());
}

void points_in_a_frontier(benchmark::State& state) {
    // The regular 12-gon inscribed in the unit circle, one straight arc a side, run counter-
    // clockwise; 100 points on a grid that keeps clear of its sides.
    constexpr int sides = 12;
    const double pi = std::acos(-1.0);
    const int32_t kmax = 2, narc = sides, d = 2, npt = 100;
    std::vector<double> coef(2 * kmax * sides), interv(2 * sides), arcbox(6 * sides);
    std::vector<int32_t> ordsense(2 * sides);
    auto corner = [&](int k) {
        return std::array<double, 2>{std::cos(2 * pi * k / sides), std::sin(2 * pi * k / sides)};
    };
    // Each side is a + t (b - a) for t in [0, 1], constant pair first, then linear pair. Side 0
    // runs from (1, 0) to about (0.866, 0.5) and stores 1, 0, -0.134, 0.5. The last corner, k =
    // 12, meets corner 0 up to rounding, far below tolp.
    for (int k = 0; k < sides; ++k) {
        const auto a = corner(k), b = corner(k + 1);
        coef[4 * k] = a[0];
        coef[4 * k + 1] = a[1];
        coef[4 * k + 2] = b[0] - a[0];
        coef[4 * k + 3] = b[1] - a[1];
        interv[2 * k] = 0.0;
        interv[2 * k + 1] = 1.0;
        // The array holds one value for all the arcs, then the other for all the arcs, not pairs.
        // The 2 matches the two coefficient pairs of a straight side.
        ordsense[k] = 2;
        ordsense[sides + k] = 1;
    }
    const double tolp = 1e-9;
    double box[4] = {};
    int32_t status = 0;
    // Must precede the timed loop: arcbox is still all zeros here, and siepf1 takes it as input.
    mbtcbn(&kmax, &tolp, &narc, interv.data(), ordsense.data(), coef.data(), arcbox.data(), box,
           &status);
    std::vector<double> uv;
    std::vector<int32_t> expected;
    // Distance from the centre to each side, about 0.966. The outward normal of side k points at
    // angle 2 pi (k + 0.5) / 12, halfway between its corners.
    const double apothem = std::cos(pi / sides);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            // The different offsets 0.5 and 0.37 make the grid asymmetric in u and v. Point i = j
            // = 5 is (0.13, 0.0962), expected 1; i = j = 9 is (1.17, 1.1362), expected -1.
            const double u = -1.3 + 2.6 * (i + 0.5) / 10, v = -1.3 + 2.6 * (j + 0.37) / 10;
            uv.insert(uv.end(), {u, v});
            // Inside the convex polygon when on the inner side of every side's line.
            bool inside = true;
            for (int k = 0; k < sides; ++k) {
                const double angle = 2 * pi * (k + 0.5) / sides;
                inside = inside && u * std::cos(angle) + v * std::sin(angle) < apothem;
            }
            expected.push_back(inside ? 1 : -1);
        }
    std::vector<int32_t> pos(npt);
    for (auto _ : state) {
        siepf1(&kmax, &narc, coef.data(), interv.data(), ordsense.data(), arcbox.data(), &d, &npt,
               uv.data(), &tolp, pos.data(), &status);
        benchmark::DoNotOptimize(pos.data());
    }
    int wrong = 0;
    // Any code other than the expected 1 or -1 counts as wrong, including a 0 left from the
    // initial fill.
    for (int k = 0; k < npt; ++k)
        wrong += pos[k] != expected[k];
    state.counters["error"] = wrong;
    state.counters["status"] = status;
    state.SetItemsProcessed(state.iterations());
}

// Callback for vgausa: one parameter in, one value out, matching the count of one passed with it.
// The primitive in smooth_integrand belongs to this formula, and the two must change together.
void decaying_wave(const int32_t*, const double* t, double* values, int32_t* status) {
    values[0] = std::exp(*t) * std::sin(3.0 * *t);
    *status = 0;
}

void smooth_integrand(benchmark::State& state) {
    // The integral of e^t sin 3t over [0, 2] is [e^t (sin 3t - 3 cos 3t) / 10] from 0 to 2.
    const double a = 0.0, b = 2.0, precision = 1e-5;
    auto primitive = [](double t) {
        return std::exp(t) * (std::sin(3.0 * t) - 3.0 * std::cos(3.0 * t)) / 10.0;
    };
    // About -2.035: the primitive is -2.335 at 2 and -0.3 at 0.
    const double exact = primitive(b) - primitive(a);
    const int32_t one = 1;
    double result = 0.0, error = 0.0;
    int32_t calls = 0, status = 0;
    for (auto _ : state) {
        vgausa(&one, decaying_wave, &a, &b, &precision, &result, &error, &calls, &status);
        benchmark::DoNotOptimize(result);
    }
    // Measured against the closed form, not taken from the variable error that vgausa writes.
    state.counters["error"] = std::fabs(result - exact);
    state.counters["calls"] = calls;
    state.counters["status"] = status;
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// No case takes an argument, and an item is one call. The rates are thus not comparable between
// rows: a siepf1 call handles 100 points, an mnewdt call ten starts.
BENCHMARK(point_onto_cubic);
BENCHMARK(point_onto_bicubic);
BENCHMARK(closest_pair_of_cubics);
BENCHMARK(newton_ten_starts);
BENCHMARK(points_in_a_frontier);
BENCHMARK(smooth_integrand);
