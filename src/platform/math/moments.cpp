// Moments and point-set shape of curve blocks, Bezier poles and polynomial extremes.
#include "platform/math/moments.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "platform/math/boxes.h"
#include "platform/math/power_basis.h"
#include "platform/math/reexpress.h"
#include "platform/math/roots.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace {

using qrk::math::horner_derivative;
using qrk::math::max_coefficients;

constexpr int gauss_points = 20;
constexpr int pieces = 16;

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
        double x = std::cos(pi * (i + 0.75) / (gauss_points + 0.5));
        double dp = 1.0;
        for (int iter = 0; iter < 100; ++iter) {
            double p0 = 1.0, p1 = x;
            for (int k = 2; k <= gauss_points; ++k) {
                const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            dp = gauss_points * (x * p1 - p0) / (x * x - 1.0);
            const double step = p1 / dp;
            x -= step;
            if (std::fabs(step) < 1e-16)
                break;
        }
        rule.x[i] = x;
        rule.w[i] = 2.0 / ((1.0 - x * x) * dp * dp);
    }
    return rule;
}

const GaussRule& rule() {
    static const GaussRule r = make_rule();
    return r;
}

// Calls f(point, weight) at the quadrature points of a block between two limits, the weight
// being the arc-length element.
template <typename F>
void integrate_block(int d, int n, const double* c, double t0, double t1, F&& f) {
    const GaussRule& g = rule();
    const double h = (t1 - t0) / pieces;
    for (int p = 0; p < pieces; ++p) {
        const double mid = t0 + (p + 0.5) * h;
        for (int i = 0; i < gauss_points; ++i) {
            const double t = mid + 0.5 * h * g.x[i];
            double point[3] = {0, 0, 0}, speed = 0.0;
            for (int r = 0; r < d; ++r) {
                point[r] = horner_derivative(n, c + r, d, 0, t);
                const double v = horner_derivative(n, c + r, d, 1, t);
                speed += v * v;
            }
            f(point, 0.5 * std::fabs(h) * g.w[i] * std::sqrt(speed));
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

} // namespace

extern "C" {

void mblcr4(const int32_t* d, const int32_t* mc, const int32_t* n, const double* blocks,
            const int32_t* counts, const int32_t* /*orientations*/, const double* limits,
            const int32_t* classify, double* centroid, double* axes, double* values,
            int32_t* status) {
    qrk::rt::guard_status("MBLCR4", status, 1, [&] {
        *status = 0;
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
        if (!(length > 0.0)) {
            *status = 2;
            return;
        }
        const Eigen::Vector3d g = sum / length;
        Eigen::Matrix3d s = Eigen::Matrix3d::Zero();
        for (int k = 0; k < nb; ++k)
            integrate_block(dim, counts[k], block(k), limits[2 * k], limits[2 * k + 1],
                            [&](const double* p, double w) {
                                Eigen::Vector3d e = Eigen::Vector3d::Zero();
                                for (int r = 0; r < dim; ++r)
                                    e[r] = p[r] - g[r];
                                s += w * e * e.transpose();
                            });
        s /= length;
        const Eigen::MatrixXd top = s.topLeftCorner(dim, dim);
        Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(top);
        // Eigen gives increasing eigenvalues; the values run the other way.
        Eigen::MatrixXd vectors = solver.eigenvectors().rowwise().reverse();
        Eigen::VectorXd lambda = solver.eigenvalues().reverse();
        for (int j = 0; j < dim; ++j) {
            // A fixed sign: the largest component of each axis positive.
            Eigen::Index i = 0;
            vectors.col(j).cwiseAbs().maxCoeff(&i);
            if (vectors(i, j) < 0.0)
                vectors.col(j) = -vectors.col(j);
        }
        if (dim == 3) {
            const Eigen::Vector3d a1 = vectors.col(0), a2 = vectors.col(1);
            vectors.col(2) = a1.cross(a2);
        } else if (vectors(0, 0) * vectors(1, 1) - vectors(1, 0) * vectors(0, 1) < 0.0) {
            vectors.col(1) = -vectors.col(1);
        }
        // The eigenvalues carry a rounding noise of a few units of lambda_1; tested after the
        // square root that noise would read as a width of about 1e-8 of the size.
        const double negligible = 64.0 * std::numeric_limits<double>::epsilon() * lambda[0];
        for (int j = 0; j < dim; ++j) {
            const bool zero = *classify != 0 && lambda[j] <= negligible;
            values[j] = zero ? 0.0 : std::sqrt(3.0 * std::max(lambda[j], 0.0));
            centroid[j] = g[j];
            for (int i = 0; i < dim; ++i)
                axes[i + dim * j] = vectors(i, j);
        }
    });
}

void mckpl0(const int32_t* d, const int32_t* count, const double* points, double* work,
            double* plane, int32_t* status) {
    qrk::rt::guard_status("MCKPL0", status, 1, [&] {
        *status = 0;
        const int dim = *d, np = *count;
        if ((dim != 2 && dim != 3) || (np != 3 && np != 4)) {
            *status = 1;
            return;
        }
        auto pt = [&](int i) { return points + dim * i; };
        int p = 0, q = 1;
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
            const double h = line_distance(dim, pt(p), u, pt(i));
            if (h > height) {
                height = h;
                apex = i;
            }
        }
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
        const int32_t three = 3;
        if (*n < 1 || *n > max_coefficients) {
            *status = 1;
            return;
        }
        cpolyg(&three, &three, n, block, poles, status);
    });
}

void mbtpnu(const int32_t* n, const double* c, const double* interval, const double* eps,
            double* largest, double* smallest, double* t_largest, double* t_smallest,
            int32_t* status) {
    qrk::rt::guard_status("MBTPNU", status, 1, [&] {
        *status = 0;
        const int count = *n;
        const double a = interval[0], b = interval[1];
        if (count < 1 || count > max_coefficients || !(a <= b) || !std::isfinite(a) ||
            !std::isfinite(b) || !(*eps > 0.0)) {
            *status = 1;
            return;
        }
        auto value = [&](double t) { return horner_derivative(count, c, 1, 0, t); };
        std::vector<double> candidates{a, b};
        if (count > 2 && b > a) {
            std::vector<double> derivative(static_cast<std::size_t>(count - 1));
            for (int k = 1; k < count; ++k)
                derivative[k - 1] = k * c[k];
            const auto roots = qrk::math::find_polynomial_roots(derivative, a, b, *eps, 0.0);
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

} // extern "C"
