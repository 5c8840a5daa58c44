// Chaining of constituents into contours: order of growth, reversal, the position, angle and
// curvature tests at joints, null tangents and failing callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "platform/math/chaining.h"

namespace {

using Vec = std::array<double, 3>;
using Block = std::vector<Vec>; // coefficients, constant term first

// The constituents the test callback hands out, and how it misbehaves.
std::vector<Block> table;
// The callback receives no user data, so the tests steer it through these globals and the table;
// the fixture resets them between tests.
int32_t callback_status = 0;
int32_t callback_dimension = 3;

// The dimension is both input and output: the caller's value must be 3 on entry and is then
// replaced by the configured one, which lets a test return a mismatch. Constituents are numbered
// from 1, and a number outside the table gives status 10 with no coefficients written.
void serve(int32_t* dimension, const int32_t* k, int32_t* count, double* c, int32_t* status) {
    *status = callback_status;
    if (*dimension != 3 || *k < 1 || *k > static_cast<int32_t>(table.size())) {
        *status = 10;
        return;
    }
    *dimension = callback_dimension;
    const Block& b = table[*k - 1];
    *count = static_cast<int32_t>(b.size());
    for (std::size_t j = 0; j < b.size(); ++j)
        for (int r = 0; r < 3; ++r)
            c[r + 3 * j] = b[j][r];
}

// The constant term is the start and the linear term the difference, so t = 1 gives b.
Block segment(const Vec& a, const Vec& b) {
    return {a, {b[0] - a[0], b[1] - a[1], b[2] - a[2]}};
}

Block reversed(const Block& b) {
    // C(1 - s) by the binomial expansion.
    Block out(b.size(), Vec{0, 0, 0});
    // The power (1 - s)^j spreads over the powers 0 to j with alternating signs. A segment {a, d}
    // becomes {a + d, -d}, and a single point stays as it is.
    const int n = static_cast<int>(b.size());
    for (int j = 0; j < n; ++j) {
        double choose = 1.0; // C(j, i)
        for (int i = 0; i <= j; ++i) {
            const double sign = (i % 2 == 0) ? 1.0 : -1.0;
            for (int r = 0; r < 3; ++r)
                out[i][r] += sign * choose * b[j][r];
            // Steps from C(j, i) to C(j, i + 1) without factorials; for j = 3 the values run 1, 3,
            // 3, 1.
            choose = choose * (j - i) / (i + 1);
        }
    }
    return out;
}

Vec point_at(const Block& b, double t) {
    Vec p{0, 0, 0};
    // The test comes before the decrement, so the unsigned index ends cleanly after 0.
    for (std::size_t j = b.size(); j-- > 0;)
        for (int r = 0; r < 3; ++r)
            p[r] = p[r] * t + b[j][r];
    return p;
}

// The angle tolerance is in degrees: the joint test below takes 0.05 degrees as half of the
// default 0.1.
struct Settings {
    double tpos = 1e-6, ttan = 0.1, tcurv = 0.01;
    int32_t order = 0, option = 0;
};

// Entries lists the constituents of all contours one after another, and sizes says how many belong
// to each. An entry is the constituent's number from 1, negative when it is run backwards.
struct Chained {
    int32_t status = 99, ncont = 0;
    std::vector<int32_t> sizes, entries;
    double gap = -1.0;
};

Chained chain(const Settings& s) {
    Chained out;
    const int32_t d = 3, n = static_cast<int32_t>(table.size());
    // In the worst case no two constituents join, so there may be as many contours as
    // constituents.
    out.sizes.assign(table.size(), 0);
    out.entries.assign(table.size(), 0);
    const double t4 = 1000.0;
    scntrd(&d, serve, &n, &s.tpos, &s.ttan, &s.tcurv, &t4, &s.order, &s.option, &out.ncont,
           out.sizes.data(), out.entries.data(), &out.gap, &out.status);
    // Keeps just the reported contours; the lower bound of 0 stops a negative count from becoming
    // a huge size.
    out.sizes.resize(static_cast<std::size_t>(std::max(out.ncont, 0)));
    return out;
}

// Every constituent once, and each contour running from end to start within tol.
::testing::AssertionResult runs_through(const Chained& c, double tol) {
    std::set<int32_t> seen;
    // This position runs on across contours, because the entries are stored without separators.
    std::size_t at = 0;
    for (int32_t size : c.sizes) {
        for (int32_t i = 0; i < size; ++i, ++at) {
            const int32_t e = c.entries[at];
            // The sign is dropped first, so using a constituent once forwards and once backwards
            // also counts as a repeat.
            if (!seen.insert(std::abs(e)).second)
                return ::testing::AssertionFailure() << "constituent " << e << " twice";
            if (i == 0)
                continue;
            const int32_t p = c.entries[at - 1];
            // A forward constituent ends at parameter 1 and a reversed one at 0; for the start of
            // the next one the two are swapped.
            const Vec a = point_at(table[std::abs(p) - 1], p > 0 ? 1.0 : 0.0);
            const Vec b = point_at(table[std::abs(e) - 1], e > 0 ? 0.0 : 1.0);
            const double gap = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
            if (gap > tol)
                return ::testing::AssertionFailure()
                       << p << " to " << e << ": gap/tolerance = " << gap / tol;
        }
    }
    if (seen.size() != table.size())
        return ::testing::AssertionFailure() << seen.size() << " of " << table.size();
    return ::testing::AssertionSuccess();
}

class Chaining : public ::testing::Test {
  protected:
    void SetUp() override {
        callback_status = 0;
        callback_dimension = 3;
    }
    void TearDown() override { table.clear(); }
};

// Three collinear segments A, B, C along a tilted direction.
const Vec dir{1.0 / 3, 2.0 / 3, 2.0 / 3};
// The direction has length 1, since 1/9 + 4/9 + 4/9 = 1, so s is a distance along the line.
Vec along(double s) {
    return {0.5 + s * dir[0], -1 + s * dir[1], 2 + s * dir[2]};
}

TEST_F(Chaining, GrowsAtEitherEndOrOnlyAtTheEndAndReversesWhereNeeded) {
    const Block a = segment(along(0), along(1)), b = segment(along(1), along(2)),
                c = segment(along(2), along(3));
    // Numbers follow the table, so b is 1, a is 2 and c is 3; growing from b puts a in front and c
    // behind, giving 2, 1, 3.
    table = {b, a, c};
    Settings s;
    s.order = 1;
    Chained r = chain(s);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.sizes, (std::vector<int32_t>{3}));
    EXPECT_EQ(r.entries, (std::vector<int32_t>{2, 1, 3}));
    // Growing at the end only, the contour starts where the chain begins, whatever the order.
    s.option = 1;
    r = chain(s);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.sizes, (std::vector<int32_t>{3}));
    EXPECT_EQ(r.entries, (std::vector<int32_t>{2, 1, 3}));
    table = {b, reversed(a), c};
    r = chain(s);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.entries, (std::vector<int32_t>{-2, 1, 3}));
    EXPECT_TRUE(runs_through(r, 1e-12));
    table = {a, reversed(b), c};
    r = chain(s);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.entries, (std::vector<int32_t>{1, -2, 3}));
    EXPECT_TRUE(runs_through(r, 1e-12));
}

TEST_F(Chaining, JointTestsByOrder) {
    struct Case {
        const char* name;
        std::vector<Block> constituents;
        Settings settings;
        std::size_t contours;
    };
    const Vec o{0, 0, 0}, x{1, 0, 0};
    const double kink = 0.05 * M_PI / 180; // half the angle tolerance
    const Block base = segment(o, x);
    const Block corner = segment(x, {1, 1, 0});
    const Block slight = segment(x, {1 + std::cos(kink), std::sin(kink), 0});
    // Turns by 0.2 degrees, twice the tolerance, where the previous one turns by 0.05.
    const Block sharper = segment(x, {1 + std::cos(4 * kink), std::sin(4 * kink), 0});
    // It starts at the segment's end with the same tangent, but its curvature there is 2 against 0
    // for the segment, so the joint holds at order 1 and splits at order 2.
    const Block parabola{{1, 0, 0}, {1, 0, 0}, {0, 1, 0}}; // (1 + t, t^2, 0)
    auto with = [](int32_t order, double tpos = 1e-6) {
        Settings s;
        s.order = order;
        s.tpos = tpos;
        return s;
    };
    const std::vector<Case> cases{
        {"corner at order 0", {base, corner}, with(0), 1},
        {"corner at order 1", {base, corner}, with(1), 2},
        {"kink within the angle", {base, slight}, with(1), 1},
        {"kink beyond the angle", {base, sharper}, with(1), 2},
        {"tangent parabola at order 1", {base, parabola}, with(1), 1},
        {"tangent parabola at order 2", {base, parabola}, with(2), 2},
        {"gap of twice tpos", {base, segment({1 + 2e-3, 0, 0}, {2, 0, 0})}, with(0, 1e-3), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table = c.constituents;
        const Chained r = chain(c.settings);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.sizes.size(), c.contours);
        EXPECT_TRUE(runs_through(r, c.settings.tpos));
    }
}

TEST_F(Chaining, CircleInShuffledReversedArcsIsOneContourWithItsGap) {
    // Four cubic quarter arcs of a circle of radius 2 in a tilted plane (tangent-continuous
    // joints), one end nudged by half the position tolerance; given shuffled, two reversed.
    const double tpos = 1e-4, k = 0.5522847498 * 2;
    // The two vectors are perpendicular and of length 1, so the arcs keep their radius in the
    // tilted plane.
    const Vec c{1, 2, 3}, e1{2.0 / 3, 1.0 / 3, -2.0 / 3}, e2{1.0 / 3, 2.0 / 3, 2.0 / 3};
    auto at = [&](double x, double y) {
        return Vec{c[0] + x * e1[0] + y * e2[0], c[1] + x * e1[1] + y * e2[1],
                   c[2] + x * e1[2] + y * e2[2]};
    };
    std::vector<Block> arcs;
    for (int q = 0; q < 4; ++q) {
        const double co = std::cos(q * M_PI / 2), si = std::sin(q * M_PI / 2);
        // Turns the first quarter by q right angles before placing it in the plane, so the arcs
        // follow one another around the circle.
        auto rot = [&](double x, double y) { return at(co * x - si * y, si * x + co * y); };
        const Vec p0 = rot(2, 0), p1 = rot(2, k), p2 = rot(k, 2), p3 = rot(0, 2);
        Block b(4);
        for (int r = 0; r < 3; ++r) {
            b[0][r] = p0[r];
            b[1][r] = 3 * (p1[r] - p0[r]);
            b[2][r] = 3 * (p0[r] - 2 * p1[r] + p2[r]);
            b[3][r] = -p0[r] + 3 * p1[r] - 3 * p2[r] + p3[r];
        }
        arcs.push_back(b);
    }
    // Changing the constant term moves the whole arc, so the joints at both its ends open by 5e-5,
    // within the tolerance of 1e-4.
    arcs[2][0][0] += tpos / 2;
    table = {arcs[2], reversed(arcs[0]), arcs[3], reversed(arcs[1])};
    Settings s;
    s.order = 1;
    s.tpos = tpos;
    const Chained r = chain(s);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.sizes, (std::vector<int32_t>{4}));
    EXPECT_TRUE(runs_through(r, tpos));
    // The reported gap is the largest distance at a joint, here the shift of the moved arc.
    EXPECT_NEAR(r.gap, tpos / 2, 1e-15);
}

TEST_F(Chaining, PointConstituentAtACorner) {
    // A triangle with a point constituent at one corner, shuffled, one side reversed.
    const Vec v1{0, 0, 0}, v2{1, 0, 0}, v3{0, 1, 0};
    table = {segment(v2, v3), Block{v1}, reversed(segment(v3, v1)), segment(v1, v2)};
    Settings s;
    s.tpos = 0.0010000000474974513;
    // Two directions never differ by more than 180 degrees, so the angle test sets no limit here.
    s.ttan = 180.0;
    s.tcurv = 0.1;
    s.order = 4;
    Chained r = chain(s);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.sizes, (std::vector<int32_t>{4}));
    EXPECT_TRUE(runs_through(r, 1e-12));
    // With an angle limit the point has no tangent to compare: refused, contours usable.
    s.ttan = 170.0;
    r = chain(s);
    EXPECT_EQ(r.status, -1);
    EXPECT_TRUE(runs_through(r, 1e-12));
    EXPECT_GT(r.sizes.size(), 1u);
}

TEST_F(Chaining, PointConstituentJoinsItsCornerInEveryOrderAndSense) {
    // Triangle sides A, B, C with the point P at the A-B corner, with the loop chaining's
    // settings: one contour of all four for each of the 24 orders and 16 reversals.
    const Vec v1{0.2, -0.3, 0.5}, v2{1.4, 0.1, 0.2}, v3{0.4, 1.1, 0.9};
    const std::vector<Block> sides{segment(v1, v2), segment(v2, v3), Block{v2}, segment(v3, v1)};
    Settings s;
    s.tpos = 0.0010000000474974513;
    s.ttan = 180.0;
    s.tcurv = 0.1;
    s.order = 4;
    // The order must start sorted, because next_permutation stops after the last arrangement and
    // would skip any that come before the start.
    std::vector<int> order{0, 1, 2, 3};

    do {
        // Bit k reverses the constituent at position k of the table: flips = 5 reverses the first
        // and the third. With 24 orders this makes 384 runs.
        for (int flips = 0; flips < 16; ++flips) {
            table.clear();
            for (int k = 0; k < 4; ++k)
                table.push_back((flips >> k & 1) != 0 ? reversed(sides[order[k]])
                                                      : sides[order[k]]);
            const Chained r = chain(s);
            // Fatal checks stop at the first failing arrangement instead of repeating the message
            // for hundreds more.
            ASSERT_EQ(r.status, 0);
            ASSERT_EQ(r.sizes, (std::vector<int32_t>{4}))
                << "order " << order[0] << order[1] << order[2] << order[3] << " flips " << flips;
            ASSERT_TRUE(runs_through(r, 1e-12));
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(Chaining, FailingCallbackAndBadArguments) {
    table = {segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {2, 0, 0})};
    callback_status = 3;
    Chained r = chain(Settings{});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.ncont, 0);
    callback_status = 0;
    // The callback now succeeds but returns dimension 2 instead of 3, which counts as a callback
    // failure too.
    callback_dimension = 2;
    EXPECT_EQ(chain(Settings{}).status, 2);
    // The callback must work again here, so that status 1 below can come from the arguments alone.
    callback_dimension = 3;
    Settings s;
    s.option = 2;
    EXPECT_EQ(chain(s).status, 1);
    // The option is made valid again before the negative tolerance is tried, so one argument is
    // wrong at a time.
    s.option = 0;
    s.tpos = -1.0;
    EXPECT_EQ(chain(s).status, 1);
}

} // namespace
