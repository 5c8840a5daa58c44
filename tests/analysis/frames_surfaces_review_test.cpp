// Darboux frames unchanged by a reversed constituent, the statuses of null and parallel
// directions in the frame derivatives, the two-slot patch cache of the surface frame, the
// sampling levels of a cubic measured against a plane, and the exported names of the analysis
// routines.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/curve_frames.h"
#include "analysis/deviation.h"
#include "analysis/frame_derivatives.h"
#include "analysis/surface_frames.h"
#include "analysis/weak_flag.h"
#include "frames_fixture.h"

namespace qrk::test {
namespace {

constexpr double tol9 = 1e-9;

class FramesSurfacesReviewTest : public FramesTest {
  protected:
    // The block run backwards over [0, 1] (dimension d).
    static std::vector<double> reversed(const std::vector<double>& block, int32_t d) {
        std::vector<double> c = block;
        const int32_t n = static_cast<int32_t>(block.size()) / d;
        const double from[2] = {0.0, 1.0}, to[2] = {1.0, 0.0};
        int32_t st = 0;
        mfmcb2(&d, &n, block.data(), &d, from, c.data(), to, &st);
        EXPECT_EQ(st, 0);
        return c;
    }
    // A limited patch (CAL) on the plane S(u, v) = (scale u, v, 0).
    int32_t plane_cal(double scale, int32_t* equation_out) {
        const std::vector<double> c{0, 0, 0, scale, 0, 0, 0, 1, 0, 0, 0, 0};
        const int32_t d = 3, nu = 2, nv = 2;
        const double a = 0.0, b = 1.0;
        int32_t eca = 0, cal = 0, st = 0;
        vwreca(&d, &nu, &nv, c.data(), &eca, &st);
        EXPECT_EQ(st, 0);
        vwrcal(&eca, &a, &b, &a, &b, &cal, &st);
        EXPECT_EQ(st, 0);
        *equation_out = eca;
        return cal;
    }
    // |Su| at (0.5, 0.5) from strmg2; label 0 only flushes.
    double u_length(int32_t label) {
        const int32_t request[3] = {1, 0, 0};
        const double uv[2] = {0.5, 0.5};
        double vectors[9], lengths[3] = {0, 0, 0};
        int32_t found[3] = {0, 0, 0}, st = -1;
        strmg2(&label, uv, request, &tol9, vectors, lengths, found, &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(found[0], label == 0 ? 0 : 1);
        return lengths[0];
    }
};

// The circle C(t) = 2 (cos(p + w t), sin(p + w t), 0) on the plane (u, v, 0), its image the same
// circle: e1 = T, e2 = z, e3 = T x z (outwards); de1 = -w (cos, sin, 0), de2 = 0, de3 = w T.
TEST_F(FramesSurfacesReviewTest, DarbouxFrameAndDerivativeUnchangedByAReversedConstituent) {
    const double p = 0.3, w = 1.5;
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const std::vector<double> block = helix_block(2.0, 0.0, p, w);
    std::vector<double> plane;
    for (int k = 0; k < 21; ++k) {
        plane.push_back(block[3 * k]);
        plane.push_back(block[3 * k + 1]);
    }
    for (bool back : {false, true}) {
        const int32_t crb = curve(3, back ? reversed(block, 3) : block, 0.0, 1.0, back ? -1 : 1);
        give_image(crb, back ? reversed(plane, 2) : plane, car);
        const int32_t scr = composite({0.0, 1.0}, {crb});
        for (double t : {0.2, 0.7}) {
            const double a = p + w * t, c = std::cos(a), s = std::sin(a);
            double point[3], frame[9], dframe[9];
            int32_t st = -1;
            sstrca(&scr, &t, &tol9, point, frame, &st);
            ASSERT_EQ(st, 0) << back;
            expect_vector(point, {2 * c, 2 * s, 0}, 1e-12, "point");
            expect_vector(frame, {-s, c, 0}, 1e-12, "e1");
            expect_vector(frame + 3, {0, 0, 1}, 1e-12, "e2");
            expect_vector(frame + 6, {c, s, 0}, 1e-12, "e3");
            sstdca(&scr, &t, &tol9, point, frame, dframe, &st);
            ASSERT_EQ(st, 0) << back;
            expect_vector(frame, {-s, c, 0}, 1e-12, "e1 of sstdca");
            expect_vector(dframe, {-w * c, -w * s, 0}, 1e-11, "de1");
            expect_vector(dframe + 3, {0, 0, 0}, 1e-11, "de2");
            expect_vector(dframe + 6, {-w * s, w * c, 0}, 1e-11, "de3");
        }
    }
}

TEST_F(FramesSurfacesReviewTest, NullAndParallelDirectionsOfTheFrameDerivatives) {
    const std::vector<double> z_line{0, 0, 0, 0, 0, 2};
    const double t = 0.5, null[3] = {0, 0, 0}, along[3] = {0, 0, 5};
    const int32_t two = 2;
    double p[3], e[9], de[9];
    int32_t st = -1;
    vtddir2(&two, z_line.data(), along, &t, p, e, e + 3, e + 6, de, de + 3, de + 6, &st);
    EXPECT_EQ(st, 1);
    vtddir(&two, z_line.data(), null, &t, p, e, e + 3, e + 6, de, de + 3, de + 6, &st);
    EXPECT_EQ(st, 3);
    // The service answers 1 for both, in both modes of the weak flag.
    const int32_t get = 2, set = 1;
    int32_t saved = 0;
    shweak(&get, &saved);
    const int32_t scr = composite({0.0, 1.0}, {curve(3, z_line, 0.0, 1.0)});
    for (int32_t mode : {0, 1}) {
        shweak(&set, &mode);
        for (const double* d : {null, along}) {
            st = -1;
            sstddr(&scr, &t, d, &tol9, p, e, de, &st);
            EXPECT_EQ(st, 1) << "mode " << mode;
        }
    }
    shweak(&set, &saved);
}

TEST_F(FramesSurfacesReviewTest, SurfaceFrameCacheReplacesThePatchReadFirst) {
    // |Su| of S = (k u, v, 0) is k; redirecting a patch to another equation under the cache
    // shows which patches are still held.
    int32_t eq_a = 0, eq_b = 0, eq_c = 0, eq_a2 = 0, eq_b2 = 0;
    const int32_t a = plane_cal(1.0, &eq_a), b = plane_cal(2.0, &eq_b), c = plane_cal(3.0, &eq_c);
    plane_cal(10.0, &eq_a2);
    plane_cal(20.0, &eq_b2);
    EXPECT_TRUE(near(u_length(a), 1.0, 1e-14));
    EXPECT_TRUE(near(u_length(b), 2.0, 1e-14));
    EXPECT_TRUE(near(u_length(a), 1.0, 1e-14)); // a hit does not reorder
    ASSERT_EQ(pile::write_int(a, "IDEN_EQUA", eq_a2), 0);
    ASSERT_EQ(pile::write_int(b, "IDEN_EQUA", eq_b2), 0);
    EXPECT_TRUE(near(u_length(c), 3.0, 1e-14));  // replaces a, read first, though used last
    EXPECT_TRUE(near(u_length(b), 2.0, 1e-14));  // b still held
    EXPECT_TRUE(near(u_length(a), 10.0, 1e-14)); // a read again, replacing b
    EXPECT_TRUE(near(u_length(b), 20.0, 1e-14));
    // The flush empties the cache.
    u_length(0);
    ASSERT_EQ(pile::write_int(c, "IDEN_EQUA", eq_a), 0);
    EXPECT_TRUE(near(u_length(c), 1.0, 1e-14));
}

TEST_F(FramesSurfacesReviewTest, CubicMeasuredAgainstAPlaneAtTheLevelOf33Samples) {
    // C(t) = (t, 0, z), z = 1 - x^2 + x^3 / 2 with x = t - 11/256, against the plane z = 0:
    // z peaks at t = 11/256. Among the 33 samples (step 1/32) the largest is at t = 8/256
    // (x = -3/256); 17 samples would find t = 0 or 16/256 (x = -11 or 5), 65 would find 12/256.
    const double x0 = 11.0 / 256.0;
    auto z = [&](double t) {
        const double x = t - x0;
        return 1.0 - x * x + 0.5 * x * x * x;
    };
    // Power coefficients of z in t.
    const double c0 = 1.0 - x0 * x0 - 0.5 * x0 * x0 * x0, c1 = 2.0 * x0 + 1.5 * x0 * x0,
                 c2 = -1.0 - 1.5 * x0, c3 = 0.5;
    const int32_t crb = curve(3, {0, 0, c0, 1, 0, c1, 0, 0, c2, 0, 0, c3}, 0.0, 1.0);
    const int32_t dim = 3, mode = 2, samples = 0;
    const double a[3] = {0, 0, 0}, d[3] = {0, 0, 1}, k = 0.0, tol2 = 1e-6;
    double deviation = -1.0;
    int32_t flag = 0, st = -1;
    const double wide = 2.0;
    mdudpc(&crb, &dim, a, d, &k, &wide, &tol2, &mode, &samples, &deviation, &flag, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(flag, -1);
    EXPECT_TRUE(near(deviation, z(8.0 / 256.0), 1e-13));
    // Out of tolerance at the first sample (t = 0): the measure stops there.
    const double narrow = 0.9;
    mdudpc(&crb, &dim, a, d, &k, &narrow, &tol2, &mode, &samples, &deviation, &flag, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(near(deviation, z(0.0), 1e-13));
}

} // namespace
} // namespace qrk::test
