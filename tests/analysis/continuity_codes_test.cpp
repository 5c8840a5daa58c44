// Continuity codes and the parametric continuity of two curves at a point.
#include "analysis/continuity_codes.h"

#include <cmath>
#include <numbers>
#include <tuple>

#include "analysis/continuity_fixture.h"

namespace qrk::test {
namespace {

TEST(ContinuityCodes, OrdersTurnIntoCodes) {
    const struct {
        int32_t order, geometric, parametric;
    } table[] = {
        {-1, 1007, 1102}, {0, 1001, 1045}, {1, 1002, 1046}, {2, 1003, 1055}, {30, 1051, 1101}};
    for (const auto& row : table)
        for (const int32_t kind : {1, 0, 3, 2}) {
            int32_t status = -5;
            EXPECT_EQ(scntmg(&kind, &row.order, &status),
                      (kind & 1) ? row.geometric : row.parametric)
                << row.order << " " << kind;
            EXPECT_EQ(status, 0);
        }
    for (const int32_t order : {3, -2, 29}) {
        const int32_t kind = 1;
        int32_t status = 0;
        EXPECT_EQ(scntmg(&kind, &order, &status), -1) << order;
        EXPECT_EQ(status, 1);
    }
}

TEST(ContinuityCodes, AnglesCompareModuloAFullTurn) {
    const double turn = 2.0 * std::numbers::pi;
    EXPECT_DOUBLE_EQ(analysis::continuity_angle_modulus(), turn);
    const double e = 1e-3;
    EXPECT_TRUE(analysis::angle_passes(0.0, e, turn));
    EXPECT_TRUE(analysis::angle_passes(0.9e-3, e, turn));
    EXPECT_TRUE(analysis::angle_passes(0.9e-3 + turn, e, turn));
    EXPECT_TRUE(analysis::angle_passes(turn - 0.9e-3, e, turn));
    EXPECT_FALSE(analysis::angle_passes(1.1e-3, e, turn));
    // Opposite directions (a cusp) never pass.
    EXPECT_FALSE(analysis::angle_passes(std::numbers::pi, e, turn));
}

class ParametricContinuity : public ContinuityTest {
  protected:
    // The order and status at t = 1 of curve1 (end) against t = 0 of curve2 (start).
    std::pair<int32_t, int32_t> test(int32_t curve1, int32_t curve2) {
        const std::vector<double> block = parametric_block();
        const std::array<double, 2> t{1.0, 0.0};
        const std::array<int32_t, 2> sides{-1, 1};
        int32_t code = 7, status = 7;
        scrkcp(&curve1, &curve2, t.data(), sides.data(), block.data(), &code, &status);
        return {code, status};
    }
};

TEST_F(ParametricContinuity, CasesAtAJoint) {
    // Curve 1 ends at (1, 1, 0) with D = (1, 2, 0)... each case gives curve 2 from that point.
    const int32_t parabola = pile_curve({0, 0, 0, 1, 0, 0, 0, 1, 0}); // (t, t^2): D (1,2), A (0,2)
    const struct {
        const char* what;
        std::vector<double> second;
        int32_t code, status;
    } cases[] = {
        {"apart", {2, 1, 0, 1, 2, 0}, -1, 0},
        {"corner", {1, 1, 0, 1, 0, 0}, 0, 0},
        {"null first derivative", {1, 1, 0, 0, 0, 0}, 0, -1},
        // One second derivative null: not comparable.
        {"tangent, straight against curved", {1, 1, 0, 1, 2, 0}, 1, -2},
        {"same derivatives", {1, 1, 0, 1, 2, 0, 0, 1, 0}, 2, 0},
        // Twice the speed with four times the second derivative: a linear change of parameter.
        {"D and 2D, A and 4A", {1, 1, 0, 2, 4, 0, 0, 4, 0}, 2, 0},
        {"D and 2D, A and 2A", {1, 1, 0, 2, 4, 0, 0, 2, 0}, 1, 0},
        {"second derivatives apart", {1, 1, 0, 1, 2, 0, 1, 0, 0}, 1, 0},
    };
    for (const auto& c : cases) {
        const auto [code, status] = test(parabola, pile_curve(c.second));
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
    }
    // Two straight pieces in line: both second derivatives null whatever their directions.
    const auto [code, status] =
        test(pile_curve({0, 0, 0, 1, 0, 0}), pile_curve({1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(code, 2);
    EXPECT_EQ(status, 0);
}

TEST_F(ParametricContinuity, SidesPickTheConstituentsOfAJoint) {
    // (t, 0, 0) on [0, 1] then a corner towards (1, t - 1, 0) on [1, 2].
    const int32_t scr =
        composite({pile_curve({0, 0, 0, 1, 0, 0}), pile_curve({1, -1, 0, 0, 1, 0}, 1.0, 2.0)},
                  {0.0, 1.0, 2.0});
    const std::vector<double> block = parametric_block();
    const std::array<double, 2> t{1.0, 1.0};
    int32_t code = 7, status = 7;
    const std::array<int32_t, 2> across{-1, 1};
    scrkcp(&scr, &scr, t.data(), across.data(), block.data(), &code, &status);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(status, 0);
    // Two starts: the joint's second constituent, running along +y, against (1, -t, 0) from its
    // start, running along -y: a smooth junction of like ends.
    const std::array<int32_t, 2> same{1, 1};
    const std::array<double, 2> starts{1.0, 0.0};
    const int32_t back = pile_curve({1, 0, 0, 0, -1, 0});
    scrkcp(&scr, &back, starts.data(), same.data(), block.data(), &code, &status);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(status, 0);
    // The same point of one curve from one side folds back on itself.
    scrkcp(&scr, &scr, t.data(), same.data(), block.data(), &code, &status);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(status, 0);
}

TEST_F(ParametricContinuity, AFailedReadIsPassedOn) {
    const std::vector<double> block = parametric_block();
    const std::array<double, 2> t{0.0, 0.0};
    const std::array<int32_t, 2> sides{-1, 1};
    const int32_t bad = 0;
    const int32_t good = pile_curve({0, 0, 0, 1, 0, 0});
    int32_t code = 7, status = 0;
    scrkcp(&bad, &good, t.data(), sides.data(), block.data(), &code, &status);
    EXPECT_GT(status, 0);
    EXPECT_LE(status, 2);
    EXPECT_EQ(code, 7);
}

class GeometricContinuity : public ContinuityTest {
  protected:
    // The Frenet elements are those of composite curves: one constituent on [0, 1].
    static int32_t single(const std::vector<double>& c) {
        return composite({pile_curve(c)}, {0.0, 1.0});
    }
    std::pair<int32_t, int32_t> test(int32_t curve1, int32_t curve2, double t1 = 1.0) {
        const std::vector<double> block = geometric_block();
        const std::array<double, 2> t{t1, 0.0};
        const std::array<int32_t, 2> sides{-1, 1};
        int32_t code = 7, status = 7;
        scrgcp(&curve1, &curve2, t.data(), sides.data(), block.data(), &code, &status);
        return {code, status};
    }
};

TEST_F(GeometricContinuity, CasesAtAJoint) {
    // Curve 1: the parabola (t, t^2) ending at (1, 1) with tangent (1, 2) and curvature 2 / 5^1.5.
    const int32_t parabola = single({0, 0, 0, 1, 0, 0, 0, 1, 0});
    const struct {
        const char* what;
        std::vector<double> second;
        int32_t code;
    } cases[] = {
        {"apart", {2, 1, 0, 1, 2, 0}, -1},
        {"corner", {1, 1, 0, 1, 0, 0}, 0},
        {"tangent, straight against curved", {1, 1, 0, 3, 6, 0}, 1},
        // The same parabola continued at another speed: the same curvature and normal.
        {"same curvature", {1, 1, 0, 2, 4, 0, 0, 4, 0}, 2},
        {"three times the curvature", {1, 1, 0, 1, 2, 0, 0, 3, 0}, 1},
        {"curving the other way", {1, 1, 0, 1, 2, 0, 0, -1, 0}, 1},
    };
    for (const auto& c : cases) {
        const auto [code, status] = test(parabola, single(c.second));
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(status, 0) << c.what;
    }
}

TEST_F(GeometricContinuity, FlatOrUnboundedCurvaturesOnBothSides) {
    // Two straight pieces in line: both flat, no normal to compare.
    auto [code, status] = test(single({0, 0, 0, 1, 0, 0}), single({1, 0, 0, 2, 0, 0}));
    EXPECT_EQ(code, 2);
    EXPECT_EQ(status, 0);
    // Both curvatures above 1 / DDSPANUL, though different: (t, 1e10 t^2) and (t, 3e10 t^2) at
    // their common point.
    const double limit = 1.0 / real("DDSPANUL");
    std::tie(code, status) = test(single({0, 0, 0, 1, 0, 0, 0, limit * 10.0, 0}),
                                  single({0, 0, 0, 1, 0, 0, 0, limit * 30.0, 0}), 0.0);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(status, 0);
}

} // namespace
} // namespace qrk::test
