// The minimum-distance driver vdsmg1, in microseconds per call, each call inside a name mark
// released after it: 256 fixed-seed points in [-2, 2]^3 against a helix of radius 1 made of 8
// cubics, that helix against a second 8-cubic curve in 32 placements, and 256 points against a
// 3 x 3 grid of bicubic patches of a smooth bump; each in MODE 0 (the distance) and MODE 2 (also
// the points and their images), at the context's distance tolerances (DRRACSPA, ACSPACRB). The
// counter "error" is the largest |DMIN - reference| over every call of the case, the reference
// computed in setup by dense sampling, then Newton on the first-order conditions from the best
// samples; "failures" counts calls with a non-zero status. The contact rows put points on the
// helix and curves across or along one another (reference 0); cubic_evaluations, 1 000 mpocrb
// evaluations of a cubic, is the yardstick their times are read against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <random>
#include <vector>

#include "distance/distance_driver.h"
#include "distance/distance_operators.h"
#include "distance/point_pairs.h"
#include "pile/context_keys.h"
#include "pile/context_read.h"
#include "pile/context_store.h"
#include "pile/db_to_pile.h"
#include "pile/marks.h"
#include "pile/memo.h"
#include "pile/store.h"
#include "pile/writers.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/numbers.h"
#include "platform/database/objects.h"
#include "platform/database/queries.h"
#include "platform/database/registry.h"
#include "platform/math/curve_blocks.h"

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
double dot(const V3& a, const V3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A cubic C(s) = sum c[k] s^k over s in [0, 1], with its first two derivatives.
struct Cubic {
    std::array<V3, 4> c{};
    V3 at(double s) const { return c[0] + s * (c[1] + s * (c[2] + s * c[3])); }
    V3 d1(double s) const { return c[1] + s * (2.0 * c[2] + 3.0 * s * c[3]); }
    V3 d2(double s) const { return 2.0 * c[2] + 6.0 * s * c[3]; }
};

// The cubic from P0 to P1 with end derivatives D0 and D1.
Cubic hermite(const V3& p0, const V3& p1, const V3& d0, const V3& d1) {
    return {{p0, d0, 3.0 * (p1 - p0) - 2.0 * d0 - d1, 2.0 * (p0 - p1) + d0 + d1}};
}

// A bicubic S(s, t) = sum c[i + 4 j] s^i t^j over [0, 1]^2.
struct Bicubic {
    std::array<V3, 16> c{};
    // The value and the first and second partial derivatives at (s, t).
    void eval(double s, double t, V3* p, V3* ps, V3* pt, V3* pss, V3* pst, V3* ptt) const {
        const std::array<double, 4> ps_{1, s, s * s, s * s * s}, pt_{1, t, t * t, t * t * t};
        const std::array<double, 4> ds{0, 1, 2 * s, 3 * s * s}, dt{0, 1, 2 * t, 3 * t * t};
        const std::array<double, 4> dds{0, 0, 2, 6 * s}, ddt{0, 0, 2, 6 * t};
        *p = *ps = *pt = *pss = *pst = *ptt = V3{};
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                const V3& k = c[static_cast<std::size_t>(i + 4 * j)];
                *p = *p + (ps_[i] * pt_[j]) * k;
                *ps = *ps + (ds[i] * pt_[j]) * k;
                *pt = *pt + (ps_[i] * dt[j]) * k;
                *pss = *pss + (dds[i] * pt_[j]) * k;
                *pst = *pst + (ds[i] * dt[j]) * k;
                *ptt = *ptt + (ps_[i] * ddt[j]) * k;
            }
    }
    V3 at(double s, double t) const {
        V3 p, a, b, c2, d, e;
        eval(s, t, &p, &a, &b, &c2, &d, &e);
        return p;
    }
    // The border curve t = t0 (along s) or s = s0 (along t).
    Cubic along_s(double t0) const {
        Cubic r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                r.c[i] = r.c[i] + std::pow(t0, j) * c[static_cast<std::size_t>(i + 4 * j)];
        return r;
    }
    Cubic along_t(double s0) const {
        Cubic r;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                r.c[j] = r.c[j] + std::pow(s0, i) * c[static_cast<std::size_t>(i + 4 * j)];
        return r;
    }
};

constexpr int curve_samples = 256; // per cubic
constexpr int grid_samples = 64;   // per direction, per pair of cubics or per patch
constexpr int newton_steps = 50;

// Newton from s on g(s) = (C(s) - p).C'(s) = 0, clamped to [0, 1]; the squared distance reached.
double polish_point_cubic(const V3& p, const Cubic& c, double s) {
    for (int k = 0; k < newton_steps; ++k) {
        const V3 d = c.at(s) - p, d1 = c.d1(s);
        const double g = dot(d, d1), h = dot(d1, d1) + dot(d, c.d2(s));
        if (h <= 0.0)
            break;
        const double next = std::clamp(s - g / h, 0.0, 1.0);
        if (std::fabs(next - s) < 1e-16)
            break;
        s = next;
    }
    const V3 d = c.at(s) - p;
    return dot(d, d);
}

// Smallest squared distance from p to the cubic.
double point_cubic2(const V3& p, const Cubic& c) {
    std::array<double, curve_samples + 1> f{};
    for (int i = 0; i <= curve_samples; ++i) {
        const V3 d = c.at(static_cast<double>(i) / curve_samples) - p;
        f[static_cast<std::size_t>(i)] = dot(d, d);
    }
    double best = *std::min_element(f.begin(), f.end());
    for (int i = 0; i <= curve_samples; ++i) {
        const double fi = f[static_cast<std::size_t>(i)];
        if ((i > 0 && f[static_cast<std::size_t>(i - 1)] < fi) ||
            (i < curve_samples && f[static_cast<std::size_t>(i + 1)] < fi))
            continue;
        best = std::min(best, polish_point_cubic(p, c, static_cast<double>(i) / curve_samples));
    }
    return best;
}

// Newton on the gradient of F(x, y) over [0, 1]^2 from a sampled minimum; grad_hess writes F's
// gradient and Hessian. The squared distance 2F reached, or -1 when the iterate leaves the
// square (the borders are searched apart) or F is not convex there.
template <typename GradHess> double polish_2d(double x, double y, GradHess grad_hess) {
    for (int k = 0; k < newton_steps; ++k) {
        double f = 0, gx = 0, gy = 0, hxx = 0, hxy = 0, hyy = 0;
        grad_hess(x, y, &f, &gx, &gy, &hxx, &hxy, &hyy);
        const double det = hxx * hyy - hxy * hxy;
        if (hxx <= 0.0 || det <= 0.0)
            return -1.0;
        const double sx = (hyy * gx - hxy * gy) / det, sy = (hxx * gy - hxy * gx) / det;
        x -= sx;
        y -= sy;
        if (x < 0.0 || x > 1.0 || y < 0.0 || y > 1.0)
            return -1.0;
        if (std::fabs(sx) + std::fabs(sy) < 1e-16)
            break;
    }
    double f = 0, gx = 0, gy = 0, hxx = 0, hxy = 0, hyy = 0;
    grad_hess(x, y, &f, &gx, &gy, &hxx, &hxy, &hyy);
    return 2.0 * f;
}

// The sampled minima of a function on the (n + 1)^2 grid of [0, 1]^2, each no larger than its
// neighbours: the best samples to start Newton from; the smallest sample in *smallest.
template <typename F> std::vector<std::array<double, 2>> grid_minima(F value, double* smallest) {
    constexpr int n = grid_samples;
    std::vector<double> f(static_cast<std::size_t>((n + 1) * (n + 1)));
    const auto at = [&](int i, int j) -> double& {
        return f[static_cast<std::size_t>(i + (n + 1) * j)];
    };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            at(i, j) = value(static_cast<double>(i) / n, static_cast<double>(j) / n);
    *smallest = *std::min_element(f.begin(), f.end());
    std::vector<std::array<double, 2>> starts;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            bool lowest = true;
            for (int dj = -1; dj <= 1 && lowest; ++dj)
                for (int di = -1; di <= 1 && lowest; ++di) {
                    const int a = i + di, b = j + dj;
                    if ((di != 0 || dj != 0) && a >= 0 && a <= n && b >= 0 && b <= n)
                        lowest = at(a, b) >= at(i, j);
                }
            if (lowest)
                starts.push_back({static_cast<double>(i) / n, static_cast<double>(j) / n});
        }
    return starts;
}

double cubic_cubic2(const Cubic& a, const Cubic& b) {
    double best = 0.0;
    const auto starts = grid_minima(
        [&](double s, double t) {
            const V3 d = a.at(s) - b.at(t);
            return dot(d, d);
        },
        &best);
    for (const auto& [s0, t0] : starts) {
        const double r = polish_2d(s0, t0,
                                   [&](double s, double t, double* f, double* gx, double* gy,
                                       double* hxx, double* hxy, double* hyy) {
                                       const V3 d = a.at(s) - b.at(t), as = a.d1(s), bt = b.d1(t);
                                       *f = 0.5 * dot(d, d);
                                       *gx = dot(d, as);
                                       *gy = -dot(d, bt);
                                       *hxx = dot(as, as) + dot(d, a.d2(s));
                                       *hxy = -dot(as, bt);
                                       *hyy = dot(bt, bt) - dot(d, b.d2(t));
                                   });
        if (r >= 0.0)
            best = std::min(best, r);
    }
    for (const double end : {0.0, 1.0})
        best = std::min({best, point_cubic2(a.at(end), b), point_cubic2(b.at(end), a)});
    return best;
}

double point_patch2(const V3& p, const Bicubic& patch) {
    double best = 0.0;
    const auto starts = grid_minima(
        [&](double s, double t) {
            const V3 d = patch.at(s, t) - p;
            return dot(d, d);
        },
        &best);
    for (const auto& [s0, t0] : starts) {
        const double r = polish_2d(s0, t0,
                                   [&](double s, double t, double* f, double* gx, double* gy,
                                       double* hxx, double* hxy, double* hyy) {
                                       V3 x, xs, xt, xss, xst, xtt;
                                       patch.eval(s, t, &x, &xs, &xt, &xss, &xst, &xtt);
                                       const V3 d = x - p;
                                       *f = 0.5 * dot(d, d);
                                       *gx = dot(d, xs);
                                       *gy = dot(d, xt);
                                       *hxx = dot(xs, xs) + dot(d, xss);
                                       *hxy = dot(xs, xt) + dot(d, xst);
                                       *hyy = dot(xt, xt) + dot(d, xtt);
                                   });
        if (r >= 0.0)
            best = std::min(best, r);
    }
    for (const double end : {0.0, 1.0})
        best = std::min(
            {best, point_cubic2(p, patch.along_s(end)), point_cubic2(p, patch.along_t(end))});
    return best;
}

// A started pile and tolerance context for the whole program.
struct Kernel {
    Kernel() {
        int32_t st = 0, value = 0;
        const int32_t reset = 3, mode = qrk::tol::creation_mode;
        vztinc(&reset, &value, &st);
        vlbini(&st);
        wctini(&mode, &st);
        scxrdd("DRRACSPA", &tol[0], &st, 8);
        scxrdd("ACSPACRB", &tol[1], &st, 8);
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
    for (const Cubic& c : cubics) {
        std::vector<double> coefficients;
        for (const V3& k : c.c)
            coefficients.insert(coefficients.end(), k.begin(), k.end());
        const int32_t d = 3, n = 4;
        const double lo = 0.0, hi = 1.0;
        int32_t ecb = 0, cbl = 0, crb = 0, st = 0;
        vwrecb(&d, &n, coefficients.data(), &ecb, &st);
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

// The grid surface (SCA) of the patches, row by row, each on [0, 1]^2.
int32_t grid_of(const std::vector<Bicubic>& patches, int columns, int rows) {
    std::vector<int32_t> cars;
    for (const Bicubic& b : patches) {
        std::vector<double> coefficients;
        for (const V3& k : b.c)
            coefficients.insert(coefficients.end(), k.begin(), k.end());
        const int32_t d = 3, nu = 4, nv = 4;
        const double lo = 0.0, hi = 1.0;
        int32_t eca = 0, cal = 0, car = 0, st = 0;
        vwreca(&d, &nu, &nv, coefficients.data(), &eca, &st);
        vwrcal(&eca, &lo, &hi, &lo, &hi, &cal, &st);
        vwrcar(&cal, &car, &st);
        cars.push_back(car);
    }
    std::vector<double> u, v;
    for (int i = 0; i <= columns; ++i)
        u.push_back(i);
    for (int j = 0; j <= rows; ++j)
        v.push_back(j);
    const int32_t lpru = parameters(u), lprv = parameters(v), n = static_cast<int32_t>(cars.size());
    int32_t lca = 0, sca = 0, st = 0;
    vwrlca(&n, cars.data(), &lca, &st);
    vwrsca(&lpru, &lprv, &lca, &sca, &st);
    return sca;
}

int32_t point_of(const V3& x) {
    const int32_t n = 3;
    int32_t ept = 0, pnt = 0, st = 0;
    vwrept(&n, x.data(), &ept, &st);
    vwrpnt(&ept, &pnt, &st);
    return pnt;
}

// Two turns of radius 1 rising from z = -1 to z = 1, a quarter turn per cubic.
std::vector<Cubic> helix() {
    constexpr double pi = std::numbers::pi, step = pi / 2.0;
    const auto at = [](double a) { return V3{std::cos(a), std::sin(a), a / (2.0 * pi) - 1.0}; };
    const auto tangent = [&](double a) {
        return step * V3{-std::sin(a), std::cos(a), 1.0 / (2.0 * pi)};
    };
    std::vector<Cubic> cubics;
    for (int k = 0; k < 8; ++k) {
        const double a = k * step, b = a + step;
        cubics.push_back(hermite(at(a), at(b), tangent(a), tangent(b)));
    }
    return cubics;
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

std::vector<Cubic> wave() {
    return wave_of(8);
}

// The wave turned by a random rotation (a uniform unit quaternion) and moved in [-1, 1]^3.
std::vector<Cubic> placed(const std::vector<Cubic>& cubics, std::mt19937& engine) {
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<double> shift(-1.0, 1.0);
    std::array<double, 4> q{normal(engine), normal(engine), normal(engine), normal(engine)};
    const double norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double& v : q)
        v /= norm;
    const auto [w, x, y, z] = q;
    const std::array<V3, 3> r{
        V3{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
        V3{2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
        V3{2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    const V3 t{shift(engine), shift(engine), shift(engine)};
    std::vector<Cubic> out;
    for (const Cubic& c : cubics) {
        Cubic m;
        for (std::size_t k = 0; k < 4; ++k)
            m.c[k] = {dot(r[0], c.c[k]), dot(r[1], c.c[k]), dot(r[2], c.c[k])};
        m.c[0] = m.c[0] + t;
        out.push_back(m);
    }
    return out;
}

// The bump z = exp(-(x^2 + y^2)) over [-1.5, columns - 1.5] x [-1.5, rows - 1.5], a bicubic
// Hermite patch per unit cell (values, slopes and twists at the corners), so that the grid is C1.
std::vector<Bicubic> bump(int columns = 3, int rows = 3) {
    const auto g = [](double x, double y) { return std::exp(-(x * x + y * y)); };
    // The Hermite basis on [0, 1]: value and slope at 0, value and slope at 1.
    constexpr std::array<std::array<double, 4>, 4> basis{
        {{1, 0, -3, 2}, {0, 1, -2, 1}, {0, 0, 3, -2}, {0, 0, -1, 1}}};
    std::vector<Bicubic> patches;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const double x0 = -1.5 + column, y0 = -1.5 + row;
            Bicubic b;
            b.c[0] = {x0, y0, 0.0};
            b.c[1][0] = 1.0;
            b.c[4][1] = 1.0;
            for (int a = 0; a < 2; ++a)
                for (int e = 0; e < 2; ++e) {
                    const double x = x0 + a, y = y0 + e, v = g(x, y);
                    // Value, d/dx, d/dy and d2/dxdy of g at the corner.
                    const std::array<double, 4> data{v, -2 * x * v, -2 * y * v, 4 * x * y * v};
                    const std::array<const std::array<double, 4>*, 2> bs{&basis[2 * a],
                                                                         &basis[2 * a + 1]};
                    const std::array<const std::array<double, 4>*, 2> bt{&basis[2 * e],
                                                                         &basis[2 * e + 1]};
                    for (int k = 0; k < 4; ++k) {
                        const auto& fs = *bs[k % 2];
                        const auto& ft = *bt[k / 2];
                        for (int j = 0; j < 4; ++j)
                            for (int i = 0; i < 4; ++i)
                                b.c[static_cast<std::size_t>(i + 4 * j)][2] +=
                                    data[static_cast<std::size_t>(k)] * fs[i] * ft[j];
                    }
                }
            patches.push_back(b);
        }
    return patches;
}

std::vector<V3> random_points() {
    std::mt19937 engine(23);
    std::uniform_real_distribution<double> draw(-2.0, 2.0);
    std::vector<V3> points(256);
    for (V3& p : points)
        p = {draw(engine), draw(engine), draw(engine)};
    return points;
}

// One case: the operand pairs of its calls and the reference distance of each.
struct Case {
    std::vector<std::array<int32_t, 2>> operands;
    std::vector<double> reference;
};

const Case& point_curve() {
    kernel();
    static const Case c = [] {
        Case r;
        const std::vector<Cubic> h = helix();
        const int32_t scr = composite_of(h);
        for (const V3& p : random_points()) {
            double best = HUGE_VAL;
            for (const Cubic& k : h)
                best = std::min(best, point_cubic2(p, k));
            r.operands.push_back({point_of(p), scr});
            r.reference.push_back(std::sqrt(best));
        }
        return r;
    }();
    return c;
}

const Case& curve_curve() {
    kernel();
    static const Case c = [] {
        Case r;
        const std::vector<Cubic> h = helix(), w = wave();
        const int32_t scr = composite_of(h);
        std::mt19937 engine(32);
        for (int k = 0; k < 32; ++k) {
            const std::vector<Cubic> other = placed(w, engine);
            double best = HUGE_VAL;
            for (const Cubic& a : h)
                for (const Cubic& b : other)
                    best = std::min(best, cubic_cubic2(a, b));
            r.operands.push_back({scr, composite_of(other)});
            r.reference.push_back(std::sqrt(best));
        }
        return r;
    }();
    return c;
}

const Case& point_surface() {
    kernel();
    static const Case c = [] {
        Case r;
        const std::vector<Bicubic> patches = bump();
        const int32_t sca = grid_of(patches, 3, 3);
        for (const V3& p : random_points()) {
            double best = HUGE_VAL;
            for (const Bicubic& b : patches)
                best = std::min(best, point_patch2(p, b));
            r.operands.push_back({point_of(p), sca});
            r.reference.push_back(std::sqrt(best));
        }
        return r;
    }();
    return c;
}

// Points on the helix, at 64 fixed-seed places of its two turns: every distance is 0.
const Case& point_on_curve() {
    kernel();
    static const Case c = [] {
        Case r;
        const std::vector<Cubic> h = helix();
        const int32_t scr = composite_of(h);
        std::mt19937 engine(64);
        std::uniform_real_distribution<double> at(0.0, 1.0);
        for (int k = 0; k < 64; ++k) {
            const Cubic& piece = h[static_cast<std::size_t>(k) % h.size()];
            r.operands.push_back({point_of(piece.at(at(engine))), scr});
            r.reference.push_back(0.0);
        }
        return r;
    }();
    return c;
}

// Curves at contact, each of distance 0: the parabola y = x^2 - h, x in [-1, 1], against the
// segment y = 0 for h in 0.25, 0.04, 0.01, 0.0025, 0.0004, 1e-6 and 0 (two crossings, closer
// and closer, then a tangency); the helix against its tangent segments at 16 places.
const Case& curve_contact() {
    kernel();
    static const Case c = [] {
        Case r;
        const Cubic segment{{V3{-1, 0, 0}, V3{2, 0, 0}, V3{}, V3{}}};
        for (const double h : {0.25, 0.04, 0.01, 0.0025, 0.0004, 1e-6, 0.0}) {
            const Cubic parabola{{V3{-1, 1 - h, 0}, V3{2, -4, 0}, V3{0, 4, 0}, V3{}}};
            r.operands.push_back({composite_of({parabola}), composite_of({segment})});
            r.reference.push_back(0.0);
        }
        const std::vector<Cubic> h = helix();
        const int32_t scr = composite_of(h);
        for (int k = 0; k < 16; ++k) {
            const Cubic& piece = h[static_cast<std::size_t>(k) % h.size()];
            const double s = (k + 0.5) / 16.0;
            const V3 p = piece.at(s), t = piece.d1(s);
            const Cubic tangent{{p - 0.5 * t, t, V3{}, V3{}}};
            r.operands.push_back({scr, composite_of({tangent})});
            r.reference.push_back(0.0);
        }
        return r;
    }();
    return c;
}

// vdsmg1 on the operands inside a name mark released after it; the status in *st.
double distance(const std::array<int32_t, 2>& operands, int32_t mode, int32_t* st) {
    const double dmax = -1.0;
    const int32_t iopt = 0;
    double dmin = 0.0;
    int32_t lpt1 = 0, lpt2 = 0, lcod = 0, mark = 0;
    vlbmem("DISTANCE_BENCH", &mark, 14);
    vdsmg1(&operands[0], &operands[1], kernel().tol.data(), &dmax, &iopt, &mode, &dmin, &lpt1,
           &lpt2, &lcod, st);
    vlbbak("DISTANCE_BENCH", &mark, 14);
    return dmin;
}

void run(benchmark::State& state, const Case& c) {
    const auto mode = static_cast<int32_t>(state.range(0));
    const std::size_t n = c.operands.size();
    std::size_t i = 0;
    int32_t st = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(distance(c.operands[i], mode, &st));
        i = (i + 1) % n;
    }
    const std::chrono::duration<double, std::micro> elapsed =
        std::chrono::steady_clock::now() - start;
    double error = 0.0;
    int failures = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double dmin = distance(c.operands[k], mode, &st);
        failures += st != 0;
        error = std::max(error, std::fabs(dmin - c.reference[k]));
    }
    state.counters["us_per_call"] = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["error"] = error;
    state.counters["failures"] = failures;
}

void point_against_helix(benchmark::State& state) {
    run(state, point_curve());
}
void helix_against_wave(benchmark::State& state) {
    run(state, curve_curve());
}
void point_against_bump(benchmark::State& state) {
    run(state, point_surface());
}
void point_on_helix(benchmark::State& state) {
    run(state, point_on_curve());
}
void curves_at_contact(benchmark::State& state) {
    run(state, curve_contact());
}

// The yardstick of the rows above: 1 000 evaluations of the helix's first cubic by mpocrb.
void cubic_evaluations(benchmark::State& state) {
    const Cubic k = helix().front();
    std::array<double, 12> block{};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t e = 0; e < 3; ++e)
            block[3 * i + e] = k.c[i][e];
    const int32_t d = 3, n = 4;
    std::array<double, 3> x{};
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) {
            const double t = i / 999.0;
            mpocrb(&d, &n, block.data(), &d, &t, x.data());
            benchmark::DoNotOptimize(x);
        }
}

} // namespace

BENCHMARK(cubic_evaluations)->Unit(benchmark::kMicrosecond);
BENCHMARK(point_against_helix)->ArgName("mode")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(helix_against_wave)->ArgName("mode")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(point_against_bump)->ArgName("mode")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(point_on_helix)->ArgName("mode")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(curves_at_contact)->ArgName("mode")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// Curves and surfaces at contact with the bowl (u, v, u^2 + v^2) on [-1, 1]^2, each reference
// 0: 16 tangent lines at fixed-seed points of the bowl, slanted at random in their tangent
// planes; 16 curves (t, c, c^2 + t^2) lying on it, c in [-0.6, 0.6]; 16 tangent planes at those
// points, through the driver in MODE 0 and 2.
namespace {

// The patch (CAR) of the n x n block c(3, n, n) over [-1, 1]^2.
int32_t square_patch(int32_t n, const std::vector<double>& c) {
    const int32_t d = 3;
    const double lo = -1.0, hi = 1.0;
    int32_t eca = 0, cal = 0, car = 0, st = 0;
    vwreca(&d, &n, &n, c.data(), &eca, &st);
    vwrcal(&eca, &lo, &hi, &lo, &hi, &cal, &st);
    vwrcar(&cal, &car, &st);
    return car;
}

int32_t bowl_patch() {
    std::vector<double> c(27, 0.0);
    c[3] = c[10] = 1.0;
    c[8] = c[20] = 1.0;
    return square_patch(3, c);
}

int32_t block_curve(int32_t n, const std::vector<double>& c, double lo, double hi) {
    const int32_t d = 3;
    int32_t ecb = 0, cbl = 0, crb = 0, st = 0;
    vwrecb(&d, &n, c.data(), &ecb, &st);
    vwrcbl(&ecb, &lo, &hi, &cbl, &st);
    vwrcrb(&cbl, &crb, &st);
    return crb;
}

// Fixed-seed contact points (a, b) in [-0.6, 0.6]^2 and unit slants.
std::vector<std::array<double, 3>> contacts() {
    std::mt19937 engine(36);
    std::uniform_real_distribution<double> draw(-0.6, 0.6), turn(0.0, std::numbers::pi);
    std::vector<std::array<double, 3>> out(16);
    for (auto& c : out)
        c = {draw(engine), draw(engine), turn(engine)};
    return out;
}

const Case& curve_surface_contact() {
    kernel();
    static const Case c = [] {
        Case r;
        const int32_t bowl = bowl_patch();
        for (const auto& [a, b, angle] : contacts()) {
            const V3 dir{std::cos(angle), std::sin(angle),
                         2.0 * a * std::cos(angle) + 2.0 * b * std::sin(angle)};
            const V3 at{a, b, a * a + b * b};
            const std::vector<double> line{at[0] - 0.3 * dir[0], at[1] - 0.3 * dir[1],
                                           at[2] - 0.3 * dir[2], 0.6 * dir[0],
                                           0.6 * dir[1],         0.6 * dir[2]};
            r.operands.push_back({bowl, block_curve(2, line, 0.0, 1.0)});
            r.reference.push_back(0.0);
            const std::vector<double> lying{0, a, a * a, 1, 0, 0, 0, 0, 1};
            r.operands.push_back({bowl, block_curve(3, lying, -0.4, 0.4)});
            r.reference.push_back(0.0);
        }
        return r;
    }();
    return c;
}

const Case& surface_surface_contact() {
    kernel();
    static const Case c = [] {
        Case r;
        const int32_t bowl = bowl_patch();
        for (const auto& p : contacts()) {
            const double a = p[0], b = p[1];
            // z = a^2 + b^2 + 2a (x - a) + 2b (y - b) over [-1, 1]^2.
            const std::vector<double> plane{0, 0, -a * a - b * b, 1, 0, 2 * a,
                                            0, 1, 2 * b,          0, 0, 0};
            r.operands.push_back({bowl, square_patch(2, plane)});
            r.reference.push_back(0.0);
        }
        return r;
    }();
    return c;
}

void curves_touching_bowl(benchmark::State& state) {
    run(state, curve_surface_contact());
}
void planes_touching_bowl(benchmark::State& state) {
    run(state, surface_surface_contact());
}

} // namespace

BENCHMARK(curves_touching_bowl)->ArgName("mode")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(planes_touching_bowl)->ArgName("mode")->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

// The distance operators on a database point and a one-cubic aggregate curve (the helix's first
// cubic), the point made for each call and given back with the result, beside vdsmg1 MODE 0 on
// the pile entities their conversion gives: wadsvl and wadspt each inside the bench's mark, and
// the same vdsmg1 after 40 000 wadsvl calls without any mark (as the operators push none of
// their own), which should cost what it cost fresh.
namespace {

struct OperatorPair {
    int32_t curve = 0;
    std::vector<V3> points;
    int32_t pile_curve = 0;
    std::vector<int32_t> pile_points;
};

int32_t db_point(const V3& x) {
    const int32_t three = 3;
    return wdlcoo(&three, x.data());
}

// Lowers a held object's count and deletes it when nothing else holds it.
void let_go(int32_t label) {
    LabelHandling::UpdateCountRef(label, -1);
    LabelHandling::DeleteObject(label);
}

// Takes an image off the list of images its support holds.
template <typename Support> void take_off_support(int32_t support, int32_t image) {
    auto* s = LabelHandling::GiveObjectAs<Support>(support);
    if (s == nullptr)
        return;
    // The newest image is the last one: the search from the end stops at once.
    for (int32_t i = s->Read_W_NBR_SUPIMA() - 1; i >= 0; --i)
        if (s->Read_W_ARR_SUPIMA(i) == image) {
            s->RemoveSupportedImageByIndex(i);
            return;
        }
}

void give_back_point(int32_t label);

// Deletes an image of a point, taken off its support, with its geometry.
void give_back_image(int32_t image) {
    const auto* pim = LabelHandling::GiveObjectAs<ParametricImage>(image);
    if (pim == nullptr)
        return;
    const int32_t support = pim->Support(), geometry = pim->Geometry();
    take_off_support<OrientedCurve>(support, image);
    take_off_support<OrientedPatch>(support, image);
    LabelHandling::DeleteObject(image);
    LabelHandling::UpdateCountRef(geometry, -1);
    give_back_point(geometry);
}

// Deletes a connection of a point, taken off its aggregate, with its image point.
void give_back_connection(int32_t connection) {
    const auto* c = LabelHandling::GiveObjectAs<ConnectionGS>(connection);
    if (c == nullptr)
        return;
    const int32_t image_point = c->ImagePoint();
    if (auto* a = LabelHandling::GiveObjectAs<AggregateSupport>(c->Support()))
        for (int32_t i = a->Read_W_NBR_SUPCON() - 1; i >= 0; --i)
            if (a->Read_W_ARR_SUPCON(i) == connection) {
                a->RemoveSupportedConnectionNOFOGByIndex(i);
                break;
            }
    LabelHandling::DeleteObject(connection);
    LabelHandling::UpdateCountRef(image_point, -1);
    give_back_point(image_point);
}

// Deletes a point nothing else holds with all it holds, as its holders would: DeleteObject
// releases nothing an object holds, so the images and connections an operator hung on the point,
// their image points and every point's equation go one by one.
void give_back_point(int32_t label) {
    const auto* point = LabelHandling::GiveObjectAs<Coordinates>(label);
    if (point == nullptr || point->ref_count() > 0)
        return;
    // What the point holds goes first; none of it changes the point's own lists.
    for (int32_t i = 0; i < point->Read_W_NBR_IMAGES(); ++i)
        give_back_image(point->Read_W_ARR_IMAGES(i));
    for (int32_t i = 0; i < point->Read_W_NBR_CONNEC(); ++i)
        give_back_connection(point->Read_W_ARR_CONNEC(i));
    const int32_t equation = point->int_value(qrk::db::W_PTR_HERDAT);
    LabelHandling::DeleteObject(label);
    let_go(equation);
}

// Deletes a result and the points a wadspt grid holds, with all they hold.
void give_back(int32_t result) {
    std::vector<int32_t> held;
    if (wdntyp(&result) == qrk::db::KTDMXL) {
        const int32_t count = wdnsiz(&result), row = 1, column = 1;
        held.resize(static_cast<std::size_t>(count));
        if (count > 0)
            wdrmxl(&result, &row, &column, &count, held.data());
    }
    LabelHandling::DeleteObject(result);
    for (const int32_t p : held) {
        LabelHandling::UpdateCountRef(p, -1);
        give_back_point(p);
    }
}

const OperatorPair& operator_pair() {
    kernel();
    static const OperatorPair pair = [] {
        int32_t st = 0;
        wdkini(&st);
        OperatorPair r;
        const Cubic k = helix().front();
        std::vector<double> c;
        for (const V3& v : k.c)
            c.insert(c.end(), v.begin(), v.end());
        const int32_t dim = 3, n = 4, same = qrk::db::W_CST_SAME, one = 1, two = 2;
        const double a = 0.0, b = 1.0, range[2] = {0.0, 1.0};
        const int32_t eq = wdleq1(&dim, &n, c.data());
        const int32_t lcv = wdllcv(&a, &b, &eq);
        const int32_t ocv = wdlocv(&lcv, &same);
        const int32_t list = wdllis(&one, &ocv);
        const int32_t params = wdlflt(&two, range);
        r.curve = wdlacv(&list, &params);
        r.points = random_points();
        r.points.resize(16);
        // The entities wadsvl's driver receives, converted once under no mark.
        int32_t label = r.curve;
        r.pile_curve = wlzall(&label);
        wzclos();
        for (const V3& p : r.points)
            r.pile_points.push_back(point_of(p));
        return r;
    }();
    return pair;
}

// vdsmg1 MODE 0 inside the bench's mark, point k against the converted curve.
void driver_on_pair(benchmark::State& state) {
    const OperatorPair& p = operator_pair();
    std::size_t k = 0;
    int32_t st = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(distance({p.pile_points[k], p.pile_curve}, 0, &st));
        k = (k + 1) % p.pile_points.size();
    }
    if (st != 0)
        state.SkipWithError("vdsmg1 failed");
}

template <int32_t (*op)(const int32_t*, const int32_t*, const int32_t*)>
void operator_on_pair(benchmark::State& state) {
    const OperatorPair& p = operator_pair();
    std::size_t k = 0;
    const int32_t none = 0;
    const std::size_t live = qrk::db::Store::size();
    for (auto _ : state) {
        int32_t mark = 0;
        vlbmem("DISTANCE_BENCH", &mark, 14);
        const int32_t point = db_point(p.points[k]);
        const int32_t result = op(&point, &p.curve, &none);
        if (wdnerr(&result) > 0)
            state.SkipWithError("operator failed");
        give_back(result);
        give_back_point(point);
        vlbbak("DISTANCE_BENCH", &mark, 14);
        k = (k + 1) % p.points.size();
    }
    // Each call given back whole, the database holds what it held before: a steady state.
    const auto left = static_cast<double>(qrk::db::Store::size()) - static_cast<double>(live);
    state.counters["objects_left"] = left;
    if (left != 0)
        state.SkipWithError("the calls left database objects behind");
}

void wadsvl_on_pair(benchmark::State& state) {
    operator_on_pair<wadsvl>(state);
}
void wadspt_on_pair(benchmark::State& state) {
    operator_on_pair<wadspt>(state);
}

void driver_after_unmarked_calls(benchmark::State& state) {
    const OperatorPair& p = operator_pair();
    static const bool called = [&] {
        const int32_t none = 0;
        for (int i = 0; i < 40000; ++i) {
            const int32_t point = db_point(p.points[static_cast<std::size_t>(i) % p.points.size()]);
            give_back(wadsvl(&point, &p.curve, &none));
            give_back_point(point);
        }
        return true;
    }();
    (void)called;
    driver_on_pair(state);
}

} // namespace

BENCHMARK(driver_on_pair)->Unit(benchmark::kMicrosecond);
BENCHMARK(wadsvl_on_pair)->Unit(benchmark::kMicrosecond);
BENCHMARK(wadspt_on_pair)->Unit(benchmark::kMicrosecond);
BENCHMARK(driver_after_unmarked_calls)->Unit(benchmark::kMicrosecond);

// The search with images (vdsmg2 MODE 2) beside the search for the distance alone (vdsmg1 MODE
// 0), each call inside the bench's mark: the 16 points of the operator rows against the converted
// one-cubic curve they take, a wave of 8 and of 200 cubics, and the bowl patch. "failures" counts
// calls with a non-zero status.
namespace {

enum SearchEntity { operator_curve, wave_of_8, wave_of_200, one_patch };

int32_t search_entity(SearchEntity which) {
    static std::map<SearchEntity, int32_t> made;
    auto [at, fresh] = made.try_emplace(which, 0);
    if (fresh) {
        switch (which) {
        case operator_curve:
            at->second = operator_pair().pile_curve;
            break;
        case wave_of_8:
            at->second = composite_of(wave_of(8));
            break;
        case wave_of_200:
            at->second = composite_of(wave_of(200));
            break;
        case one_patch:
            at->second = bowl_patch();
            break;
        }
    }
    return at->second;
}

using Driver = void (*)(const int32_t*, const int32_t*, const double*, const double*,
                        const int32_t*, const int32_t*, double*, int32_t*, int32_t*, int32_t*,
                        int32_t*);

template <Driver driver, int32_t mode_value> void search_mode(benchmark::State& state) {
    const OperatorPair& p = operator_pair();
    const int32_t entity = search_entity(static_cast<SearchEntity>(state.range(0)));
    const double dmax = -1.0;
    const int32_t iopt = 0, mode = mode_value;
    std::size_t k = 0;
    int failures = 0;
    for (auto _ : state) {
        double dmin = 0.0;
        int32_t lpt1 = 0, lpt2 = 0, lcod = 0, mark = 0, st = 0;
        vlbmem("DISTANCE_BENCH", &mark, 14);
        driver(&p.pile_points[k], &entity, kernel().tol.data(), &dmax, &iopt, &mode, &dmin, &lpt1,
               &lpt2, &lcod, &st);
        vlbbak("DISTANCE_BENCH", &mark, 14);
        benchmark::DoNotOptimize(dmin);
        failures += st != 0;
        k = (k + 1) % p.pile_points.size();
    }
    state.counters["failures"] = failures;
}

void mode0(benchmark::State& state) {
    search_mode<vdsmg1, 0>(state);
}
void mode2(benchmark::State& state) {
    search_mode<vdsmg2, 2>(state);
}

void each_entity(benchmark::internal::Benchmark* b) {
    b->ArgName("entity")->Unit(benchmark::kMicrosecond);
    for (const SearchEntity e : {operator_curve, wave_of_8, wave_of_200, one_patch})
        b->Arg(e);
}

} // namespace

BENCHMARK(mode0)->Apply(each_entity);
BENCHMARK(mode2)->Apply(each_entity);

// Rows whose cost should follow what is near the query, not the entity's size: 16 of the points
// above against a wave of n cubics (n = 2, 8, 20, 50, 200) and against a row of n bump patches
// (n = 2, 8, 20); a line tangent to the parabola y = x^2, x in [-1, 1], at x = 0.1, the parabola
// in n equal constituents (n = 2, 20, 200); the 16 curves lying on the bowl against the same
// points' search on the bowl; and one point-cubic search through vdsmg1 beside the bare vdsu01
// on the same point and piece (the helix's first cubic). All in MODE 0.
namespace {

std::vector<V3> few_points() {
    std::vector<V3> p = random_points();
    p.resize(16);
    return p;
}

void run_mode0(benchmark::State& state, const Case& c) {
    const std::size_t n = c.operands.size();
    std::size_t i = 0;
    int32_t st = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(distance(c.operands[i], 0, &st));
        i = (i + 1) % n;
    }
    double error = 0.0;
    int failures = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double dmin = distance(c.operands[k], 0, &st);
        failures += st != 0;
        error = std::max(error, std::fabs(dmin - c.reference[k]));
    }
    state.counters["error"] = error;
    state.counters["failures"] = failures;
}

Case point_wave(int n) {
    kernel();
    Case r;
    const std::vector<Cubic> w = wave_of(n);
    const int32_t scr = composite_of(w);
    for (const V3& p : few_points()) {
        double best = HUGE_VAL;
        for (const Cubic& k : w)
            best = std::min(best, point_cubic2(p, k));
        r.operands.push_back({point_of(p), scr});
        r.reference.push_back(std::sqrt(best));
    }
    return r;
}

void point_against_wave(benchmark::State& state) {
    static std::map<int64_t, Case> cases;
    auto [at, fresh] = cases.try_emplace(state.range(0));
    if (fresh)
        at->second = point_wave(static_cast<int>(state.range(0)));
    run_mode0(state, at->second);
}

void point_against_patch_row(benchmark::State& state) {
    static std::map<int64_t, Case> cases;
    auto [at, fresh] = cases.try_emplace(state.range(0));
    if (fresh) {
        kernel();
        const auto n = static_cast<int>(state.range(0));
        const std::vector<Bicubic> patches = bump(n, 1);
        const int32_t sca = grid_of(patches, n, 1);
        for (const V3& p : few_points()) {
            double best = HUGE_VAL;
            for (const Bicubic& b : patches)
                best = std::min(best, point_patch2(p, b));
            at->second.operands.push_back({point_of(p), sca});
            at->second.reference.push_back(std::sqrt(best));
        }
    }
    run_mode0(state, at->second);
}

void line_tangent_to_parabola(benchmark::State& state) {
    static std::map<int64_t, Case> cases;
    auto [at, fresh] = cases.try_emplace(state.range(0));
    if (fresh) {
        kernel();
        const auto n = static_cast<int>(state.range(0));
        std::vector<Cubic> pieces;
        for (int k = 0; k < n; ++k) {
            const double a = -1.0 + 2.0 * k / n, h = 2.0 / n;
            pieces.push_back({{V3{a, a * a, 0}, V3{h, 2 * a * h, 0}, V3{0, h * h, 0}, V3{}}});
        }
        const Cubic line{{V3{-1, -0.21, 0}, V3{2, 0.4, 0}, V3{}, V3{}}};
        at->second.operands.push_back({composite_of(pieces), composite_of({line})});
        at->second.reference.push_back(0.0);
    }
    run_mode0(state, at->second);
}

void curve_lying_on_bowl(benchmark::State& state) {
    static const Case c = [] {
        kernel();
        Case r;
        const int32_t bowl = bowl_patch();
        for (const auto& [a, b, angle] : contacts()) {
            const std::vector<double> lying{0, a, a * a, 1, 0, 0, 0, 0, 1};
            r.operands.push_back({bowl, block_curve(3, lying, -0.4, 0.4)});
            r.reference.push_back(0.0);
        }
        return r;
    }();
    run_mode0(state, c);
}

void point_against_bowl(benchmark::State& state) {
    static const Case c = [] {
        kernel();
        Case r;
        const int32_t bowl = bowl_patch();
        Bicubic b;
        // The bowl (u, v, u^2 + v^2) on [-1, 1]^2 as a bicubic on [0, 1]^2.
        b.c[0] = {-1, -1, 2};
        b.c[1] = {2, 0, -4};
        b.c[2] = {0, 0, 4};
        b.c[4] = {0, 2, -4};
        b.c[8] = {0, 0, 4};
        for (const V3& p : few_points()) {
            r.operands.push_back({point_of(p), bowl});
            r.reference.push_back(std::sqrt(point_patch2(p, b)));
        }
        return r;
    }();
    run_mode0(state, c);
}

struct PointCubic {
    int32_t curve = 0;
    std::vector<int32_t> points;
};

const PointCubic& point_cubic() {
    static const PointCubic pc = [] {
        kernel();
        PointCubic r;
        const Cubic first = helix().front();
        std::vector<double> c;
        for (const V3& v : first.c)
            c.insert(c.end(), v.begin(), v.end());
        r.curve = block_curve(4, c, 0.0, 1.0);
        for (const V3& p : few_points())
            r.points.push_back(point_of(p));
        return r;
    }();
    return pc;
}

void point_cubic_driver(benchmark::State& state) {
    const PointCubic& pc = point_cubic();
    std::size_t k = 0;
    int32_t st = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(distance({pc.points[k], pc.curve}, 0, &st));
        k = (k + 1) % pc.points.size();
    }
    if (st != 0)
        state.SkipWithError("vdsmg1 failed");
}

void point_cubic_pair(benchmark::State& state) {
    const PointCubic& pc = point_cubic();
    std::size_t k = 0;
    int32_t st = 0;
    const int32_t iopt = 0, mode = 0;
    double r = 0.0;
    aovor8(&r);
    r *= 0.5;
    for (auto _ : state) {
        double d = 0.0;
        int32_t l1 = 0, l2 = 0, lc = 0, mark = 0;
        vlbmem("DISTANCE_BENCH", &mark, 14);
        vdsu01(&pc.points[k], &pc.curve, kernel().tol.data(), &r, &iopt, &mode, &d, &l1, &l2, &lc,
               &st);
        vlbbak("DISTANCE_BENCH", &mark, 14);
        benchmark::DoNotOptimize(d);
        k = (k + 1) % pc.points.size();
    }
    if (st != 0)
        state.SkipWithError("vdsu01 failed");
}

} // namespace

BENCHMARK(point_against_wave)
    ->ArgName("n")
    ->Arg(2)
    ->Arg(8)
    ->Arg(20)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(point_against_patch_row)
    ->ArgName("n")
    ->Arg(2)
    ->Arg(8)
    ->Arg(20)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(line_tangent_to_parabola)
    ->ArgName("n")
    ->Arg(2)
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(curve_lying_on_bowl)->Unit(benchmark::kMicrosecond);
BENCHMARK(point_against_bowl)->Unit(benchmark::kMicrosecond);
BENCHMARK(point_cubic_driver)->Unit(benchmark::kMicrosecond);
BENCHMARK(point_cubic_pair)->Unit(benchmark::kMicrosecond);
