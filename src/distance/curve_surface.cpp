// Elementary pair routine of a curve piece and a surface piece, its search and its start points.
#include "distance/curve_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "distance/frontiers.h"
#include "distance/pair_contract.h"
#include "eval/memo_registry.h"
#include "pile/context_read.h"
#include "platform/database/scratch.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/distance_search.h"
#include "platform/math/linear_solve.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/unit_vectors.h"
#include "platform/math/vector.h"

namespace qrk::distance {
namespace {

using namespace pairs;

// The blocks of one curve-surface search.
struct Blocks {
    int32_t d, nu, nv;
    const double* patch;
    int32_t lu, lv;
    int32_t face;
    const double* box;
    const double* curve;
    int32_t n;
    const double* limits;
};

// The second-order matrix at (u, v, t).
int32_t second_order(const Blocks& b, double u, double v, double t, std::array<double, 9>* m) {
    std::array<double, 3> f{};
    const int32_t two = 2;
    int32_t st = 0;
    mdtjac(&two, &b.d, &b.nu, &b.nv, b.patch, &b.lu, &b.lv, b.curve, &b.n, &u, &v, &t, m->data(),
           f.data(), &st);
    return st;
}

// The smallest eigenvalue of the second-order matrix m, with its eigenvector.
int32_t smallest_eigen_of(const std::array<double, 9>& m, double* lambda,
                          std::array<double, 3>* e) {
    std::array<double, 3> values{};
    std::array<double, 9> vectors{};
    if (const int32_t st = math::symmetric_eigen3(m, 1e-9, &values, &vectors); st != 0)
        return st;
    *lambda = values[2];
    if (e != nullptr)
        std::copy(vectors.begin() + 6, vectors.end(), e->begin());
    return 0;
}

// The smallest eigenvalue of the second-order matrix at p = (u, v, t), its eigenvector made unit:
// the flat direction of a minimum there. Non-zero when either cannot be formed.
int32_t flat_direction(const Blocks& b, const std::array<double, 3>& p, double* lambda,
                       std::array<double, 3>* e) {
    std::array<double, 9> m{};
    if (second_order(b, p[0], p[1], p[2], &m) != 0 || smallest_eigen_of(m, lambda, e) != 0)
        return 1;
    const int32_t three = 3;
    const double eps = 1e-18;
    int32_t st = 0;
    munivt(&three, e->data(), e->data(), &eps, &st);
    return st;
}

// x^T m x / x^T x, never below the least eigenvalue of the symmetric m.
double rayleigh_quotient(const std::array<double, 9>& m, const std::array<double, 3>& x) {
    double num = 0.0, den = 0.0;
    for (std::size_t i = 0; i < 3; ++i) {
        double row = 0.0;
        for (std::size_t j = 0; j < 3; ++j)
            row += m[i + 3 * j] * x[j];
        num += x[i] * row;
        den += x[i] * x[i];
    }
    return num / den;
}

// Whether the smallest eigenvalue of the symmetric m is at least floor, where a bound settles it
// without the decomposition: the decomposition's eigenvalues are within about 1e-9 of the matrix's
// size of the true ones, and either side of the margin the answer is the same. Above the margin an
// LDL^T factorisation of m shifted down by floor and the margin has positive pivots; below it the
// first pivot that is not gives the x with x^T (m - shift) x that pivot, and a Rayleigh quotient
// (no smaller than the least eigenvalue) below the margin settles it, as a diagonal entry does.
std::optional<bool> least_eigenvalue_at_least(const std::array<double, 9>& m, double floor) {
    double size = 0.0;
    for (const double x : m) {
        if (!std::isfinite(x))
            return std::nullopt;
        size = std::max(size, std::fabs(x));
    }
    const double margin = 1e-6 * size;
    if (std::min({m[0], m[4], m[8]}) < floor - margin)
        return false;
    const auto below = [&](const std::array<double, 3>& x) -> std::optional<bool> {
        if (rayleigh_quotient(m, x) < floor - margin)
            return false;
        return std::nullopt;
    };
    const double shift = floor + margin;
    const double a = m[0] - shift;
    if (!(a > 0.0))
        return std::nullopt;
    const double l1 = m[1] / a, l2 = m[2] / a;
    const double b = m[4] - shift - l1 * m[1];
    if (!(b > 0.0))
        return below({-l1, 1.0, 0.0});
    const double l3 = (m[5] - l1 * m[2]) / b;
    if (!(m[8] - shift - l2 * m[2] - l3 * l3 * b > 0.0))
        return below({l1 * l3 - l2, -l3, 1.0});
    return true;
}

double squared(const double* a, const double* b, int32_t d) {
    // The sum below unrolled for the usual dimension, term by term in the same order.
    if (d == 3) {
        const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
        return x * x + y * y + z * z;
    }
    double s = 0.0;
    for (int32_t k = 0; k < d; ++k)
        s += (a[k] - b[k]) * (a[k] - b[k]);
    return s;
}

int32_t start_points(const Blocks& b, int32_t samples, double r, double h, double* tau0,
                     int32_t* nstart, double* starts, double* cpoints, double* spoints,
                     double* sqdist, double* cparams, double* sparams) {
    *nstart = 0;
    if (samples < 2 || samples > 10)
        return 1;
    const int32_t n = samples, d = b.d, grid = n * n;
    for (int32_t i = 0; i < n; ++i) {
        cparams[i] = b.limits[0] + i * (b.limits[1] - b.limits[0]) / (n - 1);
        mpocrb(&d, &b.n, b.curve, &d, &cparams[i], &cpoints[i * d]);
    }
    const double du = b.box[1] - b.box[0], dv = b.box[3] - b.box[2];
    const double wu = du / (n - 1), wv = dv / (n - 1);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            const int32_t k = i * n + j;
            sparams[2 * k] = b.box[0] + wu / 2.0 + i * (du - wu) / (n - 1);
            sparams[2 * k + 1] = b.box[2] + wv / 2.0 + j * (dv - wv) / (n - 1);
        }
    // At most 10 x 10 samples: fixed arrays, not allocated ones.
    std::array<int32_t, 100> pos;
    pos.fill(1);
    if (b.face != 0) {
        int32_t st = 0;
        viepf1(&b.face, &grid, sparams, pos.data(), &st);
        if (st != 0)
            return st;
    }
    // The samples' u are the grid's rows, their v its columns.
    std::array<double, 10> us{}, vs{};
    for (int32_t i = 0; i < n; ++i) {
        us[static_cast<std::size_t>(i)] = sparams[2 * i * n];
        vs[static_cast<std::size_t>(i)] = sparams[2 * i + 1];
    }
    std::array<double, 300> grid_points;
    const auto point = [&](int32_t k) { return &grid_points[static_cast<std::size_t>(k * d)]; };
    math::patch_grid_points(d, b.nu, b.nv, b.patch, d, b.lu,
                            {us.data(), static_cast<std::size_t>(n)},
                            {vs.data(), static_cast<std::size_t>(n)}, grid_points.data());
    const auto kept = [&](int32_t k) { return pos[static_cast<std::size_t>(k)] >= 0; };
    // The scale over true grid neighbours, both kept.
    double s = 0.0;
    for (int32_t i = 0; i + 1 < n; ++i)
        s = std::max(s, squared(&cpoints[i * d], &cpoints[(i + 1) * d], d));
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            const int32_t k = i * n + j;
            if (!kept(k))
                continue;
            const double* x = point(k);
            if (j + 1 < n && kept(k + 1))
                s = std::max(s, squared(x, point(k + 1), d));
            if (i + 1 < n && kept(k + n))
                s = std::max(s, squared(x, point(k + n), d));
        }
    *tau0 = (n - 1) * (n - 1) * 1e-6 * s;
    // The kept samples first, in order, the others after them.
    std::array<int32_t, 100> order;
    std::size_t placed = 0;
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t k = 0; k < grid; ++k)
            if (kept(k) == (pass == 0))
                order[placed++] = k;
    std::array<double, 200> params;
    std::copy_n(sparams, 2 * grid, params.begin());
    int32_t m = 0;
    for (int32_t q = 0; q < grid; ++q) {
        const int32_t k = order[static_cast<std::size_t>(q)];
        m += kept(k) ? 1 : 0;
        sparams[2 * q] = params[static_cast<std::size_t>(2 * k)];
        sparams[2 * q + 1] = params[static_cast<std::size_t>(2 * k + 1)];
        std::copy_n(point(k), d, &spoints[q * d]);
    }
    double d2min = 1e37;
    if (d == 3) {
        // The same squares, the kept samples' coordinates laid apart so that the pairs run side
        // by side; their least does not depend on the order (std::min passes over a NaN, and no
        // square is -0).
        std::array<std::array<double, 100>, 3> at{};
        for (int32_t k = 0; k < m; ++k)
            for (std::size_t e = 0; e < 3; ++e)
                at[e][static_cast<std::size_t>(k)] = spoints[3 * k + static_cast<int32_t>(e)];
        for (int32_t i = 0; i < n; ++i) {
            const double* c = &cpoints[3 * i];
            double* row = &sqdist[i * m];
            for (int32_t k = 0; k < m; ++k) {
                const auto q = static_cast<std::size_t>(k);
                const double x = c[0] - at[0][q], y = c[1] - at[1][q], z = c[2] - at[2][q];
                row[k] = x * x + y * y + z * z;
            }
            double even = d2min, odd = d2min;
            int32_t k = 0;
            for (; k + 1 < m; k += 2) {
                even = std::min(even, row[k]);
                odd = std::min(odd, row[k + 1]);
            }
            if (k < m)
                even = std::min(even, row[k]);
            d2min = std::min(even, odd);
        }
    } else
        for (int32_t i = 0; i < n; ++i)
            for (int32_t k = 0; k < m; ++k) {
                sqdist[i * m + k] = squared(&cpoints[i * d], &spoints[k * d], d);
                d2min = std::min(d2min, sqdist[i * m + k]);
            }
    if (r >= 0.0 && std::sqrt(d2min) > r + std::sqrt(s))
        return 0;
    const double near_enough = std::pow(std::sqrt(s) + std::sqrt(d2min), 2);
    // Each pair written, and kept by counting it when near enough: no branch to mispredict.
    std::array<std::array<int32_t, 2>, 1000> pairs;
    std::size_t count = 0;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t k = 0; k < m; ++k) {
            pairs[count] = {i, k};
            count += sqdist[i * m + k] <= near_enough ? 1 : 0;
        }
    if (count == 0)
        return 0;
    const std::span<const std::array<int32_t, 2>> near(pairs.data(), count);
    // Each sample's derivatives serve all its pairs.
    std::vector<std::array<double, 9>> matrices(near.size());
    if (const int32_t st = math::curve_patch_sample_matrices(
            b.d, b.nu, b.nv, b.patch, b.lu, b.lv, b.curve, b.n,
            {cparams, static_cast<std::size_t>(n)}, {sparams, static_cast<std::size_t>(2 * m)},
            near, matrices);
        st != 0)
        return st;
    const double floor = -*tau0 / h;
    for (std::size_t q = 0; q < near.size(); ++q) {
        const std::array<double, 9>& mat = matrices[q];
        std::optional<bool> kept_start = least_eigenvalue_at_least(mat, floor);
        if (!kept_start) {
            double lambda = 0.0;
            if (const int32_t st = smallest_eigen_of(mat, &lambda, nullptr); st != 0)
                return st;
            kept_start = lambda >= floor;
        }
        if (*kept_start) {
            const int32_t i = near[q][0], k = near[q][1];
            starts[3 * *nstart] = sparams[2 * k];
            starts[3 * *nstart + 1] = sparams[2 * k + 1];
            starts[3 * *nstart + 2] = cparams[i];
            ++*nstart;
        }
    }
    return 0;
}

// The points C(t) and S(u, v) at p = (u, v, t).
struct Points {
    std::array<double, 3> c{}, x{};
};

Points points_at(const Blocks& b, const std::array<double, 3>& p) {
    Points at;
    mpocrb(&b.d, &b.n, b.curve, &b.d, &p[2], at.c.data());
    mpoca2(&b.d, &b.nu, &b.nv, b.patch, &b.d, &b.lu, &b.lv, &p[0], &p[1], at.x.data());
    return at;
}

double squared_distance(const Blocks& b, const std::array<double, 3>& p) {
    const Points at = points_at(b, p);
    return squared(at.c.data(), at.x.data(), b.d);
}

// The parameter box (u, v, t) of the search.
struct Bounds {
    std::array<double, 3> lo, hi;
    explicit Bounds(const Blocks& b)
        : lo{b.box[0], b.box[2], b.limits[0]}, hi{b.box[1], b.box[3], b.limits[1]} {}
    double side() const { return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}); }
    bool holds(const std::array<double, 3>& p) const {
        for (std::size_t k = 0; k < 3; ++k)
            if (!(p[k] >= lo[k] && p[k] <= hi[k]))
                return false;
        return true;
    }
    std::array<double, 3> clamp(std::array<double, 3> p) const {
        for (std::size_t k = 0; k < 3; ++k)
            p[k] = std::clamp(p[k], lo[k], hi[k]);
        return p;
    }
};

// Moves p by step, halved until the squared distance fp falls, clamped into the box; false
// when no halving lowers it or the move is below 1e-13 of the box (p settled). Once the step
// rounds away (q is p) every shorter one does too, and p's own value does not fall. at, when
// given, gets the points of the p moved to.
bool descend(const Blocks& b, const Bounds& box, std::array<double, 3> step,
             std::array<double, 3>* p, double* fp, Points* at = nullptr) {
    for (int halving = 0; halving < 30; ++halving) {
        std::array<double, 3> q{};
        for (std::size_t i = 0; i < 3; ++i)
            q[i] = (*p)[i] + step[i];
        q = box.clamp(q);
        if (q == *p)
            return false;
        const Points there = points_at(b, q);
        if (const double fq = squared(there.c.data(), there.x.data(), b.d); fq < *fp) {
            double moved = 0.0;
            for (std::size_t i = 0; i < 3; ++i)
                moved = std::max(moved, std::fabs(q[i] - (*p)[i]));
            *p = q;
            *fp = fq;
            if (at != nullptr)
                *at = there;
            return moved > 1e-13 * box.side();
        }
        for (double& x : step)
            x /= 2.0;
    }
    return false;
}

// Lowers the squared distance from p across e (its component along e held) by Newton steps on
// the matrix restricted to the complement of e, halved while they raise it.
std::array<double, 3> settle_across(const Blocks& b, const Bounds& box, std::array<double, 3> p,
                                    const std::array<double, 3>& e) {
    const int32_t two = 2, three = 3, one = 1;
    double fp = squared_distance(b, p);
    for (int iteration = 0; iteration < 30 && fp > 0.0; ++iteration) {
        std::array<double, 9> m{};
        std::array<double, 3> f{};
        int32_t st = 0;
        mdtjac(&two, &b.d, &b.nu, &b.nv, b.patch, &b.lu, &b.lv, b.curve, &b.n, &p[0], &p[1], &p[2],
               m.data(), f.data(), &st);
        if (st != 0)
            break;
        // -F / 2 and M / 2 are the gradient and matrix of half the squared distance; the factor
        // cancels in the step.
        const double along = f[0] * e[0] + f[1] * e[1] + f[2] * e[2];
        std::array<double, 3> rhs{};
        for (std::size_t i = 0; i < 3; ++i)
            rhs[i] = f[i] - along * e[i];
        std::array<double, 9> pm{};
        double scale = 0.0;
        for (std::size_t i = 0; i < 9; ++i)
            scale = std::max(scale, std::fabs(m[i]));
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) {
                double v = 0.0;
                for (std::size_t k = 0; k < 3; ++k)
                    for (std::size_t l = 0; l < 3; ++l)
                        v += ((i == k) - e[i] * e[k]) * m[k + 3 * l] * ((l == j) - e[l] * e[j]);
                pm[i + 3 * j] = v + (scale > 0.0 ? scale : 1.0) * e[i] * e[j];
            }
        std::array<double, 3> step{};
        std::array<double, 12> work{};
        const double threshold = 1e-18;
        mrslwd(&three, &three, &one, pm.data(), rhs.data(), &threshold, work.data(), step.data(),
               &st);
        if (st != 0 || step[0] * rhs[0] + step[1] * rhs[1] + step[2] * rhs[2] <= 0.0)
            break;
        if (!descend(b, box, step, &p, &fp))
            break;
    }
    return p;
}

// One Gauss-Newton step of finish from p (its points at, its squared distance fp); false when
// the step is refused or p settles.
bool finish_step(const Blocks& b, const Bounds& box, std::array<double, 3>* p, double* fp,
                 Points* at, bool* held) {
    const int32_t zero = 0, one = 1;
    const std::array<double, 3>&c = at->c, &x = at->x;
    std::array<double, 3> dc{}, su{}, sv{};
    mdrvck(&b.n, &b.d, b.curve, &one, &(*p)[2], dc.data());
    mdrvpk(&b.d, &b.nu, &b.lu, &b.nv, b.patch, &(*p)[0], &(*p)[1], &one, &zero, su.data());
    mdrvpk(&b.d, &b.nu, &b.lu, &b.nv, b.patch, &(*p)[0], &(*p)[1], &zero, &one, sv.data());
    const std::array<const std::array<double, 3>*, 3> col{&su, &sv, &dc};
    const std::array<double, 3> sign{-1.0, -1.0, 1.0};
    std::array<double, 9> normal{}, vectors{};
    std::array<double, 3> jr{}, values{};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t e = 0; e < 3; ++e)
            jr[i] += sign[i] * (*col[i])[e] * (c[e] - x[e]);
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t e = 0; e < 3; ++e)
                normal[i + 3 * j] += sign[i] * sign[j] * (*col[i])[e] * (*col[j])[e];
    }
    // held, when given, holds a parameter on a side of the box that the descent -jr would leave,
    // and tells whether one was.
    if (held != nullptr)
        for (std::size_t i = 0; i < 3; ++i)
            if (((*p)[i] <= box.lo[i] && jr[i] > 0.0) || ((*p)[i] >= box.hi[i] && jr[i] < 0.0)) {
                *held = true;
                for (std::size_t j = 0; j < 3; ++j)
                    normal[i + 3 * j] = normal[j + 3 * i] = 0.0;
            }
    if (math::symmetric_eigen3(normal, 1e-9, &values, &vectors) != 0 || !(values[0] > 0.0))
        return false;
    std::array<double, 3> step{};
    for (std::size_t k = 0; k < 3; ++k) {
        // Below a few units of rounding of the normal matrix an eigenvalue is noise.
        if (values[k] <= 8.0 * std::numeric_limits<double>::epsilon() * values[0])
            continue;
        const double along =
            vectors[3 * k] * jr[0] + vectors[3 * k + 1] * jr[1] + vectors[3 * k + 2] * jr[2];
        for (std::size_t i = 0; i < 3; ++i)
            step[i] -= along / values[k] * vectors[3 * k + i];
    }
    return descend(b, box, step, p, fp, at);
}

// How finish holds the parameters on a side that the descent would leave (see finish_step). At
// a contact continuum the held start comes to rest within a few steps, each at least halving the
// difference as Gauss-Newton does on a consistent system; one that falls slower or still moves
// after them is taken as elsewhere, and finish without the hold resumes from the state before
// the first held step.
struct Hold {
    static constexpr int steps = 6; // from the first held step on
    bool held = false;
    bool rested = false; // finish ended at rest, not cut short
    std::array<double, 3> p{};
    double fp = 0.0;
    Points at;
    int iteration = 0;
};

// Gauss-Newton on r = C(t) - S(u, v) from a refined point: the least-squares step of smallest
// norm (the Jacobian is rank-deficient at a tangent contact, where Newton on the squared
// distance, its root double, only halves its way in), damped, until it no longer lowers |r| or
// is below 1e-13 of the box. A contact then reaches rounding. fixed, when given, tells whether
// finish from the point returned would stay on it (it ended there without a move); hold, when
// given, holds the parameters on a side that the descent would leave. The steps are counted
// from first, p being at with squared distance fp.
std::array<double, 3> finish_from(const Blocks& b, const Bounds& box, std::array<double, 3> p,
                                  double fp, Points at, int first, bool* fixed, Hold* hold) {
    bool still = false, rested = true;
    int last = 40;
    for (int iteration = first;; ++iteration) {
        if (!(fp > 0.0)) {
            still = true;
            break;
        }
        if (iteration == last) {
            rested = false;
            break;
        }
        const std::array<double, 3> before = p;
        const double fbefore = fp;
        const Points atbefore = at;
        const bool was_held = hold != nullptr && hold->held;
        const bool moved =
            finish_step(b, box, &p, &fp, &at, hold != nullptr ? &hold->held : nullptr);
        const bool held = hold != nullptr && hold->held;
        if (held && !was_held) {
            hold->p = before;
            hold->fp = fbefore;
            hold->at = atbefore;
            hold->iteration = iteration;
            last = std::min(last, iteration + Hold::steps);
        }
        if (!moved) {
            // A held point at rest may still move once its parameters are free.
            still = p == before && !held;
            break;
        }
        if (held && fp > fbefore / 4.0) {
            rested = false;
            break;
        }
    }
    if (fixed != nullptr)
        *fixed = still;
    if (hold != nullptr)
        hold->rested = rested;
    return p;
}

std::array<double, 3> finish(const Blocks& b, const Bounds& box, const std::array<double, 3>& p,
                             bool* fixed = nullptr, Hold* hold = nullptr) {
    const Points at = points_at(b, p);
    return finish_from(b, box, p, squared(at.c.data(), at.x.data(), b.d), at, 0, fixed, hold);
}

// Whether the minimum at p continues along e: the distance one probe step each way and at the
// three points between, each settled across e, stays within null of the minimum's. A side
// whose step leaves the box is not sampled.
bool continues(const Blocks& b, const Bounds& box, const std::array<double, 3>& p,
               const std::array<double, 3>& e, double step, double null) {
    const double d0 = std::sqrt(squared_distance(b, p));
    int sampled = 0;
    for (const double w : {-1.0, -0.5, 0.5, 1.0}) {
        std::array<double, 3> q{};
        for (std::size_t i = 0; i < 3; ++i)
            q[i] = p[i] + w * step * e[i];
        if (!box.holds(q))
            continue;
        ++sampled;
        if (!(std::fabs(std::sqrt(squared_distance(b, settle_across(b, box, q, e))) - d0) <= null))
            return false;
    }
    return sampled >= 2;
}

// The code of a continuum along e: 3 when the curve point stays, 2 when the surface point
// does, else 4.
int32_t continuum_code(const std::array<double, 3>& e) {
    if (std::fabs(e[2]) < 0.001)
        return 3;
    if (std::fabs(e[0]) < 0.001 && std::fabs(e[1]) < 0.001)
        return 2;
    return 4;
}

// A minimum of the search with its flat direction.
struct Minimum {
    std::array<double, 3> p;
    std::array<double, 3> e;
    int32_t code;
};

Foot foot_of(const Blocks& b, const Minimum& m) {
    Foot f;
    f.s.code = m.code;
    f.s.s1.params = {m.p[2], 0.0};
    f.s.s2.params = {m.p[0], m.p[1]};
    mpocrb(&b.d, &b.n, b.curve, &b.d, &m.p[2], f.s.s1.x.data());
    mpoca2(&b.d, &b.nu, &b.nv, b.patch, &b.d, &b.lu, &b.lv, &m.p[0], &m.p[1], f.s.s2.x.data());
    f.distance = std::sqrt(squared(f.s.s1.x.data(), f.s.s2.x.data(), b.d));
    return f;
}

// Where the continuum through m runs on to a side of the box: the point of the side it meets
// along e, settled on that side, when it keeps the distance within null and is joined to m.
void reach_sides(const Blocks& b, const Bounds& box, const Minimum& m, double band, double null,
                 const DistanceAt& at, std::vector<Foot>* ends) {
    const Foot from = foot_of(b, m);
    for (const double sense : {-1.0, 1.0}) {
        double reach = std::numeric_limits<double>::infinity();
        std::size_t side = 0;
        double bound = 0.0;
        for (std::size_t i = 0; i < 3; ++i) {
            const double g = sense * m.e[i];
            const double limit = g > 0.0 ? box.hi[i] : box.lo[i];
            if (g != 0.0 && (limit - m.p[i]) / g < reach) {
                reach = (limit - m.p[i]) / g;
                side = i;
                bound = limit;
            }
        }
        if (!std::isfinite(reach) || reach <= 0.0)
            continue;
        std::array<double, 3> q{}, across{};
        for (std::size_t i = 0; i < 3; ++i)
            q[i] = m.p[i] + sense * reach * m.e[i];
        q[side] = bound;
        across[side] = 1.0;
        const Minimum end{settle_across(b, box, box.clamp(q), across), m.e, m.code};
        const Foot f = foot_of(b, end);
        if (std::fabs(f.distance - from.distance) <= null && joined(from, f, band, at))
            ends->push_back(f);
    }
}

// Whether q (its flat direction e) lies on a continuum already found: the nearest minimum of one
// runs to q along the flat directions of both, and the distance at q and at three points between
// stays within null of the minimum's. The continuation test then holds at q as it held there.
bool on_found_continuum(const Blocks& b, const std::vector<Minimum>& minima,
                        const std::array<double, 3>& q, const std::array<double, 3>& e,
                        double null) {
    const Minimum* nearest = nullptr;
    double closest = std::numeric_limits<double>::infinity();
    for (const Minimum& m : minima)
        if (m.code != 1)
            if (const double g = squared(m.p.data(), q.data(), 3); g < closest) {
                closest = g;
                nearest = &m;
            }
    if (nearest == nullptr || !(closest > 0.0))
        return false;
    const std::array<double, 3>& from = nearest->p;
    std::array<double, 3> s{};
    for (std::size_t i = 0; i < 3; ++i)
        s[i] = q[i] - from[i];
    const double length = std::sqrt(closest);
    const auto aligned = [&](const std::array<double, 3>& f) {
        return std::fabs(s[0] * f[0] + s[1] * f[1] + s[2] * f[2]) >= 0.999 * length;
    };
    if (!aligned(e) || !aligned(nearest->e))
        return false;
    const double d0 = std::sqrt(squared_distance(b, from));
    if (!(std::fabs(std::sqrt(squared_distance(b, q)) - d0) <= null))
        return false;
    for (const double w : {0.25, 0.5, 0.75})
        if (!(std::fabs(std::sqrt(squared_distance(
                            b, {from[0] + w * s[0], from[1] + w * s[1], from[2] + w * s[2]})) -
                        d0) <= null))
            return false;
    return true;
}

// The largest coordinate of the curve and surface samples, in two running maxima (the largest
// does not depend on the order: std::max passes over a NaN, and no |x| is -0).
double sampled_size(const double* cpoints, const double* spoints, int32_t d) {
    double even = 0.0, odd = 0.0;
    // 10 d and 100 d coordinates: an even count of each.
    for (const auto& [points, count] : {std::pair{cpoints, 10 * d}, std::pair{spoints, 100 * d}})
        for (int32_t k = 0; k < count; k += 2) {
            even = std::max(even, std::fabs(points[k]));
            odd = std::max(odd, std::fabs(points[k + 1]));
        }
    return std::max(even, odd);
}

// The larger side of the boxes of the curve and surface samples.
double sampled_side(const double* cpoints, const double* spoints, int32_t d) {
    double side = 0.0;
    for (const auto& [points, count] : {std::pair{cpoints, 10}, std::pair{spoints, 100}})
        for (int32_t e = 0; e < d; ++e) {
            double lo = points[e], hi = points[e];
            for (int32_t k = 1; k < count; ++k) {
                lo = std::min(lo, points[k * d + e]);
                hi = std::max(hi, points[k * d + e]);
            }
            side = std::max(side, hi - lo);
        }
    return side;
}

// Whether p's patch point lies in the face (always, without one): viepf1's status, else 0.
int32_t in_face(const Blocks& b, const std::array<double, 3>& p, bool* inside) {
    *inside = true;
    if (b.face == 0)
        return 0;
    const int32_t one = 1;
    int32_t pos = 0, st = 0;
    viepf1(&b.face, &one, p.data(), &pos, &st);
    *inside = pos > 0;
    return st;
}

// What the search from some starts needs besides the blocks.
struct MinimaSearch {
    const Blocks& b;
    const Bounds& box;
    const double* tol;
    double tau0, h, tau, null;
    // The rounding of the points' distance along a flat direction.
    double rounding;
    // Room for mnewdt's refined points, 3 for each start.
    double* refined;
};

// The minima reached from starts (u, v, t each), classified, in the order of their starts.
// Gauss-Newton steps first carry each start to its contact, where Newton on the squared
// distance, its root double there, would only halve its way in.
int32_t find_minima(const MinimaSearch& s, std::vector<double> starts,
                    std::vector<Minimum>* minima) {
    const Blocks& b = s.b;
    const Bounds& box = s.box;
    const auto nstart = static_cast<int32_t>(starts.size() / 3);
    // The starts that finish leaves where they are: a refined point on one needs no finish.
    std::vector<std::array<double, 3>> finished;
    // Whether p lies on a continuum whose distance keeps its value to the rounding of the points
    // along the flat direction, as the search would find it there.
    const auto on_exact_continuum = [&](const std::array<double, 3>& p) {
        std::array<double, 3> e{};
        double lambda = 0.0;
        if (flat_direction(b, p, &lambda, &e) != 0 || !(std::fabs(lambda) <= s.tau))
            return false;
        return continues(b, box, settle_across(b, box, p, e), e, s.h * box.side(), s.rounding);
    };
    for (int32_t k = 0; k < nstart; ++k) {
        double* x = &starts[static_cast<std::size_t>(3 * k)];
        // A start on a side whose descent leaves the box is held on it, where clamped steps would
        // only halve their way along it. That is kept where the start comes to rest on an exact
        // continuum, the hold only moving it along; elsewhere the clamped steps are taken as
        // before, a flat or tangent minimum being fixed only to the rounding of its distance, so
        // that where a start ends decides the minimum reported.
        bool fixed = false;
        Hold hold;
        std::array<double, 3> p = finish(b, box, {x[0], x[1], x[2]}, &fixed, &hold);
        if (hold.held && !(hold.rested && on_exact_continuum(p)))
            p = finish_from(b, box, hold.p, hold.fp, hold.at, hold.iteration, &fixed, nullptr);
        std::copy(p.begin(), p.end(), x);
        if (fixed)
            finished.push_back(p);
    }
    int32_t nrefined = 0, st = 0;
    mnewdt(&b.d, &b.nu, &b.nv, b.patch, &b.lu, &b.lv, b.box, b.curve, &b.n, b.limits, s.tol,
           &nstart, starts.data(), &s.tau0, &s.h, &nrefined, s.refined, &st);
    if (st != 0)
        return 60;
    for (int32_t k = 0; k < nrefined; ++k) {
        const std::array<double, 3> r{s.refined[3 * k], s.refined[3 * k + 1], s.refined[3 * k + 2]};
        const std::array<double, 3> p =
            std::find(finished.begin(), finished.end(), r) != finished.end() ? r
                                                                             : finish(b, box, r);
        bool inside = true;
        if (st = in_face(b, p, &inside); st != 0)
            return st;
        if (!inside)
            continue;
        std::array<double, 3> e{};
        double lambda = 0.0;
        if (flat_direction(b, p, &lambda, &e) != 0)
            return 60;
        if (lambda < -s.tau)
            continue;
        if (lambda > s.tau) {
            minima->push_back({p, e, 1});
            continue;
        }
        // Across a flat direction the matrix is well conditioned: the minimum settles there
        // first. However flat, it is isolated unless the distance keeps its value along e.
        const std::array<double, 3> q = settle_across(b, box, p, e);
        const bool along = on_found_continuum(b, *minima, q, e, s.null) ||
                           continues(b, box, q, e, s.h * box.side(), s.null);
        minima->push_back({q, e, along ? continuum_code(e) : 1});
    }
    return 0;
}

// The point of the continuum through m at each curve sample it spans, as far as it is followed:
// from m towards each of its ends (as reach_sides gives them), each settled with its curve
// parameter held from the point between the last one and the end at that parameter, and kept
// while it is at m's distance within null and joined to the last one. Nothing on a side without
// an end.
std::vector<std::optional<std::array<double, 3>>>
continuum_at_samples(const MinimaSearch& s, const DistanceAt& at, const Minimum& m,
                     const std::vector<Foot>& ends, const double* cparams) {
    std::vector<std::optional<std::array<double, 3>>> on(10);
    const Foot from = foot_of(s.b, m);
    for (const Foot& end : ends) {
        const std::array<double, 3> target{end.s.s2.params[0], end.s.s2.params[1],
                                           end.s.s1.params[0]};
        const double sense = target[2] > m.p[2] ? 1.0 : -1.0;
        if (target[2] == m.p[2])
            continue;
        // The samples beyond m on this side, nearest first.
        std::vector<int32_t> order;
        for (int32_t i = 0; i < 10; ++i)
            if (sense * (cparams[i] - m.p[2]) > 0.0 && sense * (target[2] - cparams[i]) >= 0.0)
                order.push_back(i);
        if (sense < 0.0)
            std::reverse(order.begin(), order.end());
        std::array<double, 3> last = m.p;
        Foot last_foot = from;
        for (const int32_t i : order) {
            const double w = (cparams[i] - last[2]) / (target[2] - last[2]);
            std::array<double, 3> x{};
            for (std::size_t k = 0; k < 3; ++k)
                x[k] = last[k] + w * (target[k] - last[k]);
            x[2] = cparams[i];
            const std::array<double, 3> q = settle_across(s.b, s.box, x, {0.0, 0.0, 1.0});
            const Foot f = foot_of(s.b, {q, m.e, m.code});
            if (!(std::fabs(f.distance - from.distance) <= s.null) ||
                !joined(last_foot, f, s.tol[1], at))
                break;
            on[static_cast<std::size_t>(i)] = q;
            last = q;
            last_foot = f;
        }
    }
    return on;
}

// Whether the squared distance falls (or keeps its value) from x at three points on to q, so
// that a descent from x runs to q.
// x and q share their curve parameter, where the curve's point is c; fx is x's squared distance.
bool descends_to(const Blocks& b, const std::array<double, 3>& x, double fx,
                 const std::array<double, 3>& q, const double* c) {
    double before = fx;
    for (const double w : {0.25, 0.5, 0.75}) {
        const double u = x[0] + w * (q[0] - x[0]), v = x[1] + w * (q[1] - x[1]);
        std::array<double, 3> on{};
        mpoca2(&b.d, &b.nu, &b.nv, b.patch, &b.d, &b.lu, &b.lv, &u, &v, on.data());
        const double here = squared(c, on.data(), b.d);
        if (!(here <= before))
            return false;
        before = here;
    }
    return true;
}

// The minima that a start found alone; the first on a continuum along the curve, when there is
// one, with the ends that reach_sides gives it.
struct Probe {
    int32_t start;
    std::vector<Minimum> minima;
    std::optional<std::size_t> along;
    std::vector<Foot> ends;
};

// Marks the starts whose descent runs on to a continuum that another start has found, at the
// point of it at their curve sample: their minima would only be more feet of that continuum,
// which the one start, its ends and its middle give. The starts are tried nearest first; the
// trying ends at the first whose minimum is not on a continuum along the curve, or which marks
// none.
// sample holds the starts' squared distances, cparams and cpoints the curve samples; probes gets
// what each start tried found.
int32_t skip_starts_on_continua(const MinimaSearch& s, const DistanceAt& at, int32_t nstart,
                                const double* starts, const std::vector<double>& sample,
                                const double* cparams, const double* cpoints,
                                std::vector<bool>* skipped, std::vector<Probe>* probes) {
    const auto start = [&](int32_t k) {
        const double* x = &starts[3 * k];
        return std::array<double, 3>{x[0], x[1], x[2]};
    };
    constexpr int tries = 4;
    std::vector<bool> probed(static_cast<std::size_t>(nstart), false);
    // The next start to try: the nearest of those neither tried nor skipped, the first of equals.
    // A few are tried, so picking each beats sorting them all; the samples are never NaN (each
    // start's is a pair's squared distance that the sampling compared).
    const auto next = [&] {
        int32_t best = -1;
        for (int32_t j = 0; j < nstart; ++j)
            if (!probed[static_cast<std::size_t>(j)] && !(*skipped)[static_cast<std::size_t>(j)] &&
                (best < 0 ||
                 sample[static_cast<std::size_t>(j)] < sample[static_cast<std::size_t>(best)]))
                best = j;
        return best;
    };
    for (int tried = 0; tried < tries; ++tried) {
        const int32_t k = next();
        if (k < 0)
            break;
        probed[static_cast<std::size_t>(k)] = true;
        std::vector<Minimum>& found = probes->emplace_back(Probe{k, {}, {}, {}}).minima;
        const std::array<double, 3> x = start(k);
        if (const int32_t st = find_minima(s, {x.begin(), x.end()}, &found); st != 0)
            return st;
        const auto along_curve = [](const Minimum& m) { return m.code == 2 || m.code == 4; };
        const auto m = std::find_if(found.begin(), found.end(), along_curve);
        if (m == found.end())
            break;
        Probe& probe = probes->back();
        probe.along = static_cast<std::size_t>(m - found.begin());
        reach_sides(s.b, s.box, *m, s.tol[1], s.null, at, &probe.ends);
        const auto on = continuum_at_samples(s, at, *m, probe.ends, cparams);
        int marked = 0;
        for (int32_t j = 0; j < nstart; ++j) {
            if (probed[static_cast<std::size_t>(j)] || (*skipped)[static_cast<std::size_t>(j)])
                continue;
            const std::array<double, 3> y = start(j);
            const auto i = std::find(cparams, cparams + 10, y[2]) - cparams;
            if (i < 10 && on[static_cast<std::size_t>(i)] &&
                descends_to(s.b, y, sample[static_cast<std::size_t>(j)],
                            *on[static_cast<std::size_t>(i)], &cpoints[i * s.b.d])) {
                (*skipped)[static_cast<std::size_t>(j)] = true;
                ++marked;
            }
        }
        if (marked == 0)
            break;
    }
    return 0;
}

// least gets the smallest distance of the starts, each a sample of both pieces: the distance of
// the pieces is never above it, also when no minimum is kept.
int32_t search(const Blocks& b, const double* tol, double r, int32_t maximum, int32_t* count,
               double* solutions, int32_t* codes, double* least) {
    *count = 0;
    const double h = 0.01;
    double null = 0.0;
    if (tol::read_real("DDSPANUL", &null) != 0)
        return 60;
    db::WorkArray<double> starts(3000), refined(3000), sampling(110 * b.d + 1210);
    if (starts.status() != 0 || refined.status() != 0 || sampling.status() != 0)
        return 50;
    double* cpoints = sampling.data();
    double* spoints = cpoints + 10 * b.d;
    double* sqdist = spoints + 100 * b.d;
    double* cparams = sqdist + 1000;
    double* sparams = cparams + 10;
    const int32_t samples = 10;
    double tau0 = 0.0;
    int32_t nstart = 0, st = 0;
    mech12(&b.d, &b.nu, &b.nv, b.patch, &b.lu, &b.lv, &b.face, b.box, b.curve, &b.n, b.limits,
           &samples, &r, &h, &tau0, &nstart, starts.data(), cpoints, spoints, sqdist, cparams,
           sparams, &st);
    if (st != 0)
        return 60;
    if (nstart == 0)
        return 0;
    const double* const start = starts.data();
    std::vector<double> sample(static_cast<std::size_t>(nstart));
    for (int32_t k = 0; k < nstart; ++k) {
        const double* x = &start[3 * k];
        sample[static_cast<std::size_t>(k)] = squared_distance(b, {x[0], x[1], x[2]});
        *least = std::min(*least, std::sqrt(sample[static_cast<std::size_t>(k)]));
    }
    const Bounds box(b);
    const MinimaSearch from{b,
                            box,
                            tol,
                            tau0,
                            h,
                            tau0 / h,
                            null,
                            16.0 * std::numeric_limits<double>::epsilon() *
                                sampled_size(cpoints, spoints, b.d),
                            refined.data()};
    const DistanceAt at = [&](const std::array<double, 2>& c, const std::array<double, 2>& s) {
        return std::sqrt(squared_distance(b, {s[0], s[1], c[0]}));
    };
    std::vector<bool> skipped(static_cast<std::size_t>(nstart), false);
    std::vector<Probe> probes;
    if (const int32_t status = skip_starts_on_continua(from, at, nstart, start, sample, cparams,
                                                       cpoints, &skipped, &probes);
        status != 0)
        return status;
    std::vector<double> kept;
    for (int32_t k = 0; k < nstart; ++k)
        if (!skipped[static_cast<std::size_t>(k)])
            kept.insert(kept.end(), &start[3 * k], &start[3 * k + 3]);
    std::vector<Minimum> minima;
    // A start left alone has found its minima already, as it would among no others.
    const auto alone = std::find_if(probes.begin(), probes.end(), [&](const Probe& p) {
        return kept.size() == 3 && std::equal(kept.begin(), kept.end(), &start[3 * p.start]);
    });
    // The ends that the probe gave its continuum serve it again.
    const Probe* known = nullptr;
    if (alone != probes.end()) {
        minima = std::move(alone->minima);
        known = &*alone;
    } else if (const int32_t status = find_minima(from, std::move(kept), &minima); status != 0)
        return status;
    // A continuum's middle is where it crosses the plane halfway between its two feet a and c
    // (in parameters), not one of its feet, which depend on the starts.
    // A continuum of two feet is given one only between the ends where it meets the sides.
    std::vector<Foot> ends;
    const auto at_end = [&](const Foot& f) {
        return std::any_of(ends.begin(), ends.end(), [&](const Foot& g) {
            return g.s.s1.params == f.s.s1.params && g.s.s2.params == f.s.s2.params;
        });
    };
    const MiddleOf middle = [&](const Foot& a, const Foot& c,
                                const Foot& old) -> std::optional<Foot> {
        if (old.s.s1.params == a.s.s1.params && old.s.s2.params == a.s.s2.params &&
            !(at_end(a) && at_end(c)))
            return std::nullopt;
        const std::array<double, 3> pa{a.s.s2.params[0], a.s.s2.params[1], a.s.s1.params[0]};
        const std::array<double, 3> pc{c.s.s2.params[0], c.s.s2.params[1], c.s.s1.params[0]};
        std::array<double, 3> e{}, x{};
        for (std::size_t k = 0; k < 3; ++k) {
            e[k] = pc[k] - pa[k];
            x[k] = pa[k] + 0.5 * e[k];
        }
        const double length = std::hypot(e[0], e[1], e[2]);
        if (!(length > 0.0))
            return std::nullopt;
        for (double& ek : e)
            ek /= length;
        const Minimum m{settle_across(b, box, x, e), e, old.s.code};
        const Foot f = foot_of(b, m);
        if (!(std::fabs(f.distance - a.distance) <= null &&
              std::fabs(f.distance - c.distance) <= null) ||
            !joined(a, f, tol[1], at) || !joined(f, c, tol[1], at))
            return std::nullopt;
        bool inside = true;
        if (in_face(b, m.p, &inside) != 0 || !inside)
            return std::nullopt;
        return f;
    };
    std::vector<Foot> feet;
    for (const Minimum& m : minima)
        feet.push_back(foot_of(b, m));
    const double radius = merge_radius(tol[0], sampled_side(cpoints, spoints, b.d));
    merge_feet(&feet, radius, tol[1], at);
    thin_continua(&feet, tol[1], at);
    // A continuum's feet run on to the sides of the box it reaches, so that its ends are given.
    for (const Foot& f : feet)
        if (f.s.code != 1)
            for (const Minimum& m : minima)
                if (m.p[2] == f.s.s1.params[0] && m.p[0] == f.s.s2.params[0] &&
                    m.p[1] == f.s.s2.params[1]) {
                    if (known != nullptr && known->along && &m == &minima[*known->along])
                        ends.insert(ends.end(), known->ends.begin(), known->ends.end());
                    else
                        reach_sides(b, box, m, tol[1], null, at, &ends);
                }
    if (!ends.empty()) {
        // A continuum's foot next to an end and below it only by rounding (null) yields to it:
        // the end is where the continuum meets the side.
        for (Foot& f : feet)
            for (const Foot& g : ends)
                if (f.s.code != 1 && f.distance < g.distance && g.distance - f.distance <= null &&
                    feet_near(f, g, radius) && joined(f, g, tol[1], at))
                    f.distance = g.distance;
        // Ahead of the others, so that an end wins a merge with a foot at its distance.
        feet.insert(feet.begin(), ends.begin(), ends.end());
        merge_feet(&feet, radius, tol[1], at);
    }
    thin_continua(&feet, tol[1], at, middle);
    for (const Foot& f : feet) {
        if (*count >= maximum)
            return 70;
        solutions[3 * *count] = f.s.s2.params[0];
        solutions[3 * *count + 1] = f.s.s2.params[1];
        solutions[3 * *count + 2] = f.s.s1.params[0];
        codes[*count] = f.s.code;
        ++*count;
    }
    return 0;
}

// mdsu12's search, traced and reported under its name.
void run_search(const Blocks& b, const double* tol, double r, int32_t maximum, int32_t* count,
                double* solutions, int32_t* codes, double* least, int32_t* status) {
    rt::guard_status("MDSU12", status, 50, [&] {
        const db::RoutineTrace trace("MDSU12");
        const db::StatusReport report("MDSU12", status, true);
        *status = 0;
        *status = search(b, tol, r, maximum, count, solutions, codes, least);
    });
}

// The last curve and surface piece that vdsu12 read.
struct CurveSurfaceMemo {
    CurvePiece curve;
    PatchPiece patch;

    void clear() { curve.label = patch.label = 0; }
    bool holds_entries() const { return curve.label != 0 || patch.label != 0; }
    void forget_from(int32_t position) {
        if (curve.label >= position)
            curve.label = 0;
        if (patch.label >= position)
            patch.label = 0;
    }
};

eval::LabelMemo<CurveSurfaceMemo>& curve_surface_memo() {
    static eval::LabelMemo<CurveSurfaceMemo> memo("VDSU12", eval::StoreNotes::noted);
    // Every store goes through here; a read noted with them costs only a flush's look.
    memo.note_store();
    return memo;
}

int32_t curve_surface(int32_t p1, int32_t p2, const double* tol, double r, int32_t iopt,
                      int32_t mode, double* d, int32_t* l1, int32_t* l2, int32_t* lc) {
    CurveSurfaceMemo& memo = curve_surface_memo();
    if (mode == -1) {
        memo.clear();
        return 0;
    }
    int32_t kind1 = 0, space = 0;
    if (const int32_t st = check_pair(p1, p2, iopt, mode, 1, 2, &kind1, &space); st != 0)
        return st;
    const bool curve_is_p1 = kind1 == 1;
    const int32_t curve_label = curve_is_p1 ? p1 : p2;
    const int32_t surface_label = curve_is_p1 ? p2 : p1;
    if (memo.curve.label != curve_label)
        if (const int32_t st = read_curve(curve_label, &memo.curve); st != 0)
            return st;
    if (memo.patch.label != surface_label)
        if (const int32_t st = read_patch(surface_label, FaceBox::domain, &memo.patch); st != 0)
            return st;
    const CurvePiece& c = memo.curve;
    const PatchPiece& s = memo.patch;
    constexpr int32_t maximum = 1000;
    // Only the solutions written are read: room for them all, not cleared.
    const auto found = std::make_unique_for_overwrite<double[]>(3 * maximum);
    const auto codes = std::make_unique_for_overwrite<int32_t[]>(maximum);
    int32_t count = 0, st = 0;
    double least = no_distance();
    const Blocks blocks{s.d,    s.nu,         s.nv,       s.c.data(), s.nu,           s.nv,
                        s.face, s.box.data(), c.c.data(), c.n,        c.limits.data()};
    run_search(blocks, tol, r, maximum, &count, found.get(), codes.get(), &least, &st);
    if (st > 0)
        return passed_on(st);
    Band<Solution> band(r, tol[1], maximum);
    for (int32_t k = 0; k < count; ++k) {
        const double u = found[static_cast<std::size_t>(3 * k)];
        const double v = found[static_cast<std::size_t>(3 * k + 1)];
        const double t = found[static_cast<std::size_t>(3 * k + 2)];
        SolutionSide on_curve{{}, {t, 0.0}}, on_surface{{}, {u, v}};
        mpocrb(&c.d, &c.n, c.c.data(), &c.d, &t, on_curve.x.data());
        mpoca2(&s.d, &s.nu, &s.nv, s.c.data(), &s.d, &s.nu, &s.nv, &u, &v, on_surface.x.data());
        double dist = 0.0;
        dsptpt(&space, on_curve.x.data(), on_surface.x.data(), &dist);
        int32_t code = codes[static_cast<std::size_t>(k)];
        if (!curve_is_p1 && (code == 2 || code == 3))
            code = 5 - code;
        const Solution sol = curve_is_p1 ? Solution{code, on_curve, on_surface}
                                         : Solution{code, on_surface, on_curve};
        if (const int32_t over = band.offer(dist, sol); over != 0)
            return over;
    }
    // A sample's distance bounds the answer, also when no minimum is kept below it.
    *d = std::min(band.distance(), least);
    const PieceSide curve_side{c.label, 1, 0}, surface_side{s.label, 2, 0};
    return curve_is_p1 ? write_solutions(mode, space, curve_side, surface_side, band.kept(), false,
                                         l1, l2, lc)
                       : write_solutions(mode, space, surface_side, curve_side, band.kept(), false,
                                         l1, l2, lc);
}

} // namespace
} // namespace qrk::distance

using namespace qrk;
using namespace qrk::distance;

extern "C" {

void vdsu12(const int32_t* p1, const int32_t* p2, const double* tol, const double* r,
            const int32_t* iopt, const int32_t* mode, double* d, int32_t* l1, int32_t* l2,
            int32_t* lc, int32_t* ier) {
    pairs::run_pair("VDSU12", 500, ier,
                    [&] { return curve_surface(*p1, *p2, tol, *r, *iopt, *mode, d, l1, l2, lc); });
}

void mdsu12(const int32_t* d, const int32_t* nu, const int32_t* nv, const double* patch,
            const int32_t* lu, const int32_t* lv, const int32_t* face, const double* box,
            const double* curve, const int32_t* n, const double* limits, const double* tol,
            const double* r, const int32_t* maximum, int32_t* count, double* solutions,
            int32_t* codes, int32_t* status) {
    const Blocks b{*d, *nu, *nv, patch, *lu, *lv, *face, box, curve, *n, limits};
    double least = pairs::no_distance();
    run_search(b, tol, *r, *maximum, count, solutions, codes, &least, status);
}

void mech12(const int32_t* d, const int32_t* nu, const int32_t* nv, const double* patch,
            const int32_t* lu, const int32_t* lv, const int32_t* face, const double* box,
            const double* curve, const int32_t* n, const double* limits, const int32_t* samples,
            const double* r, const double* h, double* tau0, int32_t* nstart, double* starts,
            double* cpoints, double* spoints, double* sqdist, double* cparams, double* sparams,
            int32_t* status) {
    rt::guard_status("MECH12", status, 1, [&] {
        const db::RoutineTrace trace("MECH12");
        const db::StatusReport report("MECH12", status, true);
        *status = 0;
        const Blocks b{*d, *nu, *nv, patch, *lu, *lv, *face, box, curve, *n, limits};
        // The samples of another dimension would not fit the work.
        *nstart = 0;
        *status = *d < 1 || *d > 3 ? 1
                                   : start_points(b, *samples, *r, *h, tau0, nstart, starts,
                                                  cpoints, spoints, sqdist, cparams, sparams);
    });
}
}
