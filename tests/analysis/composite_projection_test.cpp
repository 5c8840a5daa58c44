// Projection of points onto a grid surface in a sampled context: feet on a tilted paraboloid of
// four patches, the border flag, the curve samples, the statuses and the context's life.
#include "analysis/composite_projection.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <tuple>
#include <vector>

#include "eval/eval_fixture.h"
#include "eval/flush.h"
#include "pile/marks.h"
#include "platform/database/temp_records.h"

namespace qrk::test {
namespace {

using V3 = std::array<double, 3>;

constexpr int32_t ready = 42793077;

// The paraboloid Q(u, v) = (u, v, u^2 + v^2), turned by R and moved by o, on [-1, 1]^2 split at
// u = 0.25 and v = -0.4. Its feet and normals are known in closed form in Q's frame.
class CompositeProjectionTest : public EvalTest {
  protected:
    void SetUp() override {
        EvalTest::SetUp();
        ASSERT_EQ(tol::read_real("DRRACSPA", &tol_[0]), 0);
        ASSERT_EQ(tol::read_real("DRRACPAR", &tol_[1]), 0);
        const double a = 0.5, b = 0.35; // about z, then about x
        const std::array<std::array<double, 3>, 3> rz{
            {{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}}};
        const std::array<std::array<double, 3>, 3> rx{
            {{1, 0, 0}, {0, std::cos(b), -std::sin(b)}, {0, std::sin(b), std::cos(b)}}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k)
                    r_[i][j] += rz[i][k] * rx[k][j];
    }
    void TearDown() override {
        int32_t st = -1;
        sporfini(&st);
        EXPECT_EQ(st, 0);
        EvalTest::TearDown();
    }

    V3 turn(const V3& q) const {
        V3 x{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                x[i] += r_[i][j] * q[j];
        return x;
    }
    V3 place(const V3& q) const {
        V3 x = turn(q);
        for (int i = 0; i < 3; ++i)
            x[i] += origin_[i];
        return x;
    }
    static V3 on_q(double u, double v) { return {u, v, u * u + v * v}; }
    V3 unit_normal(double u, double v) const {
        const double n = std::sqrt(1 + 4 * u * u + 4 * v * v);
        return turn({-2 * u / n, -2 * v / n, 1 / n});
    }

    // Writes c(i, j) (coefficient of s^i t^j, 3 x 3 block) turned by R, o added to c(0, 0).
    std::vector<double> block(const std::array<std::array<V3, 3>, 3>& q) const {
        std::vector<double> c(27, 0.0);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const V3 x = i == 0 && j == 0 ? place(q[i][j]) : turn(q[i][j]);
                for (int e = 0; e < 3; ++e)
                    c[static_cast<std::size_t>(3 * (i + 3 * j) + e)] = x[e];
            }
        return c;
    }
    // The patch over [ua, ub] x [va, vb]: on its local [0, 1]^2, or on the span itself.
    int32_t piece(double ua, double ub, double va, double vb, bool local) {
        const double hu = local ? ub - ua : 1.0, hv = local ? vb - va : 1.0;
        const double u0 = local ? ua : 0.0, v0 = local ? va : 0.0;
        std::array<std::array<V3, 3>, 3> q{};
        q[0][0] = {u0, v0, u0 * u0 + v0 * v0};
        q[1][0] = {hu, 0, 2 * u0 * hu};
        q[0][1] = {0, hv, 2 * v0 * hv};
        q[2][0] = {0, 0, hu * hu};
        q[0][2] = {0, 0, hv * hv};
        const std::vector<double> box =
            local ? std::vector<double>{0, 1, 0, 1} : std::vector<double>{ua, ub, va, vb};
        return patch(3, 3, 3, block(q), box);
    }
    int32_t bowl() {
        const std::array<double, 3> us{-1, 0.25, 1}, vs{-1, -0.4, 1};
        std::vector<int32_t> patches;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                patches.push_back(piece(us[i], us[i + 1], vs[j], vs[j + 1], (i + j) % 2 == 0));
        return grid({us.begin(), us.end()}, {vs.begin(), vs.end()}, patches);
    }
    // A curve lying on the surface over the line (u, v) = a + t b of its parameters, t in [t0,
    // t1], as one constituent on [0, 1], reversed when asked.
    int32_t on_surface(const std::array<double, 2>& a, const std::array<double, 2>& b, double t0,
                       double t1, bool reversed) {
        // Local s: t = t0 + s (t1 - t0), or t1 - s (t1 - t0) reversed.
        const double h = reversed ? t0 - t1 : t1 - t0, start = reversed ? t1 : t0;
        const double u0 = a[0] + start * b[0], v0 = a[1] + start * b[1];
        const double u1 = h * b[0], v1 = h * b[1];
        const V3 c0 = place(on_q(u0, v0)), c1 = turn({u1, v1, 2 * (u0 * u1 + v0 * v1)}),
                 c2 = turn({0, 0, u1 * u1 + v1 * v1});
        return curve(3, {c0[0], c0[1], c0[2], c1[0], c1[1], c1[2], c2[0], c2[1], c2[2]}, 0.0, 1.0,
                     reversed ? -1 : 1);
    }

    struct Foot {
        int32_t status = -99, flag = -9;
        std::array<double, 2> seed{-9, -9}, uv{-9, -9};
        V3 foot{};
        double distance = -1, residual = -1;
    };
    static Foot direct(const V3& p, int32_t mode = 0, std::array<double, 2> seed = {-9, -9}) {
        Foot f;
        f.seed = seed;
        spordire(&mode, p.data(), f.seed.data(), f.uv.data(), f.foot.data(), &f.distance, &f.flag,
                 &f.residual, &f.status);
        return f;
    }
    int32_t init(int32_t surface, int32_t curves = 0) {
        int32_t st = -99;
        sporinit(&surface, &curves, tol_.data(), &st);
        return st;
    }

    std::array<double, 2> tol_{};
    std::array<std::array<double, 3>, 3> r_{};
    const V3 origin_{0.3, -0.2, 0.5};
};

TEST_F(CompositeProjectionTest, StatusesWithoutAContext) {
    EXPECT_EQ(direct({0, 0, 0}).status, 23000002);
    const int32_t car = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    EXPECT_EQ(init(car), 23000001);
    const analysis::ProjectionState s = analysis::projection_state();
    EXPECT_EQ(s.samples_ready, 0);
    EXPECT_EQ(s.sample_queue, 0);
    EXPECT_EQ(direct({0, 0, 0}).status, 23000002);
    EXPECT_TRUE(trace_holds("SPORINIT", 23000001));
    EXPECT_TRUE(trace_holds("SPORDIRE", 23000002));
    EXPECT_EQ(init(9999999), 1);

    ASSERT_EQ(init(bowl()), 0);
    EXPECT_EQ(analysis::projection_state().samples_ready, ready);
    EXPECT_EQ(direct({1e31, 0, 0}).status, 23000003);
    int32_t st = -1;
    sporfini(&st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(direct({0, 0, 0}).status, 23000002);
}

TEST_F(CompositeProjectionTest, FeetOnATiltedParaboloidOfFourPatches) {
    ASSERT_EQ(init(bowl()), 0);
    const double close = 10 * tol_[1];
    // A sample of the surface (its own seed) and points at height h on its convex side, one of
    // them over the corner where the four patches meet.
    for (const auto& [u, v, h] : {std::tuple{-1 + 4 * (2.0 / 14), -1 + 9 * (2.0 / 14), 0.0},
                                  {0.37, -0.61, 0.0},
                                  {0.37, -0.61, 0.3},
                                  {-0.8, 0.9, 0.1},
                                  {0.25, -0.4, 0.2}}) {
        const V3 s = place(on_q(u, v)), n = unit_normal(u, v);
        const V3 p{s[0] - h * n[0], s[1] - h * n[1], s[2] - h * n[2]};
        const Foot f = direct(p);
        ASSERT_EQ(f.status, 0) << u << " " << v;
        EXPECT_TRUE(near(f.uv[0], u, close)) << v;
        EXPECT_TRUE(near(f.uv[1], v, close)) << u;
        EXPECT_TRUE(near(f.distance, h, close)) << u << " " << v;
        for (int e = 0; e < 3; ++e)
            EXPECT_TRUE(near(f.foot[e], s[e], close)) << u << " " << v;
        EXPECT_EQ(f.flag, 0);
        EXPECT_LE(f.residual, tol_[0]);
        if (h == 0.0) {
            EXPECT_EQ(f.residual, 0.0);
        }
        // The seed written is a sample's: at most one step of the sampling from the foot.
        EXPECT_LE(std::fabs(f.seed[0] - u), 1.0 / 14 + 1e-12);
        EXPECT_LE(std::fabs(f.seed[1] - v), 1.0 / 14 + 1e-12);
    }
    // From a given seed, kept as it was.
    const V3 s = place(on_q(0.37, -0.61)), n = unit_normal(0.37, -0.61);
    const Foot seeded =
        direct({s[0] - 0.3 * n[0], s[1] - 0.3 * n[1], s[2] - 0.3 * n[2]}, 1, {0.3, -0.5});
    ASSERT_EQ(seeded.status, 0);
    EXPECT_EQ(seeded.seed, (std::array<double, 2>{0.3, -0.5}));
    EXPECT_TRUE(near(seeded.uv[0], 0.37, close));
    EXPECT_TRUE(near(seeded.uv[1], -0.61, close));
}

TEST_F(CompositeProjectionTest, BeyondTheBorderTheFootIsFlagged) {
    ASSERT_EQ(init(bowl()), 0);
    // In Q's frame (5, 0, 0) has its nearest point of the bounded surface at (1, 0), Q = (1, 0,
    // 1): P - Q = (4, 0, -1), normal (-2, 0, 1)/sqrt(5), tangential part (0.4, 0, 0.8).
    const Foot f = direct(place({5, 0, 0}));
    ASSERT_EQ(f.status, 0);
    EXPECT_TRUE(near(f.uv[0], 1.0, 1e-12));
    EXPECT_TRUE(near(f.uv[1], 0.0, 1e-12));
    EXPECT_TRUE(near(f.distance, std::sqrt(17.0), 1e-9));
    EXPECT_EQ(f.flag, 1);
    EXPECT_TRUE(near(f.residual, std::sqrt(0.8), 1e-9));
}

TEST_F(CompositeProjectionTest, CurveSamplesCarryTheirParametersAndTheBorderFlag) {
    const int32_t surface = bowl();
    // On the line (u, v) = (-0.5, 0.3) + t (0.4, -0.3), t in [0, 2], in two constituents, the
    // second reversed; then a curve that leaves the surface past u = 1.
    const std::array<double, 2> a{-0.5, 0.3}, b{0.4, -0.3};
    const int32_t inside =
        composite({0, 1, 2}, {on_surface(a, b, 0, 1, false), on_surface(a, b, 1, 2, true)});
    const V3 from = place(on_q(0.5, 0)), to = turn({4.5, 0, -0.25});
    const int32_t leaving =
        composite({0, 1}, {line({from[0], from[1], from[2]}, {to[0], to[1], to[2]})});
    const std::vector<int32_t> members{inside, leaving};
    int32_t list = 0, st = 0;
    const int32_t n = 2;
    vwrlst(&n, members.data(), &list, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(init(surface, list), 0);
    const analysis::ProjectionState s = analysis::projection_state();
    ASSERT_EQ(s.curves_ready, ready);

    const auto curve_record = [&](int32_t i) {
        std::array<int32_t, 4> r{};
        int32_t bytes = 16, status = 0;
        qgmbre(&s.curve_queue, &i, &bytes, r.data(), &status);
        EXPECT_EQ(status, 0);
        return r;
    };
    const auto sample = [&](int32_t k) {
        std::array<double, 3> tuv{};
        int32_t bytes = 24, status = 0;
        qgmbre(&s.curve_sample_queue, &k, &bytes, tuv.data(), &status);
        EXPECT_EQ(status, 0);
        return tuv;
    };
    EXPECT_EQ(curve_record(1), (std::array<int32_t, 4>{inside, 1, 21, 0}));
    EXPECT_EQ(curve_record(2), (std::array<int32_t, 4>{leaving, 22, 42, 1}));
    for (int32_t k = 1; k <= 21; ++k) {
        const double t = (k - 1) / 10.0;
        const std::array<double, 3> tuv = sample(k);
        EXPECT_TRUE(near(tuv[0], t, 1e-12)) << k;
        EXPECT_TRUE(near(tuv[1], a[0] + t * b[0], 10 * tol_[1])) << k;
        EXPECT_TRUE(near(tuv[2], a[1] + t * b[1], 10 * tol_[1])) << k;
    }
    // The leaving segment runs below the bowl from Q(0.5, 0) to (5, 0, 0), whose foot is Q(1, 0).
    EXPECT_TRUE(near(sample(22)[1], 0.5, 10 * tol_[1]));
    EXPECT_TRUE(near(sample(42)[1], 1.0, 1e-12));
    EXPECT_TRUE(near(sample(42)[2], 0.0, 1e-12));

    // A new context closes the old one's queues first.
    ASSERT_EQ(init(surface), 0);
    const analysis::ProjectionState again = analysis::projection_state();
    EXPECT_EQ(again.curves_ready, 0);
    EXPECT_EQ(again.curve_queue, 0);
    for (const int32_t old : {s.curve_queue, s.curve_sample_queue}) {
        if (old == again.sample_queue)
            continue;
        int32_t value = 0, status = 0;
        qgmuin(&old, "NBDATA", &value, &status, 6);
        EXPECT_EQ(status, 1) << old;
    }
}

TEST_F(CompositeProjectionTest, AReleaseOfTheSurfaceOrTheFlushEndsTheContext) {
    const int32_t kept = bowl();
    ASSERT_EQ(pile::push_mark("PROJECTION"), 0);
    ASSERT_EQ(init(bowl()), 0);
    ASSERT_EQ(pile::release_mark("PROJECTION"), 0);
    EXPECT_EQ(direct({0, 0, 0}).status, 23000002);

    ASSERT_EQ(init(kept), 0);
    ASSERT_EQ(pile::push_mark("PROJECTION"), 0);
    bowl();
    ASSERT_EQ(pile::release_mark("PROJECTION"), 0);
    EXPECT_EQ(direct(place(on_q(0.1, 0.2))).status, 0);
    int32_t st = -1;
    sidini(&st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(direct({0, 0, 0}).status, 23000002);
}

} // namespace
} // namespace qrk::test
