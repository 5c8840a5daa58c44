// Angular windows of face boxes and the choice of the ray direction.
#include "distance/ray_direction.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "distance_fixture.h"

namespace qrk::test {
namespace {

using RayTest = DistanceTest;

TEST_F(RayTest, WindowsOfBoxesAroundThePoint) {
    const std::array<double, 3> origin{0, 0, 0};
    struct Case {
        std::array<double, 6> box;
        std::array<int32_t, 4> window;
    } cases[] = {
        {{1, 2, -1, 1, -1, 1}, {315, 46, 315, 46}},        // along +x, straddling y and z: wraps
        {{-1, 1, -1, 1, -1, 1}, {1, 361, 1, 361}},         // contains the point: full windows
        {{-2, -1, 1, 2, -0.5, 0.5}, {117, 154, 153, 208}}, // in the -x, +y quadrant
    };
    for (const Case& c : cases) {
        std::array<int32_t, 4> win{};
        int32_t st = -1;
        vieang(origin.data(), c.box.data(), win.data(), &st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(win, c.window) << c.box[0] << " " << c.box[2];
    }
}

TEST_F(RayTest, DirectionThroughTheLeastCoveredCell) {
    const std::array<double, 3> origin{0, 0, 0};
    const std::array<double, 6> ahead{1, 2, -1, 1, -1, 1};
    const int32_t one = 1;
    std::array<double, 3> d{};
    std::array<int32_t, 1> listed{};
    int32_t m = -1, st = -1;
    viedir(origin.data(), &one, ahead.data(), d.data(), &m, listed.data(), &st);
    ASSERT_EQ(st, 0);
    // The first uncovered cell in scan order is (1, 47); the ray meets no window there.
    EXPECT_EQ(distance::last_ray_cell().theta, 1);
    EXPECT_EQ(distance::last_ray_cell().phi, 47);
    EXPECT_EQ(m, 0);
    const double k = 3.1415927410125732 / 180.0;
    EXPECT_TRUE(near(d[0], std::cos(k) + std::cos(47 * k), 1e-15));
    EXPECT_TRUE(near(d[1], std::sin(k), 1e-15));
    EXPECT_TRUE(near(d[2], std::sin(47 * k), 1e-15));

    // A box around the point covers every cell: the previous direction is kept, face listed.
    const std::array<double, 6> around{-1, 1, -1, 1, -1, 1};
    const std::array<double, 3> before = d;
    viedir(origin.data(), &one, around.data(), d.data(), &m, listed.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(d, before);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(listed[0], 1);

    // Both: the box around the point counts theta 1 twice (361 stands for 1), so the least
    // covered cell moves to theta 2, where only that box is met.
    const std::array<double, 12> both{1, 2, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1};
    const int32_t two = 2;
    std::array<int32_t, 2> faces{};
    viedir(origin.data(), &two, both.data(), d.data(), &m, faces.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(distance::last_ray_cell().theta, 2);
    EXPECT_EQ(distance::last_ray_cell().phi, 47);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(faces[0], 2);
}

} // namespace
} // namespace qrk::test
