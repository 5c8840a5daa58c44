// Cubic Bezier arcs close to circular arcs, as power-basis coefficient blocks: the arc of radius
// r and angle alpha from angle start, anticlockwise in the frame (origin; u, v) of dimension
// origin.size(). The quarter (alpha = pi / 2) has exact end tangents and a radial error of
// 2.7e-4 r.
#pragma once

#include <array>
#include <cmath>
#include <vector>

namespace qrk::test {

inline std::vector<double> arc_coefficients(double r, double start, double alpha,
                                            const std::vector<double>& origin,
                                            const std::vector<double>& u,
                                            const std::vector<double>& v) {
    const double kappa = 4.0 / 3.0 * std::tan(alpha / 4.0);
    const double c0 = std::cos(start), s0 = std::sin(start);
    const double c1 = std::cos(start + alpha), s1 = std::sin(start + alpha);
    const std::array<std::array<double, 2>, 4> p{{{c0, s0},
                                                  {c0 - kappa * s0, s0 + kappa * c0},
                                                  {c1 + kappa * s1, s1 - kappa * c1},
                                                  {c1, s1}}};
    const std::size_t d = origin.size();
    std::vector<double> c(4 * d);
    for (std::size_t i = 0; i < d; ++i) {
        std::array<double, 4> q{};
        for (std::size_t j = 0; j < 4; ++j)
            q[j] = origin[i] + r * (p[j][0] * u[i] + p[j][1] * v[i]);
        c[i] = q[0];
        c[d + i] = 3 * (q[1] - q[0]);
        c[2 * d + i] = 3 * (q[0] - 2 * q[1] + q[2]);
        c[3 * d + i] = q[3] - q[0] + 3 * (q[1] - q[2]);
    }
    return c;
}

} // namespace qrk::test
