// Readers of composite curves for the tests of the composite-curve routines, and a curved
// constituent with a known shape: a cubic arc close to a quarter circle.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "eval/eval_fixture.h"
#include "pile/readers.h"

namespace qrk::test {

// Power coefficients (3 components, 4 coefficients) of the cubic Bezier arc close to the
// quarter circle of radius r about the origin, from angle quadrant * 90 degrees on.
inline std::vector<double> quarter_arc(double r, int quadrant) {
    const double k = 0.5522847498;
    const double c0 = std::cos(quadrant * M_PI / 2), s0 = std::sin(quadrant * M_PI / 2);
    const auto rot = [&](double x, double y) {
        return std::array<double, 2>{r * (c0 * x - s0 * y), r * (s0 * x + c0 * y)};
    };
    const std::array<std::array<double, 2>, 4> p{rot(1, 0), rot(1, k), rot(k, 1), rot(0, 1)};
    std::vector<double> c(12, 0.0);
    for (int e = 0; e < 2; ++e) {
        c[e] = p[0][e];
        c[3 + e] = 3 * (p[1][e] - p[0][e]);
        c[6 + e] = 3 * (p[0][e] - 2 * p[1][e] + p[2][e]);
        c[9 + e] = p[3][e] - p[0][e] + 3 * (p[1][e] - p[2][e]);
    }
    return c;
}

class CompositeTest : public EvalTest {
  protected:
    std::vector<double> list_values(int32_t lpr) {
        int32_t n = 0;
        EXPECT_EQ(pile::read_int(lpr, "NBR_PARAM", &n), 0);
        std::vector<double> v(static_cast<std::size_t>(std::max(n, 0)));
        if (n > 0) {
            EXPECT_EQ(pile::read_parameters(lpr, 1, n, v.data()), 0);
        }
        return v;
    }
    // The parameter list of a composite curve.
    std::vector<double> params(int32_t scr) {
        int32_t lpr = 0;
        EXPECT_EQ(pile::read_int(scr, "IDEN_LPRM", &lpr), 0);
        return list_values(lpr);
    }
    // The constituents of a composite curve or curve list.
    std::vector<int32_t> curves_of(int32_t label) {
        int32_t n = 0;
        EXPECT_EQ(pile::read_int(label, "NBR_CONST", &n), 0);
        std::vector<int32_t> v(static_cast<std::size_t>(std::max(n, 0)));
        if (n > 0) {
            EXPECT_EQ(pile::read_constituents(label, 1, n, v.data()), 0);
        }
        return v;
    }
    int32_t integer(int32_t label, const char* key) {
        int32_t v = 0;
        EXPECT_EQ(pile::read_int(label, key, &v), 0);
        return v;
    }
};

} // namespace qrk::test
