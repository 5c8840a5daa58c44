// A limited patch (CAL) of a 3D 2 x 2 equation on the unit square, for the tests of the
// two-slot patch memos, which need the equation's label to rewrite it in place.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pile/writers.h"

namespace qrk::test {

// The CAL's label; the equation's label in *equation_out.
inline int32_t limited_patch(const std::vector<double>& c, int32_t* equation_out) {
    const int32_t d = 3, nu = 2, nv = 2;
    const double a = 0.0, b = 1.0;
    int32_t eca = 0, cal = 0, st = 0;
    vwreca(&d, &nu, &nv, c.data(), &eca, &st);
    EXPECT_EQ(st, 0);
    vwrcal(&eca, &a, &b, &a, &b, &cal, &st);
    EXPECT_EQ(st, 0);
    *equation_out = eca;
    return cal;
}

} // namespace qrk::test
