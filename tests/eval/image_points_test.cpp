// Points of images on curves: parameters through images, and the end points of curves.
#include "eval/image_points.h"

#include <gtest/gtest.h>

#include <array>

#include "composite_fixture.h"

namespace qrk::test {
namespace {

class ImagePointsTest : public EvalTest {
  protected:
    // Two constituents over the global spans [0, 1] and [1, 3]: the first on [0, 1], the second
    // reversed on [2, 6].
    void SetUp() override {
        EvalTest::SetUp();
        first_ = line({0, 0, 0}, {1, 0, 0});
        second_ = line({1, 0, 0}, {0, 0.25, 0}, 2.0, 6.0, -1);
        scr_ = composite({0.0, 1.0, 3.0}, {first_, second_});
    }
    // An image of one coordinate x hung on root with the given levels.
    int32_t image(double x, int32_t root, const std::vector<int32_t>& levels) {
        const int32_t one = 1, n = static_cast<int32_t>(levels.size());
        int32_t ept = 0, hnl = 0, img = 0, st = 0;
        vwrept(&one, &x, &ept, &st);
        EXPECT_EQ(st, 0);
        vwrhnl(&root, &n, levels.data(), &hnl, &st);
        EXPECT_EQ(st, 0);
        vwrimg(&hnl, &ept, &img, &st);
        EXPECT_EQ(st, 0);
        return img;
    }
    // A point at the origin carrying the given first and second images (0 for none).
    int32_t point(int32_t ima1, int32_t ima2 = 0) {
        const int32_t three = 3;
        const std::array<double, 3> xyz{};
        int32_t ept = 0, pnt = 0, st = 0;
        vwrept(&three, xyz.data(), &ept, &st);
        EXPECT_EQ(st, 0);
        vwrpnt(&ept, &pnt, &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(pile::write_int(pnt, "IDEN_IMA1", ima1), 0);
        if (ima2 != 0) {
            EXPECT_EQ(pile::write_int(pnt, "IDEN_IMA2", ima2), 0);
        }
        return pnt;
    }
    int32_t first_ = 0, second_ = 0, scr_ = 0;
};

TEST_F(ImagePointsTest, GlobalParameterFollowsOrientationAndClampsToSpanEnds) {
    struct Case {
        double x;
        int32_t rank;
        double t;
    } cases[] = {
        {1.0 + 1e-9, 1, 1.0}, // just past the end of a direct constituent: exactly t1
        {-1e-9, 1, 0.0},      // just before its start: exactly t0
        {0.25, 1, 0.25},
        {2.0, 2, 3.0},        // DEB_PARAU of the reversed constituent is the span's end t1
        {6.0 + 1e-9, 2, 1.0}, // FIN_PARAU (clamped) is its start t0
        {1.9999999, 2, 3.0},
        {5.0, 2, 1.5}, // local 5 lies a quarter of the way back from 6
    };
    for (const Case& c : cases) {
        const int32_t pnt = point(image(c.x, scr_, {c.rank}));
        const int32_t sel = 1;
        double t = -1.0;
        int32_t rank = 0, st = -1;
        shfci0(&scr_, &pnt, &sel, &t, &rank, &st);
        ASSERT_EQ(st, 0) << c.x;
        EXPECT_EQ(rank, c.rank) << c.x;
        EXPECT_TRUE(near(t, c.t, 1e-15)) << c.x;
    }
}

TEST_F(ImagePointsTest, GlobalParameterSupportsAndRefusals) {
    // Rooted at the curve list with no level: the coordinate is the global parameter already.
    int32_t lcb = 0;
    ASSERT_EQ(pile::read_int(scr_, "IDEN_ASSO", &lcb), 0);
    const int32_t sel1 = 1, sel2 = 2, sel3 = 3;
    double t = 0.0;
    int32_t rank = 77, st = 0;
    int32_t pnt = point(image(0.2, first_, {}), image(2.7, lcb, {}));
    shfci0(&scr_, &pnt, &sel2, &t, &rank, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(t, 2.7);
    EXPECT_EQ(rank, 77);
    // A CRB support needs a one-constituent composite curve.
    shfci0(&scr_, &pnt, &sel1, &t, &rank, &st);
    EXPECT_EQ(st, 3);
    const int32_t single = composite({0.0, 10.0}, {first_});
    shfci0(&single, &pnt, &sel1, &t, &rank, &st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(near(t, 2.0, 1e-14));
    EXPECT_EQ(rank, 1);
    // The first element of a list in the image slot is the image.
    const int32_t img = image(0.5, scr_, {1});
    int32_t lst = 0;
    const int32_t one = 1;
    vwrlst(&one, &img, &lst, &st);
    ASSERT_EQ(st, 0);
    const int32_t listed = point(lst);
    shfci0(&scr_, &listed, &sel1, &t, &rank, &st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(near(t, 0.5, 1e-15));
    // Refusals: a selector other than 1 or 2, a curve not linearly parametrised, a support of
    // another kind.
    shfci0(&scr_, &pnt, &sel3, &t, &rank, &st);
    EXPECT_EQ(st, 1);
    const int32_t by_length = composite({0.0, 1.0}, {first_}, 2);
    shfci0(&by_length, &pnt, &sel1, &t, &rank, &st);
    EXPECT_EQ(st, 1);
    const int32_t on_point = point(image(0.5, pnt, {}));
    shfci0(&scr_, &on_point, &sel1, &t, &rank, &st);
    EXPECT_EQ(st, 3);
    EXPECT_TRUE(trace_holds("SHFCI0", 3));
}

TEST_F(ImagePointsTest, SupportParameterReadsTheSelectedImage) {
    const int32_t pnt = point(image(0.4, first_, {}), image(2.5, scr_, {}));
    const int32_t sel1 = 1, sel7 = 7;
    double t = 0.0;
    int32_t rank = 0, st = 0;
    shcci0(&pnt, &sel1, &t, &rank, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(t, 0.4);
    EXPECT_EQ(rank, 1);
    // Any selector but 1 reads the second image; on a composite support, the rank holding t.
    shcci0(&pnt, &sel7, &t, &rank, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(t, 2.5);
    EXPECT_EQ(rank, 2);
    const int32_t bare = point(0);
    shcci0(&bare, &sel1, &t, &rank, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(ImagePointsTest, EndPointsInTheDirectionOfTravel) {
    // A quarter circle of radius 2 on [0, 1], reversed: the start is its point at FIN_PARAU.
    const int32_t arc = curve(3, quarter_arc(2.0, 0), 0.0, 1.0, -1);
    const int32_t zero = 0, one = 1;
    std::array<double, 3> a{}, b{};
    int32_t st = -1;
    sexmg1(&arc, &zero, a.data(), b.data(), &st);
    ASSERT_EQ(st, 0);
    const std::array<double, 3> top{0, 2, 0}, right{2, 0, 0};
    for (int e = 0; e < 3; ++e) {
        EXPECT_TRUE(near(a[e], top[e], 1e-12));
        EXPECT_TRUE(near(b[e], right[e], 1e-12));
    }
    // The composite curve's ends are its first and last parameters; order 1 gives the
    // derivatives there with respect to the global parameter.
    sexmg1(&scr_, &one, a.data(), b.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(a[0], 1.0, 1e-12));
    EXPECT_TRUE(near(b[1], -0.5, 1e-12)); // local 2..6 over global 3..1, slope 0.25
    sexmg1(&scr_, &zero, a.data(), b.data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(a[0], 0.0, 1e-12));
    EXPECT_TRUE(near(b[1], 0.5, 1e-12)); // the reversed constituent ends at its DEB_PARAU 2
    const int32_t lpr = parameters({0.0, 1.0});
    sexmg1(&lpr, &zero, a.data(), b.data(), &st);
    EXPECT_EQ(st, 2);
    EXPECT_TRUE(trace_holds("SEXMG1", 2));
}

} // namespace
} // namespace qrk::test
