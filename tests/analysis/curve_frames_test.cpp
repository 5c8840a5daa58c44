// Unit tangents and moving frames of composite curves against the closed forms of a circle and
// a helix, their invariance under a reversed constituent, the statuses of null and parallel
// directions and of a missing image.
#include "analysis/curve_frames.h"

#include <gtest/gtest.h>

#include "analysis/weak_flag.h"
#include "frames_fixture.h"
#include "pile/marks.h"

namespace qrk::test {
namespace {

constexpr double tol9 = 1e-9;

TEST_F(FramesTest, FrenetFrameOfCircleAndHelixInBothOrientations) {
    for (double h : {0.0, 0.7}) {
        for (bool reversed : {false, true}) {
            const int32_t scr = on_composite(helix_block(2.0, h), 0.0, 2.0, reversed);
            for (double t : {0.1, 0.9, 1.7}) {
                double point[3], frame[9];
                int32_t st = -1;
                sstrft(&scr, &t, &tol9, point, frame, &st);
                ASSERT_EQ(st, 0);
                const HelixFrame f = helix_frame(2.0, h, t / 2.0);
                expect_vector(point, f.point, 1e-12, "point");
                expect_vector(frame, f.t, 1e-12, "T");
                expect_vector(frame + 3, f.n, 1e-12, "N"); // towards the axis
                expect_vector(frame + 6, f.b, 1e-12, "B"); // along the axis for the circle
                double tangent[3];
                sstgte(&scr, &t, &tol9, tangent, &st);
                ASSERT_EQ(st, 0);
                expect_vector(tangent, f.t, 1e-12, "unit tangent");
                // dC/dt on the global parameter: the span [0, 2] halves the speed.
                const int32_t vector_mode = 0, unit_mode = 1;
                double v[3];
                sstgtn(&scr, &t, &tol9, &vector_mode, v, &st);
                ASSERT_EQ(st, 0);
                for (int i = 0; i < 3; ++i)
                    EXPECT_TRUE(near(v[i], f.t[i] * f.speed / 2.0, 1e-12));
                sstgtn(&scr, &t, &tol9, &unit_mode, v, &st);
                expect_vector(v, f.t, 1e-12, "unit from sstgtn");
            }
        }
    }
}

// A release frees the curve's labels and the next curve built takes them: the memo of the last
// constituent must not answer for the freed one.
TEST_F(FramesTest, AReleasedCurveIsNotAnsweredFromTheMemo) {
    const double t = 0.6;
    int32_t st = -1;
    double tangent[3];
    pile::push_mark("FRAMESTEST");
    const int32_t circle = on_composite(helix_block(2.0, 0.0), 0.0, 2.0, false);
    sstgte(&circle, &t, &tol9, tangent, &st);
    ASSERT_EQ(st, 0);
    pile::release_mark("FRAMESTEST");
    const int32_t helix = on_composite(helix_block(1.0, 0.7), 0.0, 2.0, true);
    ASSERT_EQ(helix, circle);
    sstgte(&helix, &t, &tol9, tangent, &st);
    ASSERT_EQ(st, 0);
    expect_vector(tangent, helix_frame(1.0, 0.7, t / 2.0).t, 1e-12, "unit tangent");
}

TEST_F(FramesTest, TangentAtAStationaryEndTakesTheNextDerivative) {
    // C(t) = (t^2, t^3, 0): at t = 0 the tangent comes from C'' (order 2): |dC/dt| = |s|^2 * 2.
    const int32_t crb = curve(3, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}, 0.0, 1.0);
    const int32_t scr = composite({0.0, 0.5}, {crb});
    const double t = 0.0;
    const int32_t vector_mode = 0;
    double v[3];
    int32_t st = -1;
    sstgtn(&scr, &t, &tol9, &vector_mode, v, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(v[0], 2.0 * 4.0, 1e-12));
    EXPECT_TRUE(near(v[1], 0.0, 1e-12));
}

TEST_F(FramesTest, FixedDirectionFramesFollowTheWeakFlag) {
    const int32_t get = 2, set = 1;
    int32_t saved = 0;
    shweak(&get, &saved);
    const double direction[3] = {0, 0, 3};
    for (int32_t mode : {0, 1}) {
        shweak(&set, &mode);
        for (bool reversed : {false, true}) {
            const int32_t scr = on_composite(helix_block(1.0, 0.5), 0.0, 1.0, reversed);
            const double t = 0.4;
            double point[3], frame[9];
            int32_t st = -1;
            sstrdr(&scr, &t, direction, &tol9, point, frame, &st);
            ASSERT_EQ(st, 0);
            const HelixFrame f = helix_frame(1.0, 0.5, t);
            // T x z is horizontal and the same in both modes.
            const double l = std::hypot(f.t[0], f.t[1]);
            const std::array<double, 3> e3{f.t[1] / l, -f.t[0] / l, 0.0};
            expect_vector(frame + 6, e3, 1e-12, "e3");
            if (mode == 0) {
                expect_vector(frame, {f.t[0] / l, f.t[1] / l, 0.0}, 1e-12, "e1 projected");
                expect_vector(frame + 3, {0, 0, 1}, 1e-15, "e2 the direction");
            } else {
                expect_vector(frame, f.t, 1e-12, "e1 the tangent");
                const auto z = helix_frame(1.0, 0.5, t).t;
                expect_vector(frame + 3, {-z[2] * z[0] / l, -z[2] * z[1] / l, l}, 1e-12,
                              "e2 projected");
            }
        }
    }
    shweak(&set, &saved);
}

TEST_F(FramesTest, NullAndParallelDirections) {
    const std::vector<double> z_line{0, 0, 0, 0, 0, 2};
    const double t = 0.5, null[3] = {0, 0, 0}, along[3] = {0, 0, 1};
    const int32_t n = 2;
    double p[3], e1[3], e2[3], e3[3];
    int32_t st = -1;
    vtrdir(&n, z_line.data(), null, &t, p, e1, e2, e3, &st);
    EXPECT_EQ(st, 3);
    vtrdir(&n, z_line.data(), along, &t, p, e1, e2, e3, &st);
    EXPECT_EQ(st, 1);
    vtrdir2(&n, z_line.data(), null, &t, p, e1, e2, e3, &st);
    EXPECT_EQ(st, 3);
    vtrdir2(&n, z_line.data(), along, &t, p, e1, e2, e3, &st);
    EXPECT_EQ(st, 1);
    const std::vector<double> point_block{1, 2, 3};
    const int32_t one = 1;
    vtrdir(&one, point_block.data(), along, &t, p, e1, e2, e3, &st);
    EXPECT_EQ(st, 4);
    const int32_t scr = composite({0.0, 1.0}, {curve(3, z_line, 0.0, 1.0)});
    double frame[9];
    sstrdr(&scr, &t, along, &tol9, p, frame, &st);
    EXPECT_EQ(st, 1);
    sstrdr(&scr, &t, null, &tol9, p, frame, &st);
    EXPECT_EQ(st, 1);
    // A line has no Frenet frame.
    sstrft(&scr, &t, &tol9, p, frame, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(FramesTest, DarbouxFrameOnAPlaneAndWithoutImage) {
    // The circle of radius 2 in the plane patch S(u, v) = (u, v, 0), its image the same circle.
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const std::vector<double> block = helix_block(2.0, 0.0);
    std::vector<double> plane;
    for (int k = 0; k < 21; ++k) {
        plane.push_back(block[3 * k]);
        plane.push_back(block[3 * k + 1]);
    }
    const int32_t crb = curve(3, block, 0.0, 1.0);
    const int32_t scr = composite({0.0, 1.0}, {crb});
    double point[3], frame[9];
    int32_t st = -1;
    const double t = 0.6;
    sstrca(&scr, &t, &tol9, point, frame, &st);
    EXPECT_EQ(st, 1); // no image yet
    give_image(crb, plane, car);
    sstrca(&scr, &t, &tol9, point, frame, &st);
    ASSERT_EQ(st, 0);
    const HelixFrame f = helix_frame(2.0, 0.0, t);
    expect_vector(frame, f.t, 1e-12, "e1");
    expect_vector(frame + 3, {0, 0, 1}, 1e-12, "e2 the normal");
    expect_vector(frame + 6, {f.t[1], -f.t[0], 0.0}, 1e-12, "e3 = T x N");
    // A support stored with COD_ORIEN -1 turns e2 and e3.
    ASSERT_EQ(pile::write_int(car, "COD_ORIEN", -1), 0);
    const int32_t zero = 0;
    sstrca(&zero, &t, &tol9, point, frame, &st);
    EXPECT_EQ(st, 0);
    sstrca(&scr, &t, &tol9, point, frame, &st);
    ASSERT_EQ(st, 0);
    expect_vector(frame + 3, {0, 0, -1}, 1e-12, "e2 turned");
    expect_vector(frame + 6, {-f.t[1], f.t[0], 0.0}, 1e-12, "e3 turned");
}

TEST_F(FramesTest, FlushEmptiesEveryMemo) {
    const int32_t zero = 0;
    double t = 0.0, tol = 0.0, v[9], p[3];
    int32_t st = -1;
    sstgte(&zero, &t, &tol, v, &st);
    EXPECT_EQ(st, 0);
    st = -1;
    sstrft(&zero, &t, &tol, p, v, &st);
    EXPECT_EQ(st, 0);
    // A curve located after a released label is read again: a new composite on the same
    // labels answers with its own geometry.
    const int32_t first = on_composite(helix_block(1.0, 0.0), 0.0, 1.0);
    double frame[9];
    const double at = 0.5;
    sstrft(&first, &at, &tol9, p, frame, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(eval::flush_memos(), 0);
    sstrft(&first, &at, &tol9, p, frame, &st);
    ASSERT_EQ(st, 0);
    expect_vector(p, helix_frame(1.0, 0.0, 0.5).point, 1e-12, "point after flush");
}

// A memo that stores without telling the registry is passed over by the flush and keeps its
// entry: each service's memo, the Darboux support included, must be empty after one.
TEST_F(FramesTest, EveryServiceMemoIsEmptiedByTheFlush) {
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const std::vector<double> block = helix_block(2.0, 0.0);
    std::vector<double> plane;
    for (int k = 0; k < 21; ++k) {
        plane.push_back(block[3 * k]);
        plane.push_back(block[3 * k + 1]);
    }
    const int32_t crb = curve(3, block, 0.0, 1.0);
    const int32_t scr = composite({0.0, 1.0}, {crb});
    give_image(crb, plane, car);
    ASSERT_EQ(eval::flush_memos(), 0);
    const double t = 0.6;
    double point[3], frame[9], tangent[3];
    int32_t st = -1;
    sstgte(&scr, &t, &tol9, tangent, &st);
    ASSERT_EQ(st, 0);
    sstrft(&scr, &t, &tol9, point, frame, &st);
    ASSERT_EQ(st, 0);
    sstrca(&scr, &t, &tol9, point, frame, &st);
    ASSERT_EQ(st, 0);
    EXPECT_FALSE(eval::memos_holding_entries().empty());
    ASSERT_EQ(eval::flush_memos(), 0);
    for (std::string_view name : eval::memos_holding_entries())
        ADD_FAILURE() << name << " still holds an entry after the flush";
}

} // namespace
} // namespace qrk::test
