// The pole converter of aggregate curves and patches, called as the translators call it.
#include "analysis/pole_converter.h"

#include <cmath>

#include "analysis/nurbs_fixture.h"
#include "platform/database/objects.h"
#include "platform/math/curve_blocks.h"
#include "platform/math/pole_blocks.h"

namespace qrk::test {
namespace {

// Builds aggregate curves and patches with known poles, runs them through VyxMathConvertQRK and
// compares the B-spline that comes back with values worked out by hand or evaluated independently.
// A conversion takes the aggregate's label in the constructor, then SetCont with one continuity
// code per break, then Run, then GetResult or GetUVPtIso. Run answers 0 when poles are ready, 2
// when a plane curve is a single iso line and 1 when it refuses. The helpers make the constituents
// from coefficient blocks, and the refusal tests step out of the call order to pin the statuses.
class PoleConverter : public NurbsTest {
  protected:
    // An oriented 2D segment from a to b on [0, 1].
    static int32_t segment2(double ax, double ay, double bx, double by) {
        const int32_t dim = 2, n = 2, same = db::W_CST_SAME;
        // Coefficients by rising power: the constant term is a and the linear term is b - a, so u
        // = 0 gives a and u = 1 gives b.
        const std::vector<double> c{ax, ay, bx - ax, by - ay};
        const int32_t eq = wdleq1(&dim, &n, c.data());
        const double u0 = 0.0, u1 = 1.0;
        const int32_t lcv = wdllcv(&u0, &u1, &eq);
        return wdlocv(&lcv, &same);
    }
    // An oriented 3D curve whose Bezier poles over [0, 1] are the four given.
    static int32_t bezier(const std::vector<double>& poles) {
        std::vector<double> block(12);
        const int32_t four = 4;
        int32_t st = 0;
        mpolc3(&four, poles.data(), block.data(), &st);
        return oriented_curve(block, 0.0, 1.0);
    }
    // The cubic B-spline of knots 0^4 1 2^4 and poles P0..P4 as its two Bezier pieces: knot 1
    // inserted twice (each insertion halves the affected legs, as the spans around it are 0-2).
    static const std::vector<double>& bspline_poles() {
        // Five points stored flat as x, y, z. The same array feeds the pieces and serves as the
        // expected result, so an edit here moves both sides together.
        static const std::vector<double> p{0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 1, 0, 4, 0, 2};
        return p;
    }
    static int32_t bspline_pieces() {
        const auto& p = bspline_poles();
        const auto P = [&](int i) { return Point{p[3 * i], p[3 * i + 1], p[3 * i + 2]}; };
        const auto mid = [](Point a, Point b) {
            return Point{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
        };
        // With P1 = (1, 2, 0), P2 = (2, -1, 1) and P3 = (3, 1, 0), q2 is (1.5, 0.5, 0.5), q3 is
        // (2.5, 0, 0.5) and r3, the curve point at knot 1, is (2, 0.25, 0.5).
        const Point q2 = mid(P(1), P(2)), q3 = mid(P(2), P(3)), r3 = mid(q2, q3);
        const auto flat = [](std::initializer_list<Point> pts) {
            std::vector<double> v;
            for (const Point& x : pts)
                v.insert(v.end(), x.begin(), x.end());
            return v;
        };
        // Both pieces hold r3, so they meet exactly. Each spans a length of 1, which keeps the
        // joint C2 in the aggregate's parameter.
        return aggregate({bezier(flat({P(0), P(1), q2, r3})), bezier(flat({r3, q3, P(3), P(4)}))},
                         {0.0, 1.0, 2.0});
    }
    struct Result {
        int degree = 0, knot_count = 0, pole_count = 0;
        // GetResult writes through raw pointers, so the buffers must be large enough beforehand: 8
        // knots and 64 coordinates, enough for 21 space poles. The largest case read this way has
        // 7.
        std::vector<double> knots = std::vector<double>(8), poles = std::vector<double>(64);
        std::vector<int> multiplicities = std::vector<int>(8);
        int status = -1;
    };
    static Result result(const VyxMathConvertQRK& c) {
        Result r;
        r.status = c.GetResult(r.degree, r.knot_count, r.pole_count, r.knots.data(),
                               r.multiplicities.data(), r.poles.data());
        // Trimming to the returned counts lets the tests compare whole vectors. The factor 3 makes
        // this helper fit space curves only; the plane tests call GetResult themselves.
        r.knots.resize(r.knot_count);
        r.multiplicities.resize(r.knot_count);
        r.poles.resize(3 * r.pole_count);
        return r;
    }
};

TEST_F(PoleConverter, CollinearPlaneSegmentsAreOneIsoLine) {
    const int32_t line =
        aggregate({segment2(0, 0, 1, 0), segment2(1, 0, 2, 0), segment2(2, 0, 3, 0)}, {0, 1, 2, 3});
    VyxMathConvertQRK c(line);
    // Three segments have four breaks, the two ends included, hence four codes.
    const int codes[4] = {0, 0, 0, 0};
    ASSERT_EQ(c.SetCont(0, 4, codes), 0);
    ASSERT_EQ(c.Run(), 2);
    double ua = -1, va = -1, ub = -1, vb = -1;
    // The iso line is given by its two end points in the plane, here (0, 0) and (3, 0), with the
    // inner joints gone.
    EXPECT_EQ(c.GetUVPtIso(ua, va, ub, vb), 0);
    EXPECT_EQ((std::array<double, 4>{ua, va, ub, vb}), (std::array<double, 4>{0, 0, 3, 0}));

    // Only the last segment leaves v = 0, running along (1, 1), which is enough to turn the answer
    // from 2 to 0 and make GetUVPtIso return 1.
    const int32_t bent =
        aggregate({segment2(0, 0, 1, 0), segment2(1, 0, 2, 0), segment2(2, 0, 3, 1)}, {0, 1, 2, 3});
    VyxMathConvertQRK b(bent);
    ASSERT_EQ(b.SetCont(0, 4, codes), 0);
    EXPECT_EQ(b.Run(), 0);
    EXPECT_EQ(b.GetUVPtIso(ua, va, ub, vb), 1);
    int degree = 0, knots = 0, poles = 0;
    std::vector<double> k(4), p(8);
    std::vector<int> m(4);
    ASSERT_EQ(b.GetResult(degree, knots, poles, k.data(), m.data(), p.data()), 0);
    EXPECT_EQ(degree, 1);
    // Plane poles take two coordinates each, so four poles fill the eight values.
    EXPECT_EQ(p, (std::vector<double>{0, 0, 1, 0, 2, 0, 3, 1}));
}

TEST_F(PoleConverter, ASegmentThatTurnsBackIsNoIsoLine) {
    // Parallel but running back: the curve reaches x = 1 and returns to 0.5.
    const int32_t back = aggregate({segment2(0, 0, 1, 0), segment2(1, 0, 0.5, 0)}, {0, 1, 2});
    VyxMathConvertQRK c(back);
    const int codes[3] = {0, 0, 0};
    ASSERT_EQ(c.SetCont(0, 3, codes), 0);
    // The legs (1, 0) and (-0.5, 0) are parallel, so a test of parallelism alone would accept
    // them. An iso line from (0, 0) to (0.5, 0) would lose the stretch out to x = 1, which the
    // poles below keep.
    EXPECT_EQ(c.Run(), 0);
    double ua = -1, va = -1, ub = -1, vb = -1;
    EXPECT_EQ(c.GetUVPtIso(ua, va, ub, vb), 1);
    int degree = 0, knots = 0, poles = 0;
    std::vector<double> k(3), p(6);
    std::vector<int> m(3);
    ASSERT_EQ(c.GetResult(degree, knots, poles, k.data(), m.data(), p.data()), 0);
    EXPECT_EQ(degree, 1);
    EXPECT_EQ(p, (std::vector<double>{0, 0, 1, 0, 0.5, 0}));
}

TEST_F(PoleConverter, RefusalsAndQueries) {
    const int32_t polyline =
        aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1, 1, 1})}, {0, 1, 2});
    VyxMathConvertQRK c(polyline);
    const int bad3[1] = {3}, bad_neg[1] = {-1}, good[3] = {0, 0, 0};
    EXPECT_EQ(c.SetCont(0, 1, bad3), 1);
    EXPECT_EQ(c.SetCont(0, 1, bad_neg), 1);
    // Here the codes are valid and the leading argument 3 is what gets refused.
    EXPECT_EQ(c.SetCont(3, 3, good), 1);
    Result before = result(c);
    EXPECT_EQ(before.status, 1);
    ASSERT_EQ(c.SetCont(2, 3, good), 0);
    int dim = 0, degree = 0, segments = 0, error = -1;
    c.GetParams(polyline, dim, degree, segments, error);
    EXPECT_EQ((std::array<int, 4>{dim, degree, segments, error}), (std::array<int, 4>{3, 3, 2, 0}));
    c.GetParams(point({1, 2, 3}), dim, degree, segments, error);
    // GetParams hands back an error label whose status is read with wdnerrc, whereas GetTypeQRK
    // below sets a plain 1.
    EXPECT_EQ(wdnerrc(error), 101);
    // The start value 7 shows that a failed query leaves the type untouched.
    int type = 7;
    c.GetTypeQRK(point({0, 0, 0}), type, error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(type, 7);
    c.GetTypeQRK(polyline, type, error);
    EXPECT_EQ((std::array<int, 2>{type, error}), (std::array<int, 2>{1, 0}));
    // Continuities for the wrong number of breaks.
    const int two[2] = {0, 0};
    // SetCont accepts two codes because the mismatch with the curve's three breaks only comes out
    // in Run.
    ASSERT_EQ(c.SetCont(2, 2, two), 0);
    EXPECT_EQ(c.Run(), 1);
    VyxMathConvertQRK unset(polyline);
    EXPECT_EQ(unset.Run(), 1);
    VyxMathConvertQRK not_aggregate(point({1, 1, 1}));
    EXPECT_EQ(not_aggregate.Run(), 1);
}

TEST_F(PoleConverter, BezierPiecesOfABsplineGiveItBack) {
    const int32_t pieces = bspline_pieces();
    VyxMathConvertQRK c(pieces);
    const int c2[3] = {0, 2, 0};
    ASSERT_EQ(c.SetCont(2, 3, c2), 0);
    ASSERT_EQ(c.Run(), 0);
    const Result r = result(c);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.degree, 3);
    EXPECT_EQ(r.knots, (std::vector<double>{0, 1, 2}));
    // An inner knot has multiplicity degree minus continuity, 3 - 2 = 1, and the end knots have
    // degree + 1 = 4. The pole count is the sum less degree + 1: 9 - 4 = 5.
    EXPECT_EQ(r.multiplicities, (std::vector<int>{4, 1, 4}));
    ASSERT_EQ(r.pole_count, 5);
    const double tolerance = 1e-12;
    for (std::size_t k = 0; k < r.poles.size(); ++k)
        EXPECT_NEAR(r.poles[k], bspline_poles()[k], tolerance) << k;

    const int c1[3] = {0, 1, 0};
    // The same converter is set and run again, and the new result replaces the old. Asking for C1
    // only leaves knot 1 double, so 10 - 4 = 6 poles.
    ASSERT_EQ(c.SetCont(1, 3, c1), 0);
    ASSERT_EQ(c.Run(), 0);
    const Result r1 = result(c);
    EXPECT_EQ(r1.multiplicities, (std::vector<int>{4, 2, 4}));
    ASSERT_EQ(r1.pole_count, 6);
    const std::vector<double> flat{0, 0, 0, 0, 1, 1, 2, 2, 2, 2};
    // The six poles differ from the original five, so the curves are compared by value at 21
    // parameters from 0 to 2, knot 1 among them.
    for (int k = 0; k <= 20; ++k) {
        const double t = k / 10.0;
        EXPECT_LE(gap(de_boor(flat, r1.poles, 3, 3, t),
                      de_boor({0, 0, 0, 0, 1, 2, 2, 2, 2}, bspline_poles(), 3, 3, t)),
                  tolerance)
            << t;
    }
}

TEST_F(PoleConverter, TangentBreakCannotBeMadeC1) {
    // The first piece arrives at (3, 0, 0) with derivative (3, 0, 0) and the second leaves with
    // (0, 3, 0): they meet in position but not in tangent.
    const int32_t corner = aggregate({bezier({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}),
                                      bezier({3, 0, 0, 3, 1, 0, 3, 2, 0, 3, 3, 0})},
                                     {0, 1, 2});
    VyxMathConvertQRK c(corner);
    const int c1[3] = {0, 1, 0}, c0[3] = {0, 0, 0};
    ASSERT_EQ(c.SetCont(1, 3, c1), 0);
    EXPECT_EQ(c.Run(), 1);
    EXPECT_EQ(result(c).status, 1);
    // A refused run does not spoil the converter: lowering the joint to C0 on the same object
    // succeeds.
    ASSERT_EQ(c.SetCont(0, 3, c0), 0);
    EXPECT_EQ(c.Run(), 0);
}

TEST_F(PoleConverter, ReversedConstituentKeepsItsGeometry) {
    // The cubic stored reversed: the converter walks it in the aggregate's direction.
    const std::vector<double> cubic{1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}; // (1 + s, s^2, s^3)
    std::vector<double> reversed(12);
    const int32_t four = 4;
    int32_t st = 0;
    vcvinv(&four, cubic.data(), reversed.data(), &st);
    // The block is inverted and its orientation is reversed too, so the two cancel and the curve
    // again runs from (1, 0, 0) to (2, 1, 1). Ignoring the orientation would break the joint with
    // the segment.
    const int32_t curve = aggregate(
        {segment({0, 0, 0}, {1, 0, 0}), oriented_curve(reversed, 0.0, 1.0, db::W_CST_REVERS)},
        {0, 1, 3});
    VyxMathConvertQRK c(curve);
    const int codes[3] = {0, 0, 0};
    ASSERT_EQ(c.SetCont(0, 3, codes), 0);
    ASSERT_EQ(c.Run(), 0);
    const Result r = result(c);
    EXPECT_EQ(r.knots, (std::vector<double>{0, 1, 3}));
    EXPECT_EQ(r.multiplicities, (std::vector<int>{4, 3, 4}));
    // The segment is raised to degree 3, giving x = 0, 1/3, 2/3, 1, and the cubic adds three more
    // poles after the shared one. That makes 11 - 4 = 7; the second span's length of 2 does not
    // alter them.
    const std::vector<double> expected{0,       0, 0, 1.0 / 3, 0,       0, 2.0 / 3, 0, 0, 1, 0, 0,
                                       4.0 / 3, 0, 0, 5.0 / 3, 1.0 / 3, 0, 2,       1, 1};
    ASSERT_EQ(r.poles.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(r.poles[k], expected[k], 1e-12) << k;
}

TEST_F(PoleConverter, BicubicPatchCutInUComesBackWhole) {
    // x = u, y = v, z a bicubic: u^a v^b at b x 4 + a.
    std::vector<double> c(48, 0.0);
    const auto set = [&](int a, int b, int e, double value) { c[(b * 4 + a) * 3 + e] = value; };
    set(1, 0, 0, 1.0);
    set(0, 1, 1, 1.0);
    set(3, 0, 2, 1.0);
    set(2, 1, 2, -0.5);
    set(1, 3, 2, 0.25);
    set(3, 3, 2, 2.0);
    const int32_t dim = 3, nu = 4, nv = 4, same = db::W_CST_SAME;
    const int32_t eq = wdleq2(&dim, &nu, &nv, c.data());
    // Both cells limit the same equation, so the cut at u = 0.5 is smooth and can be removed down
    // to a simple knot.
    const auto cell = [&](double u0, double u1) {
        const std::array<double, 2> ur{u0, u1}, vr{0.0, 1.0};
        const int32_t lpa = wdllpa(ur.data(), vr.data(), &eq);
        return wdlopa(&lpa, &same);
    };
    const int32_t patch =
        aggregate_patch(2, 1, {cell(0.0, 0.5), cell(0.5, 1.0)}, {0, 0.5, 1}, {0, 1});
    VyxMathConvertQRK converter(patch);
    const int cu[3] = {0, 2, 0}, cv[2] = {0, 0};
    // The arguments come in u, v pairs: continuities 2 and 0, then 3 and 2 breaks, then the codes.
    ASSERT_EQ(converter.SetCont(2, 0, 3, 2, cu, cv), 0);
    ASSERT_EQ(converter.Run(), 0);
    int du = 0, dv = 0, ku = 0, kv = 0, pu = 0, pv = 0;
    // Room for 7 by 4 poles, what a C0 joint in u would need; the C2 joint uses 5 by 4.
    std::vector<double> uk(4), vk(4), poles(3 * 7 * 4);
    std::vector<int> um(4), vm(4);
    ASSERT_EQ(converter.GetResult(du, dv, ku, kv, pu, pv, uk.data(), vk.data(), um.data(),
                                  vm.data(), poles.data()),
              0);
    EXPECT_EQ((std::array<int, 6>{du, dv, ku, kv, pu, pv}), (std::array<int, 6>{3, 3, 3, 2, 5, 4}));
    EXPECT_EQ((std::vector<int>(um.begin(), um.begin() + 3)), (std::vector<int>{4, 1, 4}));
    const std::vector<double> flat_u{0, 0, 0, 0, 0.5, 1, 1, 1, 1}, flat_v{0, 0, 0, 0, 1, 1, 1, 1};
    const double tolerance = 1e-10;
    for (int a = 0; a <= 8; ++a)
        for (int b = 0; b <= 8; ++b) {
            const double u = a / 8.0, v = b / 8.0;
            std::vector<double> column;
            // Poles are stored with u running fastest. Each row of pu poles is evaluated at u, and
            // the resulting points are the poles of a curve in v.
            for (int j = 0; j < pv; ++j) {
                const std::vector<double> row(poles.begin() + 3 * pu * j,
                                              poles.begin() + 3 * pu * (j + 1));
                const Point p = de_boor(flat_u, row, 3, 3, u);
                column.insert(column.end(), p.begin(), p.end());
            }
            // The reference is the uncut equation itself, and a = 4 samples right on the removed
            // cut.
            const double error = gap(de_boor(flat_v, column, 3, 3, v), patch_point(eq, u, v));
            EXPECT_LE(error, tolerance) << u << " " << v << " error/tol " << error / tolerance;
        }
}

TEST_F(PoleConverter, LabelDeletedBeforeTheDestructor) {
    const int32_t pieces = bspline_pieces();
    auto c = std::make_unique<VyxMathConvertQRK>(pieces);
    const int c2[3] = {0, 2, 0};
    ASSERT_EQ(c->SetCont(2, 3, c2), 0);
    ASSERT_EQ(c->Run(), 0);
    // The converter outlives its aggregate here: a query on the erased label reports 1, and reset
    // then runs the destructor with the label already gone, which must not fail.
    db::Store::erase(pieces);
    int type = 0, error = 0;
    c->GetTypeQRK(pieces, type, error);
    EXPECT_EQ(error, 1);
    c.reset();
}

} // namespace
} // namespace qrk::test
