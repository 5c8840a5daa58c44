// Point against point and point against curve piece: distances, codes, the records and images
// of the solutions, the checks, and the saved curve across a release.
#include <cmath>
#include <tuple>

#include "distance/pair_fixture.h"
#include "distance/point_pairs.h"
#include "eval/flush.h"
#include "pile/marks.h"

namespace qrk::test {
namespace {

class PointPairTest : public PairTest {};

TEST_F(PointPairTest, PointPointBeyondTheBoundGivesTheDistanceAndNoList) {
    const int32_t a = pnt({0, 0, 0}), b = pnt({0.6, 0.8, 0});
    const PairResult res = call(vdsu00, a, b, 2, {1e-6, 0.001}, 0.5);
    EXPECT_EQ(res.status, 0);
    EXPECT_TRUE(near(res.d, 1.0, 1e-15));
    EXPECT_EQ(res.l1, 0);
    EXPECT_EQ(res.l2, 0);
    EXPECT_EQ(res.lc, 0);
}

TEST_F(PointPairTest, EqualPointsGiveOneSolutionImagedOnTheirOwnCoordinates) {
    const int32_t a = pnt({1, 2, 3}), b = ept({1, 2, 3});
    const PairResult res = call(vdsu00, a, b);
    ASSERT_EQ(res.status, 0);
    EXPECT_EQ(res.d, 0.0);
    ASSERT_EQ(items(res.lc), std::vector<int32_t>{1});
    int32_t own_a = 0;
    ASSERT_EQ(pile::read_int(a, "IDEN_EQUA", &own_a), 0);
    for (const auto& [list, piece, own] : {std::tuple{res.l1, a, own_a}, {res.l2, b, b}}) {
        const auto points = items(list);
        ASSERT_EQ(points.size(), 1u);
        int32_t root = 0, equation = 0;
        EXPECT_EQ(image(points[0], &root, &equation), (std::vector<double>{1, 2, 3}));
        EXPECT_EQ(root, piece);
        EXPECT_EQ(equation, own);
    }
    const PairResult distance_only = call(vdsu00, a, b, 0);
    EXPECT_EQ(distance_only.status, 0);
    EXPECT_EQ(count(distance_only.lc), 1);
}

TEST_F(PointPairTest, PointPointStatuses) {
    const int32_t a = pnt({0, 0, 0}), b = pnt({1, 0, 0}), flat = ept({1, 0});
    const int32_t seg = line({0, 0, 0}, {1, 0, 0});
    for (const auto& [p1, p2, mode, iopt, status] : {std::tuple{0, b, 2, 0, 1},
                                                     {a, b, 2, 2, 3},
                                                     {a, b, 2, -1, 2},
                                                     {a, b, 5, 0, 6},
                                                     {a, b, -1, 0, 6},
                                                     {a, flat, 2, 0, 4},
                                                     {a, seg, 2, 0, 5}}) {
        EXPECT_EQ(call(vdsu00, p1, p2, mode, {1e-6, 1e-3}, 1e30, iopt).status, status)
            << p1 << " " << p2 << " mode " << mode << " iopt " << iopt;
    }
    // The routines with saved state answer MODE 5 with 7.
    EXPECT_EQ(call(vdsu01, a, seg, 5).status, 7);
}

TEST_F(PointPairTest, PointBeyondASegmentEndGetsThatEnd) {
    const int32_t seg = line({0, 0, 0}, {1, 0, 0});
    for (const auto& [x, dist, t] :
         {std::tuple{2.0, 1.0, 1.0}, {0.5, 0.0, 0.5}, {-0.5, 0.5, 0.0}}) {
        const PairResult res = call(vdsu01, pnt({x, 0, 0}), seg);
        ASSERT_EQ(res.status, 0);
        EXPECT_TRUE(near(res.d, dist, 1e-12)) << x;
        ASSERT_EQ(items(res.lc), std::vector<int32_t>{1}) << x;
        EXPECT_TRUE(near(image(items(res.l2)[0])[0], t, 1e-9)) << x;
    }
}

TEST_F(PointPairTest, PointAtEqualDistanceFromTwoArcsOfAParabolaGetsBoth) {
    // |(t, t^2) - (0, 1)|^2 = t^4 - t^2 + 1, least at t = +-1/sqrt(2), where it is 3/4.
    const int32_t parabola = curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, -1.0, 1.0);
    const int32_t p = pnt({0, 1, 0});
    const PairResult res = call(vdsu01, parabola, p);
    ASSERT_EQ(res.status, 0);
    EXPECT_TRUE(near(res.d, std::sqrt(3.0) / 2.0, 1e-9));
    ASSERT_EQ(items(res.lc), (std::vector<int32_t>{1, 1}));
    const auto on_curve = items(res.l1), on_point = items(res.l2);
    EXPECT_TRUE(near(std::fabs(image(on_curve[0])[0]), 1.0 / std::sqrt(2.0), 1e-6));
    EXPECT_TRUE(near(image(on_curve[0])[0] + image(on_curve[1])[0], 0.0, 1e-6));
    EXPECT_EQ(on_point[0], on_point[1]);
    const auto x = coords(on_curve[1]);
    EXPECT_TRUE(near(x[1], x[0] * x[0], 1e-12));
}

TEST_F(PointPairTest, CurveReducedToAPointIsAContinuumAtItsStart) {
    const int32_t dot = curve(3, {1, 1, 0, 0, 0, 0}, 0.25, 0.75);
    const int32_t p = pnt({1, 1, 2});
    for (const auto& [p1, p2, code] : {std::tuple{dot, p, 2}, {p, dot, 3}}) {
        const PairResult res = call(vdsu01, p1, p2);
        ASSERT_EQ(res.status, 0);
        EXPECT_TRUE(near(res.d, 2.0, 1e-15));
        ASSERT_EQ(items(res.lc), std::vector<int32_t>{code});
        EXPECT_EQ(image(items(p1 == dot ? res.l1 : res.l2)[0])[0], 0.25);
    }
    const PairResult distance_only = call(vdsu01, p, dot, 0);
    EXPECT_EQ(distance_only.lc, 0);
    EXPECT_TRUE(near(distance_only.d, 2.0, 1e-15));
}

TEST_F(PointPairTest, ABlockLargerThanTheSavedOneIsRefused) {
    // Four coordinates: more than the saved block holds per coefficient.
    const int32_t c4 = equation(4, {0, 0, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(call(vdsu01, pnt({0, 0, 0, 1}), c4).status, 500);
}

TEST_F(PointPairTest, ACurveWrittenAtAReleasedLabelIsReadAfresh) {
    const int32_t p = pnt({0, 0, 0});
    ASSERT_EQ(pile::push_mark("PAIRS"), 0);
    const int32_t first = segment<3>({0, 0, 1}, {1, 0, 1});
    EXPECT_TRUE(near(call(vdsu01, p, first).d, 1.0, 1e-12));
    ASSERT_EQ(pile::release_mark("PAIRS"), 0);
    const int32_t second = segment<3>({0, 0, 3}, {1, 0, 3});
    ASSERT_EQ(second, first);
    int32_t st = 0;
    sidini(&st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(call(vdsu01, p, second).d, 3.0, 1e-12));
    // The reset itself needs no labels.
    EXPECT_EQ(call(vdsu01, 0, 0, -1).status, 0);
}

} // namespace
} // namespace qrk::test
