// Two curve pieces: crossing, parallel and reversed pieces, the parameters of the images on each
// piece's own limits, and the two saved slots.
#include <cmath>
#include <tuple>

#include "distance/curve_pairs.h"
#include "distance/pair_fixture.h"

namespace qrk::test {
namespace {

class CurvePairTest : public PairTest {};

TEST_F(CurvePairTest, CrossingPiecesTouchOnce) {
    // A tilted segment across a quarter circle's chord line: they cross at (0.5, 0.5, 0).
    const int32_t a = line({0, 0, 0}, {1, 1, 0});
    const int32_t b = line({0, 1, 0}, {1, -1, 0});
    const PairResult res = call(vds111, a, b);
    ASSERT_EQ(res.status, 0);
    EXPECT_TRUE(near(res.d, 0.0, 1e-9));
    ASSERT_EQ(count(res.lc), 1);
    EXPECT_TRUE(near(image(items(res.l1)[0])[0], 0.5, 1e-6));
    EXPECT_TRUE(near(image(items(res.l2)[0])[0], 0.5, 1e-6));
    const PairResult distance_only = call(vds111, a, b, 0);
    EXPECT_EQ(distance_only.status, 0);
    EXPECT_EQ(distance_only.lc, 0);
}

TEST_F(CurvePairTest, NearestEndsBoundTheDistanceWithoutASolution) {
    // The nearest points are the ends (1, 0, 0) and (2, 1, 0): no pair of feet, but the
    // distance is that of the ends, not the empty band's.
    const int32_t a = line({0, 0, 0}, {1, 0, 0});
    const int32_t b = line({2, 1, 0}, {1, 0, 0});
    const PairResult res = call(vds111, a, b);
    ASSERT_EQ(res.status, 0);
    EXPECT_TRUE(near(res.d, std::sqrt(2.0), 1e-12));
    EXPECT_EQ(res.lc, 0);
    // Beyond the running bound the distance stays the empty band's.
    const PairResult beyond = call(vds111, a, b, 2, {1e-6, 1e-3}, 1.0);
    ASSERT_EQ(beyond.status, 0);
    EXPECT_GT(beyond.d, 1e300);
}

TEST_F(CurvePairTest, AReversedPieceIsImagedOnItsOwnLimits) {
    const int32_t reversed = line({0, 0, 0}, {1, 0, 0}, 0.2, 0.6, -1);
    for (const double x : {0.3, 0.6}) {
        const int32_t across = line({x, -1, 0}, {0, 2, 0});
        const PairResult res = call(vds111, reversed, across);
        ASSERT_EQ(res.status, 0);
        EXPECT_TRUE(near(res.d, 0.0, 1e-9));
        ASSERT_EQ(count(res.lc), 1);
        EXPECT_TRUE(near(image(items(res.l1)[0])[0], x, 1e-6)) << x;
        EXPECT_TRUE(near(coords(items(res.l1)[0])[0], x, 1e-6)) << x;
    }
}

TEST_F(CurvePairTest, ParallelOverlappingPiecesGiveContinua) {
    const int32_t a = line({0, 0, 0}, {1, 0, 0});
    const int32_t b = line({0.5, 1, 0}, {1, 0, 0});
    const PairResult res = call(vds111, a, b);
    ASSERT_EQ(res.status, 0);
    EXPECT_TRUE(near(res.d, 1.0, 1e-9));
    ASSERT_GE(count(res.lc), 1);
    for (const int32_t code : items(res.lc))
        EXPECT_GT(code, 1);
}

TEST_F(CurvePairTest, EachSideKeepsItsOwnSlot) {
    const int32_t piece = line({0, 0, 0}, {1, 0, 0}, 0.2, 0.6);
    // Its nearest point at its t = 0: restricted to [0.2, 0.6] it would be 0.2 farther along.
    const int32_t bare = segment<3>({0.4, 0, 1}, {0.4, 1, 1});
    PairResult res = call(vds111, piece, bare);
    ASSERT_EQ(res.status, 0);
    EXPECT_TRUE(near(res.d, 1.0, 1e-9));
    EXPECT_TRUE(near(image(items(res.l2)[0])[0], 0.0, 1e-6));
    EXPECT_TRUE(near(image(items(res.l1)[0])[0], 0.4, 1e-6));

    res = call(vds111, bare, piece);
    ASSERT_EQ(res.status, 0);
    EXPECT_TRUE(near(res.d, 1.0, 1e-9));
    EXPECT_TRUE(near(image(items(res.l1)[0])[0], 0.0, 1e-6));
    EXPECT_TRUE(near(image(items(res.l2)[0])[0], 0.4, 1e-6));

    res = call(vds111, piece, piece);
    ASSERT_EQ(res.status, 0);
    EXPECT_TRUE(near(res.d, 0.0, 1e-9));
    for (const auto& [p1, p2, mode, status] : {std::tuple{0, piece, 2, 1},
                                               {piece, pnt({0, 0, 0}), 2, 5},
                                               {piece, piece, 4, 7},
                                               {0, 0, -1, 0}}) {
        EXPECT_EQ(call(vds111, p1, p2, mode).status, status);
    }
}

} // namespace
} // namespace qrk::test
