// Flatness and straightness operators on database curves and patches: what they return and
// what they record.
#include "analysis/shape_operators.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../eval/eval_fixture.h"
#include "../eval/operator_road_fixture.h"
#include "platform/database/shape_records.h"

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

} // namespace
} // namespace qrk::test
