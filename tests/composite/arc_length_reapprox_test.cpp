// Arc-length re-approximation: cumulative-length parameters, unit speed, and the deviation from
// the input measured at many samples against the tolerance.
#include "composite/arc_length_reapprox.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "eval/composite_fixture.h"
#include "pile/readers.h"
#include "platform/math/arc_length.h"
#include "platform/math/curve_blocks.h"

namespace qrk::test {
namespace {

class ArcLengthReapproxTest : public CompositeTest {
  protected:
    // Passed to sscpcl and also to the reference computations mcglc1 and mposcv, so both sides
    // measure arc length to the same tolerance.
    const double length_tol = 1e-9;
    // Stands for two different sscpcl arguments, the second one and the sixth; only the sixth is
    // varied, in the reversed-constituent test.
    const int32_t zero = 0;
};

TEST_F(ArcLengthReapproxTest, SegmentsGetCumulativeLengths) {
    const int32_t scr =
        composite({0, 1, 2}, {line({0, 0, 0}, {2, 0, 0}), line({2, 0, 0}, {0, 3, 0})});
    const int32_t pieces = 1;
    const double tol = 1e-6;
    int32_t result = 0, st = -9;
    sscpcl(&scr, &zero, &pieces, &tol, &length_tol, &zero, &result, &st);
    ASSERT_EQ(st, 0);
    const std::vector<double> q = params(result);
    ASSERT_EQ(q.size(), 3u);
    // The input breaks 0, 1, 2 give way to running lengths: the first segment has length 2, and
    // the second adds 3 to reach 5.
    EXPECT_TRUE(near(q[1], 2.0, 1e-9));
    EXPECT_TRUE(near(q[2], 5.0, 1e-9));
    // Each output curve keeps the limits [0, 1], so the length of a piece shows only in the
    // difference of its two composite parameters.
    for (int32_t c : curves_of(result)) {
        EXPECT_EQ(real(c, "DEB_PARAU"), 0.0);
        EXPECT_EQ(real(c, "FIN_PARAU"), 1.0);
    }
}

TEST_F(ArcLengthReapproxTest, CircleLikeCurveWithinTolerance) {
    // Two quarter arcs of radius 2 making a half circle.
    const std::vector<double> second = quarter_arc(2, 1);
    const int32_t a = curve(3, quarter_arc(2, 0), 0, 1);
    const int32_t b = curve(3, second, 0, 1);
    const std::vector<double> breaks{0, 1, 2};
    const int32_t scr = composite(breaks, {a, b});
    const int32_t pieces = 8;
    const double tol = 1e-5;
    int32_t result = 0, st = -9;
    sscpcl(&scr, &zero, &pieces, &tol, &length_tol, &zero, &result, &st);
    ASSERT_EQ(st, 0);
    const std::vector<double> q = params(result);
    const std::vector<int32_t> pieces_out = curves_of(result);
    // Checked before the sampling loop, which reads q[p + 1] for every piece.
    ASSERT_EQ(q.size(), pieces_out.size() + 1);
    // The deviation from the input, point for point at equal arc length, at many samples.
    double worst = 0.0;
    const int32_t three = 3, n4 = 4;
    const double s0 = 0.0;
    const std::vector<double> qa = quarter_arc(2, 0);
    double la = 0.0, err = 0.0, one = 1.0, nought = 0.0;
    int32_t code = 0;
    // la is the length of the first quarter arc, about pi for radius 2. It also serves for the
    // second arc, which has the same length.
    mcglc1(&three, &three, &n4, qa.data(), &nought, &one, &length_tol, &la, &err, &code);
    for (std::size_t p = 0; p < pieces_out.size(); ++p) {
        // Room for 21 coefficients of 3 components.
        std::array<double, 63> c{};
        int32_t d = 0, n = 0;
        vrdecb(&pieces_out[p], &d, &n, c.data(), &st);
        ASSERT_EQ(st, 0);
        for (int i = 0; i <= 50; ++i) {
            // w is the piece's own parameter on [0, 1], and arc is the length from the start of
            // the composite. Mapping one to the other linearly is right only if the piece runs at
            // constant speed, so uneven speed also shows up as deviation.
            const double w = i / 50.0, arc = q[p] + w * (q[p + 1] - q[p]);
            std::array<double, 3> got{}, want{};
            mpocrb(&d, &n, c.data(), &d, &w, got.data());
            const bool first = arc <= la;
            const std::vector<double>& block = first ? qa : second;
            const double local = first ? arc : arc - la;
            // Past the first arc the length already covered is taken off: with la near 3.14, arc =
            // 4 lies about 0.86 into the second arc, a fraction of about 0.27.
            const double fraction = local / la;
            double t = 0.0;
            // mposcv turns the fraction of arc length into the parameter t of the input cubic,
            // whose speed need not be constant; evaluating at the fraction itself would compare
            // different points.
            int32_t steps = 0, found = 0;
            mposcv(&three, &three, &n4, block.data(), &nought, &one, &s0, &la, &fraction, &t,
                   &length_tol, &steps, &found);
            mpocrb(&three, &n4, block.data(), &three, &t, want.data());
            double dist = 0.0;
            for (int e = 0; e < 3; ++e)
                dist += (got[e] - want[e]) * (got[e] - want[e]);
            worst = std::max(worst, std::sqrt(dist));
        }
    }
    EXPECT_LE(worst, tol) << "error/tolerance = " << worst / tol;
    // The last parameter is the total length, here two equal quarter arcs.
    EXPECT_TRUE(near(q.back(), 2 * la, 1e-7));
}

TEST_F(ArcLengthReapproxTest, CallbackOnAReversedConstituent) {
    // (3 t, 4 t, 0) reversed: sampled from its upper limit, unit speed towards the origin.
    const int32_t c = line({0, 0, 0}, {3, 4, 0}, 0.0, 1.0, -1);
    const int32_t scr = composite({0, 1}, {c});
    const int32_t pieces = 2, one = 1, neg = -1;
    const double tol = 1e-6;
    int32_t result = 0, st = -9;
    // With 1 as the sixth argument, the call prepares the curve that sscpclx then evaluates;
    // sscpclx takes no curve label, so this call must come first.
    sscpcl(&scr, &zero, &pieces, &tol, &length_tol, &one, &result, &st);
    ASSERT_EQ(st, 0);
    const int32_t dim = 3, order0 = 0, order1 = 1;
    // The segment has length 5, so the interval covers the whole curve in arc length.
    const std::array<double, 2> interval{0, 5};
    const double t = 1.0;
    std::array<double, 3> p{}, v{};
    sscpclx(&dim, interval.data(), &t, &order0, p.data(), &st);
    ASSERT_EQ(st, 0);
    // One unit from the start (3, 4, 0) leaves 4/5 of the way to the origin, so x = 3 * 0.8 = 2.4.
    EXPECT_TRUE(near(p[0], 3 * 0.8, 1e-8));
    sscpclx(&dim, interval.data(), &t, &order1, v.data(), &st);
    ASSERT_EQ(st, 0);
    // The derivative is the unit direction -(3, 4, 0) / 5; the reversal gives the minus sign.
    EXPECT_TRUE(near(v[0], -0.6, 1e-12));
    EXPECT_TRUE(near(v[1], -0.8, 1e-12));
    // Beyond the interval's end at 5, evaluation is refused with status 1.
    const double outside = 6.0;
    sscpclx(&dim, interval.data(), &outside, &order0, p.data(), &st);
    EXPECT_EQ(st, 1);
    // -1 succeeds once after the call with 1; repeating it returns status 1.
    sscpcl(&scr, &zero, &pieces, &tol, &length_tol, &neg, &result, &st);
    EXPECT_EQ(st, 0);
    sscpcl(&scr, &zero, &pieces, &tol, &length_tol, &neg, &result, &st);
    EXPECT_EQ(st, 1);
    // 2 is outside the accepted values -1, 0 and 1.
    const int32_t beyond = 2;
    sscpcl(&scr, &zero, &pieces, &tol, &length_tol, &beyond, &result, &st);
    EXPECT_EQ(st, 1);
}

} // namespace
} // namespace qrk::test
