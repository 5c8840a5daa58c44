// Merging of solutions along an arc of a curve operand, and the squared-length polynomial.
#include "distance/arc_merging.h"

#include <gtest/gtest.h>

#include <cmath>

#include "solutions_fixture.h"

namespace qrk::test {
namespace {

class ArcMergingTest : public SolutionsTest {
  protected:
    // Runs vdsmg1f on the solutions (p1 on e1, p2 on e2, codes) and keeps the result lists.
    int32_t merge(int32_t e1, int32_t e2, const std::vector<int32_t>& p1,
                  const std::vector<int32_t>& p2, const std::vector<int32_t>& codes) {
        lists_ = {list(p1), list(p2), list(codes)};
        given_ = lists_;
        const std::array<double, 2> tol{1e-3, 1e-3};
        int32_t st = -1;
        vdsmg1f(&e1, &e2, tol.data(), &lists_[0], &lists_[1], &lists_[2], &st);
        for (int l = 0; l < 3; ++l)
            out_[l] = members(lists_[l]);
        return st;
    }
    // A point of a curve operand: its coordinates at t with its image on the operand.
    int32_t on(int32_t operand, int32_t crb, double t, const std::vector<int32_t>& levels = {}) {
        const std::vector<double> x = curve_at(crb, t);
        return pnt_on(x, img(operand, levels, {t}));
    }
    std::array<int32_t, 3> lists_{}, given_{};
    std::array<std::vector<int32_t>, 3> out_;
};

TEST_F(ArcMergingTest, SquaredLengthPolynomial) {
    const int32_t dim = 2, n = 2;
    const std::array<double, 4> c{1, 0, 0, 1}; // the plane curve (1, t)
    std::array<double, 3> out{};
    int32_t nout = 3;
    mtlen2(&dim, &n, c.data(), &nout, out.data());
    EXPECT_EQ(nout, 3);
    EXPECT_EQ(out, (std::array<double, 3>{1, 0, 1}));
    nout = 0;
    mtlen2(&dim, &n, c.data(), &nout, out.data());
    EXPECT_EQ(nout, 3);
    nout = 2;
    mtlen2(&dim, &n, c.data(), &nout, out.data());
    EXPECT_EQ(nout, -1);
}

TEST_F(ArcMergingTest, ArcAtConstantDistanceMergesABulgeDoesNot) {
    // A cubic 30 degree arc of the unit circle about c, in a tilted plane (within 1e-6 of it).
    const double h = M_PI / 6, k = 4.0 / 3.0 * std::tan(h / 4);
    const P3 c{1, 2, 3}, e1{0, 1 / std::sqrt(2.0), 1 / std::sqrt(2.0)}, e2{1, 0, 0};
    const auto at = [&](double x, double y) {
        return P3{c[0] + x * e1[0] + y * e2[0], c[1] + x * e1[1] + y * e2[1],
                  c[2] + x * e1[2] + y * e2[2]};
    };
    const std::array<P3, 4> b{at(1, 0), at(1, k),
                              at(std::cos(h) + k * std::sin(h), std::sin(h) - k * std::cos(h)),
                              at(std::cos(h), std::sin(h))};
    std::vector<double> coef(12);
    for (int e = 0; e < 3; ++e) {
        coef[e] = b[0][e];
        coef[3 + e] = 3 * (b[1][e] - b[0][e]);
        coef[6 + e] = 3 * (b[0][e] - 2 * b[1][e] + b[2][e]);
        coef[9 + e] = b[3][e] - b[0][e] + 3 * (b[1][e] - b[2][e]);
    }
    const int32_t arc = curve(3, coef, 0.0, 1.0);
    const int32_t centre = pnt({c[0], c[1], c[2]});
    const int32_t point_operand = pnt({c[0], c[1], c[2]});
    ASSERT_EQ(merge(arc, point_operand, {on(arc, arc, 0.1), on(arc, arc, 0.85)}, {centre, centre},
                    {1, 2}),
              0);
    EXPECT_EQ(out_[0].size(), 1u);
    EXPECT_EQ(out_[2], std::vector<int32_t>{2});

    // A quadratic through (1, 0) and (0, 1) bulging to radius 1.2 between them.
    const int32_t bulge = curve(3, {1, 0, 0, 0.4, 2.4, 0, -1.4, -1.4, 0}, 0.0, 1.0);
    const int32_t origin = pnt({0, 0, 0});
    ASSERT_EQ(merge(bulge, pnt({0, 0, 0}), {on(bulge, bulge, 0.0), on(bulge, bulge, 1.0)},
                    {origin, origin}, {1, 1}),
              0);
    EXPECT_EQ(out_[0].size(), 2u);
}

TEST_F(ArcMergingTest, CompositeCurvesMergeOnlyOverNeighbouringConstituents) {
    // (0,0,0)-(1,0,0), then the reversed (2,0,0) - s (1,0,0), then (2,0,0)-(2,1,0).
    const int32_t c1 = line({0, 0, 0}, {1, 0, 0});
    const int32_t c2 = line({2, 0, 0}, {-1, 0, 0}, 0.0, 1.0, -1);
    const int32_t c3 = line({2, 0, 0}, {0, 1, 0});
    const int32_t scr = composite({0, 1, 2, 3}, {c1, c2, c3});
    const int32_t p = pnt({1, 0.5, 0});
    const int32_t other = pnt({1, 0.5, 0});
    // s = 0.9 on constituents 1 and 2: the arc through the joint at (1, 0, 0) stays within
    // |P - (0.9, 0, 0)| = |P - (1.1, 0, 0)|; the wrong interval would reach (2, 0, 0).
    ASSERT_EQ(merge(scr, other, {on(scr, c1, 0.9, {1}), on(scr, c2, 0.9, {2})}, {p, p}, {1, 3}), 0);
    EXPECT_EQ(out_[0].size(), 1u);
    EXPECT_EQ(out_[2], std::vector<int32_t>{3});
    // The same on the other operand's side, the curve as operand 2.
    ASSERT_EQ(merge(other, scr, {p, p}, {on(scr, c1, 0.9, {1}), on(scr, c2, 0.9, {2})}, {2, 1}), 0);
    EXPECT_EQ(out_[1].size(), 1u);
    EXPECT_EQ(out_[2], std::vector<int32_t>{2});
    // Constituents 1 and 3 are never merged, even at the same distance.
    const int32_t q = pnt({1.5, 0.5, 0});
    ASSERT_EQ(merge(scr, other, {on(scr, c1, 1.0, {1}), on(scr, c3, 0.0, {3})}, {q, q}, {1, 1}), 0);
    EXPECT_EQ(out_[0].size(), 2u);
}

TEST_F(ArcMergingTest, ListsLeftAloneWhenNothingToMergeOrAPieceTooLarge) {
    const int32_t arc = line({0, 0, 0}, {1, 0, 0});
    const int32_t p = pnt({0.5, 1, 0});
    ASSERT_EQ(merge(arc, p, {on(arc, arc, 0.5)}, {p}, {1}), 0);
    EXPECT_EQ(lists_, given_);
    const int32_t a = pnt({0, 0, 0}), b = pnt({1, 0, 0});
    ASSERT_EQ(merge(a, b, {a, a}, {b, b}, {1, 1}), 0);
    EXPECT_EQ(lists_, given_);
    // A piece of four dimensions exceeds the work arrays: status 1, the lists kept.
    const int32_t wide = curve(4, {0, 0, 0, 0, 1, 0, 0, 0}, 0.0, 1.0);
    const int32_t w = pnt({0.5, 1, 0, 0});
    const auto at = [&](double t) { return pnt_on({t, 0, 0, 0}, img(wide, {}, {t})); };
    EXPECT_EQ(merge(wide, w, {at(0.2), at(0.4)}, {w, w}, {1, 1}), 1);
    EXPECT_EQ(lists_, given_);
}

} // namespace
} // namespace qrk::test
