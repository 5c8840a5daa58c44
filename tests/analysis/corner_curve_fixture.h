// An aggregate curve with a corner and its point and tangent by walccv, for the operators
// whose pieces or answers change constituent at the corner.
#pragma once

#include <utility>
#include <vector>

#include "analysis/local_char_operators.h"
#include "eval/operator_road_fixture.h"

namespace qrk::test {

class CornerCurveTest : public OperatorTest {
  protected:
    // (0,0,0)-(1,0,0) over [0, 1], then (1,0,0)-(1,2,0) over [1, 3]: unit speed,
    // a corner at 1.
    void SetUp() override {
        OperatorTest::SetUp();
        curve_ = aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1, 2, 0})},
                           {0.0, 1.0, 3.0});
    }
    static int32_t box(double a, double b) {
        const int32_t dim = 1, code = db::W_CST_GLOBAL;
        return wdlcbx(&dim, &a, &b, &code);
    }
    // The point and unit tangent of an aggregate curve at t, by walccv with
    // CODE_ORDER 1002.
    static std::pair<std::vector<double>, std::vector<double>> at(int32_t curve, double t) {
        const int32_t p = point({t}), set = options({{"CODE_ORDER", db::W_CST_G1}});
        const int32_t lcc = walccv(&curve, &p, &set);
        EXPECT_EQ(wdntypc(lcc), db::KTDLCC) << t << " " << wdnerrc(lcc);
        return {coordinates(item(lcc, db::W_LBL_COOR)), vector_of(item(lcc, db::W_LBL_TANGNT))};
    }
    static void expect_near(const std::vector<double>& v, const std::vector<double>& e,
                            double tol) {
        ASSERT_EQ(v.size(), e.size());
        for (std::size_t i = 0; i < v.size(); ++i)
            EXPECT_NEAR(v[i], e[i], tol) << i;
    }
    int32_t curve_ = 0;
};

} // namespace qrk::test
