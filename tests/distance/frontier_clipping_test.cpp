// A 2D curve cut against a face's 2D frontier.
#include "distance/frontier_clipping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "distance_fixture.h"

namespace qrk::test {
namespace {

// A frontier of straight arcs (KMAX 2) in the arrays of the point-in-frontier test.
struct SegmentFrontier {
    int32_t kmax = 2;
    std::vector<double> coef, interv, arcbox;
    std::vector<int32_t> orders, senses;
    double box[4] = {0.0, 0.0, 0.0, 0.0};

    void add(P2 p, P2 d, int32_t sense) {
        coef.insert(coef.end(), {p[0], p[1], d[0], d[1]});
        interv.insert(interv.end(), {0.0, 1.0});
        const double u = std::min(p[0], p[0] + d[0]), v = std::min(p[1], p[1] + d[1]);
        arcbox.insert(arcbox.end(), {u, v, std::fabs(d[0]), 0.0, 0.0, std::fabs(d[1])});
        orders.push_back(2);
        senses.push_back(sense);
    }
    int32_t narc() const { return static_cast<int32_t>(orders.size()); }
    std::vector<int32_t> ordsense() const {
        std::vector<int32_t> o = orders;
        o.insert(o.end(), senses.begin(), senses.end());
        return o;
    }
    // The unit square, counter-clockwise.
    static SegmentFrontier unit_square() {
        SegmentFrontier f;
        f.add({0, 0}, {1, 0}, 1);
        f.add({1, 0}, {0, 1}, 1);
        f.add({0, 1}, {1, 0}, -1);
        f.add({0, 0}, {0, 1}, -1);
        f.box[1] = f.box[3] = 1.0;
        return f;
    }
};

struct Piece {
    double start, end, position;
};

class FrontierClippingTest : public DistanceTest {
  protected:
    static constexpr double tolp = 1e-9;
    struct Result {
        int32_t status = -99, nres = -7;
        std::vector<Piece> pieces;
    };
    // The curve of the coefficient pairs over [t0, t1], its box from its control points (a box
    // enclosing it is all the routine asks).
    static Result run(const SegmentFrontier& f, const std::vector<double>& coef, double t0,
                      double t1, const std::vector<double>& cbox, double tol = tolp,
                      int32_t maxsol = 20, int32_t dim = 2) {
        Result r;
        const int32_t order = static_cast<int32_t>(coef.size()) / 2, narc = f.narc();
        const std::vector<int32_t> os = f.ordsense();
        const double tint[2] = {t0, t1};
        // Room for the pieces a call can write (none when it refuses the capacity).
        std::vector<double> res(3 * static_cast<std::size_t>(std::min(maxsol, 100)), -5.0);
        miecf1(&f.kmax, &narc, f.coef.data(), os.data(), f.interv.data(), f.arcbox.data(), f.box,
               &tol, &dim, &order, coef.data(), tint, cbox.data(), &maxsol, res.data(), &r.nres,
               &r.status);
        if (r.status == 0)
            for (int32_t i = 0; i < r.nres; ++i)
                r.pieces.push_back({res[3 * i], res[3 * i + 1], res[3 * i + 2]});
        return r;
    }
    static std::vector<double> box6(double umin, double umax, double vmin, double vmax) {
        return {umin, vmin, umax - umin, 0.0, 0.0, vmax - vmin};
    }
    static void expect_pieces(const Result& r, const std::vector<Piece>& expected, double tol) {
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(r.pieces.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(near(r.pieces[i].start, expected[i].start, tol)) << "piece " << i;
            EXPECT_TRUE(near(r.pieces[i].end, expected[i].end, tol)) << "piece " << i;
            EXPECT_EQ(r.pieces[i].position, expected[i].position) << "piece " << i;
        }
    }
};

TEST_F(FrontierClippingTest, ASegmentCrossingOneEdgeGivesAnInsideAndAnOutsidePiece) {
    const SegmentFrontier f = SegmentFrontier::unit_square();
    expect_pieces(run(f, {0.5, 0.5, 1.0, 0.0}, 0, 1, box6(0.5, 1.5, 0.5, 0.5)),
                  {{0, 0.5, 1}, {0.5, 1, -1}}, 1e-9);
    // The same segment reversed over [2, 6]: the crossing at its middle, outside first.
    expect_pieces(run(f, {2.0, 0.5, -0.25, 0.0}, 2, 6, box6(0.5, 1.5, 0.5, 0.5)),
                  {{2, 4, -1}, {4, 6, 1}}, 1e-8);
}

TEST_F(FrontierClippingTest, CurvesInsideOrOutsideTheBoxAreOnePiece) {
    const SegmentFrontier f = SegmentFrontier::unit_square();
    // A tilted segment from (0.2, 0.3) to (0.7, 0.6) over [2, 5].
    const double a = 2.0, b = 5.0, du = 0.5 / (b - a), dv = 0.3 / (b - a);
    expect_pieces(run(f, {0.2 - a * du, 0.3 - a * dv, du, dv}, a, b, box6(0.2, 0.7, 0.3, 0.6)),
                  {{a, b, 1}}, 0.0);
    expect_pieces(run(f, {2.0, 2.0, 1.0, 0.5}, -1, 1, box6(1.0, 3.0, 1.5, 2.5)), {{-1, 1, -1}},
                  0.0);
}

TEST_F(FrontierClippingTest, AParabolaLeavingAcrossOneEdgeTwiceGivesThreePieces) {
    // v = 4 (u - 0.5)^2 + 0.5, crossing v = 1 at u = 0.5 -+ sqrt(2) / 4.
    const SegmentFrontier f = SegmentFrontier::unit_square();
    const double a = 0.5 - std::sqrt(2.0) / 4.0, b = 0.5 + std::sqrt(2.0) / 4.0;
    expect_pieces(run(f, {0.0, 1.5, 1.0, -4.0, 0.0, 4.0}, 0, 1, box6(0, 1, 0.5, 1.5)),
                  {{0, a, -1}, {a, b, 1}, {b, 1, -1}}, 1e-7);
    // The arc u = 0 meets the curve's box but not the curve: the sweep's intersection fails
    // there without a word, the message service being silenced around it.
    EXPECT_FALSE(trace_holds("SHCINT", 1));
}

TEST_F(FrontierClippingTest, CrossingsCloserThanTheToleranceCountOnce) {
    // v = 4 (u - 0.5)^2 + 1 - 1e-8 dips below v = 1 over 1e-4 around u = 0.5: with tolp 1e-3
    // both crossings are one value, and the two outside pieces they bound merge into one.
    const SegmentFrontier f = SegmentFrontier::unit_square();
    expect_pieces(
        run(f, {0.0, 2.0 - 1e-8, 1.0, -4.0, 0.0, 4.0}, 0, 1, box6(0, 1, 1.0 - 1e-8, 2.0), 1e-3),
        {{0, 1, -1}}, 0.0);
    // A segment through the corner (1, 1) meets two arcs there: one split.
    expect_pieces(run(f, {0.5, 0.5, 1.0, 1.0}, 0, 1, box6(0.5, 1.5, 0.5, 1.5)),
                  {{0, 0.5, 1}, {0.5, 1, -1}}, 1e-9);
}

TEST_F(FrontierClippingTest, ACrossingWithinTheToleranceOfAnEndGivesWayToIt) {
    // The segment from (0.5, 0.5) to (1.0005, 0.5) leaves the square 0.000999 before its end:
    // with tolp 1e-3 one inside piece over the whole interval, in either sense.
    const SegmentFrontier f = SegmentFrontier::unit_square();
    const std::vector<double> b = box6(0.5, 1.0005, 0.5, 0.5);
    expect_pieces(run(f, {0.5, 0.5, 0.5005, 0.0}, 0, 1, b, 1e-3), {{0, 1, 1}}, 0.0);
    expect_pieces(run(f, {1.0005, 0.5, -0.5005, 0.0}, 0, 1, b, 1e-3), {{0, 1, 1}}, 0.0);
}

TEST_F(FrontierClippingTest, AStraightArcOfNullLengthIsSkipped) {
    // A null arc at (0.6, 0.5), on the segment: were it intersected, its crossing would pass the
    // three values the lists hold.
    SegmentFrontier f = SegmentFrontier::unit_square();
    f.add({0.6, 0.5}, {0.0, 0.0}, 1);
    expect_pieces(run(f, {0.5, 0.5, 1.0, 0.0}, 0, 1, box6(0.5, 1.5, 0.5, 0.5), tolp, 3),
                  {{0, 0.5, 1}, {0.5, 1, -1}}, 1e-9);
    const Result full = run(SegmentFrontier::unit_square(), {0.5, 0.5, 1.0, 0.0}, 0, 1,
                            box6(0.5, 1.5, 0.5, 0.5), tolp, 2);
    EXPECT_EQ(full.status, 3);
    EXPECT_TRUE(trace_holds("MIECF1", 3));
}

TEST_F(FrontierClippingTest, ArgumentsOutOfRangeAreRefused) {
    const std::vector<double> c{0.5, 0.5, 1.0, 0.0}, b = box6(0.5, 1.5, 0.5, 0.5);
    const SegmentFrontier square = SegmentFrontier::unit_square();
    EXPECT_EQ(run(square, c, 0, 1, b, tolp, 20, 22).status, 1);
    EXPECT_EQ(run(square, c, 0, 1, b, tolp, 20, 1).status, 1);
    SegmentFrontier narrow = square;
    narrow.kmax = 1;
    EXPECT_EQ(run(narrow, c, 0, 1, b).status, 1);
    EXPECT_EQ(run(SegmentFrontier{}, c, 0, 1, b).status, 1);
    EXPECT_TRUE(trace_holds("MIECF1", 1));
    // Lists too large to be asked for.
    EXPECT_EQ(run(square, c, 0, 1, b, tolp, std::numeric_limits<int32_t>::max()).status, 5);
    // The message service speaks again after the silenced intersections.
    ASSERT_EQ(run(square, c, 0, 1, b).status, 0);
    db::clear_message_trace();
    int32_t status = 7;
    aermsg("PROBE", &status, 5);
    EXPECT_TRUE(trace_holds("PROBE", 7));
}

} // namespace
} // namespace qrk::test
