// Search, sort and merge of tables: boundaries and tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/math/search.h"

namespace {

TEST(Search, IntervalOfAnIncreasingTable) {
    const double w[4] = {0.0, 1.0, 2.5, 4.0};
    const int32_t n = 4;
    struct Case {
        double t;
        int32_t index, flag, status;
    };
    const Case cases[] = {
        {0.0, 1, 1, 0},    {0.5, 1, 0, 0}, {1.0, 2, 1, 0}, // a break opens the later interval
        {3.9, 3, 0, 0},    {4.0, 3, 1, 0},                 // the last value closes the last one
        {-1e-12, 1, 0, 2}, {4.5, 3, 0, 2},
    };
    for (const Case& c : cases) {
        int32_t index = -9, flag = -9, status = -9;
        msrrei(&c.t, &n, w, &index, &flag, &status);
        EXPECT_EQ(index, c.index) << c.t;
        EXPECT_EQ(flag, c.flag) << c.t;
        EXPECT_EQ(status, c.status) << c.t;
    }
    const int32_t single = 1;
    const double t = 0.0;
    int32_t index, flag, status;
    msrrei(&t, &single, w, &index, &flag, &status);
    EXPECT_EQ(status, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    msrrei(&nan, &n, w, &index, &flag, &status);
    EXPECT_EQ(status, 2);
}

TEST(Search, PositionInATable) {
    const int32_t table[5] = {7, 3, 9, 3, 1};
    const int32_t count = 5, none = 0;
    auto position = [&](int32_t value, const int32_t* n) {
        int32_t p = -1;
        sintab(&value, n, table, &p);
        return p;
    };
    EXPECT_EQ(position(7, &count), 1);
    EXPECT_EQ(position(3, &count), 2); // the first of two
    EXPECT_EQ(position(1, &count), 5);
    EXPECT_EQ(position(4, &count), 0);
    EXPECT_EQ(position(7, &none), 0);
}

TEST(Search, RecordSortsKeepEqualKeysInOrder) {
    std::vector<int32_t> records = {5, 1, 0, 2, 2, 0, 5, 3, 0, -1, 4, 0};
    const int32_t count = 4, width = 3, key = 1;
    vsheli(&count, &width, records.data(), &key);
    EXPECT_EQ(records, (std::vector<int32_t>{-1, 4, 0, 2, 2, 0, 5, 1, 0, 5, 3, 0}));
    const int32_t bad_key = 4;
    const auto before = records;
    vsheli(&count, &width, records.data(), &bad_key);
    EXPECT_EQ(records, before);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> reals = {0.0, 3.0, 1.0, nan, 2.0, -1.0};
    const int32_t pairs = 3, two = 2, second = 2;
    vsheld(&pairs, &two, reals.data(), &second);
    EXPECT_EQ(reals[1], -1.0);
    EXPECT_EQ(reals[3], 3.0);
    EXPECT_TRUE(std::isnan(reals[5]));
    EXPECT_EQ(reals[4], 1.0);
}

TEST(Search, MergeWithinATolerance) {
    struct Case {
        std::vector<double> first, second, merged;
    };
    const double tol = 1e-8;
    const Case cases[] = {
        {{0.0, 0.5, 1.0}, {0.25, 0.75}, {0.0, 0.25, 0.5, 0.75, 1.0}},
        // Values of the second table within the tolerance give way to the first table's.
        {{0.0, 1.0}, {0.0 + 5e-9, 1.0 - 5e-9}, {0.0, 1.0}},
        {{0.5}, {0.5 - 5e-9, 0.5 + 5e-9}, {0.5}},
        // Just beyond the tolerance both are kept.
        {{0.0, 1.0}, {1.0 - 2e-8}, {0.0, 1.0 - 2e-8, 1.0}},
        // Values within one table closer than the tolerance count once.
        {{0.0, 3e-9, 1.0}, {}, {0.0, 1.0}},
        {{}, {0.2, 0.4}, {0.2, 0.4}},
    };
    for (const Case& c : cases) {
        const int32_t n1 = static_cast<int32_t>(c.first.size());
        const int32_t n2 = static_cast<int32_t>(c.second.size());
        int32_t count = n1 + n2;
        std::vector<double> out(std::max(count, 1), -1.0);
        mmrgtb(&tol, &n1, c.first.data(), &n2, c.second.data(), &count, out.data());
        ASSERT_EQ(count, static_cast<int32_t>(c.merged.size()));
        out.resize(count);
        EXPECT_EQ(out, c.merged);
    }
    // A capacity below the merged count is refused, never overrun.
    const double a[2] = {0.0, 1.0}, b[2] = {0.3, 0.6};
    const int32_t two = 2;
    int32_t count = 3;
    std::vector<double> out(3);
    mmrgtb(&tol, &two, a, &two, b, &count, out.data());
    EXPECT_EQ(count, -1);
}

TEST(Search, DirectionBetweenTwoPoints) {
    const int32_t two = 2;
    const double a[2] = {1.0, 1.0}, b[2] = {4.0, 5.0}, tol = 1e-6;
    double d[2];
    int32_t status = -1;
    vlsvns(&two, a, b, &tol, d, &status);
    EXPECT_EQ(status, 0);
    EXPECT_DOUBLE_EQ(d[0], 0.6);
    EXPECT_DOUBLE_EQ(d[1], 0.8);
    const double near[2] = {1.0 + 5e-7, 1.0};
    vlsvns(&two, a, near, &tol, d, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(d[0], 0.0);
}

} // namespace
