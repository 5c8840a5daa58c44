// Intersections in the mathematics layer: ray and patch, curve and plane, two plane curves.
#include "platform/math/intersections.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include <Eigen/Dense>

#include "platform/database/messages.h"
#include "platform/math/block_limits.h"
#include "platform/math/power_basis.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::math {

namespace {

constexpr int max_boxes = 20000;
constexpr int max_halvings = 60;
constexpr int max_newton = 50;
constexpr int max_trace_steps = 4096;
// Boxes no wider than this share of the domain are tested for a continuum of zeros: small
// enough that a tangency and a crossing are not both inside, large enough to stop the
// subdivision before it follows a continuum box by box.
constexpr double continuum_share = 1.0 / 16.0;
// A Jacobian is singular when its smaller singular value is below this share of the larger.
constexpr double singular_ratio = 1e-6;
// The share of the domain over which a singular zero is tested for a continuum, and within
// which zeros of a near-singular Jacobian are drawn to one contact: well above the distance by
// which rounding lets Newton wander about a tangency.
constexpr double contact_share = 1e-3;

using Point = std::array<double, 2>;

struct Evaluation {
    std::array<double, 2> f{};
    std::array<std::array<double, 2>, 2> jacobian{}; // jacobian[e][k] = dF_e / dx_k
};

Evaluation evaluate(const PolynomialSystem& system, const Point& x) {
    Evaluation out;
    const int p = system.degree[0];
    const int q = system.m == 2 ? system.degree[1] : 0;
    for (int e = 0; e < system.m; ++e) {
        const std::vector<double>& c = system.coefficients[e];
        double f = 0.0, fx = 0.0, fy = 0.0;
        for (int j = q; j >= 0; --j) {
            double r = 0.0, rx = 0.0;
            for (int i = p; i >= 0; --i) {
                rx = std::fma(rx, x[0], r);
                r = std::fma(r, x[0], c[i + (p + 1) * j]);
            }
            fy = std::fma(fy, x[1], f);
            f = std::fma(f, x[1], r);
            fx = std::fma(fx, x[1], rx);
        }
        out.f[e] = f;
        out.jacobian[e] = {fx, fy};
    }
    return out;
}

double residual(const PolynomialSystem& system, const Evaluation& e) {
    double r = 0.0;
    for (int k = 0; k < system.m; ++k)
        r = std::max(r, std::abs(e.f[k]));
    return r;
}

Eigen::Matrix2d jacobian_matrix(const Evaluation& e) {
    Eigen::Matrix2d j;
    j << e.jacobian[0][0], e.jacobian[0][1], e.jacobian[1][0], e.jacobian[1][1];
    return j;
}

Point clamp(const Point& x, const Point& lo, const Point& hi) {
    return {std::clamp(x[0], lo[0], hi[0]), std::clamp(x[1], lo[1], hi[1])};
}

double max_distance(const Point& a, const Point& b) {
    return std::max(std::abs(a[0] - b[0]), std::abs(a[1] - b[1]));
}

// Newton from x, every iterate clamped into [lo, hi]; a singular Jacobian gives the least-squares
// step of least norm, so that the iteration also settles onto a continuum or a tangency.
bool newton(const PolynomialSystem& system, Point& x, const Point& lo, const Point& hi, double ptol,
            double vtol) {
    for (int iteration = 0; iteration < max_newton; ++iteration) {
        const Evaluation e = evaluate(system, x);
        Point step{0.0, 0.0};
        if (system.m == 1) {
            if (e.jacobian[0][0] == 0.0)
                break;
            step[0] = -e.f[0] / e.jacobian[0][0];
        } else {
            Eigen::JacobiSVD<Eigen::Matrix2d> svd(jacobian_matrix(e),
                                                  Eigen::ComputeFullU | Eigen::ComputeFullV);
            svd.setThreshold(1e-12);
            const Eigen::Vector2d s = svd.solve(Eigen::Vector2d(-e.f[0], -e.f[1]));
            step = {s[0], s[1]};
        }
        if (!std::isfinite(step[0]) || !std::isfinite(step[1]))
            return false;
        const Point next = clamp({x[0] + step[0], x[1] + step[1]}, lo, hi);
        const double moved = max_distance(next, x);
        x = next;
        if (moved <= 1e-3 * ptol)
            break;
    }
    return residual(system, evaluate(system, x)) <= vtol;
}

// The unit direction along which the Jacobian at x is singular, or false when it is regular
// (or null, where no direction is singled out).
bool singular_direction(const PolynomialSystem& system, const Point& x, Point& direction) {
    Eigen::JacobiSVD<Eigen::Matrix2d> svd(jacobian_matrix(evaluate(system, x)),
                                          Eigen::ComputeFullV);
    const Eigen::Vector2d sigma = svd.singularValues();
    if (!(sigma[0] > 0.0) || sigma[1] > singular_ratio * sigma[0])
        return false;
    direction = {svd.matrixV()(0, 1), svd.matrixV()(1, 1)};
    return true;
}

bool inside(const Point& x, const Point& lo, const Point& hi) {
    return x[0] >= lo[0] && x[0] <= hi[0] && x[1] >= lo[1] && x[1] <= hi[1];
}

// Follows a continuum of zeros from start along direction, by steps of at most h corrected by
// Newton, until it leaves the domain or stops being a zero (located to ptol by halving).
std::vector<Point> walk(const PolynomialSystem& system, Point start, Point direction,
                        const Point& lo, const Point& hi, double h, double ptol, double vtol) {
    std::vector<Point> points;
    double step = h;
    for (int k = 0; k < max_trace_steps && step >= ptol; ++k) {
        Point next{start[0] + step * direction[0], start[1] + step * direction[1]};
        const bool ok =
            inside(next, lo, hi) && newton(system, next, lo, hi, ptol, vtol) &&
            max_distance(next, start) >= 0.25 * step &&
            (next[0] - start[0]) * direction[0] + (next[1] - start[1]) * direction[1] > 0.0;
        if (!ok) {
            step *= 0.5;
            continue;
        }
        points.push_back(next);
        Point turned;
        if (singular_direction(system, next, turned)) {
            if (turned[0] * direction[0] + turned[1] * direction[1] < 0.0)
                turned = {-turned[0], -turned[1]};
            direction = turned;
        }
        start = next;
        step = std::min(2.0 * step, h);
    }
    return points;
}

// Whether the singular zero x starts a continuum: a step of h along its singular direction
// corrected by Newton lands on another zero rather than coming back. The continuum is then
// followed both ways into stretch.
bool follow_stretch(const PolynomialSystem& system, const Point& x, const Point& lo,
                    const Point& hi, double h, double ptol, double vtol, ZeroStretch& stretch) {
    Point direction;
    if (!singular_direction(system, x, direction))
        return false;
    bool continuum = false;
    const double reach = std::max(h, contact_share * std::max(hi[0] - lo[0], hi[1] - lo[1]));
    for (const double sign : {1.0, -1.0}) {
        Point probe{x[0] + sign * reach * direction[0], x[1] + sign * reach * direction[1]};
        if (!inside(probe, lo, hi))
            continue;
        continuum =
            newton(system, probe, lo, hi, ptol, vtol) && max_distance(probe, x) >= 0.5 * reach;
        break;
    }
    if (!continuum)
        return false;
    std::vector<Point> backward =
        walk(system, x, {-direction[0], -direction[1]}, lo, hi, h, ptol, vtol);
    const std::vector<Point> forward = walk(system, x, direction, lo, hi, h, ptol, vtol);
    std::reverse(backward.begin(), backward.end());
    stretch.points = std::move(backward);
    stretch.points.push_back(x);
    stretch.points.insert(stretch.points.end(), forward.begin(), forward.end());
    return true;
}

double segment_distance(const Point& x, const Point& a, const Point& b) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? ((x[0] - a[0]) * dx + (x[1] - a[1]) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x[0] - a[0] - t * dx, x[1] - a[1] - t * dy);
}

// n coefficients spaced stride apart, from the power basis of [0, 1] to the Bernstein basis.
void power_to_bernstein(int n, double* c, std::ptrdiff_t stride) {
    const int degree = n - 1;
    std::array<double, max_coefficients> b{};
    for (int i = 0; i <= degree; ++i) {
        double sum = 0.0;
        for (int k = 0; k <= i; ++k)
            sum += binomial(i, k) / binomial(degree, k) * c[k * stride];
        b[i] = sum;
    }
    for (int i = 0; i <= degree; ++i)
        c[i * stride] = b[i];
}

// The value tolerance below which rounding alone can hide a zero: the system's coefficients
// weighted by the largest powers the box can give.
double rounding_floor(const PolynomialSystem& system, const Point& lo, const Point& hi) {
    const double r =
        std::max({1.0, std::abs(lo[0]), std::abs(hi[0]), std::abs(lo[1]), std::abs(hi[1])});
    double scale = 0.0;
    const int p = system.degree[0];
    const int q = system.m == 2 ? system.degree[1] : 0;
    for (int e = 0; e < system.m; ++e)
        for (int j = 0; j <= q; ++j)
            for (int i = 0; i <= p; ++i)
                scale += std::abs(system.coefficients[e][i + (p + 1) * j]) * std::pow(r, i + j);
    return 64.0 * DBL_EPSILON * scale;
}

// A box of the subdivision with the Bernstein coefficients of every equation over it.
struct Box {
    Point lo, hi;
    std::array<std::vector<double>, 2> bernstein;
    int depth = 0;
};

class Search {
  public:
    Search(const PolynomialSystem& system, Point lo, Point hi, double ptol, double vtol)
        : system_(system), lo_(lo), hi_(hi), ptol_(ptol), vtol_(vtol),
          margin_(system.m == 1 ? vtol : rounding_floor(system, lo, hi)), p_(system.degree[0]),
          q_(system.m == 2 ? system.degree[1] : 0) {
        if (system.m == 1) {
            lo_[1] = hi_[1] = 0.0;
        }
    }

    SystemZeros run() {
        std::vector<Box> stack{top_box()};
        int processed = 0;
        while (!stack.empty()) {
            if (++processed > max_boxes) {
                zeros_.settled = false;
                break;
            }
            Box box = std::move(stack.back());
            stack.pop_back();
            if (excluded(box) || vanishes(box) || settle(box))
                continue;
            split(box, stack);
        }
        return finish();
    }

  private:
    Box top_box() const {
        Box box{lo_, hi_, {}, 0};
        for (int e = 0; e < system_.m; ++e) {
            std::vector<double> c = system_.coefficients[e];
            for (int j = 0; j <= q_; ++j)
                substitute_affine(p_ + 1, c.data() + (p_ + 1) * j, 1, lo_[0], hi_[0] - lo_[0]);
            for (int i = 0; i <= p_; ++i)
                substitute_affine(q_ + 1, c.data() + i, p_ + 1, lo_[1], hi_[1] - lo_[1]);
            for (int j = 0; j <= q_; ++j)
                power_to_bernstein(p_ + 1, c.data() + (p_ + 1) * j, 1);
            for (int i = 0; i <= p_; ++i)
                power_to_bernstein(q_ + 1, c.data() + i, p_ + 1);
            box.bernstein[e] = std::move(c);
        }
        return box;
    }

    // An equation whose hull stays clear of zero by more than the margin: a hull that misses
    // zero by rounding alone may still hold a zero (a ray lying in a plane). In one unknown the
    // margin is the value tolerance (boxes within it merge into a stretch); in two it is the
    // rounding level, as a band of boxes within the value tolerance about a tangency is more
    // than any test settles.
    bool excluded(const Box& box) const {
        for (int e = 0; e < system_.m; ++e) {
            const auto [low, high] =
                std::minmax_element(box.bernstein[e].begin(), box.bernstein[e].end());
            if (*low > margin_ || *high < -margin_)
                return true;
        }
        return false;
    }

    // A box over which every equation stays within the value tolerance is a stretch of zeros
    // (from corner to corner), joined to the stretch before it when they meet.
    bool vanishes(const Box& box) {
        for (int e = 0; e < system_.m; ++e)
            for (const double b : box.bernstein[e])
                if (std::abs(b) > vtol_)
                    return false;
        // In two unknowns a small box vanishing whole either lies on a continuum or about a
        // tangency, where the value test passes over a band much wider than the box: its
        // centre then stands for the tangency, drawn onto the contact at the end.
        if (system_.m == 2 && continuum_sized(box)) {
            if (!continuum_box(box))
                found_.push_back(centre(box));
            return true;
        }
        auto& stretches = zeros_.stretches;
        const double reach = 0.25 * std::max(box.hi[0] - box.lo[0], box.hi[1] - box.lo[1]);
        if (system_.m == 1 && !stretches.empty() && stretches.back().points.back() == box.lo) {
            stretches.back().points.back() = box.hi;
            steps_.back() = std::max(steps_.back(), reach);
            return true;
        }
        stretches.push_back({{box.lo, box.hi}});
        steps_.push_back(reach);
        return true;
    }

    // The range of the derivative of equation e along unknown k over the box, in the box's own
    // unit coordinates.
    std::pair<double, double> derivative_range(const Box& box, int e, int k) const {
        const int n = k == 0 ? p_ : q_;
        if (n == 0)
            return {0.0, 0.0};
        const std::vector<double>& b = box.bernstein[e];
        double low = INFINITY, high = -INFINITY;
        for (int j = 0; j <= q_ - (k == 1 ? 1 : 0); ++j)
            for (int i = 0; i <= p_ - (k == 0 ? 1 : 0); ++i) {
                const int here = i + (p_ + 1) * j;
                const int next = k == 0 ? here + 1 : here + p_ + 1;
                const double d = n * (b[next] - b[here]);
                low = std::min(low, d);
                high = std::max(high, d);
            }
        return {low, high};
    }

    // The angles (modulo pi) of the gradients of equation e over the box, as [start, start +
    // span]; false when the gradient may vanish.
    bool gradient_angles(const Box& box, int e, double& start, double& span) const {
        const auto [x0, x1] = derivative_range(box, e, 0);
        const auto [y0, y1] = derivative_range(box, e, 1);
        if (x0 <= 0.0 && x1 >= 0.0 && y0 <= 0.0 && y1 >= 0.0)
            return false;
        const double centre = std::atan2(0.5 * (y0 + y1), 0.5 * (x0 + x1));
        double low = INFINITY, high = -INFINITY;
        for (const double x : {x0, x1})
            for (const double y : {y0, y1}) {
                const double delta = std::remainder(std::atan2(y, x) - centre, 2.0 * M_PI);
                low = std::min(low, delta);
                high = std::max(high, delta);
            }
        start = centre + low;
        span = high - low;
        return true;
    }

    // At most one zero in the box: a monotone equation in one unknown; in two, normal cones of
    // the two equations that share no line (two zeros would need parallel gradients).
    bool unique(const Box& box) const {
        if (system_.m == 1) {
            const auto [low, high] = derivative_range(box, 0, 0);
            return low > 0.0 || high < 0.0;
        }
        double a0, l0, a1, l1;
        if (!gradient_angles(box, 0, a0, l0) || !gradient_angles(box, 1, a1, l1))
            return false;
        constexpr double margin = 1e-9;
        double offset = std::fmod(a1 - a0, M_PI);
        if (offset < 0.0)
            offset += M_PI;
        return offset > l0 + margin && offset + l1 < M_PI - margin;
    }

    Point centre(const Box& box) const {
        return {0.5 * (box.lo[0] + box.hi[0]), 0.5 * (box.lo[1] + box.hi[1])};
    }

    bool small(const Box& box) const {
        if (box.depth >= max_halvings * system_.m)
            return true;
        for (int k = 0; k < system_.m; ++k)
            if (box.hi[k] - box.lo[k] > 2.0 * ptol_)
                return false;
        return true;
    }

    // Settles the box when it can: its zero refined, or the box known to hold a continuum.
    // False when the box must be halved.
    bool settle(const Box& box) {
        const bool one = unique(box);
        if (one && system_.m == 1) {
            const double first = box.bernstein[0].front(), last = box.bernstein[0].back();
            if (first == 0.0 || last == 0.0)
                found_.push_back({first == 0.0 ? box.lo[0] : box.hi[0], 0.0});
            else if ((first < 0.0) != (last < 0.0))
                refine_bracket(box.lo[0], box.hi[0], first);
            return true;
        }
        if (one) {
            Point lo = box.lo, hi = box.hi;
            for (int k = 0; k < 2; ++k) {
                const double margin = 0.1 * (hi[k] - lo[k]);
                lo[k] = std::max(lo_[k], lo[k] - margin);
                hi[k] = std::min(hi_[k], hi[k] + margin);
            }
            Point x = centre(box);
            if (newton(system_, x, lo, hi, ptol_, vtol_)) {
                // Held on a margin inside the domain, Newton was heading for a zero beyond the
                // box (near a tangency the value test passes all along the way): the box that
                // holds that zero gives it.
                if (!held_on_margin(x, lo, hi))
                    found_.push_back(x);
                return true;
            }
        }
        if (small(box)) {
            Point x = centre(box);
            if (newton(system_, x, lo_, hi_, ptol_, vtol_))
                found_.push_back(x);
            return true;
        }
        return system_.m == 2 && !one && continuum_box(box);
    }

    bool held_on_margin(const Point& x, const Point& lo, const Point& hi) const {
        for (int k = 0; k < 2; ++k)
            if ((x[k] == lo[k] && lo[k] > lo_[k]) || (x[k] == hi[k] && hi[k] < hi_[k]))
                return true;
        return false;
    }

    // The one zero of a stretch in one unknown, where the equation comes nearest to zero: a
    // polynomial vanishing on an interval vanishes everywhere, so a stretch is a multiple root
    // (or roots closer than the value tolerance tells apart). Its sign change when the ends
    // differ in sign, else the extremum where the derivative changes sign, else the nearer end.
    double contact(double a, double b) const {
        const auto value = [&](double t) { return evaluate(system_, {t, 0.0}).f[0]; };
        const auto slope = [&](double t) { return evaluate(system_, {t, 0.0}).jacobian[0][0]; };
        const double fa = value(a), fb = value(b);
        if (fa == 0.0 || fb == 0.0)
            return fa == 0.0 ? a : b;
        if ((fa < 0.0) != (fb < 0.0))
            return sign_change(value, a, b);
        if ((slope(a) < 0.0) != (slope(b) < 0.0))
            return sign_change(slope, a, b);
        return std::abs(fa) <= std::abs(fb) ? a : b;
    }

    // Bisection of a function of opposite signs at a and b down to adjacent doubles.
    template <typename F> static double sign_change(const F& f, double a, double b) {
        const bool rising = f(a) < 0.0;
        for (int iteration = 0; iteration < 4 * max_newton; ++iteration) {
            const double m = 0.5 * (a + b);
            if (!(m > a && m < b))
                break;
            const double fm = f(m);
            if (fm == 0.0)
                return m;
            if ((fm < 0.0) == rising)
                a = m;
            else
                b = m;
        }
        return 0.5 * (a + b);
    }

    // A root of a monotone equation in one unknown, bracketed by the box: Newton steps kept
    // inside the bracket, a bisection wherever Newton would leave it.
    void refine_bracket(double a, double b, double value_at_a) {
        const bool rising = value_at_a < 0.0;
        double x = 0.5 * (a + b);
        for (int iteration = 0; iteration < 4 * max_newton && b - a > 1e-3 * ptol_; ++iteration) {
            const Evaluation e = evaluate(system_, {x, 0.0});
            if (e.f[0] == 0.0)
                break;
            if ((e.f[0] < 0.0) == rising)
                a = x;
            else
                b = x;
            const double guess = x - e.f[0] / e.jacobian[0][0];
            if (std::abs(guess - x) <= 1e-3 * ptol_) {
                x = std::clamp(guess, a, b);
                break;
            }
            x = std::isfinite(guess) && guess > a && guess < b ? guess : 0.5 * (a + b);
        }
        found_.push_back({x, 0.0});
    }

    bool continuum_sized(const Box& box) const {
        for (int k = 0; k < 2; ++k)
            if (box.hi[k] - box.lo[k] > continuum_share * (hi_[k] - lo_[k]))
                return false;
        return true;
    }

    // Tests a small box for a continuum of zeros; true when the box lies on one already followed
    // or starts a new one.
    bool continuum_box(const Box& box) {
        if (!continuum_sized(box))
            return false;
        const double h = 0.25 * std::max(box.hi[0] - box.lo[0], box.hi[1] - box.lo[1]);
        for (std::size_t s = 0; s < zeros_.stretches.size(); ++s) {
            const double reach = steps_[s];
            for (const Point& x : zeros_.stretches[s].points)
                if (x[0] >= box.lo[0] - reach && x[0] <= box.hi[0] + reach &&
                    x[1] >= box.lo[1] - reach && x[1] <= box.hi[1] + reach)
                    return true;
        }
        Point x = centre(box);
        if (!newton(system_, x, lo_, hi_, ptol_, vtol_))
            return false;
        for (const Point& known : tangencies_)
            if (max_distance(known, x) <= ptol_)
                return false;
        ZeroStretch stretch;
        if (follow_stretch(system_, x, lo_, hi_, h, ptol_, vtol_, stretch)) {
            zeros_.stretches.push_back(std::move(stretch));
            steps_.push_back(h);
            return true;
        }
        tangencies_.push_back(x);
        return false;
    }

    // Halves the box along the unknown of the larger share of the domain; the lower half is
    // searched first.
    void split(Box& box, std::vector<Box>& stack) const {
        int k = 0;
        if (system_.m == 2 && (box.hi[1] - box.lo[1]) * (hi_[0] - lo_[0]) >
                                  (box.hi[0] - box.lo[0]) * (hi_[1] - lo_[1]))
            k = 1;
        Box low{box.lo, box.hi, {}, box.depth + 1};
        Box high{box.lo, box.hi, {}, box.depth + 1};
        const double middle = 0.5 * (box.lo[k] + box.hi[k]);
        low.hi[k] = middle;
        high.lo[k] = middle;
        const int n = k == 0 ? p_ + 1 : q_ + 1;
        const int lines = k == 0 ? q_ + 1 : p_ + 1;
        const std::ptrdiff_t stride = k == 0 ? 1 : p_ + 1;
        const std::ptrdiff_t across = k == 0 ? p_ + 1 : 1;
        std::array<double, max_coefficients> w{};
        for (int e = 0; e < system_.m; ++e) {
            const std::vector<double>& b = box.bernstein[e];
            low.bernstein[e].assign(b.size(), 0.0);
            high.bernstein[e].assign(b.size(), 0.0);
            for (int line = 0; line < lines; ++line) {
                const std::ptrdiff_t base = line * across;
                for (int i = 0; i < n; ++i)
                    w[i] = b[base + i * stride];
                low.bernstein[e][base] = w[0];
                high.bernstein[e][base + (n - 1) * stride] = w[n - 1];
                for (int r = 1; r < n; ++r) {
                    for (int i = 0; i < n - r; ++i)
                        w[i] = 0.5 * (w[i] + w[i + 1]);
                    low.bernstein[e][base + r * stride] = w[0];
                    high.bernstein[e][base + (n - 1 - r) * stride] = w[n - 1 - r];
                }
            }
        }
        stack.push_back(std::move(high));
        stack.push_back(std::move(low));
    }

    // Draws a zero of a near-singular Jacobian onto the contact of its tangency: where the
    // equation along the Jacobian's range and the Jacobian's determinant vanish together (a
    // simple zero of these two, where the system's own zero is double and Newton on it stalls
    // in rounding). The determinant's gradient is taken by central differences.
    void refine_contact(Point& x) const {
        const Evaluation start = evaluate(system_, x);
        Eigen::JacobiSVD<Eigen::Matrix2d> svd(jacobian_matrix(start), Eigen::ComputeFullU);
        const Eigen::Vector2d sigma = svd.singularValues();
        if (!(sigma[0] > 0.0) || sigma[1] > singular_ratio * sigma[0])
            return;
        const Eigen::Vector2d range = svd.matrixU().col(0);
        const double extent = std::max(hi_[0] - lo_[0], hi_[1] - lo_[1]);
        const double d = 1e-6 * extent;
        const auto determinant = [&](Point y) {
            return jacobian_matrix(evaluate(system_, y)).determinant();
        };
        Point y = x;
        for (int iteration = 0; iteration < max_newton; ++iteration) {
            const Evaluation e = evaluate(system_, y);
            Eigen::Matrix2d h;
            h.row(0) = range.transpose() * jacobian_matrix(e);
            for (int k = 0; k < 2; ++k) {
                Point up = y, down = y;
                up[k] += d;
                down[k] -= d;
                h(1, k) = (determinant(up) - determinant(down)) / (2.0 * d);
            }
            const Eigen::Vector2d g(range[0] * e.f[0] + range[1] * e.f[1], determinant(y));
            const Eigen::Vector2d step = h.fullPivLu().solve(-g);
            if (!std::isfinite(step[0]) || !std::isfinite(step[1]))
                return;
            const Point next = clamp({y[0] + step[0], y[1] + step[1]}, lo_, hi_);
            const double moved = max_distance(next, y);
            y = next;
            if (moved <= 1e-3 * ptol_)
                break;
        }
        if (max_distance(x, y) <= contact_share * extent &&
            residual(system_, evaluate(system_, y)) <= vtol_)
            x = y;
    }

    SystemZeros finish() {
        if (system_.m == 2)
            for (Point& x : found_)
                refine_contact(x);
        std::sort(found_.begin(), found_.end());
        for (const Point& x : found_) {
            bool known = false;
            for (const Point& kept : zeros_.zeros)
                known = known || max_distance(kept, x) <= ptol_;
            for (std::size_t s = 0; s < zeros_.stretches.size() && !known; ++s) {
                const auto& points = zeros_.stretches[s].points;
                const double reach = ptol_ + 0.1 * steps_[s];
                for (std::size_t i = 0; i + 1 < points.size() && !known; ++i)
                    known = segment_distance(x, points[i], points[i + 1]) <= reach;
                known = known || max_distance(points.front(), x) <= reach;
            }
            if (!known)
                zeros_.zeros.push_back(x);
        }
        if (system_.m == 1) {
            for (const ZeroStretch& stretch : zeros_.stretches)
                zeros_.zeros.push_back(
                    {contact(stretch.points.front()[0], stretch.points.back()[0]), 0.0});
            zeros_.stretches.clear();
            std::sort(zeros_.zeros.begin(), zeros_.zeros.end());
        }
        return std::move(zeros_);
    }

    const PolynomialSystem& system_;
    Point lo_, hi_;
    double ptol_, vtol_, margin_;
    int p_, q_;
    std::vector<Point> found_;
    std::vector<Point> tangencies_;
    std::vector<double> steps_; // the tracing step of each stretch
    SystemZeros zeros_;
};

} // namespace

SystemZeros solve_polynomial_system(const PolynomialSystem& system, std::array<double, 2> lo,
                                    std::array<double, 2> hi, double ptol, double vtol) {
    return Search(system, lo, hi, ptol, vtol).run();
}

} // namespace qrk::math

namespace {

using qrk::math::max_coefficients;
using qrk::math::PolynomialSystem;
using qrk::math::SystemZeros;
using Point = std::array<double, 2>;

double tolerance_with_rounding(const PolynomialSystem& system, const Point& lo, const Point& hi,
                               double tol) {
    return std::max(tol, qrk::math::rounding_floor(system, lo, hi));
}

bool finite_all(const double* x, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(x[i]))
            return false;
    return true;
}

double parametric_tolerance() {
    double e = 0.0;
    meps1(&e);
    return e;
}

double spatial_tolerance() {
    double e = 0.0;
    meps3d(&e);
    return e;
}

struct RayHit {
    double s;
    Point uv;
};

int32_t ray_patch(int32_t d, int32_t lu, int32_t lv, const double* block, int32_t nu, int32_t nv,
                  const double* domain, const double* direction, const double* origin,
                  const double* prec, int32_t capacity, int32_t* count, double* uv, int32_t* kind) {
    if (d != 3 || nu < 1 || nv < 1 || nu > max_coefficients || nv > max_coefficients || lu < nu ||
        lv < nv || capacity < 1 || !finite_all(domain, 4) || !(domain[0] < domain[1]) ||
        !(domain[2] < domain[3]) || !finite_all(direction, 3) || !finite_all(origin, 3) ||
        !(prec[0] > 0.0) || !(prec[1] >= 0.0) || !finite_all(block, d * lu * (nv - 1) + d * nu))
        return 1;
    const int32_t three = 3;
    const double length = zsnorm(&three, direction);
    if (!(length > 0.0))
        return 1;
    const std::array<double, 3> unit{direction[0] / length, direction[1] / length,
                                     direction[2] / length};
    // Two unit vectors across the ray: the patch meets the line where both components of S - P
    // along them vanish.
    int smallest = 0;
    for (int r = 1; r < 3; ++r)
        if (std::abs(unit[r]) < std::abs(unit[smallest]))
            smallest = r;
    std::array<double, 3> axis{0.0, 0.0, 0.0};
    axis[smallest] = 1.0;
    std::array<double, 3> e1, e2;
    pvec(unit.data(), axis.data(), e1.data());
    const double e1_length = zsnorm(&three, e1.data());
    for (double& x : e1)
        x /= e1_length;
    pvec(unit.data(), e1.data(), e2.data());

    PolynomialSystem system;
    system.m = 2;
    system.degree = {nu - 1, nv - 1};
    const std::array<const std::array<double, 3>*, 2> across{&e1, &e2};
    for (int e = 0; e < 2; ++e) {
        std::vector<double>& c = system.coefficients[e];
        c.assign(static_cast<std::size_t>(nu) * nv, 0.0);
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i)
                c[i + nu * j] = sc(&three, block + d * (i + lu * j), across[e]->data());
        c[0] -= sc(&three, origin, across[e]->data());
    }
    const Point lo{domain[0], domain[2]}, hi{domain[1], domain[3]};
    const double vtol = tolerance_with_rounding(system, lo, hi, spatial_tolerance());
    const SystemZeros zeros = qrk::math::solve_polynomial_system(system, lo, hi, prec[0], vtol);

    bool doubtful = !zeros.settled;
    std::vector<RayHit> hits;
    const auto along = [&](const Point& x) {
        std::array<double, 3> point;
        for (int r = 0; r < 3; ++r)
            point[r] =
                qrk::math::horner_patch(nu, nv, block + r, d, lu, 0, 0, x[0], x[1]) - origin[r];
        return sc(&three, point.data(), unit.data());
    };
    for (const Point& x : zeros.zeros) {
        const double s = along(x);
        if (s < -vtol)
            continue;
        std::array<double, 3> su, sv, normal;
        for (int r = 0; r < 3; ++r) {
            su[r] = qrk::math::horner_patch(nu, nv, block + r, d, lu, 1, 0, x[0], x[1]);
            sv[r] = qrk::math::horner_patch(nu, nv, block + r, d, lu, 0, 1, x[0], x[1]);
        }
        pvec(su.data(), sv.data(), normal.data());
        const double normal_length = zsnorm(&three, normal.data());
        if (!(normal_length > 0.0) ||
            std::abs(sc(&three, normal.data(), unit.data())) < prec[1] * normal_length)
            doubtful = true;
        hits.push_back({s, x});
    }
    *kind = zeros.stretches.empty() ? 0 : 1;
    for (const auto& stretch : zeros.stretches) {
        doubtful = true;
        std::vector<RayHit> ahead;
        for (const Point& x : stretch.points)
            if (const double s = along(x); s >= -vtol)
                ahead.push_back({s, x});
        if (!ahead.empty()) {
            hits.push_back(ahead.front());
            if (ahead.size() > 1)
                hits.push_back(ahead.back());
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RayHit& a, const RayHit& b) { return a.s < b.s; });
    const std::size_t written = std::min(hits.size(), static_cast<std::size_t>(capacity));
    for (std::size_t k = 0; k < written; ++k) {
        uv[2 * k] = hits[k].uv[0];
        uv[2 * k + 1] = hits[k].uv[1];
    }
    *count = static_cast<int32_t>(written);
    if (doubtful)
        return -1;
    if (hits.empty())
        return 2;
    return hits.size() > written ? -3 : 0;
}

// The roots of p on [lo, hi] in the layer's tolerances; false when the search did not settle.
bool polynomial_zeros(const std::vector<double>& p, double lo, double hi, double vtol,
                      std::vector<double>& roots) {
    PolynomialSystem system;
    system.m = 1;
    system.degree = {static_cast<int>(p.size()) - 1, 0};
    system.coefficients[0] = p;
    const Point a{lo, 0.0}, b{hi, 0.0};
    const SystemZeros zeros = qrk::math::solve_polynomial_system(
        system, a, b, parametric_tolerance(), tolerance_with_rounding(system, a, b, vtol));
    roots.clear();
    for (const Point& x : zeros.zeros)
        roots.push_back(x[0]);
    return zeros.settled;
}

double horner(const std::vector<double>& p, double t) {
    double sum = 0.0;
    for (std::size_t k = p.size(); k-- > 0;)
        sum = std::fma(sum, t, p[k]);
    return sum;
}

// pcvint's body: the flag, or -2 for a search that did not settle.
int32_t curve_plane(int32_t d, int32_t n, const double* c, const double* normal,
                    const double* point, double factor, double* dmax, int32_t* count,
                    double* roots) {
    if (d < 1 || d > 3 || n < 1 || n > max_coefficients || !finite_all(c, d * n) ||
        !finite_all(normal, d) || !finite_all(point, d) || !std::isfinite(factor))
        return -1;
    const double length = zsnorm(&d, normal);
    if (!(length > 0.0))
        return -1;
    std::vector<double> unit(normal, normal + d);
    for (double& x : unit)
        x /= length;
    // The signed distance to the plane, a polynomial in t.
    std::vector<double> p(n);
    for (int k = 0; k < n; ++k)
        p[k] = sc(&d, c + d * k, unit.data());
    p[0] -= sc(&d, point, unit.data());

    double largest = std::max(std::abs(p[0]), std::abs(horner(p, 1.0)));
    if (n > 2) {
        std::vector<double> slope(n - 1);
        for (int k = 1; k < n; ++k)
            slope[k - 1] = k * p[k];
        std::vector<double> extremes;
        if (!polynomial_zeros(slope, 0.0, 1.0, 0.0, extremes))
            return -2;
        for (const double t : extremes)
            largest = std::max(largest, std::abs(horner(p, t)));
    }
    *dmax = largest;
    if (largest <= factor * spatial_tolerance())
        return 1;
    // Wider than the callers' own band of 10 meps1, so that their band test sees a root that
    // misses it.
    const double band = 1000.0 * parametric_tolerance();
    std::vector<double> found;
    if (!polynomial_zeros(p, -band, 1.0 + band, spatial_tolerance(), found) ||
        found.size() > static_cast<std::size_t>(max_coefficients))
        return -2;
    std::copy(found.begin(), found.end(), roots);
    *count = static_cast<int32_t>(found.size());
    return 0;
}

struct CurvePair {
    double t, s;
};

int32_t curve_curve(int32_t d, int32_t n1, const double* c1, double a0, double a1, int32_t n2,
                    const double* c2, double b0, double b1, int32_t option, int32_t capacity,
                    int32_t* count, double* pairs) {
    if (d != 2 || option != 1 || n1 < 1 || n2 < 1 || n1 > max_coefficients ||
        n2 > max_coefficients || capacity < 1 || !std::isfinite(a0) || !std::isfinite(a1) ||
        !std::isfinite(b0) || !std::isfinite(b1) || !(a0 < a1) || !(b0 < b1) ||
        !finite_all(c1, 2 * n1) || !finite_all(c2, 2 * n2))
        return 2;
    PolynomialSystem system;
    system.m = 2;
    system.degree = {n1 - 1, n2 - 1};
    for (int e = 0; e < 2; ++e) {
        std::vector<double>& c = system.coefficients[e];
        c.assign(static_cast<std::size_t>(n1) * n2, 0.0);
        for (int i = 0; i < n1; ++i)
            c[i] += c1[e + 2 * i];
        for (int j = 0; j < n2; ++j)
            c[n1 * j] -= c2[e + 2 * j];
    }
    const Point lo{a0, b0}, hi{a1, b1};
    const double ptol = parametric_tolerance();
    const SystemZeros zeros = qrk::math::solve_polynomial_system(
        system, lo, hi, ptol, tolerance_with_rounding(system, lo, hi, ptol));
    if (!zeros.settled)
        return 2;
    std::vector<CurvePair> found;
    for (const Point& x : zeros.zeros)
        found.push_back({x[0], x[1]});
    for (const auto& stretch : zeros.stretches) {
        const Point& first = stretch.points.front();
        const Point& last = stretch.points.back();
        found.push_back({first[0], first[1]});
        if (std::max(std::abs(first[0] - last[0]), std::abs(first[1] - last[1])) > ptol)
            found.push_back({last[0], last[1]});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const CurvePair& a, const CurvePair& b) { return a.t < b.t; });
    const std::size_t written = std::min(found.size(), static_cast<std::size_t>(capacity));
    for (std::size_t k = 0; k < written; ++k) {
        pairs[2 * k] = found[k].t;
        pairs[2 * k + 1] = found[k].s;
    }
    *count = static_cast<int32_t>(written);
    if (found.empty())
        return -1;
    return found.size() > written ? 1 : 0;
}

} // namespace

extern "C" {

void mjptpb(const int32_t* d, const int32_t* lu, const int32_t* lv, const double* block,
            const int32_t* nu, const int32_t* nv, const double* domain, const double* D,
            const double* P, const double* prec, const int32_t* capacity, int32_t* count,
            double* uv, int32_t* kind, double*, int32_t* status) {
    qrk::rt::guard_status("MJPTPB", status, 1, [&] {
        const qrk::db::StatusReport report("MJPTPB", status);
        *status = 0;
        *count = 0;
        *kind = 0;
        *status = ray_patch(*d, *lu, *lv, block, *nu, *nv, domain, D, P, prec, *capacity, count, uv,
                            kind);
    });
}

void pcvint(const int32_t* d, const int32_t* n, const double* c, const double* N, const double* P0,
            double*, const double* factor, double* dmax, int32_t* count, double* roots,
            int32_t* flag) {
    *flag = -1;
    *count = 0;
    qrk::rt::guard_void("PCVINT", 1, [&] {
        const int32_t result = curve_plane(*d, *n, c, N, P0, *factor, dmax, count, roots);
        if (result < 0) {
            *count = 0;
            qrk::db::report("PCVINT", result == -1 ? 1 : 2);
            *flag = -1;
            return;
        }
        if (result == 1)
            *count = 0;
        *flag = result;
    });
}

void umcvcv(const int32_t* d, const int32_t* n1, const double* c1, const double* a0,
            const double* a1, const int32_t* n2, const double* c2, const double* b0,
            const double* b1, const int32_t* option, const int32_t* capacity, int32_t* count,
            double* pairs, int32_t* status) {
    qrk::rt::guard_status("UMCVCV", status, 2, [&] {
        const qrk::db::StatusReport report("UMCVCV", status);
        *status = 0;
        *count = 0;
        *status =
            curve_curve(*d, *n1, c1, *a0, *a1, *n2, c2, *b0, *b1, *option, *capacity, count, pairs);
    });
}
}
