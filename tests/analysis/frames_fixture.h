// Curves with closed-form frames for the frame tests: a circle and a helix as degree-20 Taylor
// blocks (exact to about 1e-14 over the parameter range used), on composite curves whose
// constituent may be stored reversed.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "eval/eval_fixture.h"
#include "platform/math/reexpress.h"

namespace qrk::test {

// C(t) = (r cos(p + w t), r sin(p + w t), h w t) on [0, 1]: 21 coefficients of dimension 3.
inline std::vector<double> helix_block(double r, double h, double p = 0.3, double w = 1.5) {
    std::vector<double> c(63, 0.0);
    double factor = 1.0; // w^k / k!
    for (int k = 0; k < 21; ++k) {
        const double phase = p + k * std::acos(-1.0) / 2.0;
        c[3 * k] = r * factor * std::cos(phase);
        c[3 * k + 1] = r * factor * std::sin(phase);
        factor *= w / (k + 1);
    }
    c[5] = h * w;
    return c;
}

struct HelixFrame {
    std::array<double, 3> point, t, n, b;
    double speed; // |dC/dt| on [0, 1]
};

// The closed-form Frenet frame of helix_block at t.
inline HelixFrame helix_frame(double r, double h, double t, double p = 0.3, double w = 1.5) {
    const double a = p + w * t, s = std::sin(a), c = std::cos(a);
    const double l = std::sqrt(r * r + h * h);
    HelixFrame f;
    f.point = {r * c, r * s, h * w * t};
    f.t = {-r * s / l, r * c / l, h / l};
    f.n = {-c, -s, 0.0};
    f.b = {h * s / l, -h * c / l, r / l};
    f.speed = w * l;
    return f;
}

class FramesTest : public EvalTest {
  protected:
    // A one-constituent composite curve over [t0, t1] on the block over [0, 1]; reversed, the
    // constituent holds the block run backwards with COD_ORIEN -1 (the same geometry).
    int32_t on_composite(const std::vector<double>& block, double t0, double t1,
                         bool reversed = false) {
        std::vector<double> c = block;
        if (reversed) {
            const int32_t d = 3, n = static_cast<int32_t>(block.size() / 3);
            const double from[2] = {0.0, 1.0}, to[2] = {1.0, 0.0};
            int32_t st = 0;
            mfmcb2(&d, &n, block.data(), &d, from, c.data(), to, &st);
            EXPECT_EQ(st, 0);
        }
        const int32_t crb = curve(3, c, 0.0, 1.0, reversed ? -1 : 1);
        return composite({t0, t1}, {crb});
    }
};

inline void expect_vector(const double* v, const std::array<double, 3>& expected, double tol,
                          const char* what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(near(v[i], expected[i], tol)) << what << " component " << i;
}

} // namespace qrk::test
