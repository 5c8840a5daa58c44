// Degeneracy check of patches: slivers, null widths, limits, directions tested.
#include <gtest/gtest.h>

#include <vector>

#include "platform/math/fill_check.h"

namespace {

// Flag of the patch (a u, b v + c v^2, 0) held with leading sizes (3, 21, 21).
int32_t flag_of(double a, double b, double c, const std::vector<double>& limits, int32_t code,
                double tol, int32_t* status_out = nullptr) {
    std::vector<double> block(3 * 21 * 21, 0.0);
    auto at = [&](int r, int i, int j) -> double& { return block[r + 3 * (i + 21 * j)]; };
    at(0, 1, 0) = a;
    at(1, 0, 1) = b;
    at(1, 0, 2) = c;
    const int32_t ld = 3, lu = 21, lv = 21, d = 3, nu = 2, nv = 3;
    int32_t flag = -1, status = -1;
    mcafil(&ld, &lu, &lv, &d, &nu, &nv, block.data(), limits.data(), &code, &tol, &flag, &status);
    if (status_out)
        *status_out = status;
    return flag;
}

TEST(Mcafil, FlagsByDirection) {
    const std::vector<double> unit{0, 1, 0, 1};
    struct Case {
        double a, b, c;
        std::vector<double> limits;
        int32_t code, flag;
    };
    const Case cases[] = {
        {1, 1, 0, unit, 3, 0},                // a unit square
        {1e-4, 1, 0, unit, 3, 3},             // a sliver thin in U
        {1e-4, 1, 0, unit, 2, 2},             // ... not null along V, the direction tested
        {1, 1e-4, 0, unit, 2, 5},             // thin in V
        {1, 1, 0, {0.5, 0.5002, 0, 1}, 1, 3}, // a narrow box of a wide patch
        {1, 0.002, 0, unit, 3, 0},            // V curves 0.002 long
        {1, 0.001, -0.0015, unit, 2, 5},      // curved V curves within 0.0005 of their start
        {1e-4, 1e-4, 0, unit, 1, 7},          // null both ways
    };
    for (const Case& c : cases)
        EXPECT_EQ(flag_of(c.a, c.b, c.c, c.limits, c.code, 1e-3), c.flag)
            << c.a << " " << c.b << " code " << c.code;
}

TEST(Mcafil, BadArguments) {
    int32_t status = 0;
    EXPECT_EQ(flag_of(1, 1, 0, {0, 1, 0, 1}, 4, 1e-3, &status), 0);
    EXPECT_EQ(status, 1);
    flag_of(1, 1, 0, {0, 0, 0, 1}, 3, 1e-3, &status);
    EXPECT_EQ(status, 1);
    flag_of(1, 1, 0, {0, 1, 0, 1}, 3, -1.0, &status);
    EXPECT_EQ(status, 1);
}

} // namespace
