// The iso-curve operator on database aggregate patches, called as a caller would.
#include "eval/iso_operator.h"

#include <cmath>

#include "analysis/local_char_operators.h"
#include "eval/operator_road_fixture.h"
#include "platform/database/fog_connections.h"

namespace qrk::test {
namespace {

// A grid of 3 x 4 flat patches over U breaks (0, 1, 2, 4) and V breaks (0, 1, 2, 3, 5); patch
// (i, j) maps its unit square onto its span at height z = i, so that the U span taken shows.
class IsoCurve : public OperatorTest {
  protected:
    // The base SetUp has to run first, because the writers below need a started kernel. Each test
    // then gets a fresh grid, whose label is left in patch_.
    void SetUp() override {
        OperatorTest::SetUp();
        std::vector<int32_t> cells;
        // U is the inner loop, so the cells are listed with the U index running fastest. This is
        // the order handed to wdlmxl with three rows and four columns.
        for (int32_t j = 1; j <= 4; ++j)
            for (int32_t i = 1; i <= 3; ++i) {
                const double u0 = u_[i - 1], du = u_[i] - u0, v0 = v_[j - 1], dv = v_[j] - v0;
                // Triples in the order 1, u, v, uv; the uv triple is zero, which keeps the patch
                // flat. Patch (3, 4) has u0 = 2, du = 2, v0 = 3, dv = 2 and so maps (u, v) to (2 +
                // 2u, 3 + 2v, 3).
                const std::vector<double> c{u0, v0, double(i), du, 0, 0, 0, dv, 0, 0, 0, 0};
                const int32_t dim = 3, nu = 2, nv = 2;
                const int32_t eq = wdleq2(&dim, &nu, &nv, c.data());
                const std::array<double, 2> range{0.0, 1.0};
                const int32_t lpa = wdllpa(range.data(), range.data(), &eq);
                const int32_t same = db::W_CST_SAME;
                cells.push_back(wdlopa(&lpa, &same));
            }
        const int32_t rows = 3, columns = 4;
        const int32_t grid = wdlmxl(&rows, &columns, cells.data());
        const int32_t ul = floats(u_), vl = floats(v_);
        patch_ = wdlapa(&grid, &ul, &vl);
        ASSERT_EQ(wdntypc(patch_), db::KTDAPA);
    }
    // One constituent of an aggregate curve: its coefficients with the constant term first, its
    // local range [w0, w1] and its orientation code.
    struct Piece {
        std::vector<double> coefficients;
        double w0, w1;
        int32_t orientation;
    };
    // Unwraps an aggregate curve level by level, from oriented curve to limited curve to equation,
    // and keeps the list order, so piece j belongs to span j. List positions count from 1.
    static std::vector<Piece> pieces(int32_t curve) {
        int32_t list = 0, parameters = 0;
        wdracv(&curve, &list, &parameters);
        std::vector<Piece> out;
        for (int32_t k = 1; k <= wdnsizc(list); ++k) {
            const int32_t ocv = wdnlisc(list, k);
            int32_t lcv = 0, orientation = 0, eq = 0, dim = 0, ncoef = 0;
            wdrocv(&ocv, &lcv, &orientation);
            // Six numbers are room for two coefficients in dimension 3. wdreq1 is passed no
            // capacity, so a test that reads a curve of higher degree needs a larger buffer here.
            Piece p{std::vector<double>(6), 0, 0, orientation};
            wdrlcv(&lcv, &p.w0, &p.w1, &eq);
            wdreq1(&eq, &dim, &ncoef, p.coefficients.data());
            // The size left tells the dimension of a linear piece: 6 numbers for a curve in space,
            // 4 for an image in the (u, v) plane.
            p.coefficients.resize(static_cast<std::size_t>(dim * ncoef));
            out.push_back(p);
        }
        return out;
    }
    // The direction follows from which of the two value arguments holds a list; the other is label
    // 0. A set of 0 means no options.
    int32_t iso_u(double t, int32_t set = 0) {
        const int32_t value = floats({t}), zero = 0;
        return wsisocvf(&patch_, &value, &zero, &set);
    }
    int32_t iso_v(double t, int32_t set = 0) {
        const int32_t value = floats({t}), zero = 0;
        return wsisocvf(&patch_, &zero, &value, &set);
    }
    // The breaks also serve as the expected parameters of the iso-curves. The last span in each
    // direction has width 2, so a missing scale by the span width would show.
    std::vector<double> u_{0, 1, 2, 4}, v_{0, 1, 2, 3, 5};
    // Both iso helpers read this label, so a test may put its own patch here before calling them.
    int32_t patch_ = 0;
};

TEST_F(IsoCurve, IsoUCurveCrossesEveryVSpan) {
    // U = 3 lies in the third span [2, 4] at local u = 0.5, which gives x = 2 + 0.5 * 2 = 3.
    const int32_t curve = iso_u(3.0);
    ASSERT_EQ(wdntypc(curve), db::KTDACV);
    EXPECT_EQ(parameters(curve), v_);
    const auto parts = pieces(curve);
    ASSERT_EQ(parts.size(), 4u);
    for (std::size_t j = 0; j < 4; ++j) {
        // (3, v0 + w dv, 3) on [0, 1]: the third U span at height 3.
        const double dv = v_[j + 1] - v_[j];
        // Constant term first, then the factor of w. For j = 3 this is (3, 3, 3) and (0, 2, 0).
        const std::vector<double> expected{3.0, v_[j], 3.0, 0.0, dv, 0.0};
        ASSERT_EQ(parts[j].coefficients.size(), 6u);
        for (std::size_t c = 0; c < 6; ++c)
            EXPECT_NEAR(parts[j].coefficients[c], expected[c], 1e-14) << j << " " << c;
        EXPECT_EQ(parts[j].w0, 0.0);
        // The pieces keep the local range of their patches, even over the last span of width 2;
        // only the aggregate's parameters carry the global breaks.
        EXPECT_EQ(parts[j].w1, 1.0);
        EXPECT_EQ(parts[j].orientation, db::W_CST_SAME);
    }
}

TEST_F(IsoCurve, IsoVCurveCrossesEveryUSpan) {
    const int32_t curve = iso_v(4.0);
    ASSERT_EQ(wdntypc(curve), db::KTDACV);
    EXPECT_EQ(parameters(curve), u_);
    const auto parts = pieces(curve);
    // A fatal check, since parts[2] is read below.
    ASSERT_EQ(parts.size(), 3u);
    // The last V span [3, 5] halfway: (u0 + w du, 4, i).
    EXPECT_NEAR(parts[2].coefficients[0], 2.0, 1e-14);
    EXPECT_NEAR(parts[2].coefficients[1], 4.0, 1e-14);
    EXPECT_NEAR(parts[2].coefficients[2], 3.0, 1e-14);
    // The x factor of w is the width of the third U span, 4 - 2 = 2.
    EXPECT_NEAR(parts[2].coefficients[3], 2.0, 1e-14);
}

// Number 2 of a piece is the z of its constant term, and with it the index of the U span used.
// Without options the span before the break is taken, as with W_CST_BEFORE.
TEST_F(IsoCurve, SideChoosesTheSpanAtABreak) {
    // At the break U = 1 the span before lies at height 1, the span after at height 2.
    EXPECT_EQ(pieces(iso_u(1.0))[0].coefficients[2], 1.0);
    const int32_t after = options({{"ACCES_WAY", db::W_CST_AFTER}});
    EXPECT_EQ(pieces(iso_u(1.0, after))[0].coefficients[2], 2.0);
    const int32_t before = options({{"ACCES_WAY", db::W_CST_BEFORE}});
    EXPECT_EQ(pieces(iso_u(1.0, before))[0].coefficients[2], 1.0);
}

TEST_F(IsoCurve, ValueJustOutsideTheBreaks) {
    // A value 1e-8 beyond the first or last break still gives a curve, while one 2e-8 beyond is
    // refused with 1200.
    EXPECT_EQ(wdntypc(iso_u(-1e-8)), db::KTDACV);
    EXPECT_EQ(wdnerrc(iso_u(-2e-8)), 1200);
    EXPECT_EQ(wdntypc(iso_v(5.0 + 1e-8)), db::KTDACV);
    EXPECT_EQ(wdnerrc(iso_v(5.0 + 2e-8)), 1200);
    // A NaN lies between no breaks: no iso-curve of NaN points is written.
    EXPECT_EQ(wdnerrc(iso_u(std::nan(""))), 1200);
    EXPECT_EQ(wdnerrc(iso_v(std::nan(""))), 1200);
}

TEST_F(IsoCurve, ImageAttachesTheCurveToThePatch) {
    const int32_t set = options({{"IMAGE", 1}});
    const int32_t curve = iso_u(3.0, set);
    ASSERT_EQ(wdntypc(curve), db::KTDACV);
    // The image is reached in two steps: from the curve to its single connection, then from curve
    // and connection together to the list of images.
    const int32_t connections = wdncnxel(&curve);
    ASSERT_EQ(wdnsizc(connections), 1);
    const int32_t connection = wdnlisc(connections, 1);
    const int32_t images = wdncnxeq(&curve, &connection);
    ASSERT_EQ(wdnsizc(images), 1);
    const int32_t image = wdnlisc(images, 1);
    EXPECT_EQ(parameters(image), v_);
    const auto parts = pieces(image);
    ASSERT_EQ(parts.size(), 4u);
    // The image is a line in the patch's global parameters, not the local ones: u stays 3 and v =
    // 3 + 2w runs over the last span [3, 5]. Four numbers mean dimension 2.
    EXPECT_EQ(parts[3].coefficients, (std::vector<double>{3.0, 3.0, 0.0, 2.0}));
    // The connection must also be found from the patch's side.
    const int32_t supported = wdncnxsu(&patch_);
    EXPECT_EQ(wdnsizc(supported), 1);
}

// On a reversed constituent the iso-curve lies where the point evaluator puts the surface at the
// same global parameters (the local map of a grid has no orientation), and keeps the reversed
// orientation code. The patch (u, v, u^2) over the local unit square, on U breaks (0, 2).
TEST_F(IsoCurve, ReversedConstituentAgreesWithThePointEvaluator) {
    const int32_t dim = 3, nu = 3, nv = 2, one = 1, reversed = db::W_CST_REVERS;
    // Triples in the order 1, u, u^2, v, uv, u^2 v: x takes u, z takes u^2 and y takes v.
    const std::vector<double> c{0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    const int32_t eq = wdleq2(&dim, &nu, &nv, c.data());
    const std::array<double, 2> range{0.0, 1.0};
    const int32_t lpa = wdllpa(range.data(), range.data(), &eq);
    const int32_t opa = wdlopa(&lpa, &reversed);
    const int32_t grid = wdlmxl(&one, &one, &opa);
    const int32_t ul = floats({0.0, 2.0}), vl = floats({0.0, 1.0});
    patch_ = wdlapa(&grid, &ul, &vl);
    // The two values mirror each other about the middle of the span: local 0.25 and 0.75. If the
    // orientation flipped the local parameter, x would come out as 0.75 instead of 0.25 at u =
    // 0.5.
    for (const double u : {0.5, 1.5}) {
        const auto parts = pieces(iso_u(u));
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].orientation, db::W_CST_REVERS);
        const double s = u / 2.0;
        const std::vector<double> expected{s, 0.0, s * s, 0.0, 1.0, 0.0};
        for (std::size_t k = 0; k < 6; ++k)
            EXPECT_NEAR(parts[0].coefficients[k], expected[k], 1e-14) << u << " " << k;
        // At v = 0.5 the evaluator's point must match the iso-curve at w = 0.5, which is (s, 0.5,
        // s^2).
        const int32_t at = point({u, 0.5}), none = 0;
        const int32_t lcf = walcgs(&patch_, &at, &none);
        ASSERT_EQ(wdntypc(lcf), db::KTDLCF) << wdnerrc(lcf);
        const auto p = coordinates(item(lcf, db::W_LBL_COOR));
        const std::vector<double> on_iso{expected[0], 0.5, expected[2]};
        for (std::size_t r = 0; r < 3; ++r)
            EXPECT_NEAR(p[r], on_iso[r], 1e-14) << u << " " << r;
    }
}

TEST_F(IsoCurve, RefusesWrongArgumentsAndOptions) {
    // An integer list is a valid object but not a list of reals, so it tests the type check on the
    // U value.
    const int32_t zero = 0, one = 1, value = floats({1.0}), ints = wdlint(&one, &zero);
    const int32_t curve = aggregate({segment({0, 0, 0}, {1, 0, 0})}, {0.0, 1.0});
    // The code tells the argument refused: 101 for a curve in place of the patch, 102 for a U
    // value of the wrong type, 103 when neither or both values are given.
    EXPECT_EQ(wdnerrc(wsisocvf(&curve, &value, &zero, &zero)), 101);
    EXPECT_EQ(wdnerrc(wsisocvf(&patch_, &zero, &zero, &zero)), 103);
    EXPECT_EQ(wdnerrc(wsisocvf(&patch_, &ints, &zero, &zero)), 102);
    EXPECT_EQ(wdnerrc(wsisocvf(&patch_, &value, &value, &zero)), 103);
    // A set holding CODE_ORDER gives 1500, alone or beside other items; a value not accepted for
    // ACCES_WAY or IMAGE gives 1501.
    const struct {
        std::vector<std::pair<std::string, int32_t>> items;
        int32_t code;
    } cases[] = {
        {{{"ACCES_WAY", 1082}, {"IMAGE", 0}, {"CODE_ORDER", 1001}}, 1500},
        {{{"CODE_ORDER", 1001}}, 1500},
        {{{"ACCES_WAY", 1001}}, 1501},
        {{{"IMAGE", 2}}, 1501},
    };
    // U = 1 is accepted without options, so the refusal can come only from the set.
    for (const auto& c : cases)
        EXPECT_EQ(wdnerrc(iso_u(1.0, options(c.items))), c.code) << c.items.size();
    // A list of reals in place of an option set is refused with 1500 too.
    EXPECT_EQ(wdnerrc(iso_u(1.0, value)), 1500);
}

} // namespace
} // namespace qrk::test
