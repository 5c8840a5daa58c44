// Parameter derivatives of the unit tangent and of the frames against central differences of
// the frames themselves, in both orientations of the constituent, and the kernels' statuses.
#include "analysis/frame_derivatives.h"

#include <gtest/gtest.h>

#include <functional>

#include "analysis/curve_frames.h"
#include "analysis/weak_flag.h"
#include "frames_fixture.h"

namespace qrk::test {
namespace {

constexpr double tol9 = 1e-9;
constexpr double h = 1e-5;

// frame(t, out) fills 9 reals; the derivative frame must match its central difference.
void expect_difference(const std::function<void(double, double*)>& frame, double t,
                       const double* dframe, int count, double tol) {
    std::array<double, 9> plus{}, minus{};
    frame(t + h, plus.data());
    frame(t - h, minus.data());
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(near(dframe[i], (plus[i] - minus[i]) / (2 * h), tol)) << "entry " << i;
}

class FrameDerivativesTest : public FramesTest {};

TEST_F(FrameDerivativesTest, TangentAndFrenetDerivativesMatchDifferences) {
    for (bool reversed : {false, true}) {
        const int32_t scr = on_composite(helix_block(1.5, 0.6), 0.0, 3.0, reversed);
        for (double t : {0.4, 1.6, 2.7}) {
            double tangent[3], derivative[3];
            int32_t st = -1;
            sstgtd(&scr, &t, &tol9, tangent, derivative, &st);
            ASSERT_EQ(st, 0);
            expect_difference(
                [&](double at, double* out) {
                    int32_t s = 0;
                    sstgte(&scr, &at, &tol9, out, &s);
                },
                t, derivative, 3, 1e-8);
            const int32_t option = -1;
            double point[3], frame[9], dframe[9];
            sstdft(&scr, &t, &tol9, &option, point, frame, dframe, &st);
            ASSERT_EQ(st, 0);
            expect_vector(frame + 3, helix_frame(1.5, 0.6, t / 3.0).n, 1e-12, "N");
            expect_difference(
                [&](double at, double* out) {
                    double p[3];
                    int32_t s = 0;
                    sstrft(&scr, &at, &tol9, p, out, &s);
                },
                t, dframe, 9, 1e-8);
        }
    }
}

TEST_F(FrameDerivativesTest, FixedDirectionDerivativesInBothModes) {
    const int32_t get = 2, set = 1;
    int32_t saved = 0;
    shweak(&get, &saved);
    const double direction[3] = {0.2, -0.1, 2.0};
    for (int32_t mode : {0, 1}) {
        shweak(&set, &mode);
        for (bool reversed : {false, true}) {
            const int32_t scr = on_composite(helix_block(1.0, 0.8), 1.0, 2.0, reversed);
            const double t = 1.35;
            double point[3], frame[9], dframe[9];
            int32_t st = -1;
            sstddr(&scr, &t, direction, &tol9, point, frame, dframe, &st);
            ASSERT_EQ(st, 0);
            if (mode == 0)
                expect_vector(dframe + 3, {0, 0, 0}, 0.0, "de2 of mode 0");
            else
                EXPECT_GT(std::fabs(dframe[3]) + std::fabs(dframe[4]), 1e-3);
            expect_difference(
                [&](double at, double* out) {
                    double p[3];
                    int32_t s = 0;
                    sstrdr(&scr, &at, direction, &tol9, p, out, &s);
                },
                t, dframe, 9, 1e-8);
        }
    }
    shweak(&set, &saved);
}

TEST_F(FrameDerivativesTest, DarbouxDerivativeOnASaddle) {
    // The curve (u, v, u v) of the image u = 0.2 + 0.5 t, v = 0.1 + 0.3 t + 0.4 t^2 on the
    // saddle S(u, v) = (u, v, u v).
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    const int32_t crb =
        curve(3, {0.2, 0.1, 0.02, 0.5, 0.3, 0.11, 0, 0.4, 0.23, 0, 0, 0.2}, 0.0, 1.0);
    give_image(crb, {0.2, 0.1, 0.5, 0.3, 0.0, 0.4}, car);
    const int32_t scr = composite({0.0, 2.0}, {crb});
    const double t = 1.1;
    double point[3], frame[9], dframe[9];
    int32_t st = -1;
    sstdca(&scr, &t, &tol9, point, frame, dframe, &st);
    ASSERT_EQ(st, 0);
    expect_difference(
        [&](double at, double* out) {
            double p[3];
            int32_t s = 0;
            sstrca(&scr, &at, &tol9, p, out, &s);
        },
        t, dframe, 9, 1e-7);
    // The normal is that of the saddle, unit (-v, -u, 1).
    const double u = 0.2 + 0.5 * 0.55, v = 0.1 + 0.3 * 0.55 + 0.4 * 0.55 * 0.55;
    const double l = std::sqrt(u * u + v * v + 1.0);
    expect_vector(frame + 3, {-v / l, -u / l, 1.0 / l}, 1e-12, "normal");
}

TEST_F(FrameDerivativesTest, KernelStatuses) {
    const double t = 0.5, small[3] = {0, 0, 9e-7}, up[3] = {0, 0, 1};
    const std::vector<double> z_line{0, 0, 0, 0, 0, 2}, constant{1, 2, 3};
    const int32_t two = 2, one = 1;
    double p[3], e[9], de[9];
    int32_t st = -1;
    vtddir(&two, z_line.data(), small, &t, p, e, e + 3, e + 6, de, de + 3, de + 6, &st);
    EXPECT_EQ(st, 3);
    vtddir2(&two, z_line.data(), small, &t, p, e, e + 3, e + 6, de, de + 3, de + 6, &st);
    EXPECT_EQ(st, 3);
    vtddir(&two, z_line.data(), up, &t, p, e, e + 3, e + 6, de, de + 3, de + 6, &st);
    EXPECT_EQ(st, 1);
    vtddir2(&one, constant.data(), up, &t, p, e, e + 3, e + 6, de, de + 3, de + 6, &st);
    EXPECT_EQ(st, 4);
    vtgtdc(&one, constant.data(), &t, e, de, &st);
    EXPECT_EQ(st, 1);
    EXPECT_NE(out_.str().find("VFORMA"), std::string::npos);
    // At a stationary point the tangent comes from the first non-null derivative.
    const std::vector<double> cusp{0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int32_t four = 4;
    const double zero = 0.0;
    vtgtdc(&four, cusp.data(), &zero, e, de, &st);
    ASSERT_EQ(st, 0);
    expect_vector(e, {1, 0, 0}, 0.0, "tangent from C''");
}

TEST_F(FrameDerivativesTest, TangentDerivativeAtAStationaryPoint) {
    // C(t) = (t^2, t^3, 0) at 0: the tangent comes from C'' (k = 2), C''' is orthogonal to it
    // (m = 3 = k + 1): dT/dt = x w / (k l) = 6 / (2 * 2) along y, times the chain factor 2.
    const int32_t crb = curve(3, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}, 0.0, 1.0);
    const int32_t scr = composite({0.0, 0.5}, {crb});
    const double t = 0.0;
    double tangent[3], derivative[3];
    int32_t st = -1;
    sstgtd(&scr, &t, &tol9, tangent, derivative, &st);
    ASSERT_EQ(st, 0);
    expect_vector(tangent, {1, 0, 0}, 0.0, "tangent");
    expect_vector(derivative, {0, 3.0, 0}, 1e-12, "derivative");
    // A straight constituent: the derivative is null with the warning -2.
    const int32_t line_scr = composite({0.0, 1.0}, {line({0, 0, 0}, {1, 1, 0})});
    sstgtd(&line_scr, &t, &tol9, tangent, derivative, &st);
    EXPECT_EQ(st, -2);
    expect_vector(derivative, {0, 0, 0}, 0.0, "null derivative");
}

// The block run backwards over [0, 1] (dimension d).
std::vector<double> reversed(const std::vector<double>& block, int32_t d) {
    std::vector<double> c = block;
    const int32_t n = static_cast<int32_t>(block.size()) / d;
    const double from[2] = {0.0, 1.0}, to[2] = {1.0, 0.0};
    int32_t st = 0;
    mfmcb2(&d, &n, block.data(), &d, from, c.data(), to, &st);
    EXPECT_EQ(st, 0);
    return c;
}

// The circle C(t) = 2 (cos(p + w t), sin(p + w t), 0) on the plane (u, v, 0), its image the same
// circle: e1 = T, e2 = z, e3 = T x z (outwards); de1 = -w (cos, sin, 0), de2 = 0, de3 = w T.
TEST_F(FrameDerivativesTest, DarbouxFrameAndDerivativeUnchangedByAReversedConstituent) {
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

TEST_F(FrameDerivativesTest, NullAndParallelDirectionsOfTheFrameDerivatives) {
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

} // namespace
} // namespace qrk::test
