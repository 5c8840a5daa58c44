// The newer modeler's pole converters on pieces given directly, and the parallel test.
#include "platform/modeler/polynomial_to_poles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/modeler/math_vector.h"

namespace {

struct Removal {
    void operator()(VyxCompPolynomialToPoles* c) const { c->Remove(); }
};
using Curve = std::unique_ptr<VyxCompPolynomialToPoles, Removal>;

// The parabola y = x^2 for x from 0 to 2 in two 2D pieces, each on its own local interval, the
// second raised by shift.
Curve parabola(double shift, std::vector<double> breaks, std::vector<int> continuities) {
    // Piece 1 over local [0, 1]: (s, s^2); piece 2 over local [2, 3]: x = s - 1, y = x^2 +
    // shift, that is (-1 + s, 1 + shift - 2 s + s^2).
    const std::vector<double> c{0, 0, 1, 0, 0, 1, -1, 1 + shift, 1, -2, 0, 1};
    const std::vector<int> orders{3, 3};
    const std::vector<double> intervals{0, 1, 2, 3};
    return Curve(CreateCompPolynomialToPoles(2, 2, 2, continuities.data(), orders.data(), c.data(),
                                             intervals.data(), breaks.data()));
}

TEST(PolynomialToPoles, LocalIntervalsAndContinuity) {
    const Curve c = parabola(0.0, {0, 1, 2}, {0, 1, 0});
    ASSERT_TRUE(c->IsDone());
    EXPECT_EQ(c->Degree(), 2);
    ASSERT_EQ(c->NbPoles(), 4);
    std::vector<int> m(c->NbKnots());
    c->Multiplicities(m.data());
    EXPECT_EQ(m, (std::vector<int>{3, 1, 3}));
    // The parabola y = x^2 on [0, 2] with knots 0 0 0 1 2 2 2: poles (0,0) (0.5,0) (1.5,2) (2,4).
    std::vector<double> p(8);
    c->Poles(p.data());
    const std::vector<double> expected{0, 0, 0.5, 0, 1.5, 2, 2, 4};
    for (std::size_t k = 0; k < p.size(); ++k)
        EXPECT_NEAR(p[k], expected[k], 1e-14) << k;
}

TEST(PolynomialToPoles, RefusesWhatItCannotReproduce) {
    struct Case {
        const char* what;
        double shift;
        std::vector<double> breaks;
        std::vector<int> continuities;
    };
    // The poles span about 4.5; the joint tolerance is 1e-6 of that.
    const std::vector<Case> cases{
        {"gap", 1e-5, {0, 1, 2}, {0, 0, 0}},
        {"breaks not increasing", 0.0, {0, 1, 1}, {0, 0, 0}},
        {"continuity at the degree", 0.0, {0, 1, 2}, {0, 2, 0}},
        {"continuity out of range", 0.0, {0, 1, 2}, {0, -1, 0}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(parabola(c.shift, c.breaks, c.continuities)->IsDone()) << c.what;
    const Curve small_gap = parabola(1e-7, {0, 1, 2}, {0, 0, 0});
    EXPECT_TRUE(small_gap->IsDone());
    std::vector<double> p(10);
    small_gap->Poles(p.data());
    EXPECT_NEAR(p[5], 1 + 0.5e-7, 1e-15); // the shared pole is the mean of the two
}

TEST(MathVector, Parallel) {
    const VyxMathVector x(2, 0, 0);
    EXPECT_TRUE(x.IsParallel(VyxMathVector(-3, 0, 0)));
    EXPECT_TRUE(x.IsParallel(VyxMathVector(0, 0, 0)));
    EXPECT_TRUE(VyxMathVector(0, 0, 0).IsParallel(x));
    EXPECT_FALSE(x.IsParallel(VyxMathVector(1, 1e-6, 0)));
    EXPECT_TRUE(x.IsParallel(VyxMathVector(1, 1e-12, 0)));
}

} // namespace
