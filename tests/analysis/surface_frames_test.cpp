// The surface frame of a patch and its two-slot patch cache.
#include "analysis/surface_frames.h"

#include <gtest/gtest.h>

#include <vector>

#include "frames_fixture.h"
#include "limited_patch_fixture.h"

namespace qrk::test {
namespace {

constexpr double tol9 = 1e-9;

class SurfaceFramesTest : public FramesTest {
  protected:
    // A limited patch (CAL) on the plane S(u, v) = (scale u, v, 0).
    static int32_t plane_cal(double scale, int32_t* equation_out) {
        return limited_patch({0, 0, 0, scale, 0, 0, 0, 1, 0, 0, 0, 0}, equation_out);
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

TEST_F(SurfaceFramesTest, SurfaceFrameCacheReplacesThePatchReadFirst) {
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

} // namespace
} // namespace qrk::test
