// The 2D curve on a grid of a 3D aggregate curve: first images, a chosen grid with elements
// skipped at the ends and an image on a bare patch, and the refusals (a gap, a 2D curve, a
// curve as grid, no element on the grid).
#include "pile/grid_image_curves.h"

#include <gtest/gtest.h>

#include "eval/dispatch.h"
#include "pile/images.h"
#include "platform/database/attributes.h"
#include "platform/database/codes.h"
#include "platform/database/images.h"
#include "platform/database/lists.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"
#include "topology/surface_curves_fixture.h"

namespace qrk::test {
namespace {

class GridImageCurvesTest : public DatabaseCurvesTest {
  protected:
    void SetUp() override {
        DatabaseCurvesTest::SetUp();
        g_ = db(grid_g());
        other_ = db(grid_g());
        int32_t cells = 0;
        wriattc(g_, db::W_PTR_HERDAT, &cells);
        const int32_t count = wdnsiz(&cells), first = 1;
        patches_.assign(static_cast<std::size_t>(count), 0);
        wdrmxl(&cells, &first, &first, &count, patches_.data());
    }
    // A 3D aggregate curve of n straight elements over 0, 1, ..., n, and its elements.
    int32_t space_curve(int32_t n) {
        std::vector<std::vector<double>> e;
        std::vector<double> breaks{0};
        for (int32_t k = 0; k < n; ++k) {
            e.push_back({0, 0, 0, 1, 0, 0});
            breaks.push_back(k + 1.0);
        }
        const int32_t acv = db_curve(3, e, breaks);
        int32_t list = 0;
        wriattc(acv, db::W_PTR_HERDAT, &list);
        elements_.assign(static_cast<std::size_t>(n), 0);
        wdrlisc(list, 1, n, elements_.data());
        return acv;
    }
    // Element k (from 0) imaged on its span [k, k + 1] by the local segment p + (t - k) q, on a
    // grid's patch of the rank (a one-level hierarchy) or on the bare patch (rank 0 below).
    void image(int32_t k, int32_t root, int32_t rank, std::array<double, 2> p,
               std::array<double, 2> q) {
        const double a = k;
        const int32_t img =
            db(curve(2, {p[0] - a * q[0], p[1] - a * q[1], q[0], q[1]}, a, a + 1.0));
        if (rank > 0)
            wdwimhc(elements_[k], img, root, 1, &rank);
        else
            wdwima(&elements_[k], &img, &root);
        EXPECT_LE(wdnerrc(elements_[k]), 0);
    }
    int32_t choose(int32_t grid) {
        int32_t set = 0;
        wdopar(&set);
        wdwpai(&set, "CHOICE_SUPPORT", &grid, 14);
        wdxpar(&set);
        return set;
    }
    std::array<double, 2> at_parameter(int32_t acv, double t) {
        const int32_t scr = to_pile(acv);
        std::array<double, 18> p{};
        const double tol = 1e-9;
        int32_t st = 0;
        sposcr(&scr, &t, &tol, p.data(), &st);
        EXPECT_EQ(st, 0);
        return {p[0], p[1]};
    }
    std::vector<double> parameters_of(int32_t acv) {
        int32_t list = 0;
        wriattc(acv, db::W_LBL_U_PARA, &list);
        const int32_t n = wdnsiz(&list), first = 1;
        std::vector<double> v(static_cast<std::size_t>(n));
        wdrflt(&list, &first, &n, v.data());
        return v;
    }

    int32_t g_ = 0, other_ = 0;
    std::vector<int32_t> patches_, elements_;
};

TEST_F(GridImageCurvesTest, FirstImagesInTheGridsParameters) {
    const int32_t acv = space_curve(2), none = 0;
    image(0, g_, 1, {0.2, 0.5}, {0.8, 0});
    image(1, g_, 2, {0.0, 0.5}, {0.8, 0.2});
    const int32_t plane = wacv2dgr(&acv, &none);
    ASSERT_EQ(wdntypc(plane), db::KTDACV);
    EXPECT_EQ(wdndimc(plane), 2);
    EXPECT_EQ(parameters_of(plane), (std::vector<double>{0, 1, 2}));
    const std::array<double, 2> a = at_parameter(plane, 0.5), b = at_parameter(plane, 1.5);
    EXPECT_TRUE(near(a[0], 0.6, 1e-12) && near(a[1], 0.5, 1e-12));
    EXPECT_TRUE(near(b[0], 1.4, 1e-12) && near(b[1], 0.6, 1e-12)); // column 2: u + 1
}

TEST_F(GridImageCurvesTest, AChosenGridSkipsElementsAtTheEnds) {
    // Element 0 on another grid, 1 on G through a hierarchy, 2 on G's patch of rank 4 without
    // one, 3 without image.
    const int32_t acv = space_curve(4);
    image(0, other_, 1, {0.1, 0.1}, {0.5, 0});
    image(1, g_, 3, {0.2, 0.5}, {0.8, 0});
    image(2, patches_[3], 0, {0.0, 0.5}, {0.5, 0.1});
    const int32_t set = choose(g_);
    const int32_t plane = wacv2dgr(&acv, &set);
    ASSERT_EQ(wdntypc(plane), db::KTDACV);
    EXPECT_EQ(parameters_of(plane), (std::vector<double>{1, 2, 3}));
    const std::array<double, 2> a = at_parameter(plane, 1.5), b = at_parameter(plane, 2.5);
    EXPECT_TRUE(near(a[0], 0.6, 1e-12) && near(a[1], 1.5, 1e-12));   // rank 3: v + 1
    EXPECT_TRUE(near(b[0], 1.25, 1e-12) && near(b[1], 1.55, 1e-12)); // rank 4: both + 1
    // The move went through a new hierarchy: the element keeps its image on the bare patch.
    int32_t curve = 0, support = 0;
    wdrimac(elements_[2], 1, &curve, &support);
    EXPECT_EQ(support, patches_[3]);
}

TEST_F(GridImageCurvesTest, Refusals) {
    const int32_t acv = space_curve(3);
    image(0, g_, 1, {0.2, 0.5}, {0.8, 0});
    image(1, other_, 1, {0.2, 0.5}, {0.8, 0});
    image(2, g_, 2, {0.0, 0.5}, {0.8, 0});
    EXPECT_EQ(wdnerrc(wacv2dgr(&acv, std::array<int32_t, 1>{choose(g_)}.data())), 1502);
    const int32_t plane = db_curve(2, {{0, 0, 1, 1}}, {0, 1}), none = 0;
    EXPECT_EQ(wdnerrc(wacv2dgr(&plane, &none)), 1022);
    EXPECT_EQ(wdnerrc(wacv2dgr(&acv, std::array<int32_t, 1>{choose(plane)}.data())), 1500);
    const int32_t lone = space_curve(1);
    image(0, other_, 1, {0.2, 0.5}, {0.8, 0});
    EXPECT_EQ(wdnerrc(wacv2dgr(&lone, std::array<int32_t, 1>{choose(g_)}.data())), 101);
    EXPECT_TRUE(trace_holds("WACV2DGR", 101));
}

} // namespace
} // namespace qrk::test
