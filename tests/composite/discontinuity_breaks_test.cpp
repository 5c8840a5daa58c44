// Discontinuity breaks of composite curves: corners and tangent joints, per order.
#include "composite/discontinuity_breaks.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "eval/composite_fixture.h"
#include "pile/readers.h"

namespace qrk::test {
namespace {

class DiscontinuityBreaksTest : public CompositeTest {};

TEST_F(DiscontinuityBreaksTest, CornersAreBreaksTangentJointsAreNot) {
    // (t, 0) then (t, 0) again on [1, 2] (smooth), then a corner into y.
    const int32_t scr =
        composite({0, 1, 2, 3}, {line({0, 0}, {1, 0}), line({1, 0}, {1, 0}), line({2, 0}, {0, 1})});
    const double tol = 1e-6;
    int32_t list = 0, st = -1;
    sscdc1(&scr, &tol, &list, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(list_values(list), (std::vector<double>{0, 2, 3}));
    sscdc2(&scr, &tol, &list, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(list_values(list), (std::vector<double>{0, 2, 3}));

    // A curvature jump: a line then a parabola leaving along the same tangent.
    const int32_t bend =
        composite({0, 1, 2}, {line({0, 0}, {1, 0}), curve(2, {1, 0, 1, 0, 0, 1}, 0, 1)});
    sscdc1(&bend, &tol, &list, &st);
    EXPECT_EQ(list_values(list), (std::vector<double>{0, 2}));
    sscdc2(&bend, &tol, &list, &st);
    EXPECT_EQ(list_values(list), (std::vector<double>{0, 1, 2}));

    const int32_t one = composite({0, 1}, {line({0, 0}, {1, 0})});
    sscdc1(&one, &tol, &list, &st);
    EXPECT_EQ(list_values(list), (std::vector<double>{0, 1}));
}

TEST_F(DiscontinuityBreaksTest, BreaksPerOrder) {
    // A gap of 0.5 at the first joint; C0 at the second joint with a corner.
    const int32_t scr = composite(
        {0, 1, 2, 3}, {line({0, 0}, {1, 0}), line({1.5, 0}, {1, 0}), line({2.5, 0}, {0, 1})});
    const std::array<double, 2> tol{1e-6, 1e-6};
    const int32_t zero = 0, first = 1, negative = -1;
    int32_t list = 0, st = -1;
    sscdcn(&scr, &zero, tol.data(), &list, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(list_values(list), (std::vector<double>{0, 1, 3}));
    sscdcn(&scr, &first, tol.data(), &list, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(list_values(list), (std::vector<double>{0, 1, 2, 3}));
    list = 0;
    sscdcn(&scr, &negative, tol.data(), &list, &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(list, 0);
    const int32_t lcb = 0;
    sscdc1(&lcb, &tol[0], &list, &st);
    EXPECT_EQ(st, 1);
}

} // namespace
} // namespace qrk::test
