// A point against a planar envelope: face planes, the face test and the crossing parity.
#include "distance/planar_envelope.h"

#include <gtest/gtest.h>

#include <cmath>

#include "distance/distance_driver.h"
#include "volume_fixture.h"

namespace qrk::test {
namespace {

using PlanarTest = VolumeTest;

TEST_F(PlanarTest, PlaneOfATiltedFace) {
    // The square spanned by (1, 0, 1) and (0, 2, 0) from (1, 1, 1): normal (-1, 0, 1) / sqrt 2.
    const FacePlane f = plane({1, 1, 1}, {1, 0, 1}, {0, 2, 0});
    const int32_t fac = face(f, {loop(f, square(0, 1, 0, 1))});
    std::array<double, 3> n{}, p0{};
    int32_t st = -1;
    viepl0(&fac, n.data(), p0.data(), &st);
    ASSERT_EQ(st, 0);
    const double r = 1.0 / std::sqrt(2.0);
    const double sign = n[2] > 0 ? 1.0 : -1.0;
    EXPECT_TRUE(near(sign * n[0], -r, 1e-12));
    EXPECT_TRUE(near(n[1], 0.0, 1e-12));
    EXPECT_TRUE(near(sign * n[2], r, 1e-12));
    // The point lies in the plane: (p0 - origin) . n = 0.
    EXPECT_TRUE(near((p0[0] - 1) * n[0] + (p0[1] - 1) * n[1] + (p0[2] - 1) * n[2], 0.0, 1e-12));
    const int32_t zero = 0;
    viepl0(&zero, n.data(), p0.data(), &st);
    EXPECT_EQ(st, 1);
}

TEST_F(PlanarTest, FaceTestOnHolesEdgesAndANonConvexLoop) {
    const int32_t holed = holed_face();
    const FacePlane f = plane({0, 0, 2}, {1, 0, 0}, {0, 1, 0});
    const int32_t ell = face(f, {loop(f, {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}})});
    struct Case {
        int32_t face;
        std::array<double, 3> q;
        int32_t res, loop;
    } cases[] = {
        {holed, {0.2, 0.7, 0}, -1, 0}, {holed, {0.5, 0.5, 0}, 2, 2}, // in the hole
        {holed, {1.5, 0.5, 0}, 1, 1},                                // outside the outer loop
        {holed, {1.0, 0.3, 0}, 0, 1},                                // on an outer edge
        {holed, {0.4, 0.5, 0}, 0, 2},                                // on a hole edge
        {ell, {0.5, 1.5, 2}, -1, 0}, // in the arm of the L, beyond its reentrant corner
        {ell, {1.5, 0.5, 2}, -1, 0},   {ell, {1.5, 1.5, 2}, 1, 1}, // in the notch
        {ell, {1.0, 1.0, 2}, 0, 1},                                // the reentrant corner
    };
    for (const Case& c : cases) {
        int32_t res = 9, loop = 9, st = -1;
        viepf2(c.q.data(), &c.face, &res, &loop, &st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(res, c.res) << c.q[0] << " " << c.q[1];
        EXPECT_EQ(loop, c.loop) << c.q[0] << " " << c.q[1];
    }
}

TEST_F(PlanarTest, CrossingParityAndThePointOnAFace) {
    int32_t local = box_envelope({0, 0, 0}, 1.0);
    const int32_t env = volume_of(1, {local});
    int32_t envelope = 0;
    ASSERT_EQ(pile::read_constituents(env, 1, 1, &envelope), 0);
    struct Case {
        P3 p;
        int32_t res, iface;
    } cases[] = {
        {{0.5, 0.5, 0.5}, -1, 0},   {{3.0, 0.5, 0.5}, 1, 0}, // the ray leaves the cube behind it
        {{-1.0, 5.0, 0.5}, 1, 0},                            // the ray misses every face
        {{0.5, 0.5, 1.0}, 0, 2}, // on the top face, the second of the envelope
        {{2.0, 0.5, 1.0}, 1, 0}, // in the top face's plane, outside it
        {{0.3, 0.0004, 0.6}, 0, 3},
    };
    for (const Case& c : cases) {
        const int32_t pt = point3(c.p);
        double tol = 1e-3;
        int32_t res = 9, iface = 9, st = -1;
        viepe2(&pt, &envelope, &tol, &res, &iface, &st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(res, c.res) << c.p[0] << " " << c.p[1] << " " << c.p[2];
        EXPECT_EQ(iface, c.iface) << c.p[0] << " " << c.p[1] << " " << c.p[2];
    }
    const int32_t flat_point = point3({0.5, 0.5, 0.5});
    const std::vector<double> xy{0.5, 0.5};
    const int32_t two = 2;
    int32_t plane_point = 0, st = 0, res = 0, iface = 0;
    vwrept(&two, xy.data(), &plane_point, &st);
    double tol = 1e-3;
    viepe2(&plane_point, &envelope, &tol, &res, &iface, &st);
    EXPECT_EQ(st, 3);
    const int32_t zero = 0;
    viepe2(&flat_point, &zero, &tol, &res, &iface, &st);
    EXPECT_EQ(st, 1);
    EXPECT_TRUE(trace_holds("VIEPE2", 1));
}

TEST_F(PlanarTest, ARayAlmostParallelToAFaceItCrossesIsTurned) {
    // The first ray D = (cos a, sin a, a), a = 0.2; the slab's top normal n has n . D = 0.005, and
    // its sides e1, e2 put D's run along the top on the diagonal, so that the ray from 0.01 below
    // the top meets the top inside it.
    const double a = 0.20000000298023224;
    const P3 d{std::cos(a), std::sin(a), a};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const P3 u{d[0] / length, d[1] / length, d[2] / length};
    const auto cross = [](const P3& x, const P3& y) {
        return P3{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    };
    const auto unit = [](const P3& x) {
        const double l = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
        return P3{x[0] / l, x[1] / l, x[2] / l};
    };
    const P3 w = unit(cross(u, {0, 0, 1}));
    const double alpha = 0.005 / length, beta = std::sqrt(1.0 - alpha * alpha);
    const P3 n{alpha * u[0] + beta * w[0], alpha * u[1] + beta * w[1], alpha * u[2] + beta * w[2]};
    const P3 run = unit(cross(n, cross(u, n))), side = cross(n, run);
    const P3 e1 = unit({run[0] + side[0], run[1] + side[1], run[2] + side[2]});
    const P3 e2 = cross(n, e1);
    const auto scaled = [](const P3& x, double s) { return P3{s * x[0], s * x[1], s * x[2]}; };
    const P3 o{0, 0, 0}, sa = scaled(e1, 4), sb = scaled(e2, 4), sc = n;
    const auto plus = [](const P3& x, const P3& y) {
        return P3{x[0] + y[0], x[1] + y[1], x[2] + y[2]};
    };
    const std::vector<FacePlane> planes{plane(o, sb, sa),  plane(sc, sa, sb), plane(o, sa, sc),
                                        plane(sb, sc, sa), plane(o, sc, sb),  plane(sa, sb, sc)};
    std::vector<int32_t> locals;
    for (const FacePlane& f : planes) {
        int32_t lf = 0;
        face(f, {loop(f, square(0, 1, 0, 1))}, 1, &lf);
        locals.push_back(lf);
    }
    int32_t le = 0;
    const int32_t env = envelope_of(locals, &le);
    const int32_t vol = volume_of(1, {le});
    const int32_t pt = point3(plus(plus(scaled(e1, 2), scaled(e2, 2)), scaled(n, 0.99)));
    double tol = 1e-3;
    int32_t res = 9, iface = 9, st = -1;
    viepe2(&pt, &env, &tol, &res, &iface, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(res, -1);
    const double tols[2] = {1e-6, 1e-6}, dmax = -1.0;
    const int32_t iopt = 0, mode = 0;
    double dmin = -1.0;
    int32_t l1 = -1, l2 = -1, lc = -1;
    vdsmg1(&vol, &pt, tols, &dmax, &iopt, &mode, &dmin, &l1, &l2, &lc, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(dmin, 0.0);
}

} // namespace
} // namespace qrk::test
