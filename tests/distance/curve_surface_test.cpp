// Curve piece against surface piece: crossing, parallel and curved configurations, the exchange
// of the two pieces, the face filter, and the start points of the search.
#include <cmath>
#include <tuple>
#include <utility>

#include "distance/curve_surface.h"
#include "distance/pair_fixture.h"

namespace qrk::test {
namespace {

// Runs vdsu12 on a curve label and a surface label, and compares the status, the distance, the
// solution codes and the parameters in the image records with values worked out by hand. The
// geometry is chosen so that the nearest points are known: a segment through a flat square, one
// under a bowl, one parallel to a plane and one above a hole. A second fixture skips the records
// and hands raw coefficient arrays to mech12, to look at its sample parameters and at how many
// starts it keeps.
class CurveSurfaceTest : public PairTest {
  protected:
    // The bowl z = u^2 + v^2 over [-1, 1]^2.
    int32_t bowl() {
        // Coefficients come in triples (x, y, z) with the power of u running fastest: the second
        // triple is u in x, the third u^2 in z, the fourth v in y and the seventh v^2 in z.
        return patch(3, 3, 3, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0,
                               0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
                     {-1, 1, -1, 1});
    }
};

TEST_F(CurveSurfaceTest, CrossingAndCurvedPairsAreIsolated) {
    using Case =
        std::tuple<std::vector<double>, std::vector<double>, bool, double, double, double, double>;
    // The second segment is (0.2 + 0.6t, 0.3 + 0.4t, -1 + 2t), which reaches z = 0 at t = 0.5 in
    // (0.5, 0.5). The third runs along z = -1 and passes 1 below the bowl's lowest point at t =
    // 0.5.
    for (const auto& [p, q, on_bowl, dist, t, u, v] :
         {Case{{0.5, 0.5, -1}, {0, 0, 2}, false, 0.0, 0.5, 0.5, 0.5},
          Case{{0.2, 0.3, -1}, {0.6, 0.4, 2}, false, 0.0, 0.5, 0.5, 0.5},
          Case{{-1, 0, -1}, {2, 0, 0}, true, 1.0, 0.5, 0.0, 0.0}}) {
        const int32_t surface = on_bowl ? bowl() : flat_car();
        const PairResult res = call(vdsu12, line(p, q), surface);
        ASSERT_EQ(res.status, 0);
        EXPECT_TRUE(near(res.d, dist, 1e-6));
        ASSERT_EQ(items(res.lc), std::vector<int32_t>{1});
        EXPECT_TRUE(near(image(items(res.l1)[0])[0], t, 1e-5));
        const auto uv = image(items(res.l2)[0]);
        EXPECT_TRUE(near(uv[0], u, 1e-5));
        EXPECT_TRUE(near(uv[1], v, 1e-5));
    }
}

TEST_F(CurveSurfaceTest, AParallelPieceIsAContinuumOnBothAndExchangesItsLists) {
    // The segment runs from (0.2, 0.5, 1) to (0.8, 0.5, 1), above the unit square throughout, so
    // each of its points is at distance 1.
    const int32_t seg = line({0.2, 0.5, 1}, {0.6, 0, 0});
    const int32_t car = flat_car();
    const PairResult a = call(vdsu12, seg, car);
    ASSERT_EQ(a.status, 0);
    EXPECT_TRUE(near(a.d, 1.0, 1e-6));
    ASSERT_GE(count(a.lc), 1);
    // The number of entries is left open; what is fixed is that each one carries the continuum
    // code 4, not the isolated code 1.
    for (const int32_t code : items(a.lc))
        EXPECT_EQ(code, 4);
    // With the operands exchanged the distance must be bit for bit the same, and the two point
    // lists trade places.
    const PairResult b = call(vdsu12, car, seg);
    ASSERT_EQ(b.status, 0);
    EXPECT_EQ(b.d, a.d);
    ASSERT_EQ(count(b.lc), count(a.lc));
    EXPECT_EQ(coords(items(b.l1)[0]), coords(items(a.l2)[0]));
    EXPECT_EQ(coords(items(b.l2)[0]), coords(items(a.l1)[0]));
    // The last argument 0 asks for the distance alone, and the code list label then stays 0.
    const PairResult distance_only = call(vdsu12, seg, car, 0);
    EXPECT_EQ(distance_only.lc, 0);
    // Two curves are not a curve and a surface, hence the refusal with status 5.
    EXPECT_EQ(call(vdsu12, seg, line({0, 0, 0}, {1, 0, 0})).status, 5);
}

TEST_F(CurveSurfaceTest, AFootInAFaceHoleGivesNothing) {
    // The segment's lower end projects to (0.5, 0.5), inside the hole [0.4, 0.6]^2. That is a
    // success without a solution, not an error.
    const PairResult res = call(vdsu12, line({0.5, 0.5, 1}, {0, 0, 1}), holed_face());
    ASSERT_EQ(res.status, 0);
    EXPECT_EQ(res.lc, 0);
}

class StartPointTest : public PairTest {
  protected:
    struct Starts {
        int32_t status = -1, count = 0;
        double tau0 = 0.0;
        // Sized for the largest accepted count, 10: ten curve parameters, and 10 x 10 pairs (u, v)
        // that make 200 surface values.
        std::vector<double> starts = std::vector<double>(3000), cparams = std::vector<double>(10),
                            sparams = std::vector<double>(200);
    };
    // Starts of the segment p + t q on [0, 1] against the flat unit square.
    static Starts run(const std::vector<double>& p, const std::vector<double>& q, int32_t n,
                      double r, int32_t d = 3) {
        // Triples for 1, u, v and uv, which give S = (u, v, 0).
        const std::vector<double> patch{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
        std::vector<double> curve = p;
        curve.insert(curve.end(), q.begin(), q.end());
        const std::array<double, 4> box{0, 1, 0, 1};
        const std::array<double, 2> limits{0, 1};
        const int32_t two = 2, face = 0;
        const double h = 0.01;
        std::vector<double> cpoints(30), spoints(300), sq(1000);
        Starts s;
        mech12(&d, &two, &two, patch.data(), &two, &two, &face, box.data(), curve.data(), &two,
               limits.data(), &n, &r, &h, &s.tau0, &s.count, s.starts.data(), cpoints.data(),
               spoints.data(), sq.data(), s.cparams.data(), s.sparams.data(), &s.status);
        return s;
    }
};

TEST_F(StartPointTest, SamplesSpreadInsideTheBoxAndOverTheWholeCurve) {
    const Starts s = run({0.5, 0.5, -1}, {0, 0, 2}, 10, -1.0);
    ASSERT_EQ(s.status, 0);
    for (int i = 0; i < 10; ++i) {
        // The pairs (u, v) have v running fastest, so u number i is read at pair 10i and v number
        // i at pair i. The values go from 1/18 to 1/18 + 72/81 = 17/18, which keeps them off the
        // box's border.
        EXPECT_TRUE(near(s.sparams[static_cast<std::size_t>(2 * (10 * i))], 1.0 / 18 + 8.0 * i / 81,
                         1e-15));
        EXPECT_TRUE(
            near(s.sparams[static_cast<std::size_t>(2 * i + 1)], 1.0 / 18 + 8.0 * i / 81, 1e-15));
    }
    // Unlike the surface samples, the curve samples include both ends of the interval.
    EXPECT_EQ(s.cparams[0], 0.0);
    EXPECT_EQ(s.cparams[9], 1.0);
    EXPECT_GT(s.count, 0);
}

TEST_F(StartPointTest, FarCurvesAndBadSampleCounts) {
    // The segment lies at height 6, beyond the radius 1, so no start survives although the status
    // is 0. The same segment with a negative radius, which sets no bound, does yield starts.
    const Starts far = run({0, 0, 6}, {1, 0, 0}, 10, 1.0);
    EXPECT_EQ(far.status, 0);
    EXPECT_EQ(far.count, 0);
    EXPECT_GT(run({0, 0, 6}, {1, 0, 0}, 10, -1.0).count, 0);
    // A count outside 2 to 10, or a dimension outside 1 to 3 (whose samples would not fit the
    // work), is refused before anything is written.
    for (const auto& [n, d] :
         {std::pair{1, 3}, std::pair{11, 3}, std::pair{10, 4}, std::pair{10, 0}}) {
        // Emptied on each pass so that the last trace entry can only come from the call that
        // follows.
        db::clear_message_trace();
        const Starts s = run({0, 0, 6}, {1, 0, 0}, n, 1.0, d);
        EXPECT_EQ(s.status, 1);
        EXPECT_EQ(s.count, 0);
        const auto trace = db::message_trace();
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back().name, "MECH12");
    }
}

} // namespace
} // namespace qrk::test
