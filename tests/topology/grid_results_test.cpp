// Grid results of grid surfaces built in code: the database shell or aggregate patch, the closed
// local volume, and the refusal of a grid whose patch count is not its U x V size.
#include <gtest/gtest.h>

#include "topology_fixture.h"

namespace qrk::test {
namespace {

// Builds grid surfaces straight from square patches and hands them to vreres for a shell or
// aggregate patch and to vscacq for a closed volume. surface takes the breaks and the patch count
// separately, so a test can make a grid whose sizes disagree. Success is checked through type
// codes and constituent counts, refusal through the status of each routine.
class GridResults : public TopologyTest {
  protected:
    // A grid surface (SCA) over the given breaks, with count patches (4 when nu x nv = 4).
    static int32_t surface(std::vector<double> u, std::vector<double> v, int32_t count) {
        std::vector<int32_t> cars;
        for (int32_t k = 0; k < count; ++k) {
            // Places the patches with u running fastest: k = 0, 1, 2, 3 gives (1, 1), (2, 1), (1,
            // 2), (2, 2).
            const int32_t equation = square(k % 2 + 1, k / 2 + 1);
            const double lo = 0.0, hi = 1.0;
            int32_t cal = 0, car = 0, st = 0;
            vwrcal(&equation, &lo, &hi, &lo, &hi, &cal, &st);
            vwrcar(&cal, &car, &st);
            cars.push_back(car);
        }
        int32_t lca = 0, lu = 0, lv = 0, sca = 0, st = 0;
        vwrlca(&count, cars.data(), &lca, &st);
        const auto nu = static_cast<int32_t>(u.size()), nv = static_cast<int32_t>(v.size());
        vwrlpr(&nu, u.data(), &lu, &st);
        vwrlpr(&nv, v.data(), &lv, &st);
        vwrsca(&lu, &lv, &lca, &sca, &st);
        // Every writer reuses st, so this checks the last one, vwrsca, only.
        EXPECT_EQ(st, 0);
        return sca;
    }
    static int32_t closed_volume(int32_t grid, int32_t* status) {
        int32_t volume = 0;
        vscacq(&grid, &volume, status);
        return volume;
    }
};

TEST_F(GridResults, ShellOrAggregatePatchByMode) {
    const int32_t grid = surface({0, 1, 2}, {0, 1, 2}, 4);
    // The padded form checks that trailing blanks in the mode do not matter; the length is passed
    // along explicitly.
    for (const std::string mode : {"SHELL", "SHELL   "}) {
        int32_t result = 0, st = -1;
        vreres(&grid, mode.data(), &result, &st, static_cast<int>(mode.size()));
        ASSERT_EQ(st, 0) << mode;
        EXPECT_EQ(wdntyp(&result), 210002);
        int32_t faces = 0;
        // List positions count from 1, so the loop includes the size itself.
        for (int32_t k = 1; k <= wdnsizc(result); ++k)
            faces += wdntypc(wdnlisc(result, k)) == 210004 ? 1 : 0;
        EXPECT_EQ(faces, 4);
    }
    int32_t result = 0, st = -1;
    vreres(&grid, "PATCH", &result, &st, 5);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(wdntyp(&result), 120014);
}

TEST_F(GridResults, ClosedVolumeOverTheGridTopology) {
    int32_t st = -1;
    const int32_t one = closed_volume(surface({0, 1}, {0, 1}, 1), &st);
    ASSERT_EQ(st, 0);
    int32_t skew = 0, border = 0, rst = 0;
    vrdint(&one, "COD_GAUCH", &skew, &rst, 9);
    vrdint(&one, "COD__BORD", &border, &rst, 9);
    // Checks both codes at once: skew 2 and border 0 give 2 + 10 * 1 = 12.
    EXPECT_EQ(skew + 10 * (border + 1), 12);
    const auto envelopes = constituents(one);
    ASSERT_EQ(envelopes.size(), 1u);
    EXPECT_EQ(constituents(envelopes[0]).size(), 1u);
    EXPECT_EQ(code_counts(envelopes[0]), (std::map<int32_t, int32_t>{{23, 4}}));

    const int32_t four = closed_volume(surface({0, 1, 2}, {0, 1, 2}, 4), &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(constituents(constituents(four)[0]).size(), 4u);
}

TEST_F(GridResults, PatchCountOtherThanTheGridSizeIsRefused) {
    // Two breaks intervals by one need 2 patches, but 4 are given. vwrsca still writes the grid,
    // so the mismatch is caught only by the routines that use it, each with its own code.
    const int32_t grid = surface({0, 1, 2}, {0, 1}, 4);
    int32_t st = -1;
    closed_volume(grid, &st);
    EXPECT_EQ(st, 1);
    int32_t result = 0;
    vreres(&grid, "SHELL", &result, &st, 5);
    EXPECT_EQ(st, 15000);
}

} // namespace
} // namespace qrk::test
