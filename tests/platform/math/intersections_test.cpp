// Intersections of a ray and a patch, a curve and a plane, two plane curves, against closed
// forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/intersections.h"

namespace {

::testing::AssertionResult near(double value, double expected, double tol) {
    const double error = std::fabs(value - expected);
    if (error <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << value << " vs " << expected << ": error/tolerance = " << error / tol;
}

using Pair = std::array<double, 2>;

void expect_pairs(const std::vector<Pair>& found, const std::vector<Pair>& expected, double tol) {
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_TRUE(near(found[k][0], expected[k][0], tol)) << "pair " << k;
        EXPECT_TRUE(near(found[k][1], expected[k][1], tol)) << "pair " << k;
    }
}

// A patch laid in 21 x 21 slots, as the ray caster's callers lay it: terms (i, j, point).
struct Patch {
    int32_t nu, nv;
    std::vector<double> block = std::vector<double>(3 * 21 * 21, 0.0);
    Patch(int32_t u, int32_t v, std::initializer_list<std::pair<Pair, std::array<double, 3>>> terms)
        : nu(u), nv(v) {
        for (const auto& [ij, point] : terms)
            for (int r = 0; r < 3; ++r)
                block[r + 3 * (static_cast<int>(ij[0]) + 21 * static_cast<int>(ij[1]))] = point[r];
    }
};

const Patch flat(2, 2, {{{1, 0}, {1, 0, 0}}, {{0, 1}, {0, 1, 0}}});
// (u, v, u^2 + v^2).
const Patch
    bowl(3, 3,
         {{{1, 0}, {1, 0, 0}}, {{0, 1}, {0, 1, 0}}, {{2, 0}, {0, 0, 1}}, {{0, 2}, {0, 0, 1}}});

struct RayResult {
    int32_t status = -99, kind = -99;
    std::vector<Pair> hits;
};

RayResult cast(const Patch& patch, std::array<double, 4> domain, std::array<double, 3> origin,
               std::array<double, 3> direction, int32_t capacity = 10) {
    const int32_t d = 3, lead = 21;
    const double prec[2] = {1e-6, 0.001};
    std::vector<double> uv(2 * capacity, -7.0);
    double work[1] = {0.0};
    int32_t count = -1;
    RayResult r;
    mjptpb(&d, &lead, &lead, patch.block.data(), &patch.nu, &patch.nv, domain.data(),
           direction.data(), origin.data(), prec, &capacity, &count, uv.data(), &r.kind, work,
           &r.status);
    for (int32_t k = 0; k < count; ++k)
        r.hits.push_back({uv[2 * k], uv[2 * k + 1]});
    return r;
}

constexpr std::array<double, 4> unit_square{0, 1, 0, 1};
constexpr std::array<double, 4> wide_square{-1, 1, -1, 1};

TEST(Mjptpb, RayThroughAPlaneAndAway) {
    const RayResult down = cast(flat, unit_square, {0.3, 0.4, 5}, {0, 0, -1});
    EXPECT_EQ(down.status, 0);
    EXPECT_EQ(down.kind, 0);
    expect_pairs(down.hits, {{0.3, 0.4}}, 1e-12);
    const RayResult up = cast(flat, unit_square, {0.3, 0.4, 5}, {0, 0, 1});
    EXPECT_EQ(up.status, 2);
    EXPECT_TRUE(up.hits.empty());
    // A point on the patch is a hit at s = 0, whichever way the ray goes.
    expect_pairs(cast(flat, unit_square, {0.6, 0.2, 0}, {0, 0, 1}).hits, {{0.6, 0.2}}, 1e-12);
}

TEST(Mjptpb, HitsOnACurvedPatchInIncreasingDistance) {
    const RayResult across = cast(bowl, wide_square, {-2, 0, 0.25}, {1, 0, 0});
    EXPECT_EQ(across.status, 0);
    expect_pairs(across.hits, {{-0.5, 0}, {0.5, 0}}, 1e-10);
    // The same line the other way round meets the far side first.
    expect_pairs(cast(bowl, wide_square, {2, 0, 0.25}, {-3, 0, 0}).hits, {{0.5, 0}, {-0.5, 0}},
                 1e-10);
    // A tilted ray from above the bowl onto S(0.1, -0.4) = (0.1, -0.4, 0.17).
    const RayResult tilted = cast(bowl, wide_square, {0.3, 0.2, 3}, {-0.2, -0.6, -2.83});
    EXPECT_EQ(tilted.status, 0);
    expect_pairs(tilted.hits, {{0.1, -0.4}}, 1e-10);
    const RayResult full = cast(bowl, wide_square, {-2, 0, 0.25}, {1, 0, 0}, 1);
    EXPECT_EQ(full.status, -3);
    expect_pairs(full.hits, {{-0.5, 0}}, 1e-10);
}

TEST(Mjptpb, DoubtfulRays) {
    // Grazing the bowl at its bottom: a tangent hit.
    const RayResult grazing = cast(bowl, wide_square, {-2, 0, 0}, {1, 0, 0});
    EXPECT_LT(grazing.status, 0);
    // Running within the plane along v = 0.5: a stretch whose ends are the domain's sides.
    const RayResult along = cast(flat, unit_square, {-1, 0.5, 0}, {1, 0, 0});
    EXPECT_EQ(along.status, -1);
    EXPECT_EQ(along.kind, 1);
    expect_pairs(along.hits, {{0, 0.5}, {1, 0.5}}, 1e-6);
}

TEST(Mjptpb, RayInATiltedPlaneIsAStretchWhereverThePlaneLies) {
    // O + uA + vB, A and B of length 1 and orthogonal: rays along the line v = 0.5, wherever O
    // puts the plane, in both senses, from outside the domain and from S(0.25, 0.5) within it.
    const std::array<double, 3> a{0.6, 0.8, 0}, b{-0.48, 0.36, 0.8};
    const auto at = [&](const std::array<double, 3>& o, double u, double v) {
        return std::array<double, 3>{o[0] + u * a[0] + v * b[0], o[1] + u * a[1] + v * b[1],
                                     o[2] + u * a[2] + v * b[2]};
    };
    const std::array<double, 3> back{-a[0], -a[1], -a[2]};
    for (const std::array<double, 3>& o :
         {std::array<double, 3>{0, 0, 0}, {1, 2, 3}, {-3, 0.5, 7}, {0.1, -4, 2}, {250, -75, 40}}) {
        SCOPED_TRACE(testing::Message() << "O = (" << o[0] << ", " << o[1] << ", " << o[2] << ")");
        const Patch plane(2, 2, {{{0, 0}, o}, {{1, 0}, a}, {{0, 1}, b}});
        const struct {
            double u0;
            std::array<double, 3> direction;
            double far;
        } rays[] = {{-0.5, a, 1}, {1.5, back, 0}, {0.25, a, 1}, {0.25, back, 0}};
        for (const auto& ray : rays) {
            SCOPED_TRACE(ray.u0);
            const RayResult r = cast(plane, unit_square, at(o, ray.u0, 0.5), ray.direction);
            EXPECT_EQ(r.status, -1);
            EXPECT_EQ(r.kind, 1);
            ASSERT_EQ(r.hits.size(), 2u);
            for (const Pair& hit : r.hits)
                EXPECT_TRUE(near(hit[1], 0.5, 1e-6));
            EXPECT_TRUE(near(r.hits.back()[0], ray.far, 1e-6));
        }
    }
}

TEST(Mjptpb, BadArgumentsGiveStatusOne) {
    EXPECT_EQ(cast(flat, unit_square, {0, 0, 1}, {0, 0, 0}).status, 1);
    EXPECT_EQ(cast(flat, {1, 0, 0, 1}, {0, 0, 1}, {0, 0, -1}).status, 1);
    const Patch too_many(22, 2, {});
    EXPECT_EQ(cast(too_many, unit_square, {0, 0, 1}, {0, 0, -1}).status, 1);
}

struct PlaneResult {
    int32_t flag = -99;
    double dmax = -1.0;
    std::vector<double> roots;
};

PlaneResult cut(std::vector<std::array<double, 3>> curve, std::array<double, 3> normal,
                std::array<double, 3> point) {
    const int32_t d = 3, n = static_cast<int32_t>(curve.size());
    std::vector<double> block;
    for (const auto& c : curve)
        block.insert(block.end(), c.begin(), c.end());
    std::vector<double> work(2 * std::max(n, 1)), roots(21, -7.0);
    const double factor = 0.5;
    int32_t count = -1;
    PlaneResult r;
    pcvint(&d, &n, block.data(), normal.data(), point.data(), work.data(), &factor, &r.dmax, &count,
           roots.data(), &r.flag);
    r.roots.assign(roots.begin(), roots.begin() + count);
    return r;
}

void expect_roots(const PlaneResult& r, const std::vector<double>& expected, double tol) {
    EXPECT_EQ(r.flag, 0);
    ASSERT_EQ(r.roots.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_TRUE(near(r.roots[k], expected[k], tol)) << "root " << k;
}

TEST(Pcvint, RootsAndLargestDistance) {
    const PlaneResult segment = cut({{0, 0, -1}, {0, 0, 2}}, {0, 0, 1}, {0, 0, 0});
    expect_roots(segment, {0.5}, 1e-14);
    EXPECT_TRUE(near(segment.dmax, 1.0, 1e-14));
    // (t, 0, (t - 0.2)(t - 0.5)(t - 0.9)): its largest distance 0.09 is at t = 0.
    const PlaneResult cubic =
        cut({{0, 0, -0.09}, {1, 0, 0.73}, {0, 0, -1.6}, {0, 0, 1}}, {0, 0, 1}, {5, -3, 0});
    expect_roots(cubic, {0.2, 0.5, 0.9}, 1e-13);
    EXPECT_TRUE(near(cubic.dmax, 0.09, 1e-14));
    // The diagonal against the tilted plane x + y + z = 1, given by an unnormalised normal.
    const PlaneResult tilted = cut({{0, 0, 0}, {1, 1, 1}}, {2, 2, 2}, {1, 0, 0});
    expect_roots(tilted, {1.0 / 3.0}, 1e-14);
    EXPECT_TRUE(near(tilted.dmax, 2.0 / std::sqrt(3.0), 1e-14));
}

TEST(Pcvint, TenRootsOfADegreeTenCurve) {
    // z = prod (t - r_k), r_k = 0.05, 0.15, ..., 0.95: the curve (t, 0.6 z, 0.8 z) lies at the
    // signed distance z from the tilted plane of normal (0, 0.6, 0.8) through (3, 0, 0).
    std::vector<double> z{1.0};
    std::vector<double> expected;
    for (int k = 0; k < 10; ++k) {
        const double r = 0.05 + 0.1 * k;
        expected.push_back(r);
        std::vector<double> next(z.size() + 1, 0.0);
        for (std::size_t i = 0; i < z.size(); ++i) {
            next[i + 1] += z[i];
            next[i] -= r * z[i];
        }
        z = next;
    }
    std::vector<std::array<double, 3>> curve;
    for (std::size_t i = 0; i < z.size(); ++i)
        curve.push_back({i == 1 ? 1.0 : 0.0, 0.6 * z[i], 0.8 * z[i]});
    // |p'| is about 3e-6 at the middle roots and p's rounding about 1e-15: 1e-9 is the
    // conditioning of these roots.
    expect_roots(cut(curve, {0, 0.6, 0.8}, {3, 0, 0}), expected, 1e-9);
}

TEST(Pcvint, RootsJustBeyondTheEndsAreKeptWithinTheBand) {
    // The band is 1000 meps1 = 1e-5 at the default context, beyond the callers' 10 meps1.
    expect_roots(cut({{0, 0, -(1 + 5e-8)}, {0, 0, 1}}, {0, 0, 1}, {0, 0, 0}), {1 + 5e-8}, 1e-15);
    expect_roots(cut({{0, 0, 5e-8}, {0, 0, 1}}, {0, 0, 1}, {0, 0, 0}), {-5e-8}, 1e-15);
    expect_roots(cut({{0, 0, -(1 + 5e-7)}, {0, 0, 1}}, {0, 0, 1}, {0, 0, 0}), {1 + 5e-7}, 1e-15);
    expect_roots(cut({{0, 0, 5e-6}, {0, 0, 1}}, {0, 0, 1}, {0, 0, 0}), {-5e-6}, 1e-15);
    expect_roots(cut({{0, 0, -(1 + 5e-5)}, {0, 0, 1}}, {0, 0, 1}, {0, 0, 0}), {}, 0.0);
}

TEST(Pcvint, TangentCurveGivesItsContactOnce) {
    // (t, 0, (t - c)^2) touches z = 0 at t = c; the same touch seen by the tilted plane of
    // normal (0, 0.6, 0.8), and a miss by 1e-12, within the tolerance.
    for (int k = 1; k <= 9; ++k) {
        const double c = 0.1 * k;
        SCOPED_TRACE(c);
        const std::array<double, 3> d0{0, 0.6 * c * c, 0.8 * c * c}, d1{1, -1.2 * c, -1.6 * c};
        const std::array<double, 3> d2{0, 0.6, 0.8};
        expect_roots(cut({{0, 0, c * c}, {1, 0, -2 * c}, {0, 0, 1}}, {0, 0, 1}, {0, 0, 0}), {c},
                     1e-9);
        expect_roots(cut({d0, d1, d2}, {0, 0.6, 0.8}, {3, 0, 0}), {c}, 1e-9);
        expect_roots(cut({{0, 0, c * c + 1e-12}, {1, 0, -2 * c}, {0, 0, 1}}, {0, 0, 1}, {0, 0, 0}),
                     {c}, 1e-9);
    }
}

TEST(Pcvint, CurveInThePlaneAndBadArguments) {
    const PlaneResult lying = cut({{0, 1, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 3}, {4, 4, 0});
    EXPECT_EQ(lying.flag, 1);
    EXPECT_TRUE(lying.roots.empty());
    EXPECT_TRUE(near(lying.dmax, 0.0, 1e-15));

    qrk::db::clear_message_trace();
    const PlaneResult null_normal = cut({{0, 0, -1}, {0, 0, 2}}, {0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(null_normal.flag, -1);
    EXPECT_TRUE(null_normal.roots.empty());
    const auto trace = qrk::db::message_trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().name, "PCVINT");
    EXPECT_EQ(trace.back().status, 1);
    EXPECT_EQ(cut(std::vector<std::array<double, 3>>(22, {1, 0, 0}), {1, 0, 0}, {0, 0, 0}).flag,
              -1);
    EXPECT_EQ(cut({}, {1, 0, 0}, {0, 0, 0}).flag, -1);
}

struct CurvesResult {
    int32_t status = -99;
    std::vector<Pair> pairs;
};

CurvesResult cross(const std::vector<double>& c1, Pair t, const std::vector<double>& c2, Pair s,
                   int32_t capacity = 10, int32_t option = 1, int32_t d = 2) {
    const int32_t n1 = static_cast<int32_t>(c1.size() / 2),
                  n2 = static_cast<int32_t>(c2.size() / 2);
    std::vector<double> pairs(2 * capacity, -7.0);
    int32_t count = -1;
    CurvesResult r;
    umcvcv(&d, &n1, c1.data(), &t[0], &t[1], &n2, c2.data(), &s[0], &s[1], &option, &capacity,
           &count, pairs.data(), &r.status);
    for (int32_t k = 0; k < count; ++k)
        r.pairs.push_back({pairs[2 * k], pairs[2 * k + 1]});
    return r;
}

// (2t - 1, (2t - 1)^2) and the line y = 0.25, (2s - 1, 0.25).
const std::vector<double> parabola{-1, 1, 2, -4, 0, 4};
const std::vector<double> chord{-1, 0.25, 2, 0};

TEST(Umcvcv, CrossingsOfCurvedAndStraightCurves) {
    const CurvesResult two = cross(parabola, {0, 1}, chord, {0, 1});
    EXPECT_EQ(two.status, 0);
    expect_pairs(two.pairs, {{0.25, 0.25}, {0.75, 0.75}}, 1e-12);
    // The diagonal over [2, 3] against (s, s^2) over [-1, 2]: crossings at both ends of the
    // diagonal's interval.
    expect_pairs(cross({-2, -2, 1, 1}, {2, 3}, {0, 0, 1, 0, 0, 1}, {-1, 2}).pairs, {{2, 0}, {3, 1}},
                 1e-12);
    // Tangent: the parabola touches y = 0 at its bottom, once.
    const CurvesResult touch = cross({-1, 0, 2, 0}, {0, 1}, parabola, {0, 1});
    EXPECT_EQ(touch.status, 0);
    expect_pairs(touch.pairs, {{0.5, 0.5}}, 1e-6);
}

TEST(Umcvcv, TangencyGivesItsContactOnce) {
    // (t, (t - c)^2) touches the line (s, 0) at t = s = c; for a few c the line also over
    // [-1, 2] and given first.
    for (int k = 1; k <= 9; ++k) {
        const double c = 0.1 * k;
        SCOPED_TRACE(c);
        const std::vector<double> touching{0, c * c, 1, -2 * c, 0, 1}, line{0, 0, 1, 0};
        const CurvesResult r = cross(touching, {0, 1}, line, {0, 1});
        EXPECT_EQ(r.status, 0);
        expect_pairs(r.pairs, {{c, c}}, 1e-9);
        if (k % 3 == 0) {
            expect_pairs(cross(touching, {0, 1}, line, {-1, 2}).pairs, {{c, c}}, 1e-9);
            expect_pairs(cross(line, {-1, 2}, touching, {0, 1}).pairs, {{c, c}}, 1e-9);
        }
    }
}

TEST(Umcvcv, NoneFullListAndBadArguments) {
    const CurvesResult none = cross(parabola, {0, 1}, {-1, 2, 2, 0}, {0, 1});
    EXPECT_EQ(none.status, -1);
    EXPECT_TRUE(none.pairs.empty());
    const CurvesResult full = cross(parabola, {0, 1}, chord, {0, 1}, 1);
    EXPECT_EQ(full.status, 1);
    expect_pairs(full.pairs, {{0.25, 0.25}}, 1e-12);
    EXPECT_EQ(cross(parabola, {0, 1}, chord, {0, 1}, 10, 0).status, 2);
    EXPECT_EQ(cross(parabola, {0, 1}, chord, {0, 1}, 10, 1, 3).status, 2);
    EXPECT_EQ(cross(parabola, {1, 0}, chord, {0, 1}).status, 2);
}

TEST(Umcvcv, OverlapIsGivenByItsEnds) {
    // (t, 0) and (0.5 + s, 0) share x in [0.5, 1].
    expect_pairs(cross({0, 0, 1, 0}, {0, 1}, {0.5, 0, 1, 0}, {0, 1}).pairs, {{0.5, 0}, {1, 0.5}},
                 1e-7);
    // (t, t^2) over [0, 1] and (2s, 4s^2) over [0.25, 1] share the arc x in [0.5, 1].
    const CurvesResult arc = cross({0, 0, 1, 0, 0, 1}, {0, 1}, {0, 0, 2, 0, 0, 4}, {0.25, 1});
    EXPECT_EQ(arc.status, 0);
    expect_pairs(arc.pairs, {{0.5, 0.25}, {1, 0.5}}, 1e-7);
}

} // namespace
