// Curves put onto faces: pieces of a 3D curve inside faces, chained, with their images.
#include "topology/curves_on_faces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "distance/distance_fixture.h"
#include "pile/layout.h"
#include "pile/records.h"
#include "pile/store.h"

namespace qrk::test {
namespace {

// Puts a 3D composite curve and its 2D counterpart through mcvfac and checks the pieces that come
// out. polyline builds both curves over the same break values, run hands them over with a face or
// an envelope, and the tests then go down the result with members, first to the chains and then to
// their pieces. The break values of a chain come from parameters_of, and the IDEN_IMA1 of a piece
// leads to its image, whose ranks tell which face it lies on. The remaining cases cover an empty
// outcome, refused arguments and the order given by mcvcmp.
class CurvesOnFacesTest : public DistanceTest {
  protected:
    // The start values match no expected outcome of a successful call, so an output that was left
    // unwritten can be told from a written one; the case without pieces relies on result still
    // being -7.
    struct Run {
        int32_t status = -99, result = -7;
    };
    static Run run(int32_t c3, int32_t c2, int32_t face, int32_t flag = 1) {
        Run r;
        mcvfac(&c3, &c2, &face, &flag, &r.result, &r.status);
        return r;
    }
    // A polyline through the points over the break values, as a 3D SCR and its 2D counterpart
    // (the plane z = h over the faces' patch (u, v, 0)), constituent by constituent over the
    // same parameters.
    std::pair<int32_t, int32_t> polyline(const std::vector<P2>& points,
                                         const std::vector<double>& breaks, double h = 0.0) {
        std::vector<int32_t> c3, c2;
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const double a = breaks[k], b = breaks[k + 1], l = b - a;
            const P2 p = points[k], q = points[k + 1];
            // The segment is written in the global parameter, so its origin is moved back by a *
            // d. From (0.5, 0.6) to (0.8, 0.3) over [1, 3], d is (0.15, -0.15) and the origin
            // (0.35, 0.75), which gives the two points back at t = 1 and t = 3. Break values must
            // differ, since l divides.
            const P2 d{(q[0] - p[0]) / l, (q[1] - p[1]) / l};
            c3.push_back(line({p[0] - a * d[0], p[1] - a * d[1], h}, {d[0], d[1], 0.0}, a, b));
            c2.push_back(line({p[0] - a * d[0], p[1] - a * d[1]}, {d[0], d[1]}, a, b));
        }
        return {composite(breaks, c3), composite(breaks, c2)};
    }
    std::vector<double> parameters_of(int32_t scr) {
        const int32_t lpr = int_of(scr, "IDEN_LPRM");
        const int32_t n = int_of(lpr, "NBR_PARAM");
        std::vector<double> v(static_cast<std::size_t>(n));
        // Ranks in the parameter list count from 1. The check is an EXPECT because an ASSERT
        // cannot stand in a function that returns a value.
        EXPECT_EQ(pile::read_parameters(lpr, 1, n, v.data()), 0);
        return v;
    }
    int32_t single_face() {
        const FacePlane f = flat();
        return face(f, {loop(f, square(0, 1, 0, 1))});
    }
};

TEST_F(CurvesOnFacesTest, ConstituentsInsideOneFaceMakeOneChainOfOnePieceEach) {
    const int32_t env = two_face_envelope();
    const auto [c3, c2] = polyline({{0.2, 0.2}, {0.5, 0.6}, {0.8, 0.3}}, {0, 1, 3});
    const Run r = run(c3, c2, env);
    ASSERT_EQ(r.status, 0);
    const std::vector<int32_t> chains = members(r.result);
    ASSERT_EQ(chains.size(), 1u);
    // No constituent is cut here, so the breaks must come back unchanged and are compared exactly.
    EXPECT_EQ(parameters_of(chains[0]), (std::vector<double>{0, 1, 3}));
    const std::vector<int32_t> pieces = members(chains[0]);
    ASSERT_EQ(pieces.size(), 2u);
    for (const int32_t piece : pieces) {
        const int32_t image = int_of(piece, "IDEN_IMA1");
        const auto [root, ranks] = hierarchy_of(image);
        EXPECT_EQ(root, env);
        EXPECT_EQ(ranks, (std::vector<int32_t>{1}));
    }
    // Flag 1 keeps the constituents' own limits: the second piece over [1, 3].
    EXPECT_EQ(real(pieces[1], "DEB_PARAU"), 1.0);
    EXPECT_EQ(real(pieces[1], "FIN_PARAU"), 3.0);
    EXPECT_TRUE(same_point(curve_at(pieces[1], 3.0), {0.8, 0.3, 0.0}, 1e-15));
}

TEST_F(CurvesOnFacesTest, WithFlagZeroEveryPieceRunsOverTheUnitInterval) {
    const int32_t env = two_face_envelope();
    // Breaks that start at -1 and have unequal spans keep the global parameters apart from the
    // unit limits of the pieces.
    const auto [c3, c2] = polyline({{0.2, 0.2}, {0.5, 0.6}, {1.7, 0.3}}, {-1, 1, 4});
    const Run r = run(c3, c2, env, 0);
    ASSERT_EQ(r.status, 0);
    const std::vector<int32_t> chains = members(r.result);
    ASSERT_EQ(chains.size(), 1u);
    const std::vector<double> p = parameters_of(chains[0]);
    // The second constituent crosses u = 1 at t = 2.25.
    const double t1 = 1.0 + 3.0 * 0.5 / 1.2;
    // Crossing the border shared by the two faces adds a break but does not end the chain: two
    // constituents give three pieces and four values. The crossing is computed and gets a
    // tolerance, while the values at the ends are exact.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], -1.0);
    EXPECT_EQ(p[1], 1.0);
    EXPECT_TRUE(near(p[2], t1, 1e-6));
    EXPECT_EQ(p[3], 4.0);
    for (const int32_t piece : members(chains[0])) {
        EXPECT_EQ(real(piece, "DEB_PARAU"), 0.0);
        EXPECT_EQ(real(piece, "FIN_PARAU"), 1.0);
    }
    // The last piece is the part on the second face, from the crossing to (1.7, 0.3).
    const int32_t last = members(chains[0]).back();
    // At the crossing v is 0.6 - 0.125 = 0.475. This point depends on the computed crossing, hence
    // the looser tolerance than for the end of the curve.
    EXPECT_TRUE(same_point(curve_at(last, 0.0), {1.0, 0.6 - 0.3 * 0.5 / 1.2, 0.0}, 1e-6));
    EXPECT_TRUE(same_point(curve_at(last, 1.0), {1.7, 0.3, 0.0}, 1e-12));
    EXPECT_EQ(hierarchy_of(int_of(last, "IDEN_IMA1")).second, (std::vector<int32_t>{2}));
}

TEST_F(CurvesOnFacesTest, ACrossingConstituentGivesItsInsidePieceAndGapsSplitChains) {
    const int32_t fac = single_face();
    // Across the face from outside to outside over [1, 2]: inside over [1.25, 1.75].
    const auto [d3, d2] = polyline({{-0.5, 0.5}, {1.5, 0.5}}, {1, 2});
    const Run across = run(d3, d2, fac);
    ASSERT_EQ(across.status, 0);
    const std::vector<int32_t> one = members(across.result);
    ASSERT_EQ(one.size(), 1u);
    const std::vector<double> p = parameters_of(one[0]);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_TRUE(near(p[0], 1.25, 1e-6));
    EXPECT_TRUE(near(p[1], 1.75, 1e-6));
    EXPECT_EQ(int_of(members(d2)[0], "IDEN_INIT"), 0);

    // The second constituent leaves the face at t = 1.6, the third stays outside, and the fourth
    // comes back in at t = 3.6. The expected chains are therefore 0, 1, 1.6 and 3.6, 4.
    const auto [g3, g2] =
        polyline({{0.2, 0.2}, {0.4, 0.4}, {1.4, 0.4}, {1.6, 0.6}, {0.6, 0.6}}, {0, 1, 2, 3, 4});
    const Run gap = run(g3, g2, fac);
    ASSERT_EQ(gap.status, 0);
    const std::vector<int32_t> chains = members(gap.result);
    ASSERT_EQ(chains.size(), 2u);
    const std::vector<double> first = parameters_of(chains[0]), second = parameters_of(chains[1]);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], 0.0);
    EXPECT_TRUE(near(first[2], 1.6, 1e-6));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_TRUE(near(second[0], 3.6, 1e-6));
    EXPECT_EQ(second[1], 4.0);
}

TEST_F(CurvesOnFacesTest, ConstituentsAwayFromThePatchesGiveNothing) {
    const int32_t env = two_face_envelope();
    // The height 1.0 lifts the 3D curve alone; its 2D counterpart is the first segment of the
    // cases above, which lies inside a face. The distance in space is thus what rules the
    // constituent out.
    const auto [c3, c2] = polyline({{0.2, 0.2}, {0.5, 0.6}}, {0, 1}, 1.0);
    const Run r = run(c3, c2, env);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.result, -7);
    EXPECT_TRUE(trace_holds("MCVFAC", -1));
}

TEST_F(CurvesOnFacesTest, BadArgumentsAreRefused) {
    const int32_t fac = single_face();
    const auto [c3, c2] = polyline({{0.2, 0.2}, {0.5, 0.6}}, {0, 1});
    EXPECT_EQ(run(c3, c2, c3).status, 1);
    // A 3D constituent of 22 coefficients, written as a raw record: refused before its 2D
    // constituent is clipped.
    std::vector<double> c(66, 0.0);
    // With the other coefficients zero, this is the segment that c2d describes in the plane, so
    // the count of 22 is what sets it apart. The length is two 4-byte integers plus 66 doubles,
    // 536 bytes.
    c[0] = c[1] = 0.2;
    c[3] = c[4] = 0.3;
    const int32_t d = 3, n = 22, length = 8 + 8 * 66;
    std::vector<unsigned char> data(static_cast<std::size_t>(length), 0);
    std::memcpy(data.data(), &d, 4);
    std::memcpy(data.data() + 4, &n, 4);
    std::memcpy(data.data() + 8, c.data(), 8 * c.size());
    int32_t eq = 0, st = 0, cbl = 0, crb = 0;
    const int32_t kind = pile::ECB;
    vlwrec(&length, data.data(), &eq);
    vwrtyp(&eq, &kind, &st);
    const double a = 0.0, b = 1.0;
    vwrcbl(&eq, &a, &b, &cbl, &st);
    vwrcrb(&cbl, &crb, &st);
    ASSERT_EQ(st, 0);
    const int32_t c2d = line({0.2, 0.2}, {0.3, 0.3});
    const int32_t long3d = composite({0, 1}, {crb}), short2d = composite({0, 1}, {c2d});
    // A refused call must leave the pile at the height it had before.
    const int32_t top = pile::top();
    EXPECT_EQ(run(long3d, short2d, fac).status, 1);
    EXPECT_EQ(pile::top(), top);
    int32_t result = 0, status = -99;
    const int32_t flag = 0;
    // Called directly because run passes the addresses of its own arguments and cannot hand over a
    // null pointer.
    mcvfac(&c3, nullptr, &fac, &flag, &result, &status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(trace_holds("MCVFAC", 1));
}

TEST_F(CurvesOnFacesTest, CandidatesCompareByGlobalStart) {
    // The sixth value decides: 0.5 comes before 0.7 although b has the smaller last value, and a
    // and c compare equal although their other values differ. A null argument also compares as
    // equal.
    const CurveOnFaceCandidate a{1, 2, 1, 0.0, 1.0, 0.5, 1.0}, b{1, 2, 2, 0.0, 1.0, 0.7, 0.9},
        c{3, 4, 1, 0.2, 0.4, 0.5, 2.0};
    EXPECT_EQ(mcvcmp(&a, &b), -1);
    EXPECT_EQ(mcvcmp(&b, &a), 1);
    EXPECT_EQ(mcvcmp(&a, &c), 0);
    EXPECT_EQ(mcvcmp(&a, nullptr), 0);
    EXPECT_EQ(mcvcmp(nullptr, &b), 0);
}

} // namespace
} // namespace qrk::test

#include "pile/conversion_fixture.h"
#include "platform/database/geometry_readers.h"

namespace qrk::test {
namespace {

// Splits an aggregate 2D curve on a grid into a list of elements, expressed in the parameters of
// the patch that holds them. segment_of reads an element back as its two end points, which are
// compared with values worked out by hand. An element that belongs to no single patch makes
// wacvelem fail and leaves the list handle unwritten.
class ElementaryElementsTest : public ConversionTest {
  protected:
    // The 2 x 1 grid of the plane z = 0 with u list (0, 1, 2) and v list (0, 1).
    static int32_t grid_support() { return db_aggregate_patch(2, 1, {0, 1, 2}, {0, 1}); }
    // The coefficients and limits of an oriented 2D curve.
    static std::vector<double> segment_of(int32_t ocv) {
        int32_t lcv = 0, orientation = 0, equation = 0, dim = 0, ncoef = 0;
        double lo = 0.0, hi = 0.0;
        wdrocv(&ocv, &lcv, &orientation);
        wdrlcv(&lcv, &lo, &hi, &equation);
        std::array<double, 4> c{};
        wdreq1(&equation, &dim, &ncoef, c.data());
        EXPECT_EQ(dim, 2);
        EXPECT_EQ(ncoef, 2);
        // The constant terms come first, then the slopes, so the result is the start point
        // followed by the end point. The array c has room for just the two dimensions and two
        // coefficients expected above.
        return {c[0] + lo * c[2], c[1] + lo * c[3], c[0] + hi * c[2], c[1] + hi * c[3]};
    }
};

TEST_F(ElementaryElementsTest, EachElementMovesOntoItsOwnPatch) {
    const int32_t support = grid_support();
    const int32_t acv = db_aggregate_curve(
        {db_segment({0.5, 0.5}, {1.0, 0.5}), db_segment({1.0, 0.5}, {1.5, 0.5})}, {0, 1, 2});
    int32_t list = -7;
    ASSERT_EQ(wacvelem(&acv, &support, &list), 0);
    EXPECT_EQ(wdntypc(list), db::KTDLIS);
    ASSERT_EQ(wdnsizc(list), 2);
    const std::vector<double> first = segment_of(wdnlisc(list, 1));
    const std::vector<double> second = segment_of(wdnlisc(list, 2));
    // The second element runs from u = 1 to 1.5 on the grid, and its patch begins at u = 1, so its
    // own u runs from 0 to 0.5; v is unchanged.
    const std::vector<double> on_first{0.5, 0.5, 1.0, 0.5}, on_second{0.0, 0.5, 0.5, 0.5};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(near(first[i], on_first[i], 1e-12)) << i;
        EXPECT_TRUE(near(second[i], on_second[i], 1e-12)) << i;
    }
}

// Its middle on the break u = 1, the element is on both patches beside it.
TEST_F(ElementaryElementsTest, AnElementAcrossTwoPatchesFails) {
    const int32_t support = grid_support();
    const int32_t acv = db_aggregate_curve({db_segment({0.5, 0.5}, {1.5, 0.5})}, {0, 1});
    int32_t list = -7;
    EXPECT_NE(wacvelem(&acv, &support, &list), 0);
    EXPECT_EQ(list, -7);
    EXPECT_EQ(wdnerrc(support), 0);
}

} // namespace
} // namespace qrk::test
