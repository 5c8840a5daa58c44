// Small geometric helpers against closed forms: projections, inverses, line and plane
// intersections, bisectors, the segment test, curve projection and patch sizes.
#include "composite/geometric_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "eval/eval_fixture.h"

namespace qrk::test {
namespace {

using V = std::array<double, 3>;

// Compares small vector and matrix routines with answers worked out by hand. The routines take raw
// pointers and hand results back through output arguments, so a test fills arrays, calls, then
// reads the outputs. Where a routine reports a status, the variable starts at 9, which matches no
// expected code and so exposes a call that leaves it unwritten. Outputs are reused from call to
// call within a test, so a later check may rely on what an earlier call left there.
class GeometricHelpersTest : public EvalTest {};

TEST_F(GeometricHelpersTest, ProjectionsOntoAPlane) {
    // The plane is z = 2. With (a - p) . n = 5, p moves five units along n from z = -3 to z = 2,
    // keeping x and y.
    const V n{0, 0, 1}, a{0, 0, 2}, p{1, 2, -3};
    V q{}, r{};
    spjptp(n.data(), a.data(), p.data(), q.data());
    epjptp(n.data(), a.data(), p.data(), r.data());
    EXPECT_EQ(q, (V{1, 2, 2}));
    EXPECT_EQ(r, q);

    // Taking the part along n away from d leaves (1, 0, 0).
    const V d{1, 0, 1};
    V dir{}, at{};
    int32_t st = 9;
    spptpn(n.data(), a.data(), d.data(), p.data(), dir.data(), at.data(), &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(at, (V{1, 2, 2}));
    EXPECT_TRUE(near(dir[0], 1.0, 1e-15));
    // A direction parallel to the normal has no part in the plane, so the status is -1 and dir is
    // cleared, overwriting the previous result.
    const V along{0, 0, 5};
    spptpn(n.data(), a.data(), along.data(), p.data(), dir.data(), at.data(), &st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(dir, (V{0, 0, 0}));
}

TEST_F(GeometricHelpersTest, SegmentTest) {
    // The length of d is 2, not 1. Counted in multiples of d, the point at x = 3.1 would lie at
    // 1.55 and pass for l = 3, so the expected 0 means l is a true length.
    const V a{0, 0, 0}, d{2, 0, 0}, zero{0, 0, 0};
    const double l = 3, eps = 1e-9;
    // The first point is off the line by y = 1 and still counts: only its projection matters, and
    // x = 3 shows that the far end is included.
    const V end{3, 1, 0}, beyond{3.1, 0, 0}, before{-0.1, 0, 0};
    EXPECT_EQ(sdtpjd(a.data(), end.data(), d.data(), &l, &eps), 1);
    EXPECT_EQ(sdtpjd(a.data(), beyond.data(), d.data(), &l, &eps), 0);
    EXPECT_EQ(sdtpjd(a.data(), before.data(), d.data(), &l, &eps), 0);
    EXPECT_EQ(sdtpjd(a.data(), end.data(), zero.data(), &l, &eps), 0);
}

TEST_F(GeometricHelpersTest, AffineInverses) {
    const std::array<double, 4> identity2{1, 0, 0, 1};
    const std::array<double, 2> t2{1, 2};
    std::array<double, 4> m{};
    std::array<double, 2> t{};
    int32_t st = 9;
    sinv2d(identity2.data(), t2.data(), m.data(), t.data(), &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(m, identity2);
    EXPECT_EQ(t, (std::array<double, 2>{-1, -2}));
    // The determinant is 1 * 4 - 2 * 2 = 0. The translation held (-1, -2) from the call above, so
    // the zeros checked below are written on failure too.
    const std::array<double, 4> singular{1, 2, 2, 4};
    sinv2d(singular.data(), t2.data(), m.data(), t.data(), &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(m, identity2);
    EXPECT_EQ(t, (std::array<double, 2>{0, 0}));

    // x -> M x + T composed with its inverse gives the identity.
    const std::array<double, 9> m3{2, 0, 1, 1, 3, 0, 0, 1, 4}; // columns
    const V t3{1, -2, 5};
    std::array<double, 9> mi{};
    V ti{};
    sinv3d(m3.data(), t3.data(), mi.data(), ti.data(), &st);
    ASSERT_EQ(st, 0);
    const V x{0.3, -1.2, 2.0};
    V y{}, back{};
    // The matrix is not symmetric, so an inverse with rows and columns exchanged would fail the
    // round trip. Here y is (0.4, -3.6, 13.3).
    for (int r = 0; r < 3; ++r) {
        y[r] = t3[r];
        for (int c = 0; c < 3; ++c)
            y[r] += m3[r + 3 * c] * x[c];
    }
    for (int r = 0; r < 3; ++r) {
        back[r] = ti[r];
        for (int c = 0; c < 3; ++c)
            back[r] += mi[r + 3 * c] * y[c];
        EXPECT_TRUE(near(back[r], x[r], 1e-14));
    }
    // The second column is twice the first, so no inverse exists and the identity replaces the
    // inverse left in mi.
    const std::array<double, 9> flat{1, 2, 3, 2, 4, 6, 0, 1, 1};
    sinv3d(flat.data(), t3.data(), mi.data(), ti.data(), &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(mi, (std::array<double, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST_F(GeometricHelpersTest, LineIntersections) {
    struct Case {
        V d1, p1, d2, p2;
        int32_t status;
        V point;
    };
    // Directions need not be unit vectors nor point the same way. A shared given point yields
    // status 0 even when the lines are parallel, as the second row shows, whereas coincident lines
    // given by different points yield -3.
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {3, -2, 0}, 0, {3, 0, 0}},
        {{1, 0, 0}, {1, 1, 1}, {5, 0, 0}, {1, 1, 1}, 0, {1, 1, 1}},   // same point, parallel
        {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -1, {0, 0, 0}},  // parallel distinct
        {{1, 0, 0}, {0, 0, 0}, {-2, 0, 0}, {4, 0, 0}, -3, {0, 0, 0}}, // the same line
        {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, -2, {0, 0, 0}},  // skew
        {{1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, 0, {0, 0, 0}},   // P1 on line 2
        {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -4, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Starting from 9 shows that the failing cases also write the point, as zeros.
        V i{9, 9, 9};
        int32_t st = 9;
        sintdr(c.d1.data(), c.p1.data(), c.d2.data(), c.p2.data(), i.data(), &st);
        EXPECT_EQ(st, c.status) << c.p2[0] << "," << c.p2[1] << "," << c.p2[2];
        for (int e = 0; e < 3; ++e)
            EXPECT_TRUE(near(i[e], c.point[e], 1e-12));
    }
}

TEST_F(GeometricHelpersTest, BisectorsAndPlaneIntersection) {
    const V x{1, 0, 0}, y{0, 1, 0}, o{0, 0, 0};
    V dir{}, at{};
    int32_t st = 9;
    smeddr(x.data(), o.data(), y.data(), o.data(), dir.data(), at.data(), &st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(near(dir[0], 1 / std::sqrt(2.0), 1e-15));
    EXPECT_TRUE(near(dir[1], 1 / std::sqrt(2.0), 1e-15));
    EXPECT_EQ(at, o);
    // The parallel lines y = 0 and y = 2 have the line y = 1 midway, and the returned point is the
    // middle of the two given points.
    const V up{0, 2, 0};
    smeddr(x.data(), o.data(), x.data(), up.data(), dir.data(), at.data(), &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(at, (V{0, 1, 0}));
    EXPECT_EQ(dir, x);
    // Raising the second line to z = 1 makes the pair skew, hence -1; two descriptions of one line
    // give -2 further down.
    const V z1{0, 0, 1};
    smeddr(x.data(), o.data(), y.data(), z1.data(), dir.data(), at.data(), &st);
    EXPECT_EQ(st, -1);
    const V far{7, 0, 0};
    smeddr(x.data(), o.data(), x.data(), far.data(), dir.data(), at.data(), &st);
    EXPECT_EQ(st, -2);

    // The planes are z = 0 and x = 0. The direction is nz x nx = (0, 1, 0), so its sign depends on
    // the order of the planes. The point may slide along y, which is why only x and z are checked.
    const V nz{0, 0, 1}, nx{1, 0, 0}, a1{3, 4, 0}, a2{0, 5, 6};
    sintpl(nz.data(), a1.data(), nx.data(), a2.data(), dir.data(), at.data(), &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(dir, (V{0, 1, 0}));
    EXPECT_TRUE(near(at[0], 0, 1e-15));
    EXPECT_TRUE(near(at[2], 0, 1e-15));
    sintpl(nz.data(), a1.data(), nz.data(), a2.data(), dir.data(), at.data(), &st);
    EXPECT_EQ(st, -1);
}

TEST_F(GeometricHelpersTest, ProjectionOntoACurve) {
    // The parabola (t, t^2) on [0, 1]; the foot from (0, 1) lies where
    // (t - 0) + (t^2 - 1) 2 t = 0, t^2 = 1/2.
    const int32_t d = 2, n = 3;
    // Coefficients go by rising power, one pair each: (0, 0), (1, 0), (0, 1).
    const std::vector<double> c{0, 0, 1, 0, 0, 1};
    const std::array<double, 2> p{0, 1};
    int32_t found = -1, st = 9;
    double distance = 0, t = 0;
    std::array<double, 2> foot{};
    scdpcu(&d, &n, c.data(), p.data(), &found, &distance, foot.data(), &t, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(found, 1);
    // The distance is stationary at the foot, so an error in t reaches it only squared; t
    // therefore has the looser bound.
    EXPECT_TRUE(near(t, std::sqrt(0.5), 1e-7));
    EXPECT_TRUE(near(distance, std::sqrt(0.5 + 0.25), 1e-9));
    // A point beyond the end has no foot on [0, 1].
    const std::array<double, 2> beyond{5, 0};
    // For (5, 0) the condition is t - 5 + 2 t^3 = 0, which is still -2 at t = 1, so it has no root
    // on the interval. That is a normal outcome with status 0.
    found = -1;
    scdpcu(&d, &n, c.data(), beyond.data(), &found, &distance, foot.data(), &t, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(found, 0);
}

TEST_F(GeometricHelpersTest, ParameterBoxAndSize) {
    // Two patches of the plane z = 0 scaled by 3 in x over the grid [0, 1, 2] x [0, 1].
    const int32_t left = patch(3, 2, 2, {0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t right = patch(3, 2, 2, {3, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t sca = grid({0, 1, 2}, {0, 1}, {left, right});
    std::array<double, 4> box{};
    double size = -1;
    int32_t level = 0, st = 9;
    // Level 0 fills the box alone and sets the size to 0, replacing the -1.
    msizeg(&sca, &level, box.data(), &size, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(box, (std::array<double, 4>{0, 2, 0, 1}));
    EXPECT_EQ(size, 0.0);
    level = 2;
    msizeg(&sca, &level, box.data(), &size, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(size, 12.0, 1e-12)); // twice the extent 6 in x
    level = 6;
    msizeg(&sca, &level, box.data(), &size, &st);
    EXPECT_EQ(st, 1);

    // The limits count, not the unit square: v runs to 2, so y spans 8 and the size is twice that.
    // Over the unit square it would be 8.
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0}, {0.5, 1, 0, 2});
    level = 1;
    msizeg(&car, &level, box.data(), &size, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(box, (std::array<double, 4>{0.5, 1, 0, 2}));
    EXPECT_TRUE(near(size, 16.0, 1e-12)); // y = 4 v over v in [0, 2]

    // Another kind leaves the box as passed.
    box = {7, 8, 9, 10};
    const int32_t lpr = parameters({0, 1});
    level = 0;
    msizeg(&lpr, &level, box.data(), &size, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(box, (std::array<double, 4>{7, 8, 9, 10}));
}

} // namespace
} // namespace qrk::test
