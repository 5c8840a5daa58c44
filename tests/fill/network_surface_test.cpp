// The fill's network surface from two pairs' curves of boundary data, built by hand here from
// the exact data of a known surface.
#include "fill/network_surface.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "eval/dispatch.h"
#include "fill_fixture.h"
#include "pile/kernel.h"
#include "platform/database/scratch.h"

namespace qrk::test {
namespace {

using Vec = std::array<double, 3>;

// The fill S(U, V) = B(0.25 + 0.5 U, 0.25 + 0.5 V) over the hole H = [0.25, 0.75]^2 of B.
Vec partial_s(double U, double V, int i, int j) {
    Vec p = partial_b(0.25 + 0.5 * U, 0.25 + 0.5 * V, i, j);
    for (double& x : p)
        x *= std::pow(0.5, i + j);
    return p;
}

// A side's group: side s (0 or 1) of pair q (0 the first, along V; 1 the second, along U), cross
// order k, at the pair's parameter t; cross derivatives point into the fill.
using Data = std::function<Vec(int q, int s, int k, double t)>;

Vec exact(int q, int s, int k, double t) {
    const double sign = s == 1 && k % 2 == 1 ? -1.0 : 1.0;
    Vec p = q == 0 ? partial_s(s, t, k, 0) : partial_s(t, s, 0, k);
    for (double& x : p)
        x *= sign;
    return p;
}

class NetworkSurfaceTest : public FillTest {
  protected:
    // Pair q's curve over the breaks, each piece over [c, d]: the groups of its sides of orders
    // o0, o1, fitted exactly as quadratics of the piece's own parameter.
    int32_t pair_curve(int q, std::array<int32_t, 2> o, const std::vector<double>& breaks, double c,
                       double d, const Data& data = exact) {
        const int32_t dim = 3 * (o[0] + o[1] + 2);
        std::vector<int32_t> pieces;
        const double mid = 0.5 * (c + d), h = 0.5 * (d - c);
        for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
            const auto at = [&](double w) {
                return breaks[i] + (w - c) * (breaks[i + 1] - breaks[i]) / (d - c);
            };
            std::vector<double> coefficients(static_cast<std::size_t>(3 * dim), 0.0);
            int g = 0;
            for (int s = 0; s < 2; ++s)
                for (int k = 0; k <= o[static_cast<std::size_t>(s)]; ++k, ++g) {
                    const Vec f0 = data(q, s, k, at(c)), f1 = data(q, s, k, at(mid)),
                              f2 = data(q, s, k, at(d));
                    for (int r = 0; r < 3; ++r) {
                        // f = f1 + B t + C t^2 with t = (w - mid) / h, expanded in w.
                        const double B = 0.5 * (f2[r] - f0[r]),
                                     C = 0.5 * (f2[r] - 2 * f1[r] + f0[r]);
                        coefficients[3 * g + r] = f1[r] - B * mid / h + C * mid * mid / (h * h);
                        coefficients[dim + 3 * g + r] = B / h - 2 * C * mid / (h * h);
                        coefficients[2 * dim + 3 * g + r] = C / (h * h);
                    }
                }
            pieces.push_back(curve(dim, coefficients, c, d));
        }
        return composite(breaks, pieces);
    }
    struct Result {
        int32_t status = -1, surface = 0, bounds = 0;
    };
    Result run(std::array<int32_t, 4> orders, int32_t first, int32_t first_errors, int32_t second,
               int32_t second_errors) {
        Result r;
        const int32_t a[2] = {first_errors, 0}, b[2] = {second_errors, 0};
        mregcn(orders.data(), &first, a, &second, b, &r.surface, &r.bounds, &r.status);
        return r;
    }
    // An error list of zeros for a pair's groups and pieces.
    int32_t zero_errors(std::array<int32_t, 2> o, int pieces) {
        return parameters(
            std::vector<double>(static_cast<std::size_t>((o[0] + o[1] + 2) * pieces), 0.0));
    }
    void expect_surface(int32_t sca, double tolerance, const char* what) {
        for (int a = 0; a <= 6; ++a)
            for (int b = 0; b <= 6; ++b) {
                const double U = a / 6.0, V = b / 6.0;
                const Vec p = at(sca, U, V), e = partial_s(U, V, 0, 0);
                for (int r = 0; r < 3; ++r)
                    EXPECT_TRUE(near(p[r], e[r], tolerance)) << what << " at " << U << ", " << V;
            }
    }
    int32_t lists(int32_t sca, const char* key) { return integer(sca, key); }
};

const std::vector<double> v_breaks{0.0, 0.4, 1.0};
const std::vector<double> u_breaks{0.0, 0.3, 0.7, 1.0};

TEST_F(NetworkSurfaceTest, PairCurvesOfExactDataGiveTheSurfaceBack) {
    const std::array<std::array<int32_t, 4>, 5> cases{
        {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {2, 1, 0, 2}, {2, 1, 1, -1}}};
    for (const auto& o : cases) {
        const std::array<int32_t, 2> oa{o[0], o[1]}, ob{o[2], o[3]};
        // The first pair's pieces over [1, 3], the second's over [-1, 1].
        const int32_t first = pair_curve(0, oa, v_breaks, 1.0, 3.0);
        const int32_t second = pair_curve(1, ob, u_breaks, -1.0, 1.0);
        const Result r = run(o, first, zero_errors(oa, 2), second, zero_errors(ob, 3));
        ASSERT_EQ(r.status, 0) << o[0] << o[1] << o[2] << o[3];
        EXPECT_EQ(list_values(lists(r.surface, "IDEN_LPRU")), u_breaks);
        EXPECT_EQ(list_values(lists(r.surface, "IDEN_LPRV")), v_breaks);
        expect_surface(r.surface, 1e-12, "exact data");
        // The first cross derivative on each side that gives it.
        for (int side = 1; side <= 4; ++side) {
            if (o[static_cast<std::size_t>(side - 1)] < 1)
                continue;
            const double across = side % 2 == 1 ? 0.0 : 1.0;
            const int i = side <= 2 ? 1 : 0;
            for (int b = 0; b <= 4; ++b) {
                const double t = b / 4.0, U = side <= 2 ? across : t, V = side <= 2 ? t : across;
                const Vec d = at(r.surface, U, V, i, 1 - i), e = partial_s(U, V, i, 1 - i);
                for (int k = 0; k < 3; ++k)
                    EXPECT_TRUE(near(d[k], e[k], 1e-11)) << "side " << side << " at " << t;
            }
        }
        EXPECT_EQ(list_values(r.bounds), std::vector<double>(6, 0.0));
    }
}

TEST_F(NetworkSurfaceTest, FirstPairAloneSpansTheUnitIntervalInU) {
    const std::array<int32_t, 2> oa{1, 1};
    const int32_t first = pair_curve(0, oa, v_breaks, 0.0, 1.0);
    // A second curve that disagrees everywhere is not looked at: its sides have no order.
    const int32_t second =
        pair_curve(1, {0, 0}, u_breaks, 0.0, 1.0, [](int q, int s, int k, double t) {
            Vec p = exact(q, s, k, t);
            p[2] += 1.0;
            return p;
        });
    const Result r = run({1, 1, -1, -1}, first, zero_errors(oa, 2), second, zero_errors({0, 0}, 3));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(list_values(lists(r.surface, "IDEN_LPRU")), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(list_values(lists(r.surface, "IDEN_LPRV")), v_breaks);
    EXPECT_EQ(curves_of(lists(r.surface, "IDEN_ASSO")).size(), 2u);
    expect_surface(r.surface, 1e-12, "first pair alone");
    EXPECT_EQ(list_values(r.bounds).size(), 2u);
}

TEST_F(NetworkSurfaceTest, CornerCheckComparesThePairsInward) {
    const auto moved = [](int side, int k, double dz) {
        return [=](int q, int s, int kk, double t) {
            Vec p = exact(q, s, kk, t);
            if (2 * q + s + 1 == side && kk == k)
                p[2] += dz;
            return p;
        };
    };
    const auto flipped = [](int side) {
        return [=](int q, int s, int k, double t) {
            Vec p = exact(q, s, k, t);
            if (2 * q + s + 1 == side && k == 1)
                for (double& x : p)
                    x = -x;
            return p;
        };
    };
    const struct {
        const char* what;
        Data data;
        int32_t status;
    } cases[] = {
        {"position of side 3 off by 0.02", moved(3, 0, 0.02), 4},
        {"position of side 3 off by 0.005", moved(3, 0, 0.005), 0},
        {"position of side 2 off by 0.02", moved(2, 0, 0.02), 4},
        // Outward cross data at the curves' ends no longer match the other pair's tangents.
        {"side 4's cross derivative outward", flipped(4), 4},
        {"side 2's cross derivative outward", flipped(2), 4},
        {"side 1's cross derivative off by 0.005", moved(1, 1, 0.005), 0},
    };
    const std::array<int32_t, 2> o{1, 1};
    for (const auto& c : cases) {
        const int32_t first = pair_curve(0, o, v_breaks, 0.0, 1.0, c.data);
        const int32_t second = pair_curve(1, o, u_breaks, 0.0, 1.0, c.data);
        const Result r = run({1, 1, 1, 1}, first, zero_errors(o, 2), second, zero_errors(o, 3));
        EXPECT_EQ(r.status, c.status) << c.what;
        if (c.status != 0) {
            EXPECT_EQ(r.surface, 0) << c.what;
            EXPECT_TRUE(trace_holds("MREGCN", c.status)) << c.what;
        }
    }
}

TEST_F(NetworkSurfaceTest, PatchesRunUFastestAndBoundsVFastest) {
    const std::array<int32_t, 2> o{1, 1};
    const int32_t first = pair_curve(0, o, v_breaks, 0.0, 2.0);
    const int32_t second = pair_curve(1, o, u_breaks, 0.0, 1.0);
    // Groups: side a position, side a cross, side b position, side b cross, per piece.
    const double e1 = 0.003, e2 = 0.002;
    std::vector<double> errors_a(8, 0.0), errors_b(12, 0.0);
    errors_a[4 + 0] = e1; // side 1's position on V piece 2
    errors_b[8 + 2] = e2; // side 4's position on U piece 3
    const Result r = run({1, 1, 1, 1}, first, parameters(errors_a), second, parameters(errors_b));
    ASSERT_EQ(r.status, 0);
    const int32_t lca = lists(r.surface, "IDEN_ASSO");
    EXPECT_EQ(integer(lca, "GRILLE__U"), 3);
    EXPECT_EQ(integer(lca, "GRILLE__V"), 2);
    const std::vector<int32_t> patches = curves_of(lca);
    ASSERT_EQ(patches.size(), 6u);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            // The patch's own centre against S at the centre of U piece j and V piece i.
            const int32_t car = patches[static_cast<std::size_t>(3 * i + j)];
            const Vec e = partial_s(0.5 * (u_breaks[j] + u_breaks[j + 1]),
                                    0.5 * (v_breaks[i] + v_breaks[i + 1]), 0, 0);
            const Vec c = at(car, 0.5, 1.0);
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(near(c[k], e[k], 1e-12)) << i << " " << j;
        }
    // The largest Hermite function h(x) = 1 - 3x^2 + 2x^3 of each piece times its error: side 1's
    // on U pieces starting at 0, 0.3 and 0.7; side 4's on V pieces ending at 0.4 and 1.
    const auto h = [](double x) { return 1 - 3 * x * x + 2 * x * x * x; };
    const std::vector<double> expected{0.0, e1, 0.0, h(0.3) * e1, h(0.6) * e2, h(0.7) * e1 + e2};
    const std::vector<double> bounds = list_values(r.bounds);
    ASSERT_EQ(bounds.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_TRUE(near(bounds[k], expected[k], 1e-12)) << k;
}

TEST_F(NetworkSurfaceTest, TracesFromLevelThreeAndReportsEveryExit) {
    const std::array<int32_t, 2> o{0, 0};
    const int32_t first = pair_curve(0, o, v_breaks, 0.0, 1.0);
    for (const int32_t level : {2, 3}) {
        wmdibb(&level);
        out_.str("");
        db::clear_message_trace();
        const Result r = run({0, 0, -1, -1}, first, zero_errors(o, 2), 0, 0);
        const int32_t off = 0;
        wmdibb(&off);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(trace_holds("MREGCN", 0)) << level;
        EXPECT_EQ(out_.str().find("Entree dans MREGCN") != std::string::npos, level == 3)
            << out_.str();
        EXPECT_EQ(out_.str().find("Sortie de MREGCN") != std::string::npos, level == 3);
    }
}

TEST_F(NetworkSurfaceTest, RefusesWhatItCannotBuild) {
    const std::array<int32_t, 2> o{0, 0};
    const int32_t first = pair_curve(0, o, v_breaks, 0.0, 1.0);
    const int32_t second = pair_curve(1, o, u_breaks, 0.0, 1.0);
    const int32_t ea = zero_errors(o, 2), eb = zero_errors(o, 3);
    // Two pieces on a list of four parameters.
    const int32_t long_list = composite({0.0, 0.3, 0.6, 1.0}, curves_of(first));
    const int32_t reversed = composite(
        v_breaks, {curves_of(first)[0], curve(6, std::vector<double>(6, 0.0), 0.0, 1.0, -1)});
    const int32_t other_interval =
        composite(v_breaks, {curves_of(first)[0], curve(6, std::vector<double>(6, 0.0), 0.0, 2.0)});
    const struct {
        const char* what;
        std::array<int32_t, 4> orders;
        int32_t first, first_errors, second;
        int32_t status;
    } cases[] = {
        {"no constituent", {0, 0, 0, 0}, 0, ea, 0, 1},
        {"an order of 3", {0, 3, 0, 0}, first, ea, second, 1},
        {"an order of -2", {0, 0, -2, 0}, first, ea, second, 1},
        {"three sides without order", {0, -1, -1, -1}, first, ea, 0, 1},
        {"a list longer than the pieces plus one", {0, 0, -1, -1}, long_list, ea, 0, 1},
        {"a curve of another dimension", {1, 0, 0, 0}, first, ea, second, 1},
        {"a reversed piece", {0, 0, 0, 0}, reversed, ea, second, 1},
        {"a piece on another interval", {0, 0, 0, 0}, other_interval, ea, second, 1},
        {"an error list too short", {0, 0, 0, 0}, first, parameters({0.0}), second, 2},
        {"a present pair without its curve", {0, 0, 0, 0}, 0, ea, second, 2},
    };
    for (const auto& c : cases) {
        const Result r = run(c.orders, c.first, c.first_errors, c.second, eb);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.surface, 0) << c.what;
        EXPECT_EQ(r.bounds, 0) << c.what;
    }
    {
        // Constituents enough for more patches than any grid holds.
        const std::vector<int32_t> many(16385, curves_of(first)[0]);
        const Result r = run({0, 0, -1, -1}, composite({0.0, 1.0}, many), ea, 0, 0);
        EXPECT_EQ(r.status, 5);
    }
    {
        db::set_memory_cap(db::bytes_in_use());
        const Result r = run({0, 0, 0, 0}, first, ea, second, eb);
        db::set_memory_cap(0);
        EXPECT_EQ(r.status, 5);
        EXPECT_EQ(r.surface, 0);
    }
    {
        const ThrowingScratch throwing;
        const Result r = run({0, 0, 0, 0}, first, ea, second, eb);
        EXPECT_EQ(r.status, 5);
        EXPECT_GE(throwing.stopped(), 1);
    }
}

} // namespace
} // namespace qrk::test
