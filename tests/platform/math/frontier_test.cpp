// Arc boxes of a 2D frontier and the position of points against it: squares with a hole, a
// parabolic region, a loop with a gap and boxes clamped away from their arcs.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/math/frontier.h"

namespace {

constexpr int32_t kmax = 21;

::testing::AssertionResult near(double value, double expected, double tol) {
    const double error = std::fabs(value - expected);
    if (error <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << value << " vs " << expected << ": error/tolerance = " << error / tol;
}

// The frontier arrays, filled arc by arc.
struct Frontier {
    std::vector<double> coef, interv, arcbox;
    std::vector<int32_t> orders, senses;
    double box[4] = {};

    // coefficients as (u, v) pairs, constant term first.
    void add(std::initializer_list<std::pair<double, double>> c, double t0, double t1,
             int32_t sense) {
        const std::size_t base = coef.size();
        coef.resize(base + 2 * kmax, 0.0);
        std::size_t j = 0;
        for (const auto& [u, v] : c) {
            coef[base + 2 * j] = u;
            coef[base + 2 * j + 1] = v;
            ++j;
        }
        orders.push_back(static_cast<int32_t>(c.size()));
        senses.push_back(sense);
        interv.insert(interv.end(), {t0, t1});
    }
    void segment(double u0, double v0, double u1, double v1, int32_t sense = 1) {
        add({{u0, v0}, {u1 - u0, v1 - v0}}, 0.0, 1.0, sense);
    }
    int32_t narc() const { return static_cast<int32_t>(orders.size()); }
    std::vector<int32_t> ordsense() const {
        std::vector<int32_t> both = orders;
        both.insert(both.end(), senses.begin(), senses.end());
        return both;
    }
    int32_t boxes(double tolp) {
        arcbox.assign(6 * orders.size(), -1.0);
        const int32_t n = narc();
        int32_t st = -1;
        const auto os = ordsense();
        mbtcbn(&kmax, &tolp, &n, interv.data(), os.data(), coef.data(), arcbox.data(), box, &st);
        return st;
    }
    // Positions of the points, or the status when it is not 0.
    std::vector<int32_t> classify(const std::vector<std::pair<double, double>>& points, double tolp,
                                  int32_t* status, int32_t d = 2) const {
        std::vector<double> uv;
        for (const auto& [u, v] : points)
            uv.insert(uv.end(), {u, v});
        std::vector<int32_t> pos(points.size(), 99);
        const int32_t n = narc(), npt = static_cast<int32_t>(points.size());
        const auto os = ordsense();
        siepf1(&kmax, &n, coef.data(), interv.data(), os.data(), arcbox.data(), &d, &npt, uv.data(),
               &tolp, pos.data(), status);
        return pos;
    }
};

// The unit square as the boundary table writes it (senses 1, 1, -1, -1), with the hole
// [0.4, 0.6]^2 run the other way, its bottom edge in a raw parameter on [2, 4].
Frontier square_with_hole() {
    Frontier f;
    f.segment(0, 0, 1, 0);
    f.segment(1, 0, 1, 1);
    f.segment(0, 1, 1, 1, -1);
    f.segment(0, 0, 0, 1, -1);
    f.segment(0.4, 0.4, 0.4, 0.6, -1);
    f.segment(0.4, 0.6, 0.6, 0.6);
    f.segment(0.6, 0.4, 0.6, 0.6);
    f.add({{0.2, 0.4}, {0.1, 0}}, 2.0, 4.0, -1);
    return f;
}

struct Probe {
    double u, v;
    int32_t expected;
};

void expect_positions(const Frontier& f, const std::vector<Probe>& probes, double tolp) {
    std::vector<std::pair<double, double>> points;
    for (const Probe& p : probes)
        points.emplace_back(p.u, p.v);
    int32_t st = -1;
    const auto pos = f.classify(points, tolp, &st);
    ASSERT_EQ(st, 0);
    for (std::size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ(pos[i], probes[i].expected)
            << "point (" << probes[i].u << ", " << probes[i].v << ")";
}

TEST(Frontier, SquareWithHoleKeepsItsBoxAndCountsRaysAlongEdgesRight) {
    Frontier f = square_with_hole();
    ASSERT_EQ(f.boxes(1e-9), 0);
    const double expected[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(f.box[i], expected[i], 1e-15));
    // The hole's raw-parameter edge: corner (0.4, 0.4), extents 0.2 and 0.
    EXPECT_TRUE(near(f.arcbox[42], 0.4, 1e-15) && near(f.arcbox[43], 0.4, 1e-15));
    EXPECT_TRUE(near(f.arcbox[44], 0.2, 1e-15) && near(f.arcbox[47], 0.0, 1e-15));
    expect_positions(f,
                     {{0.2, 0.2, 1},
                      {0.5, 0.5, -1},
                      {0.5, 0.0, 0},
                      {1.1, 0.5, -1},
                      {0.2, 0.4, 1}, // ray along the hole's bottom edge
                      {0.2, 0.6, 1}, // and along its top edge
                      {-0.5, 0.4, -1},
                      {-0.5, 0.0, -1}, // ray along the square's bottom edge, through 2 vertices
                      {-0.5, 1.0, -1},
                      {0.5, 0.4, 0},
                      {0.3, 0.9999, 1}},
                     1e-6);
}

// The region under v = 1 - u^2 above v = 0: one parabolic arc and one segment of sense -1.
Frontier parabola_region() {
    Frontier f;
    f.add({{0, 1}, {1, 0}, {0, -1}}, -1.0, 1.0, 1);
    f.segment(-1, 0, 1, 0, -1);
    return f;
}

TEST(Frontier, ParabolicRegionBoxesAndPositions) {
    Frontier f = parabola_region();
    ASSERT_EQ(f.boxes(1e-9), 0);
    const double arc[6] = {-1, 0, 2, 0, 0, 1}, all[4] = {-1, 0, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(near(f.arcbox[i], arc[i], 1e-12));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(near(f.box[i], all[i], 1e-12));
    expect_positions(f,
                     {{0.5, 0.74, 1},
                      {0.5, 0.76, -1},
                      {0.5, 0.75, 0},
                      {-2.0, 1.0, -1}, // ray tangent to the arc at its top
                      {-2.0, 0.0, -1}, // ray along the segment
                      {0.0, 0.5, 1},
                      {0.0, 1.0 + 1e-7, 0},
                      {-0.99, 0.5, -1}},
                     1e-6);
}

TEST(Frontier, GapWithinToleranceIsBridged) {
    // The unit square's right side in two arcs with a gap of tolp / 2 between them; the rays
    // through the gap see a closed loop.
    const double tolp = 1e-3, gap = tolp / 2;
    Frontier f;
    f.segment(0, 0, 1, 0);
    f.segment(1, 0, 1, 0.5);
    f.segment(1, 0.5 + gap, 1, 1);
    f.segment(1, 1, 0, 1);
    f.segment(0, 1, 0, 0);
    ASSERT_EQ(f.boxes(1e-9), 0);
    expect_positions(f, {{0.5, 0.5 + gap / 2, 1}, {1.0 + gap / 4, 0.5 + gap / 2, 0}, {0.5, 0.2, 1}},
                     tolp);
}

TEST(Frontier, ClampedBoxesThatMissTheirArcsAreNotTrusted) {
    // The rectangle [0, 1.5] x [0, 1], boxes clamped to [-1, 1]^2 as the frontier builders do:
    // the right side's box is left with a negative extent beyond its arc.
    Frontier f;
    f.segment(0, 0, 1.5, 0);
    f.add({{1.5, 0}, {0, 0.5}}, 0.0, 2.0, 1);
    f.segment(1.5, 1, 0, 1, 1);
    f.segment(0, 1, 0, 0, 1);
    ASSERT_EQ(f.boxes(1e-9), 0);
    EXPECT_TRUE(near(f.box[2], 1.5, 1e-15));
    for (int k = 0; k < f.narc(); ++k) {
        double* b = &f.arcbox[6 * k];
        const double u = std::max(b[0], -1.0), v = std::max(b[1], -1.0);
        b[2] = std::min(b[0] + b[2], 1.0) - u;
        b[5] = std::min(b[1] + b[5], 1.0) - v;
        b[0] = u;
        b[1] = v;
    }
    expect_positions(f, {{0.5, 0.5, 1}, {1.2, 0.5, 1}, {1.4, 0.9, 1}, {1.6, 0.5, -1}}, 1e-6);
}

TEST(Frontier, RefusesBadArgumentsWithoutWritingPositions) {
    Frontier f = parabola_region();
    ASSERT_EQ(f.boxes(1e-9), 0);
    int32_t st = -1;
    auto pos = f.classify({{0.5, 0.5}}, 1e-6, &st, 3);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(pos[0], 99);
    f.senses[1] = 2;
    pos = f.classify({{0.5, 0.5}}, 1e-6, &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(pos[0], 99);
    f.senses[1] = -1;
    f.orders[0] = 22;
    EXPECT_EQ(f.boxes(1e-9), 1);
    pos = f.classify({{0.5, 0.5}}, 1e-6, &st);
    EXPECT_EQ(st, 1);
    f.orders[0] = 0;
    EXPECT_EQ(f.boxes(1e-9), 1);
}

} // namespace
