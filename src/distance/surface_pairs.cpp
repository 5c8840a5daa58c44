// Elementary pair routine of two surface pieces.
#include "distance/surface_pairs.h"

#include <algorithm>
#include <array>
#include <cmath>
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
    PairSearch(const Surface& a, const Surface& b, double par_null, double space_null)
        : a_(a), b_(b), par_null_(par_null), space_null_(space_null) {}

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

    // Damped Newton descent from x, the component along held (when given) kept; false when it
    // does not converge within 50 iterations.
    bool converge(Vec4* x, const Vec4* held) const {
        Vec4 previous{};
        for (int iteration = 0; iteration < 50; ++iteration) {
            Local l = local_at(a_, b_, *x);
            if (held != nullptr)
                project_out(*held, &l);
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
            // Damping: f never rises.
            Vec4 next = *x;
            double fn = l.f;
            bool lowered = false;
            for (int halving = 0; halving < 40 && !lowered; ++halving) {
                for (int i = 0; i < 4; ++i)
                    next[static_cast<std::size_t>(i)] =
                        (*x)[static_cast<std::size_t>(i)] + step[static_cast<std::size_t>(i)];
                next = clamp(next);
                fn = f(next);
                lowered = fn <= l.f;
                for (double& s : step)
                    s /= 2.0;
            }
            if (!lowered)
                return true;
            double moved = 0.0;
            for (int i = 0; i < 4; ++i)
                moved = std::max(moved, std::fabs(next[static_cast<std::size_t>(i)] -
                                                  (*x)[static_cast<std::size_t>(i)]));
            const bool settled =
                moved < par_null_ || std::fabs(std::sqrt(fn) - std::sqrt(l.f)) < space_null_;
            *x = next;
            if (settled)
                return true;
        }
        return false;
    }

  private:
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
    double space_null_;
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

struct Minimum {
    Vec4 x;
    int32_t code;
};

// Whether the minimum at x continues along e: a step along it (backwards when forwards leaves
// a box), re-converged with that component held, stays at its distance but moves in space.
bool continues(const PairSearch& search, const Surface& a, const Surface& b, const Vec4& x,
               const Vec4& e, double step, const double* tol) {
    Vec4 y{};
    for (int i = 0; i < 4; ++i)
        y[static_cast<std::size_t>(i)] =
            x[static_cast<std::size_t>(i)] + step * e[static_cast<std::size_t>(i)];
    if (!search.inside(y))
        for (int i = 0; i < 4; ++i)
            y[static_cast<std::size_t>(i)] =
                x[static_cast<std::size_t>(i)] - step * e[static_cast<std::size_t>(i)];
    y = search.clamp(y);
    if (!search.converge(&y, &e))
        return false;
    const double d0 = std::sqrt(search.f(x)), d1 = std::sqrt(search.f(y));
    const double moved = std::max(std::sqrt(sq3(a.point(x[0], x[1]), a.point(y[0], y[1]))),
                                  std::sqrt(sq3(b.point(x[2], x[3]), b.point(y[2], y[3]))));
    return std::fabs(d1 - d0) <= tol[1] && moved > tol[0];
}

int32_t surface_minima(const Surface& a, const Surface& b, const double* tol, double r,
                       std::vector<Minimum>* found) {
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
    double d2min = 1e300;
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
    if (r >= 0.0 && std::sqrt(d2min) > r + std::sqrt(s))
        return 0;
    const double near_enough = std::pow(std::sqrt(s) + std::sqrt(d2min), 2);
    std::set<std::pair<std::size_t, std::size_t>> starts;
    for (std::size_t i = 0; i < sa.x.size(); ++i)
        if (best_b[i] <= near_enough)
            starts.insert({i, nearest_b[i]});
    for (std::size_t k = 0; k < sb.x.size(); ++k)
        if (best_a[k] <= near_enough)
            starts.insert({nearest_a[k], k});
    const PairSearch search(a, b, par_null, space_null);
    const double tau = 81e-6 * s / 0.01;
    double step = a.spacing(0);
    for (int k = 1; k < 4; ++k)
        step = std::min(step, (k < 2 ? a : b).spacing(k % 2));
    std::set<int32_t> continuum_codes;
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
        const Vec4 e{vectors[12], vectors[13], vectors[14], vectors[15]};
        int32_t code = 1;
        if (continues(search, a, b, x, e, step, tol)) {
            const bool first_still = std::fabs(e[0]) <= 0.001 && std::fabs(e[1]) <= 0.001;
            const bool second_still = std::fabs(e[2]) <= 0.001 && std::fabs(e[3]) <= 0.001;
            code = second_still ? 2 : first_still ? 3 : 4;
        }
        if (code != 1) {
            if (continuum_codes.insert(code).second)
                found->push_back({x, code});
            continue;
        }
        const bool repeated = std::any_of(found->begin(), found->end(), [&](const Minimum& m) {
            double g = 0.0;
            for (int q = 0; q < 4; ++q)
                g += (m.x[static_cast<std::size_t>(q)] - x[static_cast<std::size_t>(q)]) *
                     (m.x[static_cast<std::size_t>(q)] - x[static_cast<std::size_t>(q)]);
            return m.code == 1 && std::sqrt(g) <= 10.0 * par_null;
        });
        if (!repeated)
            found->push_back({x, 1});
    }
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
    std::vector<Minimum> found;
    if (const int32_t st = surface_minima(a, b, tol, r, &found); st != 0)
        return st;
    Band<Solution> band(r, tol[1], 1000);
    for (const Minimum& m : found) {
        Solution s{m.code,
                   {a.point(m.x[0], m.x[1]), {m.x[0], m.x[1]}},
                   {b.point(m.x[2], m.x[3]), {m.x[2], m.x[3]}}};
        if (const int32_t over = band.offer(std::sqrt(sq3(s.s1.x, s.s2.x)), s); over != 0)
            return over;
    }
    *d = band.distance();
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
