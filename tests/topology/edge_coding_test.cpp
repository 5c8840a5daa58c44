// Edge coding of local topology on folded, coplanar and folded-back grids: largest angle, crease
// point and normals against closed forms, coding in place and into new records, refusals; and
// the iso-line recognition of boundary segments on the patch (u, v, uv).
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "topology_fixture.h"

namespace qrk::test {
namespace {

::testing::AssertionResult near(const std::array<double, 3>& value, const Point& expected,
                                double tol) {
    double error = 0.0;
    for (int k = 0; k < 3; ++k)
        error = std::max(error, std::fabs(value[k] - expected[k]));
    if (error <= tol)
        return ::testing::AssertionSuccess();
    // The message gives the error as a multiple of the tolerance, so a value just above 1 is a
    // near miss.
    return ::testing::AssertionFailure() << "(" << value[0] << ", " << value[1] << ", " << value[2]
                                         << "): error/tolerance = " << error / tol;
}

// Grids are built by grid, already coded, or by uncoded, then passed to vrfctg through code_edges,
// and code_counts tallies the codes found. A 2 x 2 grid has 4 shared and 8 border edges, so in the
// expected counts 23 stands on the border, 21 on a shared edge with a crease and 22 on one
// without.
class EdgeCoding : public TopologyTest {
  protected:
    struct Coded {
        // The value -7 marks outputs that were not written; several tests check that it is still
        // there.
        int32_t crease = -7, result = -7, status = -7;
        double largest = -7;
        std::array<double, 3> point{-7, -7, -7}, first{-7, -7, -7}, second{-7, -7, -7};
    };
    static Coded code_edges(int32_t topology, double angle, int32_t samples, int32_t measure,
                            int32_t action) {
        Coded c;
        // Action 1 codes in place, 2 writes new records when a code changes, and 0 leaves the
        // result handle unwritten. With measure 0 the search stops at the first angular sample and
        // with 1 it finds the largest angle. Other values of either are refused.
        vrfctg(&topology, &angle, &samples, &measure, &action, &c.crease, &c.largest,
               c.point.data(), c.first.data(), c.second.data(), &c.result, &c.status);
        return c;
    }
    static std::vector<int32_t> planar() {
        return {square(1, 1), square(2, 1), square(1, 2), square(2, 2)};
    }
    // The grid without its edge coding: every shared edge 22.
    static int32_t uncoded(int32_t nu, int32_t nv, const std::vector<int32_t>& patches) {
        const double tol = 1e-6;
        const int32_t plus = 1;
        int32_t envelope = 0, detail = 0, st = 0;
        vgril1(&tol, &plus, &nu, &nv, patches.data(), &envelope, &detail, &st);
        EXPECT_EQ(st, 0);
        return envelope;
    }
};

constexpr double exact = 1e-12;

TEST_F(EdgeCoding, FoldMeasuredAtRightAngles) {
    const int32_t f = grid(2, 2, folded()).envelope;
    const auto c = code_edges(f, 0.1, 33, 1, 0);
    ASSERT_EQ(c.status, 0);
    EXPECT_NEAR(c.largest, 90.0, exact);
    EXPECT_EQ(c.crease, 1);
    // The 33 samples cut the edge into 34 equal steps and leave out its ends. The angle is the
    // same all along the fold, so the first sample, at 1/34, is the one reported.
    EXPECT_TRUE(near(c.point, {1.0 / 34, 1, 0}, exact));
    EXPECT_TRUE(near(c.first, {0, 0, 1}, exact));
    EXPECT_TRUE(near(c.second, {0, -1, 0}, exact));
    EXPECT_EQ(c.result, -7);

    // Two straight iso sides with the automatic count: samples at 1/3 and 2/3.
    const auto automatic = code_edges(f, 0.1, 0, 1, 0);
    EXPECT_TRUE(near(automatic.point, {1.0 / 3, 1, 0}, exact));
}

TEST_F(EdgeCoding, CoplanarFacesAreSmoothAtZeroTolerance) {
    const int32_t envelope = uncoded(2, 2, planar());
    // An angle of 0 at a tolerance of 0 must not count as a crease, so the angle has to exceed the
    // tolerance, not just reach it.
    const auto c = code_edges(envelope, 0.0, 33, 1, 1);
    ASSERT_EQ(c.status, 0);
    EXPECT_EQ(c.crease, 0);
    EXPECT_EQ(c.largest, 0.0);
    EXPECT_EQ(code_counts(envelope), (std::map<int32_t, int32_t>{{22, 4}, {23, 8}}));
}

TEST_F(EdgeCoding, SheetFoldedBackOntoItselfHasNoAngle) {
    // (u, v, 0) and (1 - u, v, 0): opposite normals across both shared edges (x = 1 and the seam
    // at x = 0).
    const auto b = grid(2, 1, {square(1, 1), bilinear({1, 0, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0})});
    ASSERT_EQ(b.status, 0);
    EXPECT_EQ(code_counts(b.envelope), (std::map<int32_t, int32_t>{{22, 2}, {23, 4}}));
    const auto c = code_edges(b.envelope, 0.1, 33, 1, 0);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.largest, 0.0);
    EXPECT_EQ(c.crease, 0);
    // Without a crease the point and the normals are not written, so a caller has to look at
    // crease before using them.
    EXPECT_EQ(c.point, (std::array<double, 3>{-7, -7, -7}));
    EXPECT_EQ(c.first, (std::array<double, 3>{-7, -7, -7}));
    EXPECT_EQ(c.second, (std::array<double, 3>{-7, -7, -7}));
}

TEST_F(EdgeCoding, NewRecordsLeaveTheInputAsItWas) {
    const int32_t f = grid(2, 2, folded()).envelope;
    // The fold of 90 degrees is below the tolerance of 91, so its two edges change from 21 to 22
    // and new records are needed.
    const auto c = code_edges(f, 91.0, 33, 1, 2);
    ASSERT_EQ(c.status, 0);
    ASSERT_NE(c.result, f);
    EXPECT_EQ(code_counts(c.result), (std::map<int32_t, int32_t>{{22, 4}, {23, 8}}));
    EXPECT_EQ(code_counts(f), (std::map<int32_t, int32_t>{{21, 2}, {22, 2}, {23, 8}}));
    const auto old_faces = constituents(f), new_faces = constituents(c.result);
    for (std::size_t k = 0; k < old_faces.size(); ++k) {
        int32_t skew = 0, orientation = 0, old_support = 0, new_support = 0;
        vlrfa1(&old_faces[k], &skew, &orientation, &old_support);
        vlrfa1(&new_faces[k], &skew, &orientation, &new_support);
        // The new faces are records of their own but refer to the same supports as the old ones.
        EXPECT_EQ(old_support, new_support);
    }
    EXPECT_NE(old_faces, new_faces);

    const int32_t plane = grid(2, 2, planar()).envelope;
    const int32_t before = pile::top();
    const auto same = code_edges(plane, 0.1, 33, 1, 2);
    EXPECT_EQ(same.status, 0);
    // When no code changes, the input handle itself comes back, though the call still adds one
    // entry to the pile.
    EXPECT_EQ(same.result, plane);
    EXPECT_EQ(kinds_from(before), (std::vector<int32_t>{22}));
}

TEST_F(EdgeCoding, StoppingAtTheFirstAngularSampleStillReportsTheCrease) {
    const int32_t f = grid(2, 2, folded()).envelope;
    const auto c = code_edges(f, 0.1, 33, 0, 1);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.crease, 1);
    // With measure 0 the crease flag is set but largest stays 0, so it must not be read as the
    // angle of the fold.
    EXPECT_EQ(c.largest, 0.0);
    EXPECT_EQ(code_counts(f), (std::map<int32_t, int32_t>{{21, 2}, {22, 2}, {23, 8}}));

    // Uncoded, the in-place pass writes the folds 21.
    const int32_t raw = uncoded(2, 2, folded());
    EXPECT_EQ(code_edges(raw, 0.1, 33, 0, 1).crease, 1);
    EXPECT_EQ(code_counts(raw), (std::map<int32_t, int32_t>{{21, 2}, {22, 2}, {23, 8}}));
}

TEST_F(EdgeCoding, RefusesBadArguments) {
    const int32_t f = grid(2, 2, folded()).envelope;
    const int32_t face = constituents(f)[0];
    struct Case {
        int32_t topology;
        double angle;
        int32_t measure, action;
    };
    // In turn: an unknown measure, a negative angle, a face in place of the envelope, a zero
    // handle and an unknown action.
    for (const Case& k : {Case{f, 0.1, 2, 0}, Case{f, -0.1, 1, 0}, Case{face, 0.1, 1, 0},
                          Case{0, 0.1, 1, 0}, Case{f, 0.1, 1, 3}})
        EXPECT_EQ(code_edges(k.topology, k.angle, 33, k.measure, k.action).status, 1);
    EXPECT_EQ(code_counts(f), (std::map<int32_t, int32_t>{{21, 2}, {22, 2}, {23, 8}}));
}

// The patch (u, v, uv).
const std::array<double, 12> saddle{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

// The 63 values of c give room for 21 coefficients in three coordinates.
struct Iso {
    int32_t flag = -1, n = 0, status = -7;
    double value = -1;
    std::array<double, 2> interval{-1, -1};
    std::array<double, 63> c{};

    Point at(double s) const {
        Point p{};
        const int32_t three = 3;
        mpocrb(&three, &n, c.data(), &three, &s, p.data());
        return p;
    }
};

Iso iso(std::vector<double> curve, double tol = 1e-9, int32_t nu = 2) {
    Iso r;
    // The curve is given as pairs, one (u, v) pair for a coefficient. The saddle block holds 2 x 2
    // coefficients whatever nu says, so another nu suits a call that is refused for its count.
    const auto count = static_cast<int32_t>(curve.size() / 2);
    const int32_t nv = 2;
    vasiso(&count, curve.data(), &nu, &nv, saddle.data(), &tol, &r.flag, &r.value,
           r.interval.data(), &r.n, r.c.data(), &r.status);
    return r;
}

TEST(IsoRecognition, SegmentsAlongTheSaddlesIsoLines) {
    // Here u stays 0.3 while v falls from 1 to 0. The interval is given in rising order and the
    // status is -1, but the 3D curve still follows the segment: at s = 0.25 v is 0.75 and z is 0.3
    // * 0.75 = 0.225.
    const auto down = iso({0.3, 1, 0, -1});
    EXPECT_EQ(down.flag, 1);
    EXPECT_EQ(down.value, 0.3);
    EXPECT_EQ(down.interval, (std::array<double, 2>{0, 1}));
    EXPECT_EQ(down.status, -1);
    EXPECT_TRUE(near(down.at(0.25), {0.3, 0.75, 0.225}, exact));

    const auto part = iso({0.3, 0.2, 0, 0.4});
    EXPECT_EQ(part.status, 0);
    for (const double s : {0.0, 0.3, 1.0})
        EXPECT_TRUE(near(part.at(s), {0.3, 0.2 + 0.4 * s, 0.3 * (0.2 + 0.4 * s)}, exact)) << s;

    const auto across = iso({0, 0.25, 1, 0});
    EXPECT_EQ(across.flag, 2);
    EXPECT_EQ(across.status, 0);
    EXPECT_EQ(across.value, 0.25);
    EXPECT_TRUE(near(across.at(0.6), {0.6, 0.25, 0.15}, exact));
}

TEST(IsoRecognition, OtherCurvesAreNotIsoLines) {
    // The extra pair of zeros leaves the shape straight, but three coefficients are enough for the
    // curve not to be recognised.
    EXPECT_EQ(iso({0.3, 0.2, 0, 0.4, 0, 0}).flag, 0);
    EXPECT_EQ(iso({0, 0, 1, 1}).flag, 0);
    // A run in u equal to the tolerance is not a fixed u while v runs too.
    const auto r = iso({0, 0, 0.25, 1}, 0.25);
    EXPECT_EQ(r.flag, 0);
    // A curve that is no iso-line is a normal outcome, told by the flag and not by the status.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(iso({0.3, 1, 0, -1}, 1e-9, 22).status, 100);
}

} // namespace
} // namespace qrk::test
