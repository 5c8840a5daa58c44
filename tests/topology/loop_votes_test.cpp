// Orientation votes: side votes on a square, ray votes on a diamond, samples near corners and
// with a vanishing tangent, rays through end points, the sampling margin and the start cells.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "loop_fixture.h"

namespace qrk::test {
namespace {

using Votes = LoopTest;
using Record = std::array<int32_t, 8>;

struct Cast {
    int32_t status = -1, detail = -1;
    Record votes{5, 0, 0, 0, 0, 0, 0, 0};
};

// The votes of every piece of a loop in one cell, for one trial.
Cast cast(const std::vector<Piece>& pieces, int32_t trial, double t) {
    const std::vector<int32_t> table = LoopTest::entries(pieces);
    const int32_t n = static_cast<int32_t>(pieces.size());
    std::vector<int32_t> list;
    for (int32_t k = 1; k <= n; ++k)
        list.push_back(k);
    std::array<int32_t, 2> first{};
    Cast c;
    voriez(&trial, &t, &n, table.data(), &n, list.data(), first.data(), c.votes.data(), &c.detail,
           &c.status);
    return c;
}

TEST_F(Votes, SidesOfTheCellVoteForTheSense) {
    const std::vector<Piece> ccw = polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const Cast plus = cast(ccw, 1, 1e-8);
    EXPECT_EQ(plus.status, 0);
    EXPECT_EQ(plus.votes, (Record{5, 5, 1, 5, 0, 0, 0, 0}));
    const std::vector<Piece> cw = polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    EXPECT_EQ(cast(cw, 1, 1e-8).votes, (Record{5, 5, -1, -5, 0, 0, 0, 0}));
    // The square's pieces run against their loop sense: every vote turns.
    std::vector<Piece> against = ccw;
    for (Piece& p : against)
        p.sign = -1;
    EXPECT_EQ(cast(against, 1, 1e-8).votes, (Record{5, 5, -1, -5, 0, 0, 0, 0}));
}

TEST_F(Votes, RaysDecideForSamplesInsideTheCell) {
    const std::vector<Vec2> diamond{{0.5, 0.2}, {0.8, 0.5}, {0.5, 0.8}, {0.2, 0.5}};
    const Cast plus = cast(polygon(diamond), 1, 1e-8);
    EXPECT_EQ(plus.status, 0);
    EXPECT_EQ(plus.votes[1], 5);
    EXPECT_EQ(plus.votes[2], 1);
    EXPECT_EQ(plus.votes[3], 5);
    const std::vector<Vec2> reversed_diamond(diamond.rbegin(), diamond.rend());
    const Cast minus = cast(polygon(reversed_diamond), 1, 1e-8);
    EXPECT_EQ(minus.votes[1], 5);
    EXPECT_EQ(minus.votes[2], -1);
    EXPECT_EQ(minus.votes[3], -5);
}

TEST_F(Votes, SamplesNearACornerAreSkipped) {
    // T = 0.001: samples on [0.1, 0.9]. A piece along u = T/2 rising 0.011 from v = 0 has every
    // sample within 10 T of the corner (one at about (T/2, 5 T)); moved up it votes.
    const double t = 0.001;
    for (const double v0 : {0.0, 0.5}) {
        const Piece p = line(1, 1, {t / 2, v0}, {t / 2, v0 + 0.011});
        const Cast c = cast({p}, 1, t);
        EXPECT_EQ(c.status, 0);
        EXPECT_EQ(c.votes[1], v0 == 0.0 ? 0 : 5) << "from v = " << v0;
        EXPECT_EQ(c.votes[5], 0);
    }
}

TEST_F(Votes, VanishingTangentAtTheMiddleSampleEndsThePieceTest) {
    // On v = 0 with u(t) = 0.5 + 120 (t - 0.42)^3 + a (t - 0.42): T = 0.001 puts the first sample
    // (t = 0.26) within 10 T of u = 0 and the second at t = 0.42, where u' = a.
    const double t = 0.001, s = 0.42;
    for (const double a : {0.0, 0.01}) {
        const double c3 = 120.0;
        const std::vector<double> c{
            0.5 - c3 * s * s * s - a * s, 0, 3 * c3 * s * s + a, 0, -3 * c3 * s, 0, c3, 0};
        const Cast cast_votes = cast({curve_piece(1, 1, c)}, 1, t);
        EXPECT_EQ(cast_votes.status, 0);
        EXPECT_EQ(cast_votes.votes[1] > 0, a != 0.0) << "a = " << a;
        EXPECT_EQ(cast_votes.votes[4], 0);
    }
}

TEST_F(Votes, RayThroughAnEndPointIsSkipped) {
    const Piece p = line(1, 1, {0.2, 0.2}, {0.8, 0.8});
    const double t = 1e-8, pu = 0.5, pv = 0.2;
    double largest = 0, second = 0, work = 0, tu = 0, tv = 0;
    int32_t found = -1, detail = -1, st = -1;
    // From (0.5, 0.2) towards (0.2, 0.2): through the start point.
    double du = 0.3, dv = 0.0;
    vorie8(&t, &p.plane, &pu, &pv, &du, &dv, &largest, &second, &work, &tu, &tv, &found, &detail,
           &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(found, 0);
    // Towards (0.5, 1): the crossing at (0.5, 0.5), s = 0.3 / 0.8 along P + s (Q - P).
    du = 0.0;
    dv = -0.8;
    vorie8(&t, &p.plane, &pu, &pv, &du, &dv, &largest, &second, &work, &tu, &tv, &found, &detail,
           &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(found, 1);
    // The roots come to the root finder's parameter tolerance 1e-6.
    EXPECT_NEAR(largest, 0.375, 1e-6);
    EXPECT_EQ(second, -1.0);
    EXPECT_NEAR(tu, 0.6, 1e-12);
    EXPECT_NEAR(tv, 0.6, 1e-12);
}

TEST_F(Votes, MarginOfTheSamples) {
    const std::vector<Vec2> diamond{{0.5, 0.2}, {0.8, 0.5}, {0.5, 0.8}, {0.2, 0.5}};
    const std::vector<Piece> loop = polygon(diamond);
    // T = 0.2 samples on [0.2, 0.8] and the rays still vote.
    EXPECT_EQ(cast(loop, 1, 0.2).status, 0);
    // T = 0.4 leaves no interval: every piece fails, and none votes.
    const Cast none = cast(loop, 1, 0.4);
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.votes[1], 0);
    for (const Piece& p : loop) {
        const std::vector<int32_t> table = entries({p});
        const int32_t one = 1, trial = 1;
        const double t = 0.4;
        std::array<int32_t, 2> first{};
        Record votes{5, 0, 0, 0, 0, 0, 0, 0};
        int32_t detail = 0, st = 0;
        voriew(&trial, &t, &one, table.data(), &one, &one, &one, first.data(), votes.data(),
               &detail, &st);
        EXPECT_EQ(st, 2);
    }
}

TEST_F(Votes, StartCellOfEachTrial) {
    // Occupied cells (1, 1), (2, 1) and (1, 2) of a 2 x 2 grid: an L.
    const std::vector<Piece> pieces{
        line(2, 1, {0.5, 0.5}, {0.6, 0.5}), line(1, 1, {0.5, 0.5}, {0.6, 0.5}),
        line(1, 2, {0.5, 0.5}, {0.6, 0.5}), line(1, 1, {0.6, 0.5}, {0.5, 0.5})};
    const std::vector<int32_t> table = entries(pieces);
    const int32_t two = 2, n = 4;
    const std::array<std::array<int32_t, 2>, 4> cells{{{1, 1}, {1, 2}, {2, 1}, {1, 2}}};
    for (int32_t trial = 1; trial <= 5; ++trial) {
        std::array<int32_t, 2> cell{};
        std::vector<int32_t> list(4, 0);
        int32_t count = 0, st = -1;
        vorie4(&trial, &two, &two, nullptr, &n, table.data(), cell.data(), &count, list.data(),
               &st);
        if (trial == 5) {
            EXPECT_EQ(st, 1);
            continue;
        }
        EXPECT_EQ(st, 0);
        EXPECT_EQ(cell, cells[trial - 1]) << "trial " << trial;
        if (trial == 1) {
            EXPECT_EQ(count, 2);
            EXPECT_EQ(list[0], 2);
            EXPECT_EQ(list[1], 4);
        }
    }
}

} // namespace
} // namespace qrk::test
