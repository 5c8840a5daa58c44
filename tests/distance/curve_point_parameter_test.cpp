// Parameter of a point on a composite curve.
#include "distance/curve_point_parameter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "distance_fixture.h"

namespace qrk::test {
namespace {

class CurvePointParameterTest : public DistanceTest {
  protected:
    struct Result {
        int32_t status = -99, flag = -7;
        double t = -9.0;
        std::array<int32_t, 2> designation{};
    };
    static Result run(int32_t scr, std::array<int32_t, 2> designation, double tol = 1e-3,
                      int32_t opt = 0) {
        Result r;
        r.designation = designation;
        const double dmax = -1.0;
        sptscr(&scr, r.designation.data(), &tol, &dmax, &opt, &r.t, &r.flag, &r.status);
        return r;
    }
    int32_t pnt(const std::vector<double>& x) {
        const auto d = static_cast<int32_t>(x.size());
        int32_t ept = 0, label = 0, st = 0;
        vwrept(&d, x.data(), &ept, &st);
        vwrpnt(&ept, &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    // A point at x carrying as its first image the value t on root, at the given levels.
    int32_t pnt_with_image(const std::vector<double>& x, int32_t root,
                           const std::vector<int32_t>& ranks, double t) {
        const int32_t p = pnt(x);
        const auto n = static_cast<int32_t>(ranks.size());
        const int32_t one = 1, dummy = 1;
        int32_t hnl = 0, ept = 0, img = 0, st = 0;
        vwrhnl(&root, &n, n > 0 ? ranks.data() : &dummy, &hnl, &st);
        vwrept(&one, &t, &ept, &st);
        vwrimg(&hnl, &ept, &img, &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(pile::write_int(p, "IDEN_IMA1", img), 0);
        return p;
    }
    // The parabola (t, t^2, 0) in two constituents over [-1, 0, 1].
    int32_t parabola() {
        const std::vector<double> c{0, 0, 0, 1, 0, 0, 0, 1, 0};
        return composite({-1, 0, 1}, {curve(3, c, -1, 0), curve(3, c, 0, 1)});
    }
};

TEST_F(CurvePointParameterTest, AnImageOnTheCurveIsTakenAsItIs) {
    const int32_t scr = parabola();
    // Far from the curve, but its image says t = 0.5 on the second constituent.
    const Result r = run(scr, {pnt_with_image({5, 5, 5}, scr, {2}, 0.5), 0});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.flag, -1);
    EXPECT_TRUE(near(r.t, 0.5, 1e-12));
}

TEST_F(CurvePointParameterTest, OtherwiseTheClosestPointGivesTheParameter) {
    const int32_t scr = parabola();
    const int32_t other = line({0, 0, 0}, {1, 1, 1});
    // On the curve at t = -0.5, with an image on another curve.
    const Result on = run(scr, {pnt_with_image({-0.5, 0.25, 0}, other, {}, 0.3), 0});
    ASSERT_EQ(on.status, 0);
    EXPECT_EQ(on.flag, -1);
    EXPECT_TRUE(near(on.t, -0.5, 1e-6));
    // (0, 1, 0) is sqrt(3)/2 from the curve, at t = +-1/sqrt(2); bit 0 hands the point back.
    const int32_t off = pnt({0, 1, 0});
    const Result far = run(scr, {off, 0}, 1e-3, 1);
    ASSERT_EQ(far.status, 0);
    EXPECT_EQ(far.flag, 0);
    EXPECT_TRUE(near(std::abs(far.t), 1.0 / std::sqrt(2.0), 1e-6)) << far.t;
    ASSERT_NE(far.designation[0], off);
    EXPECT_TRUE(same_point(point_of(far.designation[0]), {far.t, far.t * far.t, 0}, 1e-6));
    // A tolerance wider than the distance counts the point as on the curve.
    EXPECT_EQ(run(scr, {off, 0}, 0.9).flag, -1);
}

TEST_F(CurvePointParameterTest, DesignationsAndKinds) {
    const int32_t scr = parabola();
    int32_t lpt = 0, st = 0;
    const std::array<int32_t, 2> points{pnt({0, 1, 0}), pnt({0.5, 0.25, 0})};
    const int32_t two = 2;
    vwrlpt(&two, points.data(), &lpt, &st);
    ASSERT_EQ(st, 0);
    const Result second = run(scr, {lpt, 2}, 1e-3, 1);
    ASSERT_EQ(second.status, 0);
    EXPECT_TRUE(near(second.t, 0.5, 1e-6));
    EXPECT_EQ(second.designation[0], lpt);
    const struct {
        const char* what;
        int32_t scr, label, k, status;
    } cases[] = {
        {"rank beyond the list", scr, lpt, 3, 2},
        {"rank 0", scr, lpt, 0, 2},
        {"a curve for the point", scr, scr, 1, 2},
        {"not a composite curve", line({0, 0, 0}, {1, 0, 0}), points[0], 1, 2},
        {"no such record", 9999999, points[0], 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.scr, {c.label, c.k}).status, c.status) << c.what;
}

} // namespace
} // namespace qrk::test
