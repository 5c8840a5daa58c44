// Bounded Newton solver and its corrector: points of the circle and of the two-cylinder curve
// against their closed forms, the iteration counts the limits give, the outcomes at cell
// borders and outside the callback's domain, and the refusals of invalid calls.
#include "distance/solver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "solver_fixture.h"

namespace qrk::test {
namespace {

class SolverTest : public SolverFixture {
  protected:
    // A circle piece at t = 0, 0.2, 0.4 in the cells x [0, 0.5], y [0.5, 1.1].
    void SetUp() override {
        SolverFixture::SetUp();
        lists_ = {lpr({0.0, 0.5}), lpr({0.5, 1.1})};
        cells_ = ept({1, 1});
        std::vector<double> t{0.0, 0.2, 0.4};
        std::vector<int32_t> points;
        for (double x : t) {
            const double y = std::sqrt(1 - x * x);
            points.push_back(ept({y, -x / y}));
        }
        piece_ = lst({lpr(t), lst(points)});
    }
    int32_t solve(double t, const std::vector<double>& tol, double* x, double* dx, int32_t n = 1,
                  qrk_equation_callback cb = circle) {
        int32_t st = -9, order = 0;
        mppob0(&n, lists_.data(), cb, &t, &piece_, &cells_, tol.data(), &order, x, dx, &st);
        return st;
    }
    std::vector<int32_t> lists_;
    int32_t cells_ = 0, piece_ = 0;
    const std::vector<double> tol_{1e-9, 1e-10, 1e-12, -1};
    const std::vector<double> sweep_tol_{1e-9, 1e-10, 1e-12, 0, 0, 3, -1};
};

TEST_F(SolverTest, HermiteStartCorrectedOntoTheCircle) {
    double x = 0, dx = 0;
    ASSERT_EQ(solve(0.3, tol_, &x, &dx), 0);
    EXPECT_TRUE(near(x, std::sqrt(0.91), 1e-10));
    // With the Jacobian of the start kept, the tangent is the Hermite start's.
    EXPECT_TRUE(near(dx, -0.3144775, 1e-6));
    EXPECT_GT(std::fabs(dx + 0.3 / std::sqrt(0.91)), 5e-6);
    ASSERT_EQ(solve(0.3, sweep_tol_, &x, &dx), 0);
    EXPECT_TRUE(near(dx, -0.3 / std::sqrt(0.91), 1e-10));

    // A stored parameter: the stored point, confirmed by the iteration.
    calls = {};
    ASSERT_EQ(solve(0.2, tol_, &x, &dx), 0);
    EXPECT_TRUE(near(x, std::sqrt(0.96), 1e-12));
    EXPECT_EQ(calls.mode[0], 2);
    // Beyond the stored list the last interval extrapolates.
    ASSERT_EQ(solve(0.45, tol_, &x, &dx), 0);
    EXPECT_TRUE(near(x, std::sqrt(1 - 0.45 * 0.45), 1e-10));
}

TEST_F(SolverTest, CloseStoredParametersReturnTheFirstPointUncorrected) {
    const double y = 0.8;
    piece_ = lst({lpr({0.3, 0.3 + 1e-13}), lst({ept({y, -0.5}), ept({0.7, 0.0})})});
    double x = 0, dx = 0;
    ASSERT_EQ(solve(0.3, tol_, &x, &dx), 0);
    EXPECT_EQ(x, y);
    EXPECT_EQ(dx, -0.5);
    EXPECT_EQ(calls.total(), 0);
}

TEST_F(SolverTest, InvalidCallsAndUnreadableData) {
    double x[18] = {}, dx[18] = {};
    // An unknown count out of range reads nothing: every label 0.
    for (int32_t n : {0, 18, -1}) {
        int32_t zero[19] = {}, label = 0, st = -9, order = 0;
        const double t = 0.3;
        mppob0(&n, zero, circle, &t, &label, &label, tol_.data(), &order, x, dx, &st);
        EXPECT_EQ(st, 4) << n;
    }
    EXPECT_EQ(calls.total(), 0);
    EXPECT_EQ(solve(0.3, {1e-9, 0.0, 1e-12, -1}, x, dx), 4);
    const int32_t good = cells_;
    for (const std::vector<double>& cells : {std::vector<double>{1}, {1, 1, 1}}) {
        cells_ = ept(cells);
        EXPECT_EQ(solve(0.3, tol_, x, dx), 4);
    }
    cells_ = good;
    piece_ = lst({lpr({0.0, 0.4}), lst({ept({1.0}), ept({0.9165, -0.436})})});
    EXPECT_EQ(solve(0.3, tol_, x, dx), 4);
}

TEST_F(SolverTest, SweepSettingUpdatesTheJacobianAndChecksTheScales) {
    double x = 0, dx = 0;
    const std::vector<double> tol{1e-9, 1e-10, 1e-12, 1e-8, 0, 3, 1};
    ASSERT_EQ(solve(0.3, tol, &x, &dx), 0);
    EXPECT_TRUE(near(x, std::sqrt(0.91), 1e-10));
    // Values once; then a Jacobian (with the values) at the start and after each iteration but
    // the confirming one.
    EXPECT_EQ(calls.mode[0], 1);
    EXPECT_GE(calls.mode[2], 3);
    zero_scale = 1;
    EXPECT_EQ(solve(0.3, tol, &x, &dx), 4);
    const std::vector<double> unit_scales{1e-9, 1e-10, 1e-12, 1e-8, 0, 3, -1};
    EXPECT_EQ(solve(0.3, unit_scales, &x, &dx), 0);
}

TEST_F(SolverTest, CallbackFailuresPassOn) {
    double x = 0, dx = 0;
    answer = 7;
    EXPECT_EQ(solve(0.3, tol_, &x, &dx), 1007);
    answer = -1;
    EXPECT_EQ(solve(0.3, tol_, &x, &dx), 3);
    answer = -5; // any other negative value is a success
    EXPECT_EQ(solve(0.3, tol_, &x, &dx), 0);
}

// A callback that calls the solver: refused, the solve itself goes on.
int32_t nested_status = 0;
extern "C" void reentrant(const int32_t* n, const double* z, const int32_t* k, const int32_t* mode,
                          double* fv, double* jx, double* ft, double* w, int32_t* st) {
    int32_t label = 0, order = 0;
    const double tol[4] = {1e-9, 1e-10, 1e-12, -1}, t = 0.0;
    double x = 0, dx = 0;
    mppob0(n, &label, circle, &t, &label, &label, tol, &order, &x, &dx, &nested_status);
    circle(n, z, k, mode, fv, jx, ft, w, st);
}

TEST_F(SolverTest, CallFromInsideTheCallbackIsRefused) {
    double x = 0, dx = 0;
    ASSERT_EQ(solve(0.3, tol_, &x, &dx, 1, reentrant), 0);
    EXPECT_EQ(nested_status, 4);
    EXPECT_TRUE(near(x, std::sqrt(0.91), 1e-10));
}

class CorrectorTest : public SolverFixture {
  protected:
    int32_t correct_circle(std::vector<double> z, const std::vector<double>& box, double* zout,
                           int32_t* code, qrk_equation_callback cb = circle) {
        const int32_t n = 1, cells = ept({1, 1});
        double tangent = 0;
        int32_t st = -9;
        mpnew0(&n, box.data(), &cells, cb, z.data(), p_.data(), zout, &tangent, code, &st);
        return st;
    }
    std::array<double, 7> p_{1e-9, 2e-10, 1e-12, 1e-10, 0, 0, 0};
};

TEST_F(CorrectorTest, SolvedStartConvergesAfterTwoValueEvaluations) {
    double zout[4] = {};
    int32_t code = -1;
    ASSERT_EQ(correct_circle({0.6, 0.8}, {0, 1, 0.5, 1.1}, zout, &code), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(calls.mode[2], 1);
    EXPECT_EQ(calls.mode[0], 2);
}

TEST_F(CorrectorTest, UnsolvableSystemStopsAtTheIterationLimit) {
    p_ = {1e-9, 2e-6, 1e-6, 1e-10, 0, 0, 0};
    double zout[4] = {};
    int32_t code = -1;
    ASSERT_EQ(correct_circle({0.0, 0.0}, {-100, 100, -100, 100}, zout, &code, constant), 0);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(calls.mode[0], 24);
}

TEST_F(CorrectorTest, SolutionBeyondTheCellEndsClampedAndOutsideTheDomainGivesNoPoint) {
    double zout[4] = {-9, -9, -9, -9};
    int32_t code = -1;
    ASSERT_EQ(correct_circle({0.3, 1.0}, {0, 0.5, 0.96, 1.1}, zout, &code), 0);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(zout[0], 0.3);
    EXPECT_EQ(zout[1], 0.96);
    EXPECT_LT(zout[3], 0.96);
    EXPECT_GT(zout[3], 0.95);

    // The domain ends at every iterate: the start evaluation passes, the iteration does not.
    answer = 0;
    const int32_t n = 1;
    std::array<double, 2> z{0.3, 1.0};
    std::array<double, distance::max_block> block{};
    std::array<double, 3> w{1, 1, 1};
    int32_t sub = 0, st = 0, f = 1, count = 0, clamps[2] = {};
    const int32_t k[2] = {1, 1};
    const double box[4] = {0, 0.5, 0.5, 1.1}, radius = -1, kappa = -1, divisor = 0;
    const int32_t flag = 1;
    mpsem1(&n, k, circle, z.data(), p_.data(), &flag, block.data(), w.data(), &sub, &st);
    ASSERT_EQ(st, 0);
    answer = -1;
    double out[4] = {-9, -9, -9, -9};
    mpnew1(&n, k, box, circle, p_.data(), &f, z.data(), &radius, &kappa, &divisor, &count,
           block.data(), w.data(), out, clamps, &code, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(code, 4);
    EXPECT_EQ(out[0], -9);
}

// A Jacobian that is not finite is refused before the iteration limit is formed from it.
extern "C" void not_finite(const int32_t* n, const double* z, const int32_t* k, const int32_t* mode,
                           double* fv, double* jx, double* ft, double* w, int32_t* st) {
    circle(n, z, k, mode, fv, jx, ft, w, st);
    fv[0] = std::nan("");
}

TEST_F(CorrectorTest, NonFiniteValuesGiveSingular) {
    double zout[4] = {};
    int32_t code = -1;
    ASSERT_EQ(correct_circle({0.6, 0.8}, {0, 1, 0.5, 1.1}, zout, &code, not_finite), 0);
    EXPECT_EQ(code, 3);
}

TEST(SolverKernels, WeightedNormAndCurvatureTest) {
    const int32_t two = 2;
    const double a[4] = {1, 3, -2, 4}, w[4] = {1, 2, 1, 4};
    double norm = 0;
    int32_t st = -9;
    mpnmat(&two, &two, w, a, &norm, &st);
    EXPECT_EQ(st, 0);
    EXPECT_DOUBLE_EQ(norm, 5.0);
    const double w0[4] = {1, 2, 0, 4};
    mpnmat(&two, &two, w0, a, &norm, &st);
    EXPECT_EQ(st, 1);

    // N = 1: the estimate is |ja - jb| (row sum with unit scales) over the distance 1.
    struct Case {
        double l;
        int32_t count_in, count_out, flag;
    } cases[] = {
        {3.0, 5, 0, 1}, // above kappa = 2: rejected
        {1.5, 5, 0, 0}, // above kappa / 1.6 = 1.25: reset
        {1.0, 5, 6, 0}, // small: counted
        {0.0, 5, 0, 0}, // no variation: reset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.l);
        const int32_t one = 1;
        const double ws[3] = {1, 1, 1}, za[2] = {0, 0}, zb[2] = {1, 0};
        double ja[2] = {c.l, 0}, jb[2] = {0, 0};
        const double kappa = 2.0, divisor = 1.6;
        int32_t count = c.count_in, flag = -1;
        mpverk(&one, ws, za, ja, zb, jb, &kappa, &divisor, &count, &flag, &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(count, c.count_out);
        EXPECT_EQ(flag, c.flag);
    }
    const int32_t eighteen = 18;
    mpnmat(&two, &eighteen, w, a, &norm, &st);
    EXPECT_EQ(st, 1);
}

} // namespace
} // namespace qrk::test
