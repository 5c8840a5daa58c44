// Continuity order check: the order every joint holds up to the wanted one, the warning when
// below it, and the refusals of the curve and the option set.
#include "analysis/shape_operators.h"
#include "composite/continuity_order.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "../eval/operator_road_fixture.h"

namespace qrk::test {
namespace {

class ContinuityOrderTest : public OperatorTest {
  protected:
    struct Answer {
        int32_t code;   // the list's code, or the error label's status
        int32_t status; // the status word of the result
    };
    static Answer check(int32_t curve, int32_t set) {
        const int32_t result = wscnhc(&curve, &set);
        const int32_t status = wdnerrc(result);
        if (wdntypc(result) != db::KTDINT)
            return {status, status};
        return {read_ints(result).at(0), status};
    }
    static int32_t order(int32_t value) { return options({{"ORDER", value}}); }
};

TEST_F(ContinuityOrderTest, OrdersOfJoints) {
    // A segment then the parabola (1 + t, t^2, 0): tangent but not curvature continuous.
    const int32_t g1 = aggregate(
        {segment({0, 0, 0}, {1, 0, 0}), oriented_curve({1, 0, 0, 1, 0, 0, 0, 1, 0}, 0, 1)},
        {0, 1, 2});
    // Two aligned segments whose speeds differ: G1, only C0.
    const int32_t c0 = aggregate(
        {oriented_curve({0, 0, 0, 1, 0, 0}, 0, 1), oriented_curve({-2, 0, 0, 3, 0, 0}, 1, 2)},
        {0, 1, 2});
    // A gap of 0.5 between the pieces.
    const int32_t gap =
        aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({1.5, 0, 0}, {2, 0, 0})}, {0, 1, 2});
    struct Case {
        const char* name;
        int32_t curve, wanted, code, status;
    };
    const Case cases[] = {
        {"G1 under G2", g1, 1003, 1002, -11115},   {"G1 under G1", g1, 1002, 1002, 0},
        {"C0 under C1", c0, 1046, 1045, -11115},   {"C0 under G1", c0, 1002, 1002, 0},
        {"C0 under C0", c0, 1045, 1045, 0},        {"gap under G1", gap, 1002, 1007, -11115},
        {"gap under C1", gap, 1046, 1007, -11115},
    };
    for (const Case& c : cases) {
        const Answer a = check(c.curve, order(c.wanted));
        EXPECT_EQ(a.code, c.code) << c.name;
        EXPECT_EQ(a.status, c.status) << c.name;
    }
}

TEST_F(ContinuityOrderTest, AConstituentReversedOrOutOfPlaceBreaksTheCurveAsGiven) {
    // Each chains into one contour, but only with a constituent turned round or moved.
    const int32_t reversed =
        aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({2, 0, 0}, {1, 0, 0})}, {0, 1, 2});
    const int32_t shuffled =
        aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({2, 0, 0}, {3, 0, 0}),
                   segment({1, 0, 0}, {2, 0, 0})},
                  {0, 1, 2, 3});
    for (const int32_t curve : {reversed, shuffled})
        for (const int32_t wanted : {1001, 1002, 1003}) {
            const Answer a = check(curve, order(wanted));
            EXPECT_EQ(a.code, 1007) << wanted;
            EXPECT_EQ(a.status, -11115) << wanted;
        }
    // Stored reversed, the second constituent runs on from the first as given.
    const int32_t oriented =
        aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({2, 0, 0}, {1, 0, 0}, db::W_CST_REVERS)},
                  {0, 1, 2});
    const Answer g2 = check(oriented, order(1003));
    EXPECT_EQ(g2.code, 1003);
    EXPECT_EQ(g2.status, 0);
    // The shape operator then finds no line, only a curve that is not continuous.
    int32_t curve = reversed, none = 0;
    const int32_t shape = washev(&curve, &none);
    EXPECT_NE(wdntypc(shape), db::KTDRMU);
    EXPECT_EQ(wdnerrc(shape), 1027);
}

TEST_F(ContinuityOrderTest, TangentsAreComparedByTheirAngle) {
    // Two segments in a tilted plane on [0, 1, 2] at speeds s1 and s2, the second turned by a
    // kink (degrees) from the first; the tangent tolerance is 0.1 degree.
    auto kinked = [&](double kink, double s1, double s2) {
        const std::array<double, 3> p{0.5, -1, 2}, e{2.0 / 3, 1.0 / 3, -2.0 / 3},
            n{1.0 / 3, 2.0 / 3, 2.0 / 3};
        const double c = std::cos(kink * M_PI / 180), s = std::sin(kink * M_PI / 180);
        // Coefficients: the constant term's (x, y, z), then the slope's.
        std::vector<double> first(6), second(6);
        for (int r = 0; r < 3; ++r) {
            const double q = p[r] + s1 * e[r], f = s2 * (c * e[r] + s * n[r]);
            first[r] = p[r];
            first[3 + r] = s1 * e[r];
            second[r] = q - f;
            second[3 + r] = f;
        }
        return aggregate({oriented_curve(first, 0, 1), oriented_curve(second, 1, 2)}, {0, 1, 2});
    };
    struct Case {
        const char* name;
        double kink, s1, s2;
        int32_t c1_code, c1_status, g1_code, g1_status;
    };
    const Case cases[] = {
        {"3 degrees at unit speed", 3.0, 1, 1, 1045, -11115, 1001, -11115},
        {"0.05 degree at unit speed", 0.05, 1, 1, 1046, 0, 1002, 0},
        {"0.05 degree at speed 200", 0.05, 200, 200, 1046, 0, 1002, 0},
        {"aligned, speeds 1 and 1.01", 0.0, 1, 1.01, 1045, -11115, 1002, 0},
    };
    for (const Case& c : cases) {
        const int32_t curve = kinked(c.kink, c.s1, c.s2);
        const Answer c1 = check(curve, order(1046)), g1 = check(curve, order(1002));
        EXPECT_EQ(c1.code, c.c1_code) << c.name;
        EXPECT_EQ(c1.status, c.c1_status) << c.name;
        EXPECT_EQ(g1.code, c.g1_code) << c.name;
        EXPECT_EQ(g1.status, c.g1_status) << c.name;
    }
}

TEST_F(ContinuityOrderTest, OneConstituentGivesTheWantedOrder) {
    const int32_t one = aggregate({oriented_curve({0, 0, 0, 1, 0, 0, 0, 1, 0}, 0, 1)}, {0, 1});
    for (const int32_t wanted : {1001, 1003, 1045}) {
        const Answer a = check(one, order(wanted));
        EXPECT_EQ(a.code, wanted);
        EXPECT_EQ(a.status, 0);
    }
}

TEST_F(ContinuityOrderTest, RefusedInputs) {
    const int32_t two =
        aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {2, 0, 0})}, {0, 1, 2});
    int32_t empty = 0;
    wdopar(&empty);
    wdxpar(&empty);
    int32_t real_order = 0;
    wdopar(&real_order);
    const double value = 1002.0;
    wdwpad(&real_order, "ORDER", &value, 5);
    wdxpar(&real_order);
    struct Case {
        const char* name;
        int32_t curve, set, code;
    };
    const Case cases[] = {
        {"empty set", two, empty, 1500},
        {"other first key", two, options({{"KIND", 1}, {"ORDER", 1002}}), 1500},
        {"order outside the list", two, order(1055), 1500},
        {"no set", two, 0, 1500},
        {"real order", two, real_order, 10002},
        {"not an aggregate", segment({0, 0, 0}, {1, 0, 0}), order(1002), 101},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check(c.curve, c.set).code, c.code) << c.name;
}

} // namespace
} // namespace qrk::test
