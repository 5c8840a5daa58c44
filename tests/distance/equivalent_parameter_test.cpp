// Equivalent parameter of two curves without memory.
#include "distance/equivalent_parameter.h"

#include <gtest/gtest.h>

#include "distance_fixture.h"

namespace qrk::test {
namespace {

class EquivalentParameterTest : public DistanceTest {
  protected:
    struct Result {
        int32_t status = -99;
        double t = -9.0;
    };
    static Result run(int32_t a, int32_t b, double t) {
        const std::array<double, 2> tol{1e-6, 1e-3};
        Result r;
        shceqe(&a, &b, tol.data(), &t, &r.t, &r.status);
        return r;
    }
    // The parabola (t, t^2, 0) in two constituents over [-1, 0, 1].
    int32_t parabola() {
        const std::vector<double> c{0, 0, 0, 1, 0, 0, 0, 1, 0};
        return composite({-1, 0, 1}, {curve(3, c, -1, 0), curve(3, c, 0, 1)});
    }
};

TEST_F(EquivalentParameterTest, FootOnTheCompositeCurveExactOrNearest) {
    const int32_t b = parabola();
    // A(s) = (2s - 1, 0.25, 0) meets B at t = -0.5 and 0.5.
    const int32_t a = line({-1, 0.25, 0}, {2, 0, 0});
    const struct {
        double s, t;
        int32_t status;
    } cases[] = {
        {0.75, 0.5, 0},
        {0.25, -0.5, 0},
        // (0, 0.25, 0) is nearest to the joint t = 0, 0.25 away.
        {0.5, 0.0, -1},
    };
    for (const auto& c : cases) {
        const Result r = run(a, b, c.s);
        EXPECT_EQ(r.status, c.status) << c.s;
        EXPECT_TRUE(near(r.t, c.t, 1e-6)) << c.s;
    }
}

TEST_F(EquivalentParameterTest, FailuresGiveStatusOne) {
    const int32_t b = parabola();
    const int32_t a = line({-1, 0.25, 0}, {2, 0, 0});
    EXPECT_EQ(run(a, b, 1.5).status, 1);          // beyond A's limits
    EXPECT_EQ(run(flat_car(), b, 0.5).status, 1); // A not a curve
    EXPECT_EQ(run(a, a, 0.5).status, 1);          // B not a composite curve
}

} // namespace
} // namespace qrk::test
