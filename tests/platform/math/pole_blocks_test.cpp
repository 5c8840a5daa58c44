// Pole conversions of plane blocks and the inverse conversions, against closed forms.
#include "platform/math/pole_blocks.h"

#include <gtest/gtest.h>

#include <vector>

#include "composite/coefficient_blocks.h"
#include "platform/math/moments.h"

namespace {

// Converts polynomial coefficients to Bezier poles and back, for plane and space curves and for a
// patch, and requires the round trip to return the input. The plane cubic is also compared with
// known poles, because a round trip alone would miss errors that cancel out.
TEST(PoleBlocks, CubicClosedForm) {
    // t^3 in x, t in y: Bezier poles x (0, 0, 0, 1), y (0, 1/3, 2/3, 1).
    const std::vector<double> block{0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0};
    std::vector<double> poles(8), back(8);
    // Pairs (x, y) by rising power: y has its 1 at t, x has its 1 at t^3.
    const std::vector<double> plane{0, 0, 0, 1, 0, 0, 1, 0};
    const int32_t n = 4;
    int32_t st = -1;
    mcpol2(&n, plane.data(), poles.data(), &st);
    ASSERT_EQ(st, 0);
    const std::vector<double> expected{0, 0, 0, 1.0 / 3, 0, 2.0 / 3, 1, 1};
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(poles[k], expected[k], 1e-15);
    mpolc2(&n, poles.data(), back.data(), &st);
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(back[k], plane[k], 1e-15);
    std::vector<double> poles3(12), back3(12);
    mcpol3(&n, block.data(), poles3.data(), &st);
    mpolc3(&n, poles3.data(), back3.data(), &st);
    for (int k = 0; k < 12; ++k)
        EXPECT_NEAR(back3[k], block[k], 1e-15);
    // A count of 22 is refused with status 1.
    const int32_t bad = 22;
    mpolc3(&bad, poles3.data(), back3.data(), &st);
    EXPECT_EQ(st, 1);
}

TEST(PoleBlocks, PatchInverseOfTheForward) {
    const int32_t nu = 3, nv = 4;
    std::vector<double> block(3 * nu * nv), poles(block.size()), back(block.size());
    // The values run through multiples of 0.25 from -1 to 1.5 in scattered order, for example 0.75
    // at k = 1, so swapped coefficients do not go unnoticed.
    for (std::size_t k = 0; k < block.size(); ++k)
        block[k] = 0.25 * static_cast<double>((k * 7) % 11) - 1.0;
    int32_t st = -1;
    mpcpy3(&nu, &nu, &nv, block.data(), poles.data(), &st);
    ASSERT_EQ(st, 0);
    mpypc3(&nu, &nv, poles.data(), back.data(), &st);
    ASSERT_EQ(st, 0);
    for (std::size_t k = 0; k < block.size(); ++k)
        EXPECT_NEAR(back[k], block[k], 1e-13) << k;
    // An empty direction is refused as well, with status 1.
    const int32_t zero = 0;
    mpypc3(&zero, &nv, poles.data(), back.data(), &st);
    EXPECT_EQ(st, 1);
}

} // namespace
