// The point equation reads of the conversions: into a vector and into the caller's room.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "pile/conversion_reads.h"
#include "pile/layout.h"
#include "pile/readers.h"
#include "pile_fixture.h"
#include "platform/database/messages.h"

namespace qrk::test {
namespace {

using namespace pile;

class ConversionReadsTest : public PileTest {};

// The last report's name and status, or "" when none was made since the trace was cleared.
std::string last_report() {
    const auto& trace = db::message_trace();
    return trace.empty()
               ? std::string()
               : std::string(trace.back().name) + " " + std::to_string(trace.back().status);
}

TEST_F(ConversionReadsTest, PointEquationIntoRoomReadsAsTheVectorForm) {
    // A tilted direction, a point far from the origin, a plane point and one of five coordinates.
    const int32_t tilted = put(EPT, Data().r(0.6).r(-0.8).r(0.0));
    // The sizes run from 1e6 down to 1e-7, so the exact comparison would show a coordinate that
    // had passed through a narrower type.
    const int32_t far = put(EPT, Data().r(-1.0e6).r(3.25e-7).r(42.5));
    const int32_t plane = put(EPT, Data().r(0.125).r(-7.5));
    const int32_t five = put(EPT, Data().r(1).r(2).r(3).r(4).r(5));
    // A PNT does not hold coordinates: its second field is the label of its equation, which the
    // read has to follow. Its first field is the number that the next test reads.
    const int32_t pnt = put(PNT, Data().i(0).i(far).i(0).i(1));
    const int32_t pnt_five = put(PNT, Data().i(0).i(five).i(0).i(1));
    // A curve equation and a list are valid records of the wrong kind, so the read must look at
    // the kind and not only at whether the label exists.
    const int32_t ecb = put(ECB, Data().i(3).i(2).r(0).r(0).r(0).r(3).r(4).r(0));
    const int32_t lst = put(LST, Data().i(tilted));
    struct Case {
        const char* name;
        int32_t label;
        int32_t status;               // both forms
        std::vector<double> expected; // the coordinates read
    };
    const Case cases[] = {
        {"tilted EPT", tilted, 0, {0.6, -0.8, 0.0}},
        {"PNT through its equation", pnt, 0, {-1.0e6, 3.25e-7, 42.5}},
        {"plane EPT", plane, 0, {0.125, -7.5}},
        {"five coordinates", five, 0, {1, 2, 3, 4, 5}},
        {"PNT of five", pnt_five, 0, {1, 2, 3, 4, 5}},
        {"a curve equation", ecb, 1, {}},
        {"a list", lst, 1, {}},
        {"label 0", 0, 1, {}},
        {"beyond the top", top() + 8, 1, {}},
    };
    for (const Case& c : cases) {
        db::clear_message_trace();
        // The vector starts with one -9.0, so the check below shows that a failed read leaves its
        // old content and a good one replaces it.
        std::vector<double> whole{-9.0};
        EXPECT_EQ(read_point_equation(c.label, &whole), c.status) << c.name;
        const std::string vector_report = last_report();
        EXPECT_EQ(whole, c.status == 0 ? c.expected : std::vector<double>{-9.0}) << c.name;
        // Room for three: a larger point gives 2 and its dimension, copies nothing, reports
        // nothing.
        db::clear_message_trace();
        // The array has four places but the span offers three. The fourth stays at -9.0 unless the
        // read goes past the room it was given.
        std::array<double, 4> room{-9.0, -9.0, -9.0, -9.0};
        int32_t d = -1;
        const int32_t st = read_point_equation(c.label, std::span(room).first(3), &d);
        const auto n = static_cast<int32_t>(c.expected.size());
        // Failures are sorted out first, because their expected list is empty and n = 0 would
        // otherwise take the branch for points that fit.
        if (c.status != 0) {
            EXPECT_EQ(st, 1) << c.name;
            EXPECT_EQ(d, -1) << c.name;
            EXPECT_EQ(last_report(), vector_report) << c.name;
        } else if (n > 3) {
            EXPECT_EQ(st, 2) << c.name;
            // With five coordinates the read gives 2 and d = 5, so the caller learns how much room
            // a second try needs.
            EXPECT_EQ(d, n) << c.name;
            EXPECT_EQ(last_report(), "") << c.name;
        } else {
            EXPECT_EQ(st, 0) << c.name;
            EXPECT_EQ(d, n) << c.name;
            EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), room.begin())) << c.name;
            EXPECT_EQ(last_report(), "") << c.name;
        }
        // Both refusals, 1 and 2, leave the room untouched: no partial copy of the first three
        // coordinates is made.
        if (st != 0) {
            EXPECT_EQ(room[0], -9.0) << c.name;
        }
        // Nothing is written past the dimension read.
        EXPECT_EQ(room[3], -9.0) << c.name;
    }
}

// The one-pass read of a point's equation and number gives what the two reads give, or leaves
// both to them (1), reporting nothing either way.
TEST_F(ConversionReadsTest, PointAndItsNumberInOnePassReadAsTheTwoReads) {
    const int32_t tilted = put(EPT, Data().r(0.6).r(-0.8).r(0.0));
    const int32_t plane = put(EPT, Data().r(-1.0e6).r(3.25e-7));
    const int32_t five = put(EPT, Data().r(1).r(2).r(3).r(4).r(5));
    const int32_t ecb = put(ECB, Data().i(3).i(2).r(0).r(0).r(0).r(3).r(4).r(0));
    struct Case {
        const char* name;
        int32_t label;
        int32_t status;
    };
    // A point of five gets 1 here, not the 2 of the plain read into room. An EPT also gets 1,
    // though its coordinates can be read, because this read starts from a point that carries a
    // number.
    const Case cases[] = {
        {"PNT numbered 7", put(PNT, Data().i(7).i(tilted).i(0).i(1)), 0},
        {"plane PNT numbered -3", put(PNT, Data().i(-3).i(plane).i(0).i(1)), 0},
        {"PNT of five", put(PNT, Data().i(7).i(five).i(0).i(1)), 1},
        {"PNT on a curve equation", put(PNT, Data().i(7).i(ecb).i(0).i(1)), 1},
        {"an EPT", tilted, 1},
        {"label 0", 0, 1},
        {"beyond the top", top() + 8, 1},
    };
    // The attribute's number is worked out at compile time, so the loop passes a number where
    // read_int takes the name.
    constexpr int32_t number = attribute_number("APL_NUMEN");
    for (const Case& c : cases) {
        db::clear_message_trace();
        std::array<double, 4> room{-9.0, -9.0, -9.0, -9.0};
        int32_t d = -1, value = -99;
        EXPECT_EQ(read_point_and_int(c.label, number, std::span(room).first(3), &d, &value),
                  c.status)
            << c.name;
        EXPECT_EQ(last_report(), "") << c.name;
        EXPECT_EQ(room[3], -9.0) << c.name;
        if (c.status != 0) {
            // The number keeps its -99 after a refusal, so a caller can go on to the two separate
            // reads without undoing anything.
            EXPECT_EQ(value, -99) << c.name;
            continue;
        }
        std::vector<double> expected;
        int32_t expected_value = 0;
        // The vector read and read_int give the reference values. They are asserted, as the
        // comparisons below mean nothing if either one fails.
        ASSERT_EQ(read_point_equation(c.label, &expected), 0) << c.name;
        ASSERT_EQ(read_int(c.label, "APL_NUMEN", &expected_value), 0) << c.name;
        EXPECT_EQ(value, expected_value) << c.name;
        // The dimension is asserted before the coordinates are compared, since the comparison
        // takes its length from the expected vector: two coordinates for the plane point.
        ASSERT_EQ(d, static_cast<int32_t>(expected.size())) << c.name;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), room.begin())) << c.name;
    }
}

TEST_F(ConversionReadsTest, PointEquationBelowTheFloorReadsAndIsNoted) {
    const int32_t ept = put(EPT, Data().r(2.5).r(-0.5).r(1.0));
    const int32_t pnt = put(PNT, Data().i(0).i(ept).i(0).i(1));
    // The top is taken after the point and its equation but before the list, so as a floor it
    // leaves both records below it and the list above.
    const int32_t line = top();
    put(LST, Data().i(pnt));
    // Both forms read the records under the floor through the checked reads, which note it.
    for (const bool into_room : {false, true}) {
        set_access_floor(line);
        std::vector<double> x;
        std::array<double, 3> room{};
        int32_t d = 0;
        const int32_t st =
            into_room ? read_point_equation(pnt, room, &d) : read_point_equation(pnt, &x);
        EXPECT_EQ(st, 0) << into_room;
        // The room is cut to the dimension read, so one comparison serves both forms.
        if (into_room)
            x.assign(room.begin(), room.begin() + d);
        EXPECT_EQ(x, (std::vector<double>{2.5, -0.5, 1.0})) << into_room;
        EXPECT_TRUE(accessed_below_floor()) << into_room;
        // The floor goes back to 1 after each form, so that it does not stay raised for what runs
        // next.
        set_access_floor(1);
    }
}

} // namespace
} // namespace qrk::test
