// A 3D curve put onto a FOG face over the 2 x 1 grid of the plane z = 0 (u list (0, 1, 2)): its
// pieces and their images, the refusals, and the connector around the call.
#include "fog/fog_test_support.h"

#include <array>
#include <vector>

#include "fog/fixture_p.h"
#include "fog/grid_shell_fixture.h"
#include "operators/outer_connector.h"
#include "platform/database/fog_connections.h"

namespace qrk::fog::test {
namespace {

using Points = std::vector<std::array<double, 3>>;

// Each test gets its own FOG shell of two patches that meet at u = 1, and calls the operator on
// its face. Curves are read back down to their coefficients, so the geometry is checked and not
// only the labels.
class FogCurveTest : public FogTest {
  protected:
    void SetUp() override {
        FogTest::SetUp();
        g_ = grid_shell({0.0, 0.0}, 1);
    }
    // The labels are taken by value because the operator wants addresses; options left at 0 stands
    // for no option set.
    int32_t run(int32_t c3, int32_t c2, int32_t options = 0) const {
        return wacv3dfa(&g_.face, &c3, &c2, &options);
    }
    // The start and end points of an oriented curve, in its own direction.
    static std::array<std::vector<double>, 2> ends_of(int32_t ocv) {
        int32_t lcv = 0, orientation = 0, equation = 0, dim = 0, n = 0;
        double lo = 0.0, hi = 0.0;
        // Three reads lead from the oriented curve to numbers: the limited curve and its
        // orientation, then the bounds and the equation, then the dimension, the number of
        // coefficients and the coefficients themselves.
        wdrocv(&ocv, &lcv, &orientation);
        wdrlcv(&lcv, &lo, &hi, &equation);
        // Room for 66 numbers, that is 22 coefficients in 3D or 33 in 2D; a curve of higher degree
        // needs a larger buffer here.
        std::vector<double> c(66);
        wdreq1(&equation, &dim, &n, c.data());
        const auto at = [&](double t) {
            std::vector<double> p(static_cast<std::size_t>(dim), 0.0);
            // Horner's scheme from the highest coefficient down, with the coordinates of one
            // coefficient side by side. With coefficients (0.5, 0.5) and (0.5, 0), t = 1 gives (1,
            // 0.5).
            for (int32_t k = n - 1; k >= 0; --k)
                for (int32_t e = 0; e < dim; ++e)
                    p[e] = p[e] * t + c[static_cast<std::size_t>(k * dim + e)];
            return p;
        };
        // The bounds belong to the underlying curve, so a reversed one starts at its upper bound.
        if (orientation == db::W_CST_REVERS)
            return {at(hi), at(lo)};
        return {at(lo), at(hi)};
    }
    static std::vector<int32_t> members(int32_t list) {
        std::vector<int32_t> out;
        // List positions count from 1, and a size of zero or less gives an empty vector.
        for (int32_t k = 1; k <= wdnsizc(list); ++k)
            out.push_back(wdnlisc(list, k));
        return out;
    }
    static void expect_near(const std::vector<double>& got, const std::vector<double>& want,
                            double tol) {
        // A wrong size leaves this helper before got is indexed out of range, but the calling test
        // goes on.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t e = 0; e < want.size(); ++e)
            EXPECT_NEAR(got[e], want[e], tol) << e;
    }
    GridShell g_;
};

TEST_F(FogCurveTest, ASegmentAcrossThePatchesBecomesOneCurveOfTwoImagedPieces) {
    // The middle corner lies on u = 1, the line between the patches, so each of the two elements
    // stays within one patch.
    const Points corners{{0.5, 0.5, 0}, {1, 0.5, 0}, {1.5, 0.5, 0}};
    const int32_t c3 = db::test::polyline(3, corners), c2 = db::test::polyline(2, corners);
    const int32_t result = run(c3, c2);
    ASSERT_EQ(wdntypc(result), db::KTDLIS) << wdnerrc(result);
    EXPECT_EQ(opening_count(), 0);
    // The face must still point to its shell after the conversion made for the call.
    EXPECT_EQ(db::test::wnattr(g_.face, db::W_PTR_HERDAT), g_.shell);
    const std::vector<int32_t> curves = members(result);
    ASSERT_EQ(curves.size(), 1u);
    int32_t list = 0, params = 0;
    // An aggregate curve is a list of pieces and a list of parameters with one entry more: two
    // pieces, parameters 0, 1 and 2.
    wdracv(&curves[0], &list, &params);
    std::array<double, 3> p{};
    ASSERT_EQ(wdnsizc(params), 3);
    wdrfltc(params, 1, 3, p.data());
    EXPECT_EQ(p, (std::array<double, 3>{0, 1, 2}));
    const std::vector<int32_t> pieces = members(list);
    ASSERT_EQ(pieces.size(), 2u);
    // The pieces run on one FOG face: one image of both, in the support's parameters.
    const int32_t answer = wdncnxeq(&curves[0], &g_.face);
    ASSERT_EQ(wdnsizc(answer), 1) << wdnerrc(answer);
    int32_t image = wdnlisc(answer, 1), image_list = 0, image_params = 0;
    wdracv(&image, &image_list, &image_params);
    ASSERT_EQ(wdnsizc(image_params), 3);
    wdrfltc(image_params, 1, 3, p.data());
    EXPECT_EQ(p, (std::array<double, 3>{0, 1, 2}));
    const std::vector<int32_t> images = members(image_list);
    ASSERT_EQ(images.size(), 2u);
    const std::array<std::array<double, 2>, 3> x{{{0.5, 0.5}, {1.0, 0.5}, {1.5, 0.5}}};
    // Piece k runs from x[k] to x[k + 1]: for k = 0 from (0.5, 0.5) to (1, 0.5). The same numbers
    // serve the piece and its image, since on this grid u and v equal x and y.
    for (std::size_t k = 0; k < 2; ++k) {
        const auto ends = ends_of(pieces[k]);
        expect_near(ends[0], {x[k][0], x[k][1], 0.0}, 1e-12);
        expect_near(ends[1], {x[k + 1][0], x[k + 1][1], 0.0}, 1e-12);
        const auto image_ends = ends_of(images[k]);
        expect_near(image_ends[0], {x[k][0], x[k][1]}, 1e-12);
        expect_near(image_ends[1], {x[k + 1][0], x[k + 1][1]}, 1e-12);
    }
}

// Run the other way, from the second patch to the first: the same pieces, reversed, in order.
TEST_F(FogCurveTest, AReversedSegmentGivesItsPiecesInItsOwnOrder) {
    // The corners go from x = 1.5 down to 0.5, so the first piece must run from 1.5 to 1. Pieces
    // listed in patch order, or left in the patch's direction, would fail the checks on the ends.
    const Points corners{{1.5, 0.5, 0}, {1, 0.5, 0}, {0.5, 0.5, 0}};
    const int32_t result = run(db::test::polyline(3, corners), db::test::polyline(2, corners));
    ASSERT_EQ(wdntypc(result), db::KTDLIS) << wdnerrc(result);
    const std::vector<int32_t> curves = members(result);
    ASSERT_EQ(curves.size(), 1u);
    int32_t list = 0, params = 0;
    wdracv(&curves[0], &list, &params);
    const std::vector<int32_t> pieces = members(list);
    ASSERT_EQ(pieces.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const auto ends = ends_of(pieces[k]);
        expect_near(ends[0], {corners[k][0], corners[k][1], 0.0}, 1e-12);
        expect_near(ends[1], {corners[k + 1][0], corners[k + 1][1], 0.0}, 1e-12);
    }
}

TEST_F(FogCurveTest, FailuresGiveTheirCodesAndCloseTheConnector) {
    // One element across both patches: no elementary support holds it.
    const Points across{{0.5, 0.5, 0}, {1.5, 0.5, 0}};
    // With no corner at u = 1 the single element runs from x = 0.5 to 1.5 and is not split there
    // for the caller.
    const int32_t r1 = run(db::test::polyline(3, across), db::test::polyline(2, across));
    EXPECT_EQ(wdntypc(r1), db::KTDERR);
    EXPECT_EQ(wdnerrc(r1), 15000);
    EXPECT_EQ(opening_count(), 0);
    // Lifted to z = 1, its 2D curve unchanged: farther than DRRACSPA from the patches.
    const Points plane{{0.5, 0.5, 0}, {1, 0.5, 0}, {1.5, 0.5, 0}};
    const Points lifted{{0.5, 0.5, 1}, {1, 0.5, 1}, {1.5, 0.5, 1}};
    // The 2D curve still lies on the patches, so only the distance of 1 between the 3D curve and
    // its image can cause the refusal.
    const int32_t r2 = run(db::test::polyline(3, lifted), db::test::polyline(2, plane));
    EXPECT_EQ(wdntypc(r2), db::KTDERR);
    // The code is negative, yet the result is an error label and not a curve carrying a warning.
    EXPECT_EQ(wdnerrc(r2), -11117);
    EXPECT_EQ(opening_count(), 0);
}

TEST_F(FogCurveTest, InputsAreCheckedInOrder) {
    const Points corners{{0.5, 0.5, 0}, {1, 0.5, 0}, {1.5, 0.5, 0}};
    const int32_t c3 = db::test::polyline(3, corners), c2 = db::test::polyline(2, corners);
    // A classical face made from the same shell is sound geometry of the wrong form, which
    // separates the check of the form from that of the geometry.
    const int32_t classical = washgshl(&g_.shell);
    ASSERT_EQ(wdntypc(classical), db::KTCSHL);
    const int32_t classical_face = labels(classical)[0];
    const int32_t none = 0, set = 7;
    // Pointers rather than labels, so that a row can also pass a null argument.
    struct Case {
        const int32_t *face, *c3, *c2, *options;
        int32_t code;
    };
    // Each row spoils one argument: the face gives 101, the 3D curve 102, the 2D curve 103 and the
    // options 1500. Null options are refused, unlike a pointer to 0, and a curve of the wrong
    // dimension is refused at its own position.
    const Case cases[] = {
        {&g_.face, &c3, &c2, &set, 1500},   {&classical_face, &c3, &c2, &none, 101},
        {nullptr, &c3, &c2, &none, 101},    {&g_.face, &c2, &c2, &none, 102},
        {&g_.face, &c3, &c3, &none, 103},   {&g_.face, &c3, nullptr, &none, 103},
        {&g_.face, &c3, &c2, nullptr, 1500}};
    for (const Case& c : cases) {
        const int32_t r = wacv3dfa(c.face, c.c3, c.c2, c.options);
        EXPECT_EQ(wdntypc(r), db::KTDERR) << c.code;
        EXPECT_EQ(wdnerrc(r), c.code);
        EXPECT_EQ(opening_count(), 0);
    }
    // A refusal is reported in the returned label only; the inputs must not be marked with it.
    for (const int32_t label : {g_.face, c3, c2, classical_face})
        EXPECT_EQ(wdnerrc(label), 0);
}

TEST_F(FogCurveTest, AnOpenConnectorIsLeftAsItIs) {
    const Points corners{{0.5, 0.5, 0}, {1, 0.5, 0}, {1.5, 0.5, 0}};
    const int32_t c3 = db::test::polyline(3, corners), c2 = db::test::polyline(2, corners);
    // Opened after the curves are built and held until the test ends, so it is already open when
    // the operator runs.
    const OuterConnector outer;
    // The elementary supports are read into the pile before the connector is opened.
    outer.expect_refused(run(c3, c2), false);
}

} // namespace
} // namespace qrk::fog::test
