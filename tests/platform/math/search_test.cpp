// Search, sort and merge of tables: boundaries and tolerances.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/search.h"

namespace {

// Checks the table routines on small inputs: locating a value, sorting records, merging within a
// tolerance, grouping near points and listing solutions without repeats. Positions and key columns
// are counted from 1, and a key column of 0 stands for no key. For mtri3d, records builds
// seven-column rows, sort_near supplies the columns and workspace, and ids reads back the order
// while checking that rows moved whole. Outputs often start at values such as -9, so a result that
// was never written shows up. Refused calls are checked for their status, and in several tests for
// input left as it was.
TEST(Search, IntervalOfAnIncreasingTable) {
    const double w[4] = {0.0, 1.0, 2.5, 4.0};
    const int32_t n = 4;
    struct Case {
        double t;
        int32_t index, flag, status;
    };
    // Four values make three intervals, so the index stops at 3 even for t = 4.0. The flag is 1
    // when t equals a table value. Outside the table the index is that of the nearest interval
    // with status 2, and no tolerance applies: -1e-12 is already outside.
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
    // One value bounds no interval; w is reused with just its stated length lowered.
    const int32_t single = 1;
    const double t = 0.0;
    int32_t index, flag, status;
    msrrei(&t, &single, w, &index, &flag, &status);
    EXPECT_EQ(status, 1);
    // Comparisons with NaN are false, so a test for t below the first or above the last value
    // would let it through; it has to be caught and reported as outside.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    msrrei(&nan, &n, w, &index, &flag, &status);
    EXPECT_EQ(status, 2);
}

TEST(Search, PositionInATable) {
    const int32_t table[5] = {7, 3, 9, 3, 1};
    const int32_t count = 5, none = 0;
    // Starts p at -1 because 0 is a real answer, meaning the value is absent or the table is
    // empty.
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
    // The middle column numbers the records 1 to 4 in input order, so the result shows stability:
    // of the two records with key 5, number 1 still precedes number 3.
    std::vector<int32_t> records = {5, 1, 0, 2, 2, 0, 5, 3, 0, -1, 4, 0};
    const int32_t count = 4, width = 3, key = 1;
    vsheli(&count, &width, records.data(), &key);
    EXPECT_EQ(records, (std::vector<int32_t>{-1, 4, 0, 2, 2, 0, 5, 1, 0, 5, 3, 0}));
    // Column 4 does not exist in records of width 3. vsheli returns no status, so an unchanged
    // table is the evidence of refusal.
    const int32_t bad_key = 4;
    const auto before = records;
    vsheli(&count, &width, records.data(), &bad_key);
    EXPECT_EQ(records, before);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The records are (0, 3), (1, NaN) and (2, -1), sorted on the second column. NaN has to go
    // last and take its companion 1.0 along. Elements are compared singly because NaN never equals
    // itself, so comparing whole vectors would fail.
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
        // The count goes in as the capacity of out and comes back as the merged length, so it must
        // be set again before each call.
        int32_t count = n1 + n2;
        std::vector<double> out(std::max(count, 1), -1.0);
        mmrgtb(&tol, &n1, c.first.data(), &n2, c.second.data(), &count, out.data());
        ASSERT_EQ(count, static_cast<int32_t>(c.merged.size()));
        // Drops the unused tail before comparing. Equality is exact, so a kept value must be one
        // of the inputs: 0.5 with neighbours 5e-9 away has to stay 0.5, not turn into a mean.
        out.resize(count);
        EXPECT_EQ(out, c.merged);
    }
    // A capacity below the merged count is refused, never overrun.
    const double a[2] = {0.0, 1.0}, b[2] = {0.3, 0.6};
    const int32_t two = 2;
    // The merged table would be 0, 0.3, 0.6, 1, four values against room for three.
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
    // The difference (3, 4) has length 5, which gives (0.6, 0.8).
    EXPECT_DOUBLE_EQ(d[0], 0.6);
    EXPECT_DOUBLE_EQ(d[1], 0.8);
    // 5e-7 apart is below the tolerance of 1e-6, so there is no direction: status 1 and a zero
    // vector instead of a division by a tiny length.
    const double near[2] = {1.0 + 5e-7, 1.0};
    vlsvns(&two, a, near, &tol, d, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(d[0], 0.0);
}

// Records of seven reals as the distance engine sorts them: (id, x, y, z, 0, 0, -id).
std::vector<double> records(const std::vector<std::array<double, 3>>& points) {
    std::vector<double> rows;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double id = static_cast<double>(i + 1);
        rows.insert(rows.end(), {id, points[i][0], points[i][1], points[i][2], 0.0, 0.0, -id});
    }
    return rows;
}

int32_t sort_near(std::vector<double>& rows, double tol, int32_t k4 = 0) {
    // Columns 2, 3 and 4 select x, y and z after the id; k4 stays 0 unless a test wants a fourth
    // coordinate. Both work arrays get eight reals per record.
    const int32_t width = 7, n = static_cast<int32_t>(rows.size() / 7), k1 = 2, k2 = 3, k3 = 4;
    std::vector<double> w1(static_cast<std::size_t>(n) * 8), w2(w1.size());
    int32_t status = -9;
    mtri3d(&n, &width, rows.data(), &k1, &k2, &k3, &k4, &tol, w1.data(), w2.data(), &status);
    return status;
}

std::vector<int> ids(const std::vector<double>& rows) {
    std::vector<int> out;
    for (std::size_t i = 0; i < rows.size(); i += 7) {
        // The last column holds minus the id in the first, so a sort that moved part of a row
        // would break the pair.
        EXPECT_EQ(rows[i + 6], -rows[i]) << "record moved whole";
        out.push_back(static_cast<int>(rows[i]));
    }
    return out;
}

double distance(const std::vector<double>& rows, std::size_t a, std::size_t b) {
    double sum = 0.0;
    for (int r = 1; r <= 3; ++r)
        sum += (rows[7 * a + r] - rows[7 * b + r]) * (rows[7 * a + r] - rows[7 * b + r]);
    return std::sqrt(sum);
}

TEST(NearPointSort, NearDuplicatesBecomeNeighbours) {
    // Records 1 and 3 lie 1e-9 apart, as do 2 and 4, well within 1e-6. The group at x = 0 comes
    // first, hence 1, 3, 2, 4.
    std::vector<double> rows = records({{0, 0, 0}, {5, 0, 0}, {1e-9, 0, 0}, {5, 1e-9, 0}});
    ASSERT_EQ(sort_near(rows, 1e-6), 0);
    EXPECT_EQ(ids(rows), (std::vector<int>{1, 3, 2, 4}));
}

TEST(NearPointSort, ShuffledChainOnATiltedLineIsWalkedInOrder) {
    // Seven points 0.6 tol apart along (1, 2, 2) / 3, given shuffled, with far points between
    // them in the input and a lesser far group that must come first.
    const double tol = 1e-3, step = 0.6 * tol;
    // Chain points and isolated points alternate in the input, so the chain gets the odd ids 1 to
    // 13, the isolated points the even ids 2 to 14, and the last pair 15 and 16.
    const int place[7] = {3, 6, 0, 5, 1, 4, 2};
    std::vector<std::array<double, 3>> points;
    for (int k : place) {
        points.push_back({1 + k * step / 3, 2 * k * step / 3, 2 * k * step / 3});
        points.push_back({10.0 + k, 0, 0}); // isolated
    }
    points.push_back({-1, 0, 0});
    points.push_back({-1, tol, 0}); // exactly tol away: joined
    std::vector<double> rows = records(points);
    ASSERT_EQ(sort_near(rows, tol), 0);
    const std::vector<int> order = ids(rows);
    EXPECT_EQ(order[0], 15);
    EXPECT_EQ(order[1], 16);
    // Rows 2 to 8 hold the chain, behind the pair at x = -1. Neighbours are 0.6 tol apart but
    // points two places apart are 1.2 tol, so steps within tol are possible just by going from one
    // end to the other without skipping.
    for (std::size_t i = 3; i < 9; ++i)
        EXPECT_LE(distance(rows, i - 1, i), tol * (1 + 1e-12)) << i;
    for (std::size_t i = 2; i < 9; ++i)
        EXPECT_EQ(order[i] % 2, 1) << "the chain is consecutive";
    // The isolated points have x from 10 to 16, so row 9 must hold 10 and each later row one more.
    for (std::size_t i = 9; i < order.size(); ++i)
        EXPECT_EQ(rows[7 * i + 1], 10.0 + (i - 9)) << "far groups by increasing x";
}

TEST(NearPointSort, TwoRecordsComeByTheirLeastPointJoinedOrNot) {
    // On a tilted line through (1, 2, -3), apart by 0.4 tol (joined) or 40 tol (not), the two
    // coordinates ahead equal in the tie cases; -0 and +0 are one value.
    const double tol = 1e-4;
    struct Case {
        std::array<double, 3> first, second;
        std::vector<int> order;
    };
    // (2, 1, -2) / 3 has length 1, so s is the distance from (1, 2, -3), and x grows with s.
    const auto along = [](double s) {
        return std::array<double, 3>{1 + s * 2 / 3, 2 + s / 3, -3 - s * 2 / 3};
    };
    // The lesser x comes first, then y, then z: -2 in y wins although its z is 5 against -5. When
    // all three are equal, as with the signed zeros, the input order stays.
    const Case cases[] = {
        {along(0.4 * tol), along(0.0), {2, 1}}, {along(0.0), along(0.4 * tol), {1, 2}},
        {along(40 * tol), along(0.0), {2, 1}},  {along(-40 * tol), along(0.0), {1, 2}},
        {{1, 2, 5}, {1, 2, -5}, {2, 1}},        {{1, -2, 5}, {1, 2, -5}, {1, 2}},
        {{0.0, 1, 1}, {-0.0, 1, 1}, {1, 2}},    {{-0.0, 1, 1}, {0.0, 1, 1}, {1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<double> rows = records({c.first, c.second});
        ASSERT_EQ(sort_near(rows, tol), 0);
        EXPECT_EQ(ids(rows), c.order) << c.first[0] << " " << c.first[1] << " " << c.first[2];
    }
    // The order the search's merge takes for one or two finite records is mtri3d's.
    const int32_t columns[4] = {2, 3, 4, 0};
    // No tolerance is passed here. With two records the lesser point leads whether they are joined
    // or not, so the same expected orders apply.
    for (const Case& c : cases) {
        std::vector<double> rows = records({c.first, c.second});
        ASSERT_TRUE(qrk::math::order_few_near_rows(2, 7, rows.data(), columns));
        EXPECT_EQ(ids(rows), c.order);
    }
    std::vector<double> bad = records({{1, 0, 0}, {0, std::numeric_limits<double>::infinity(), 0}});
    const std::vector<double> before = bad;
    EXPECT_FALSE(qrk::math::order_few_near_rows(2, 7, bad.data(), columns));
    EXPECT_EQ(bad, before);
    // The buffer holds two rows, so a count of three has to be refused before a third row is read.
    EXPECT_FALSE(qrk::math::order_few_near_rows(3, 7, bad.data(), columns));
}

TEST(NearPointSort, FourthCoordinateAndBadArguments) {
    // Equal in x, y, z but apart in column 5: two groups when it counts.
    std::vector<double> rows = records({{0, 0, 0}, {3, 0, 0}, {0, 0, 0}});
    // Sets column 5 of record 1. Records 1 and 3 still precede record 2 by x, and between them the
    // fourth coordinate decides: 0 before 1, hence 3, 1, 2.
    rows[4] = 1.0;
    ASSERT_EQ(sort_near(rows, 1e-6, 5), 0);
    EXPECT_EQ(ids(rows), (std::vector<int>{3, 1, 2}));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> bad = records({{1, 0, 0}, {nan, 0, 0}});
    const std::vector<double> before = bad;
    EXPECT_EQ(sort_near(bad, 1e-6), 1);
    EXPECT_EQ(sort_near(bad, -1.0), 1);
    EXPECT_EQ(sort_near(bad, 1e-6, 8), 1);
    // Looks at the two ids, since the NaN in the second row rules out comparing the vectors as a
    // whole.
    EXPECT_EQ(bad[0], before[0]);
    EXPECT_EQ(bad[7], before[7]);
    // Clears the trace first, so that messages from the refused calls above cannot satisfy the
    // check on the name.
    qrk::db::clear_message_trace();
    const int32_t n = 1, width = 3, zero = 0, one = 1;
    const double tol = 0.0;
    double row[3] = {0, 0, 0}, w[4];
    int32_t status = -9;
    mtri3d(&n, &width, row, &one, &one, &zero, &zero, &tol, w, w, &status);
    EXPECT_EQ(status, 1);
    const auto trace = qrk::db::message_trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().name, "MTRI3D");
}

TEST(IntegerRecordSort, StableByUpToThreeKeys) {
    struct Case {
        int32_t k1, k2, k3;
        std::vector<int32_t> table, sorted;
    };
    // In the first row (1, 1, 5) and (1, 1, 3) tie on both keys and keep their input order; adding
    // column 3 as a third key in the second row puts 3 before 5. In the last row, (4, 0) stays
    // ahead of (-2, 0) because column 1 is no key.
    const Case cases[] = {
        {1, 2, 0, {2, 1, 7, 1, 2, 8, 1, 1, 5, 1, 1, 3}, {1, 1, 5, 1, 1, 3, 1, 2, 8, 2, 1, 7}},
        {1, 2, 3, {2, 1, 7, 1, 2, 8, 1, 1, 5, 1, 1, 3}, {1, 1, 3, 1, 1, 5, 1, 2, 8, 2, 1, 7}},
        {3, 0, 0, {2, 1, 7, 1, 2, 8, 1, 1, 5, 1, 1, 3}, {1, 1, 3, 1, 1, 5, 2, 1, 7, 1, 2, 8}},
        {2, 0, 0, {4, 0, 0, -3, -2, 0}, {0, -3, 4, 0, -2, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> table = c.table;
        // The width follows from the size: 12 values are four records of three, 6 are three
        // records of two.
        const int32_t width = c.table.size() == 12 ? 3 : 2;
        const int32_t n = static_cast<int32_t>(table.size()) / width;
        std::vector<int32_t> w1(n), w2(n), w3(n);
        int32_t status = -9;
        vtri2i(&n, &width, table.data(), &c.k1, &c.k2, &c.k3, w1.data(), w2.data(), w3.data(),
               &status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(table, c.sorted) << c.k1 << c.k2 << c.k3;
    }
    // Beyond a handful of records: 40 records of keys (7 i) mod 5 in column 2, their rank i
    // in column 1, ranks ascending within each key.
    {
        const int32_t n = 40, width = 2, key = 2, none = 0;
        std::vector<int32_t> table, w(n);
        for (int32_t i = 0; i < n; ++i)
            table.insert(table.end(), {i, (7 * i) % 5});
        int32_t status = -9;
        vtri2i(&n, &width, table.data(), &key, &none, &none, w.data(), w.data(), w.data(), &status);
        ASSERT_EQ(status, 0);
        std::vector<int32_t> expected;
        // Builds the stable order directly: keys 0 to 4 in turn, and under each its eight ranks
        // ascending, starting with 0, 5, 10 for key 0.
        for (int32_t k = 0; k < 5; ++k)
            for (int32_t i = 0; i < n; ++i)
                if ((7 * i) % 5 == k)
                    expected.insert(expected.end(), {i, k});
        EXPECT_EQ(table, expected);
        // The same through the one-key sort of integer and real records.
        std::vector<int32_t> ints;
        std::vector<double> reals;
        for (int32_t i = 0; i < n; ++i) {
            ints.insert(ints.end(), {i, (7 * i) % 5});
            // Halves of small integers are exact in binary, so the reals can be compared for
            // equality afterwards.
            reals.insert(reals.end(), {static_cast<double>(i), 0.5 * ((7 * i) % 5)});
        }
        vsheli(&n, &width, ints.data(), &key);
        EXPECT_EQ(ints, expected);
        vsheld(&n, &width, reals.data(), &key);
        for (std::size_t r = 0; r < expected.size(); r += 2) {
            EXPECT_EQ(reals[r], expected[r]);
            EXPECT_EQ(reals[r + 1], 0.5 * expected[r + 1]);
        }
    }
    const int32_t n = 2, width = 2, zero = 0, three = 3, one = 1;
    int32_t table[4] = {2, 1, 1, 2}, w[2], status = -9;
    // The first key is mandatory, so 0 is refused as well as column 3 of a two-column record.
    for (const int32_t* k1 : {&zero, &three}) {
        vtri2i(&n, &width, table, k1, &zero, &zero, w, w, w, &status);
        EXPECT_EQ(status, 1);
    }
    vtri2i(&n, &width, table, &one, &three, &zero, w, w, w, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(table[0], 2);
}

TEST(SolutionList, ValuesWithinToleranceAreListedOnce) {
    const int32_t one = 1, capacity = 2;
    const double tol = 1e-9;
    double list[2] = {-1, -1};
    int32_t count = 0, status = -9;
    // The later two values lie 1e-12 from the first, inside the tolerance of 1e-9, so the list
    // keeps 0.5 exactly as first given.
    for (const double v : {0.5, 0.5 + 1e-12, 0.5 - 1e-12}) {
        uadsol(&one, &v, &tol, &capacity, &count, list, &status);
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(count, 1);
    EXPECT_EQ(list[0], 0.5);
    const double other = 0.75, third = 0.25;
    uadsol(&one, &other, &tol, &capacity, &count, list, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, 2);
    // Full: an already listed value is still accepted, a new one refused.
    uadsol(&one, &other, &tol, &capacity, &count, list, &status);
    // Calls for the search for an equal value to come before the capacity test; the other way
    // round, repeating 0.75 in a full list would be refused.
    EXPECT_EQ(status, 0);
    uadsol(&one, &third, &tol, &capacity, &count, list, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(list[1], 0.75);

    // In two dimensions every component must agree.
    const int32_t two = 2, room = 3;
    double points[6];
    int32_t n = 0;
    // b differs from a by 1e-6 in its second component alone, which is enough to make it new. c is
    // within 1e-10 of a in both and is dropped, leaving two points.
    const double a[2] = {1, 2}, b[2] = {1, 2 + 1e-6}, c[2] = {1 + 1e-10, 2 - 1e-10};
    for (const double* p : {a, b, c})
        uadsol(&two, p, &tol, &room, &n, points, &status);
    EXPECT_EQ(n, 2);

    const double nan = std::numeric_limits<double>::quiet_NaN(), negative = -1.0;
    uadsol(&one, &nan, &tol, &capacity, &count, list, &status);
    EXPECT_EQ(status, 1);
    uadsol(&one, &third, &negative, &capacity, &count, list, &status);
    EXPECT_EQ(status, 1);
    // A count already above the capacity, 3 against 2, is refused and handed back unchanged.
    int32_t too_many = 3;
    uadsol(&one, &third, &tol, &capacity, &too_many, list, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(too_many, 3);
}

} // namespace
