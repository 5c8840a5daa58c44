// Images of solution points rebuilt on their operands.
#include "distance/solution_images.h"

#include <gtest/gtest.h>

#include "eval/composite_fixture.h"
#include "eval/iso_curves.h"
#include "solutions_fixture.h"

namespace qrk::test {
namespace {

class ImagesTest : public SolutionsTest {
  protected:
    // vdshnl (or vdshnl2) with the points as operand 1 solutions, operand 2 a bare point.
    int32_t rebuild(int32_t operand, const std::vector<int32_t>& points, bool second = false) {
        const int32_t other = pnt({9, 9, 9});
        const int32_t l1 = list(points), l2 = list({pnt_on({9, 9, 9}, img(other, {}, {0.0}))});
        int32_t st = -1;
        if (second)
            vdshnl2(&operand, &other, &l1, &l2, &st);
        else
            vdshnl(&operand, &other, &l1, &l2, &st);
        return st;
    }
    // The equation values of an image.
    std::vector<double> parameters_of(int32_t image) {
        return point_of(int_of(image, "IDEN_EQUA"));
    }
};

TEST_F(ImagesTest, CurveOperandsRootTheImageAtTheOperand) {
    const int32_t c1 = line({0, 0, 0}, {1, 0, 0}), c2 = curve(3, quarter_arc(1.0, 1), 0.0, 1.0, -1);
    const int32_t scr = composite({0, 1, 2}, {c1, c2});
    const int32_t cbl2 = int_of(c2, "IDEN_ASSO");
    // Found on the elementary piece of constituent 2 (its CBL) and on the CRB itself.
    const int32_t p = pnt_on({0, 1, 0}, img(cbl2, {}, {0.25}));
    const int32_t q = pnt_on({0, 1, 0}, img(c2, {}, {0.75}));
    ASSERT_EQ(rebuild(scr, {p, q}), 0);
    for (const int32_t point : {p, q}) {
        const auto [root, ranks] = hierarchy_of(first_image(point));
        EXPECT_EQ(root, scr);
        EXPECT_EQ(ranks, std::vector<int32_t>{2});
    }
    EXPECT_EQ(parameters_of(first_image(p)), std::vector<double>{0.25});
    // A curve without constituents: rooted at the curve, no level.
    const int32_t r = pnt_on({0, 1, 0}, img(cbl2, {}, {0.5}));
    ASSERT_EQ(rebuild(c2, {r}), 0);
    const auto [root, ranks] = hierarchy_of(first_image(r));
    EXPECT_EQ(root, c2);
    EXPECT_TRUE(ranks.empty());
}

TEST_F(ImagesTest, TheCallersPointsAndDimensionsStandForTheLists) {
    // The lists are left empty: the points the caller hands over are those rebuilt, on the
    // curve operand its dimension names, the point operand (dimension 0) left alone.
    const int32_t c1 = line({0, 0, 0}, {1, 0, 0}), c2 = curve(3, quarter_arc(2.0, 1), 0.0, 1.0, -1);
    const int32_t scr = composite({0, 1, 2}, {c1, c2});
    const int32_t cbl2 = int_of(c2, "IDEN_ASSO");
    const int32_t p = pnt_on({0, 2, 0}, img(cbl2, {}, {0.25}));
    const int32_t q = pnt_on({0, 2, 0}, img(c2, {}, {0.75}));
    const int32_t other = pnt({9, 9, 9});
    const int32_t image = img(other, {}, {0.0});
    const int32_t far = pnt_on({9, 9, 9}, image);
    const std::array<int32_t, 2> points{p, q};
    const std::array<int32_t, 1> fars{far};
    const int32_t empty = list({});
    distance::RebuildInputs inputs{{1, 0}, {points, fars}, true};
    ASSERT_EQ(distance::rebuild_solution_images(scr, other, empty, empty, false, nullptr, nullptr,
                                                {}, inputs),
              0);
    for (const int32_t point : points) {
        const auto [root, ranks] = hierarchy_of(first_image(point));
        EXPECT_EQ(root, scr);
        EXPECT_EQ(ranks, std::vector<int32_t>{2});
    }
    EXPECT_EQ(parameters_of(first_image(p)), std::vector<double>{0.25});
    EXPECT_EQ(parameters_of(first_image(q)), std::vector<double>{0.75});
    EXPECT_EQ(first_image(far), image);
}

TEST_F(ImagesTest, GridSideGivesExactBoundaryValueOnThePatch) {
    const int32_t car1 = flat_car();
    const int32_t car2 = patch(3, 2, 2, {1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t sca = grid({0, 1, 2}, {0, 1}, {car1, car2});
    // The shared side x = 1, whose own image on patch 2 is slightly off u = 0: the iso curve
    // u = 0 of patch 2 matches it, and the boundary value is exact.
    const int32_t side = line({1, 0, 0}, {0, 1, 0});
    give_image(side, {1e-13, 0.0, 0.0, 1.0}, sca, {2});
    const int32_t p = pnt_on({1, 0.4, 0}, img(side, {}, {0.4}));
    ASSERT_EQ(rebuild(sca, {p}), 0);
    const auto [root, ranks] = hierarchy_of(first_image(p));
    EXPECT_EQ(root, sca);
    EXPECT_EQ(ranks, std::vector<int32_t>{2});
    const std::vector<double> uv = parameters_of(first_image(p));
    ASSERT_EQ(uv.size(), 2u);
    EXPECT_EQ(uv[0], 0.0);
    EXPECT_TRUE(near(uv[1], 0.4, 1e-15));
}

TEST_F(ImagesTest, SideOfALimitedPatchTakesTheSideImage) {
    // A CAR over [0.2, 0.8] x [0, 1] on a tilted plane, side u = 0.8 at v = 0.3.
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0}, {0.2, 0.8, 0.0, 1.0});
    const int32_t direction = 1;
    const double value = 0.8;
    int32_t side = 0, st = 0;
    vexis1(&car, &direction, &value, &side, &st);
    ASSERT_EQ(st, 0);
    for (const bool second : {false, true}) {
        const int32_t p = pnt_on({0.8, 0.3, 0.8}, img(side, {}, {0.3}));
        ASSERT_EQ(rebuild(car, {p}, second), 0);
        const auto [root, ranks] = hierarchy_of(first_image(p));
        EXPECT_EQ(root, car);
        EXPECT_TRUE(ranks.empty());
        const std::vector<double> uv = parameters_of(first_image(p));
        ASSERT_EQ(uv.size(), 2u);
        EXPECT_TRUE(near(uv[0], 0.8, 1e-15));
        EXPECT_TRUE(near(uv[1], 0.3, 1e-15));
    }
    // On a grid whose patch is limited the same way, the side's own image gives (u, v) too.
    const int32_t sca = grid({0, 1}, {0, 1}, {car});
    const int32_t gside = line({0.8, 0, 0.8}, {0, 1, 0});
    give_image(gside, {0.8, 0.0, 0.0, 1.0}, sca, {1});
    const int32_t q = pnt_on({0.8, 0.3, 0.8}, img(gside, {}, {0.3}));
    ASSERT_EQ(rebuild(sca, {q}), 0);
    const std::vector<double> uv = parameters_of(first_image(q));
    ASSERT_EQ(uv.size(), 2u);
    EXPECT_TRUE(near(uv[0], 0.8, 1e-15));
    EXPECT_TRUE(near(uv[1], 0.3, 1e-15));
}

TEST_F(ImagesTest, ListsKeepTenImagesAndDeepNestingIsRefused) {
    const int32_t c1 = line({0, 0, 0}, {1, 0, 0}), c2 = line({1, 0, 0}, {0, 1, 0});
    const int32_t scr = composite({0, 1, 2}, {c1, c2});
    std::vector<int32_t> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back(img(i % 2 == 0 ? c1 : c2, {}, {i % 2 == 0 ? 1.0 : 0.0}));
    const int32_t p = pnt_on({1, 0, 0}, list(twelve));
    ASSERT_EQ(rebuild(scr, {p}), 0);
    int32_t st = 0;
    const std::vector<int32_t> images = members(first_image(p));
    ASSERT_EQ(images.size(), 10u);
    // Each member keeps its own equation on the first member's rank chain.
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto [root, ranks] = hierarchy_of(images[i]);
        EXPECT_EQ(root, scr);
        EXPECT_EQ(ranks, std::vector<int32_t>{1}) << i;
        EXPECT_EQ(parameters_of(images[i]), std::vector<double>{i % 2 == 0 ? 1.0 : 0.0}) << i;
    }
    // A list of an envelope whose face's loop runs along the composite curve: list, envelope,
    // face, loop, composite curve, its constituents lie five levels down.
    const FacePlane f = flat();
    const std::vector<int32_t> element{1, scr, segment<2>(P2{0, 0}, P2{1, 0})};
    const int32_t one = 1;
    int32_t frn = 0, lf = 0;
    vlwdom(&one, element.data(), &frn);
    ASSERT_NE(frn, 0);
    const int32_t skew = 2;
    vlwfac(&skew, &one, &f.eca, &one, &frn, &lf);
    ASSERT_NE(lf, 0);
    const int32_t nested = list({envelope_of({lf})});
    EXPECT_EQ(rebuild(nested, {pnt_on({0, 0, 0}, img(c1, {}, {0.0}))}), 2);
    EXPECT_TRUE(trace_holds("VDSHNL", 2));
    const int32_t zero = 0;
    vdshnl(&zero, &scr, &p, &p, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(ImagesTest, SurfaceParametersOfACurvePoint) {
    const int32_t car = flat_car();
    const int32_t crb = line({0.25, 0, 0}, {0, 1, 0});
    give_image(crb, {0.25, 0.0, 0.0, 1.0}, car);
    const int32_t one = 1;
    // The input variables are the output ones.
    int32_t eq = int_of(pnt({0.6}), "IDEN_EQUA"), curve_or_support = crb, hnl = 0, st = -1;
    vdstuv(&eq, &curve_or_support, &one, &eq, &hnl, &curve_or_support, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(point_of(eq), (std::vector<double>{0.25, 0.6}));
    EXPECT_EQ(curve_or_support, car);
    EXPECT_EQ(hnl, int_of(int_of(crb, "IDEN_IMA1"), "IDEN_HNOL"));
    EXPECT_TRUE(trace_holds("VDSTUV", 0));
    int32_t cbl = int_of(crb, "IDEN_ASSO");
    vdstuv(&eq, &cbl, &one, &eq, &hnl, &cbl, &st);
    EXPECT_EQ(st, 1);
}

} // namespace
} // namespace qrk::test
