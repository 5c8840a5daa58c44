// The division operators on database curves and patches, called as a caller would.
#include "composite/division_operators.h"

#include "analysis/corner_curve_fixture.h"
#include "eval/flush.h"
#include "eval/operator_road_fixture.h"
#include "pile/marks.h"
#include "platform/database/fog_connections.h"

namespace qrk::test {
namespace {

// Fixture whose curve lies on the x axis with parameter equal to x: the first segment covers one
// unit over [0, 1] and the second two units over [1, 3]. A cut at parameter 2.0 must therefore
// land on (2, 0, 0), which lets the tests check breaks and points against the same numbers.
class Division : public OperatorTest {
  protected:
    // (0,0,0)-(1,0,0) then (1,0,0)-(3,0,0), over the parameters (0, 1, 3).
    void SetUp() override {
        OperatorTest::SetUp();
        curve_ = aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {3, 0, 0})},
                           {0.0, 1.0, 3.0});
    }
    // The corners are passed on in the order given, neither sorted nor checked, so that tests can
    // build reversed, empty and wrongly sized boxes. The dimension comes from `first` alone, so
    // `second` must hold as many values.
    static int32_t box(std::vector<double> first, std::vector<double> second) {
        const auto dim = static_cast<int32_t>(first.size());
        const int32_t code = db::W_CST_GLOBAL;
        return wdlcbx(&dim, first.data(), second.data(), &code);
    }
    // The point of an aggregate curve's constituent k (from 1) at the start (or end) of its
    // travel.
    static std::array<double, 3> end_point(int32_t curve, int32_t k, bool at_end) {
        // Reads down the records: aggregate to its list, list item k to an oriented curve, that to
        // a limited curve with its orientation, and finally to the limits and the polynomial.
        int32_t list = 0, params = 0;
        wdracv(&curve, &list, &params);
        const int32_t ocv = wdnlisc(list, k);
        int32_t lcv = 0, orientation = 0, eq = 0, dim = 0, ncoef = 0;
        wdrocv(&ocv, &lcv, &orientation);
        double t0 = 0, t1 = 0;
        wdrlcv(&lcv, &t0, &t1, &eq);
        // Room for 21 coefficients of 3 coordinates. The reader is not told this size, so the
        // curves examined here must stay within it.
        std::vector<double> c(3 * 21);
        wdreq1(&eq, &dim, &ncoef, c.data());
        // Travel starts at t0 unless the orientation is reversed, which swaps the limits. For
        // example, the start of a reversed curve gives false != true, hence t1, and its end gives
        // true != true, hence t0.
        const double t = (at_end != (orientation == db::W_CST_REVERS)) ? t1 : t0;
        std::array<double, 3> p{};
        // Horner evaluation from the highest power down, with the dim coordinates of each
        // coefficient stored together. Coordinates beyond dim keep their initial zero.
        for (int32_t i = ncoef - 1; i >= 0; --i)
            for (int32_t d = 0; d < dim; ++d)
                p[d] = p[d] * t + c[static_cast<std::size_t>(i * dim + d)];
        return p;
    }
    int32_t curve_ = 0;
};

TEST_F(Division, CutsTheCurveInsideTheBoxCornersInEitherOrder) {
    const int32_t none = 0;
    // Both boxes span [0.5, 2.0], one with its corners swapped, and must give the same piece with
    // increasing breaks. The joint at 1.0 lies inside the span, so the piece keeps it and has two
    // constituents, hence three parameters.
    for (const auto& b : {box({0.5}, {2.0}), box({2.0}, {0.5})}) {
        const int32_t piece = wapdiv(&curve_, &b, &none);
        ASSERT_EQ(wdntypc(piece), db::KTDACV) << wdnerrc(piece);
        EXPECT_EQ(wdnerrc(piece), 0);
        const auto p = parameters(piece);
        ASSERT_EQ(p.size(), 3u);
        EXPECT_NEAR(p[0], 0.5, 1e-12);
        EXPECT_NEAR(p[1], 1.0, 1e-12);
        EXPECT_NEAR(p[2], 2.0, 1e-12);
        // The breaks alone would not show that the constituents were cut to match, so the geometry
        // is evaluated at the outer ends: the start of the first constituent and the end of the
        // second.
        const auto start = end_point(piece, 1, false);
        const auto end = end_point(piece, 2, true);
        EXPECT_NEAR(start[0], 0.5, 1e-12);
        EXPECT_NEAR(end[0], 2.0, 1e-12);
        EXPECT_NEAR(end[1], 0.0, 1e-12);
    }
}

TEST_F(Division, RefusesBadBoxesAndArguments) {
    const int32_t none = 0;
    const int32_t set = options({{"IMAGE", 1}});
    const int32_t point_label = point({1.0});
    // Each row spoils one argument and leaves the others valid, so the code can be traced to a
    // single cause. The two rows past the end bracket the slack at parameter 3: an excess of 1e-8
    // is accepted, one of 3e-8 gives 1200.
    const struct {
        const char* what;
        int32_t entity, box, options, code;
    } cases[] = {
        {"box [a, a]", curve_, box({1.5}, {1.5}), none, 1013},
        {"box of dimension 2", curve_, box({0.5, 0.5}, {1.0, 1.0}), none, 1022},
        {"box reaching DDPARNUL past the end", curve_, box({0.5}, {3.0 + 1e-8}), none, 0},
        {"box reaching further", curve_, box({0.5}, {3.0 + 3e-8}), none, 1200},
        {"option set", curve_, box({0.5}, {2.0}), set, 1500},
        {"not a box", curve_, point_label, none, 102},
        {"not a curve or patch", point_label, box({0.5}, {2.0}), none, 101},
    };
    for (const auto& c : cases) {
        const int32_t result = wapdiv(&c.entity, &c.box, &c.options);
        // Negative codes are folded to 0, so a row expecting 0 passes for every result without a
        // positive error.
        EXPECT_EQ(std::max(wdnerrc(result), 0), c.code) << c.what;
    }
}

TEST_F(Division, ReleasesItsMarkOnEveryExit) {
    // Taken before the calls so that each exit, refused or successful, can be compared with the
    // same level.
    const int32_t height = pile::mark_height();
    const int32_t set = options({{"IMAGE", 1}});
    const int32_t b = box({0.5}, {2.0});
    // The option set is refused after the curve is converted under the mark.
    EXPECT_EQ(wdnerrc(w1pdi1(&curve_, &b, &set)), 1500);
    EXPECT_EQ(pile::mark_height(), height);
    // Called on its own, the division leaves the conversion memo to its caller's flush.
    int32_t st = 0;
    sidini(&st);
    const int32_t none = 0;
    const int32_t piece = w1pdi1(&curve_, &b, &none);
    EXPECT_EQ(wdntypc(piece), db::KTDACV) << wdnerrc(piece);
    EXPECT_EQ(pile::mark_height(), height);
}

// A refusal after the conversion releases the converted records; the memo must not hand their
// labels to the next call.
TEST_F(Division, ARefusalLeavesNoFreedLabelToTheNextCall) {
    const int32_t set = options({{"IMAGE", 1}});
    const int32_t none = 0;
    const int32_t b = box({0.5}, {2.0});
    const int32_t first = w1pdi1(&curve_, &b, &none);
    ASSERT_EQ(wdntypc(first), db::KTDACV) << wdnerrc(first);
    int32_t st = 0;
    // Flushing here makes the refused call convert the curve itself instead of reusing the first
    // call's conversion. There is deliberately no flush between the refusal and the next call,
    // since it would hide a stale label.
    sidini(&st);
    EXPECT_EQ(wdnerrc(w1pdi1(&curve_, &b, &set)), 1500);
    const int32_t again = w1pdi1(&curve_, &b, &none);
    ASSERT_EQ(wdntypc(again), db::KTDACV) << wdnerrc(again);
    EXPECT_EQ(wdnerrc(again), 0);
    EXPECT_EQ(parameters(again), parameters(first));
    // Matching breaks would not reveal coefficients read from the wrong record, so both ends of
    // both constituents are compared as well. Exact equality is expected because the two calls
    // have identical input.
    for (const bool at_end : {false, true})
        for (const int32_t k : {1, 2})
            EXPECT_EQ(end_point(again, k, at_end), end_point(first, k, at_end));
}

// A lone oriented curve is bounded by its own limits [0, 2]: [0.5, 1.5] passes with no positive
// code, while 2.5 overshoots the end by 0.5 and is refused with 1200, as for an aggregate.
TEST_F(Division, CutsAnOrientedCurveWithinItsLimits) {
    const int32_t ocv = oriented_curve({0, 0, 0, 2, 0, 0}, 0.0, 2.0);
    const int32_t none = 0;
    const int32_t inside = box({0.5}, {1.5});
    EXPECT_EQ(wdnerrc(wapdiv(&ocv, &inside, &none)) > 0, false);
    const int32_t outside = box({0.5}, {2.5});
    EXPECT_EQ(wdnerrc(wapdiv(&ocv, &outside, &none)), 1200);
}

TEST_F(Division, CarriesAConnectedPointOntoThePiece) {
    // A point connected to the curve just below the box's start is re-attached at the start.
    const int32_t element = point({0.5, 0.0, 0.0});
    // 5e-9 outside the piece, less than the 1e-8 overshoot that a box is allowed at the end of the
    // curve.
    const int32_t image = point({0.5 - 5e-9});
    const int32_t connection = wdwparco(&element, &image, &curve_);
    ASSERT_EQ(wdntypc(connection), db::KTDCNX);
    const int32_t none = 0;
    // With the corners in decreasing order the piece still starts at 0.5, so the point has to be
    // matched against the smaller corner and not the first one given.
    const int32_t b = box({2.0}, {0.5});
    const int32_t piece = wapdivf(&curve_, &b, &none);
    ASSERT_EQ(wdntypc(piece), db::KTDACV) << wdnerrc(piece);
    const int32_t images = wdncnxeq(&connection, &piece);
    ASSERT_EQ(wdnsizc(images), 1);
    // The comparison is exact: an image left at 0.5 - 5e-9 would fail, so this proves the move to
    // the start.
    EXPECT_EQ(coordinates(wdnlisc(images, 1)), (std::vector<double>{0.5}));
}

TEST_F(Division, CarriesEachLinkOfAPointOrCurveLinkedTwiceOnce) {
    const int32_t element = point({0.5, 0.0, 0.0});
    // Both images lie strictly inside [0.5, 2.0], so neither link may be dropped and neither
    // parameter may move.
    const std::array<int32_t, 2> at{point({0.75}), point({1.5})};
    for (const int32_t image : at)
        ASSERT_EQ(wdntypc(wdwparco(&element, &image, &curve_)), db::KTDCNX);
    // Here curve_ is the linked element and `support` the carrier, the opposite role to the point
    // links above. Its two images differ in their number of constituents, so they are distinct
    // records over the same span.
    const int32_t support = aggregate({segment({0, 0, 5}, {3, 0, 5})}, {0.0, 3.0});
    const std::array<int32_t, 2> images{
        aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {3, 0, 0})}, {0.0, 1.0, 3.0}),
        aggregate({segment({0, 0, 0}, {3, 0, 0})}, {0.0, 3.0})};
    for (const int32_t image : images)
        ASSERT_EQ(wdntypc(wdwparco(&curve_, &image, &support)), db::KTDCNX);
    const int32_t none = 0;
    const int32_t b = box({0.5}, {2.0});
    const int32_t piece = wapdivf(&curve_, &b, &none);
    ASSERT_EQ(wdntypc(piece), db::KTDACV) << wdnerrc(piece);
    const int32_t points = wdncnxeq(&element, &piece);
    // Exactly two: one would mean that the links were merged because they share an element, four
    // that each link was carried again for every link found.
    ASSERT_EQ(wdnsizc(points), 2);
    EXPECT_EQ(coordinates(wdnlisc(points, 1)), (std::vector<double>{0.75}));
    EXPECT_EQ(coordinates(wdnlisc(points, 2)), (std::vector<double>{1.5}));
    EXPECT_EQ(wdnsizc(wdncnxeq(&piece, &support)), 2);
}

TEST_F(Division, CutsAPatchInsideTheBox) {
    // One flat patch (u, v, 0) over the unit square.
    const int32_t patch = one_patch(2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    ASSERT_EQ(wdntypc(patch), db::KTDAPA);
    const int32_t none = 0;
    // Both coordinates are given in decreasing order, and the ranges differ, u over [0.25, 0.75]
    // and v over [0.25, 0.5], so exchanged axes would show in the breaks.
    const int32_t b = box({0.75, 0.5}, {0.25, 0.25});
    const int32_t piece = wapdiv(&patch, &b, &none);
    ASSERT_EQ(wdntypc(piece), db::KTDAPA) << wdnerrc(piece);
    int32_t piece_grid = 0, pu = 0, pv = 0;
    wdrapa(&piece, &piece_grid, &pu, &pv);
    const auto us = read_floats(pu), vs = read_floats(pv);
    ASSERT_EQ(us.size(), 2u);
    ASSERT_EQ(vs.size(), 2u);
    EXPECT_NEAR(us[0], 0.25, 1e-12);
    EXPECT_NEAR(us[1], 0.75, 1e-12);
    EXPECT_NEAR(vs[0], 0.25, 1e-12);
    EXPECT_NEAR(vs[1], 0.5, 1e-12);
    // Only v has no extent, [0.5, 0.5]; one empty direction is enough for the refusal.
    const int32_t thin = box({0.25, 0.5}, {0.75, 0.5});
    EXPECT_EQ(wdnerrc(wapdiv(&patch, &thin, &none)), 1013);
    const int32_t flat = box({0.25}, {0.75});
    EXPECT_EQ(wdnerrc(wapdiv(&patch, &flat, &none)), 1022);
}

TEST_F(CornerCurveTest, PieceOfACornerCurveFollowsBothConstituents) {
    // Corners in decreasing order; the piece keeps the curve's parameters, so
    // each point of the piece is the curve's own: (t, 0, 0) before the corner,
    // (1, t - 1, 0) after.
    const int32_t b = box(2.0, 0.5), none = 0;
    const int32_t piece = wapdiv(&curve_, &b, &none);
    ASSERT_EQ(wdntypc(piece), db::KTDACV) << wdnerrc(piece);
    const auto p = parameters(piece);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[0], 0.5, 1e-12);
    EXPECT_NEAR(p[1], 1.0, 1e-12);
    EXPECT_NEAR(p[2], 2.0, 1e-12);
    // Two samples fall on each side of the corner, including both ends of the piece. The corner t
    // = 1 is left out because the tangent jumps there from (1, 0, 0) to (0, 1, 0) and has no
    // single expected value.
    const struct {
        double t;
        std::vector<double> point, tangent;
    } cases[] = {
        {0.5, {0.5, 0, 0}, {1, 0, 0}},
        {0.75, {0.75, 0, 0}, {1, 0, 0}},
        {1.5, {1, 0.5, 0}, {0, 1, 0}},
        {2.0, {1, 1, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const auto [x, tangent] = at(piece, c.t);
        expect_near(x, c.point, 1e-12);
        expect_near(tangent, c.tangent, 1e-12);
    }
    // A box of no length at the corner itself is refused as at any other
    // parameter.
    const int32_t at_break = box(1.0, 1.0);
    EXPECT_EQ(wdnerrc(wapdiv(&curve_, &at_break, &none)), 1013);
}

TEST_F(Division, PatchDivisionReleasesItsMarkWhenRefused) {
    const int32_t patch = one_patch(2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t dim = 2, code = db::W_CST_GLOBAL;
    const std::array<double, 2> lower{0.25, 0.25}, upper{0.75, 0.5};
    const int32_t b = wdlcbx(&dim, lower.data(), upper.data(), &code);
    // Read after the patch and the box are built, so only what the division itself leaves behind
    // can change it. Checking after each refusal tells which exit fails to release.
    const int32_t height = pile::mark_height();
    const int32_t set = options({{"IMAGE", 1}});
    EXPECT_EQ(wdnerrc(w1pdi2(&patch, &b, &set)), 1500);
    EXPECT_EQ(pile::mark_height(), height);
    // The upper v equals the lower one, 0.25, so with no options set this reaches the refusal for
    // an empty box instead of the one for options.
    const std::array<double, 2> thin_upper{0.75, 0.25};
    const int32_t thin = wdlcbx(&dim, lower.data(), thin_upper.data(), &code);
    const int32_t none = 0;
    EXPECT_EQ(wdnerrc(w1pdi2(&patch, &thin, &none)), 1013);
    EXPECT_EQ(pile::mark_height(), height);
}

} // namespace
} // namespace qrk::test
