// Lists, 2-D lists and float lists: opened, filled, closed and read.
#include <array>

#include "platform/database/attributes.h"
#include "platform/database/db_fixture.h"

namespace qrk::db::test {
namespace {

using Lists = Database;

// The list is built in two calls, one label through the pointer form and then two through the
// by-value form. Each call appends after what is already there, so the size after closing is 1 + 2
// = 3.
TEST_F(Lists, OpenFillCloseAndRead) {
    const std::array<int32_t, 3> points{point({1.0}), point({2.0}), point({3.0})};
    int32_t list = 0;
    const int32_t type = KTDLIS;
    wdolis(&type, &list);
    EXPECT_EQ(wdntyp(&list), KTDLIS);
    const int32_t one = 1;
    wdwlis(&list, &one, &points[0]);
    wdwlisc(list, 2, &points[1]);
    wdxlis(&list);
    EXPECT_EQ(wdnerr(&list), 0);
    EXPECT_EQ(wdnsiz(&list), 3);
    EXPECT_EQ(wdnlty(&list), KTDXYZ);
    std::array<int32_t, 2> back{};
    const int32_t start = 2;
    const int32_t two = 2;
    // Positions count from 1, so start 2 with count 2 returns the second and third labels, which
    // are points[1] and points[2].
    wdrlis(&list, &start, &two, back.data());
    EXPECT_EQ(back, (std::array<int32_t, 2>{points[1], points[2]}));
    EXPECT_EQ(wdnlisc(list, 3), points[2]);
    // Closed: appending is refused and changes nothing.
    wdwlis(&list, &one, &points[0]);
    EXPECT_EQ(wdnerr(&list), 1);
    EXPECT_EQ(wdnsiz(&list), 3);
}

TEST_F(Lists, ElementPastTheEndLeavesAnErrorThatEndsASearch) {
    const int32_t list = label_list({point({1.0}), point({2.0})});
    int32_t found = 0;
    // The loop has no bound of its own. Reads 1 and 2 succeed, and read 3 leaves status 2 and ends
    // it with found at 2. If a failed read set no status, the loop would never stop.
    for (int32_t k = 1;; ++k) {
        const int32_t element = wdnlisc(list, k);
        if (wdnerrc(list) != 0)
            break;
        EXPECT_NE(element, 0);
        ++found;
    }
    EXPECT_EQ(found, 2);
    EXPECT_EQ(wdnerrc(list), 2);
    // Clear the status first, so that the 2 seen after reading position 0 comes from that read and
    // not from the search.
    wdwerrc(list, 0);
    EXPECT_EQ(wdnlisc(list, 0), 0);
    EXPECT_EQ(wdnerrc(list), 2);
    // A point holds no labels: asking it for an element is the same failure.
    const int32_t p = point({1.0});
    EXPECT_EQ(LocalWdnlis(p, 1), 0);
    EXPECT_EQ(wdnerrc(p), 2);
}

TEST_F(Lists, RefusedAppendsAndReadsLeaveTheListWhole) {
    const int32_t p = point({1.0});
    const int32_t list = wdolisc(KTDCLL);
    // p is valid and p + 100 names nothing. The batch is refused as a whole, so the size stays 0
    // and the good label is not kept either.
    const std::array<int32_t, 2> with_bad{p, p + 100};
    wdwlisc(list, 2, with_bad.data());
    EXPECT_EQ(wdnerrc(list), 1);
    EXPECT_EQ(wdnsizc(list), 0);
    wdwerrc(list, 0);
    wdwlisc(list, -1, with_bad.data());
    EXPECT_EQ(wdnerrc(list), 1);
    wdwerrc(list, 0);
    wdwlisc(list, 1, &p);
    // The list holds one label while two are asked for. Both outputs must keep -1, including the
    // one whose element exists.
    std::array<int32_t, 2> out{-1, -1};
    wdrlisc(list, 1, 2, out.data());
    EXPECT_EQ(wdnerrc(list), 2);
    EXPECT_EQ(out, (std::array<int32_t, 2>{-1, -1}));
    // Creations with a bad argument: an error label naming it.
    EXPECT_EQ(wdnerrc(wdolisc(999)), 101);
    EXPECT_EQ(wdnerrc(label_list({p, p + 100})), 102);
}

TEST_F(Lists, TwoDimensionalListsStoreRowsFastest) {
    std::array<int32_t, 6> labels{};
    for (std::size_t k = 0; k < labels.size(); ++k)
        labels[k] = point({static_cast<double>(k)});
    // Two rows by three columns, so the grid takes exactly 6 labels before it can be closed.
    const int32_t grid = wdomxlc(2, 3);
    const int32_t four = 4;
    wdwmxl(&grid, &four, labels.data());
    wdxmxlc(grid);
    EXPECT_EQ(wdnerrc(grid), 1); // not full yet
    wdwerrc(grid, 0);
    // The refused close left the grid open, so the last two labels still fit: 4 + 2 = 6. The
    // single label after them would be the seventh.
    wdwmxlc(grid, 2, &labels[4]);
    wdwmxlc(grid, 1, &labels[0]);
    EXPECT_EQ(wdnerrc(grid), 1); // beyond rows x columns
    wdwerrc(grid, 0);
    wdxmxlc(grid);
    EXPECT_EQ(wdnerrc(grid), 0);
    int32_t label = 0;
    wdrmxlc(grid, 2, 3, 1, &label); // (c - 1) x rows + r = 6
    EXPECT_EQ(label, labels[5]);
    // Row 1, column 2 is element (2 - 1) x 2 + 1 = 3, which is labels[2].
    wdrmxlc(grid, 1, 2, 1, &label);
    EXPECT_EQ(label, labels[2]);
    wdrmxlc(grid, 3, 1, 1, &label);
    EXPECT_EQ(wdnerrc(grid), 2);
    const int32_t made = wdlmxlc(3, 2, labels.data());
    int32_t rows = 0;
    int32_t columns = 0;
    wriattc(made, W_NBR_ROWS, &rows);
    wriattc(made, W_NBR_COLUMN, &columns);
    EXPECT_EQ(rows * 10 + columns, 32);
    // The status follows the position of the bad argument: 101 for zero rows, 102 for zero
    // columns.
    EXPECT_EQ(wdnerrc(wdomxlc(0, 2)), 101);
    EXPECT_EQ(wdnerrc(wdomxlc(2, 0)), 102);
}

TEST_F(Lists, FloatListsMadeOrFilledOneValueAtATime) {
    int32_t list = 0;
    wdoflt(&list);
    const int32_t one = 1;
    for (const double v : {0.5, 1.5, 4.0})
        wdwflt(&list, &one, &v);
    wdxflt(&list);
    EXPECT_EQ(wdnsiz(&list), 3);
    std::array<double, 3> back{};
    wdrfltc(list, 1, 3, back.data());
    EXPECT_EQ(back, (std::array<double, 3>{0.5, 1.5, 4.0}));
    const double more = 9.0;
    wdwflt(&list, &one, &more);
    EXPECT_EQ(wdnerr(&list), 1);
    wdwerrc(list, 0);
    double past = -1.0;
    // Start 3 with count 2 needs a fourth value. The third exists but is not delivered either, so
    // past keeps -1.0.
    wdrfltc(list, 3, 2, &past);
    EXPECT_EQ(wdnerrc(list), 2);
    EXPECT_EQ(past, -1.0);
    const int32_t negative = -1;
    EXPECT_EQ(wdnerrc(wdlflt(&negative, back.data())), 101);
    const std::array<int32_t, 2> ints{7, 8};
    const int32_t two = 2;
    const int32_t ilist = wdlint(&two, ints.data());
    int32_t second = 0;
    const int32_t start = 2;
    wdrint(&ilist, &start, &one, &second);
    EXPECT_EQ(second, 8);
}

} // namespace
} // namespace qrk::db::test
