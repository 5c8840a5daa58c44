// The operators of local characteristics and division on a curve with a corner,
// where a piece taken on the wrong constituent shows, the mark of the patch
// division on a refused call, and the exported names of the operators, the
// flush and the continuity routines.

#include <string>

#include "composite/division_operators.h"
#include "analysis/local_char_operators.h"
#include "eval/operator_road_fixture.h"
#include "pile/marks.h"

namespace qrk::test {
namespace {

class OperatorsReview : public OperatorTest {
  protected:
    // (0,0,0)-(1,0,0) over [0, 1], then (1,0,0)-(1,2,0) over [1, 3]: unit speed,
    // a corner at 1.
    void SetUp() override {
        OperatorTest::SetUp();
        curve_ = aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1, 2, 0})},
                           {0.0, 1.0, 3.0});
    }
    static int32_t box(double a, double b) {
        const int32_t dim = 1, code = db::W_CST_GLOBAL;
        return wdlcbx(&dim, &a, &b, &code);
    }
    // The point and unit tangent of an aggregate curve at t, by walccv with
    // CODE_ORDER 1002.
    static std::pair<std::vector<double>, std::vector<double>> at(int32_t curve, double t) {
        const int32_t p = point({t}), set = options({{"CODE_ORDER", db::W_CST_G1}});
        const int32_t lcc = walccv(&curve, &p, &set);
        EXPECT_EQ(wdntypc(lcc), db::KTDLCC) << t << " " << wdnerrc(lcc);
        return {coordinates(item(lcc, db::W_LBL_COOR)), vector_of(item(lcc, db::W_LBL_TANGNT))};
    }
    static void expect_near(const std::vector<double>& v, const std::vector<double>& e,
                            double tol) {
        ASSERT_EQ(v.size(), e.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR(v[i], e[i], tol) << i;
    }
    int32_t curve_ = 0;
};

TEST_F(OperatorsReview, PieceOfACornerCurveFollowsBothConstituents) {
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

TEST_F(OperatorsReview, ParameterJustPastTheEndGivesTheEndPoint) {
    // DDPARNUL = 1e-8 past the last break at unit speed: within 2e-8 of (1, 2,
    // 0).
    const auto [x, tangent] = at(curve_, 3.0 + 1e-8);
    expect_near(x, {1.0, 2.0, 0.0}, 2e-8);
    expect_near(tangent, {0.0, 1.0, 0.0}, 1e-12);
}

TEST_F(OperatorsReview, PatchDivisionReleasesItsMarkWhenRefused) {
    const int32_t patch = one_patch(2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t dim = 2, code = db::W_CST_GLOBAL;
    const std::array<double, 2> lower{0.25, 0.25}, upper{0.75, 0.5};
    const int32_t b = wdlcbx(&dim, lower.data(), upper.data(), &code);
    const int32_t height = pile::mark_height();
    const int32_t set = options({{"IMAGE", 1}});
    EXPECT_EQ(wdnerrc(w1pdi2(&patch, &b, &set)), 1500);
    EXPECT_EQ(pile::mark_height(), height);
    const std::array<double, 2> thin_upper{0.75, 0.25};
    const int32_t thin = wdlcbx(&dim, lower.data(), thin_upper.data(), &code);
    const int32_t none = 0;
    EXPECT_EQ(wdnerrc(w1pdi2(&patch, &thin, &none)), 1013);
    EXPECT_EQ(pile::mark_height(), height);
}

} // namespace
} // namespace qrk::test
