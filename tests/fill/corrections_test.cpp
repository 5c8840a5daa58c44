// Correction curves of a side, their measured sizes, and the corner deviation test.
#include "fill/corrections.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "eval/dispatch.h"
#include "fill_fixture.h"
#include "platform/math/boxes.h"
#include "platform/math/reexpress.h"

namespace qrk::test {
namespace {

using Vec = std::array<double, 3>;

class CorrectionsTest : public FillTest {
  protected:
    // End data: the start block's vectors, then the end block's (orders 0 to 4 each).
    static std::array<double, 30> ends(std::initializer_list<Vec> start,
                                       std::initializer_list<Vec> end) {
        std::array<double, 30> d{};
        int32_t j = 0;
        for (const Vec& v : start) {
            std::copy(v.begin(), v.end(), d.begin() + 3 * j++);
        }
        j = 5;
        for (const Vec& v : end) {
            std::copy(v.begin(), v.end(), d.begin() + 3 * j++);
        }
        return d;
    }
    Vec at(int32_t curve, double t, int32_t order) {
        std::array<double, 18> out{};
        const double tol = 1e-12;
        const int32_t selector = 0;
        int32_t st = 0;
        spomg1(&curve, &t, &tol, &order, &selector, out.data(), &st);
        EXPECT_EQ(st, 0);
        return {out[0], out[1], out[2]};
    }
    // The equation of a correction curve's only constituent.
    std::vector<double> coefficients(int32_t curve) {
        const int32_t crb = curves_of(curve)[0];
        int32_t d = 0, n = 0;
        std::vector<double> c(3 * 21);
        int32_t st = 0;
        vrdecb(&crb, &d, &n, c.data(), &st);
        EXPECT_EQ(st, 0);
        c.resize(static_cast<std::size_t>(d * n));
        return c;
    }
    // The side (t, t^2) on P over [0, 2], side 1 with target range [0, 1].
    int32_t parabola_side(const Vec& direction) {
        const int32_t c =
            on_support({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1}, plane_p(), 0.0, 2.0);
        const int32_t side = composite({0.0, 2.0}, {c});
        set_side(1, side, 2, direction, direction, {0.0, 2.0}, law({2.0}));
        set_target_ranges({0.0, 1.0}, {0.0, 1.0});
        return side;
    }
};

void expect_vec(const Vec& v, const Vec& expected, double tol, const char* what) {
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(near(v[r], expected[r], tol)) << what << " " << r;
}

TEST_F(CorrectionsTest, HermiteCurveOfItsEndData) {
    const std::array<double, 30> data = ends({{1, 2, 3}, {0.5, -1, 2}}, {{-1, 0, 4}, {1, 1, -1}});
    const double range[2] = {0.5, 2.5};
    const int32_t e = 3, orders[2] = {1, 1};
    for (const int32_t k : {0, 2}) {
        int32_t curve = 0, st = -1;
        vrgdbh(&e, orders, range, data.data(), &k, &curve, &st);
        ASSERT_EQ(st, 0);
        const std::vector<double> c = coefficients(curve);
        EXPECT_EQ(c.size(), static_cast<std::size_t>(3 * (4 + k)));
        // The polygon's round trip costs a digit.
        const double tol = k == 0 ? 1e-14 : 1e-13;
        expect_vec(at(curve, 0.5, 0), {1, 2, 3}, tol, "start");
        expect_vec(at(curve, 0.5, 1), {0.5, -1, 2}, tol, "start tangent");
        expect_vec(at(curve, 2.5, 0), {-1, 0, 4}, tol, "end");
        expect_vec(at(curve, 2.5, 1), {1, 1, -1}, tol, "end tangent");
        if (k == 0)
            continue;
        // The polygon over [c, d]: the two points after the first two are zero.
        const int32_t d = 3, n = 6;
        std::vector<double> unit(c.size()), poles(c.size());
        marc41(&d, &d, &n, c.data(), &range[0], &range[1], unit.data(), &st);
        ASSERT_EQ(st, 0);
        cpolyg(&d, &d, &n, unit.data(), poles.data(), &st);
        ASSERT_EQ(st, 0);
        for (int32_t i = 6; i < 12; ++i)
            EXPECT_TRUE(near(poles[i], 0.0, 1e-13)) << i;
    }
    const int32_t k = 18;
    int32_t curve = 0, st = -1;
    vrgdbh(&e, orders, range, data.data(), &k, &curve, &st);
    EXPECT_EQ(st, 2);
    const int32_t negative = -1;
    vrgdbh(&e, orders, range, data.data(), &negative, &curve, &st);
    EXPECT_EQ(st, 2);
}

TEST_F(CorrectionsTest, CorrectionSetsOfTwentyCoefficients) {
    const int32_t side = parabola_side({0, 1, 0});
    const int32_t e = 3, n = 2, k = -1, measure = 0;
    // The position prescribed only in value at the start.
    const int32_t orders[6] = {0, 1, 1, 1, 2, 2};
    std::array<double, 90> data{};
    const std::array<double, 30> position = ends({{0, 0, 1}}, {{0, 0, 2}, {0, 0, 1}});
    const std::array<double, 30> cross =
        ends({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 0}});
    std::copy(position.begin(), position.end(), data.begin());
    std::copy(cross.begin(), cross.end(), data.begin() + 30);
    std::copy(cross.begin(), cross.end(), data.begin() + 60);
    const double range[2] = {0.0, 1.0}, thresholds[3] = {0, 0, 0};
    int32_t labels[3] = {}, exceeding[3] = {}, st = -1;
    double sizes[3] = {}, worst[3] = {};
    vrgdbo(&e, &side, &n, orders, range, data.data(), thresholds, &measure, &k, labels, sizes,
           exceeding, worst, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(coefficients(labels[0]).size(), 3u * 21);
    EXPECT_EQ(coefficients(labels[1]).size(), 3u * 20);
    EXPECT_EQ(coefficients(labels[2]).size(), 3u * 20);
    expect_vec(at(labels[0], 0.0, 1), {0, 0, 0}, 1e-12, "flat start");
    expect_vec(at(labels[0], 0.0, 0), {0, 0, 1}, 1e-12, "start");
    expect_vec(at(labels[0], 1.0, 1), {0, 0, 1}, 1e-10, "end tangent");
    expect_vec(at(labels[2], 1.0, 1), {1, 0, 0}, 1e-10, "cross end tangent");
    // No curve where b(i) < 0; none at all beyond an extra degree of 20.
    const int32_t without[6] = {1, 1, 1, -1, 1, 1}, big = 21;
    vrgdbo(&e, &side, &n, without, range, data.data(), thresholds, &measure, &k, labels, sizes,
           exceeding, worst, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(labels[1], 0);
    EXPECT_NE(labels[2], 0);
    vrgdbo(&e, &side, &n, without, range, data.data(), thresholds, &measure, &big, labels, sizes,
           exceeding, worst, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(labels[0], 0);
}

TEST_F(CorrectionsTest, SizesAreMeasuredAtTheirLargestDistanceRelativeToTheSide) {
    // Curves z = 4 t (1 - t) over [0, 1]: height 1 at t = 0.5, where the side is at (1, 1, 0)
    // with T = (2, 4, 0) and C = (0, 2, 0), h = 4 / sqrt(20).
    const int32_t side = parabola_side({0, 1, 0});
    const std::array<double, 30> bump = ends({{0, 0, 0}, {0, 0, 4}}, {{0, 0, 0}, {0, 0, -4}});
    std::array<double, 60> data{};
    std::copy(bump.begin(), bump.end(), data.begin());
    std::copy(bump.begin(), bump.end(), data.begin() + 30);
    const int32_t e = 3, n = 1, k = 0, measure = 1, orders[4] = {1, 1, 1, 1};
    const double range[2] = {0.0, 1.0};
    int32_t labels[2] = {}, exceeding[3] = {}, st = -1;
    double sizes[2] = {}, worst[3] = {};
    const double low[2] = {0.5, 0.5};
    vrgdbo(&e, &side, &n, orders, range, data.data(), low, &measure, &k, labels, sizes, exceeding,
           worst, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(sizes[0], 1.0, 1e-12));
    EXPECT_TRUE(near(sizes[1], std::sqrt(20.0) / 4, 1e-9));
    EXPECT_EQ(exceeding[0], 0);
    EXPECT_EQ(exceeding[1], 1);
    EXPECT_EQ(exceeding[2], -1);
    expect_vec({worst[0], worst[1], worst[2]}, {1, 1, 0}, 1e-5, "worst point");
    // Below their thresholds: nothing exceeds, the worst point stays zero.
    const double high[2] = {2.0, 2.0};
    vrgdbo(&e, &side, &n, orders, range, data.data(), high, &measure, &k, labels, sizes, exceeding,
           worst, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(exceeding[0], -1);
    EXPECT_EQ(exceeding[1], -1);
    expect_vec({worst[0], worst[1], worst[2]}, {0, 0, 0}, 0.0, "no worst point");
    // A cross derivative along the side's tangent there: the size is kept, finite.
    const int32_t along = parabola_side({1, 2, 0});
    vrgdbo(&e, &along, &n, orders, range, data.data(), low, &measure, &k, labels, sizes, exceeding,
           worst, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(sizes[1], 1.0, 1e-12));
    EXPECT_EQ(exceeding[1], 1);
}

TEST_F(CorrectionsTest, CornerDiscrepanciesAgainstTheSidesTolerances) {
    // Two sides along x on P at the corner parameter 0.5: C = (0, 2, 0), h = 2.
    const int32_t p = plane_p();
    const int32_t a =
        composite({0.0, 1.0}, {on_support({0, 0, 0, 1, 0, 0}, {0, 0, 1, 0}, p, 0, 1)});
    const int32_t b =
        composite({0.0, 1.0}, {on_support({0, 1, 0, 1, 0, 0}, {0, 1, 1, 0}, p, 0, 1)});
    set_side(1, a, 1, {0, 1, 0}, {0, 1, 0}, {0.0, 1.0}, law({2.0}));
    set_side(2, b, 2, {0, 1, 0}, {0, 1, 0}, {0.0, 1.0}, law({2.0}));
    const int32_t sides[2] = {a, b}, orders[2] = {1, 2};
    const double parameters[2] = {0.5, 0.5};
    const double tolerances[6] = {0.001, 0.001, 0.001, 0.001, 0.001, 0.001};
    std::array<double, 90> tables{};
    double excess[6];
    int32_t flag = -1, st = -1;
    tables[1] = 0.0005;
    tables[15 + 2] = -0.0009;
    vrgtst(sides, orders, tables.data(), parameters, tolerances, excess, &flag, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(flag, 0);
    for (double v : excess)
        EXPECT_EQ(v, 0.0);
    // Side 1: a position component above gives its value; side 2: the first and second cross
    // orders divided by h and h^2.
    tables[2] = -0.003;
    tables[45 + 15] = 0.01;
    tables[45 + 30 + 1] = 0.02;
    vrgtst(sides, orders, tables.data(), parameters, tolerances, excess, &flag, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(flag, 1);
    const double expected[6] = {0.003, 0.0, 0.0, 0.0, 0.005, 0.005};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(near(excess[i], expected[i], 1e-15)) << i;
    // A cross derivative along the tangent: h = 0, the excess kept raw and finite.
    fill::boundary_context().start_directions[1] = {1, 0, 0};
    fill::boundary_context().end_directions[1] = {1, 0, 0};
    vrgtst(sides, orders, tables.data(), parameters, tolerances, excess, &flag, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(excess[4], 0.01);
    EXPECT_EQ(excess[5], 0.02);
    // At debug level 2 only the entry is traced.
    int32_t level = 2;
    const int32_t set_level = 2;
    acinit(&set_level, &level);
    vrgtst(sides, orders, tables.data(), parameters, tolerances, excess, &flag, &st);
    level = 0;
    acinit(&set_level, &level);
    EXPECT_NE(out_.str().find("Entree dans VRGTST"), std::string::npos) << out_.str();
    EXPECT_EQ(out_.str().find("Sortie de VRGTST"), std::string::npos) << out_.str();
    // A failure is not reported to the message service.
    db::clear_message_trace();
    const int32_t bad[2] = {3, 0};
    vrgtst(sides, bad, tables.data(), parameters, tolerances, excess, &flag, &st);
    EXPECT_EQ(st, 100);
    EXPECT_FALSE(trace_holds("VRGTST", 100));
}

} // namespace
} // namespace qrk::test
