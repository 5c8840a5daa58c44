// Projections and distance searches on curve and patch blocks.
#include "platform/math/distance_search.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/power_basis.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::math {
namespace {

template <int K> using Vec = Eigen::Matrix<double, K, 1>;
template <int K> using Mat = Eigen::Matrix<double, K, K>;

constexpr int iteration_limit = 50;
constexpr int halving_limit = 30;
constexpr double shift_ratio = 1e-9;
constexpr double flat_ratio = 1e-3;
constexpr double valley_ratio = 0.1;
constexpr int trace_divisions = 50;
constexpr int trace_limit = 400;

// Half the squared distance |D(x)|^2 / 2 of a K-parameter problem, from the difference vector
// D, its Jacobian J and the curvature part sum_r D_r grad^2 D_r of the second-order matrix.
template <int K> struct Local {
    Eigen::Vector3d D = Eigen::Vector3d::Zero();
    Eigen::Matrix<double, 3, K> J = Eigen::Matrix<double, 3, K>::Zero();
    Mat<K> curvature = Mat<K>::Zero();
    // The size of the points D was formed from: its rounding is about eps times it.
    double scale = 0.0;

    double value() const { return 0.5 * D.squaredNorm(); }
    Vec<K> gradient() const { return J.transpose() * D; }
    Mat<K> hessian() const { return J.transpose() * J + curvature; }
    bool finite() const { return D.allFinite() && J.allFinite() && curvature.allFinite(); }
};

template <int K> struct Box {
    Vec<K> lo, hi;
    Vec<K> clamp(const Vec<K>& x) const { return x.cwiseMax(lo).cwiseMin(hi); }
};

bool counts_fit(int32_t n) {
    return n >= 1 && n <= max_coefficients;
}

bool all_finite(const double* values, std::size_t count) {
    return std::all_of(values, values + count, [](double x) { return std::isfinite(x); });
}

// A curve block c(d, n) and a patch block c(d, lu, lv), with their point and derivatives.
struct Curve {
    int d, n;
    const double* c;
    // The size of the Horner terms over the parameters searched: the rounding of a point is
    // about eps times it, also where the point itself is near 0 (see with_terms).
    double terms = 0.0;
    // sum over k >= first of |c_k| reach^k: from 1 with reach 1 a bound on the block's extent.
    double size(int first = 1, double reach = 1.0) const {
        double sum = 0.0, power = 1.0;
        for (int k = 0; k < n; ++k, power *= reach) {
            if (k < first)
                continue;
            double square = 0.0;
            for (int r = 0; r < d; ++r)
                square += c[r + d * k] * c[r + d * k];
            sum += std::sqrt(square) * power;
        }
        return sum;
    }
    QRK_MATH_KERNEL Eigen::Vector3d derivative(int k, double t) const {
        Eigen::Vector3d out = Eigen::Vector3d::Zero();
        for (int r = 0; r < d; ++r)
            out[r] = horner_derivative(n, c + r, d, k, t);
        return out;
    }
};

// The point of a patch and its partial derivatives up to the second order.
struct PatchJet {
    Eigen::Vector3d s = Eigen::Vector3d::Zero(), su = Eigen::Vector3d::Zero(),
                    sv = Eigen::Vector3d::Zero(), suv = Eigen::Vector3d::Zero(),
                    suu = Eigen::Vector3d::Zero(), svv = Eigen::Vector3d::Zero();
};

// The sum in v of horner_patch over rows already summed in u.
QRK_MATH_KERNEL double sum_rows(int nv, const double* rows, int j, double v) {
    double sum = 0.0;
    for (int b = nv - 1; b >= j; --b)
        sum = std::fma(sum, v, falling_factorial(b, j) * rows[b]);
    return sum;
}

struct Patch {
    int d, nu, nv, lu;
    const double* c;
    double terms = 0.0; // as Curve::terms
    QRK_MATH_KERNEL Eigen::Vector3d derivative(int i, int j, double u, double v) const {
        Eigen::Vector3d out = Eigen::Vector3d::Zero();
        for (int r = 0; r < d; ++r)
            out[r] = horner_patch(nu, nv, c + r, d, lu, i, j, u, v);
        return out;
    }
    // Component r's rows summed in u, for the orders 0 to 2 in u.
    using Rows = std::array<std::array<double, max_coefficients>, 3>;
    QRK_MATH_KERNEL void row_sums(int r, double u, Rows* rows) const {
        for (int b = 0; b < nv; ++b)
            for (int i = 0; i < 3; ++i)
                (*rows)[static_cast<std::size_t>(i)][static_cast<std::size_t>(b)] =
                    horner_derivative(nu, c + r + b * d * lu, d, i, u);
    }
    // Component r of the six partials from its rows summed in u.
    QRK_MATH_KERNEL void jet_from_rows(int r, const Rows& rows, double v, PatchJet* out) const {
        out->s[r] = sum_rows(nv, rows[0].data(), 0, v);
        out->su[r] = sum_rows(nv, rows[1].data(), 0, v);
        out->sv[r] = sum_rows(nv, rows[0].data(), 1, v);
        out->suv[r] = sum_rows(nv, rows[1].data(), 1, v);
        out->suu[r] = sum_rows(nv, rows[2].data(), 0, v);
        out->svv[r] = sum_rows(nv, rows[0].data(), 2, v);
    }
    // The six partials as derivative gives them, the rows' sums in u shared among the orders in v.
    QRK_MATH_KERNEL PatchJet jet(double u, double v) const {
        PatchJet out;
        Rows rows;
        for (int r = 0; r < d; ++r) {
            row_sums(r, u, &rows);
            jet_from_rows(r, rows, v, &out);
        }
        return out;
    }
};

// A bound on a patch block's extent, as Curve::size; with the constant term and the reaches of
// u and v, the size of its Horner terms.
double patch_size(const Patch& s, bool constant = false, double reach_u = 1.0,
                  double reach_v = 1.0) {
    double sum = 0.0;
    for (int j = 0; j < s.nv; ++j)
        for (int i = 0; i < s.nu; ++i) {
            if (i == 0 && j == 0 && !constant)
                continue;
            double square = 0.0;
            for (int r = 0; r < s.d; ++r) {
                const double x = s.c[r + s.d * (i + s.lu * j)];
                square += x * x;
            }
            sum += std::sqrt(square) * std::pow(reach_u, i) * std::pow(reach_v, j);
        }
    return sum;
}

// The largest |parameter| of an interval, at least 1.
double reach(double lo, double hi) {
    return std::max({1.0, std::fabs(lo), std::fabs(hi)});
}

// The local models below run their Horner sums in the multiply-add clone, the derivatives inlined
// into each clone; std::fma rounds once in both, so the clones give the same bits.

// S(u, v) - P.
QRK_MATH_FMA_CLONES Local<2> point_patch(const Patch& s, const Eigen::Vector3d& p,
                                         const Vec<2>& x) {
    Local<2> l;
    const PatchJet q = s.jet(x[0], x[1]);
    l.D = q.s - p;
    l.scale = std::max(q.s.norm(), s.terms) + p.norm();
    l.J.col(0) = q.su;
    l.J.col(1) = q.sv;
    const double uv = l.D.dot(q.suv);
    l.curvature << l.D.dot(q.suu), uv, uv, l.D.dot(q.svv);
    return l;
}

// C1(s) - C2(t).
QRK_MATH_FMA_CLONES Local<2> curve_pair(const Curve& a, const Curve& b, const Vec<2>& x) {
    Local<2> l;
    const Eigen::Vector3d p = a.derivative(0, x[0]), q = b.derivative(0, x[1]);
    l.D = p - q;
    l.scale = std::max(p.norm(), a.terms) + std::max(q.norm(), b.terms);
    l.J.col(0) = a.derivative(1, x[0]);
    l.J.col(1) = -b.derivative(1, x[1]);
    l.curvature(0, 0) = l.D.dot(a.derivative(2, x[0]));
    l.curvature(1, 1) = -l.D.dot(b.derivative(2, x[1]));
    return l;
}

// The points alone, for the tests of one contact.
QRK_MATH_FMA_CLONES Eigen::Vector3d patch_point(const Patch& s, double u, double v) {
    return s.derivative(0, 0, u, v);
}

QRK_MATH_FMA_CLONES Eigen::Vector3d curve_point(const Curve& c, double t) {
    return c.derivative(0, t);
}

// The point of a curve and its first two derivatives.
struct CurveJet {
    Eigen::Vector3d c, ct, ctt;
};

QRK_MATH_FMA_CLONES CurveJet curve_jet(const Curve& c, double t) {
    return {c.derivative(0, t), c.derivative(1, t), c.derivative(2, t)};
}

QRK_MATH_FMA_CLONES PatchJet patch_jet(const Patch& s, double u, double v) {
    return s.jet(u, v);
}

// The jets at the parameter pairs (uv[2 j], uv[2 j + 1]) wanted, each as patch_jet gives it: the
// rows' sums in u serve each run of wanted pairs with the same u (the same bits).
QRK_MATH_FMA_CLONES std::vector<std::optional<PatchJet>>
patch_jets(const Patch& s, std::span<const double> uv, const std::vector<bool>& wanted) {
    std::vector<std::optional<PatchJet>> out(wanted.size());
    std::array<Patch::Rows, 3> rows;
    std::optional<uint64_t> summed;
    for (std::size_t j = 0; j < wanted.size(); ++j) {
        if (!wanted[j])
            continue;
        const double u = uv[2 * j];
        if (summed != std::bit_cast<uint64_t>(u)) {
            for (int r = 0; r < s.d; ++r)
                s.row_sums(r, u, &rows[static_cast<std::size_t>(r)]);
            summed = std::bit_cast<uint64_t>(u);
        }
        PatchJet& jet = out[j].emplace();
        for (int r = 0; r < s.d; ++r)
            s.jet_from_rows(r, rows[static_cast<std::size_t>(r)], uv[2 * j + 1], &jet);
    }
    return out;
}

// C(t) - S(u, v) from the jets of both at (u, v, t), without the scale of its points: all that
// the second-order matrix needs.
Local<3> curve_patch(const PatchJet& q, const CurveJet& p) {
    Local<3> l;
    l.D = p.c - q.s;
    l.J.col(0) = -q.su;
    l.J.col(1) = -q.sv;
    l.J.col(2) = p.ct;
    const double uv = -l.D.dot(q.suv);
    l.curvature(0, 0) = -l.D.dot(q.suu);
    l.curvature(1, 1) = -l.D.dot(q.svv);
    l.curvature(0, 1) = l.curvature(1, 0) = uv;
    l.curvature(2, 2) = l.D.dot(p.ctt);
    return l;
}

// The same with the scale.
Local<3> curve_patch(const Patch& s, const Curve& c, const PatchJet& q, const CurveJet& p) {
    Local<3> l = curve_patch(q, p);
    l.scale = std::max(p.c.norm(), c.terms) + std::max(q.s.norm(), s.terms);
    return l;
}

// C(t) - S(u, v), parameters (u, v, t).
Local<3> curve_patch(const Patch& s, const Curve& c, const Vec<3>& x) {
    return curve_patch(s, c, patch_jet(s, x[0], x[1]), curve_jet(c, x[2]));
}

// The rounding levels of a local model: a gradient coordinate or an eigenvalue below them is
// noise of the values it was formed from.
constexpr double noise_ratio = 64.0 * std::numeric_limits<double>::epsilon();
constexpr double settle_ratio = 1e-13;
constexpr int finish_limit = 60;

template <int K> double gradient_noise(const Local<K>& l, int i) {
    return noise_ratio * (l.scale + l.D.norm()) * l.J.col(i).norm();
}

// Which parameters may move: those not held on a side of the box by a descent pointing out.
template <int K> struct Free {
    std::array<bool, K> free{};
    bool all() const {
        return std::all_of(free.begin(), free.end(), [](bool f) { return f; });
    }
};

template <int K> Free<K> free_parameters(const Vec<K>& g, const Vec<K>& x, const Box<K>& box) {
    Free<K> f;
    for (int i = 0; i < K; ++i)
        f.free[i] = !((x[i] <= box.lo[i] && g[i] > 0.0) || (x[i] >= box.hi[i] && g[i] < 0.0));
    return f;
}

// The second-order matrix restricted to the free parameters (a held one decoupled, at the
// largest eigenvalue, so that it neither moves nor counts as flat).
template <int K> Mat<K> restricted_hessian(const Local<K>& l, const Free<K>& f) {
    Mat<K> h = l.hessian();
    const double largest = std::max(h.cwiseAbs().maxCoeff(), std::numeric_limits<double>::min());
    for (int i = 0; i < K; ++i)
        if (!f.free[i]) {
            h.row(i).setZero();
            h.col(i).setZero();
            h(i, i) = largest;
        }
    return h;
}

// The least eigenvalue of the restricted matrix over its largest: non-negative within rounding
// at a minimum, negative at a saddle or a crest.
template <int K> struct Curvature {
    double least = 0.0, largest = 0.0;
    Vec<K> least_direction = Vec<K>::Zero();
    bool minimum() const { return least >= -1e-12 * largest; }
    bool flat() const { return least <= flat_ratio * largest; }
};

template <int K> using Eigens = Eigen::SelfAdjointEigenSolver<Mat<K>>;

template <int K> Curvature<K> curvature_from(const Eigens<K>& eigen) {
    const Vec<K> lambda = eigen.eigenvalues();
    return {lambda[0], lambda.cwiseAbs().maxCoeff(), eigen.eigenvectors().col(0)};
}

template <int K> Curvature<K> curvature_of(const Local<K>& l, const Free<K>& f) {
    return curvature_from<K>(Eigens<K>(restricted_hessian(l, f)));
}

// A descent step that follows valleys: the Newton step along the well-conditioned eigen-directions
// of the restricted matrix; along a near-null or negative one a Newton step on a floored
// curvature, only where the slope along it is above rounding (on a valley's floor nothing moves
// along it), each part held to the step caps separately. The step that the first-order conditions
// ask for is returned too: its size decides the settling.
template <int K> struct Step {
    Vec<K> step;
    Vec<K> newton;
};

template <int K> Vec<K> capped(const Vec<K>& v, const Vec<K>& max_step) {
    double scale = 1.0;
    for (int i = 0; i < K; ++i)
        if (std::fabs(v[i]) > max_step[i])
            scale = std::min(scale, max_step[i] / std::fabs(v[i]));
    return scale * v;
}

// eigen is the decomposition of the matrix restricted to f.
template <int K>
Step<K> descent_step(const Local<K>& l, const Free<K>& f, const Eigens<K>& eigen,
                     const Vec<K>& max_step) {
    Vec<K> g = l.gradient();
    double noise = 0.0;
    for (int i = 0; i < K; ++i) {
        if (!f.free[i])
            g[i] = 0.0;
        noise = std::max(noise, gradient_noise(l, i));
    }
    const Vec<K> lambda = eigen.eigenvalues();
    const double largest = lambda.cwiseAbs().maxCoeff();
    if (!(largest > 0.0))
        return {capped<K>(-g, max_step), -g};
    const Mat<K>& V = eigen.eigenvectors();
    Vec<K> good = Vec<K>::Zero(), valley = Vec<K>::Zero();
    for (int i = 0; i < K; ++i) {
        const double slope = V.col(i).dot(g);
        if (lambda[i] > flat_ratio * largest)
            good -= (slope / lambda[i]) * V.col(i);
        else if (std::fabs(slope) > noise)
            valley -= (slope / std::max(lambda[i], shift_ratio * largest)) * V.col(i);
    }
    return {capped<K>(good, max_step) + capped<K>(valley, max_step), good + valley};
}

enum class Outcome { converged, border, unsettled, overflow };

template <int K> struct Settled {
    Outcome outcome;
    Vec<K> x;
    Local<K> local;
    // The curvature of local restricted to the parameters free at x, when the descent formed it.
    std::optional<Curvature<K>> curvature = std::nullopt;
};

// The curvature at the point a descent settled on, restricted to the parameters free there.
template <int K> Curvature<K> curvature_at(const Settled<K>& s, const Box<K>& box) {
    return s.curvature ? *s.curvature
                       : curvature_of(s.local, free_parameters<K>(s.local.gradient(), s.x, box));
}

// Whether the descent -g leaves the box through a side that x sits on.
template <int K>
bool descends_out(const Vec<K>& g, const Vec<K>& x, const Box<K>& box, double threshold) {
    for (int i = 0; i < K; ++i)
        if ((x[i] <= box.lo[i] && g[i] > threshold) || (x[i] >= box.hi[i] && g[i] < -threshold))
            return true;
    return false;
}

// Whether the first-order conditions hold on the free parameters: the gradient at the rounding
// level of the values, or a step below settle_ratio of the box.
template <int K>
bool settled(const Local<K>& l, const Free<K>& f, const Vec<K>& newton, const Vec<K>& side) {
    const Vec<K> g = l.gradient();
    bool flat_gradient = true, short_step = true;
    for (int i = 0; i < K; ++i) {
        if (!f.free[i])
            continue;
        flat_gradient = flat_gradient && std::fabs(g[i]) <= gradient_noise(l, i);
        short_step = short_step && std::fabs(newton[i]) <= settle_ratio * side[i];
    }
    return flat_gradient || short_step;
}

// At a contact where the second-order matrix is near singular (a tangency, a double root) the
// gradient reaches rounding while the distance is still about its square root: Gauss-Newton on
// D (least squares, defined when J loses rank) carries the parameters on until D stops falling.
template <int K, typename Eval>
void finish_contact(const Eval& eval, const Box<K>& box, const Vec<K>& side, Vec<K>* x,
                    Local<K>* l) {
    for (int it = 0; it < finish_limit; ++it) {
        // At D = 0 the step is 0 and D cannot fall.
        if ((l->D.array() == 0.0).all())
            return;
        const Free<K> f = free_parameters<K>(l->gradient(), *x, box);
        Eigen::Matrix<double, 3, K> J = l->J;
        for (int i = 0; i < K; ++i)
            if (!f.free[i])
                J.col(i).setZero();
        Eigen::JacobiSVD<Eigen::Matrix<double, 3, K>> svd(J, Eigen::ComputeFullU |
                                                                 Eigen::ComputeFullV);
        svd.setThreshold(1e-12);
        const Vec<K> step = -svd.solve(l->D);
        if (!step.allFinite())
            return;
        const Vec<K> next = box.clamp(*x + step);
        const Local<K> ln = eval(next);
        if (!ln.finite() || !(ln.D.norm() < l->D.norm()))
            return;
        const bool tiny = ((next - *x).cwiseAbs().array() <= settle_ratio * side.array()).all();
        *x = next;
        *l = ln;
        if (tiny)
            return;
    }
}

// Bounded descent from x until the first-order conditions hold (converged, or border when a
// parameter is held on a side), each step at most max_step per coordinate and shortened while
// it raises the value; a contact on a near-singular matrix is then finished by Gauss-Newton.
template <int K, typename Eval>
Settled<K> settle(const Eval& eval, Vec<K> x, const Box<K>& box, const Vec<K>& max_step) {
    const Vec<K> side = (box.hi - box.lo).cwiseMax(Vec<K>::Constant(1e-300));
    x = box.clamp(x);
    Local<K> l = eval(x);
    if (!l.finite())
        return {Outcome::overflow, x, l};
    for (int it = 0; it < iteration_limit; ++it) {
        const Free<K> f = free_parameters<K>(l.gradient(), x, box);
        const Eigens<K> eigen(restricted_hessian(l, f));
        const auto [step, newton] = descent_step(l, f, eigen, max_step);
        if (!step.allFinite())
            return {Outcome::overflow, x, l};
        // Where the point stays, its free parameters and curvature are those just formed.
        const Curvature<K> here = curvature_from<K>(eigen);
        if (settled(l, f, newton, side)) {
            if (!here.flat())
                return {f.all() ? Outcome::converged : Outcome::border, x, l, here};
            const Vec<K> from = x;
            finish_contact(eval, box, side, &x, &l);
            if (x == from)
                return {f.all() ? Outcome::converged : Outcome::border, x, l, here};
            const Free<K> at = free_parameters<K>(l.gradient(), x, box);
            return {at.all() ? Outcome::converged : Outcome::border, x, l};
        }
        double scale = 1.0;
        Vec<K> next = box.clamp(x + step);
        Local<K> ln = eval(next);
        // Where the model is poor (a concave region, a clamped step) a full step can climb, and
        // such steps bounce between two points for ever: shorten it. A change within the
        // rounding of the value is no climb: near a minimum the value cannot tell the steps apart.
        const double ceiling = l.value() + noise_ratio * l.D.norm() * l.scale;
        for (int h = 0; h < halving_limit && ln.finite() && ln.value() > ceiling; ++h) {
            scale *= 0.5;
            next = box.clamp(x + scale * step);
            ln = eval(next);
        }
        if (!ln.finite())
            return {Outcome::overflow, next, ln};
        if (ln.value() > ceiling || next == x)
            return {f.all() ? Outcome::converged : Outcome::border, x, l, here};
        x = next;
        l = ln;
    }
    return {Outcome::unsettled, x, l};
}

// A minimum found by the two-parameter search; a stretch keeps the points it was traced by.
struct Found {
    Vec<2> x;
    double distance = 0.0;
    bool stretch = false;
    Vec<2> flat = Vec<2>::Zero();
    std::vector<Vec<2>> path;
};

struct SearchResult {
    std::vector<Found> found;
    // The smallest distance evaluated: a sample, a minimum or where a descent ended.
    double least = std::numeric_limits<double>::infinity();
    bool unsettled = false;
    bool overflow = false;
};

// Grid samples per direction for n coefficients.
int samples(int n) {
    return std::max(9, 4 * (n - 1) + 1);
}

// The flattest direction of the second-order matrix, when it is flat enough to probe.
std::optional<Vec<2>> flat_direction(const Local<2>& l) {
    const Eigen::SelfAdjointEigenSolver<Mat<2>> eigen(l.hessian());
    const Vec<2> lambda = eigen.eigenvalues();
    if (lambda[1] > 0.0 && lambda[0] > flat_ratio * lambda[1])
        return std::nullopt;
    return Vec<2>(eigen.eigenvectors().col(0));
}

// The two-parameter search: grid samples seed the descents; a descent that settles on a saddle
// starts again a trace step each way along its descending direction. Each minimum found is
// isolated or, when a step along its flat direction settles on another foot at the same
// distance, a stretch, traced both ways so that the feet found later on it are merged into it.
// same(a, b) tells whether two feet are one contact by the positions of their points.
template <typename Eval, typename Foot, typename Same> class PairSearch {
  public:
    PairSearch(const Eval& eval, const Foot& foot, const Same& same, const Box<2>& box, int nu,
               int nv, double ptol, double stol, double band)
        : eval_(eval), foot_(foot), same_(same), box_(box), nu_(nu), nv_(nv), ptol_(ptol),
          stol_(stol), band_(band) {
        const Vec<2> size = box.hi - box.lo;
        max_step_ = 0.25 * size;
        trace_step_ = size.maxCoeff() / trace_divisions;
        valley_step_ = 0.5 * std::max(size[0] / (samples(nu) - 1), size[1] / (samples(nv) - 1));
    }

    SearchResult run() {
        SearchResult result;
        for (const Vec<2>& start : starts(&result.least)) {
            const auto s = settle_from(start);
            if (!take(result, s, true, true))
                return result;
        }
        merge(result.found);
        return result;
    }

  private:
    // Keeps a settled descent that is a minimum; a saddle starts two more (escape), and so does a
    // new minimum in a narrow valley, half a grid cell each way along it, where a second minimum
    // may share the basin of one sample (explore). False on overflow.
    bool take(SearchResult& result, const Settled<2>& s, bool escape, bool explore) {
        if (s.outcome == Outcome::overflow) {
            result.overflow = true;
            return false;
        }
        if (s.outcome == Outcome::unsettled)
            result.unsettled = true;
        result.least = std::min(result.least, s.local.D.norm());
        if (s.outcome != Outcome::converged)
            return true;
        // Converged: every parameter is free, the restricted matrix is the whole one.
        const Curvature<2> c = curvature_at(s, box_);
        if (!c.minimum()) {
            if (escape)
                for (const double sense : {1.0, -1.0}) {
                    const auto e = settle_from(s.x + sense * trace_step_ * c.least_direction);
                    if (!take(result, e, false, explore))
                        return false;
                }
            return true;
        }
        if (!foot_(s.local) || !add(result, s))
            return !result.overflow;
        if (explore && c.least <= valley_ratio * c.largest)
            for (const double sense : {1.0, -1.0}) {
                const auto e = settle_from(s.x + sense * valley_step_ * c.least_direction);
                if (!take(result, e, false, false))
                    return false;
            }
        return !result.overflow;
    }

    Settled<2> settle_from(const Vec<2>& x) const { return settle<2>(eval_, x, box_, max_step_); }

    // Two feet reached from different starts are one contact when their points are within the
    // merge radius and the distance between them stays within the band of the lower one.
    bool joined(const Found& f, const Vec<2>& x, double distance) const {
        if (!same_(f.x, x))
            return false;
        const double limit = std::min(f.distance, distance) + band_;
        for (const double w : {0.25, 0.5, 0.75})
            if (eval_(f.x + w * (x - f.x)).D.norm() > limit)
                return false;
        return true;
    }

    // A foot kept as the lowest of its contact may have moved within reach of another one.
    void merge(std::vector<Found>& found) const {
        for (std::size_t i = 0; i < found.size(); ++i)
            for (std::size_t j = i + 1; j < found.size();) {
                if (found[i].stretch || found[j].stretch ||
                    !joined(found[i], found[j].x, found[j].distance)) {
                    ++j;
                    continue;
                }
                if (found[j].distance < found[i].distance) {
                    found[i].x = found[j].x;
                    found[i].distance = found[j].distance;
                }
                found.erase(found.begin() + static_cast<std::ptrdiff_t>(j));
                j = i + 1;
            }
    }

    // Grid samples no farther from the target than any of their neighbours.
    std::vector<Vec<2>> starts(double* least) const {
        const int mu = samples(nu_), mv = samples(nv_);
        std::vector<double> values(static_cast<std::size_t>(mu) * mv);
        auto at = [&](int i, int j) {
            return Vec<2>(box_.lo[0] + (box_.hi[0] - box_.lo[0]) * i / (mu - 1),
                          box_.lo[1] + (box_.hi[1] - box_.lo[1]) * j / (mv - 1));
        };
        for (int j = 0; j < mv; ++j)
            for (int i = 0; i < mu; ++i)
                values[i + mu * j] = eval_(at(i, j)).value();
        *least = std::min(*least, std::sqrt(2.0 * *std::min_element(values.begin(), values.end())));
        std::vector<Vec<2>> out;
        for (int j = 0; j < mv; ++j)
            for (int i = 0; i < mu; ++i) {
                const double here = values[i + mu * j];
                bool lowest = true;
                for (int b = std::max(0, j - 1); b <= std::min(mv - 1, j + 1) && lowest; ++b)
                    for (int a = std::max(0, i - 1); a <= std::min(mu - 1, i + 1); ++a)
                        if (values[a + mu * b] < here) {
                            lowest = false;
                            break;
                        }
                if (lowest)
                    out.push_back(at(i, j));
            }
        return out;
    }

    // Whether the foot is new and isolated (not merged, not a stretch).
    bool add(SearchResult& result, const Settled<2>& s) {
        const double distance = s.local.D.norm();
        for (Found& f : result.found) {
            if (f.stretch) {
                if (std::fabs(f.distance - distance) > stol_)
                    continue;
                for (const Vec<2>& p : f.path)
                    if ((p - s.x).cwiseAbs().maxCoeff() <= trace_step_)
                        return false;
            } else if ((f.x - s.x).cwiseAbs().maxCoeff() <= ptol_ || joined(f, s.x, distance)) {
                if (distance < f.distance) {
                    f.x = s.x;
                    f.distance = distance;
                }
                return false;
            }
        }
        Found found;
        found.x = s.x;
        found.distance = distance;
        if (const auto flat = flat_direction(s.local); flat && probe(s.x, distance, *flat)) {
            found.stretch = true;
            found.flat = *flat;
            trace(found);
        }
        const bool isolated = !found.stretch;
        result.found.push_back(std::move(found));
        return isolated;
    }

    // Another foot at the same distance one trace step away from x.
    std::optional<Settled<2>> neighbour(const Vec<2>& x, double distance,
                                        const Vec<2>& direction) const {
        const Vec<2> y = box_.clamp(x + trace_step_ * direction);
        if ((y - x).cwiseAbs().maxCoeff() < 0.5 * trace_step_)
            return std::nullopt;
        auto s = settle_from(y);
        if (s.outcome != Outcome::converged || std::fabs(s.local.D.norm() - distance) > stol_ ||
            (s.x - x).cwiseAbs().maxCoeff() < 0.25 * trace_step_)
            return std::nullopt;
        // Two isolated feet at one distance are no stretch: a descent from halfway must settle
        // on a third foot at that distance, between them.
        const auto mid = settle_from(0.5 * (x + s.x));
        const double gap = (s.x - x).cwiseAbs().maxCoeff();
        if (mid.outcome != Outcome::converged || std::fabs(mid.local.D.norm() - distance) > stol_ ||
            (mid.x - x).cwiseAbs().maxCoeff() < 0.25 * gap ||
            (mid.x - s.x).cwiseAbs().maxCoeff() < 0.25 * gap)
            return std::nullopt;
        return s;
    }

    bool probe(const Vec<2>& x, double distance, const Vec<2>& flat) const {
        return neighbour(x, distance, flat) || neighbour(x, distance, -flat);
    }

    // Walks the stretch both ways from its first foot.
    void trace(Found& f) const {
        f.path.push_back(f.x);
        for (const double sense : {1.0, -1.0}) {
            Vec<2> x = f.x, direction = sense * f.flat;
            for (int k = 0; k < trace_limit; ++k) {
                const auto s = neighbour(x, f.distance, direction);
                if (!s)
                    break;
                const Vec<2> heading = s->x - x;
                x = s->x;
                f.path.push_back(x);
                const auto flat = flat_direction(s->local);
                if (!flat)
                    break;
                direction = flat->dot(heading) >= 0.0 ? *flat : Vec<2>(-*flat);
                if (k >= 2 && (x - f.x).cwiseAbs().maxCoeff() < trace_step_)
                    return; // a closed stretch
            }
        }
    }

    const Eval& eval_;
    const Foot& foot_;
    const Same& same_;
    Box<2> box_;
    int nu_, nv_;
    double ptol_, stol_, band_;
    Vec<2> max_step_;
    double trace_step_ = 0.0, valley_step_ = 0.0;
};

template <typename Eval, typename Foot, typename Same>
SearchResult search_pairs(const Eval& eval, const Foot& foot, const Same& same, const Box<2>& box,
                          int nu, int nv, double ptol, double stol, double band) {
    return PairSearch<Eval, Foot, Same>(eval, foot, same, box, nu, nv, ptol, stol, band).run();
}

std::vector<std::size_t> by_distance(const std::vector<Found>& found) {
    std::vector<std::size_t> order(found.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return found[a].distance < found[b].distance;
    });
    return order;
}

// The length of the part of D in the span of J's columns (through the pseudo-inverse of the
// first fundamental form, so that a collapsed direction counts for nothing).
double tangential_part(const Local<2>& l) {
    const Mat<2> G = l.J.transpose() * l.J;
    const Vec<2> g = l.gradient();
    const Eigen::SelfAdjointEigenSolver<Mat<2>> eigen(G);
    const Vec<2> mu = eigen.eigenvalues();
    double square = 0.0;
    for (int i = 0; i < 2; ++i)
        if (mu[i] > 1e-12 * mu[1] && mu[i] > 0.0) {
            const double component = eigen.eigenvectors().col(i).dot(g);
            square += component * component / mu[i];
        }
    return std::sqrt(square);
}

int32_t curve_on_sphere(int d, int n, const double* c, const double* point, double* value,
                        int32_t* flag) {
    if (d < 1 || d > 3 || !counts_fit(n))
        return 1;
    std::array<double, space_curve_area> offset;
    std::copy(c, c + static_cast<std::size_t>(d) * n, offset.begin());
    for (int r = 0; r < d; ++r)
        offset[r] -= point[r];
    double start = 0.0, size = 0.0;
    for (int r = 0; r < d; ++r)
        start += offset[r] * offset[r];
    start = std::sqrt(start);
    for (int k = 1; k < n; ++k) {
        double square = 0.0;
        for (int r = 0; r < d; ++r)
            square += offset[r + d * k] * offset[r + d * k];
        size += std::sqrt(square);
    }
    double epsilon = 0.0;
    meps3d(&epsilon);
    const double limit = 2.0 * epsilon * std::max(start, size);
    bool sphere = true;
    for (int k = 1; k <= 2 * (n - 1) && sphere; ++k) {
        double q = 0.0;
        for (int i = std::max(0, k - (n - 1)); i <= std::min(k, n - 1); ++i)
            for (int r = 0; r < d; ++r)
                q += offset[r + d * i] * offset[r + d * (k - i)];
        sphere = std::fabs(q) <= limit;
    }
    *value = start;
    *flag = sphere ? 1 : 0;
    return 0;
}

bool patch_fits(int d, int nu, int nv, int lu, int lv) {
    return d >= 1 && d <= 3 && counts_fit(nu) && counts_fit(nv) && lu >= nu && lv >= nv;
}

// The padded patch block holds finite coefficients wherever they are read.
bool patch_finite(const Patch& s) {
    for (int j = 0; j < s.nv; ++j)
        if (!all_finite(s.c + static_cast<std::size_t>(s.d) * s.lu * j,
                        static_cast<std::size_t>(s.d) * s.nu))
            return false;
    return true;
}

int32_t point_patch_feet(int d, int nu, int nv, const double* block, int lu, int lv,
                         const double* box, const double* point, const double* tols, int capacity,
                         int32_t* count, double* solutions) {
    if (!patch_fits(d, nu, nv, lu, lv))
        return 1;
    Patch s{d, nu, nv, lu, block};
    if (!patch_finite(s) || !all_finite(box, 4) || !(box[0] < box[1]) || !(box[2] < box[3]) ||
        !all_finite(point, d) || !(tols[0] > 0.0) || !(tols[1] > 0.0) || capacity < 0)
        return 1;
    Eigen::Vector3d p = Eigen::Vector3d::Zero();
    for (int r = 0; r < d; ++r)
        p[r] = point[r];
    s.terms = patch_size(s, true, reach(box[0], box[1]), reach(box[2], box[3]));
    const double stol = tols[1];
    const auto eval = [&](const Vec<2>& x) { return point_patch(s, p, x); };
    const auto foot = [&](const Local<2>& l) { return tangential_part(l) <= stol; };
    const Box<2> limits{Vec<2>(box[0], box[2]), Vec<2>(box[1], box[3])};
    const double radius = std::max(stol, 1e-7 * patch_size(s));
    const auto same = [&](const Vec<2>& a, const Vec<2>& b) {
        return (patch_point(s, a[0], a[1]) - patch_point(s, b[0], b[1])).norm() <= radius;
    };
    const SearchResult result = search_pairs(eval, foot, same, limits, nu, nv, tols[0], stol, stol);
    if (result.overflow)
        return 2;
    if (result.unsettled)
        return -1;
    int32_t status = 0;
    int written = 0;
    for (const std::size_t i : by_distance(result.found)) {
        const Found& f = result.found[i];
        if (f.stretch && status == 0)
            status = -2;
        if (written == capacity) {
            status = -3;
            break;
        }
        const Eigen::Vector3d q = s.derivative(0, 0, f.x[0], f.x[1]);
        double* record = solutions + 6 * written;
        record[0] = f.x[0];
        record[1] = f.x[1];
        for (int r = 0; r < 3; ++r)
            record[2 + r] = q[r];
        record[5] = f.distance;
        ++written;
    }
    *count = written;
    return status;
}

struct CurvePairArguments {
    int d, p1, p2, n1, o1, n2, o2, capacity, option;
    const double *breaks1, *breaks2, *c1, *c2;
    double tol1, tol2, band;
};

int32_t curve_pairs(const CurvePairArguments& a, double* bound, int32_t* count, double* pairs,
                    int32_t* codes) {
    if (a.d < 1 || a.d > 3 || a.p1 != 1 || a.p2 != 1 || a.o1 != 1 || a.o2 != 1 || a.option != 1 ||
        !counts_fit(a.n1) || !counts_fit(a.n2) || !all_finite(a.breaks1, 2) ||
        !all_finite(a.breaks2, 2) || !(a.breaks1[0] < a.breaks1[1]) ||
        !(a.breaks2[0] < a.breaks2[1]) || !(a.tol1 > 0.0) || !(a.tol2 > 0.0) || !(a.band >= 0.0) ||
        std::isnan(*bound) || a.capacity < 0 ||
        !all_finite(a.c1, static_cast<std::size_t>(a.d) * a.n1) ||
        !all_finite(a.c2, static_cast<std::size_t>(a.d) * a.n2))
        return 1;
    Curve first{a.d, a.n1, a.c1}, second{a.d, a.n2, a.c2};
    first.terms = first.size(0, reach(a.breaks1[0], a.breaks1[1]));
    second.terms = second.size(0, reach(a.breaks2[0], a.breaks2[1]));
    const auto eval = [&](const Vec<2>& x) { return curve_pair(first, second, x); };
    // The part of D along each tangent: D.C'/|C'| (nothing where the curve stands still).
    const auto along = [](const Eigen::Vector3d& D, const Eigen::Vector3d& tangent) {
        const double speed = tangent.norm();
        return speed > 0.0 ? std::fabs(D.dot(tangent)) / speed : 0.0;
    };
    const auto foot = [&](const Local<2>& l) {
        return along(l.D, l.J.col(0)) <= a.tol1 && along(l.D, l.J.col(1)) <= a.tol2;
    };
    double ptol = 0.0;
    meps1(&ptol);
    const Box<2> limits{Vec<2>(a.breaks1[0], a.breaks2[0]), Vec<2>(a.breaks1[1], a.breaks2[1])};
    const double r1 = std::max(a.tol1, 1e-7 * first.size()),
                 r2 = std::max(a.tol2, 1e-7 * second.size());
    const auto same = [&](const Vec<2>& x, const Vec<2>& y) {
        return (curve_point(first, x[0]) - curve_point(first, y[0])).norm() <= r1 &&
               (curve_point(second, x[1]) - curve_point(second, y[1])).norm() <= r2;
    };
    // A stretch keeps its distance to the null space distance, whatever the tolerances.
    double stretch = 0.0;
    meps3d(&stretch);
    const SearchResult result =
        search_pairs(eval, foot, same, limits, a.n1, a.n2, ptol, stretch, a.band);
    if (result.overflow)
        return 2;
    int32_t status = result.unsettled ? 3 : 0;
    const auto order = by_distance(result.found);
    *bound = std::min(*bound, result.least);
    int written = 0;
    for (const std::size_t i : order) {
        const Found& f = result.found[i];
        if (f.distance > *bound + a.band)
            break;
        if (written == a.capacity) {
            status = 3;
            break;
        }
        int32_t code = 1;
        if (f.stretch) {
            // The flat direction in lengths along each curve.
            const Local<2> l = eval(f.x);
            const double ds = std::fabs(f.flat[0]) * l.J.col(0).norm();
            const double dt = std::fabs(f.flat[1]) * l.J.col(1).norm();
            const double length = std::hypot(ds, dt);
            code = dt <= 1e-3 * length ? 2 : ds <= 1e-3 * length ? 3 : 4;
        }
        pairs[2 * written] = f.x[0];
        pairs[2 * written + 1] = f.x[1];
        codes[written] = code;
        ++written;
    }
    *count = written;
    return status;
}

struct CurvePatch {
    Patch s;
    Curve c;
};

bool curve_patch_fits(int d, int nu, int nv, int lu, int lv, int n) {
    return patch_fits(d, nu, nv, lu, lv) && counts_fit(n);
}

// M as mdtjac gives it, from the local model, into m(3, 3): twice J^T J + curvature, summed as
// Eigen's product sums J^T J, once for each pair of symmetric entries (the same products in the
// same order).
void second_order_of(const Local<3>& l, double* m) {
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i <= j; ++i) {
            const double h = l.J(0, i) * l.J(0, j) + l.J(1, i) * l.J(1, j) + l.J(2, i) * l.J(2, j) +
                             l.curvature(i, j);
            m[i + 3 * j] = 2.0 * h;
            m[j + 3 * i] = 2.0 * h;
        }
}

int32_t curve_patch_derivatives(int mode, const CurvePatch& g, double u, double v, double t,
                                double* M, double* F) {
    if (mode != 1 && mode != 2)
        return 1;
    const Local<3> l = curve_patch(g.s, g.c, Vec<3>(u, v, t));
    const Vec<3> f = -2.0 * l.gradient();
    for (int i = 0; i < 3; ++i)
        F[i] = f[i];
    if (mode == 2)
        second_order_of(l, M);
    return 0;
}

int32_t refine_curve_patch(const CurvePatch& g, const double* box, const double* limits,
                           const double* tol, int nstart, const double* starts, double tau0,
                           double h, int32_t* count, double* solutions) {
    double ptol = 0.0;
    meps1(&ptol);
    const Box<3> bounds{Vec<3>(box[0], box[2], limits[0]), Vec<3>(box[1], box[3], limits[1])};
    const auto eval = [&](const Vec<3>& x) { return curve_patch(g.s, g.c, x); };
    // Points within the merge radius on both operands, joined by distances within the band of
    // the lower, are one contact.
    const double radius = std::max(tol[0], 1e-7 * std::max(patch_size(g.s), g.c.size()));
    const double band = tol[1];
    const auto minimum = [&](const Settled<3>& s) { return curvature_at(s, bounds).minimum(); };
    // A point reached, with its points on both operands for the tests of one contact.
    struct Refined {
        Vec<3> x;
        double distance;
        Eigen::Vector3d on_patch, on_curve;
    };
    const auto same = [&](const Refined& a, const Refined& b) {
        return (a.on_patch - b.on_patch).norm() <= radius &&
               (a.on_curve - b.on_curve).norm() <= radius;
    };
    const auto joined = [&](const Refined& a, const Refined& b) {
        const double limit = std::min(a.distance, b.distance) + band;
        for (const double w : {0.25, 0.5, 0.75})
            if (!(eval(Vec<3>(a.x + w * (b.x - a.x))).D.norm() <= limit))
                return false;
        return true;
    };
    std::vector<Refined> reached;
    for (int k = 0; k < nstart; ++k) {
        const Vec<3> start(starts[3 * k], starts[3 * k + 1], starts[3 * k + 2]);
        auto s = settle<3>(eval, start, bounds, Vec<3>::Constant(h));
        if (s.outcome == Outcome::overflow)
            return 2;
        // A saddle or crest is left once, a step h along its descending direction.
        if (s.outcome != Outcome::unsettled && !minimum(s)) {
            const Curvature<3> c = curvature_at(s, bounds);
            const Vec<3> away = h * c.least_direction;
            const double sense = away.dot(s.local.gradient()) > 0.0 ? -1.0 : 1.0;
            s = settle<3>(eval, Vec<3>(s.x + sense * away), bounds, Vec<3>::Constant(h));
            if (s.outcome == Outcome::overflow)
                return 2;
            if (s.outcome != Outcome::unsettled && !minimum(s))
                continue;
        }
        if (s.outcome == Outcome::unsettled ||
            descends_out(Vec<3>(2.0 * s.local.gradient()), s.x, bounds, tau0))
            continue;
        reached.push_back(
            {s.x, s.local.D.norm(), patch_point(g.s, s.x[0], s.x[1]), curve_point(g.c, s.x[2])});
    }
    // The lowest point of each contact stands for it, in the order of the starts.
    std::vector<std::size_t> order(reached.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return reached[a].distance < reached[b].distance;
    });
    std::vector<bool> kept(reached.size(), false);
    std::vector<std::size_t> lower;
    for (const std::size_t k : order) {
        const Refined& r = reached[k];
        const bool merged = std::any_of(lower.begin(), lower.end(), [&](std::size_t j) {
            const Refined& p = reached[j];
            return (p.x - r.x).cwiseAbs().maxCoeff() <= ptol || (same(p, r) && joined(p, r));
        });
        if (!merged) {
            kept[k] = true;
            lower.push_back(k);
        }
    }
    int written = 0;
    for (std::size_t k = 0; k < reached.size(); ++k) {
        if (!kept[k])
            continue;
        for (int i = 0; i < 3; ++i)
            solutions[3 * written + i] = reached[k].x[i];
        ++written;
    }
    *count = written;
    return 0;
}

// The common exit: status set to 0 on entry, a non-zero one reported under the routine's name,
// an exception (memory exhausted) giving status 1.
template <typename Body> void run(std::string_view name, int32_t* status, Body&& body) noexcept {
    rt::guard_status(name, status, 1, [&] {
        const db::StatusReport report(name, status);
        *status = 0;
        *status = body();
    });
}

} // namespace

int32_t curve_patch_sample_matrices(int32_t d, int32_t nu, int32_t nv, const double* patch,
                                    int32_t lu, int32_t lv, const double* curve, int32_t n,
                                    std::span<const double> t, std::span<const double> uv,
                                    std::span<const std::array<int32_t, 2>> pairs,
                                    std::span<std::array<double, 9>> m) {
    if (!curve_patch_fits(d, nu, nv, lu, lv, n))
        return 1;
    const CurvePatch g{{d, nu, nv, lu, patch}, {d, n, curve}};
    std::vector<bool> on_curve(t.size(), false), on_patch(uv.size() / 2, false);
    for (const auto& [i, j] : pairs) {
        on_curve[static_cast<std::size_t>(i)] = true;
        on_patch[static_cast<std::size_t>(j)] = true;
    }
    std::vector<CurveJet> curve_jets(t.size());
    for (std::size_t i = 0; i < t.size(); ++i)
        if (on_curve[i])
            curve_jets[i] = curve_jet(g.c, t[i]);
    const std::vector<std::optional<PatchJet>> jets = patch_jets(g.s, uv, on_patch);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const auto i = static_cast<std::size_t>(pairs[k][0]);
        const auto j = static_cast<std::size_t>(pairs[k][1]);
        second_order_of(curve_patch(*jets[j], curve_jets[i]), m[k].data());
    }
    return 0;
}

} // namespace qrk::math

using namespace qrk::math;

extern "C" {

void mcvcrc(const int32_t* d, const int32_t* n, const double* c, const double* point, double* value,
            int32_t* flag, int32_t* status) {
    run("MCVCRC", status, [&] { return curve_on_sphere(*d, *n, c, point, value, flag); });
}

void mpjpk4(const int32_t* d, const int32_t* nu, const int32_t* nv, const double* block,
            const int32_t* lu, const int32_t* lv, const double* box, const double* point,
            const double* tols, const int32_t* capacity, int32_t* count, double* solutions,
            int32_t* status) {
    run("MPJPK4", status, [&] {
        *count = 0;
        return point_patch_feet(*d, *nu, *nv, block, *lu, *lv, box, point, tols, *capacity, count,
                                solutions);
    });
}

void mdmgmg(const int32_t* d, const int32_t* p1, const int32_t* p2, const double* breaks1,
            const double* breaks2, const int32_t* n1, const int32_t* o1, const int32_t* n2,
            const int32_t* o2, const double* c1, const double* c2, const double* tol1,
            const double* tol2, const double* band, double* bound, const int32_t* capacity,
            const int32_t* option, int32_t* count, double* pairs, int32_t* codes, int32_t* status) {
    run("MDMGMG", status, [&] {
        *count = 0;
        const CurvePairArguments a{*d,      *p1,     *p2,     *n1, *o1, *n2,   *o2,   *capacity,
                                   *option, breaks1, breaks2, c1,  c2,  *tol1, *tol2, *band};
        return curve_pairs(a, bound, count, pairs, codes);
    });
}

void mdtjac(const int32_t* mode, const int32_t* d, const int32_t* nu, const int32_t* nv,
            const double* patch, const int32_t* lu, const int32_t* lv, const double* curve,
            const int32_t* n, const double* u, const double* v, const double* t, double* M,
            double* F, int32_t* status) {
    run("MDTJAC", status, [&] {
        if (!curve_patch_fits(*d, *nu, *nv, *lu, *lv, *n))
            return 1;
        const CurvePatch g{{*d, *nu, *nv, *lu, patch}, {*d, *n, curve}};
        return curve_patch_derivatives(*mode, g, *u, *v, *t, M, F);
    });
}

void mnewdt(const int32_t* d, const int32_t* nu, const int32_t* nv, const double* patch,
            const int32_t* lu, const int32_t* lv, const double* box, const double* curve,
            const int32_t* n, const double* limits, const double* tol, const int32_t* nstart,
            const double* starts, const double* tau0, const double* h, int32_t* count,
            double* solutions, int32_t* status) {
    run("MNEWDT", status, [&] {
        *count = 0;
        if (!curve_patch_fits(*d, *nu, *nv, *lu, *lv, *n) || !all_finite(box, 4) ||
            !(box[0] <= box[1]) || !(box[2] <= box[3]) || !all_finite(limits, 2) ||
            !(limits[0] <= limits[1]) || !(tol[0] >= 0.0) || !(tol[1] >= 0.0) || *nstart < 0 ||
            *nstart > 1000 || !(*tau0 >= 0.0) || !(*h > 0.0) ||
            !all_finite(starts, 3 * std::size_t(*nstart)))
            return 1;
        CurvePatch g{{*d, *nu, *nv, *lu, patch}, {*d, *n, curve}};
        g.s.terms = patch_size(g.s, true, reach(box[0], box[1]), reach(box[2], box[3]));
        g.c.terms = g.c.size(0, reach(limits[0], limits[1]));
        return refine_curve_patch(g, box, limits, tol, *nstart, starts, *tau0, *h, count,
                                  solutions);
    });
}
}
