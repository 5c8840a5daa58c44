// A FOG face to a pile face on fixture F (a 2 x 3 grid bounded by its four borders), and the
// normalisation of patches and pieces not over [0, 1].
#include "fog/fog_test_support.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "fog/fixture_p.h"
#include "fog/shell_fixture.h"
#include "platform/database/fog_fixture.h"

namespace qrk::fog::test {
namespace {

using db::test::fixture_f;
using db::test::wnattr;

// Reads one integer of a pile entity by its key. The length goes along separately because a
// string_view need not end in a null character. A failed read is recorded and the test goes on
// with whatever value holds, -1 unless the call changed it.
int32_t pile_int(int32_t label, std::string_view key) {
    int32_t value = -1, st = 0;
    vrdint(&label, key.data(), &value, &st, static_cast<int>(key.size()));
    EXPECT_EQ(st, 0) << key;
    return value;
}

// One element of a frontier as vlrdo2 gives it: the direction of use, the 3D curve and its 2D
// image.
struct Element {
    int32_t sign, curve, curve2d;
};

// Asks the pile face for its first frontier, then reads the elements one by one. Ranks count from
// 1 on the pile side, hence the shift by one into the vector.
std::vector<Element> frontier_of(int32_t pile_face) {
    const int32_t one = 1;
    int32_t frontier = 0, st = 0;
    vrdcns(&pile_face, &one, &one, &frontier, &st);
    EXPECT_EQ(st, 0);
    int32_t n = 0;
    vlrdo1(&frontier, &n);
    std::vector<Element> out(static_cast<std::size_t>(n));
    for (int32_t i = 1; i <= n; ++i) {
        Element& e = out[static_cast<std::size_t>(i - 1)];
        vlrdo2(&frontier, &i, &e.sign, &e.curve, &e.curve2d);
    }
    return out;
}

// The edge record the element's curve stands on and the rank of its image's patch.
std::pair<int32_t, int32_t> edge_code_and_rank(const Element& e) {
    // Two chains start at the curve: through IDEN_ASSO to the edge record with its code, and
    // through IDEN_IMA1 and IDEN_HNOL to the entity that holds the rank.
    const int32_t edge = pile_int(e.curve, "IDEN_ASSO");
    int32_t code = 0, equation = 0;
    double lo = 0.0, hi = 0.0;
    vlrar1(&edge, &code, &equation, &lo, &hi);
    const int32_t image = pile_int(e.curve, "IDEN_IMA1");
    const int32_t hierarchy = pile_int(image, "IDEN_HNOL");
    return {code, pile_int(hierarchy, "TBI_NIVEA")};
}

// The number of faces vfogf0 makes of the pile face.
int32_t trimmed_faces(int32_t pile_face) {
    // Both tolerances are 1e-8, one for space and one for parameters.
    double space = 1e-8, parameter = 1e-8;
    int32_t envelope = 0, st = -1;
    vfogf0(&pile_face, &space, &parameter, &envelope, &st);
    EXPECT_EQ(st, 0);
    // Without a good status the envelope label means nothing and is not read; -1 can match no
    // expected count.
    return st == 0 ? pile_int(envelope, "NBR_CONST") : -1;
}

class FaceToPileTest : public FogTest {
  protected:
    // The base set-up comes first. A failing InitFog ends the test here, before its body runs.
    void SetUp() override {
        FogTest::SetUp();
        ASSERT_EQ(InitFog(), 0);
    }
};

// Sum of c[dim x (b x nu + a) + k] u^a v^b for coordinate k.
double eval(const std::vector<double>& c, int32_t dim, int32_t nu, int32_t nv, int32_t k, double u,
            double v) {
    // Horner's rule, in u inside each row and then in v over the rows, from the highest power
    // down. With dim = 3 and nu = 3 the z coefficient of u v is at 3 (1 x 3 + 1) + 2 = 14. A curve
    // is the case nv = 1 with v = 0.
    double sum = 0.0;
    for (int32_t b = nv - 1; b >= 0; --b) {
        double row = 0.0;
        for (int32_t a = nu - 1; a >= 0; --a)
            row = row * u + c[static_cast<std::size_t>(dim * (b * nu + a) + k)];
        sum = sum * v + row;
    }
    return sum;
}

TEST_F(FaceToPileTest, GridFaceBoundedByItsBorders) {
    const auto f = fixture_p();
    int32_t pile_face = 0;
    ASSERT_EQ(TransFogFacPile(f.face, &pile_face), 0);
    ASSERT_GT(pile_face, 0);
    EXPECT_EQ(status_word(), 0);
    // All on [0, 1]: the support and the curves are kept, and the support is still written.
    EXPECT_EQ(wnattr(f.face, db::W_PTR_RELDAT), f.support);
    // The conversion may replace curves that need rewriting; here each label must still be the one
    // the fixture made.
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(wnattr(f.edges[k], db::W_PTR_RELDAT), f.curves3d[k]);
        EXPECT_EQ(wnattr(f.oriented[k], db::W_LBL_2DCURV), f.curves2d[k]);
    }
    EXPECT_EQ(pile_int(pile_face, "COD_GAUCH"), 1);
    EXPECT_EQ(pile_int(pile_face, "COD_ORIEN"), 1);
    // One trimmed face for each patch of the 2 x 3 grid.
    EXPECT_EQ(trimmed_faces(pile_face), 6);
    EXPECT_EQ(pile_int(pile_face, "NBR_CONST"), 1);
    const auto elements = frontier_of(pile_face);
    // Border curves are split at the patch joins: 2 + 3 + 2 + 3 pieces.
    ASSERT_EQ(elements.size(), 10u);
    // Bottom (ranks 1, 2), right (2, 4, 6), top reversed (6, 5), left reversed (5, 3, 1).
    const std::array<int32_t, 10> ranks{1, 2, 2, 4, 6, 6, 5, 5, 3, 1};
    // Patches are ranked along u first, rank = 1 + i + 2j, so the right column i = 1 has 2, 4 and
    // 6. The top and left edges are used against their curves, which gives the last five elements
    // sign -1 and falling ranks.
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const auto [code, rank] = edge_code_and_rank(elements[i]);
        EXPECT_EQ(code, 23) << i;
        EXPECT_EQ(rank, ranks[i]) << i;
        EXPECT_EQ(elements[i].sign, i < 5 ? 1 : -1) << i;
        EXPECT_GT(elements[i].curve2d, 0) << i;
    }
}

TEST_F(FaceToPileTest, PackedCodeFollowsTheEdgeCode) {
    // Free edges become 23 and G0 edges 21, while G1 and G2 share 22, so the two cannot be told
    // apart afterwards.
    const std::array<std::pair<int32_t, int32_t>, 4> cases{
        {{db::W_CST_FREE, 23}, {db::W_CST_G0, 21}, {db::W_CST_G1, 22}, {db::W_CST_G2, 22}}};
    for (const auto& [given, packed] : cases) {
        // A new fixture for each case, since the code is written into the edge itself.
        const auto f = fixture_f();
        const int32_t attr = db::W_COD_GEOCON;
        wuiatt(&f.edges[1], &attr, &given);
        int32_t pile_face = 0;
        ASSERT_EQ(TransFogFacPile(f.face, &pile_face), 0);
        const auto elements = frontier_of(pile_face);
        ASSERT_EQ(elements.size(), 10u);
        // The first element belongs to the bottom edge, whose code was not changed; elements 2 to
        // 4 are the three pieces of the right edge.
        EXPECT_EQ(edge_code_and_rank(elements[0]).first, 23);
        for (std::size_t i = 2; i < 5; ++i)
            EXPECT_EQ(edge_code_and_rank(elements[i]).first, packed) << given;
    }
}

// The face has one patch, so its four edges give one element each. The last is the edge shared
// with the neighbour: it carries the G0 code 21 and is run against its curve.
TEST_F(FaceToPileTest, SharedEdgeUsedAgainstItsCurveOnAShiftedStrip) {
    const G2 g = fixture_g2();
    int32_t pile_face = 0;
    ASSERT_EQ(TransFogFacPile(g.b, &pile_face), 0);
    const auto elements = frontier_of(pile_face);
    ASSERT_EQ(elements.size(), 4u);
    const std::array<int32_t, 4> codes{23, 23, 23, 21}, signs{1, 1, 1, -1};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto [code, rank] = edge_code_and_rank(elements[i]);
        EXPECT_EQ(code, codes[i]) << i;
        EXPECT_EQ(rank, 1) << i;
        EXPECT_EQ(elements[i].sign, signs[i]) << i;
    }
    EXPECT_EQ(pile_int(pile_face, "COD_GAUCH"), 2);
}

// The 2D segment from a to b as the reversed use of a segment from b to a.
int32_t reversed_segment(std::array<double, 3> a, std::array<double, 3> b) {
    const int32_t dim = 2, ncoef = 2;
    // The equation is b + t (a - b), and the reversed use turns it round again. For a = (0, 0) and
    // b = (1, 0) the equation runs from 1 down to 0 in u, and its use from 0 up to 1. The third
    // coordinate is ignored.
    const std::array<double, 4> c{b[0], b[1], a[0] - b[0], a[1] - b[1]};
    const int32_t equation = wdleq1(&dim, &ncoef, c.data());
    const double u0 = 0.0, u1 = 1.0;
    const int32_t lcv = wdllcv(&u0, &u1, &equation);
    const int32_t revers = db::W_CST_REVERS;
    return wdlocv(&lcv, &revers);
}

TEST_F(FaceToPileTest, TwoDimensionalPieceUsedAgainstItsEquationIsReversed) {
    auto f = fixture_p();
    // The bottom border's 2D pieces given as reversed uses of segments running back.
    const int32_t pieces = db::test::label_list(
        {reversed_segment({0, 0, 0}, {1, 0, 0}), reversed_segment({1, 0, 0}, {2, 0, 0})});
    // Two pieces joined at 1, the same course as the bottom border they replace.
    const int32_t parameters = db::test::float_list({0.0, 1.0, 2.0});
    const int32_t curve = wdlacv(&pieces, &parameters);
    const int32_t attr = db::W_LBL_2DCURV;
    // The attribute is overwritten in place, so it must be done before the face is converted.
    wuiatt(&f.oriented[0], &attr, &curve);
    int32_t pile_face = 0;
    ASSERT_EQ(TransFogFacPile(f.face, &pile_face), 0);
    const auto elements = frontier_of(pile_face);
    ASSERT_EQ(elements.size(), 10u);
    // Constant term first, then slope, two coordinates each. The second piece runs from (1, 0) to
    // (2, 0) on the whole grid and must come out as (0, 0) to (1, 0) on its own patch. A missed
    // reversal would show as constant 1 and slope -1.
    for (std::size_t i = 0; i < 2; ++i) {
        int32_t d = 0, n = 0, st = 0;
        std::array<double, 4> c{};
        vrdecb(&elements[i].curve2d, &d, &n, c.data(), &st);
        ASSERT_EQ(st, 0);
        ASSERT_EQ(n, 2);
        // From (0, 0) to (1, 0) on its cell whichever cell it is, as the 3D piece runs.
        EXPECT_NEAR(c[0], 0.0, 1e-15) << i;
        EXPECT_NEAR(c[2], 1.0, 1e-15) << i;
        EXPECT_NEAR(c[1], 0.0, 1e-15) << i;
        EXPECT_NEAR(c[3], 0.0, 1e-15) << i;
    }
    // With a piece left running backwards the frontier would not close, so the trimming is checked
    // as well.
    EXPECT_EQ(trimmed_faces(pile_face), 6);
}

// A patch used over u in [0.5, 1] gets a new equation that covers the same surface over [0, 1].
// The x constant, for example, becomes 0.2 + 0.5 + 0.7 / 4 = 0.875, the old value at u = 0.5, v =
// 0.
TEST_F(FaceToPileTest, PatchOffTheUnitSquareIsReexpressed) {
    const int32_t dim = 3, nu = 3, nv = 2;
    const std::vector<double> c{0.2, -1, 0.5, 1, 0.3, 0, 0.7, 0, 2, 0.1, 2, 0, -1, 0.4, 1, 0, 0, 3};
    const int32_t equation = wdleq2(&dim, &nu, &nv, c.data());
    const std::array<double, 2> u{0.5, 1.0}, v{0.0, 1.0};
    const int32_t lpa = wdllpa(u.data(), v.data(), &equation);
    const int32_t same = db::W_CST_SAME, one = 1;
    const int32_t patch = wdlopa(&lpa, &same);
    const int32_t grid = wdlmxl(&one, &one, &patch);
    const int32_t ul = db::test::float_list({0.0, 1.0}), vl = db::test::float_list({0.0, 1.0});
    const int32_t apa = wdlapa(&grid, &ul, &vl);
    int32_t out = 0;
    ASSERT_EQ(NormalizeApa(apa, &out), 0);
    // Something had to be rewritten, so a new support comes back under another label.
    ASSERT_NE(out, apa);
    std::vector<int32_t> patches(1);
    wriaatc(out, db::W_ARR_LABELS, 1, 1, patches.data());
    // From the oriented patch to the limited patch under it, which holds both the box and the
    // equation.
    const int32_t new_lpa = wnattr(patches[0], db::W_PTR_RELDAT);
    std::array<double, 4> box{};
    wrdaatc(new_lpa, db::W_ARR_UV_BOX, 1, 4, box.data());
    EXPECT_EQ(box, (std::array<double, 4>{0.0, 1.0, 0.0, 1.0}));
    int32_t d = 0, mu = 0, mv = 0;
    std::vector<double> fresh(c.size());
    const int32_t new_equation = wnattr(new_lpa, db::W_PTR_HERDAT);
    wdreq2(&new_equation, &d, &mu, &mv, fresh.data());
    ASSERT_EQ(d, dim);
    // The change of parameter is linear, so the degrees stay as they were.
    ASSERT_EQ(mu, nu);
    ASSERT_EQ(mv, nv);
    // Five values in each direction are more than degrees 2 and 1 need, so agreement at these
    // points settles the whole patch. s = 0.25 stands for u = 0.625 on the old equation, while v
    // is unchanged.
    for (int32_t a = 0; a < 5; ++a)
        for (int32_t b = 0; b < 5; ++b)
            for (int32_t k = 0; k < 3; ++k) {
                const double s = 0.25 * a, t = 0.25 * b;
                EXPECT_NEAR(eval(fresh, dim, nu, nv, k, s, t),
                            eval(c, dim, nu, nv, k, 0.5 + 0.5 * s, t), 1e-12);
            }
    // A support already on the unit square is the input itself.
    const auto f = fixture_f();
    ASSERT_EQ(NormalizeApa(f.support, &out), 0);
    EXPECT_EQ(out, f.support);
}

TEST_F(FaceToPileTest, SupportPatchOffTheUnitSquareInAFace) {
    const auto f = fixture_p();
    std::vector<int32_t> patches;
    // Puts the first patch of the face's support off the unit square; patches receives the six
    // labels to compare with later.
    const int32_t support = rebox_first_patch(f, &patches);
    int32_t pile_face = 0;
    ASSERT_EQ(TransFogFacPile(f.face, &pile_face), 0);
    // The conversion writes the normalised support back into the face, so it is read from there.
    const int32_t normalised = wnattr(f.face, db::W_PTR_RELDAT);
    EXPECT_NE(normalised, support);
    std::vector<int32_t> kept(6);
    wriaatc(normalised, db::W_ARR_LABELS, 1, 6, kept.data());
    // Just the patch that was off the unit square is replaced; the other five keep their labels.
    EXPECT_NE(kept[0], patches[0]);
    EXPECT_TRUE(std::equal(kept.begin() + 1, kept.end(), patches.begin() + 1));
    EXPECT_EQ(frontier_of(pile_face).size(), 10u);
    EXPECT_EQ(trimmed_faces(pile_face), 6);
}

TEST_F(FaceToPileTest, PieceMappedFromThePatchBox) {
    const int32_t dim = 3, two = 2;
    // The surface itself plays no part in the expected values, so its coefficients can stay zero;
    // the box below is what counts.
    const std::vector<double> c(12, 0.0);
    const int32_t equation = wdleq2(&dim, &two, &two, c.data());
    const std::array<double, 2> u{0.5, 1.0}, v{-2.0, 2.0};
    const int32_t lpa = wdllpa(u.data(), v.data(), &equation);
    const int32_t same = db::W_CST_SAME;
    const int32_t patch = wdlopa(&lpa, &same);
    // (0.75 + 0.25 t, -1 + 2 t) runs to (0.5 + 0.5 t, 0.25 + 0.5 t) on the unit square.
    const std::array<double, 4> in{0.75, -1.0, 0.25, 2.0}, target{0.0, 1.0};
    std::array<double, 4> out{};
    ASSERT_EQ(MapPieceToPatch(patch, 2, in.data(), target.data(), out.data()), 0);
    // Each coordinate is shifted by the lower bound and divided by the width of the box, and
    // slopes are divided alone: (0.75 - 0.5) / 0.5 = 0.5 and (-1 + 2) / 4 = 0.25, then 0.25 / 0.5
    // = 0.5 and 2 / 4 = 0.5.
    const std::array<double, 4> expected{0.5, 0.25, 0.5, 0.5};
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(out[k], expected[k], 1e-15) << k;
    // An equation where a patch is expected is refused with 5, which also lands in the status
    // word, and the equation's own label is not marked as being in error.
    EXPECT_EQ(MapPieceToPatch(equation, 2, in.data(), target.data(), out.data()), 5);
    EXPECT_EQ(status_word(), 5);
    EXPECT_LE(wdnerrc(equation), 0);
}

// The curve version of the patch test: a quadratic used over [0.5, 1] is rewritten over [0, 1]. In
// x, 1 + 0.5 t + 4 t^2 starts at 2.25 for t = 0.5, and that is the new constant.
TEST_F(FaceToPileTest, PieceOffTheUnitRangeIsReexpressed) {
    const int32_t dim = 3, n = 3;
    const std::vector<double> c{1, 2, -1, 0.5, -3, 2, 4, 1, 0.25};
    const int32_t equation = wdleq1(&dim, &n, c.data());
    const double lo = 0.5, hi = 1.0;
    const int32_t lcv = wdllcv(&lo, &hi, &equation);
    const int32_t same = db::W_CST_SAME;
    const int32_t piece = wdlocv(&lcv, &same);
    const int32_t pieces = db::test::label_list({piece});
    // Parameters of the assembled curve, separate from the piece's own interval. They are right
    // already, so the result must refer to the same list.
    const int32_t parameters = db::test::float_list({0.0, 1.0});
    const int32_t acv = wdlacv(&pieces, &parameters);
    int32_t out = 0;
    ASSERT_EQ(NormalizeAcv(acv, 0, 0, &out), 0);
    ASSERT_NE(out, acv);
    EXPECT_EQ(wnattr(out, db::W_LBL_U_PARA), parameters);
    std::vector<int32_t> fresh_pieces(1);
    wriaatc(wnattr(out, db::W_PTR_HERDAT), db::W_ARR_LABELS, 1, 1, fresh_pieces.data());
    int32_t fresh_lcv = 0, orientation = 0, fresh_equation = 0;
    wdrocv(&fresh_pieces[0], &fresh_lcv, &orientation);
    EXPECT_EQ(orientation, db::W_CST_SAME);
    double a = -1.0, b = -1.0;
    wdrlcv(&fresh_lcv, &a, &b, &fresh_equation);
    // Exact comparison: the new bounds are to be 0 and 1 themselves, not values computed close to
    // them.
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 1.0);
    int32_t d = 0, m = 0;
    std::vector<double> fresh(c.size());
    wdreq1(&fresh_equation, &d, &m, fresh.data());
    ASSERT_EQ(m, n);
    // Nine points on a quadratic, three times what is needed to fix it. s = 0.5 is compared with
    // the old curve at 0.75.
    for (int32_t i = 0; i <= 8; ++i)
        for (int32_t k = 0; k < 3; ++k) {
            const double s = 0.125 * i;
            EXPECT_NEAR(eval(fresh, dim, n, 1, k, s, 0.0),
                        eval(c, dim, n, 1, k, 0.5 + 0.5 * s, 0.0), 1e-12);
        }
}

} // namespace
} // namespace qrk::fog::test
