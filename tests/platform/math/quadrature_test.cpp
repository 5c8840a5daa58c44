// Adaptive quadrature of vector integrands against closed forms, nested and failing integrands.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/quadrature.h"

namespace {

::testing::AssertionResult near(double value, double expected, double tol) {
    const double error = std::fabs(value - expected);
    // A NaN value makes this comparison false and so counts as a failure. With a tolerance of 0
    // only an exact match passes.
    if (error <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << value << " vs " << expected << ": error/tolerance = " << error / tol;
}

void sine(const int32_t*, const double* t, double* v, int32_t* status) {
    v[0] = std::sin(*t);
    *status = 0;
}

// Component k is t^k. std::pow(0, 0) is 1, so the constant component is also right at t = 0.
void powers(const int32_t* n, const double* t, double* v, int32_t* status) {
    for (int k = 0; k < *n; ++k)
        v[k] = std::pow(*t, k);
    *status = 0;
}

void root(const int32_t*, const double* t, double* v, int32_t* status) {
    v[0] = std::sqrt(*t);
    *status = 0;
}

// The defaults are values a successful run does not give, so an output the routine leaves
// unwritten is noticed.
struct Quadrature {
    std::vector<double> result;
    double error = -1.0;
    int32_t calls = -1, status = -9;
};

using Routine = void (*)(const int32_t*, qrk_math_integrand, const double*, const double*,
                         const double*, double*, double*, int32_t*, int32_t*);

Quadrature integrate(Routine routine, int32_t n, qrk_math_integrand f, double a, double b,
                     double precision) {
    Quadrature r;
    // At least one element is kept even for n = 0, because the bad-argument test reads result[0];
    // -7 marks a result that was not written.
    r.result.assign(static_cast<std::size_t>(n > 0 ? n : 1), -7.0);
    routine(&n, f, &a, &b, &precision, r.result.data(), &r.error, &r.calls, &r.status);
    return r;
}

TEST(AdaptiveQuadrature, ClosedFormsForBothRoutines) {
    const double pi = std::numbers::pi;
    struct Case {
        int32_t n;
        qrk_math_integrand f;
        double a, b, precision;
        std::vector<double> expected;
        double tol;
    };
    const Case cases[] = {
        {1, sine, 0, pi, 1e-12, {2.0}, 1e-10},
        {3, powers, 0, 1, 1e-12, {1.0, 0.5, 1.0 / 3}, 1e-14},
        {3, powers, 1, 0, 1e-12, {-1.0, -0.5, -1.0 / 3}, 1e-14},      // backwards
        {3, powers, -1, 2.5, 1e-12, {3.5, 2.625, 16.625 / 3}, 1e-13}, // off the unit interval
        {1, sine, 0, 2 * pi, 1e-12, {0.0}, 1e-12}, // a vanishing integral still converges
        {1, root, 0, 1, 1e-10, {2.0 / 3}, 1e-9},   // an infinite slope at an end
        {1, sine, 0.3, 0.3, 1e-12, {0.0}, 0.0},
    };
    // Both routines share one signature and must meet the same table of cases.
    for (Routine routine : {&vgauss, &vgausa})
        for (const Case& c : cases) {
            const Quadrature r = integrate(routine, c.n, c.f, c.a, c.b, c.precision);
            ASSERT_EQ(r.status, 0) << c.a << " " << c.b;
            for (int k = 0; k < c.n; ++k)
                EXPECT_TRUE(near(r.result[k], c.expected[k], c.tol))
                    << c.a << " " << c.b << " " << k;
            EXPECT_GE(r.error, 0.0);
            // Integrand calls come in groups of 15 per piece. An unwritten count would fail here
            // too, since -1 % 15 is -1; an empty interval may report 0.
            EXPECT_EQ(r.calls % 15, 0);
        }
    // A polynomial of degree below 14 is exact on the first piece.
    EXPECT_EQ(integrate(vgauss, 3, powers, 0, 1, 1e-12).calls, 15);
}

TEST(AdaptiveQuadrature, UnreachablePrecisionGivesBestEstimate) {
    qrk::db::clear_message_trace();
    // A precision of 1e-17 is far below the spacing of doubles near 2, so it cannot be relied on
    // to be met. The routine then reports -1 but still delivers its estimate.
    const Quadrature r = integrate(vgausa, 1, sine, 0, std::numbers::pi, 1e-17);
    EXPECT_EQ(r.status, -1);
    EXPECT_TRUE(near(r.result[0], 2.0, 1e-13));
    // The work stays bounded even without convergence: at most 999 groups of 15 calls.
    EXPECT_LE(r.calls, 15 * 999);
    const auto trace = qrk::db::message_trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().name, "VGAUSA");
    EXPECT_EQ(trace.back().status, -1);
}

// Inner integrand (y, 1) over [0, x], and the outer one integrating it with vgausa.
void inner(const int32_t* n, const double* y, double* v, int32_t* status) {
    // Over [0, x] the components integrate to x^2 / 2 and x, which the outer integral over [0, 1]
    // turns into 1/6 and 1/2.
    v[0] = *y;
    // The value array has n entries, so the second one is written only when it was asked for.
    if (*n > 1)
        v[1] = 1.0;
    *status = 0;
}

// The integrand signature has no slot for user data, so this global both selects the failing
// integrand in outer and supplies the status it returns.
int inner_failure = 0;

// Nodes up to 0.25 succeed, so the failure appears only once the outer node x is large enough for
// the inner nodes to pass that value.
void failing_inner(const int32_t*, const double* y, double* v, int32_t* status) {
    v[0] = *y;
    *status = *y > 0.25 ? inner_failure : 0;
}

// The inner result and status go straight into the outer integrand's outputs, so an inner failure
// reaches the outer routine unchanged. The loose precision of 1e-5 is enough because these
// low-degree polynomials are integrated exactly on the first piece.
void outer(const int32_t* n, const double* x, double* v, int32_t* status) {
    const double zero = 0.0, precision = 1e-5;
    double error = 0.0;
    int32_t calls = 0;
    vgausa(n, inner_failure != 0 ? failing_inner : inner, &zero, x, &precision, v, &error, &calls,
           status);
}

TEST(AdaptiveQuadrature, NestedIntegralsAndFailingIntegrands) {
    inner_failure = 0;
    const Quadrature r = integrate(vgauss, 2, outer, 0, 1, 1e-10);
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(near(r.result[0], 1.0 / 6, 1e-12));
    EXPECT_TRUE(near(r.result[1], 0.5, 1e-12));

    // The inner quadrature fails; its status 2 makes the outer integrand fail in turn.
    inner_failure = 3;
    // The trace must start empty, since the checks below read its first entry as the inner failure
    // and its last as the outer one.
    qrk::db::clear_message_trace();
    const Quadrature failed = integrate(vgauss, 1, outer, 0, 1, 1e-10);
    EXPECT_EQ(failed.status, 2);
    EXPECT_EQ(failed.result[0], -7.0); // not written
    const auto trace = qrk::db::message_trace();
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace.front().name, "VGAUSA");
    EXPECT_EQ(trace.back().name, "VGAUSS");
    EXPECT_EQ(trace.back().status, 2);
    // Restores the shared state so that outer uses the regular integrand again.
    inner_failure = 0;
}

void not_finite(const int32_t*, const double* t, double* v, int32_t* status) {
    // At t = 0 this yields infinity while the status still says success, so the quadrature has to
    // inspect the values themselves.
    v[0] = 1.0 / *t;
    *status = 0;
}

TEST(AdaptiveQuadrature, BadArgumentsAndValues) {
    // Comparisons with NaN are false, so a plain test such as precision <= 0 would let it through;
    // the cases try it as precision and as a limit.
    const double nan = std::nan("");
    struct Case {
        int32_t n;
        qrk_math_integrand f;
        double a, b, precision;
        int32_t status;
    };
    const Case cases[] = {
        {0, sine, 0, 1, 1e-9, 1},        {10, powers, 0, 1, 1e-9, 1}, {1, nullptr, 0, 1, 1e-9, 1},
        {1, sine, 0, 1, 0.0, 1},         {1, sine, 0, 1, nan, 1},     {1, sine, nan, 1, 1e-9, 1},
        {1, not_finite, -1, 1, 1e-9, 2}, // the middle node hits 1 / 0
    };
    for (const Case& c : cases) {
        const Quadrature r = integrate(vgauss, c.n, c.f, c.a, c.b, c.precision);
        EXPECT_EQ(r.status, c.status) << c.n << " " << c.a << " " << c.precision;
        EXPECT_EQ(r.result[0], -7.0);
    }
}

} // namespace
