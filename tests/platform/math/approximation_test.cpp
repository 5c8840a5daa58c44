// Piecewise approximation of sampled functions and of curves on patches: measured errors
// against the functions themselves, continuity at the breaks, limits and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/approximation.h"

namespace {

// sin and its derivatives, one component.
void sine(const int32_t*, const double*, const double* t, const int32_t* k, double* values,
          int32_t* status) {
    // Entry k is the k-th derivative, from the function itself at 0 to -cos at 3, so k must stay
    // within 0 to 3.
    const double s[4] = {std::sin(*t), std::cos(*t), -std::sin(*t), -std::cos(*t)};
    values[0] = s[*k];
    *status = 0;
}

// A helix (3 components) and a plane spiral (2 components) in two groups.
void helix_and_spiral(const int32_t*, const double*, const double* t, const int32_t* k,
                      double* values, int32_t* status) {
    // Orders other than 0 all get the first derivative, so this callback suits runs that ask for
    // nothing higher. Values 0 to 2 belong to the helix and 3 to 4 to the spiral, in the order of
    // the group dimensions {3, 2}.
    const double x = *t;
    switch (*k) {
    case 0:
        values[0] = std::cos(x), values[1] = std::sin(x), values[2] = 0.5 * x;
        values[3] = x * std::cos(x), values[4] = x * std::sin(x);
        break;
    default:
        values[0] = -std::sin(x), values[1] = std::cos(x), values[2] = 0.5;
        values[3] = std::cos(x) - x * std::sin(x), values[4] = std::sin(x) + x * std::cos(x);
    }
    *status = 0;
}

// Reports a failure without touching the values. The tests expect 101 from the approximation, so
// the callback's own 7 does not reach the caller.
void failing(const int32_t*, const double*, const double*, const int32_t*, double*,
             int32_t* status) {
    *status = 7;
}

// A callback written in C++ whose container could not grow.
void throwing(const int32_t*, const double*, const double*, const int32_t*, double*, int32_t*) {
    throw std::bad_alloc();
}

// Value of component r of piece p (coefficients (d, L, P)) at tau by Horner.
double piece_value(const std::vector<double>& blocks, int d, int l, int k, int p, int r,
                   double tau) {
    // The component runs fastest, then the coefficient, then the piece. The stride between pieces
    // is l and not k, because each block keeps room for l coefficients: with d = 5 and l = 12,
    // component 3 of coefficient 2 in piece 1 lies at 3 + 5 * (2 + 12) = 73.
    double sum = 0.0;
    for (int j = k - 1; j >= 0; --j)
        sum = sum * tau + blocks[r + d * (j + l * p)];
    return sum;
}

double piece_slope(const std::vector<double>& blocks, int d, int l, int k, int p, int r,
                   double tau) {
    // Horner on the derivative: each coefficient is weighted by its power j and the constant term
    // drops out. The slope is with respect to tau, so a caller must divide by the width of the
    // piece before comparing two pieces.
    double sum = 0.0;
    for (int j = k - 1; j >= 1; --j)
        sum = sum * tau + j * blocks[r + d * (j + l * p)];
    return sum;
}

// The arrays are sized for the largest allowed number of pieces, but just the first n pieces carry
// results. The seed -99 is none of the statuses the tests expect.
struct Output {
    int32_t n = 0, status = -99;
    std::vector<int32_t> counts;
    std::vector<double> blocks, breaks, max_errors, rms_errors;
};

// Gathers the arguments by value and passes their addresses on, since the routine takes pointers
// throughout. The d components are split into groups by dims, and tol holds one tolerance per
// group.
Output run(int32_t d, std::vector<int32_t> dims, double a, double b, qrk_math_function f,
           int32_t continuity, int32_t l, int32_t p, int32_t k, std::vector<double> tol,
           int32_t first = 1) {
    Output out;
    const int32_t g = static_cast<int32_t>(dims.size());
    const int room = std::max(p, 1); // a bad count still gets arrays to point at
    out.counts.resize(room);
    // The size is computed from values of at least 1, because a negative count turned into size_t
    // would ask for an enormous array. The bad values themselves still reach the routine, which
    // has to refuse them.
    out.blocks.resize(static_cast<std::size_t>(std::max(d, 1)) * std::max(l, 1) * room);
    // P pieces have P + 1 breaks.
    out.breaks.resize(room + 1);
    out.max_errors.resize(g * room);
    out.rms_errors.resize(g * room);
    // Each piece is expressed over [0, 1], which is why the evaluators take a local tau instead of
    // t.
    const double interval[2] = {a, b}, range[2] = {0.0, 1.0};
    mapfnc(&d, &g, dims.data(), interval, f, &continuity, &l, &p, &k, tol.data(), range, &first,
           &out.n, out.counts.data(), out.blocks.data(), out.breaks.data(), out.max_errors.data(),
           out.rms_errors.data(), &out.status);
    return out;
}

// The largest true error of each piece, sampled much more densely than the routine does.
std::vector<double> true_errors(const Output& out, int l, int k) {
    std::vector<double> errors;
    for (int p = 0; p < out.n; ++p) {
        double worst = 0.0;
        for (int i = 0; i <= 2000; ++i) {
            const double tau = i / 2000.0;
            // Maps the local tau back to the parameter of the sine: a piece over [1, 2] has t =
            // 1.25 at tau = 0.25.
            const double t = out.breaks[p] + tau * (out.breaks[p + 1] - out.breaks[p]);
            worst = std::max(worst,
                             std::abs(piece_value(out.blocks, 1, l, k, p, 0, tau) - std::sin(t)));
        }
        errors.push_back(worst);
    }
    return errors;
}

TEST(Mapfnc, SineWithinToleranceAndErrorBoundsTruth) {
    const int32_t l = 10, k = 8;
    const Output out = run(1, {1}, 0.0, M_PI, sine, 1, l, 30, k, {1e-9});
    // Fatal on failure, because the loops below index the breaks and errors by the returned piece
    // count.
    ASSERT_EQ(out.status, 0);
    ASSERT_GE(out.n, 1);
    EXPECT_DOUBLE_EQ(out.breaks[0], 0.0);
    EXPECT_DOUBLE_EQ(out.breaks[out.n], M_PI);
    const auto truth = true_errors(out, l, k);
    for (int p = 0; p < out.n; ++p) {
        EXPECT_EQ(out.counts[p], k);
        EXPECT_LE(out.max_errors[p], 1e-9);
        // Together with the line before, this orders the three numbers: true error, reported
        // error, tolerance. The reported error must be an upper bound and not an estimate that can
        // fall short.
        EXPECT_LE(truth[p], out.max_errors[p]) << "piece " << p;
        EXPECT_LE(out.rms_errors[p], out.max_errors[p]);
        for (int j = k; j < l; ++j) // the unused columns are cleared
            EXPECT_EQ(out.blocks[j + l * p], 0.0);
    }
}

TEST(Mapfnc, PieceLimitGivesUsableWarningWithHonestErrors) {
    const int32_t l = 4, k = 4;
    const Output out = run(1, {1}, 0.0, M_PI, sine, 1, l, 2, k, {1e-12});
    // Two cubic pieces cannot follow half a sine wave to 1e-12. The negative status is a warning:
    // the pieces are still delivered, with errors that admit the miss.
    EXPECT_EQ(out.status, -1);
    ASSERT_EQ(out.n, 2);
    const auto truth = true_errors(out, l, k);
    for (int p = 0; p < out.n; ++p) {
        EXPECT_GT(out.max_errors[p], 1e-12);
        EXPECT_LE(truth[p], out.max_errors[p]);
        EXPECT_GE(truth[p], out.max_errors[p] / 2.0); // measured, not a loose guess
    }
}

TEST(Mapfnc, TwoGroupsJoinWithFirstDerivatives) {
    const int32_t d = 5, l = 12, k = 8;
    const Output out = run(d, {3, 2}, 0.0, 10.0, helix_and_spiral, 2, l, 40, k, {1e-7, 1e-6}, 2);
    ASSERT_EQ(out.status, 0);
    // At least two pieces are needed, or the loop over joints would have nothing to check.
    ASSERT_GE(out.n, 2);
    for (int p = 0; p < out.n; ++p) {
        // Errors are stored group by group within a piece, so with two groups the even entries
        // belong to the helix and the odd ones to the spiral.
        EXPECT_LE(out.max_errors[2 * p], 1e-7);
        EXPECT_LE(out.max_errors[2 * p + 1], 1e-6);
    }
    for (int p = 0; p + 1 < out.n; ++p) {
        const double h0 = out.breaks[p + 1] - out.breaks[p];
        const double h1 = out.breaks[p + 2] - out.breaks[p + 1];
        for (int r = 0; r < d; ++r) {
            EXPECT_NEAR(piece_value(out.blocks, d, l, k, p, r, 1.0),
                        piece_value(out.blocks, d, l, k, p + 1, r, 0.0), 1e-12);
            // d/dt = d/dtau / h on each piece
            EXPECT_NEAR(piece_slope(out.blocks, d, l, k, p, r, 1.0) / h0,
                        piece_slope(out.blocks, d, l, k, p + 1, r, 0.0) / h1, 1e-9);
        }
    }
}

TEST(Mapfnc, FailuresAndBadArguments) {
    EXPECT_EQ(run(1, {1}, 0.0, 1.0, failing, 1, 4, 4, 4, {1e-6}).status, 101);
    EXPECT_EQ(run(1, {1}, 0.0, 1.0, failing, 1, 4, 4, 4, {1e-6}).n, 0);
    struct Case {
        int32_t d;
        std::vector<int32_t> dims;
        double a, b;
        int32_t continuity, l, p, k;
        double tol;
    };
    // A row is meant to break one rule while its other values stay acceptable; the row with
    // continuity 4, for instance, raises l and k to 8 so that a lack of coefficients is not the
    // cause.
    const Case cases[] = {
        {2, {1}, 0, 1, 1, 4, 4, 4, 1e-6},  // group dimensions do not add up
        {1, {1}, 1, 0, 1, 4, 4, 4, 1e-6},  // empty interval
        {1, {1}, 0, 1, 4, 8, 4, 8, 1e-6},  // continuity beyond 3
        {1, {1}, 0, 1, 2, 4, 4, 3, 1e-6},  // too few coefficients for C1
        {1, {1}, 0, 1, 1, 22, 4, 4, 1e-6}, // leading size beyond 21
        {1, {1}, 0, 1, 1, 4, 0, 4, 1e-6},  // no piece allowed
        {1, {1}, 0, 1, 1, 4, 4, 4, 0.0},   // no tolerance
    };
    // The sine callback works, so the 100 comes from the arguments and is distinct from the 101 of
    // a failed callback.
    for (const Case& c : cases)
        EXPECT_EQ(run(c.d, c.dims, c.a, c.b, sine, c.continuity, c.l, c.p, c.k, {c.tol}).status,
                  100);
}

TEST(Mapfnc, ACallbackThatThrowsIsStoppedAsAFailedCallback) {
    // Messages from earlier runs would otherwise remain, and the last entry could belong to
    // another call.
    qrk::db::clear_message_trace();
    const Output out = run(1, {1}, 0.0, 1.0, throwing, 1, 4, 4, 4, {1e-6});
    EXPECT_EQ(out.status, 101);
    const auto trace = qrk::db::message_trace();
    // Calling back() on an empty trace is undefined, so the test stops here if nothing was
    // recorded.
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().name, "MAPFNC");
    EXPECT_EQ(trace.back().status, 101);
}

TEST(Mapck5, CurveOnPatchWithinTolerance) {
    // S(u, v) = (u, v, u v) and the plane curve (t, 1 - t^2): S(c(t)) has degree 3 in t.
    const double patch[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double curve[6] = {0, 1, 1, 0, 0, -1};
    const int32_t nu = 2, nv = 2, pd = 3, cdim = 2, nc = 3, continuity = 2, k = 4, ldo = 3, lko = 5,
                  pmax = 10;
    const double range[2] = {0.0, 1.0}, tol = 1e-9;
    // Every piece has room for lko coefficients of ldo components, 3 * 5 * 10 = 150 doubles, and
    // four interval entries: start, end and largest error come first.
    std::vector<double> blocks(ldo * lko * pmax), intervals(4 * pmax);
    std::vector<int32_t> counts(pmax);
    int32_t n = 0, code = -99;
    mapck5(&nu, &nv, patch, &pd, &nu, &nv, &cdim, &nc, curve, range, &continuity, &k, &tol, &ldo,
           &lko, &pmax, blocks.data(), &n, counts.data(), intervals.data(), &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(n, 1); // a cubic is reproduced by one piece of four coefficients
    EXPECT_DOUBLE_EQ(intervals[0], 0.0);
    EXPECT_DOUBLE_EQ(intervals[1], 1.0);
    EXPECT_LE(intervals[2], 1e-12);
    // The single piece covers [0, 1], so t also serves as the local parameter in the Horner sum.
    for (double t : {0.0, 0.3, 0.8, 1.0}) {
        const double u = t, v = 1 - t * t, expected[3] = {u, v, u * v};
        for (int r = 0; r < 3; ++r) {
            double sum = 0.0;
            for (int j = k - 1; j >= 0; --j)
                sum = sum * t + blocks[r + ldo * j];
            EXPECT_NEAR(sum, expected[r], 1e-12);
        }
    }
    // Three coefficients cannot hold the cubic: several pieces, each over [0, 1].
    const int32_t k3 = 3, c1 = 1;
    mapck5(&nu, &nv, patch, &pd, &nu, &nv, &cdim, &nc, curve, range, &c1, &k3, &tol, &ldo, &lko,
           &pmax, blocks.data(), &n, counts.data(), intervals.data(), &code);
    EXPECT_NE(code, 100);
    EXPECT_GT(n, 1);
    for (int p = 0; p < n; ++p) {
        // The curve parameter at the middle of the piece; the polynomial is evaluated at the
        // matching local value 0.5.
        const double t = 0.5 * (intervals[4 * p] + intervals[4 * p + 1]);
        const double u = t, v = 1 - t * t, z = u * v;
        double sum = 0.0;
        // Starts at component 2, the z coordinate t - t^3, the one component that three
        // coefficients cannot reproduce.
        for (int j = k3 - 1; j >= 0; --j)
            sum = sum * 0.5 + blocks[2 + ldo * (j + lko * p)];
        EXPECT_LE(std::abs(sum - z), intervals[4 * p + 2]);
    }
    const int32_t bad_cdim = 3;
    mapck5(&nu, &nv, patch, &pd, &nu, &nv, &bad_cdim, &nc, curve, range, &continuity, &k, &tol,
           &ldo, &lko, &pmax, blocks.data(), &n, counts.data(), intervals.data(), &code);
    EXPECT_EQ(code, 100);
}

} // namespace
