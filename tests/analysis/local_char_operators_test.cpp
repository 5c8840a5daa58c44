// The local characteristics operators on database aggregates, called as a caller would.
#include "analysis/local_char_operators.h"

#include <cmath>

#include "corner_curve_fixture.h"
#include "eval/operator_road_fixture.h"
#include "pile/marks.h"
#include "platform/database/fog_connections.h"
#include "platform/database/objects.h"

namespace qrk::test {
namespace {

// walccv on the corner curve at t with an option set.
class LocalCharacteristics : public CornerCurveTest {
  protected:
    // The parameter travels as a one-coordinate point and the options as a label, both by address.
    // The answer is one label either way: a characteristics object to read with item, or an error
    // label whose code wdnerrc reads. A set of 0 means no options.
    int32_t at(double t, int32_t set = 0) {
        const int32_t p = point({t});
        return walccv(&curve_, &p, &set);
    }
};

TEST_F(LocalCharacteristics, PointAndTangentOfAStraightCurve) {
    const int32_t lcc = at(2.0);
    // An assertion, not an expectation: the reads below need a characteristics object, and on an
    // error label the message prints the code.
    ASSERT_EQ(wdntypc(lcc), db::KTDLCC) << wdnerrc(lcc);
    expect_near(coordinates(item(lcc, db::W_LBL_COOR)), {1.0, 1.0, 0.0}, 1e-14);
    // Without options only the point is written.
    EXPECT_EQ(item(lcc, db::W_LBL_TANGNT), 0);
    // A fresh call is needed, because the tangent is written only when CODE_ORDER asks for it; the
    // default order above left that field 0.
    const int32_t tangent =
        item(at(2.0, options({{"CODE_ORDER", db::W_CST_G1}})), db::W_LBL_TANGNT);
    ASSERT_NE(tangent, 0);
    expect_near(vector_of(tangent), {0.0, 1.0, 0.0}, 1e-14);
}

// At the break t = 1 the curve has two tangents, (1, 0, 0) arriving and (0, 1, 0) leaving. Without
// ACCES_WAY the arriving side is used; W_CST_AFTER selects the leaving one.
TEST_F(LocalCharacteristics, SideOfABreak) {
    const int32_t g1 = options({{"CODE_ORDER", db::W_CST_G1}});
    expect_near(vector_of(item(at(1.0, g1), db::W_LBL_TANGNT)), {1.0, 0.0, 0.0}, 1e-14);
    const int32_t after = options({{"CODE_ORDER", db::W_CST_G1}, {"ACCES_WAY", db::W_CST_AFTER}});
    expect_near(vector_of(item(at(1.0, after), db::W_LBL_TANGNT)), {0.0, 1.0, 0.0}, 1e-14);
}

TEST_F(LocalCharacteristics, ParameterAtTheEnds) {
    // The range [0, 3] is widened by a small tolerance at both ends: 1e-8 outside still gives a
    // result, 3e-8 outside gives 1200. The two probes bracket the limit without fixing its exact
    // value.
    EXPECT_EQ(wdntypc(at(3.0 + 1e-8)), db::KTDLCC);
    EXPECT_EQ(wdnerrc(at(3.0 + 3e-8)), 1200);
    EXPECT_EQ(wdntypc(at(-1e-8)), db::KTDLCC);
    EXPECT_EQ(wdnerrc(at(-3e-8)), 1200);
}

// A NaN or infinite parameter is outside every range, never a result of non-finite points.
TEST_F(LocalCharacteristics, NonFiniteParametersAreOutsideTheCurve) {
    // NaN compares false with everything, so a range check that only asks whether t is below the
    // start or above the end would let it through; this loop holds the operator to refusing it.
    for (const double t : {std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_EQ(wdnerrc(at(t)), 1200) << t;
}

TEST_F(LocalCharacteristics, CurvatureOfAParabola) {
    // (t, t^2, 0) on [0, 2]: at t = 1 the curvature is 2 / 5^1.5, the normal (-2, 1, 0) / 5^0.5.
    curve_ = aggregate({oriented_curve({0, 0, 0, 1, 0, 0, 0, 1, 0}, 0.0, 2.0)}, {0.0, 2.0});
    // The derivatives at t = 1 are (1, 2, 0) and (0, 2, 0). Their cross product has length 2 and
    // the speed is 5^0.5, hence 2 / 5^1.5, about 0.179. Removing the tangent part 4/5 (1, 2, 0)
    // from the second derivative leaves (-0.8, 0.4, 0), the direction (-2, 1, 0).
    const int32_t lcc = at(1.0, options({{"CODE_ORDER", db::W_CST_G2}}));
    ASSERT_EQ(wdntypc(lcc), db::KTDLCC) << wdnerrc(lcc);
    // Type and code are checked apart, since a result of the right type can still carry a warning,
    // as the straight curve's does below.
    EXPECT_EQ(wdnerrc(lcc), 0);
    const double root5 = std::sqrt(5.0);
    expect_near(vector_of(item(lcc, db::W_LBL_TANGNT)), {1 / root5, 2 / root5, 0}, 1e-14);
    expect_near(vector_of(item(lcc, db::W_LBL_NORMAL)), {-2 / root5, 1 / root5, 0}, 1e-14);
    EXPECT_NEAR(read_floats(item(lcc, db::W_LBL_CURVAT))[0], 2.0 / std::pow(5.0, 1.5), 1e-14);
}

TEST_F(LocalCharacteristics, StraightCurveHasNoCurvature) {
    const int32_t lcc = at(2.0, options({{"CODE_ORDER", db::W_CST_G2}}));
    ASSERT_EQ(wdntypc(lcc), db::KTDLCC);
    // A negative code is a warning beside a usable result: the object is still KTDLCC, and its
    // curvature is a single exact 0.
    EXPECT_EQ(wdnerrc(lcc), -11126);
    EXPECT_EQ(read_floats(item(lcc, db::W_LBL_CURVAT)), (std::vector<double>{0.0}));
}

TEST_F(LocalCharacteristics, RefusedArgumentsAndOptions) {
    const int32_t p1 = point({1.0}), p2 = point({1.0, 2.0}), none = 0;
    EXPECT_EQ(wdnerrc(walccv(&p1, &p1, &none)), 101);
    EXPECT_EQ(wdnerrc(walccv(&curve_, &curve_, &none)), 102);
    EXPECT_EQ(wdnerrc(walccv(&curve_, &p2, &none)), 1022);
    // Each row sets one option alone, so its code can come from nothing else: 1501 for a refused
    // value of an accepted option, 1500 for an option this operator does not take.
    const struct {
        std::vector<std::pair<std::string, int32_t>> items;
        int32_t code;
    } cases[] = {
        {{{"IMAGE", 2}}, 1501},
        {{{"CODE_ORDER", 1004}}, 1501},
        {{{"ACCES_WAY", 1001}}, 1501},
        {{{"CHOICE_SUPPORT", 1}}, 1500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wdnerrc(at(1.0, options(c.items))), c.code) << c.items[0].first;
    // A point passed as the option set gets the same 1500 as an option that is not taken.
    EXPECT_EQ(wdnerrc(at(1.0, p1)), 1500);
}

TEST_F(LocalCharacteristics, ImageConnectsTheResultPoint) {
    const int32_t lcc = at(2.0, options({{"IMAGE", 1}}));
    ASSERT_EQ(wdntypc(lcc), db::KTDLCC) << wdnerrc(lcc);
    const int32_t located = item(lcc, db::W_LBL_COOR);
    // walccv records the link on the point itself, so its connection count rises above zero.
    EXPECT_GT(item(located, db::W_NBR_CONNEC), 0);
    // The FOG form attaches it by a parameter connection instead.
    const int32_t p = point({2.0}), set = options({{"IMAGE", 1}});
    const int32_t fog = walccvf(&curve_, &p, &set);
    ASSERT_EQ(wdntypc(fog), db::KTDLCC) << wdnerrc(fog);
    const int32_t fog_point = item(fog, db::W_LBL_COOR);
    // Here the count stays 0 and the link is found only through wdncnxel, so code that reads
    // W_NBR_CONNEC alone would miss it.
    EXPECT_EQ(item(fog_point, db::W_NBR_CONNEC), 0);
    EXPECT_EQ(wdnsizc(wdncnxel(&fog_point)), 1);
}

TEST_F(LocalCharacteristics, EndPoints) {
    std::array<int32_t, 2> ends{};
    // Starting at -1 makes a status that was never written fail the check for 0.
    int32_t status = -1;
    sexptco(&curve_, ends.data(), &status);
    EXPECT_EQ(status, 0);
    expect_near(coordinates(ends[0]), {0, 0, 0}, 1e-14);
    expect_near(coordinates(ends[1]), {1, 2, 0}, 1e-14);
    const int32_t p = point({1.0});
    sexptco(&p, ends.data(), &status);
    EXPECT_EQ(status, 1);
}

TEST_F(LocalCharacteristics, LeavesNoMarkAndNoMemo) {
    // The height must be the same after a call that succeeds and after one that is refused: 5.0
    // lies beyond the curve's end at 3.
    const int32_t height = pile::mark_height();
    at(2.0, options({{"CODE_ORDER", db::W_CST_G2}}));
    at(5.0);
    EXPECT_EQ(pile::mark_height(), height);
}

TEST_F(LocalCharacteristics, RepeatedCallsFollowAChangedCurve) {
    // Calls on one curve reuse its conversion until the curve changes.
    const int32_t g1 = options({{"CODE_ORDER", db::W_CST_G1}});
    // Parameters 0.25, 0.5 and 0.75 all lie on the first piece, so these calls leave a conversion
    // of the curve in use before its data is changed below.
    for (int k = 0; k < 3; ++k)
        expect_near(coordinates(item(at(0.25 + k * 0.25, g1), db::W_LBL_COOR)),
                    {0.25 + k * 0.25, 0.0, 0.0}, 1e-14);
    // The first piece becomes the arc-free tilted cubic (u, u^2, u^3 / 2) + (0, 0, 0).
    const int32_t lcv = item(constituents(curve_)[0], db::W_PTR_RELDAT);
    // The equation is rewritten in place: curve_ and its constituents keep their labels, so a
    // reused conversion can only be noticed as stale through the changed contents.
    const int32_t equation = item(lcv, db::W_PTR_HERDAT);
    const std::vector<double> cubic{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0.5};
    const int32_t attr = db::W_EQU_PARAME, n = 12, four = 4, order = db::W_INT_UORDER;
    // The two writes belong together: twelve values are four coefficients of three coordinates,
    // and the order must say four for them to be read as a cubic.
    wudaat(&equation, &attr, &n, cubic.data());
    wuiatt(&equation, &order, &four);
    for (const double u : {0.3, 0.8}) {
        SCOPED_TRACE(u);
        const int32_t lcc = at(u, g1);
        ASSERT_EQ(wdntypc(lcc), db::KTDLCC) << wdnerrc(lcc);
        expect_near(coordinates(item(lcc, db::W_LBL_COOR)), {u, u * u, u * u * u / 2}, 1e-14);
        // The derivative of (u, u^2, u^3 / 2) is (1, 2u, 1.5u^2); at u = 0.3 that is (1, 0.6,
        // 0.135), a speed of about 1.174.
        const double speed = std::hypot(1.0, 2 * u, 1.5 * u * u);
        expect_near(vector_of(item(lcc, db::W_LBL_TANGNT)),
                    {1 / speed, 2 * u / speed, 1.5 * u * u / speed}, 1e-14);
    }
    // The second piece is gone: the call fails as a first conversion would.
    const int32_t second = constituents(curve_)[1];
    // Parameter 1.5 works just before the erasure, so the failure after it is due to the missing
    // piece and not to the parameter.
    EXPECT_EQ(wdntypc(at(1.5)), db::KTDLCC);
    db::Store::erase(second);
    // Greater than zero, because a negative code would only be a warning.
    EXPECT_GT(wdnerrc(at(1.5)), 0);
}

TEST_F(LocalCharacteristics, LongTiltedCurveMatchesItsConstituents) {
    // 2 000 cubics end to end, tilted out of the axes: the first call converts the whole curve
    // (the others replay its conversion), so a conversion cost that grows with the square of the
    // size shows here as a slow test.
    constexpr int n = 2000;
    const double c = std::cos(0.5), s = std::sin(0.5);
    // A rotation about z, then about x: no coefficient stays on an axis.
    const auto tilt = [&](double x, double y, double z) {
        const double x1 = c * x - s * y, y1 = s * x + c * y;
        return std::array<double, 3>{x1, c * y1 - s * z, s * y1 + c * z};
    };
    // Rows are the coefficients of 1, u, u^2 and u^3. At u = 1 they sum to (1, 0, 0), so piece k
    // runs from (k, 0, 0) to (k + 1, 0, 0) before the tilt and joins the next one.
    const std::array<std::array<double, 3>, 4> base{
        {{0, 0, 0}, {1, 0.5, -1}, {0.25, -0.5, 0.3}, {-0.25, 0, 0.7}}};
    // The tilt is linear, so applying it to each coefficient tilts the whole piece.
    const auto coefficients = [&](int k) {
        std::vector<double> out;
        for (int j = 0; j < 4; ++j) {
            // The constant term carries the constituent's place along x.
            const auto v = tilt(base[j][0] + (j == 0 ? k : 0), base[j][1], base[j][2]);
            out.insert(out.end(), v.begin(), v.end());
        }
        return out;
    };
    std::vector<int32_t> curves;
    std::vector<double> breaks;
    for (int k = 0; k < n; ++k) {
        curves.push_back(oriented_curve(coefficients(k), 0.0, 1.0));
        breaks.push_back(k);
    }
    // The closing break: n pieces need n + 1 values.
    breaks.push_back(n);
    curve_ = aggregate(curves, breaks);
    const int32_t g2 = options({{"CODE_ORDER", db::W_CST_G2}});
    // The first piece, one inside and the last, so that an error in locating a piece shows at
    // either end too.
    for (const int k : {0, 1234, n - 1}) {
        SCOPED_TRACE(k);
        const double u = 0.37;
        const auto q = coefficients(k);
        std::array<double, 3> p{}, d1{}, d2{};
        for (int i = 0; i < 3; ++i) {
            // Component i of power j sits at q[3 * j + i]. The reference is evaluated straight
            // from the coefficients, independently of the operator.
            p[i] = q[i] + u * (q[3 + i] + u * (q[6 + i] + u * q[9 + i]));
            d1[i] = q[3 + i] + u * (2 * q[6 + i] + 3 * u * q[9 + i]);
            d2[i] = 2 * q[6 + i] + 6 * u * q[9 + i];
        }
        const std::array<double, 3> cross{d1[1] * d2[2] - d1[2] * d2[1],
                                          d1[2] * d2[0] - d1[0] * d2[2],
                                          d1[0] * d2[1] - d1[1] * d2[0]};
        const double speed = std::hypot(d1[0], d1[1], d1[2]);
        const double curvature = std::hypot(cross[0], cross[1], cross[2]) / (speed * speed * speed);
        // Breaks are 1 apart and each piece runs over [0, 1], so derivatives in the global
        // parameter equal those in u.
        const int32_t lcc = at(k + u, g2);
        ASSERT_EQ(wdntypc(lcc), db::KTDLCC) << wdnerrc(lcc);
        // Coordinates reach 2 000: the tolerance scales with them.
        expect_near(coordinates(item(lcc, db::W_LBL_COOR)), {p[0], p[1], p[2]}, 1e-11 * n);
        // Near 2 000, forming k + u rounds u by about 1e-13, so 1e-14 as in the short curves would
        // be too tight.
        expect_near(vector_of(item(lcc, db::W_LBL_TANGNT)),
                    {d1[0] / speed, d1[1] / speed, d1[2] / speed}, 1e-12);
        EXPECT_NEAR(read_floats(item(lcc, db::W_LBL_CURVAT))[0], curvature, 1e-12);
    }
}

// The two-parameter at hides the inherited one, so these tests call walcgs on patch_; curve_ stays
// available as an argument of the wrong type.
class PatchCharacteristics : public LocalCharacteristics {
  protected:
    // One patch over the unit square: the parabolic cylinder z = u^2 (nu 3, nv 2).
    void SetUp() override {
        LocalCharacteristics::SetUp();
        // Triples (x, y, z) with the power of u running fastest: 1, u, u^2, then v, uv, u^2 v.
        // This gives (u, v, u^2).
        patch_ = one_patch(3, 2, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    }
    int32_t at(double u, double v, int32_t set = 0) {
        const int32_t p = point({u, v});
        return walcgs(&patch_, &p, &set);
    }
    int32_t patch_ = 0;
};

TEST_F(PatchCharacteristics, PointNormalAndPrincipalCurvatures) {
    const int32_t lcf = at(0.0, 0.5, options({{"CODE_ORDER", db::W_CST_G2}}));
    ASSERT_EQ(wdntypc(lcf), db::KTDLCF) << wdnerrc(lcf);
    EXPECT_EQ(wdnerrc(lcf), 0);
    expect_near(coordinates(item(lcf, db::W_LBL_COOR)), {0.0, 0.5, 0.0}, 1e-14);
    expect_near(vector_of(item(lcf, db::W_LBL_NORMAL)), {0, 0, 1}, 1e-12);
    // At u = 0 the surface is flat along v, curvature 0, and bends along u with second derivative
    // (0, 0, 2) at unit speed, curvature 2.
    EXPECT_NEAR(read_floats(item(lcf, db::W_LBL_MINCUV))[0], 0.0, 1e-12);
    EXPECT_NEAR(read_floats(item(lcf, db::W_LBL_MAXCUV))[0], 2.0, 1e-12);
    const auto d2 = vector_of(item(lcf, db::W_LBL_MAXCUD));
    // A principal direction has no preferred sign, so only its size along x is compared.
    EXPECT_NEAR(std::fabs(d2[0]), 1.0, 1e-12);
    // Order 1002 gives the normal only.
    const int32_t normal_only = at(0.5, 0.5, options({{"CODE_ORDER", db::W_CST_G1}}));
    EXPECT_NE(item(normal_only, db::W_LBL_NORMAL), 0);
    EXPECT_EQ(item(normal_only, db::W_LBL_MAXCUV), 0);
}

TEST_F(PatchCharacteristics, RangeAndOptions) {
    EXPECT_EQ(wdntypc(at(1.0 + 1e-8, 0.5)), db::KTDLCF);
    EXPECT_EQ(wdnerrc(at(1.0 + 3e-8, 0.5)), 1200);
    EXPECT_EQ(wdnerrc(at(0.5, -3e-8)), 1200);
    EXPECT_EQ(wdnerrc(at(std::nan(""), 0.5)), 1200);
    EXPECT_EQ(wdnerrc(at(0.5, std::nan(""))), 1200);
    EXPECT_EQ(wdnerrc(at(HUGE_VAL, 0.5)), 1200);
    EXPECT_EQ(wdnerrc(at(0.5, 0.5, options({{"CODE_ORDER", db::W_CST_G3}}))), 1501);
    EXPECT_EQ(wdnerrc(at(0.5, 0.5, options({{"IMAGE", 2}}))), 1501);
    EXPECT_EQ(wdnerrc(at(0.5, 0.5, options({{"ACCES_WAY_U", 1001}}))), 1501);
    const int32_t p1 = point({0.5}), none = 0;
    EXPECT_EQ(wdnerrc(walcgs(&patch_, &p1, &none)), 1022);
    // Both arguments are wrong here, a curve for the patch and one parameter for two; the first
    // argument's code is the one reported.
    EXPECT_EQ(wdnerrc(walcgs(&curve_, &p1, &none)), 101);
}

TEST_F(CornerCurveTest, ParameterJustPastTheEndGivesTheEndPoint) {
    // DDPARNUL = 1e-8 past the last break at unit speed: within 2e-8 of (1, 2,
    // 0).
    const auto [x, tangent] = at(curve_, 3.0 + 1e-8);
    expect_near(x, {1.0, 2.0, 0.0}, 2e-8);
    // The last piece is straight, so the tangent can be held far tighter than the point.
    expect_near(tangent, {0.0, 1.0, 0.0}, 1e-12);
}

} // namespace
} // namespace qrk::test
