// Iso edges of the FOG cut and their shared joins, on a support of five patches in u.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "fog_test_support.h"
#include "platform/database/fog_fixture.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/runtime/units.h"
#include "qrkops.h"

namespace {

using namespace qrk::db;
using namespace qrk::db::test;

class CutIsoJoinsTest : public qrk::fog::test::FogTest {
  protected:
    void SetUp() override {
        FogTest::SetUp();
        // Five unit patches side by side in u and a single one in v, with joins at each 0.2, so
        // intervals can be chosen to end on a join or inside a patch.
        std::vector<int32_t> cells;
        for (int i = 0; i < 5; ++i)
            cells.push_back(plane_patch(i, 0));
        const int32_t rows = 5, columns = 1;
        const int32_t grid = wdlmxl(&rows, &columns, cells.data());
        const int32_t u = float_list({0, 0.2, 0.4, 0.6, 0.8, 1.0});
        const int32_t v = float_list({0, 1});
        support_ = wdlapa(&grid, &u, &v);
        ASSERT_EQ(wdntypc(support_), KTDAPA);
    }
    // The join tables outlive a single call, so they are released here for the next test. The
    // status is ignored because several tests leave pieces unmatched or have already released the
    // tables.
    void TearDown() override {
        const int32_t release = -1;
        whcdf3(&release, nullptr, nullptr, nullptr);
        FogTest::TearDown();
    }
    // The first argument selects the action: 0 sets up the tables and -1 releases them, while
    // piece passes a support label there to extract an edge. The other arguments are null in the
    // first two cases.
    int32_t call(int32_t first) { return whcdf3(&first, nullptr, nullptr, nullptr); }
    int32_t piece(int32_t side, double value, double a, double b) {
        const std::array<double, 2> interval{a, b};
        return whcdf3(&support_, &side, &value, interval.data());
    }
    static int32_t edge_of(int32_t oriented) { return wnattr(oriented, W_PTR_RELDAT); }
    // The limits of the 3D curves of a piece's edge.
    static std::vector<std::array<double, 2>> limits(int32_t oriented) {
        // Goes from the edge to its curve and then to the list of pieces, and unwraps each
        // oriented curve to reach its limits, giving one pair per patch crossed.
        int32_t curve = 0, code = 0, list = 0, parameters = 0;
        const int32_t edge = edge_of(oriented);
        wdrspeog(&edge, &curve, &code);
        wdracv(&curve, &list, &parameters);
        std::vector<std::array<double, 2>> out;
        for (int32_t k = 1; k <= wdnsizc(list); ++k) {
            const int32_t ocv = wdnlisc(list, k);
            int32_t lcv = 0, o = 0, eq = 0;
            std::array<double, 2> t{};
            wdrocv(&ocv, &lcv, &o);
            wdrlcv(&lcv, &t[0], &t[1], &eq);
            out.push_back(t);
        }
        return out;
    }
    int32_t support_ = 0;
};

// Sides 3 and 1 meet on the same line and are followed in opposite directions, so the second piece
// takes up the first one's edge with the other orientation. With the join complete, the release
// succeeds.
TEST_F(CutIsoJoinsTest, OppositeSidesShareOneEdge) {
    ASSERT_EQ(wdnerrc(call(0)), 0);
    const int32_t top = piece(3, 0.5, 0.2, 0.8);
    const int32_t bottom = piece(1, 0.5, 0.8, 0.2);
    ASSERT_EQ(wdntypc(top), KTCOEG);
    ASSERT_EQ(wdntypc(bottom), KTCOEG);
    EXPECT_EQ(edge_of(bottom), edge_of(top));
    EXPECT_EQ(wnattr(top, W_COD_ORIENT), W_CST_REVERS);
    EXPECT_EQ(wnattr(bottom, W_COD_ORIENT), W_CST_SAME);
    EXPECT_EQ(wnattr(edge_of(top), W_COD_GEOCON), W_CST_G0);
    EXPECT_EQ(wdnerrc(call(-1)), 0);
}

TEST_F(CutIsoJoinsTest, UnmatchedPiecesFailTheRelease) {
    ASSERT_EQ(wdnerrc(call(0)), 0);
    piece(2, 0.5, 0.2, 0.8);
    // A join that got only one of its two pieces turns the release into an error, but the tables
    // can be set up again straight after it.
    EXPECT_EQ(wdnerrc(call(-1)), 15000);

    ASSERT_EQ(wdnerrc(call(0)), 0);
    const int32_t u_line = piece(2, 0.5, 0.2, 0.8);
    // Value and interval equal those of the piece before; only the side differs. Sides 1 and 2 run
    // along different parameters, so they must not be joined.
    const int32_t v_line = piece(1, 0.5, 0.2, 0.8);
    EXPECT_NE(edge_of(u_line), edge_of(v_line));
    EXPECT_EQ(wdnerrc(call(-1)), 15000);
}

TEST_F(CutIsoJoinsTest, EndsInsideSpansTrimTheirCurves) {
    ASSERT_EQ(wdnerrc(call(0)), 0);
    // The interval 0.4 to 0.6 is exactly the third patch, so its limits must equal entry 2 of the
    // full line.
    const auto one = limits(piece(1, 0.5, 0.4, 0.6));
    ASSERT_EQ(one.size(), 1u);
    const auto whole = limits(piece(1, 0.5, 0.0, 1.0));
    ASSERT_EQ(whole.size(), 5u);
    EXPECT_EQ(one[0], whole[2]);
    // Given from high to low, yet the curves come back in rising order. The end at 0.3 is the
    // middle of the patch from 0.2 to 0.4, so the first curve starts halfway through its limits
    // and the other two are whole.
    const auto three = limits(piece(1, 0.5, 0.8, 0.3));
    ASSERT_EQ(three.size(), 3u);
    const double half = 0.5 * (whole[1][1] - whole[1][0]);
    EXPECT_NEAR(three[0][0], whole[1][0] + half, 1e-12);
    EXPECT_NEAR(three[0][1], whole[1][1], 1e-12);
    EXPECT_EQ(three[1], whole[2]);
    EXPECT_EQ(three[2], whole[3]);
}

TEST_F(CutIsoJoinsTest, MatchingIsWithinTheParametricTolerance) {
    ASSERT_EQ(wdnerrc(call(0)), 0);
    const int32_t first = piece(3, 0.0, 0.2, 0.8);
    // A distance of 0.5e-6 still matches and 1e-6 no longer does, so the tolerance lies between
    // them.
    EXPECT_EQ(edge_of(piece(1, 0.5e-6, 0.2, 0.8)), edge_of(first));
    // The first join already has both pieces, so this one opens a new join at the same place for
    // the second comparison.
    const int32_t second = piece(3, 0.0, 0.2, 0.8);
    EXPECT_NE(edge_of(piece(1, 1e-6, 0.2, 0.8)), edge_of(second));
}

TEST_F(CutIsoJoinsTest, TheTableGrowsAtThe101stPendingJoin) {
    ASSERT_EQ(wdnerrc(call(0)), 0);
    EXPECT_EQ(qrk::fog::join_table_capacity(), 100);
    // Each value differs and all pieces are on one side, so none completes another and 100 joins
    // stay pending, which just fills the table.
    for (int k = 0; k < 100; ++k)
        ASSERT_EQ(wdntypc(piece(2, 0.001 * (k + 1), 0.2, 0.8)), KTCOEG);
    EXPECT_EQ(qrk::fog::join_table_capacity(), 100);
    ASSERT_EQ(wdntypc(piece(2, 0.5, 0.2, 0.8)), KTCOEG);
    EXPECT_EQ(qrk::fog::join_table_capacity(), 200);
    // Side 4 could complete pieces of side 2, so the values are moved to 0.201 and above, where
    // none is pending. With the 101 before, these 99 fill the 200 places.
    for (int k = 0; k < 99; ++k)
        ASSERT_EQ(wdntypc(piece(4, 0.001 * (k + 1) + 0.2, 0.2, 0.8)), KTCOEG);
    // Too little memory is left for the next growth, so the piece is refused with 200 and the
    // table keeps its old size.
    set_memory_cap(bytes_in_use() + 2000);
    const int32_t refused = piece(4, 0.9, 0.2, 0.8);
    set_memory_cap(0);
    EXPECT_EQ(wdnerrc(refused), 200);
    EXPECT_EQ(qrk::fog::join_table_capacity(), 200);
}

TEST_F(CutIsoJoinsTest, DetailLevelTracesTheJoins) {
    std::ostringstream out;
    qrk::rt::redirect_unit(qrk::rt::standard_output_unit, &out);
    int32_t option = 2, level = -2412;
    acinit(&option, &level);
    call(0);
    piece(3, 0.5, 0.2, 0.8);
    // The same side again with its ends swapped, unlike the facing sides of a proper join; the
    // expected text includes the orientation message.
    piece(3, 0.5, 0.8, 0.2);
    call(-1);
    level = 0;
    acinit(&option, &level);
    // Made after the release and with the level back at 0, so the refusal must add no error text
    // to the stream.
    piece(1, 0.5, 0.2, 0.8);
    qrk::rt::redirect_unit(qrk::rt::standard_output_unit, nullptr);
    const std::string text = out.str();
    for (const char* line :
         {" // ... Initialisation des tables\n", " // ... Entree dans WHCDF3 : Extraction\n",
          " // ... Extraction Iso Fin en V= 0.5\n", " // ... Debut nouvelle jointure\n",
          " // ... Creation nouvelle jointure\n", " // ... Probleme d\"orientation\n",
          " // ... Liberation des tables\n", " // ... Sortie de WHCDF3\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("Erreur"), std::string::npos);
}

TEST_F(CutIsoJoinsTest, ExtractionOutsideTheTablesLifeIsRefused) {
    // Extraction gives 15000 both before the tables are set up and after they are released, so the
    // two states look the same to a caller.
    EXPECT_EQ(wdnerrc(piece(1, 0.5, 0.2, 0.8)), 15000);
    ASSERT_EQ(wdnerrc(call(0)), 0);
    ASSERT_EQ(wdnerrc(call(-1)), 0);
    EXPECT_EQ(wdnerrc(piece(1, 0.5, 0.2, 0.8)), 15000);
    ASSERT_EQ(wdnerrc(call(0)), 0);
    // The tables are open here, so the 101 comes from the side number: 5 is beyond the four sides.
    EXPECT_EQ(wdnerrc(piece(5, 0.5, 0.2, 0.8)), 101);
}

} // namespace
