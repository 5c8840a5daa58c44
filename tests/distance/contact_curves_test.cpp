// Curves that touch or cross: the minimum distance reaches 0 to rounding at every contact, each
// isolated contact comes back once with code 1, whatever the tolerances, the frame and the order
// of the operands.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "distance/curve_pairs.h"
#include "distance/distance_driver.h"
#include "distance/frame_fixture.h"
#include "distance/pair_fixture.h"

namespace qrk::test {
namespace {

using Block = std::vector<double>;

const Frame upright(0, 0, 0), tilted(0.3, -0.7, 1.1);

struct Contact {
    int32_t status = -99;
    double dmin = -1.0;
    std::vector<P3> on1, on2;
    std::vector<int32_t> codes;
};

class ContactCurvesTest : public PairTest {
  protected:
    Contact run(int32_t e1, int32_t e2, std::array<double, 2> tol) {
        const double dmax = -1.0;
        const int32_t iopt = 0, mode = 1;
        int32_t lpt1 = 0, lpt2 = 0, lcod = 0;
        Contact c;
        vdsmg1(&e1, &e2, tol.data(), &dmax, &iopt, &mode, &c.dmin, &lpt1, &lpt2, &lcod, &c.status);
        if (c.status != 0)
            return c;
        for (const int32_t p : items(lpt1)) {
            const auto x = coords(p);
            c.on1.push_back({x[0], x[1], x[2]});
        }
        for (const int32_t p : items(lpt2)) {
            const auto x = coords(p);
            c.on2.push_back({x[0], x[1], x[2]});
        }
        c.codes = items(lcod);
        return c;
    }
    int32_t crb(const Block& c, double a = 0.0, double b = 1.0) { return curve(3, c, a, b); }
};

const std::array<std::array<double, 2>, 3> tolerances = {
    {{1e-3, 1e-3}, {1e-6, 1e-6}, {1e-9, 1e-9}}};

// Checks the solutions against the expected closest points (in the upright frame), in any order:
// the points of operands 1 and 2 within 1e-6 of those of one expected pair, each met once, code 1.
using Pair = std::array<P3, 2>;
void expect_pairs(const Contact& c, const Frame& f, const std::vector<Pair>& expected) {
    ASSERT_EQ(c.status, 0);
    ASSERT_EQ(c.codes.size(), expected.size()) << [&] {
        std::string out;
        for (std::size_t k = 0; k < c.codes.size(); ++k) {
            const P3 a = f.back(c.on1[k]), b = f.back(c.on2[k]);
            out += " (" + std::to_string(a[0]) + ", " + std::to_string(a[1]) + ") - (" +
                   std::to_string(b[0]) + ", " + std::to_string(b[1]) + ") code " +
                   std::to_string(c.codes[k]);
        }
        return out;
    }();
    std::vector<bool> met(expected.size(), false);
    for (std::size_t k = 0; k < c.codes.size(); ++k) {
        EXPECT_EQ(c.codes[k], 1);
        const P3 a = f.back(c.on1[k]), b = f.back(c.on2[k]);
        bool found = false;
        for (std::size_t e = 0; e < expected.size() && !found; ++e) {
            const P3 &x = expected[e][0], &y = expected[e][1];
            if (std::hypot(a[0] - x[0], a[1] - x[1], a[2] - x[2]) <= 1e-6 &&
                std::hypot(b[0] - y[0], b[1] - y[1], b[2] - y[2]) <= 1e-6 && !met[e]) {
                met[e] = found = true;
            }
        }
        EXPECT_TRUE(found) << "solution at " << a[0] << " " << a[1] << " " << a[2];
    }
}

// The same for contacts: both points at each expected one.
void expect_contacts(const Contact& c, const Frame& f, const std::vector<P3>& expected) {
    std::vector<Pair> pairs;
    for (const P3& x : expected)
        pairs.push_back({x, x});
    expect_pairs(c, f, pairs);
}

TEST_F(ContactCurvesTest, AParabolaThroughASegmentCrossesItTwiceOrTouchesIt) {
    // y = x^2 - h, x = -1 + 2t, against the segment from (-1, 0, 0) to (1, 0, 0): crossings at
    // x = -sqrt h, sqrt h; a tangency at h = 0; a gap h below.
    for (const double h : {0.25, 0.04, 0.01, 0.0025, 0.0004, 1e-6, 0.0, -0.01})
        for (const Frame* f : {&upright, &tilted})
            for (const bool exchanged : {false, true})
                for (const auto& tol : tolerances) {
                    SCOPED_TRACE("h " + std::to_string(h) + (f == &tilted ? " tilted" : "") +
                                 (exchanged ? " exchanged" : "") + " tol " +
                                 std::to_string(tol[0]));
                    const int32_t parabola = crb(f->apply(Block{-1, 1 - h, 0, 2, -4, 0, 0, 4, 0}));
                    const int32_t segment = crb(f->apply(Block{-1, 0, 0, 2, 0, 0}));
                    const Contact c =
                        exchanged ? run(segment, parabola, tol) : run(parabola, segment, tol);
                    if (h < 0.0) {
                        EXPECT_TRUE(near(c.dmin, -h, 1e-12));
                        const Pair gap{P3{0, -h, 0}, P3{0, 0, 0}};
                        expect_pairs(c, *f, {exchanged ? Pair{gap[1], gap[0]} : gap});
                        continue;
                    }
                    EXPECT_LE(c.dmin, 1e-12);
                    const double x = std::sqrt(h);
                    expect_contacts(c, *f,
                                    h == 0.0 ? std::vector<P3>{{0, 0, 0}}
                                             : std::vector<P3>{{-x, 0, 0}, {x, 0, 0}});
                }
}

// The plane cubic (x, y(x), 0) with y = sum y[k] x^k, run as x = x0 + dx t over t in [0, 1].
Block plane_cubic(const std::array<double, 4>& y, double x0, double dx) {
    Block c(12, 0.0);
    c[0] = x0;
    c[3] = dx;
    // (x0 + dx t)^k by the binomial rows.
    std::array<double, 4> power{1, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        for (int j = 0; j < 4; ++j)
            c[3 * j + 1] += y[k] * power[j];
        for (int j = 3; j >= 0; --j)
            power[j] = x0 * power[j] + (j > 0 ? dx * power[j - 1] : 0.0);
    }
    return c;
}

TEST_F(ContactCurvesTest, TwoPlaneCubicsCrossingTwiceGiveBothCrossings) {
    // g(x) = 0.3 x^3 - x and g + (x^2 - 0.0025)(x + 2), which cross at x = -0.05 and 0.05; the
    // second runs backwards.
    const Block lower = plane_cubic({0, -1, 0, 0.3}, -1, 2);
    const Block upper = plane_cubic({-0.005, -1.0025, 2, 1.3}, 1, -2);
    for (const Frame* f : {&upright, &tilted})
        for (const bool exchanged : {false, true})
            for (const auto& tol : tolerances) {
                SCOPED_TRACE(std::string(f == &tilted ? "tilted" : "upright") +
                             (exchanged ? " exchanged" : "") + " tol " + std::to_string(tol[0]));
                const int32_t a = crb(f->apply(lower)), b = crb(f->apply(upper));
                const Contact c = exchanged ? run(b, a, tol) : run(a, b, tol);
                EXPECT_LE(c.dmin, 1e-12);
                const auto g = [](double x) { return 0.3 * x * x * x - x; };
                expect_contacts(c, *f, {{-0.05, g(-0.05), 0}, {0.05, g(0.05), 0}});
            }
}

// The Taylor block of degree 14 of (cos a, sin a, 0) about 0: within 1e-13 of the unit circle
// for |a| <= pi / 4.
Block unit_arc() {
    Block c(45, 0.0);
    double factorial = 1.0;
    for (int k = 0; k < 15; ++k) {
        if (k > 0)
            factorial *= k;
        const double sign = (k / 2) % 2 == 0 ? 1.0 : -1.0;
        c[3 * k + (k % 2)] = sign / factorial;
    }
    return c;
}

TEST_F(ContactCurvesTest, AnArcTouchesItsTangentLineOnce) {
    constexpr double quarter = std::numbers::pi / 4;
    for (const Frame* f : {&upright, &tilted})
        for (const bool exchanged : {false, true})
            for (const auto& tol : tolerances) {
                SCOPED_TRACE(std::string(f == &tilted ? "tilted" : "upright") +
                             (exchanged ? " exchanged" : "") + " tol " + std::to_string(tol[0]));
                const int32_t arc = crb(f->apply(unit_arc()), -quarter, quarter);
                const int32_t line = crb(f->apply(Block{1, -1, 0, 0, 2, 0}));
                const Contact c = exchanged ? run(line, arc, tol) : run(arc, line, tol);
                EXPECT_LE(c.dmin, 1e-12);
                expect_contacts(c, *f, {{1, 0, 0}});
                // The pair routine alone: one solution too.
                const PairResult pair = call(vds111, arc, line, 1, tol);
                ASSERT_EQ(pair.status, 0);
                EXPECT_LE(pair.d, 1e-12);
                EXPECT_EQ(count(pair.lc), 1);
            }
}

TEST_F(ContactCurvesTest, ATangencyAtTheJointOfTwoConstituentsComesBackOnce) {
    // The parabola (t, t^2, 0) over [-1, 1] as its two halves touches the x axis at their joint.
    const Block half{0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (const Frame* f : {&upright, &tilted})
        for (const bool exchanged : {false, true})
            for (const auto& tol : tolerances) {
                SCOPED_TRACE(std::string(f == &tilted ? "tilted" : "upright") +
                             (exchanged ? " exchanged" : "") + " tol " + std::to_string(tol[0]));
                const int32_t parabola =
                    composite({-1, 0, 1}, {crb(f->apply(half), -1, 0), crb(f->apply(half), 0, 1)});
                const int32_t segment = crb(f->apply(Block{-1, 0, 0, 2, 0, 0}));
                const Contact c =
                    exchanged ? run(segment, parabola, tol) : run(parabola, segment, tol);
                EXPECT_LE(c.dmin, 1e-12);
                expect_contacts(c, *f, {{0, 0, 0}});
            }
}

} // namespace
} // namespace qrk::test
