// Attribute reads that leave the status word as it was.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "db_fixture.h"
#include "platform/database/attributes.h"
#include "platform/database/objects.h"
#include "platform/database/quiet_reads.h"

namespace qrk::db::test {
namespace {

// Exercises attribute reads that answer only true or false and compares them with the public
// readers, which also write a status word. One test reads runs and single values, the next sends
// the same refused requests through both kinds of reader, and the last covers the small queries on
// a label's type and error.
class QuietReads : public Database {};

TEST_F(QuietReads, RunsFromAnyElementAndTypeDefaults) {
    const int32_t list = float_list({0.5, 1.5, 2.5, 3.5});
    std::array<double, 2> middle{};
    // Elements are numbered from 1, so first 2 and count 2 give the second and third values, 1.5
    // and 2.5.
    ASSERT_TRUE(read_elements(list, W_ARR_FLOAT, 2, 2, middle.data()));
    EXPECT_EQ(middle, (std::array<double, 2>{1.5, 2.5}));

    const int32_t curve = two_segment_curve();
    int32_t continuity = 0, second = 0;
    ASSERT_TRUE(read_attribute(curve, W_COD_GEOCON, &continuity));
    EXPECT_EQ(continuity, -1);
    ASSERT_TRUE(read_element(label_list({7, 8, 9}), W_ARR_LABELS, 2, &second));
    EXPECT_EQ(second, 8);
    int32_t lcv = 0;
    double length = 0.0;
    ASSERT_TRUE(read_attribute(segment({0, 0, 0}, {1, 0, 0}), W_PTR_RELDAT, &lcv));
    ASSERT_TRUE(read_attribute(lcv, W_FLT_LENGTH, &length));
    // The segment runs from (0,0,0) to (1,0,0), yet -1 comes back: the read gives what the
    // attribute holds and measures nothing.
    EXPECT_EQ(length, -1.0);
}

// Each refusal leaves the output and a warning already on the object as they were, where the
// public reader sets 2 (KEREAD).
TEST_F(QuietReads, RefusalsLeaveOutputAndStatusWordAlone) {
    const int32_t list = float_list({0.5, 1.5, 2.5});
    const int32_t labels = label_list({4, 5});
    struct Case {
        std::string what;
        int32_t label, attr, first, count;
        bool real;
    };
    // The run past the end asks for elements 2 to 4 of a list of 3, so a start inside the array is
    // not enough.
    const Case cases[] = {
        {"absent attribute", list, W_ARR_LABELS, 1, 1, false},
        {"integers read as reals", labels, W_ARR_LABELS, 1, 1, true},
        {"reals read as integers", list, W_ARR_FLOAT, 1, 1, false},
        {"first below 1", list, W_ARR_FLOAT, 0, 1, true},
        {"negative count", list, W_ARR_FLOAT, 1, -1, true},
        {"run past the end", list, W_ARR_FLOAT, 2, 3, true},
        {"number above 200", list, 201, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew on each pass, because the public reader at the end of a pass leaves
        // read_failure on the same object.
        wdwerrc(c.label, -11115);
        std::array<double, 3> reals{9.0, 9.0, 9.0};
        std::array<int32_t, 3> ints{9, 9, 9};
        EXPECT_FALSE(c.real ? read_elements(c.label, c.attr, c.first, c.count, reals.data())
                            : read_elements(c.label, c.attr, c.first, c.count, ints.data()));
        EXPECT_EQ(reals, (std::array<double, 3>{9.0, 9.0, 9.0}));
        EXPECT_EQ(ints, (std::array<int32_t, 3>{9, 9, 9}));
        EXPECT_EQ(wdnerrc(c.label), -11115);
        // The same request sent to the public reader must mark the object, which proves that the
        // quiet read had a real failure to keep silent about.
        if (c.real)
            wrdaatc(c.label, c.attr, c.first, c.count, reals.data());
        else
            wriaatc(c.label, c.attr, c.first, c.count, ints.data());
        EXPECT_EQ(wdnerrc(c.label), read_failure);
    }
    int32_t value = 0;
    EXPECT_FALSE(read_attribute(0, W_ARR_LABELS, &value));
    EXPECT_FALSE(read_element(labels, W_ARR_LABELS, 3, &value));
    EXPECT_EQ(value, 0);
}

// Only an error counts, and a label naming nothing counts as one, as wdnerr's answer 2 does.
TEST_F(QuietReads, TypeAndErrorOfALabel) {
    const int32_t p = point({1.0, 2.0});
    EXPECT_EQ(type_of(p), KTDXYZ);
    EXPECT_EQ(type_of(0), 0);
    EXPECT_FALSE(has_error(p));
    wdwerrc(p, -11115);
    EXPECT_FALSE(has_error(p));
    // The sign decides: -11115 above is a warning and does not count, while 101 does.
    wdwerrc(p, 101);
    EXPECT_TRUE(has_error(p));
    EXPECT_TRUE(has_error(0));
    EXPECT_TRUE(is_one_of(KTDOCV, {KTDXYZ, KTDOCV}));
    EXPECT_FALSE(is_one_of(KTDOPA, {KTDXYZ, KTDOCV}));
    EXPECT_FALSE(is_one_of(KTDOPA, {}));
}

} // namespace
} // namespace qrk::db::test
