// A rotation about the three axes in turn, for running contact tests in a tilted frame: points,
// and blocks of 3D coefficients (each coefficient rotated gives the block of the rotated entity).
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "distance/distance_fixture.h"

namespace qrk::test {

struct Frame {
    std::array<std::array<double, 3>, 3> r{};
    Frame(double a, double b, double c) {
        const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b),
                     cc = std::cos(c), sc = std::sin(c);
        r = {{{cb * cc, sa * sb * cc - ca * sc, ca * sb * cc + sa * sc},
              {cb * sc, sa * sb * sc + ca * cc, ca * sb * sc - sa * cc},
              {-sb, sa * cb, ca * cb}}};
    }
    P3 apply(const P3& x) const {
        P3 y{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                y[i] += r[i][j] * x[j];
        return y;
    }
    P3 back(const P3& y) const {
        P3 x{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                x[j] += r[i][j] * y[i];
        return x;
    }
    std::vector<double> apply(const std::vector<double>& c) const {
        std::vector<double> out;
        for (std::size_t k = 0; k < c.size(); k += 3) {
            const P3 y = apply(P3{c[k], c[k + 1], c[k + 2]});
            out.insert(out.end(), y.begin(), y.end());
        }
        return out;
    }
};

} // namespace qrk::test
