// The merge operators on database aggregate curves, called as a caller would.
#include "analysis/merge_operators.h"

#include "eval/operator_road_fixture.h"
#include "platform/database/fog_connections.h"

namespace qrk::test {
namespace {

class Merge : public OperatorTest {
  protected:
    static int32_t orientation(int32_t ocv) {
        int32_t lcv = 0, o = 0;
        wdrocv(&ocv, &lcv, &o);
        return o;
    }
    static int32_t merged(int32_t first, int32_t second, int32_t asked = db::W_CST_G0) {
        const int32_t none = 0;
        return walmrgcv(&first, &second, &asked, &none);
    }
    static int32_t line(std::array<double, 3> a, std::array<double, 3> b, double p0 = 0.0,
                        double p1 = 1.0) {
        return aggregate({segment(a, b)}, {p0, p1});
    }
    // Arcs of the circle of radius 2 about the origin, theta from p to p + w over [0, 1], as
    // degree-20 Taylor blocks (exact to about 1e-16 there).
    static int32_t arc(double p, double w) {
        std::vector<double> c(63, 0.0);
        double factor = 1.0; // w^k / k!
        for (int k = 0; k < 21; ++k) {
            const double phase = p + k * std::acos(-1.0) / 2.0;
            c[3 * k] = 2.0 * factor * std::cos(phase);
            c[3 * k + 1] = 2.0 * factor * std::sin(phase);
            factor *= w / (k + 1);
        }
        return aggregate({oriented_curve(c, 0.0, 1.0)}, {0.0, 1.0});
    }
};

TEST_F(Merge, EndToStartWithoutReversal) {
    const int32_t s1 = segment({0, 0, 0}, {1, 0, 0}), s2 = segment({1, 0, 0}, {2, 0, 0});
    const int32_t first = aggregate({s1}, {0.0, 1.0});
    const int32_t second = aggregate({s2}, {5.0, 6.0});
    const int32_t m = merged(first, second);
    ASSERT_EQ(wdntypc(m), db::KTDACV) << wdnerrc(m);
    EXPECT_EQ(wdnerrc(m), 0);
    EXPECT_EQ(parameters(m), (std::vector<double>{0.0, 1.0, 2.0}));
    EXPECT_EQ(constituents(m), (std::vector<int32_t>{s1, s2}));
}

TEST_F(Merge, StartToStartReversesTheFirst) {
    const int32_t s1 = segment({1, 0, 0}, {0, 0, 0}), s2 = segment({1, 0, 0}, {2, 0, 0});
    const int32_t m = merged(aggregate({s1}, {0.0, 1.0}), aggregate({s2}, {0.0, 1.0}));
    ASSERT_EQ(wdntypc(m), db::KTDACV) << wdnerrc(m);
    const auto parts = constituents(m);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_NE(parts[0], s1);
    EXPECT_EQ(orientation(parts[0]), db::W_CST_REVERS);
    EXPECT_EQ(parts[1], s2);
}

TEST_F(Merge, G1MatchesTheSpeeds) {
    // The second curve runs twice as fast at the junction: its span is doubled.
    const int32_t m = merged(line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {3, 0, 0}), db::W_CST_G1);
    ASSERT_EQ(wdntypc(m), db::KTDACV) << wdnerrc(m);
    const auto p = parameters(m);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[2], 3.0, 1e-12);
    // With G0 the spans are kept.
    EXPECT_EQ(parameters(merged(line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {3, 0, 0}))),
              (std::vector<double>{0.0, 1.0, 2.0}));
}

TEST_F(Merge, LoopOfTwoCurvesWarns) {
    // Two curves meeting at both pairs of ends.
    const int32_t first = line({0, 0, 0}, {1, 0, 0});
    const int32_t second =
        aggregate({segment({1, 0, 0}, {1, 1, 0}), segment({1, 1, 0}, {0, 0, 0})}, {0.0, 1.0, 2.0});
    const int32_t m = merged(first, second);
    ASSERT_EQ(wdntypc(m), db::KTDACV) << wdnerrc(m);
    EXPECT_EQ(wdnerrc(m), -12021);
    EXPECT_EQ(constituents(m).size(), 3u);
}

// Where two ends or two starts meet, a smooth junction has opposite tangents: it merges at G1 and
// G2, the second curve (end to end) or the first (start to start) reversed, at equal speeds;
// like ends arriving with the same tangent are a cusp and are refused.
TEST_F(Merge, SmoothJunctionsOfLikeEnds) {
    const struct {
        double p1, w1, p2, w2;
        int32_t asked;
        bool merges;
        std::size_t reversed; // constituent expected reversed
    } cases[] = {
        {0.0, 1.5, 3.0, -1.5, db::W_CST_G1, true, 1},   // end to end
        {0.0, 1.5, 3.0, -1.5, db::W_CST_G2, true, 1},   // end to end
        {1.5, -1.5, 1.5, 1.5, db::W_CST_G2, true, 0},   // start to start
        {0.0, 1.5, 0.5, 1.0, db::W_CST_G1, false, 0},   // end to end, a cusp
        {1.5, -1.5, 1.5, -0.5, db::W_CST_G1, false, 0}, // start to start, a cusp
    };
    for (const auto& c : cases) {
        const int32_t m = merged(arc(c.p1, c.w1), arc(c.p2, c.w2), c.asked);
        if (!c.merges) {
            EXPECT_EQ(wdnerrc(m), 1027) << c.p1 << " " << c.p2;
            continue;
        }
        ASSERT_EQ(wdntypc(m), db::KTDACV) << wdnerrc(m) << " " << c.p1 << " " << c.asked;
        const auto parts = constituents(m);
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_EQ(orientation(parts[c.reversed]), db::W_CST_REVERS);
        EXPECT_EQ(orientation(parts[1 - c.reversed]), db::W_CST_SAME);
        const auto p = parameters(m);
        ASSERT_EQ(p.size(), 3u);
        EXPECT_NEAR(p[2], 2.0, 1e-12); // equal speeds 3 at the junction
    }
}

TEST_F(Merge, RefusedRequests) {
    const int32_t first = line({0, 0, 0}, {1, 0, 0});
    const int32_t corner =
        aggregate({segment({1, 0, 0}, {2, 0, 0}), segment({2, 0, 0}, {2, 1, 0})}, {0.0, 1.0, 2.0});
    const int32_t closed = aggregate({segment({1, 0, 0}, {2, 0, 0}), segment({2, 0, 0}, {1, 1, 0}),
                                      segment({1, 1, 0}, {1, 0, 0})},
                                     {0.0, 1.0, 2.0, 3.0});
    const int32_t far = line({5, 0, 0}, {6, 0, 0});
    const int32_t bent = line({1, 0, 0}, {1, 1, 0});
    const int32_t p = point({0, 0, 0}), g0 = db::W_CST_G0;
    EXPECT_EQ(wdnerrc(merged(p, first)), 101);
    EXPECT_EQ(wdnerrc(merged(first, p)), 102);
    EXPECT_EQ(wdnerrc(merged(first, far, 1045)), 103);
    EXPECT_EQ(wdnerrc(walmrgcv(&first, &far, &g0, &first)), 1500);
    EXPECT_EQ(wdnerrc(merged(first, corner, db::W_CST_G1)), 1235);
    EXPECT_EQ(wdnerrc(merged(corner, first, db::W_CST_G1)), 1234);
    EXPECT_EQ(wdnerrc(merged(closed, first)), 1236);
    EXPECT_EQ(wdnerrc(merged(first, closed)), 1237);
    EXPECT_EQ(wdnerrc(merged(first, far)), 1001);
    EXPECT_EQ(wdnerrc(merged(first, bent, db::W_CST_G1)), 1027);
}

TEST_F(Merge, CarriesConnectionsOfBothCurves) {
    const int32_t first = line({0, 0, 0}, {1, 0, 0});
    const int32_t second = line({1, 0, 0}, {2, 0, 0});
    const int32_t support = line({0, 0, 5}, {0, 0, 6}, 0.0, 2.0);
    // Each curve lies on the support through an image curve over its own parameters.
    const int32_t image1 = line({0, 0, 0}, {1, 0, 0});
    const int32_t image2 = line({1, 0, 0}, {2, 0, 0});
    const int32_t c1 = wdwparco(&first, &image1, &support);
    const int32_t c2 = wdwparco(&second, &image2, &support);
    ASSERT_EQ(wdntypc(c1), db::KTDCNX);
    ASSERT_EQ(wdntypc(c2), db::KTDCNX);
    const int32_t m = walmrg2(&first, &second);
    ASSERT_EQ(wdntypc(m), db::KTDACV) << wdnerrc(m);
    EXPECT_EQ(wdnsizc(wdncnxel(&m)), 2);
    const int32_t images = wdncnxeq(&m, &c2);
    ASSERT_EQ(wdnsizc(images), 2);
    // The second curve's image is shifted to its place in the merged parameters (1 to 2).
    EXPECT_EQ(parameters(wdnlisc(images, 1)), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(parameters(wdnlisc(images, 2)), (std::vector<double>{1.0, 2.0}));
    // A second curve without connections still lets the first's be carried over.
    const int32_t third = line({2, 0, 0}, {3, 0, 0});
    const int32_t m2 = walmrg2(&m, &third);
    ASSERT_EQ(wdntypc(m2), db::KTDACV) << wdnerrc(m2);
}

TEST_F(Merge, CarriesEachLinkOfACurveLinkedTwiceOnOneSupportOnce) {
    const int32_t first = line({0, 0, 0}, {1, 0, 0});
    const int32_t second = line({1, 0, 0}, {2, 0, 0});
    const int32_t support = line({0, 0, 5}, {0, 0, 6}, 0.0, 2.0);
    const int32_t image1 = line({0, 0, 0}, {1, 0, 0});
    const int32_t image2 = line({1, 0, 0}, {2, 0, 0}, 1.0, 2.0);
    ASSERT_EQ(wdntypc(wdwparco(&first, &image1, &support)), db::KTDCNX);
    ASSERT_EQ(wdntypc(wdwparco(&first, &image2, &support)), db::KTDCNX);
    const int32_t m = walmrg2(&first, &second);
    ASSERT_EQ(wdntypc(m), db::KTDACV) << wdnerrc(m);
    const int32_t images = wdncnxeq(&m, &support);
    ASSERT_EQ(wdnsizc(images), 2);
    EXPECT_EQ(wdnlisc(images, 1), image1);
    EXPECT_EQ(wdnlisc(images, 2), image2);
}

} // namespace
} // namespace qrk::test
