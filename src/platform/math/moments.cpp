// Moments and point-set shape of curve blocks, Bezier poles and polynomial extremes.
#include "platform/math/moments.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/boxes.h"
#include "platform/math/power_basis.h"
#include "platform/math/reexpress.h"
#include "platform/math/roots.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace {

using qrk::math::horner_derivative;
using qrk::math::max_coefficients;

// Resolution of the integrals: a curve block is cut into 16 pieces of 20 nodes, 320 evaluations
// per pass. The arc-length weight holds a square root, so the integrand is in general no
// polynomial and the accuracy rests on the subdivision as well as on the order of the rule.
constexpr int gauss_points = 20;
constexpr int pieces = 16;
// Per direction: a patch has 4 x 4 cells of 20 x 20 nodes, 6400 points per pass.
constexpr int patch_pieces = 4;

// Nodes and weights paired by index. The nodes run downwards, from near +1 to near -1.
struct GaussRule {
    std::array<double, gauss_points> x{};
    std::array<double, gauss_points> w{};
};

// Nodes and weights of the Gauss-Legendre rule on [-1, 1], by Newton on the Legendre
// polynomial from Chebyshev starting values.
GaussRule make_rule() {
    GaussRule rule;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < gauss_points; ++i) {
        // Each start lies close to a different root, so the iterations do not meet on the same
        // node. For i = 0 it is cos(0.75 pi / 20.5), about 0.9934.
        double x = std::cos(pi * (i + 0.75) / (gauss_points + 0.5));
        double dp = 1.0;
        for (int iter = 0; iter < 100; ++iter) {
            double p0 = 1.0, p1 = x;
            // Three-term recurrence. It ends with p1 the Legendre polynomial of degree 20 at x and
            // p0 the one of degree 19, the pair the derivative formula below needs.
            for (int k = 2; k <= gauss_points; ++k) {
                const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            // The divisor vanishes only at x = -1 and x = 1, and the roots lie strictly between
            // them.
            dp = gauss_points * (x * p1 - p0) / (x * x - 1.0);
            const double step = p1 / dp;
            x -= step;
            // The threshold is below the spacing of doubles near 1; when rounding keeps the step
            // above it, the cap of 100 iterations ends the loop.
            if (std::fabs(step) < 1e-16)
                break;
        }
        rule.x[i] = x;
        // dp was taken just before the last step; at convergence that step is of rounding size, so
        // the weight is not affected noticeably.
        rule.w[i] = 2.0 / ((1.0 - x * x) * dp * dp);
    }
    return rule;
}

// The rule is computed at the first call and shared afterwards; C++ makes the initialisation of a
// local static run once even with several threads.
const GaussRule& rule() {
    static const GaussRule r = make_rule();
    return r;
}

// Calls f(point, weight) at the quadrature points of a block between two limits, the weight
// being the arc-length element.
template <typename F>
void integrate_block(int d, int n, const double* c, double t0, double t1, F&& f) {
    const GaussRule& g = rule();
    // Negative when t1 < t0: the points are then visited backwards, and the absolute value in the
    // weight keeps the length positive.
    const double h = (t1 - t0) / pieces;
    for (int p = 0; p < pieces; ++p) {
        const double mid = t0 + (p + 0.5) * h;
        for (int i = 0; i < gauss_points; ++i) {
            const double t = mid + 0.5 * h * g.x[i];
            // Components beyond d stay 0, so f may read three in 2D too.
            double point[3] = {0, 0, 0}, speed = 0.0;
            for (int r = 0; r < d; ++r) {
                point[r] = horner_derivative(n, c + r, d, 0, t);
                const double v = horner_derivative(n, c + r, d, 1, t);
                speed += v * v;
            }
            // Half the piece's width maps the rule from [-1, 1] to the piece. For the segment (2t,
            // 0, 0) on [0, 1], the speed is 2 and the rule's weights add up to 2, so each piece
            // gives 0.5 * 1/16 * 2 * 2 = 1/8 and the 16 pieces the length 2.
            f(point, 0.5 * std::fabs(h) * g.w[i] * std::sqrt(speed));
        }
    }
}

// Calls f(point, weight) at the quadrature points of a 3D patch block c(3, lu, nv) over
// [-1, 1]^2, the weight being the area element |Su x Sv| du dv.
template <typename F> void integrate_patch(int lu, int nu, int nv, const double* c, F&& f) {
    const GaussRule& g = rule();
    const double h = 2.0 / patch_pieces;
    for (int pu = 0; pu < patch_pieces; ++pu)
        for (int iu = 0; iu < gauss_points; ++iu) {
            // With h = 0.5 the first cell is centred at -0.75 and reaches 0.25 to either side.
            const double u = -1.0 + (pu + 0.5) * h + 0.5 * h * g.x[iu];
            // Each column j of v reduced to its value and u-derivative at u.
            std::array<double, 3 * max_coefficients> col{}, col_u{};
            // Done once per u node: the 80 v nodes below then evaluate only curves in v, not the
            // whole patch.
            for (int j = 0; j < nv; ++j)
                for (int r = 0; r < 3; ++r) {
                    // Columns are spaced by the allocated lu, not by the count nu in use; nu only
                    // limits how many coefficients are read.
                    const double* cj = c + r + 3 * lu * j;
                    col[r + 3 * j] = horner_derivative(nu, cj, 3, 0, u);
                    col_u[r + 3 * j] = horner_derivative(nu, cj, 3, 1, u);
                }
            for (int pv = 0; pv < patch_pieces; ++pv)
                for (int iv = 0; iv < gauss_points; ++iv) {
                    const double v = -1.0 + (pv + 0.5) * h + 0.5 * h * g.x[iv];
                    Eigen::Vector3d point, su, sv;
                    for (int r = 0; r < 3; ++r) {
                        point[r] = horner_derivative(nv, col.data() + r, 3, 0, v);
                        su[r] = horner_derivative(nv, col_u.data() + r, 3, 0, v);
                        sv[r] = horner_derivative(nv, col.data() + r, 3, 1, v);
                    }
                    // The factor h/2 applies once in each direction, hence 0.25 h^2. Where Su and
                    // Sv are parallel or null the area element is 0 and the point adds nothing.
                    const double w = 0.25 * h * h * g.w[iu] * g.w[iv];
                    f(point.data(), w * su.cross(sv).norm());
                }
        }
}

double distance(int d, const double* p, const double* q) {
    double s = 0.0;
    for (int r = 0; r < d; ++r)
        s += (p[r] - q[r]) * (p[r] - q[r]);
    return std::sqrt(s);
}

// Distance of x from the line through p with unit direction u.
double line_distance(int d, const double* p, const double* u, const double* x) {
    double along = 0.0, sq = 0.0;
    for (int r = 0; r < d; ++r)
        along += (x[r] - p[r]) * u[r];
    for (int r = 0; r < d; ++r) {
        const double e = x[r] - p[r] - along * u[r];
        sq += e * e;
    }
    return std::sqrt(sq);
}

// The principal axes and values of a normalised second-moment matrix s about the centroid g:
// the axes by columns with their largest component positive (right-handed in 3D), value k =
// sqrt(3 lambda_k) in decreasing order.
void principal_axes(int dim, const Eigen::Matrix3d& s, bool classify, const Eigen::Vector3d& g,
                    double* centroid, double* axes, double* values) {
    // In 2D the third row and column of s are left out; kept, they would add a null eigenvalue and
    // a third axis.
    const Eigen::MatrixXd top = s.topLeftCorner(dim, dim);
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(top);
    // Eigen gives increasing eigenvalues; the values run the other way.
    Eigen::MatrixXd vectors = solver.eigenvectors().rowwise().reverse();
    Eigen::VectorXd lambda = solver.eigenvalues().reverse();
    for (int j = 0; j < dim; ++j) {
        // A fixed sign: the largest component of each axis positive.
        Eigen::Index i = 0;
        // An eigenvector is defined only up to its sign; this choice makes the first axis
        // independent of the sign the solver happens to return.
        vectors.col(j).cwiseAbs().maxCoeff(&i);
        if (vectors(i, j) < 0.0)
            vectors.col(j) = -vectors.col(j);
    }
    if (dim == 3) {
        // The third axis is rebuilt from the first two, so right-handedness overrides the sign
        // rule for it: its largest component may be negative.
        const Eigen::Vector3d a1 = vectors.col(0), a2 = vectors.col(1);
        vectors.col(2) = a1.cross(a2);
    } else if (vectors(0, 0) * vectors(1, 1) - vectors(1, 0) * vectors(0, 1) < 0.0) {
        // The same priority in 2D: a negative determinant turns the second axis, whatever its
        // largest component.
        vectors.col(1) = -vectors.col(1);
    }
    // The eigenvalues carry a rounding noise of a few units of lambda_1; tested after the
    // square root that noise would read as a width of about 1e-8 of the size.
    const double negligible = 64.0 * std::numeric_limits<double>::epsilon() * lambda[0];
    for (int j = 0; j < dim; ++j) {
        const bool zero = classify && lambda[j] <= negligible;
        // The factor 3 makes the value of a uniform segment its half-length: from -2 to 2 the mean
        // square is 4/3, and sqrt(3 * 4/3) = 2. The max keeps a slightly negative eigenvalue from
        // giving NaN.
        values[j] = zero ? 0.0 : std::sqrt(3.0 * std::max(lambda[j], 0.0));
        centroid[j] = g[j];
        for (int i = 0; i < dim; ++i)
            axes[i + dim * j] = vectors(i, j);
    }
}

} // namespace

extern "C" {

// Two passes over the same quadrature points: length and centroid first, then the second moments
// about that centroid. The orientations are not read, since the arc-length weights are positive
// whichever way a block is travelled.
void mblcr4(const int32_t* d, const int32_t* mc, const int32_t* n, const double* blocks,
            const int32_t* counts, const int32_t* /*orientations*/, const double* limits,
            const int32_t* classify, double* centroid, double* axes, double* values,
            int32_t* status) {
    qrk::rt::guard_status("MBLCR4", status, 1, [&] {
        const qrk::db::StatusReport report("MBLCR4", status);
        *status = 0;
        // Blocks are spaced by the allocated mc coefficients, even where counts[k] is smaller.
        const int dim = *d, stride = *d * *mc, nb = *n;
        if ((dim != 2 && dim != 3) || *mc < 1 || *mc > max_coefficients || nb < 1) {
            *status = 1;
            return;
        }
        for (int k = 0; k < nb; ++k)
            if (counts[k] < 1 || counts[k] > *mc || !std::isfinite(limits[2 * k]) ||
                !std::isfinite(limits[2 * k + 1])) {
                *status = 1;
                return;
            }
        auto block = [&](int k) { return blocks + static_cast<std::ptrdiff_t>(stride) * k; };
        double length = 0.0;
        Eigen::Vector3d sum = Eigen::Vector3d::Zero();
        for (int k = 0; k < nb; ++k)
            integrate_block(dim, counts[k], block(k), limits[2 * k], limits[2 * k + 1],
                            [&](const double* p, double w) {
                                length += w;
                                for (int r = 0; r < dim; ++r)
                                    sum[r] += w * p[r];
                            });
        // Written as a negation so that a NaN length is refused too, before the division by it.
        if (!(length > 0.0)) {
            *status = 2;
            return;
        }
        const Eigen::Vector3d g = sum / length;
        Eigen::Matrix3d s = Eigen::Matrix3d::Zero();
        // Taking the moments about g directly avoids the cancellation that subtracting g g^T
        // afterwards would bring for a curve far from the origin.
        for (int k = 0; k < nb; ++k)
            integrate_block(dim, counts[k], block(k), limits[2 * k], limits[2 * k + 1],
                            [&](const double* p, double w) {
                                // The third component stays 0 in 2D, and with it the third row and
                                // column of s.
                                Eigen::Vector3d e = Eigen::Vector3d::Zero();
                                for (int r = 0; r < dim; ++r)
                                    e[r] = p[r] - g[r];
                                s += w * e * e.transpose();
                            });
        s /= length;
        principal_axes(dim, s, *classify != 0, g, centroid, axes, values);
    });
}

// Base line through the two farthest points, then the point farthest from that line; these three
// give the normal, and the signed distances to their plane go to work. For the unit square
// (0,0,0), (1,0,0), (1,1,0), (0,1,0) the base is the first diagonal, of length sqrt(2), and the
// height is sqrt(2)/2.
void mckpl0(const int32_t* d, const int32_t* count, const double* points, double* work,
            double* plane, int32_t* status) {
    qrk::rt::guard_status("MCKPL0", status, 1, [&] {
        const qrk::db::StatusReport report("MCKPL0", status);
        *status = 0;
        const int dim = *d, np = *count;
        if ((dim != 2 && dim != 3) || (np != 3 && np != 4)) {
            *status = 1;
            return;
        }
        auto pt = [&](int i) { return points + dim * i; };
        int p = 0, q = 1;
        // Below any distance, so coincident points still set far to 0 and are refused with status
        // 2. The strict comparison keeps the first of equally distant pairs.
        double far = -1.0;
        for (int i = 0; i < np; ++i)
            for (int j = i + 1; j < np; ++j) {
                const double dd = distance(dim, pt(i), pt(j));
                if (dd > far) {
                    far = dd;
                    p = i;
                    q = j;
                }
            }
        if (!(far > 0.0)) {
            *status = 2;
            return;
        }
        double u[3] = {0, 0, 0};
        for (int r = 0; r < dim; ++r)
            u[r] = (pt(q)[r] - pt(p)[r]) / far;
        double height = 0.0;
        int apex = p;
        for (int i = 0; i < np; ++i) {
            // The base line's own ends give 0 up to rounding, so apex moves off p only when some
            // point is measured away from the line.
            const double h = line_distance(dim, pt(p), u, pt(i));
            if (h > height) {
                height = h;
                apex = i;
            }
        }
        // Stays null in 3D when the points are aligned; each distance below is then 0, and only
        // the height tells this case from a flat set.
        double normal[3] = {0, 0, 0};
        if (dim == 2) {
            normal[2] = 1.0;
        } else if (height > 0.0) {
            double a[3], b[3];
            for (int r = 0; r < 3; ++r) {
                a[r] = pt(q)[r] - pt(p)[r];
                b[r] = pt(apex)[r] - pt(p)[r];
            }
            normal[0] = a[1] * b[2] - a[2] * b[1];
            normal[1] = a[2] * b[0] - a[0] * b[2];
            normal[2] = a[0] * b[1] - a[1] * b[0];
            const double l =
                std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            for (double& x : normal)
                x /= l;
        }
        double deviation = 0.0;
        for (int i = 0; i < np; ++i) {
            double s = 0.0;
            if (dim == 3)
                for (int r = 0; r < 3; ++r)
                    s += (pt(i)[r] - pt(p)[r]) * normal[r];
            work[i] = s;
            deviation = std::max(deviation, std::fabs(s));
        }
        // Layout read by mckent: 0 the point count, 1 the height over the base line, 2 the largest
        // distance to the plane. Then come the normal (3 to 5), the first given point (6 to 8) and
        // the base length (9).
        plane[0] = np;
        plane[1] = height;
        plane[2] = deviation;
        for (int r = 0; r < 3; ++r) {
            plane[3 + r] = normal[r];
            plane[6 + r] = r < dim ? points[r] : 0.0;
        }
        plane[9] = far;
    });
}

void mckent(const int32_t* d, const double* plane, const double* tol, char* code, int code_len) {
    qrk::rt::guard_void("MCKENT", 1, [&] {
        // Classifies the array filled by mckpl0. The height is tested first because aligned points
        // have no plane to deviate from. With tol = 0.01, height 1 and deviation 0.5, four 3D
        // points give QCQU; with deviation 0.001 they give PLAN.
        const char* text = "PLAN";
        if (plane[1] <= *tol)
            text = "LINE";
        else if (*d == 3 && plane[0] == 4.0 && plane[2] > *tol)
            text = "QCQU";
        qrk::rt::write_text(code, code_len, text);
    });
}

void mcpol3(const int32_t* n, const double* block, double* poles, int32_t* status) {
    qrk::rt::guard_status("MCPOL3", status, 1, [&] {
        const qrk::db::StatusReport report("MCPOL3", status);
        const int32_t three = 3;
        // The count is checked before the conversion; past this point the status is the one cpolyg
        // is handed to fill.
        if (*n < 1 || *n > max_coefficients) {
            *status = 1;
            return;
        }
        cpolyg(&three, &three, n, block, poles, status);
    });
}

// Extremes of a polynomial on [a, b]: it is evaluated at the two ends and at the zeros of its
// derivative, and the largest and smallest values are kept.
void mbtpnu(const int32_t* n, const double* c, const double* interval, const double* eps,
            double* largest, double* smallest, double* t_largest, double* t_smallest,
            int32_t* status) {
    qrk::rt::guard_status("MBTPNU", status, 1, [&] {
        const qrk::db::StatusReport report("MBTPNU", status);
        *status = 0;
        const int count = *n;
        const double a = interval[0], b = interval[1];
        // The negated comparisons also refuse NaN in the interval or in eps. An interval reduced
        // to a point, a = b, is accepted.
        if (count < 1 || count > max_coefficients || !(a <= b) || !std::isfinite(a) ||
            !std::isfinite(b) || !(*eps > 0.0)) {
            *status = 1;
            return;
        }
        auto value = [&](double t) { return horner_derivative(count, c, 1, 0, t); };
        std::vector<double> candidates{a, b};
        // Up to two coefficients the polynomial is constant or linear, so its extremes are at the
        // ends.
        if (count > 2 && b > a) {
            // For p = t - t^2 on [0, 1], c = {0, 1, -1} gives the derivative {1, -2} with its root
            // at 0.5, hence the largest value 0.25 there and the smallest 0 at t = 0.
            std::vector<double> derivative(static_cast<std::size_t>(count - 1));
            for (int k = 1; k < count; ++k)
                derivative[k - 1] = k * c[k];
            const auto roots = qrk::math::find_polynomial_roots(derivative, a, b, *eps, 0.0);
            // Without a settled root set some extreme could be missed, so enclosing bounds are
            // returned with status -10. They need not be reached by the polynomial, and both
            // parameters are just set to a.
            if (!roots.settled) {
                // Bounds of the Bezier coefficients on [a, b], which enclose p there.
                std::array<double, max_coefficients> piece{};
                const int32_t one = 1;
                int32_t st = 0;
                marc41(&one, &one, n, c, &a, &b, piece.data(), &st);
                cpolyg(&one, &one, n, piece.data(), piece.data(), &st);
                *largest = *std::max_element(piece.begin(), piece.begin() + count);
                *smallest = *std::min_element(piece.begin(), piece.begin() + count);
                *t_largest = *t_smallest = a;
                *status = -10;
                return;
            }
            candidates.insert(candidates.end(), roots.roots.begin(), roots.roots.end());
            candidates.insert(candidates.end(), roots.crossings.begin(), roots.crossings.end());
            candidates.insert(candidates.end(), roots.touchings.begin(), roots.touchings.end());
        }
        *largest = *smallest = value(a);
        *t_largest = *t_smallest = a;
        // Strict comparisons: among equal values the first candidate wins, a before b before the
        // interior ones.
        for (double t : candidates) {
            const double p = value(t);
            if (p > *largest) {
                *largest = p;
                *t_largest = t;
            }
            if (p < *smallest) {
                *smallest = p;
                *t_smallest = t;
            }
        }
    });
}

// The surface counterpart of mblcr4, weighted by area: one pass for the area and centroid, a
// second for the moments about it. Each patch is integrated over the whole of [-1, 1]^2.
void mblsr2(const int32_t* mu, const int32_t* mv, const int32_t* dim, const int32_t* n,
            const double* blocks, const int32_t* nus, const int32_t* nvs, const int32_t* classify,
            double* centroid, double* axes, double* values, int32_t* status) {
    qrk::db::StatusReport report("MBLSR2", status);
    qrk::rt::guard_status("MBLSR2", status, 1, [&] {
        *status = 0;
        const int lu = *mu, lv = *mv, np = *n;
        if (*dim != 3 || lu < 1 || lu > max_coefficients || lv < 1 || lv > max_coefficients ||
            np < 1) {
            *status = 1;
            return;
        }
        for (int k = 0; k < np; ++k)
            if (nus[k] < 1 || nus[k] > lu || nvs[k] < 1 || nvs[k] > lv) {
                *status = 1;
                return;
            }
        // Each patch occupies lu x lv coefficients of three components whatever its own counts;
        // widened before multiplying so that the offset of a late patch does not overflow an int.
        const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(3) * lu * lv;
        double area = 0.0;
        Eigen::Vector3d sum = Eigen::Vector3d::Zero();
        for (int k = 0; k < np; ++k)
            integrate_patch(lu, nus[k], nvs[k], blocks + stride * k,
                            [&](const double* p, double w) {
                                area += w;
                                sum += w * Eigen::Vector3d(p[0], p[1], p[2]);
                            });
        // A collapsed patch set has area 0 and overflowing coefficients an infinite one; neither
        // can be divided by.
        if (!(area > 0.0) || !std::isfinite(area)) {
            *status = 2;
            return;
        }
        const Eigen::Vector3d g = sum / area;
        Eigen::Matrix3d s = Eigen::Matrix3d::Zero();
        for (int k = 0; k < np; ++k)
            integrate_patch(lu, nus[k], nvs[k], blocks + stride * k,
                            [&](const double* p, double w) {
                                const Eigen::Vector3d e = Eigen::Vector3d(p[0], p[1], p[2]) - g;
                                s += w * e * e.transpose();
                            });
        principal_axes(3, s / area, *classify != 0, g, centroid, axes, values);
    });
}

// Mean plane of a chain of 3D blocks, from the principal axes mblcr4 finds: the plane passes
// through the centroid, normal to the axis of least spread.
void mvdrpn(const int32_t* n, const int32_t* counts, const double* blocks, const double* tol,
            int32_t* code, double* point, double* normal, int32_t* status) {
    qrk::db::StatusReport report("MVDRPN", status);
    qrk::rt::guard_status("MVDRPN", status, 1, [&] {
        *status = 0;
        const int nb = *n;
        if (nb < 1 || !(*tol >= 0.0) || !std::isfinite(*tol)) {
            *status = 1;
            return;
        }
        for (int k = 0; k < nb; ++k)
            if (counts[k] < 1 || counts[k] > max_coefficients) {
                *status = 1;
                return;
            }
        // Blocks are expected max_coefficients apart. Classification is on so that rounding noise
        // in a flat chain reads as 0 and passes even a tol of 0.
        const int32_t three = 3, slots = max_coefficients, yes = 1;
        const std::vector<int32_t> orientations(static_cast<std::size_t>(nb), 1);
        // Starts filled with zeros, so setting the odd entries to 1 gives every block the limits
        // [0, 1].
        std::vector<double> limits(2 * static_cast<std::size_t>(nb));
        for (int k = 0; k < nb; ++k)
            limits[2 * k + 1] = 1.0;
        double g[3], frame[9], value[3];
        int32_t st = 0;
        mblcr4(&three, &slots, n, blocks, counts, orientations.data(), limits.data(), &yes, g,
               frame, value, &st);
        // A chain of no length is a point: no mean plane either.
        if (st == 2 || (st == 0 && value[1] <= *tol)) {
            *status = 20;
            return;
        }
        if (st != 0) {
            *status = 1;
            return;
        }
        *code = value[2] <= *tol ? 1 : 0;
        // Column 2 of the frame, stored by columns, starts at entry 6.
        for (int r = 0; r < 3; ++r) {
            point[r] = g[r];
            normal[r] = frame[6 + r];
        }
    });
}

// Least-squares plane of 2m points, the m starts of a loop followed by m other points, with the
// normal turned so that the loop runs counterclockwise about it.
void vplmo2(const int32_t* m, const double* points, const double* tol, double* normal,
            double* point, double* aux, int32_t* status) {
    qrk::db::StatusReport report("VPLMO2", status);
    qrk::rt::guard_status("VPLMO2", status, 1, [&] {
        *status = 0;
        const int loop = *m, np = 2 * *m;
        if (loop < 2 || !(*tol >= 0.0) || !std::isfinite(*tol)) {
            *status = 1;
            return;
        }
        auto pt = [&](int i) {
            return Eigen::Vector3d(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
        };
        Eigen::Vector3d g = Eigen::Vector3d::Zero();
        for (int i = 0; i < np; ++i) {
            if (!pt(i).allFinite()) {
                *status = 1;
                return;
            }
            g += pt(i);
        }
        g /= np;
        Eigen::Matrix3d s = Eigen::Matrix3d::Zero();
        for (int i = 0; i < np; ++i)
            s += (pt(i) - g) * (pt(i) - g).transpose();
        // The matrix is not divided by the point count, which changes the eigenvalues but not the
        // axes. Eigen sorts them increasingly: column 0 is the plane's normal, column 2 the
        // direction of the best line.
        const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(s);
        const Eigen::Vector3d line = solver.eigenvectors().col(2);
        Eigen::Vector3d nrm = solver.eigenvectors().col(0);
        double off_line = 0.0, off_plane = 0.0;
        for (int i = 0; i < np; ++i) {
            const Eigen::Vector3d e = pt(i) - g;
            off_line = std::max(off_line, (e - e.dot(line) * line).norm());
            off_plane = std::max(off_plane, std::fabs(e.dot(nrm)));
        }
        // Points within tol of one line do not fix a plane. This must come before the orientation,
        // which would have no area to rely on.
        if (off_line <= *tol) {
            *status = 2;
            return;
        }
        // The turn of the loop's starts; with only two of them (or starts that do not enclose
        // an area), the starts interleaved with the other points.
        auto turn = [&](bool interleaved) {
            Eigen::Vector3d a = Eigen::Vector3d::Zero();
            const int count = interleaved ? np : loop;
            auto at = [&](int i) {
                // Order 0, m, 1, m + 1, ...: each start is followed by the other point of the same
                // index.
                return interleaved ? pt(i % 2 == 0 ? i / 2 : loop + i / 2) : pt(i);
            };
            // The sum of cross products round the closed polygon is twice its area vector: 2 along
            // the normal for a unit square run counterclockwise.
            for (int i = 0; i < count; ++i)
                a += (at(i) - g).cross(at((i + 1) % count) - g);
            return a.dot(nrm);
        };
        double side = turn(false);
        // Two starts give a x b + b x a = 0, so they always come here. The threshold is an area,
        // tol times the spread, to match the units of side. If the second turn is 0 as well, the
        // solver's sign stands.
        if (std::fabs(side) <= *tol * off_line)
            side = turn(true);
        if (side < 0.0)
            nrm = -nrm;
        for (int r = 0; r < 3; ++r) {
            normal[r] = nrm[r];
            point[r] = g[r];
        }
        *aux = off_plane;
    });
}

// Projects p along d onto the plane through p0 with normal n. Neither n nor d needs unit length,
// since their scales cancel in the result.
void pjptpl(const double* p, const double* p0, const double* n, const double* d, double* q,
            int32_t* status) {
    qrk::db::StatusReport report("PJPTPL", status);
    qrk::rt::guard_status("PJPTPL", status, 1, [&] {
        *status = 0;
        const Eigen::Vector3d P(p[0], p[1], p[2]), P0(p0[0], p0[1], p0[2]), N(n[0], n[1], n[2]),
            D(d[0], d[1], d[2]);
        const double nd = N.dot(D);
        // Relative to both lengths, so it bounds the sine of the angle between d and the plane. A
        // null n or d gives 0 > 0 and is refused as well.
        if (!(std::fabs(nd) > 1e-12 * N.norm() * D.norm()) || !P.allFinite() || !P0.allFinite()) {
            *status = 1;
            return;
        }
        // For p = (1, 2, 5), p0 the origin, n = (0, 0, 2) and d = (1, 0, 1), the factor is -10 / 2
        // = -5 and the result (-4, 2, 0). All inputs were copied first, so q may be the same array
        // as p.
        const Eigen::Vector3d Q = P + (N.dot(P0 - P) / nd) * D;
        for (int r = 0; r < 3; ++r)
            q[r] = Q[r];
    });
}

} // extern "C"
