// The FOG forms of the distance operators on the unit-square G shell and a point above it, with
// refused inputs and a call made while a connector is already open.
#include "fog/fog_test_support.h"

#include <vector>

#include "fog/grid_shell_fixture.h"
#include "fog/shell_fixture.h"
#include "pile/marks.h"
#include "pile/store.h"

namespace qrk::fog::test {
namespace {

class FogDistanceTest : public FogTest {
  protected:
    static int32_t point(double x, double y, double z) {
        const double at[3] = {x, y, z};
        return wdlcooc(3, at);
    }
    static std::vector<double> floats(int32_t list) {
        const int32_t n = wdnsizc(list);
        std::vector<double> v(static_cast<std::size_t>(std::max(n, 0)));
        if (n > 0)
            wdrfltc(list, 1, n, v.data());
        return v;
    }
    // wadsvl's answer for the classical shell the G shell converts into.
    static std::vector<double> classical_distance(int32_t shell, int32_t p) {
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
    const int32_t top = pile::top();
    const std::vector<int32_t> pairs[] = {{g.shell, p}, {p, g.shell}};
    for (const auto& pair : pairs) {
        const int32_t r = wadsvlf(&pair[0], &pair[1], &none);
        ASSERT_EQ(wdntypc(r), db::KTDFLT) << wdnerrc(r);
        EXPECT_EQ(floats(r), expected);
        EXPECT_EQ(pile::top(), top);
        EXPECT_EQ(opening_count(), 0);
    }
    EXPECT_EQ(pile::stacked_marks().size(), 0u);
    // Two points need no conversion.
    const int32_t q = point(3.0, 4.0, 2.0);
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
    EXPECT_EQ(wdnerrc(classical), 0);
    // wadsvl's own refusals pass through.
    const int32_t options = 7;
    EXPECT_EQ(wdnerrc(wadsvlf(&g.shell, &p, &options)), 1500);
    EXPECT_EQ(wdnerrc(wadsvlf(nullptr, &p, &none)), 101);
    EXPECT_EQ(opening_count(), 0);
}

TEST_F(FogDistanceTest, AnOpenConnectorIsLeftAsItIs) {
    const GridShell g = grid_shell({0.0}, 1);
    const int32_t p = point(0.5, 0.5, 2.0), none = 0;
    ASSERT_EQ(InitFog(), 0);
    table()->WriteRow(7, 8, 0, 0.0, 1.0, 0.0, 0.0);
    const TableFogNofog* outer = table();
    const std::vector<std::string> marks = pile::stacked_marks();
    const int32_t top = pile::top();
    const int32_t r = wadsvlf(&g.shell, &p, &none);
    EXPECT_EQ(wdntypc(r), db::KTDERR);
    EXPECT_EQ(wdnerrc(r), 15000);
    EXPECT_EQ(opening_count(), 1);
    ASSERT_EQ(table(), outer);
    EXPECT_EQ(table()->Index(), 1);
    EXPECT_EQ(table()->ClassicalLabel(0), 7);
    EXPECT_EQ(pile::stacked_marks(), marks);
    EXPECT_EQ(pile::top(), top);
    EXPECT_EQ(EndFog(), 0);
}

} // namespace
} // namespace qrk::fog::test
