// The band rule that every pair routine applies to its candidates.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "distance/pair_contract.h"
#include "distance_fixture.h"
#include "pile/writers.h"

namespace qrk::distance::pairs {
namespace {

TEST(PairBand, KeepsTheCandidatesWithinTheBandOfTheBestSinceTheLastRestart) {
    using Case = std::tuple<std::vector<double>, double, std::vector<double>, double>;
    for (const auto& [met, bound, kept, best] :
         {Case{{1.05, 1.0, 0.85}, 10.0, {0.85}, 0.85},
          Case{{1.0, 0.95, 0.9}, 10.0, {1.0, 0.95, 0.9}, 0.9},
          Case{{1.0, 1.2, 0.95}, 10.0, {1.0, 0.95}, 0.95}, Case{{0.5, 0.3}, 0.25, {0.3}, 0.3},
          Case{{0.5}, 0.3, {}, no_distance()}}) {
        Band<double> band(bound, 0.1, 50);
        for (double d : met)
            ASSERT_EQ(band.offer(d, d), 0);
        EXPECT_EQ(band.kept(), kept);
        EXPECT_EQ(band.distance(), best);
    }
}

TEST(PairBand, AppendingBeyondTheCapacityIsStatusTwo) {
    Band<int> band(10.0, 0.1, 2);
    EXPECT_EQ(band.offer(1.0, 1), 0);
    EXPECT_EQ(band.offer(1.0, 2), 0);
    EXPECT_EQ(band.offer(1.0, 3), 2);
    EXPECT_EQ(band.offer(0.5, 4), 0);
    EXPECT_EQ(band.kept(), std::vector<int>{4});
}

using PieceReads = test::DistanceTest;

// A 4-D equation of 21 x 21 coefficients holds more than the space block it would be read into.
TEST_F(PieceReads, AnEquationBeyondTheSpaceBlockIsRefusedBeforeTheRead) {
    const int32_t four = 4, full = 21;
    const std::vector<double> c(4 * 21 * 21, 0.0);
    int32_t equation = 0, st = 0;
    vwreca(&four, &full, &full, c.data(), &equation, &st);
    ASSERT_EQ(st, 0);
    PatchPiece piece;
    EXPECT_EQ(read_patch(equation, FaceBox::unit, &piece), 500);
    EXPECT_EQ(piece.d, 0);
}

} // namespace
} // namespace qrk::distance::pairs
