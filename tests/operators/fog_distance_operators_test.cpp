// The FOG forms of the distance operators on the unit-square G shell and a point above it, and on
// an aggregate curve, with refused inputs and a call made while a connector is already open.
#include "fog/fog_test_support.h"

#include <array>
#include <cmath>
#include <vector>

#include "fog/grid_shell_fixture.h"
#include "fog/shell_fixture.h"
#include "operators/outer_connector.h"
#include "pile/marks.h"
#include "pile/store.h"
#include "platform/database/objects.h"

namespace qrk::fog::test {
namespace {

// The tests compare the FOG operators with the classical ones run on the converted shell, and
// check that a call leaves neither pile space nor an open connector behind.
class FogDistanceTest : public FogTest {
  protected:
    static int32_t point(double x, double y, double z) {
        const double at[3] = {x, y, z};
        return wdlcooc(3, at);
    }
    static std::vector<double> floats(int32_t list) {
        // A size below zero is turned into an empty vector instead of a huge allocation, so the
        // callers' size check reports the failure.
        const int32_t n = wdnsizc(list);
        std::vector<double> v(static_cast<std::size_t>(std::max(n, 0)));
        if (n > 0)
            wdrfltc(list, 1, n, v.data());
        return v;
    }
    // wadsvl's answer for the classical shell the G shell converts into.
    static std::vector<double> classical_distance(int32_t shell, int32_t p) {
        // The conversion entries need an open connector, so this opens one by hand, reads the
        // answer and closes it again. Left open, it would make the FOG operators called later
        // refuse.
        EXPECT_EQ(InitFog(), 0);
        const int32_t classical = FogNofogExp(shell);
        EXPECT_EQ(wdntypc(classical), db::KTCSHL);
        const int32_t none = 0;
        const std::vector<double> v = floats(wadsvl(&classical, &p, &none));
        EXPECT_EQ(EndFog(), 0);
        return v;
    }
};

TEST_F(FogDistanceTest, ValueOfAGShellIsThatOfItsClassicalShell) {
    const GridShell g = grid_shell({0.0}, 1);
    const int32_t p = point(0.5, 0.5, 2.0), none = 0;
    const std::vector<double> expected = classical_distance(g.shell, p);
    ASSERT_EQ(expected.size(), 1u);
    EXPECT_NEAR(expected[0], 2.0, 1e-12);
    // Taken after the reference value is computed, so that the comparison below sees only what the
    // FOG operator leaves on the pile.
    const int32_t top = pile::top();
    // Shell first and point first: the operator must convert whichever argument is the shell.
    const std::vector<int32_t> pairs[] = {{g.shell, p}, {p, g.shell}};
    for (const auto& pair : pairs) {
        const int32_t r = wadsvlf(&pair[0], &pair[1], &none);
        ASSERT_EQ(wdntypc(r), db::KTDFLT) << wdnerrc(r);
        // Compared exactly: the FOG form must return the very doubles of the classical one, in
        // either order.
        EXPECT_EQ(floats(r), expected);
        EXPECT_EQ(pile::top(), top);
        EXPECT_EQ(opening_count(), 0);
    }
    EXPECT_EQ(pile::stacked_marks().size(), 0u);
    // Off a corner of the face, the nearest point is the corner (1, 0, 0).
    const int32_t off = point(1.7, -0.4, 0.9);
    const std::vector<double> corner = floats(wadsvlf(&g.shell, &off, &none));
    ASSERT_EQ(corner.size(), 1u);
    // From (1, 0, 0) to (1.7, -0.4, 0.9) the differences are 0.7, -0.4 and 0.9, so the distance is
    // sqrt(1.46), about 1.208.
    EXPECT_NEAR(corner[0], std::sqrt(0.7 * 0.7 + 0.4 * 0.4 + 0.9 * 0.9), 1e-12);
    // Two points need no conversion.
    const int32_t q = point(3.0, 4.0, 2.0);
    // The differences are 2.5, 3.5 and 0, which gives sqrt(18.5), about 4.301.
    const std::vector<double> five = floats(wadsvlf(&p, &q, &none));
    ASSERT_EQ(five.size(), 1u);
    EXPECT_NEAR(five[0], std::sqrt(2.5 * 2.5 + 3.5 * 3.5), 1e-12);
}

TEST_F(FogDistanceTest, ClassicalInputsAndRefusedShellsGiveTheirPositionsCode) {
    const GridShell g = grid_shell({0.0}, 1);
    const int32_t classical = washgshl(&g.shell);
    ASSERT_EQ(wdntypc(classical), db::KTCSHL);
    G2Spec apart;
    apart.shared_in_b = db::W_CST_SAME;
    const int32_t refused = fixture_g2(apart).shell;
    const int32_t p = point(0.5, 0.5, 2.0), none = 0;
    const int32_t top = pile::top();
    // Three ways to be wrong: a shell already classical, a support instead of a shell, and a G
    // shell that the conversion refuses. All three give the same code, which tells only the
    // position.
    for (const int32_t bad : {classical, g.support, refused}) {
        const int32_t first = wadsvlf(&bad, &p, &none);
        EXPECT_EQ(wdntypc(first), db::KTDERR) << bad;
        EXPECT_EQ(wdnerrc(first), 101) << bad;
        const int32_t second = wadsvlf(&p, &bad, &none);
        EXPECT_EQ(wdntypc(second), db::KTDERR) << bad;
        EXPECT_EQ(wdnerrc(second), 102) << bad;
        EXPECT_EQ(pile::top(), top);
        EXPECT_EQ(opening_count(), 0);
    }
    // The classical shell was refused six lines of calls ago as an argument, yet its own status
    // stays 0.
    EXPECT_EQ(wdnerrc(classical), 0);
    // wadsvl's own refusals pass through.
    const int32_t options = 7;
    // Label 7 is not an option set; the shell is valid here, so the code comes from the options.
    EXPECT_EQ(wdnerrc(wadsvlf(&g.shell, &p, &options)), 1500);
    EXPECT_EQ(wdnerrc(wadsvlf(nullptr, &p, &none)), 101);
    EXPECT_EQ(opening_count(), 0);
}

// The columns of a 2 x n point list.
std::vector<std::array<int32_t, 2>> columns(int32_t grid) {
    EXPECT_EQ(wdntypc(grid), db::KTDMXL) << wdnerrc(grid);
    // Each column holds two labels, so n is half the size. The read starts at row 1, column 1 and
    // runs down the columns, which puts the two labels of a pair next to each other.
    const int32_t n = wdnsizc(grid) / 2;
    std::vector<int32_t> labels(static_cast<std::size_t>(2 * std::max(n, 0)));
    if (n > 0)
        wdrmxlc(grid, 1, 1, 2 * n, labels.data());
    std::vector<std::array<int32_t, 2>> out;
    // Steps over whole pairs; an empty list yields no columns, and the callers' size check catches
    // it.
    for (std::size_t i = 0; i + 1 < labels.size(); i += 2)
        out.push_back({labels[i], labels[i + 1]});
    return out;
}

std::array<double, 3> coordinates(int32_t point) {
    // The dimension is checked because a 2D point would leave the third coordinate at its initial
    // 0 and could pass unnoticed.
    int32_t dim = 0;
    std::array<double, 3> x{};
    wdrcoo(&point, &dim, x.data());
    EXPECT_EQ(dim, 3);
    return x;
}

TEST_F(FogDistanceTest, PointsOfAGShellComeBackInFogForm) {
    const GridShell g = grid_shell({0.0}, 1);
    const int32_t p = point(0.5, 0.5, 2.0), none = 0;
    const int32_t top = pile::top();
    // In a column the first label is the point on the first argument and the second the point on
    // the second argument.
    const auto on_shell = columns(wadsptf(&g.shell, &p, &none));
    ASSERT_EQ(on_shell.size(), 1u);
    const auto nearest = coordinates(on_shell[0][0]);
    for (std::size_t e = 0; e < 3; ++e)
        EXPECT_NEAR(nearest[e], (std::array<double, 3>{0.5, 0.5, 0.0})[e], 1e-12) << e;
    // The given point comes back exactly, whereas the point found on the shell is compared within
    // 1e-12.
    EXPECT_EQ(coordinates(on_shell[0][1]), (std::array<double, 3>{0.5, 0.5, 2.0}));
    EXPECT_EQ(pile::top(), top);
    EXPECT_EQ(opening_count(), 0);

    // An aggregate curve is converted too; its closest point is found as for wadspt.
    const int32_t curve = db::test::polyline(3, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});
    const int32_t q = point(0.25, 1.0, 0.0);
    const auto on_curve = columns(wadsptf(&q, &curve, &none));
    ASSERT_EQ(on_curve.size(), 1u);
    EXPECT_EQ(coordinates(on_curve[0][0]), (std::array<double, 3>{0.25, 1.0, 0.0}));
    // The foot lies on the first segment: (0.25, 0, 0) is at distance 1, while the nearest point
    // of the second segment, (1.125, 0.125, 0), is about 1.24 away. The curve is the second
    // argument, so its point is the second label.
    const auto foot = coordinates(on_curve[0][1]);
    EXPECT_NEAR(foot[0], 0.25, 1e-12);
    EXPECT_NEAR(foot[1], 0.0, 1e-12);
    EXPECT_EQ(pile::top(), top);
}

// Two points: wadspt's list as it is, no list made for a conversion.
TEST_F(FogDistanceTest, PointsOfTwoPointsAreNotConverted) {
    const int32_t p = point(0.5, 0.5, 2.0), q = point(3.0, 4.0, 2.0), none = 0;
    // The objects made by the classical call are counted first; the FOG call must add the same
    // number, hence twice that in total. An extra list made for a conversion would break the
    // equality.
    const std::size_t before = db::Store::size();
    const auto plain = columns(wadspt(&p, &q, &none));
    const std::size_t made = db::Store::size() - before;
    const auto fog = columns(wadsptf(&p, &q, &none));
    EXPECT_EQ(db::Store::size() - before, 2 * made);
    ASSERT_EQ(fog.size(), 1u);
    ASSERT_EQ(plain.size(), 1u);
    for (std::size_t k = 0; k < 2; ++k)
        EXPECT_EQ(coordinates(fog[0][k]), coordinates(plain[0][k])) << k;
    EXPECT_EQ(opening_count(), 0);
    // Classical inputs are refused as for the value.
    const GridShell g = grid_shell({0.0}, 1);
    EXPECT_EQ(wdnerrc(wadsptf(&g.support, &p, &none)), 101);
    EXPECT_EQ(wdnerrc(wadsptf(&p, &g.support, &none)), 102);
}

TEST_F(FogDistanceTest, AnOpenConnectorIsLeftAsItIs) {
    const GridShell g = grid_shell({0.0}, 1);
    const int32_t p = point(0.5, 0.5, 2.0), none = 0;
    const OuterConnector outer;
    // The two operators share one signature, so a single loop covers both; shell and point are
    // built before the outer connector opens.
    for (const auto op : {wadsvlf, wadsptf})
        outer.expect_refused(op(&g.shell, &p, &none));
}

} // namespace
} // namespace qrk::fog::test
