// Small builders of database objects for the database layer's tests.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/queries.h"

namespace qrk::db::test {

// Every test starts from an empty store.
class Database : public ::testing::Test {
  protected:
    void SetUp() override {
        int32_t status = -1;
        wdkend(&status);
        wdkini(&status);
    }
    void TearDown() override {
        int32_t status = 0;
        wdkend(&status);
    }
};

inline int32_t float_list(std::vector<double> values) {
    const auto n = static_cast<int32_t>(values.size());
    return wdlflt(&n, values.data());
}

inline int32_t point(std::vector<double> coordinates) {
    const auto dim = static_cast<int32_t>(coordinates.size());
    return wdlcoo(&dim, coordinates.data());
}

// The oriented segment from a to b over [u0, u1] (3-D, power form on [u0, u1] as given).
inline int32_t segment(std::array<double, 3> a, std::array<double, 3> b, double u0 = 0.0,
                       double u1 = 1.0, int32_t orientation = W_CST_SAME) {
    const int32_t dim = 3;
    const int32_t ncoef = 2;
    const std::array<double, 6> c{a[0], a[1], a[2], b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const int32_t equation = wdleq1(&dim, &ncoef, c.data());
    const int32_t lcv = wdllcv(&u0, &u1, &equation);
    return wdlocv(&lcv, &orientation);
}

// A flat bilinear patch over the unit square, oriented as given.
inline int32_t unit_patch(double x0, int32_t orientation = W_CST_SAME) {
    const int32_t dim = 3;
    const int32_t nu = 2;
    const int32_t nv = 2;
    const std::array<double, 12> c{x0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    const int32_t equation = wdleq2(&dim, &nu, &nv, c.data());
    const std::array<double, 2> range{0.0, 1.0};
    const int32_t lpa = wdllpa(range.data(), range.data(), &equation);
    return wdlopa(&lpa, &orientation);
}

inline int32_t label_list(std::vector<int32_t> labels) {
    const auto n = static_cast<int32_t>(labels.size());
    return wdllis(&n, labels.data());
}

// An aggregate curve of two segments (0,0,0)-(1,0,0)-(1,2,0) over parameters 0, 1, 3.
inline int32_t two_segment_curve() {
    const int32_t curves =
        label_list({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1, 2, 0})});
    const int32_t parameters = float_list({0.0, 1.0, 3.0});
    return wdlacv(&curves, &parameters);
}

} // namespace qrk::db::test
