// Boxes of the mathematics layer: extreme boxes against closed forms, control polygons and nets
// against their Bernstein values, the patch restriction against evaluation.
#include "platform/math/boxes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/math/patch_blocks.h"

namespace {

// Bounds curves and patches in two ways and compares the results with known extents. The extreme
// box follows the curve itself and is widened by a tolerance, while the control polygon or net
// gives a box that encloses but may be larger. For the patch, the steps build on each other:
// restrict to a subrange, rearrange the coefficients, form the net, rearrange back, then take the
// box. Boxes hold a minimum and a maximum for one component after the other.
TEST(MathBoxes, ExtremeBoxOfAParabolaIsTight) {
    // (t, 4 t (1 - t)) over [0, 1]: y peaks at 1 for t = 0.5.
    const int32_t d = 2, n = 3;
    const std::vector<double> c{0, 0, 1, 4, 0, -4};
    const std::vector<double> limits{0, 1};
    const double tol = 1e-6;
    std::vector<double> box(4, 0.0);
    int32_t st = -1;
    mbtcb1(&d, &n, c.data(), &d, limits.data(), &tol, box.data(), &st);
    ASSERT_EQ(st, 0);
    // The tolerance is added outside the true extent, so 0 becomes -1e-6 and 1 becomes 1 + 1e-6.
    EXPECT_NEAR(box[0], -1e-6, 1e-15);
    EXPECT_NEAR(box[1], 1 + 1e-6, 1e-15);
    EXPECT_NEAR(box[2], -1e-6, 1e-15);
    EXPECT_NEAR(box[3], 1 + 1e-6, 1e-12);
    const std::vector<double> reversed{1, 0};
    mbtcb1(&d, &n, c.data(), &d, reversed.data(), &tol, box.data(), &st);
    EXPECT_EQ(st, 1);
}

TEST(MathBoxes, ControlPolygonAndItsBox) {
    // The same parabola: control points (0, 0), (0.5, 2), (1, 0).
    const int32_t d = 2, n = 3, mode = 1;
    const std::vector<double> c{0, 0, 1, 4, 0, -4};
    std::vector<double> poles(6, 0.0), box(4, 0.0);
    int32_t st = -1;
    cpolyg(&d, &d, &n, c.data(), poles.data(), &st);
    ASSERT_EQ(st, 0);
    // The poles are c0, c0 + c1 / 2 and c0 + c1 + c2; these values are exact in binary, so plain
    // equality holds.
    EXPECT_EQ(poles, (std::vector<double>{0, 0, 0.5, 2, 1, 0}));
    mblbe0(poles.data(), &d, &n, &mode, box.data(), &st);
    ASSERT_EQ(st, 0);
    // The middle pole lifts the y range to 2, although the curve peaks at 1.
    EXPECT_EQ(box, (std::vector<double>{0, 1, 0, 2}));
    const int32_t bad_mode = 3;
    mblbe0(poles.data(), &d, &n, &bad_mode, box.data(), &st);
    EXPECT_EQ(st, 1);
}

TEST(MathBoxes, RestrictedPatchNetEnclosesThePatch) {
    // S(u, v) = (u, v, u^2 v^2 - u v) restricted to [0.5, 2] x [-1, 1].
    const int32_t nu = 3, nv = 3, d = 3;
    std::vector<double> c(27, 0.0);
    // The component runs fastest, then the power of u, then the power of v.
    const auto at = [](int e, int i, int j) { return e + 3 * (i + 3 * j); };
    c[at(0, 1, 0)] = 1;
    c[at(1, 0, 1)] = 1;
    c[at(2, 2, 2)] = 1;
    c[at(2, 1, 1)] = -1;
    const double u0 = 0.5, u1 = 2, v0 = -1, v1 = 1;
    std::vector<double> r(27, 0.0), sep(27, 0.0), net(27, 0.0), back(27, 0.0);
    int32_t st = -1;
    mcar61(&nu, &nu, &nv, c.data(), &u0, &u1, &v0, &v1, r.data(), &st);
    ASSERT_EQ(st, 0);
    for (double s : {0.0, 0.4, 1.0})
        for (double t : {0.0, 0.7, 1.0}) {
            std::array<double, 3> p{}, q{};
            // The restricted patch runs over [0, 1] in both directions, so (s, t) there must meet
            // (u, v) on the original.
            const double u = u0 + s * (u1 - u0), v = v0 + t * (v1 - v0);
            mpoca2(&d, &nu, &nv, c.data(), &d, &nu, &nv, &u, &v, p.data());
            mpoca2(&d, &nu, &nv, r.data(), &d, &nu, &nv, &s, &t, q.data());
            for (int e = 0; e < 3; ++e)
                EXPECT_NEAR(p[e], q[e], 1e-13);
        }
    const int32_t forward = 1, backward = -1, mode = 2;
    mfmca5(&forward, &d, &nu, &nv, r.data(), &nu, &nv, sep.data(), &st);
    ASSERT_EQ(st, 0);
    mbbpy2(&nu, &nv, &d, sep.data(), &nu, &nv, net.data(), &st);
    ASSERT_EQ(st, 0);
    mfmca5(&backward, &d, &nu, &nv, net.data(), &nu, &nv, back.data(), &st);
    ASSERT_EQ(st, 0);
    std::vector<double> box(6, 0.0);
    mblbe1(&nu, &nv, back.data(), &d, &nu, &nv, &mode, box.data(), &st);
    ASSERT_EQ(st, 0);
    // The first component is linear in u, so its box is exactly the range [0.5, 2].
    EXPECT_EQ(box[0], 0.5);
    EXPECT_EQ(box[1], 2.0);
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            const double u = u0 + (u1 - u0) * i / 20.0, v = v0 + (v1 - v0) * j / 20.0;
            const double z = u * u * v * v - u * v;
            EXPECT_LE(box[4], z + 1e-13);
            EXPECT_GE(box[5], z - 1e-13);
        }
    // Corners of the net are the patch's corners.
    EXPECT_NEAR(back[at(2, 2, 2)], 4 - 2, 1e-13);

    const int32_t zero = 0;
    mfmca5(&zero, &d, &nu, &nv, r.data(), &nu, &nv, sep.data(), &st);
    EXPECT_EQ(st, 1);
}

} // namespace
