// A point against a volume with a cavity, by the planar path and by ray casting.
#include "distance/point_in_volume.h"

#include <gtest/gtest.h>

#include "composite/boxes.h"
#include "distance/distance_driver.h"
#include "distance/planar_envelope.h"
#include "pile/context_read.h"
#include "volume_fixture.h"

namespace qrk::test {
namespace {

using InVolumeTest = VolumeTest;

struct Position {
    int32_t pos, ienv;
};

Position classify(int32_t pt, int32_t vol, double tol = 1e-3, int32_t expected_status = 0) {
    Position r{9, 9};
    int32_t st = -1;
    viepv1(&pt, &vol, &tol, &r.pos, &r.ienv, &st);
    EXPECT_EQ(st, expected_status);
    return r;
}

TEST_F(InVolumeTest, BothPathsAgreeOnTheCubeWithACavity) {
    struct Case {
        P3 p;
        int32_t pos, ienv;
    } cases[] = {
        {{0.2, 0.2, 0.2}, -1, 0}, // in the material, both envelopes visited
        {{0.5, 0.5, 0.5}, 2, 2},  // in the cavity
        {{5.0, 5.0, 5.0}, 1, 1},  // far away: the box rejects it
        {{0.5, 0.5, 1.0}, 0, 1},  // on the top face
        {{2.0, 0.5, 1.0}, 1, 1},  // in the plane of the top face, outside it
        {{0.8, 0.3, 0.55}, -1, 0}, {{0.5, 0.5, 0.6}, 0, 2}, // on the cavity's top
    };
    for (const int32_t code : {1, 2}) {
        const int32_t vol = holed_cube(code);
        for (const Case& c : cases) {
            const Position r = classify(point3(c.p), vol);
            EXPECT_EQ(r.pos, c.pos) << code << ": " << c.p[0] << " " << c.p[1] << " " << c.p[2];
            EXPECT_EQ(r.ienv, c.ienv) << code << ": " << c.p[0] << " " << c.p[1] << " " << c.p[2];
        }
    }
}

TEST_F(InVolumeTest, OnTheTopFaceBothClassifiersNameIt) {
    const int32_t outer = box_envelope({0, 0, 0}, 1.0);
    const int32_t pt = point3({0.5, 0.5, 1.0});
    for (const bool planar : {true, false}) {
        double tol = 1e-3;
        int32_t res = 9, iface = 9, st = -1;
        if (planar)
            viepe2(&pt, &outer, &tol, &res, &iface, &st);
        else
            viepe1(&pt, &outer, &tol, &res, &iface, &st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(res, 0);
        EXPECT_EQ(iface, 2);
    }
}

TEST_F(InVolumeTest, NonConvexAndCurvedVolumes) {
    // The L-shaped prism: the ray crosses the top face in its arm, past the reentrant corner.
    const Position l = classify(point3({0.5, 1.5, 0.9}), l_prism());
    EXPECT_EQ(l.pos, -1);
    EXPECT_EQ(classify(point3({1.5, 1.5, 0.5}), l_prism()).pos, 1);
    // The bulging top reaches z = 1.0625 above the centre.
    const int32_t bulge = bulging_cube();
    EXPECT_EQ(classify(point3({0.5, 0.5, 1.05}), bulge).pos, -1);
    EXPECT_EQ(classify(point3({0.5, 0.5, 1.07}), bulge).pos, 1);
}

TEST_F(InVolumeTest, RaysMeetFacesOverTheirWholeDomain) {
    const int32_t general = l_prism(2);
    for (const P3& p : {P3{0.5, 1.5, 0.9}, P3{0.5, 1.5, 0.5}, P3{1.5, 0.5, 0.5}})
        EXPECT_EQ(classify(point3(p), general).pos, -1) << p[0] << " " << p[1] << " " << p[2];
    EXPECT_EQ(classify(point3({1.5, 1.5, 0.5}), general).pos, 1);
    const int32_t pt = point3({0.5, 1.5, 0.5});
    const double tols[2] = {1e-6, 1e-6}, dmax = -1.0;
    const int32_t iopt = 0, mode = 0;
    double dmin = -1.0;
    int32_t l1 = -1, l2 = -1, lc = -1, st = -1;
    vdsmg1(&general, &pt, tols, &dmax, &iopt, &mode, &dmin, &l1, &l2, &lc, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(dmin, 0.0);
}

TEST_F(InVolumeTest, ToleranceEmptyVolumeAndBox) {
    double ddspanul = 0.0;
    ASSERT_EQ(tol::read_real("DDSPANUL", &ddspanul), 0);
    for (const int32_t code : {1, 2}) {
        const int32_t vol = holed_cube(code);
        double tol = 0.0;
        const int32_t pt = point3({0.2, 0.2, 0.2});
        int32_t pos = 9, ienv = 9, st = -1;
        viepv1(&pt, &vol, &tol, &pos, &ienv, &st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(pos, -1);
        EXPECT_EQ(tol, ddspanul);
    }
    const Position empty = classify(point3({0, 0, 0}), volume_of(1, {}));
    EXPECT_EQ(empty.pos, 1);
    EXPECT_EQ(empty.ienv, 0);
    const int32_t vol = holed_cube(1);
    std::array<double, 6> box{};
    const int32_t mode = 1, type = 1;
    int32_t st = -1;
    vbtmg0(&vol, &mode, &type, box.data(), &st);
    ASSERT_EQ(st, 0);
    // The unit cube, within the box margin.
    for (int c = 0; c < 6; ++c)
        EXPECT_TRUE(near(box[c], c % 2, 1.5e-3)) << c;
    classify(0, vol, 1e-3, 1);
    EXPECT_TRUE(trace_holds("VIEPV1", 1));
}

} // namespace
} // namespace qrk::test
