// After a mark release, with or without the flush, the routines that keep a memo keyed by pile
// labels read the new record that took a freed label: the equation comparison, the Newton
// projection onto a grid and the point-curve distance.
#include <array>
#include <cmath>
#include <vector>

#include "distance/pair_fixture.h"
#include "distance/point_pairs.h"
#include "eval/equation_comparison.h"
#include "eval/flush.h"
#include "eval/grid_projection.h"
#include "pile/marks.h"

namespace qrk::test {
namespace {

class MemoReleaseTest : public PairTest {
  protected:
    // Everything is tilted by a turn about z then about x, which changes no distance.
    P3 turn(const P3& q) const {
        const double a = 0.6, b = -0.4;
        const P3 z{std::cos(a) * q[0] - std::sin(a) * q[1], std::sin(a) * q[0] + std::cos(a) * q[1],
                   q[2]};
        return {z[0], std::cos(b) * z[1] - std::sin(b) * z[2],
                std::sin(b) * z[1] + std::cos(b) * z[2]};
    }
    std::vector<double> point_at(const P3& q) const {
        const P3 x = turn(q);
        return {x.begin(), x.end()};
    }
    std::vector<double> turned(const std::vector<P3>& columns) const {
        std::vector<double> c;
        for (const P3& q : columns) {
            const P3 x = turn(q);
            c.insert(c.end(), x.begin(), x.end());
        }
        return c;
    }
    // The parabola (t, k t^2, 0) as an equation.
    int32_t parabola_equation(double k) {
        return equation(3, turned({{0, 0, 0}, {1, 0, 0}, {0, k, 0}}));
    }
    // (u, v, c u^2) over [0, 2w] x [0, 1] in two patches on their own spans.
    int32_t trough(double w, double c) {
        const std::vector<double> q =
            turned({{0, 0, 0}, {1, 0, 0}, {0, 0, c}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}});
        const int32_t left = patch(3, 3, 2, q, {0, w, 0, 1});
        const int32_t right = patch(3, 3, 2, q, {w, 2 * w, 0, 1});
        return grid({0, w, 2 * w}, {0, 1}, {left, right});
    }
    P3 on_trough(double u, double v, double c, double h) const {
        const double n = std::sqrt(1 + 4 * c * c * u * u);
        return turn({u - h * 2 * c * u / n, v, c * u * u + h / n});
    }
    static int32_t same_equation(int32_t a, int32_t b) {
        const double tol = 1e-12;
        int32_t equal = -1, st = -1;
        smemeq(&a, &b, &tol, &equal, &st);
        EXPECT_EQ(st, 0);
        return equal;
    }
    static std::array<double, 2> foot(int32_t grid, std::array<double, 2> start, const P3& p) {
        const double tol = 1e-10;
        std::array<double, 2> uv{-9, -9};
        P3 s{};
        int32_t st = -9;
        mnewtx(start.data(), p.data(), &grid, &tol, uv.data(), s.data(), &st);
        EXPECT_EQ(st, 0);
        return uv;
    }
    double distance(int32_t point, int32_t curve) {
        const PairResult r = call(vdsu01, point, curve, 0);
        EXPECT_EQ(r.status, 0);
        return r.d;
    }
};

TEST_F(MemoReleaseTest, ANewRecordOnAFreedLabelIsReadAfresh) {
    const int32_t reference = parabola_equation(1.0);
    for (const bool flush : {false, true}) {
        ASSERT_EQ(pile::push_mark("RELEASE"), 0);
        const int32_t first = parabola_equation(1.0);
        EXPECT_EQ(same_equation(first, reference), 1);
        const int32_t grid = trough(1.0, 0.1);
        const std::array<double, 2> uv = foot(grid, {1.0, 0.5}, on_trough(1.5, 0.5, 0.1, 0.2));
        EXPECT_TRUE(near(uv[0], 1.5, 1e-9));
        // |(t, t^2) - (0, 1)| is least at t^2 = 1/2: sqrt(3)/2.
        const int32_t point = pnt(point_at({0, 1, 0}));
        const int32_t curve = this->curve(3, turned({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), -1, 1);
        EXPECT_TRUE(near(distance(point, curve), std::sqrt(3.0) / 2, 1e-9));

        ASSERT_EQ(pile::release_mark("RELEASE"), 0);
        if (flush) {
            int32_t st = -1;
            sidini(&st);
            ASSERT_EQ(st, 0);
        }
        // The same records again, in the same order and sizes, on other values.
        ASSERT_EQ(pile::push_mark("RELEASE"), 0);
        ASSERT_EQ(parabola_equation(2.0), first);
        EXPECT_EQ(same_equation(first, reference), 0) << flush;
        // The wider grid reaches u = 3, beyond the freed grid's box.
        ASSERT_EQ(trough(2.0, 0.05), grid);
        EXPECT_TRUE(near(foot(grid, {2.5, 0.5}, on_trough(3.0, 0.5, 0.05, 0.2))[0], 3.0, 1e-9))
            << flush;
        // |(t, 2 t^2) - (0, 2)|^2 = 4 t^4 - 7 t^2 + 4 is least at t^2 = 7/8: sqrt(15)/4; on the
        // reversed curve alike.
        ASSERT_EQ(pnt(point_at({0, 2, 0})), point);
        ASSERT_EQ(this->curve(3, turned({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}), -1, 1, -1), curve);
        EXPECT_TRUE(near(distance(point, curve), std::sqrt(15.0) / 4, 1e-9)) << flush;

        ASSERT_EQ(pile::release_mark("RELEASE"), 0);
    }
}

} // namespace
} // namespace qrk::test
