// Deviation from lines, planes and circles: the sample order of curves and point lists, the
// stop at the first sample out of tolerance, and the argument checks.
#include "analysis/deviation.h"

#include <gtest/gtest.h>

#include <vector>

#include "eval/eval_fixture.h"
#include "pile/vocabulary_builders.h"

namespace qrk::test {
namespace {

class DeviationTest : public EvalTest {
  protected:
    int32_t point_list(const std::vector<std::vector<double>>& points) {
        std::vector<int32_t> labels;
        for (const auto& p : points) {
            const int32_t n = static_cast<int32_t>(p.size());
            int32_t ept = 0, pnt = 0, st = 0;
            vwrept(&n, p.data(), &ept, &st);
            vwrpnt(&ept, &pnt, &st);
            labels.push_back(pnt);
        }
        return labels_record(vwrlpt, labels);
    }
    double measure(int32_t entity, int32_t dim, const std::vector<double>& a,
                   const std::vector<double>& d, double k, int32_t mode, int32_t* flag,
                   int32_t* status, bool many = false, double tol = 0.01) {
        double deviation = -1.0;
        const double tol2 = 1e-6;
        const int32_t samples = 0;
        (many ? mdmdpc : mdudpc)(&entity, &dim, a.data(), d.data(), &k, &tol, &tol2, &mode,
                                 &samples, &deviation, flag, status);
        return deviation;
    }
};

TEST_F(DeviationTest, SampleSequenceOfCurves) {
    EXPECT_EQ(analysis::curve_samples(0.0, 1.0, 2, 0), (std::vector<double>{0.0, 1.0}));
    // A cubic with an automatic budget: 3, 5, 9, 17 then 33 samples (a level starts while at
    // most 18 were taken).
    const auto cubic = analysis::curve_samples(0.0, 1.0, 4, 0);
    ASSERT_EQ(cubic.size(), 33u);
    EXPECT_EQ(std::vector<double>(cubic.begin(), cubic.begin() + 5),
              (std::vector<double>{0.0, 1.0, 0.5, 0.25, 0.75}));
    EXPECT_EQ(cubic[5], 0.125);
    EXPECT_EQ(analysis::curve_samples(0.0, 1.0, 4, 3).size(), 9u); // budget max(4, 3)
}

TEST_F(DeviationTest, LinesPlanesAndCircles) {
    int32_t flag = 0, st = -1;
    // The parabola (t, 0.1 t^2, 0.05) against the plane z = 0 (both sides measured alike) and
    // against the x axis: largest deviation at t = 1.
    const int32_t crb = curve(3, {0, 0, 0.05, 1, 0, 0, 0, 0.1, 0}, 0.0, 1.0);
    double dev = measure(crb, 3, {0, 0, 0}, {0, 0, 2}, 0, 2, &flag, &st, false, 1.0);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(dev, 0.05, 1e-15));
    EXPECT_EQ(flag, -1);
    dev = measure(crb, 3, {0, 0, 0}, {1, 0, 0}, 0, 1, &flag, &st, false, 1.0);
    EXPECT_TRUE(near(dev, std::hypot(0.1, 0.05), 1e-15));
    // Out of tolerance at the second sample (t = 1): the measure stops there.
    dev = measure(crb, 3, {0, 0, 0}, {1, 0, 0}, 0, 1, &flag, &st, false, 0.06);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(near(dev, std::hypot(0.1, 0.05), 1e-15));
    // A circle of radius 2 in 2D through A = (0, 0) with n = (0, -1): centre (0, 2).
    const int32_t pts = point_list({{2, 2}, {0, 4}, {-2, 2.001}});
    dev = measure(pts, 2, {0, 0}, {0, -1}, 0.5, 3, &flag, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(dev, 0.5 * 0.5 * (4 + 2.001 * 2.001) - 2.001, 1e-12));
    // 2D line through the origin along x.
    dev = measure(pts, 2, {0, 0}, {3, 0}, 0, 1, &flag, &st, false, 10.0);
    EXPECT_TRUE(near(dev, 4.0, 1e-15));
}

// Points far along a tilted line and close to it: the distance across the line keeps its digits
// (a difference of squares would leave about 1e-5 of noise here).
TEST_F(DeviationTest, DistanceToATiltedLineFarAlongIt) {
    const double angle = 40.0 * std::acos(-1.0) / 180.0;
    const std::vector<double> d{std::cos(angle), 0.0, std::sin(angle)};
    const std::vector<double> across{0.0, 1.0, 0.0};
    for (const double offset : {0.0, 3e-10, 2e-7}) {
        std::vector<double> p(3);
        for (int r = 0; r < 3; ++r)
            p[r] = 1.0 + 1000.0 * d[r] + offset * across[r];
        int32_t flag = 0, st = -1;
        const double dev = measure(point_list({p}), 3, {1, 1, 1}, d, 0, 1, &flag, &st, false, 1e-9);
        ASSERT_EQ(st, 0);
        EXPECT_TRUE(near(dev, offset, 1e-12)) << offset;
    }
}

TEST_F(DeviationTest, ListsStopAtTheFirstMemberOutOfTolerance) {
    const int32_t near_line = line({0, 0, 0.001}, {1, 0, 0});
    const int32_t far_line = line({1, 0, 0.5}, {1, 0, 0});
    const int32_t third = line({2, 0, 2.0}, {1, 0, 0});
    const int32_t list = lcb({near_line, far_line, third});
    int32_t flag = 0, st = -1;
    const double dev = measure(list, 3, {0, 0, 0}, {0, 0, 1}, 0, 2, &flag, &st, true);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(near(dev, 0.5, 1e-15)); // the third member is not measured
}

TEST_F(DeviationTest, ArgumentChecks) {
    const int32_t crb = line({0, 0, 0}, {1, 0, 0});
    int32_t flag = 0, st = -1;
    measure(crb, 3, {0, 0, 0}, {0, 0, 1}, 1, 3, &flag, &st); // mode 3 in 3D
    EXPECT_EQ(st, 1);
    const int32_t plane_curve = line({0, 0}, {1, 0});
    measure(plane_curve, 2, {0, 0}, {0, 1}, 0, 2, &flag, &st); // mode 2 in 2D
    EXPECT_EQ(st, 1);
    measure(crb, 2, {0, 0}, {0, 1}, 0, 1, &flag, &st); // not the curve's dimension
    EXPECT_EQ(st, 1);
    measure(crb, 3, {0, 0, 0}, {0, 0, 0}, 0, 2, &flag, &st); // null vector
    EXPECT_EQ(st, 1);
    const int32_t empty = labels_record(vwrlpt, {});
    measure(empty, 3, {0, 0, 0}, {0, 0, 1}, 0, 2, &flag, &st);
    EXPECT_EQ(st, 3);
}

TEST_F(DeviationTest, CubicMeasuredAgainstAPlaneAtTheLevelOf33Samples) {
    // C(t) = (t, 0, z), z = 1 - x^2 + x^3 / 2 with x = t - 11/256, against the plane z = 0:
    // z peaks at t = 11/256. Among the 33 samples (step 1/32) the largest is at t = 8/256
    // (x = -3/256); 17 samples would find t = 0 or 16/256 (x = -11 or 5), 65 would find 12/256.
    const double x0 = 11.0 / 256.0;
    auto z = [&](double t) {
        const double x = t - x0;
        return 1.0 - x * x + 0.5 * x * x * x;
    };
    // Power coefficients of z in t.
    const double c0 = 1.0 - x0 * x0 - 0.5 * x0 * x0 * x0, c1 = 2.0 * x0 + 1.5 * x0 * x0,
                 c2 = -1.0 - 1.5 * x0, c3 = 0.5;
    const int32_t crb = curve(3, {0, 0, c0, 1, 0, c1, 0, 0, c2, 0, 0, c3}, 0.0, 1.0);
    const int32_t dim = 3, mode = 2, samples = 0;
    const double a[3] = {0, 0, 0}, d[3] = {0, 0, 1}, k = 0.0, tol2 = 1e-6;
    double deviation = -1.0;
    int32_t flag = 0, st = -1;
    const double wide = 2.0;
    mdudpc(&crb, &dim, a, d, &k, &wide, &tol2, &mode, &samples, &deviation, &flag, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(flag, -1);
    EXPECT_TRUE(near(deviation, z(8.0 / 256.0), 1e-13));
    // Out of tolerance at the first sample (t = 0): the measure stops there.
    const double narrow = 0.9;
    mdudpc(&crb, &dim, a, d, &k, &narrow, &tol2, &mode, &samples, &deviation, &flag, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(near(deviation, z(0.0), 1e-13));
}

} // namespace
} // namespace qrk::test
