// Elementary pair routine of two surface pieces.
#include "distance/surface_pairs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "distance/frontiers.h"
#include "distance/pair_contract.h"
#include "pile/context_read.h"
#include "platform/math/linear_solve.h"
#include "platform/math/patch_blocks.h"

namespace qrk::distance {
namespace {

using namespace pairs;

constexpr int32_t samples = 10;
using Vec4 = std::array<double, 4>;
using Mat4 = std::array<double, 16>;

// A surface piece as a 3D block, for the second-order derivatives.
struct Surface {
    int32_t nu = 0, nv = 0;
    std::vector<double> c;
    std::array<double, 4> box{};
    int32_t face = 0;

    explicit Surface(const PatchPiece& p)
        : nu(p.nu), nv(p.nv), c(static_cast<std::size_t>(3 * p.nu * p.nv), 0.0), box(p.box),
          face(p.face) {
        for (int32_t k = 0; k < p.nu * p.nv; ++k)
            for (int32_t e = 0; e < p.d; ++e)
                c[static_cast<std::size_t>(3 * k + e)] = p.c[static_cast<std::size_t>(p.d * k + e)];
    }
    // Derivatives (., a, b), a + b <= 2, at (u, v): index 3 (a + 3 b).
    std::array<double, 27> derivatives(double u, double v) const {
        std::array<double, 27> out{};
        const int32_t two = 2;
        int32_t st = 0;
        mdrcar(&two, &nu, &nv, c.data(), &u, &v, out.data(), &st);
        return out;
    }
    std::array<double, 3> point(double u, double v) const {
        std::array<double, 3> x{};
        const int32_t three = 3;
        mpoca2(&three, &nu, &nv, c.data(), &three, &nu, &nv, &u, &v, x.data());
        return x;
    }
    double spacing(int k) const {
        const double side =
            box[static_cast<std::size_t>(2 * k + 1)] - box[static_cast<std::size_t>(2 * k)];
        return (side - side / (samples - 1)) / (samples - 1);
    }
};

double dot3(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// f = |S1 - S2|^2 with its gradient and second-order matrix in (u1, v1, u2, v2).
struct Local {
    double f = 0.0;
    Vec4 g{};
    Mat4 h{};
};

Local local_at(const Surface& a, const Surface& b, const Vec4& x) {
    const auto da = a.derivatives(x[0], x[1]), db = b.derivatives(x[2], x[3]);
    std::array<double, 3> r{};
    for (int e = 0; e < 3; ++e)
        r[static_cast<std::size_t>(e)] =
            da[static_cast<std::size_t>(e)] - db[static_cast<std::size_t>(e)];
    // The columns of the Jacobian of r, and its second derivatives per pair of variables.
    const std::array<const double*, 4> col{&da[3], &da[9], &db[3], &db[9]};
    const std::array<double, 4> sign{1.0, 1.0, -1.0, -1.0};
    Local l;
    l.f = dot3(r.data(), r.data());
    for (int i = 0; i < 4; ++i)
        l.g[static_cast<std::size_t>(i)] = 2.0 * sign[static_cast<std::size_t>(i)] *
                                           dot3(r.data(), col[static_cast<std::size_t>(i)]);
    const auto second = [&](int i, int j) -> double {
        if ((i < 2) != (j < 2))
            return 0.0;
        const auto& dd = i < 2 ? da : db;
        const int a1 = (i % 2 == 0) + (j % 2 == 0), b1 = 2 - a1;
        return (i < 2 ? 1.0 : -1.0) *
               dot3(r.data(), &dd[static_cast<std::size_t>(3 * (a1 + 3 * b1))]);
    };
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            l.h[static_cast<std::size_t>(i + 4 * j)] =
                2.0 *
                (sign[static_cast<std::size_t>(i)] * sign[static_cast<std::size_t>(j)] *
                     dot3(col[static_cast<std::size_t>(i)], col[static_cast<std::size_t>(j)]) +
                 second(i, j));
    return l;
}

// Eigenvalues (decreasing) and unit eigenvectors (columns) of a copy of m.
int32_t eigen(Mat4 m, Vec4* values, Mat4* vectors) {
    const int32_t four = 4;
    const double tol = 1e-9;
    Vec4 w1{}, w2{};
    int32_t st = 0;
    vpvpsy(m.data(), &four, &four, &tol, values->data(), vectors->data(), w1.data(), w2.data(),
           &st);
    return st;
}

class PairSearch {
  public:
    // gradient_null: the rounding level of the squared distance's gradient scaled by the box.
    PairSearch(const Surface& a, const Surface& b, double par_null, double gradient_null)
        : a_(a), b_(b), par_null_(par_null), gradient_null_(gradient_null) {}

    Vec4 clamp(Vec4 x) const {
        for (int k = 0; k < 4; ++k) {
            const auto& box = k < 2 ? a_.box : b_.box;
            const std::size_t lo = static_cast<std::size_t>(2 * (k % 2));
            x[static_cast<std::size_t>(k)] =
                std::clamp(x[static_cast<std::size_t>(k)], box[lo], box[lo + 1]);
        }
        return x;
    }
    bool inside(const Vec4& x) const { return clamp(x) == x; }
    bool near_side(const Vec4& x) const {
        for (int k = 0; k < 4; ++k) {
            const auto& box = k < 2 ? a_.box : b_.box;
            const std::size_t lo = static_cast<std::size_t>(2 * (k % 2));
            const double t = x[static_cast<std::size_t>(k)];
            if (t - box[lo] <= par_null_ || box[lo + 1] - t <= par_null_)
                return true;
        }
        return false;
    }
    double f(const Vec4& x) const {
        const auto p = a_.point(x[0], x[1]), q = b_.point(x[2], x[3]);
        double s = 0.0;
        for (int e = 0; e < 3; ++e)
            s += (p[static_cast<std::size_t>(e)] - q[static_cast<std::size_t>(e)]) *
                 (p[static_cast<std::size_t>(e)] - q[static_cast<std::size_t>(e)]);
        return s;
    }

    // Damped Newton descent from x, the component along held (when given) kept, until the
    // gradient scaled by the box is at the rounding level of the squared distance or a step is
    // below 1e-13 of the box; false when that takes more than 60 iterations. A free descent
    // ends with Gauss-Newton steps on S1 - S2, which reach a tangent contact to rounding where
    // Newton on the squared distance, its root double, only halves its way there.
    bool converge(Vec4* x, const Vec4* held) const {
        Vec4 previous{};
        bool settled = false;
        for (int iteration = 0; iteration < 60 && !settled; ++iteration) {
            Local l = local_at(a_, b_, *x);
            if (held != nullptr)
                project_out(*held, &l);
            double scaled = 0.0;
            for (int k = 0; k < 4; ++k)
                scaled = std::max(scaled, std::fabs(l.g[static_cast<std::size_t>(k)]) * side(k));
            if (scaled <= gradient_null_)
                break;
            Vec4 values{};
            Mat4 vectors{};
            if (eigen(l.h, &values, &vectors) != 0)
                return false;
            // A shift makes the matrix positive definite, so that a contact still converges.
            const double scale = std::max(std::fabs(values[0]), 1e-300);
            const double shift = values[3] < 1e-9 * scale ? 1e-9 * scale - values[3] : 0.0;
            Vec4 step{};
            for (int k = 0; k < 4; ++k) {
                const double lam = values[static_cast<std::size_t>(k)] + shift;
                double along = 0.0;
                for (int i = 0; i < 4; ++i)
                    along += vectors[static_cast<std::size_t>(i + 4 * k)] *
                             l.g[static_cast<std::size_t>(i)];
                for (int i = 0; i < 4; ++i)
                    step[static_cast<std::size_t>(i)] -=
                        along / lam * vectors[static_cast<std::size_t>(i + 4 * k)];
            }
            if (held != nullptr)
                remove_component(*held, &step);
            accelerate(previous, &step, x, l.f);
            previous = step;
            Vec4 next = *x;
            if (!lower(l.f, &step, &next))
                break;
            settled = moved(*x, next) < 1e-13;
            *x = next;
            if (iteration == 59 && !settled)
                return false;
        }
        if (held == nullptr)
            finish(x);
        return true;
    }

  private:
    double side(int k) const {
        const auto& box = k < 2 ? a_.box : b_.box;
        const std::size_t lo = static_cast<std::size_t>(2 * (k % 2));
        return box[lo + 1] - box[lo];
    }
    // The largest move from x to y in units of the box sides.
    double moved(const Vec4& x, const Vec4& y) const {
        double m = 0.0;
        for (int i = 0; i < 4; ++i)
            m = std::max(
                m, std::fabs(y[static_cast<std::size_t>(i)] - x[static_cast<std::size_t>(i)]) /
                       std::max(side(i), 1e-300));
        return m;
    }
    // Damping: next = x + step, halved until f does not rise; false when no halving serves.
    bool lower(double f0, Vec4* step, Vec4* next) const {
        const Vec4 x = *next;
        for (int halving = 0; halving < 40; ++halving) {
            for (int i = 0; i < 4; ++i)
                (*next)[static_cast<std::size_t>(i)] =
                    x[static_cast<std::size_t>(i)] + (*step)[static_cast<std::size_t>(i)];
            *next = clamp(*next);
            if (f(*next) <= f0)
                return true;
            for (double& s : *step)
                s /= 2.0;
        }
        *next = x;
        return false;
    }
    // Gauss-Newton on r = S1 - S2: the least-squares step of smallest norm (the Jacobian being
    // rank-deficient at a tangent contact), damped, until it no longer lowers |r| or is below
    // 1e-13 of the box.
    void finish(Vec4* x) const {
        for (int iteration = 0; iteration < 40; ++iteration) {
            const auto da = a_.derivatives((*x)[0], (*x)[1]), db = b_.derivatives((*x)[2], (*x)[3]);
            const std::array<const double*, 4> col{&da[3], &da[9], &db[3], &db[9]};
            const std::array<double, 4> sign{1.0, 1.0, -1.0, -1.0};
            std::array<double, 3> r{};
            for (std::size_t e = 0; e < 3; ++e)
                r[e] = da[e] - db[e];
            const double f0 = dot3(r.data(), r.data());
            if (f0 == 0.0)
                return;
            Mat4 normal{};
            Vec4 jr{};
            for (std::size_t i = 0; i < 4; ++i) {
                jr[i] = sign[i] * dot3(col[i], r.data());
                for (std::size_t j = 0; j < 4; ++j)
                    normal[i + 4 * j] = sign[i] * sign[j] * dot3(col[i], col[j]);
            }
            Vec4 values{};
            Mat4 vectors{};
            if (eigen(normal, &values, &vectors) != 0 || !(values[0] > 0.0))
                return;
            Vec4 step{};
            for (std::size_t k = 0; k < 4; ++k) {
                // Below a few units of rounding of the normal matrix an eigenvalue is noise.
                if (values[k] <= 8.0 * std::numeric_limits<double>::epsilon() * values[0])
                    continue;
                double along = 0.0;
                for (std::size_t i = 0; i < 4; ++i)
                    along += vectors[i + 4 * k] * jr[i];
                for (std::size_t i = 0; i < 4; ++i)
                    step[i] -= along / values[k] * vectors[i + 4 * k];
            }
            Vec4 next = *x;
            if (!lower(f0, &step, &next) || f(next) >= f0)
                return;
            const bool settled = moved(*x, next) < 1e-13;
            *x = next;
            if (settled)
                return;
        }
    }
    // At a contact Newton converges only linearly, its steps shrinking by a steady ratio q along
    // one direction: the step to the limit, s / (1 - q), is taken when it lowers f further.
    void accelerate(const Vec4& previous, Vec4* step, const Vec4* x, double f0) const {
        double pp = 0.0, ss = 0.0, ps = 0.0;
        for (int i = 0; i < 4; ++i) {
            pp += previous[static_cast<std::size_t>(i)] * previous[static_cast<std::size_t>(i)];
            ss += (*step)[static_cast<std::size_t>(i)] * (*step)[static_cast<std::size_t>(i)];
            ps += previous[static_cast<std::size_t>(i)] * (*step)[static_cast<std::size_t>(i)];
        }
        if (pp == 0.0 || ss == 0.0 || ps < 0.99 * std::sqrt(pp * ss))
            return;
        const double q = std::sqrt(ss / pp);
        if (q < 0.2 || q > 0.99)
            return;
        Vec4 plain = *x, far = *x;
        for (int i = 0; i < 4; ++i) {
            plain[static_cast<std::size_t>(i)] += (*step)[static_cast<std::size_t>(i)];
            far[static_cast<std::size_t>(i)] += (*step)[static_cast<std::size_t>(i)] / (1.0 - q);
        }
        const double ff = f(clamp(far));
        if (ff < f0 && ff < f(clamp(plain)))
            for (double& v : *step)
                v /= 1.0 - q;
    }
    // The gradient and matrix restricted to the complement of e (e itself given unit weight).
    static void project_out(const Vec4& e, Local* l) {
        remove_component(e, &l->g);
        Mat4 p{};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                p[static_cast<std::size_t>(i + 4 * j)] =
                    (i == j ? 1.0 : 0.0) -
                    e[static_cast<std::size_t>(i)] * e[static_cast<std::size_t>(j)];
        Mat4 ph{}, php{};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k)
                    ph[static_cast<std::size_t>(i + 4 * j)] +=
                        p[static_cast<std::size_t>(i + 4 * k)] *
                        l->h[static_cast<std::size_t>(k + 4 * j)];
        double scale = 0.0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                for (int k = 0; k < 4; ++k)
                    php[static_cast<std::size_t>(i + 4 * j)] +=
                        ph[static_cast<std::size_t>(i + 4 * k)] *
                        p[static_cast<std::size_t>(k + 4 * j)];
                scale = std::max(scale, std::fabs(l->h[static_cast<std::size_t>(i + 4 * j)]));
            }
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                php[static_cast<std::size_t>(i + 4 * j)] += (scale > 0.0 ? scale : 1.0) *
                                                            e[static_cast<std::size_t>(i)] *
                                                            e[static_cast<std::size_t>(j)];
        l->h = php;
    }
    static void remove_component(const Vec4& e, Vec4* v) {
        double along = 0.0;
        for (int i = 0; i < 4; ++i)
            along += e[static_cast<std::size_t>(i)] * (*v)[static_cast<std::size_t>(i)];
        for (int i = 0; i < 4; ++i)
            (*v)[static_cast<std::size_t>(i)] -= along * e[static_cast<std::size_t>(i)];
    }

    const Surface& a_;
    const Surface& b_;
    double par_null_;
    double gradient_null_;
};

// The samples of one piece, spread inside its box as the curve-surface search spreads them,
// those outside a face dropped, with the largest squared distance of kept grid neighbours.
struct Samples {
    std::vector<std::array<double, 2>> uv;
    std::vector<std::array<double, 3>> x;
    double s = 0.0;
};

int32_t sample(const Surface& p, Samples* out) {
    const int32_t n = samples, grid = n * n;
    const double du = p.box[1] - p.box[0], dv = p.box[3] - p.box[2];
    const double wu = du / (n - 1), wv = dv / (n - 1);
    std::vector<double> uv(static_cast<std::size_t>(2 * grid));
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            const auto k = static_cast<std::size_t>(i * n + j);
            uv[2 * k] = p.box[0] + wu / 2.0 + i * (du - wu) / (n - 1);
            uv[2 * k + 1] = p.box[2] + wv / 2.0 + j * (dv - wv) / (n - 1);
        }
    std::vector<int32_t> pos(static_cast<std::size_t>(grid), 1);
    if (p.face != 0) {
        int32_t st = 0;
        viepf1(&p.face, &grid, uv.data(), pos.data(), &st);
        if (st != 0)
            return passed_on(st);
    }
    std::vector<std::array<double, 3>> x(static_cast<std::size_t>(grid));
    for (std::size_t k = 0; k < x.size(); ++k)
        x[k] = p.point(uv[2 * k], uv[2 * k + 1]);
    const auto kept = [&](int32_t k) { return pos[static_cast<std::size_t>(k)] >= 0; };
    const auto sq = [&](int32_t a, int32_t b) {
        double s = 0.0;
        for (int e = 0; e < 3; ++e) {
            const double g = x[static_cast<std::size_t>(a)][static_cast<std::size_t>(e)] -
                             x[static_cast<std::size_t>(b)][static_cast<std::size_t>(e)];
            s += g * g;
        }
        return s;
    };
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            const int32_t k = i * n + j;
            if (!kept(k))
                continue;
            if (j + 1 < n && kept(k + 1))
                out->s = std::max(out->s, sq(k, k + 1));
            if (i + 1 < n && kept(k + n))
                out->s = std::max(out->s, sq(k, k + n));
            out->uv.push_back(
                {uv[static_cast<std::size_t>(2 * k)], uv[static_cast<std::size_t>(2 * k + 1)]});
            out->x.push_back(x[static_cast<std::size_t>(k)]);
        }
    return 0;
}

double sq3(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
           (a[2] - b[2]) * (a[2] - b[2]);
}

// Whether the minimum at x continues along e: the distance one probe step each way and at the
// three points between, each re-converged with its component along e held, stays within null
// of the minimum's. A side whose step leaves a box is not sampled.
bool continues(const PairSearch& search, const Vec4& x, const Vec4& e, double step, double null) {
    const double d0 = std::sqrt(search.f(x));
    int sampled = 0;
    for (const double w : {-1.0, -0.5, 0.5, 1.0}) {
        Vec4 y{};
        for (int i = 0; i < 4; ++i)
            y[static_cast<std::size_t>(i)] =
                x[static_cast<std::size_t>(i)] + w * step * e[static_cast<std::size_t>(i)];
        if (!search.inside(y))
            continue;
        ++sampled;
        if (!search.converge(&y, &e) || !(std::fabs(std::sqrt(search.f(y)) - d0) <= null))
            return false;
    }
    return sampled >= 2;
}

// The larger side of the boxes of the two pieces' samples.
double sampled_side(const Samples& sa, const Samples& sb) {
    double side = 0.0;
    for (const Samples* s : {&sa, &sb})
        for (std::size_t e = 0; e < 3; ++e) {
            double lo = s->x.front()[e], hi = lo;
            for (const auto& x : s->x) {
                lo = std::min(lo, x[e]);
                hi = std::max(hi, x[e]);
            }
            side = std::max(side, hi - lo);
        }
    return side;
}

// least gets the smallest distance between the samples of the two pieces: the distance of the
// pieces is never above it, also when no minimum is kept.
int32_t surface_minima(const Surface& a, const Surface& b, const double* tol, double r,
                       std::vector<Foot>* found, double* least) {
    double par_null = 0.0, space_null = 0.0;
    if (const int32_t st = tol::read_real("DDPARNUL", &par_null); st != 0)
        return passed_on(st);
    if (const int32_t st = tol::read_real("DDSPANUL", &space_null); st != 0)
        return passed_on(st);
    Samples sa, sb;
    if (const int32_t st = sample(a, &sa); st != 0)
        return st;
    if (const int32_t st = sample(b, &sb); st != 0)
        return st;
    if (sa.uv.empty() || sb.uv.empty())
        return 0;
    const double s = std::max(sa.s, sb.s);
    // Each kept sample's nearest kept sample on the other piece.
    std::vector<std::size_t> nearest_b(sa.uv.size()), nearest_a(sb.uv.size());
    std::vector<double> best_b(sa.uv.size(), 1e300), best_a(sb.uv.size(), 1e300);
    double d2min = 1e300, size = 0.0;
    for (std::size_t i = 0; i < sa.x.size(); ++i)
        for (std::size_t k = 0; k < sb.x.size(); ++k) {
            const double q = sq3(sa.x[i], sb.x[k]);
            d2min = std::min(d2min, q);
            if (q < best_b[i]) {
                best_b[i] = q;
                nearest_b[i] = k;
            }
            if (q < best_a[k]) {
                best_a[k] = q;
                nearest_a[k] = i;
            }
        }
    *least = std::sqrt(d2min);
    if (r >= 0.0 && std::sqrt(d2min) > r + std::sqrt(s))
        return 0;
    for (const Samples* p : {&sa, &sb})
        for (const auto& x : p->x)
            for (const double c : x)
                size = std::max(size, std::fabs(c));
    const double near_enough = std::pow(std::sqrt(s) + std::sqrt(d2min), 2);
    std::set<std::pair<std::size_t, std::size_t>> starts;
    for (std::size_t i = 0; i < sa.x.size(); ++i)
        if (best_b[i] <= near_enough)
            starts.insert({i, nearest_b[i]});
    for (std::size_t k = 0; k < sb.x.size(); ++k)
        if (best_a[k] <= near_enough)
            starts.insert({nearest_a[k], k});
    // The gradient of |S1 - S2|^2 times a box side is a squared length: its rounding level.
    const double side = sampled_side(sa, sb);
    const double rounding = 64.0 * std::numeric_limits<double>::epsilon() *
                            std::max(size + side, 1e-300) * std::max(size + side, 1e-300);
    const PairSearch search(a, b, par_null, rounding);
    const double tau = 81e-6 * s / 0.01;
    double step = 0.0;
    for (int k = 0; k < 4; ++k) {
        const auto& box = (k < 2 ? a : b).box;
        step = std::max(step, box[static_cast<std::size_t>(2 * (k % 2) + 1)] -
                                  box[static_cast<std::size_t>(2 * (k % 2))]);
    }
    step *= 0.01;
    for (const auto& [i, k] : starts) {
        Vec4 x{sa.uv[i][0], sa.uv[i][1], sb.uv[k][0], sb.uv[k][1]};
        if (!search.converge(&x, nullptr) || search.near_side(x))
            continue;
        bool in_faces = true;
        for (const auto* p : {&a, &b}) {
            if (p->face == 0)
                continue;
            const int32_t one = 1;
            const std::array<double, 2> uv =
                p == &a ? std::array{x[0], x[1]} : std::array{x[2], x[3]};
            int32_t pos = 0, st = 0;
            viepf1(&p->face, &one, uv.data(), &pos, &st);
            if (st != 0)
                return passed_on(st);
            in_faces = in_faces && pos == 1;
        }
        if (!in_faces)
            continue;
        const Local l = local_at(a, b, x);
        Vec4 values{};
        Mat4 vectors{};
        if (const int32_t st = eigen(l.h, &values, &vectors); st != 0)
            return passed_on(st);
        if (values[3] < -tau)
            continue;
        // Every flat direction is probed: at a tangent contact along a line one of them runs
        // along the line and another across it, where the distance grows.
        bool first_moves = false, second_moves = false;
        for (std::size_t q = 0; q < 4; ++q) {
            const Vec4 e{vectors[4 * q], vectors[4 * q + 1], vectors[4 * q + 2],
                         vectors[4 * q + 3]};
            if (values[q] > tau || !continues(search, x, e, step, space_null))
                continue;
            first_moves = first_moves || std::fabs(e[0]) > 0.001 || std::fabs(e[1]) > 0.001;
            second_moves = second_moves || std::fabs(e[2]) > 0.001 || std::fabs(e[3]) > 0.001;
        }
        const int32_t code = !first_moves && !second_moves ? 1
                             : !second_moves               ? 2
                             : !first_moves                ? 3
                                                           : 4;
        Foot foot{{code, {a.point(x[0], x[1]), {x[0], x[1]}}, {b.point(x[2], x[3]), {x[2], x[3]}}},
                  0.0};
        foot.distance = std::sqrt(sq3(foot.s.s1.x, foot.s.s2.x));
        found->push_back(foot);
    }
    const DistanceAt at = [&](const std::array<double, 2>& p, const std::array<double, 2>& q) {
        return std::sqrt(sq3(a.point(p[0], p[1]), b.point(q[0], q[1])));
    };
    merge_feet(found, merge_radius(tol[0], side), tol[1], at);
    thin_continua(found, tol[1], at);
    return 0;
}

int32_t surface_surface(int32_t p1, int32_t p2, const double* tol, double r, int32_t iopt,
                        int32_t mode, double* d, int32_t* l1, int32_t* l2, int32_t* lc) {
    int32_t kind1 = 0, space = 0;
    if (const int32_t st = check_pair(p1, p2, iopt, mode, 2, 2, &kind1, &space); st != 0)
        return st;
    *d = no_distance();
    *l1 = *l2 = *lc = 0;
    if (mode == -1)
        return 0;
    PatchPiece read;
    if (const int32_t st = read_patch(p1, FaceBox::domain, &read); st != 0)
        return st;
    const Surface a(read);
    if (const int32_t st = read_patch(p2, FaceBox::domain, &read); st != 0)
        return st;
    const Surface b(read);
    std::vector<Foot> found;
    double least = no_distance();
    if (const int32_t st = surface_minima(a, b, tol, r, &found, &least); st != 0)
        return st;
    Band<Solution> band(r, tol[1], 1000);
    for (const Foot& f : found)
        if (const int32_t over = band.offer(f.distance, f.s); over != 0)
            return over;
    *d = std::min(band.distance(), least);
    return write_solutions(mode, space, {p1, 2, 0}, {p2, 2, 0}, band.kept(), false, l1, l2, lc);
}

} // namespace
} // namespace qrk::distance

using namespace qrk::distance;

extern "C" void vdsu22(const int32_t* p1, const int32_t* p2, const double* tol, const double* r,
                       const int32_t* iopt, const int32_t* mode, double* d, int32_t* l1,
                       int32_t* l2, int32_t* lc, int32_t* ier) {
    pairs::run_pair("VDSU22", 500, ier, [&] {
        return surface_surface(*p1, *p2, tol, *r, *iopt, *mode, d, l1, l2, lc);
    });
}
