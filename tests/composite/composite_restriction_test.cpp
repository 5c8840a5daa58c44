// Restriction of composite curves: windows inside one constituent and across several, joints
// within the location tolerance, dropped slivers, extension of the end constituent, orientation,
// and the curve in the support's parameters.
#include "composite/composite_restriction.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "eval/composite_fixture.h"
#include "eval/dispatch.h"
#include "pile/readers.h"
#include "pile/writers.h"

namespace qrk::test {
namespace {

class CompositeRestrictionTest : public CompositeTest {
  protected:
    std::array<double, 3> point(int32_t curve, double t) {
        std::array<double, 3> p{};
        int32_t st = 0;
        const double tol = 1e-9;
        sposcr(&curve, &t, &tol, p.data(), &st);
        EXPECT_EQ(st, 0);
        return p;
    }
    int32_t restrict(int32_t curve, double t1, double t2, int32_t r, int32_t* st) {
        const std::array<double, 2> window{t1, t2};
        const double eps = 1e-6;
        const int32_t k = 15;
        int32_t result = 0;
        slmscb(&curve, window.data(), &eps, &k, &r, &result, st);
        return result;
    }
    // Three segments along x of lengths 1, 2, 3 over the parameters 0, 1, 2, 3.
    int32_t three_segments() {
        return composite({0, 1, 2, 3}, {line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {2, 0, 0}),
                                        line({3, 0, 0}, {3, 0, 0})});
    }
};

TEST_F(CompositeRestrictionTest, WholeOneConstituentCurve) {
    const int32_t scr = composite({0, 1}, {line({0, 0, 0}, {2, 0, 0})});
    int32_t st = -9;
    const int32_t uniform = restrict(scr, 0, 1, 0, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(params(uniform), (std::vector<double>{0, 1}));
    EXPECT_EQ(integer(uniform, "COD_REPAR"), 1);
    const int32_t kept = restrict(scr, 0, 1, 2, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(params(kept), (std::vector<double>{0, 1}));
    EXPECT_EQ(integer(kept, "COD_REPAR"), 3);
}

TEST_F(CompositeRestrictionTest, WindowAcrossThreeConstituents) {
    const int32_t scr = three_segments();
    int32_t lcb = 0;
    ASSERT_EQ(pile::read_int(scr, "IDEN_ASSO", &lcb), 0);
    ASSERT_EQ(pile::write_int(lcb, "COD_CONTI", 1), 0);
    int32_t st = -9;
    const int32_t piece = restrict(scr, 0.5, 2.5, 2, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(params(piece), (std::vector<double>{0.5, 1, 2, 2.5}));
    EXPECT_EQ(integer(piece, "COD_REPAR"), 2);
    EXPECT_EQ(curves_of(piece).size(), 3u);
    EXPECT_EQ(integer(piece, "COD_CONTI"), 1);
    EXPECT_TRUE(near(point(piece, 0.5)[0], 0.5, 1e-12));
    EXPECT_TRUE(near(point(piece, 2.5)[0], 4.5, 1e-12));
    EXPECT_TRUE(near(point(piece, 1.5)[0], 2.0, 1e-12));

    // Uniform and by length over [0, 1].
    const int32_t uniform = restrict(scr, 0.5, 2.5, 0, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(params(uniform), (std::vector<double>{0, 1.0 / 3, 2.0 / 3, 1}));
    const int32_t by_length = restrict(scr, 0.5, 2.5, 1, &st);
    ASSERT_EQ(st, 0);
    const std::vector<double> q = params(by_length);
    EXPECT_TRUE(near(q[1], 0.5 / 4, 1e-9));
    EXPECT_TRUE(near(q[2], 2.5 / 4, 1e-9));
}

TEST_F(CompositeRestrictionTest, JointsAndSlivers) {
    const int32_t scr = three_segments();
    int32_t st = -9;
    // t1 a hair before the joint of constituent 3 starts there.
    const int32_t late = restrict(scr, 2 - 1e-7, 2.5, 2, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(curves_of(late).size(), 1u);
    // A start piece shorter than DRRACSPA (0.001) is dropped: the curve begins at the joint.
    const int32_t dropped = restrict(scr, 1 - 1e-4, 2.5, 2, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(params(dropped), (std::vector<double>{1, 2, 2.5}));
    // A window narrower than DDPARNUL.
    restrict(scr, 1, 1 + 1e-9, 2, &st);
    EXPECT_EQ(st, 4);
}

// Reversed or non-finite windows are refused before anything is read or written, for every
// distribution (a reversed window across a joint used to overrun the parameter array).
TEST_F(CompositeRestrictionTest, ReversedAndNonFiniteWindowsAreRefused) {
    const int32_t scr =
        composite({0, 1, 2}, {line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {1, 1, 0})});
    const double nan = std::nan(""), inf = HUGE_VAL;
    const std::array<std::array<double, 2>, 5> windows{
        {{1.5, 0.5}, {0.7, 0.2}, {nan, 1.5}, {0.5, nan}, {0.5, inf}}};
    for (const auto& w : windows)
        for (const int32_t r : {0, 1, 2}) {
            int32_t st = -9;
            EXPECT_EQ(restrict(scr, w[0], w[1], r, &st), 0);
            EXPECT_EQ(st, 4) << "window " << w[0] << ", " << w[1] << " distribution " << r;
        }
    int32_t st = -9;
    const int32_t ordered = restrict(scr, 0.5, 1.5, 2, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(params(ordered), (std::vector<double>{0.5, 1, 1.5}));
}

TEST_F(CompositeRestrictionTest, BeyondTheLimits) {
    const int32_t crb = line({0, 0, 0}, {1, 0, 0});
    int32_t st = -9;
    restrict(crb, 0.2, 1.5, 2, &st);
    EXPECT_EQ(st, 4);
    const int32_t piece = restrict(crb, 0.2, 0.7, 2, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(real(piece, "DEB_PARAU"), 0.0, 0));
    // A composite curve extends its last constituent.
    const int32_t scr =
        composite({0, 1, 2}, {line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {1, 0, 0})});
    const int32_t longer = restrict(scr, 0.5, 2.5, 2, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(point(longer, 2.5)[0], 2.5, 1e-12));
}

TEST_F(CompositeRestrictionTest, ReversedConstituentKeepsItsOrientation) {
    const int32_t rev = line({0, 0, 0}, {4, 0, 0}, 0, 1, -1); // runs from x = 4 to 0
    const int32_t scr = composite({0, 1}, {rev});
    int32_t st = -9;
    const int32_t piece = restrict(scr, 0.25, 0.5, 2, &st);
    ASSERT_EQ(st, 0);
    const int32_t c = curves_of(piece)[0];
    EXPECT_EQ(integer(c, "COD_ORIEN"), -1);
    EXPECT_TRUE(near(point(piece, 0.25)[0], 3.0, 1e-12));
    EXPECT_TRUE(near(point(piece, 0.5)[0], 2.0, 1e-12));
}

TEST_F(CompositeRestrictionTest, PieceInTheSupportsParameters) {
    // A patch S(u, v) = (u, v, 0) and two constituents along its diagonal.
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t a = line({0, 0, 0}, {0.5, 0.5, 0}), b = line({0.5, 0.5, 0}, {0.5, 0.5, 0});
    give_image(a, {0, 0, 0.5, 0.5}, car);
    give_image(b, {0.5, 0.5, 0.5, 0.5}, car);
    const int32_t scr = composite({0, 1, 2}, {a, b});
    const double t1 = 0, t2 = 2;
    int32_t result = 0, st = -9;
    shc32d(&scr, &t1, &t2, &result, &st);
    ASSERT_EQ(st, 0);
    int32_t lpr = 0;
    ASSERT_EQ(pile::read_int(result, "IDEN_LPRM", &lpr), 0);
    EXPECT_EQ(lpr, integer(scr, "IDEN_LPRM")); // the whole curve was used
    EXPECT_TRUE(near(point(result, 1.5)[0], 0.75, 1e-12));
    const double mid = 0.5;
    shc32d(&scr, &mid, &t2, &result, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(point(result, 0.5)[1], 0.25, 1e-9));
}

TEST_F(CompositeRestrictionTest, ConstituentRebuiltOnItsPatch) {
    // S(u, v) = (u, v, u^2); the image u = t, v = 0.5 on [0, 1], cut to [0.2, 0.6].
    const int32_t car = patch(3, 3, 2, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    const int32_t c = line({0, 0.5, 0}, {1, 0, 0});
    give_image(c, {0, 0.5, 1, 0}, car);
    const std::array<double, 2> window{0.2, 0.6}, target{0, 1};
    const int32_t mode = 1, pieces = 4, k = 6, bad_mode = 3;
    const double surface = 1e-7, bound = 1e-7;
    int32_t result = 0, warning = -1, st = -9;
    vrpcb1(&c, window.data(), target.data(), &mode, &surface, &bound, &pieces, &k, &result,
           &warning, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(warning, 0);
    const std::vector<double> q = params(result);
    EXPECT_TRUE(near(q.front(), 0.2, 1e-12));
    EXPECT_TRUE(near(q.back(), 0.6, 1e-12));
    for (double t : {0.2, 0.45, 0.6}) {
        const auto p = point(result, t);
        EXPECT_TRUE(near(p[0], t, 1e-7));
        EXPECT_TRUE(near(p[2], t * t, 1e-7));
    }
    const int32_t first = curves_of(result)[0];
    EXPECT_NE(integer(first, "IDEN_INIT"), 0);
    EXPECT_NE(integer(first, "IDEN_IMA1"), 0);
    vrpcb1(&c, window.data(), target.data(), &bad_mode, &surface, &bound, &pieces, &k, &result,
           &warning, &st);
    EXPECT_EQ(st, 2);
}

} // namespace
} // namespace qrk::test
