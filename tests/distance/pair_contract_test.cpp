// The band rule that every pair routine applies to its candidates.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "distance/pair_contract.h"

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

} // namespace
} // namespace qrk::distance::pairs
