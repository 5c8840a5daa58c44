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
          Case{{0.5}, 0.3, {}, no_distance()},
          // More than a few kept, then a restart, then more than a few again.
          Case{
              {1.0, 0.99, 0.98, 0.97, 0.96, 0.95}, 10.0, {1.0, 0.99, 0.98, 0.97, 0.96, 0.95}, 0.95},
          Case{{1.0, 0.99, 0.98, 0.97, 0.96, 0.5, 0.49, 0.48, 0.47, 0.46, 0.45},
               10.0,
               {0.5, 0.49, 0.48, 0.47, 0.46, 0.45},
               0.45}}) {
        Band<double> band(bound, 0.1, 50);
        for (double d : met)
            ASSERT_EQ(band.offer(d, d), 0);
        EXPECT_EQ(std::vector<double>(band.kept().begin(), band.kept().end()), kept);
        EXPECT_EQ(band.distance(), best);
    }
}

// A distance only counted (met here as its negative) moves the band as a kept one does, and is
// not kept.
TEST(PairBand, ACountedDistanceMovesTheBandButIsNotKept) {
    using Case = std::tuple<std::vector<double>, double, std::vector<double>, double>;
    for (const auto& [met, bound, kept, best] :
         {Case{{1.0, -0.85}, 10.0, {}, 0.85}, Case{{1.0, -0.95, 0.9}, 10.0, {1.0, 0.9}, 0.9},
          Case{{-0.5, 0.58, 0.65}, 10.0, {0.58}, 0.5}, Case{{-0.5}, 0.3, {}, no_distance()},
          Case{{0.35, -0.3}, 0.25, {0.35}, 0.3}}) {
        Band<double> band(bound, 0.1, 50);
        for (const double d : met) {
            if (d < 0.0)
                band.offer_distance(-d);
            else
                ASSERT_EQ(band.offer(d, d), 0);
        }
        EXPECT_EQ(std::vector<double>(band.kept().begin(), band.kept().end()), kept);
        EXPECT_EQ(band.distance(), best);
    }
}

TEST(PairBand, AppendingBeyondTheCapacityIsStatusTwo) {
    Band<int> band(10.0, 0.1, 2);
    EXPECT_EQ(band.offer(1.0, 1), 0);
    EXPECT_EQ(band.offer(1.0, 2), 0);
    EXPECT_EQ(band.offer(1.0, 3), 2);
    EXPECT_EQ(band.offer(0.5, 4), 0);
    EXPECT_EQ(std::vector<int>(band.kept().begin(), band.kept().end()), std::vector<int>{4});
    // Candidates counted where none is written take their places too, until a restart.
    Band<int> counted(10.0, 0.1, 2);
    EXPECT_EQ(counted.offer_unwritten(1.0), 0);
    EXPECT_EQ(counted.offer(1.0, 1), 0);
    EXPECT_EQ(counted.offer_unwritten(1.0), 2);
    EXPECT_EQ(counted.offer(1.0, 2), 2);
    EXPECT_EQ(counted.offer_unwritten(0.5), 0);
    EXPECT_EQ(counted.offer(0.5, 3), 0);
    EXPECT_EQ(counted.offer(0.5, 4), 2);
    EXPECT_EQ(std::vector<int>(counted.kept().begin(), counted.kept().end()), std::vector<int>{3});
    EXPECT_EQ(counted.distance(), 0.5);
}

// A continuum of more than three feet keeps, in its order, the first pair at the widest gap and
// the foot nearest their middle; an isolated foot and a continuum that the distance does not join
// to it stay whole. The feet sit at t on the curve and (t, 0) on the surface; the distance is 0
// except beyond t = 5, so that the continua on either side are not joined.
TEST(ThinContinua, KeepsTheFirstWidestPairAndTheMiddleOfEachContinuum) {
    const auto foot = [](double t, int32_t code) {
        Foot f;
        f.s.code = code;
        f.s.s1.params = {t, 0.0};
        f.s.s2.params = {t, 0.0};
        return f;
    };
    const DistanceAt at = [](const std::array<double, 2>& c, const std::array<double, 2>&) {
        return c[0] > 5.0 ? 1.0 : 0.0;
    };
    using Case = std::tuple<std::vector<double>, std::vector<int32_t>, std::vector<double>>;
    for (const auto& [ts, codes, kept] :
         {Case{{0.5, 0.1, 0.9, 0.45, 0.3}, {4, 4, 4, 4, 4}, {0.5, 0.1, 0.9}},
          // Equal widest gaps: the first pair in order, the later copies dropped.
          Case{{0.0, 1.0, 0.5, 1.0, 0.0, 0.6}, {4, 4, 4, 4, 4, 4}, {0.0, 1.0, 0.5}},
          Case{{0.2, 0.4, 0.7, 0.3, 0.6}, {2, 1, 3, 4, 2}, {0.2, 0.4, 0.7, 0.3}},
          Case{{0.1, 0.2, 0.3, 8.0, 9.0}, {4, 4, 4, 4, 4}, {0.1, 0.2, 0.3, 8.0, 9.0}},
          Case{{0.3, 0.3, 0.3, 0.3}, {4, 4, 4, 4}, {0.3, 0.3}}}) {
        std::vector<Foot> feet;
        for (std::size_t k = 0; k < ts.size(); ++k)
            feet.push_back(foot(ts[k], codes[k]));
        thin_continua(&feet, 1e-3, at);
        std::vector<double> left;
        for (const Foot& f : feet)
            left.push_back(f.s.s1.params[0]);
        EXPECT_EQ(left, kept);
    }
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
