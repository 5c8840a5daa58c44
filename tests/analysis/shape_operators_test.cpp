// Flatness and straightness operators on database curves and patches: what they return and
// what they record.
#include "analysis/shape_operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

#include "../eval/eval_fixture.h"
#include "../eval/operator_road_fixture.h"
#include "analysis/continuity_operators.h"
#include "arc_fixture.h"
#include "pile/kernel.h"
#include "platform/database/shape_records.h"
#include "platform/runtime/units.h"

namespace qrk::test {
namespace {

class ShapeOperatorsTest : public OperatorTest {
  protected:
    struct Answer {
        int32_t code; // the list's code, or the error label's status
        double value;
        int32_t status;
    };
    template <typename Op> static Answer run(Op op, int32_t label) {
        const int32_t options = 0;
        const int32_t result = op(&label, &options);
        const int32_t status = wdnerrc(result);
        if (wdntypc(result) != db::KTDRMU)
            return {status, 0.0, status};
        const int32_t codes = wdnlisc(result, 1), values = wdnlisc(result, 2);
        return {read_ints(codes).at(0), read_floats(values).at(0), status};
    }
    static std::array<double, 3> plane_normal(int32_t label) {
        std::array<double, 3> p{}, n{};
        wdrple(&label, p.data(), n.data());
        return n;
    }
    static double real_of(int32_t label, int32_t attr) {
        double value = 0.0;
        wrdattc(label, attr, &value);
        return value;
    }
    // Quarters of radius 10 about c in the plane (u, v), from angle 0, as oriented curves on
    // [0, 1].
    static std::vector<int32_t> quarters(int count, const std::vector<double>& c,
                                         const std::vector<double>& u,
                                         const std::vector<double>& v) {
        std::vector<int32_t> curves;
        for (int i = 0; i < count; ++i)
            curves.push_back(oriented_curve(
                arc_coefficients(10.0, i * std::numbers::pi / 2, std::numbers::pi / 2, c, u, v),
                0.0, 1.0));
        return curves;
    }
    static int32_t shape_options(const std::string& value) {
        int32_t set = 0;
        wdopar(&set);
        const std::string key = "SHAPE";
        wdwpac(&set, key.data(), value.data(), static_cast<int>(key.size()),
               static_cast<int>(value.size()));
        wdxpar(&set);
        return set;
    }
    static Answer shape(int32_t label, int32_t options = 0) {
        const int32_t result = washev(&label, &options);
        const int32_t status = wdnerrc(result);
        if (wdntypc(result) != db::KTDRMU)
            return {status, 0.0, status};
        return {read_ints(wdnlisc(result, 1)).at(0), read_floats(wdnlisc(result, 2)).at(0), status};
    }
};

TEST_F(ShapeOperatorsTest, FlatnessOfCurvesAndPatches) {
    // A straight oriented curve: a plane through it, with the straight warning.
    const int32_t seg = segment({0, 0, 0}, {1, 2, 2});
    const Answer s = run(w1flat, seg);
    EXPECT_EQ(s.code, 1035);
    EXPECT_EQ(s.value, 0.0);
    EXPECT_EQ(s.status, -11114);
    EXPECT_EQ(wdnsps(&seg), 1035);
    const auto n = plane_normal(seg);
    EXPECT_TRUE(near(n[0] + 2 * n[1] + 2 * n[2], 0.0, 1e-12));

    // The unit-square aggregate patch: the plane z = 0, the inertia box attached.
    const int32_t square = one_patch(2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const Answer q = run(w1flat, square);
    EXPECT_EQ(q.code, 1035);
    EXPECT_TRUE(near(q.value, 0.0, 1e-12));
    EXPECT_EQ(wdnshp(&square), 1035);
    EXPECT_TRUE(near(std::fabs(plane_normal(square)[2]), 1.0, 1e-12));
    const int32_t box = item(square, db::W_LBL_CONBOX);
    EXPECT_EQ(wdntypc(box), db::KTDCBX);
    EXPECT_EQ(item(box, db::W_COD_CONBOX), db::W_CST_INERTI);
    // Recorded now: answered without a test.
    const Answer again = run(w1flat, square);
    EXPECT_EQ(again.code, 1035);
    EXPECT_EQ(again.value, -1.0);

    // The paraboloid (u, v, (u^2 + v^2) / 2): no plane, recorded as such.
    std::vector<double> c(27, 0.0);
    c[3] = 1;
    c[10] = 1;
    c[8] = 0.5;
    c[20] = 0.5;
    const int32_t bowl = one_patch(3, 3, c);
    const Answer b = run(w1flat, bowl);
    EXPECT_EQ(b.code, 1025);
    EXPECT_EQ(b.value, -1.0);
    EXPECT_EQ(wdnshp(&bowl), 1044);
    // A patch recorded as not planar gets no test.
    const Answer none = run(w1flat, bowl);
    EXPECT_EQ(none.code, 1025);
    EXPECT_EQ(none.value, -1.0);
}

TEST_F(ShapeOperatorsTest, FlatnessRefusals) {
    const int32_t dim = 2, n = 2, same = db::W_CST_SAME;
    const double c[4] = {0, 0, 1, 1};
    const int32_t eq = wdleq1(&dim, &n, c);
    const double u0 = 0, u1 = 1;
    const int32_t lcv = wdllcv(&u0, &u1, &eq);
    const int32_t flat2d = aggregate({wdlocv(&lcv, &same)}, {0, 1});
    EXPECT_EQ(run(w1flat, flat2d).code, 1022);
    EXPECT_EQ(run(w1flat, point({0, 0, 0})).code, 101);
    EXPECT_EQ(run(w1flat, segment({0, 0, 0}, {1e-4, 0, 0})).code, 1032);
}

TEST_F(ShapeOperatorsTest, StraightnessRecordsLineAndPlane) {
    const int32_t seg = segment({1, 0, 0}, {1, 3, 4});
    const Answer a = run(w1stra, seg);
    EXPECT_EQ(a.code, 1030);
    EXPECT_TRUE(near(a.value, 0.0, 1e-12));
    EXPECT_EQ(wdnshp(&seg), 1030);
    const int32_t line = item(seg, db::W_LBL_SHAPE);
    EXPECT_EQ(coordinates(item(line, db::W_LBL_START)), (std::vector<double>{1, 0, 0}));
    const auto n = plane_normal(seg);
    EXPECT_TRUE(near(3 * n[1] + 4 * n[2], 0.0, 1e-12));
    EXPECT_TRUE(near(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-12));
    // The line is recorded: no further test.
    EXPECT_EQ(run(w1stra, seg).value, -1.0);

    // A quarter of the unit circle is no line and records nothing.
    const double k = 4 * (std::sqrt(2.0) - 1) / 3;
    const int32_t arc =
        oriented_curve({1, 0, 0, 0, 3 * k, 0, -3 * k, 3 - 6 * k, 0, 3 * k - 1, 3 * k - 2, 0}, 0, 1);
    const Answer b = run(w1stra, arc);
    EXPECT_EQ(b.code, 1025);
    EXPECT_EQ(b.value, -1.0);
    EXPECT_EQ(wdnshp(&arc), -1);
    EXPECT_EQ(wdnsps(&arc), -1);
}

// Circles in a tilted plane: the tilted quarter, the closed circle and the ellipse; a straight
// space curve records nothing.
TEST_F(ShapeOperatorsTest, CircleTestRecordsCircleAndPlane) {
    const std::vector<double> c{1, 2, 3}, u{1, 0, 0}, v{0, 0.8, -0.6};
    const int32_t q = quarters(1, c, u, v).at(0);
    const Answer a = run(w1crcl, q);
    EXPECT_EQ(a.code, 1031);
    EXPECT_GT(a.value, 0.0);
    EXPECT_LT(a.value, 2.8e-3);
    EXPECT_EQ(wdnshp(&q), 1031);
    const int32_t circle = item(q, db::W_LBL_SHAPE);
    EXPECT_NEAR(real_of(circle, db::W_FLT_RADIUS), 10.0, 1e-9);
    EXPECT_NEAR(std::fabs(real_of(circle, db::W_FLT_ANGLE)), 90.0, 1e-9);
    const auto axis = item(circle, db::W_LBL_AXCEN);
    std::array<double, 3> centre{};
    wrdaatc(axis, db::W_EQU_POINT, 1, 3, centre.data());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(centre[i], c[i], 1e-9);
    const std::vector<double> end = coordinates(item(circle, db::W_LBL_END));
    EXPECT_NEAR(end[1], 10.0, 1e-9);
    EXPECT_NEAR(end[2], -3.0, 1e-9);
    EXPECT_EQ(wdnsps(&q), 1035);
    const auto n = plane_normal(q);
    EXPECT_NEAR(std::fabs(0.6 * n[1] + 0.8 * n[2]), 1.0, 1e-9);

    const int32_t closed = aggregate(quarters(4, c, u, v), {0, 1, 2, 3, 4});
    EXPECT_EQ(run(w1crcl, closed).code, 1031);
    const int32_t full = item(closed, db::W_LBL_SHAPE);
    EXPECT_NEAR(std::fabs(real_of(full, db::W_FLT_ANGLE)), 360.0, 1e-9);
    const std::vector<double> start = coordinates(item(full, db::W_LBL_START));
    const std::vector<double> stop = coordinates(item(full, db::W_LBL_END));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(start[i], stop[i], 1e-12);

    // The closed circle stretched to an ellipse in space: its plane at the centroid, no circle.
    const int32_t ellipse = aggregate(quarters(4, c, {2, 0, 0}, v), {0, 1, 2, 3, 4});
    const Answer e = run(w1crcl, ellipse);
    EXPECT_EQ(e.code, 1025);
    EXPECT_EQ(e.value, -1.0);
    EXPECT_EQ(wdnshp(&ellipse), -1);
    EXPECT_EQ(wdnsps(&ellipse), 1035);
    std::array<double, 3> p{}, m{};
    wdrple(&ellipse, p.data(), m.data());
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(p[i], c[i], 1e-9);

    // A straight space curve: nothing recorded, so a later line request still tests it.
    const int32_t seg = segment({0, 0, 0}, {1, 2, 2});
    const Answer s = run(w1crcl, seg);
    EXPECT_EQ(s.code, 1025);
    EXPECT_EQ(wdnsps(&seg), -1);
    EXPECT_EQ(wdnshp(&seg), -1);
    EXPECT_EQ(shape(seg, shape_options("LINE")).code, 1030);
}

// Q as an aggregate never analysed: flatness, straightness and circle in turn; no continuity
// attribute is left, so the continuity operator reads the curve afresh.
TEST_F(ShapeOperatorsTest, ShapeOperatorFindsTheCircle) {
    const int32_t q = aggregate(quarters(1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), {0, 1});
    const Answer a = shape(q);
    EXPECT_EQ(a.code, 1031);
    EXPECT_GT(a.value, 0.0);
    EXPECT_LT(a.value, 2.8e-3);
    EXPECT_EQ(wdnsps(&q), 1035);
    EXPECT_NEAR(std::fabs(plane_normal(q)[2]), 1.0, 1e-12);
    const int32_t circle = item(q, db::W_LBL_SHAPE);
    EXPECT_NEAR(real_of(circle, db::W_FLT_RADIUS), 10.0, 1e-9);
    EXPECT_NEAR(std::fabs(real_of(circle, db::W_FLT_ANGLE)), 90.0, 1e-9);
    EXPECT_EQ(item(q, db::W_COD_GEOCON), -1);
    // Two quarters: a half circle, whose joint the continuity operator then analyses itself.
    const int32_t half = aggregate(quarters(2, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), {0, 1, 2});
    EXPECT_EQ(shape(half).code, 1031);
    EXPECT_NEAR(std::fabs(real_of(item(half, db::W_LBL_SHAPE), db::W_FLT_ANGLE)), 180.0, 1e-9);
    EXPECT_EQ(item(half, db::W_COD_GEOCON), -1);
    const int32_t geometric = 1086, none = 0;
    const int32_t checked = waccty(&half, &geometric, &none);
    EXPECT_EQ(wdnerrc(checked), 0);
    EXPECT_EQ(wdntypc(checked), db::KTDINT);
    // Recorded now: answered from the records.
    EXPECT_EQ(shape(q).code, 1031);
    EXPECT_EQ(shape(q).value, -1.0);

    // A straight aggregate is a line.
    const int32_t straight =
        aggregate({segment({0, 0, 0}, {1, 1, 0}), segment({1, 1, 0}, {3, 3, 0})}, {0, 1, 2});
    EXPECT_EQ(shape(straight).code, 1030);
}

TEST_F(ShapeOperatorsTest, ShapeOperatorRefusalsAndSkips) {
    const int32_t square = one_patch(2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    EXPECT_EQ(shape(square, shape_options("LINE")).code, 1502);
    EXPECT_EQ(shape(square, shape_options("CONE")).code, 1501);
    EXPECT_EQ(shape(square, options({{"TOL", 1}})).code, 1500);
    EXPECT_EQ(shape(point({0, 0, 0})).code, 101);
    // Null arguments are refused as another type is; the tests read no options.
    const int32_t arc = quarters(1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}).at(0), none = 0;
    EXPECT_EQ(wdnerrc(washev(&arc, nullptr)), 101);
    for (const auto test : {w1flat, w1stra, w1crcl, washev})
        EXPECT_EQ(wdnerrc(test(nullptr, &none)), 101);
    EXPECT_EQ(wdnerrc(w1crcl(&arc, nullptr)), 0);
    // Pieces that do not meet: refused before the options are read.
    const int32_t gap =
        aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({2, 0, 0}, {3, 0, 0})}, {0, 1, 2});
    EXPECT_EQ(shape(gap, shape_options("CONE")).code, 1027);

    // No plane recorded and no shape: no test, a new list.
    const int32_t q = quarters(1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}).at(0);
    const int32_t no_plane = db::W_CST_NOPLAN;
    wdwsps(&q, &no_plane);
    const Answer n = shape(q);
    EXPECT_EQ(n.code, 1025);
    EXPECT_EQ(n.value, -1.0);
    EXPECT_EQ(wdnshp(&q), -1);

    // Recorded G0 with a tangent break at the joint: no circle test, the plane is found.
    const int32_t attr = db::W_COD_GEOCON, g0 = db::W_CST_G0;
    const int32_t rest = oriented_curve({0, 10, 0, 0, 1, 0}, 0.0, 1.0);
    const int32_t kinked =
        aggregate({quarters(1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}).at(0), rest}, {0, 1, 2});
    wuiatt(&kinked, &attr, &g0);
    // The stages' entry traces show which ran: the circle test must not.
    std::ostringstream traces;
    rt::redirect_unit(rt::standard_output_unit, &traces);
    const int32_t two = 2, zero = 0;
    wmdibb(&two);
    const Answer k = shape(kinked);
    wmdibb(&zero);
    rt::redirect_unit(rt::standard_output_unit, nullptr);
    EXPECT_EQ(k.code, 1035);
    EXPECT_EQ(wdnshp(&kinked), -1);
    EXPECT_NE(traces.str().find("Entree dans WASHEV"), std::string::npos);
    EXPECT_EQ(traces.str().find("Entree dans W1CRCL"), std::string::npos) << traces.str();

    // A plane curve: flatness's 1022 cleared under all shapes, returned when the plane is asked.
    const int32_t dim = 2, count = 2, same = db::W_CST_SAME;
    const double c[4] = {0, 0, 1, 1};
    const int32_t eq = wdleq1(&dim, &count, c);
    const double u0 = 0, u1 = 1;
    const int32_t lcv = wdllcv(&u0, &u1, &eq);
    const int32_t flat = wdlocv(&lcv, &same);
    EXPECT_EQ(shape(flat).code, 1030);
    EXPECT_EQ(shape(flat, shape_options("PLANE")).code, 1022);
}

} // namespace
} // namespace qrk::test
