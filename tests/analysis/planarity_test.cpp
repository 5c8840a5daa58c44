// Planarity of curves: a circle arc is planar with the axis as normal, a helix is not, a
// segment and an aligned parabola are straight, and the degenerate inputs give their statuses.
#include "analysis/planarity.h"

#include <gtest/gtest.h>

#include "frames_fixture.h"
#include "pile/context_read.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"

namespace qrk::test {
namespace {

class PlanarityTest : public FramesTest {
  protected:
    int32_t run(int32_t curve, double tol, int32_t* planar, double* deviation,
                std::array<double, 9>* axes = nullptr, std::array<double, 6>* box = nullptr) {
        const int32_t dim = 3;
        std::array<double, 3> centroid{};
        std::array<double, 9> a{};
        std::array<double, 6> b{};
        int32_t st = -99;
        splacr(&curve, &tol, &dim, planar, centroid.data(), a.data(), b.data(), deviation, &st);
        if (axes != nullptr)
            *axes = a;
        if (box != nullptr)
            *box = b;
        return st;
    }
};

TEST_F(PlanarityTest, CircleArcIsPlanarAndHelixIsNot) {
    int32_t planar = 0;
    double deviation = -1.0;
    std::array<double, 9> axes{};
    std::array<double, 6> box{};
    const int32_t arc = on_composite(helix_block(2.0, 0.0), 0.0, 1.0);
    EXPECT_EQ(run(arc, 1e-6, &planar, &deviation, &axes, &box), 0);
    EXPECT_EQ(planar, -1);
    EXPECT_TRUE(near(std::fabs(axes[8]), 1.0, 1e-12)); // axis 3 along z
    EXPECT_LT(deviation, 1e-6);
    // Flat in the normal's coordinate: the extreme box, widened by ACSPACRB (0.001).
    EXPECT_TRUE(near(box[2], -0.001, 1e-6));
    EXPECT_TRUE(near(box[5], 0.001, 1e-6));
    EXPECT_GT(box[3] - box[0], 1.0);
    const int32_t helix = on_composite(helix_block(2.0, 0.5), 0.0, 1.0);
    EXPECT_EQ(run(helix, 1e-6, &planar, &deviation), 0);
    EXPECT_EQ(planar, 0);
}

TEST_F(PlanarityTest, StraightCurves) {
    int32_t planar = 0;
    double deviation = -1.0;
    EXPECT_EQ(run(line({0, 0, 0}, {1, 2, 3}), 1e-6, &planar, &deviation), -12);
    EXPECT_EQ(planar, -1);
    EXPECT_EQ(deviation, 0.0);
    // A parabola whose poles are aligned: (t, 2t, 3t) written with a zero t^2 term.
    const int32_t aligned = curve(3, {0, 0, 0, 1, 2, 3, 0, 0, 0}, 0.0, 1.0);
    EXPECT_EQ(run(aligned, 1e-6, &planar, &deviation), -12);
    // A genuine parabola: planar, deviation 0.
    const int32_t parabola = curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 1}, 0.0, 1.0);
    EXPECT_EQ(run(parabola, 1e-6, &planar, &deviation), 0);
    EXPECT_EQ(planar, -1);
    EXPECT_EQ(deviation, 0.0);
}

TEST_F(PlanarityTest, DegenerateInputs) {
    int32_t planar = 0;
    double deviation = -1.0;
    EXPECT_EQ(run(line({0, 0, 0}, {1e-9, 0, 0}), 1e-6, &planar, &deviation), 13);
    EXPECT_EQ(run(line({0, 0}, {1, 0}), 1e-6, &planar, &deviation), 1);
    // The moments alone: values and count.
    const int32_t seg = line({0, 0, 0}, {4, 0, 0});
    const int32_t dim = 3, yes = -1;
    const double tol = 1e-6;
    int32_t count = -1, st = -1;
    double centroid[3], axes[9], values[3];
    mevfcr(&seg, &dim, &tol, &yes, &count, centroid, axes, values, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(near(values[0], 2.0, 1e-12));
    EXPECT_TRUE(near(centroid[0], 2.0, 1e-12));
}

// An allocation that throws inside the moments stops at the barrier as the work-array failure,
// reported under the routine's name, and the next call computes as before.
TEST_F(PlanarityTest, ThrownAllocationGivesTheWorkArrayStatus) {
    const int32_t arc = on_composite(helix_block(2.0, 0.0), 0.0, 1.0);
    const int32_t dim = 3, yes = -1;
    const double tol = 1e-6;
    auto moments = [&](std::array<double, 3>& centroid, std::array<double, 3>& values) {
        int32_t count = -1, st = -1;
        std::array<double, 9> axes{};
        mevfcr(&arc, &dim, &tol, &yes, &count, centroid.data(), axes.data(), values.data(), &st);
        return st;
    };
    std::array<double, 3> centroid{}, values{};
    ASSERT_EQ(moments(centroid, values), 0);

    struct CapReset {
        ~CapReset() { db::set_memory_cap(0); }
    } reset;
    db::clear_message_trace();
    db::set_memory_cap(db::bytes_in_use(), db::CapFailure::exception);
    std::array<double, 3> c{}, v{};
    EXPECT_EQ(moments(c, v), 100);
    db::set_memory_cap(0);
    const auto trace = db::message_trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().name, "MEVFCR");
    EXPECT_EQ(trace.back().status, 100);

    ASSERT_EQ(moments(c, v), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c[i], centroid[i]) << i;
        EXPECT_EQ(v[i], values[i]) << i;
    }
}

// An exactly planar arc tilted out of the axes is planar at the context's spatial tolerance, its
// normal the tilted axis and its deviation at rounding level (the moments' noise is no width).
TEST_F(PlanarityTest, TiltedArcIsPlanarAtTheSpatialTolerance) {
    double spatial = 0.0;
    ASSERT_EQ(tol::read_real("DDSPANUL", &spatial), 0);
    const double angle = 73.0 * std::acos(-1.0) / 180.0, c = std::cos(angle), s = std::sin(angle);
    std::vector<double> block = helix_block(2.0, 0.0);
    for (std::size_t k = 0; k < block.size(); k += 3) {
        const double y = block[k + 1], z = block[k + 2];
        block[k + 1] = c * y - s * z;
        block[k + 2] = s * y + c * z;
    }
    for (const bool reversed : {false, true}) {
        int32_t planar = 0;
        double deviation = -1.0;
        std::array<double, 9> axes{};
        EXPECT_EQ(run(on_composite(block, 0.0, 1.0, reversed), spatial, &planar, &deviation, &axes),
                  0);
        EXPECT_EQ(planar, -1);
        EXPECT_LE(deviation, 1e-13) << deviation / 1e-13;
        const double sign = axes[8] < 0.0 ? -1.0 : 1.0;
        expect_vector(&axes[6], {0.0, -sign * s, sign * c}, 1e-12, "normal");
    }
}

} // namespace
} // namespace qrk::test
