// NURBS and aggregate builders and evaluators for the conversion tests: a de Boor evaluator of a
// B-spline from its flat knots and poles, and the evaluation of aggregate curves and patches
// through their database equations.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "eval/operator_road_fixture.h"
#include "platform/database/nurbs.h"

namespace qrk::test {

using Point = std::array<double, 3>;

// The point of the B-spline of degree p at t (de Boor), poles of dimension dim side by side.
inline Point de_boor(const std::vector<double>& knots, const std::vector<double>& poles, int dim,
                     int p, double t) {
    const int n = static_cast<int>(poles.size()) / dim;
    int k = p;
    while (k + 1 < n && knots[k + 1] <= t)
        ++k;
    std::vector<Point> d(p + 1);
    for (int j = 0; j <= p; ++j)
        for (int e = 0; e < dim; ++e)
            d[j][e] = poles[(j + k - p) * dim + e];
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const int i = j + k - p;
            const double a = (t - knots[i]) / (knots[i + p - r + 1] - knots[i]);
            for (int e = 0; e < dim; ++e)
                d[j][e] = (1.0 - a) * d[j - 1][e] + a * d[j][e];
        }
    return d[p];
}

inline double gap(const Point& a, const Point& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

class NurbsTest : public OperatorTest {
  protected:
    // A NURBS curve of the poles (dim coordinates each), knots, order and range.
    static int32_t nurbs_curve(const std::vector<double>& poles, int32_t dim,
                               const std::vector<double>& knots, int32_t order,
                               std::array<double, 2> range, int32_t weights = 0) {
        std::vector<int32_t> points;
        for (std::size_t k = 0; k < poles.size(); k += dim)
            points.push_back(wdlcoo(&dim, poles.data() + k));
        const int32_t list = labels(points);
        const int32_t knot_list = floats(knots);
        return wdlnbc(&list, &weights, &knot_list, &order, range.data());
    }
    // The point of an equation-bearing object (curve: 1 parameter) at s.
    static Point curve_point(int32_t curve, double s) {
        int32_t dim = 0, n = 0;
        std::array<double, 63> c{};
        wdreq1(&curve, &dim, &n, c.data());
        Point x{};
        for (int i = n - 1; i >= 0; --i)
            for (int e = 0; e < dim; ++e)
                x[e] = x[e] * s + c[i * dim + e];
        return x;
    }
    // The point of an aggregate curve at its global parameter t.
    static Point aggregate_point(int32_t aggregate, double t) {
        const std::vector<int32_t> curves = constituents(aggregate);
        const std::vector<double> p = parameters(aggregate);
        std::size_t k = 0;
        while (k + 2 < p.size() && t > p[k + 1])
            ++k;
        int32_t limited = 0, orientation = 0, equation = 0;
        double u0 = 0.0, u1 = 0.0;
        wdrocv(&curves[k], &limited, &orientation);
        wdrlcv(&limited, &u0, &u1, &equation);
        double s = (t - p[k]) / (p[k + 1] - p[k]);
        if (orientation == db::W_CST_REVERS)
            s = 1.0 - s;
        return curve_point(equation, u0 + s * (u1 - u0));
    }
    // The point of a patch equation (3D) at (u, v).
    static Point patch_point(int32_t equation, double u, double v) {
        int32_t dim = 0, nu = 0, nv = 0;
        std::vector<double> c(3 * 21 * 21);
        wdreq2c(equation, &dim, &nu, &nv, c.data());
        Point x{};
        for (int b = nv - 1; b >= 0; --b) {
            Point row{};
            for (int a = nu - 1; a >= 0; --a)
                for (int e = 0; e < 3; ++e)
                    row[e] = row[e] * u + c[(b * nu + a) * 3 + e];
            for (int e = 0; e < 3; ++e)
                x[e] = x[e] * v + row[e];
        }
        return x;
    }
    // One oriented 3D patch over [0, 1]^2 of nu x nv coefficients (u^a v^b at b x nu + a).
    static int32_t oriented_patch(int32_t nu, int32_t nv, const std::vector<double>& c) {
        const int32_t dim = 3, same = db::W_CST_SAME;
        const int32_t eq = wdleq2(&dim, &nu, &nv, c.data());
        const std::array<double, 2> range{0.0, 1.0};
        const int32_t lpa = wdllpa(range.data(), range.data(), &eq);
        return wdlopa(&lpa, &same);
    }
    static int32_t aggregate_patch(int32_t rows, int32_t columns, const std::vector<int32_t>& cells,
                                   const std::vector<double>& u, const std::vector<double>& v) {
        const int32_t grid = wdlmxl(&rows, &columns, cells.data());
        const int32_t ul = floats(u), vl = floats(v);
        return wdlapa(&grid, &ul, &vl);
    }
};

} // namespace qrk::test
