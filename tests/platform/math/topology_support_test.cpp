// The mathematics routines of grid topology against closed forms: coherence of a curve with a
// patch side, iso-line recognition, nearest points, arc length, end derivatives, the diagnostic
// record and the clamped arc cosine.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/topology_support.h"
#include "platform/runtime/units.h"

namespace {

::testing::AssertionResult near(double value, double expected, double tol) {
    // A NaN value makes the comparison below false, so it is reported as a failure. The printed
    // ratio tells how many times the tolerance was exceeded.
    const double error = std::fabs(value - expected);
    if (error <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << value << " vs " << expected << ": error/tolerance = " << error / tol;
}

// A curved, tilted patch of 3 x 2 coefficients: S(u, v) = (u + v, v - u^2, uv + 2u^2 + 0.5v).
constexpr int32_t nu = 3, nv = 2;
// Triples (x, y, z) with the power of u running fastest: 1, u, u^2, then v, uv, u^2 v. The last
// triple is zero because S has no u^2 v term.
const std::array<double, 18> patch{0, 0, 0, 1, 0, 0, 0, -1, 2, 1, 1, 0.5, 0, 0, 1, 0, 0, 0};

// The patch's v = 0 side: the curve S(t, 0), and the plane line (0, 0) + (1, 0) t.
std::vector<double> side_v0() {
    // Direction 2 holds v fixed. At v = 0 the three triples without v remain, which is the curve
    // (t, -t^2, 2t^2).
    const int32_t three = 3, direction = 2;
    const double v = 0.0;
    std::vector<double> curve(3 * nu);
    int32_t count = 0;
    mexis1(&three, &nu, &nv, patch.data(), &three, &nu, &nv, &direction, &v, curve.data(), &count);
    return curve;
}
// Pairs (u, v) by rising power of t: the constant (0, 0), then the slope (1, 0).
const std::array<double, 4> line_v0{0, 0, 1, 0};
const std::array<double, 2> unit{0.0, 1.0};

// The defaults are values that a successful call is not expected to leave, so an output that was
// not written can be told apart. code is passed in as well as read back.
struct CoherenceResult {
    double deviation = -1.0;
    int32_t match = -1, code = 2, status = -1;
};

// lu is the stride in u of the patch table, separate from nu so that a test can pass one that is
// too small. Curve and line are both parametrised over unit, so the comparison pairs equal
// parameters.
CoherenceResult cohere(const std::vector<double>& curve, const std::array<double, 4>& line,
                       double tol, int32_t code = 2, int32_t lu = nu) {
    CoherenceResult r;
    r.code = code;
    // Three coordinates per coefficient, so a curve of higher degree needs no extra argument.
    const auto nc = static_cast<int32_t>(curve.size() / 3);
    const int32_t nl = 2;
    mcohe1(&lu, &nc, curve.data(), unit.data(), &nl, line.data(), unit.data(), &nu, &nv,
           patch.data(), &r.code, &tol, &r.deviation, &r.match, &r.status);
    return r;
}

TEST(Coherence, PatchSideMatchesItselfOnlyInTheSameSense) {
    const auto r = cohere(side_v0(), line_v0, 1e-9);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.match, 1);
    EXPECT_EQ(r.code, 2);
    EXPECT_LT(r.deviation, 1e-15);

    // The line (1, 0) - (1, 0) t covers the same side from u = 1 back to u = 0. At t = 0 the curve
    // is at S(0, 0) but the line is at S(1, 0), so the same point set still does not match. This
    // is a valid answer, hence status 0.
    const std::array<double, 4> reversed{1, 0, -1, 0};
    const auto back = cohere(side_v0(), reversed, 1e-9);
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(back.match, 0);
}

// A check that only compared curve and patch at t = 0, 1/4, 1/2, 3/4 and 1 would see no deviation
// here and report a match. The bump peaks between those parameters at twice the tolerance, so the
// routine has to search between samples to refuse it.
TEST(Coherence, FindsABumpBetweenFiveSamples) {
    // p(t) = t (t - 1/4)(t - 1/2)(t - 3/4)(t - 1) in the power basis, zero at five samples.
    std::vector<double> p{1.0};
    for (const double root : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        // Multiplies p by (t - root): the shifted copy is the product with t, the other one the
        // product with -root. After five roots p has six coefficients.
        std::vector<double> q(p.size() + 1, 0.0);
        for (std::size_t k = 0; k < p.size(); ++k) {
            q[k + 1] += p[k];
            q[k] -= root * p[k];
        }
        p = q;
    }
    double largest = 0.0;
    // A dense scan with Horner's rule gives the peak of |p| on [0, 1] independently of the routine
    // under test.
    for (int k = 0; k <= 200000; ++k) {
        const double t = k / 200000.0;
        double v = 0.0;
        for (std::size_t j = p.size(); j-- > 0;)
            v = v * t + p[j];
        largest = std::max(largest, std::fabs(v));
    }
    // Scaling by 2 * tol / largest makes the highest bump exactly 2e-6 against a tolerance of
    // 1e-6.
    const double tol = 1e-6, c = 2 * tol / largest;
    auto curve = side_v0();
    // The side has three coefficients and p has six, so the curve grows from 9 to 18 numbers. The
    // new powers start at zero, and then only z receives the bump.
    curve.resize(3 * p.size(), 0.0);
    for (std::size_t k = 0; k < p.size(); ++k)
        curve[3 * k + 2] += c * p[k];
    const auto r = cohere(curve, line_v0, tol);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.match, 0);
    // The lower bound states what matters for the refusal; the next check also requires the peak
    // to be located to a thousandth of the tolerance.
    EXPECT_GE(r.deviation, 1.9 * tol);
    EXPECT_TRUE(near(r.deviation, 2 * tol, 1e-3 * tol));
}

TEST(Coherence, RefusesBadArguments) {
    // Code 1 is refused, and so is a stride of 2 for a patch with 3 coefficients in u.
    EXPECT_EQ(cohere(side_v0(), line_v0, 1e-9, 1).status, 1);
    EXPECT_EQ(cohere(side_v0(), line_v0, 1e-9, 2, nu - 1).status, 1);
    // With code 0 the deviation must still be the -1 it was given, so nothing was measured.
    const auto r = cohere(side_v0(), line_v0, 1e-9, 0);
    EXPECT_EQ(r.match, 0);
    EXPECT_EQ(r.deviation, -1.0);
}

struct Iso {
    int32_t kind = -1;
    double value = -1.0;
    std::array<double, 2> range{-1.0, -1.0};
};

// c holds (u, v) pairs by rising power. dim can be set apart from the data only to provoke a
// refusal.
Iso iso(const std::vector<double>& c, std::array<double, 2> interval = {0.0, 1.0},
        int32_t dim = 2) {
    Iso r;
    r.kind = 0;
    const auto count = static_cast<int32_t>(c.size() / 2);
    const double tol = 1e-9;
    mrciso(&dim, &count, c.data(), interval.data(), &tol, &r.kind, &r.value, r.range.data());
    return r;
}

TEST(IsoLine, RecognisesEitherDirectionWithTheRangeOverTheInterval) {
    // u stays 0.3 while v = 0.2 + 0.6 t, so kind 1 means fixed u; value is the fixed coordinate
    // and range the extent of the other one.
    const auto up = iso({0.3, 0.2, 0, 0.6});
    EXPECT_EQ(up.kind, 1);
    EXPECT_TRUE(near(up.value, 0.3, 1e-15));
    EXPECT_TRUE(near(up.range[0], 0.2, 1e-15));
    EXPECT_TRUE(near(up.range[1], 0.8, 1e-15));

    // v falls from 0.8 to 0.2, yet the range is still given low end first.
    const auto down = iso({0.3, 0.8, 0, -0.6});
    EXPECT_EQ(down.kind, 1);
    EXPECT_TRUE(near(down.range[0], 0.2, 1e-15));
    EXPECT_TRUE(near(down.range[1], 0.8, 1e-15));

    // v = 0.4 fixed, u = t - t^2 peaks inside the interval at t = 1/2.
    const auto arch = iso({0, 0.4, 1, 0, -1, 0});
    EXPECT_EQ(arch.kind, 2);
    EXPECT_TRUE(near(arch.value, 0.4, 1e-15));
    EXPECT_TRUE(near(arch.range[0], 0.0, 1e-15));
    EXPECT_TRUE(near(arch.range[1], 0.25, 1e-14));

    // Restricted to [0.5, 1] the same arch runs from 0.25 down to 0.
    const auto half = iso({0, 0.4, 1, 0, -1, 0}, {0.5, 1.0});
    EXPECT_TRUE(near(half.range[0], 0.0, 1e-15));
    EXPECT_TRUE(near(half.range[1], 0.25, 1e-14));

    // Kind 0 is expected for a single point, a diagonal, a reversed interval and a dimension other
    // than 2.
    EXPECT_EQ(iso({0.3, 0.2}).kind, 0);
    EXPECT_EQ(iso({0, 0, 1, 1}).kind, 0);
    EXPECT_EQ(iso({0.3, 0.2, 0, 0.6}, {1.0, 0.0}).kind, 0);
    EXPECT_EQ(iso({0.3, 0.2, 0, 0.6, 0, 0}, {0.0, 1.0}, 3).kind, 0);
}

// n goes in as the capacity and comes back as the number of points found. The arrays hold four
// parameters and four points of up to three coordinates, so capacity must not exceed 4.
struct Nearest {
    int32_t n = 0, status = -1;
    std::array<double, 4> params{};
    std::array<double, 12> points{};
    double distance = -1.0;
};

Nearest nearest(int32_t dim, const std::vector<double>& c, const std::vector<double>& point,
                int32_t capacity = 4) {
    Nearest r;
    r.n = capacity;
    const auto count = static_cast<int32_t>(c.size() / dim);
    mcvpds(&dim, &count, c.data(), point.data(), &r.n, r.params.data(), r.points.data(),
           &r.distance, &r.status);
    return r;
}

TEST(NearestPoint, FootOrEndOfTheCurve) {
    struct Case {
        std::vector<double> curve, point;
        double t, distance;
    };
    // The foot lies inside the segment, then beyond its end, so t = 1 is taken. For the parabola
    // (t, t^2) and the point (0, 1) the squared distance is t^4 - t^2 + 1, least at t^2 = 1/2 with
    // value 3/4.
    const std::vector<Case> cases{
        {{0, 0, 1, 0}, {0.5, 2}, 0.5, 2.0},
        {{0, 0, 1, 0}, {2, 1}, 1.0, std::sqrt(2.0)},
        {{0, 0, 1, 0, 0, 1}, {0, 1}, 1 / std::sqrt(2.0), std::sqrt(3.0) / 2},
    };
    for (const auto& k : cases) {
        const auto r = nearest(2, k.curve, k.point);
        ASSERT_EQ(r.status, 0);
        ASSERT_GE(r.n, 1);
        EXPECT_TRUE(near(r.params[0], k.t, 1e-9));
        EXPECT_TRUE(near(r.distance, k.distance, 1e-12));
    }
    // A capacity of 0 counts as 1.
    const auto one = nearest(2, {0, 0, 1, 0, 0, 1}, {0, 1}, 0);
    EXPECT_EQ(one.n, 1);
    // A tilted segment in space: one foot.
    const auto foot = nearest(3, {-1, 0, 1, 2, 0, -2}, {0.5, 5, 0}, 2);
    EXPECT_EQ(foot.n, 1);
    EXPECT_TRUE(near(foot.params[0], 0.625, 1e-9));
    // x = t - t^2 touches the origin at both ends: a tie, the smaller parameter first.
    const auto ends = nearest(3, {0, 0, 0, 1, 0, 0, -1, 0, 0}, {0, 0, 0}, 2);
    ASSERT_EQ(ends.status, 0);
    ASSERT_EQ(ends.n, 2);
    EXPECT_TRUE(near(ends.params[0], 0.0, 1e-12));
    EXPECT_TRUE(near(ends.params[1], 1.0, 1e-9));
    // Four dimensions are refused.
    EXPECT_EQ(nearest(4, {0, 0, 0, 0}, {0, 0, 0, 0}).status, 1);
}

TEST(ArcLength, MatchesClosedForms) {
    const auto length = [](int32_t dim, const std::vector<double>& c, double a, double b) {
        const auto count = static_cast<int32_t>(c.size() / dim);
        double l = -1.0;
        int32_t st = -1;
        mloncv(&dim, &dim, &count, c.data(), &a, &b, &l, &st);
        EXPECT_EQ(st, 0);
        return l;
    };
    EXPECT_TRUE(near(length(3, {0, 0, 0, 3, 4, 0}, 0, 1), 5.0, 5e-10));
    // The length of (t, t^2) over [0, 1] is sqrt(5) / 2 + asinh(2) / 4.
    EXPECT_TRUE(near(length(2, {0, 0, 1, 0, 0, 1}, 0, 1), 1.4789428575445975, 3e-10));
    // A reversed range gives the same positive length.
    EXPECT_TRUE(near(length(2, {0, 0, 1, 0, 0, 1}, 1, 0), 1.4789428575445975, 3e-10));
    const int32_t dim = 4, count = 2;
    const std::array<double, 8> c{};
    const double a = 0, b = 1;
    double l = 0;
    int32_t st = 0;
    mloncv(&dim, &dim, &count, c.data(), &a, &b, &l, &st);
    EXPECT_EQ(st, 1);
}

TEST(EndDerivatives, ValuesAndFirstDerivativesAtBothEnds) {
    // The curve is (1 + t, 2 - t^2). At t = 1 its value is (2, 1) and its derivative (1, -2), and
    // each output array holds the value first, then the derivative.
    const std::array<double, 6> c{1, 2, 1, 0, 0, -1};
    const int32_t dim = 2, count = 3, order = 1;
    std::array<double, 4> v0{}, v1{};
    int32_t st = -1;
    mdrv01(&dim, &count, c.data(), &order, v0.data(), v1.data(), &st);
    EXPECT_EQ(st, 0);
    // Exact comparison works because small integers go through without rounding.
    EXPECT_EQ(v0, (std::array<double, 4>{1, 2, 1, 0}));
    EXPECT_EQ(v1, (std::array<double, 4>{2, 1, 1, -2}));
    const int32_t negative = -1;
    mdrv01(&dim, &count, c.data(), &negative, v0.data(), v1.data(), &st);
    EXPECT_EQ(st, 1);
}

TEST(DiagnosticRecord, OneLineWithCodeAndValues) {
    std::ostringstream out;
    qrk::rt::redirect_unit(nfnimp(), &out);
    // With nreal at 0 the array of reals may be null.
    const int32_t code = 58, nreal = 0, nint = 2;
    const std::array<int32_t, 2> ints{2, 3};
    migesd(&code, &nreal, nullptr, &nint, ints.data());
    // The stream is local to this test, so the unit must let go of it before the test ends.
    qrk::rt::redirect_unit(nfnimp(), nullptr);
    const std::string text = out.str();
    // Splitting into words leaves the column widths of the record free; only the order of the
    // items and the single line end are fixed.
    std::istringstream words(text);
    std::vector<std::string> seen;
    for (std::string w; words >> w;)
        seen.push_back(w);
    EXPECT_EQ(seen, (std::vector<std::string>{"MIGESD", "58", "2", "3"}));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST(ArcCosine, InDegreesClamped) {
    EXPECT_TRUE(near(qrk::math::acosd(0.5), 60.0, 1e-12));
    // Without clamping, the arc cosine of a value slightly above 1 would be NaN. Rounding in a
    // normalised dot product can produce such a value.
    EXPECT_EQ(qrk::math::acosd(1.0 + 1e-12), 0.0);
    EXPECT_TRUE(near(qrk::math::acosd(-2.0), 180.0, 1e-12));
}

} // namespace
