// Basis around a normal, curvature of a block against closed forms, and the separated-block
// interval change checked by evaluation against the original patch.
#include "platform/math/shape_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/math/boxes.h"

namespace qrk::test {
namespace {

// Checks a basis built around a normal, the curvature of a curve block, and the change of a
// patch's parameter interval against formulas or direct evaluation. Blocks are flat arrays in the
// power basis, with the components of one coefficient side by side. The patch test chains three
// routines, each working on the previous one's output, and then evaluates the result beside the
// original patch. Statuses start at -99 where success is expected, so an unwritten one cannot pass
// as 0.
TEST(ShapeKernelsTest, BasisIsRightHandedAroundTheNormal) {
    for (const std::array<double, 3> n :
         {std::array<double, 3>{0, 0.6, 0.8}, {0, 0, -2}, {3, -1, 0.5}}) {
        const double tol = 1e-6;
        std::array<double, 9> b{};
        int32_t st = -99;
        scbase(n.data(), &tol, b.data(), &st);
        ASSERT_EQ(st, 0);
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(b[6 + i], n[i] / len, 1e-15);
        // The basis is three vectors in a row: b[3 * a + i] is component i of vector a, and the
        // third vector is the unit normal.
        auto dot = [&](int a, int c) {
            return b[3 * a] * b[3 * c] + b[3 * a + 1] * b[3 * c + 1] + b[3 * a + 2] * b[3 * c + 2];
        };
        for (int a = 0; a < 3; ++a)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(dot(a, c), a == c ? 1.0 : 0.0, 1e-15);
        // e1 x e2 = e3.
        EXPECT_NEAR(b[1] * b[5] - b[2] * b[4], b[6], 1e-15);
        EXPECT_NEAR(b[2] * b[3] - b[0] * b[5], b[7], 1e-15);
        EXPECT_NEAR(b[0] * b[4] - b[1] * b[3], b[8], 1e-15);
    }
    // Its length of 1e-9 is below the tolerance of 1e-6, too short to give a direction.
    const std::array<double, 3> tiny{1e-9, 0, 0};
    const double tol = 1e-6;
    std::array<double, 9> b{};
    int32_t st = 0;
    scbase(tiny.data(), &tol, b.data(), &st);
    EXPECT_EQ(st, 1);
}

TEST(ShapeKernelsTest, CurvatureOfParabolaAndDegenerateBlocks) {
    // (t, t^2, 0): k(t) = 2 / (1 + 4 t^2)^(3/2), speed sqrt(1 + 4 t^2).
    const std::vector<double> parabola{0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int32_t three = 3, n3 = 3;
    for (const double t : {0.0, 0.5, 1.0}) {
        double point[3], work[9], k = 0, r = 0, v = 0;
        int32_t st = -99;
        cvture(point, &three, &n3, parabola.data(), &t, work, &k, &r, &v, &st);
        ASSERT_EQ(st, 0);
        // At t = 0.5 the speed is sqrt(2), so the curvature is 2 / 2.828 = 0.707 and the radius,
        // its inverse, 1.414.
        const double s = std::sqrt(1 + 4 * t * t);
        EXPECT_NEAR(k, 2 / (s * s * s), 1e-14);
        EXPECT_NEAR(r, s * s * s / 2, 1e-13);
        EXPECT_NEAR(v, s, 1e-15);
        EXPECT_NEAR(point[1], t * t, 1e-15);
    }
    struct Case {
        int32_t dim, n;
        std::vector<double> block;
        double t;
        int32_t status;
    };
    // Status 3 refuses a dimension of 4 or a count of 22, and 4 a coefficient that is not a
    // number. point has room for three components, so dimension 4 has to be refused before
    // anything is written there.
    const std::vector<Case> cases{
        {2, 2, {0, 0, 1, 2}, 0.3, 2},       // a segment: no finite radius
        {2, 3, {0, 0, 0, 0, 1, 1}, 0.0, 1}, // (t^2, t^2): C' vanishes at 0
        {4, 2, {0, 0, 0, 0, 1, 1, 1, 1}, 0.0, 3},
        {2, 22, std::vector<double>(44, 1.0), 0.0, 3},
        {2, 2, {0, 0, NAN, 1}, 0.0, 4},
    };
    for (const Case& c : cases) {
        double point[3], work[9], k = 0, r = 0, v = 0;
        int32_t st = -99;
        cvture(point, &c.dim, &c.n, c.block.data(), &c.t, work, &k, &r, &v, &st);
        EXPECT_EQ(st, c.status) << c.dim << " " << c.n;
    }
}

TEST(ShapeKernelsTest, SeparatedBlockOverTheSquareRunsTheDomain) {
    // A 3 x 2 patch of dimension 3, re-expressed from (0.2, 0.6, 0.1, 0.9) onto [-1, 1]^2.
    const int32_t nu = 3, nv = 2, d = 3;
    std::vector<double> c(d * nu * nv);
    // Gives 18 distinct values off a straight line, such as 1.0, -0.7 and, at i = 4, 2.2, so
    // swapped indices change the evaluated sums.
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = 0.3 * static_cast<double>(i) - 1.0 + (i % 4 == 0 ? 2.0 : 0.0);
    // Component e varies fastest, then the power of u, then the power of v.
    auto eval = [&](const std::vector<double>& b, double u, double v, int e) {
        double sum = 0.0;
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i)
                sum += b[e + 3 * (i + nu * j)] * std::pow(u, i) * std::pow(v, j);
        return sum;
    };
    std::vector<double> sep(c.size()), work(c.size()), out(c.size());
    const int32_t forward = 1;
    int32_t st = -99;
    mfmca5(&forward, &d, &nu, &nv, c.data(), &nu, &nv, sep.data(), &st);
    ASSERT_EQ(st, 0);
    const double domain[4] = {0.2, 0.6, 0.1, 0.9}, square[4] = {-1, 1, -1, 1};
    // Rewrites sep in place, so it must follow mfmca5 and precede mpclgd, which takes degrees
    // rather than counts and puts the result in the layout eval reads.
    mfmca7(&nu, &nv, &d, sep.data(), domain, square, &st);
    ASSERT_EQ(st, 0);
    const int32_t du = nu - 1, dv = nv - 1;
    mpclgd(&du, &dv, sep.data(), work.data(), out.data());
    // The half-widths are 0.2 and 0.4, so s = 0.25 corresponds to u = 0.2 + 1.25 * 0.2 = 0.45 and
    // r = 0.5 to v = 0.1 + 1.5 * 0.4 = 0.7.
    for (const double s : {-1.0, 0.25, 1.0})
        for (const double r : {-1.0, 0.5})
            for (int e = 0; e < 3; ++e)
                EXPECT_NEAR(eval(out, s, r, e),
                            eval(c, 0.2 + (s + 1) * 0.2, 0.1 + (r + 1) * 0.4, e), 1e-13);
    // A u range of zero width cannot be mapped onto [-1, 1].
    const double empty[4] = {0.2, 0.2, 0.1, 0.9};
    mfmca7(&nu, &nv, &d, sep.data(), empty, square, &st);
    EXPECT_EQ(st, 1);
}

} // namespace
} // namespace qrk::test
