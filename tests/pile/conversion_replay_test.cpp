// Conversions kept for replay: a conversion made again under the same name mark writes what a
// fresh one would, and anything that could make them differ converts afresh.
#include "pile/conversion_replay.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <sstream>
#include <vector>

#include "conversion_fixture.h"
#include "pile/db_to_pile.h"
#include "pile/images.h"
#include "pile/marks.h"
#include "pile/memo.h"
#include "pile/records.h"
#include "pile/store.h"
#include "platform/database/images.h"
#include "platform/database/messages.h"
#include "platform/database/objects.h"
#include "platform/database/registry.h"
#include "platform/database/scratch.h"
#include "platform/runtime/units.h"

namespace {

using namespace qrk::db;
using namespace qrk::test;
namespace pile = qrk::pile;

// What one conversion under a name mark left: its answer, the caller's variable, the records
// written and the memo, before the mark gives the pile back.
struct Converted {
    int32_t result = 0;
    int32_t label = 0;
    int32_t kind = 0;
    std::vector<std::byte> records;
    std::vector<int32_t> memo;
    bool operator==(const Converted&) const = default;
};

void PrintTo(const Converted& c, std::ostream* out) {
    *out << "result " << c.result << " label " << c.label << " kind " << c.kind << ", "
         << c.records.size() << " bytes, memo";
    for (const int32_t w : c.memo)
        *out << ' ' << w;
}

// The conversion of source after what before does, in one memo, under a name mark: what the
// conversion wrote, and the whole memo.
template <class Before> Converted convert_with(Before before, int32_t source) {
    Converted c;
    EXPECT_EQ(pile::push_mark("REPLAY"), 0);
    before();
    const int32_t top = pile::top();
    c.label = source;
    c.result = wlzall(&c.label);
    c.kind = c.result > 0 ? pile::record_kind(c.result) : 0;
    c.records.resize(static_cast<std::size_t>(pile::top() - top));
    EXPECT_TRUE(pile::read_bytes(top, pile::top() - top, c.records.data()));
    c.memo = pile::memo_image().words;
    EXPECT_EQ(pile::release_mark("REPLAY"), 0);
    wzclos();
    return c;
}

// The conversion of source after that of first (0: none).
Converted convert_after(int32_t first, int32_t source) {
    return convert_with(
        [&] {
            if (first != 0) {
                int32_t f = first;
                EXPECT_GT(wlzall(&f), 0);
            }
        },
        source);
}

Converted convert_in_mark(int32_t source) {
    return convert_after(0, source);
}

// A conversion under a memory cap, which neither replays nor records: what one gives afresh,
// the kept conversions left alone.
template <class Convert> Converted unkept_reference(Convert convert) {
    set_memory_cap(std::size_t{1} << 30);
    Converted c = convert();
    set_memory_cap(0);
    return c;
}

// The same conversion with nothing kept to replay.
Converted fresh(int32_t source) {
    pile::forget_conversion_replays();
    return convert_in_mark(source);
}

class ConversionReplay : public ConversionTest {
  protected:
    // A tilted three-piece curve, its middle piece reversed and cubic, the last one on its own
    // parameter range.
    void SetUp() override {
        ConversionTest::SetUp();
        make_curve();
    }
    void make_curve() {
        const int32_t dim = 3, four = 4, reversed = W_CST_REVERS;
        const std::vector<double> cubic{1,    0.2,  0.1, 0.5,   1,   -0.3,
                                        0.25, -0.5, 0.3, -0.25, 0.1, 0.7};
        equation_ = wdleq1(&dim, &four, cubic.data());
        const double u0 = 0.0, u1 = 1.0;
        limited_ = wdllcv(&u0, &u1, &equation_);
        middle_ = wdlocv(&limited_, &reversed);
        curve_ = db_aggregate_curve({db_segment({0, 0, 0}, {1, 0.2, 0.1}), middle_,
                                     db_segment({1.5, 0.4, 0.9}, {2, 1, 1}, 3.0, 5.0)},
                                    {0.0, 1.0, 2.0, 4.0});
    }
    int32_t equation_ = 0, limited_ = 0, middle_ = 0, curve_ = 0;
};

TEST_F(ConversionReplay, AConversionMadeAgainWritesWhatAFreshOneWrites) {
    const Converted first = convert_in_mark(curve_);
    ASSERT_GT(first.result, 0);
    ASSERT_EQ(first.label, curve_);
    ASSERT_EQ(first.kind, pile::SCR);
    ASSERT_FALSE(first.memo.empty());
    const uint64_t replayed = pile::conversions_replayed();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(convert_in_mark(curve_), first);
    EXPECT_EQ(pile::conversions_replayed(), replayed + 3);
    EXPECT_EQ(fresh(curve_), first);
    // A second object kept beside the first: each replays its own.
    const int32_t other = db_aggregate_curve({db_segment({0, 0, 0}, {0, 0, 1})}, {0.0, 1.0});
    const Converted second = convert_in_mark(other);
    EXPECT_EQ(convert_in_mark(other), second);
    EXPECT_EQ(convert_in_mark(curve_), first);
    EXPECT_EQ(pile::conversions_replayed(), replayed + 5);
    // Many objects read (three a piece) are all watched.
    std::vector<int32_t> pieces;
    std::vector<double> breaks{0.0};
    for (int k = 0; k < 150; ++k) {
        pieces.push_back(db_segment({1.0 * k, 0, 0}, {1.0 * k + 1, 0.1 * (k % 3), 0}));
        breaks.push_back(k + 1.0);
    }
    const int32_t long_curve = db_aggregate_curve(pieces, breaks);
    const Converted long_first = convert_in_mark(long_curve);
    EXPECT_EQ(convert_in_mark(long_curve), long_first);
    EXPECT_EQ(pile::conversions_replayed(), replayed + 6);
    db_set(pieces[120], W_ARR_APLNUM, 7);
    const Converted long_changed = convert_in_mark(long_curve);
    EXPECT_EQ(pile::conversions_replayed(), replayed + 6);
    EXPECT_EQ(fresh(long_curve), long_changed);
}

TEST_F(ConversionReplay, AChangedSourceConvertsAfresh) {
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"coefficients rewritten",
         [&] {
             std::vector<double> c(12, 0.5);
             const int32_t attr = W_EQU_PARAME, n = 12;
             wudaat(&equation_, &attr, &n, c.data());
         }},
        {"application number set", [&] { db_set(middle_, W_ARR_APLNUM, 7); }},
        {"error on the equation", [&] { Store::find(equation_)->set_status(read_failure); }},
        {"limited curve deleted", [&] { Store::erase(limited_); }},
        {"parameters deleted",
         [&] {
             int32_t list = 0, params = 0;
             wdracv(&curve_, &list, &params);
             Store::erase(params);
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        make_curve();
        const Converted first = convert_in_mark(curve_);
        ASSERT_GT(first.result, 0);
        const uint64_t replayed = pile::conversions_replayed();
        change();
        const Converted again = convert_in_mark(curve_);
        EXPECT_EQ(pile::conversions_replayed(), replayed);
        // What a conversion with nothing kept gives on the changed state; a failure's error
        // label is a new object each time, so its code is compared.
        Converted reference = fresh(curve_);
        if (wdnerrc(again.label) > 0) {
            EXPECT_EQ(wdnerrc(reference.label), wdnerrc(again.label));
            reference.result = again.result;
            reference.label = again.label;
        }
        EXPECT_EQ(reference, again);
    }
}

TEST_F(ConversionReplay, NoReplayUnderADebugLevelAMemoryCapOrAnotherTop) {
    const Converted first = convert_in_mark(curve_);
    const uint64_t replayed = pile::conversions_replayed();
    const std::vector<std::pair<const char*, std::function<void(bool)>>> settings{
        {"debug level 2",
         [](bool on) {
             int32_t level = on ? 2 : 0;
             const int32_t option = 2;
             acinit(&option, &level);
         }},
        {"memory cap", [](bool on) { set_memory_cap(on ? std::size_t{1} << 30 : 0); }},
    };
    // The trace lines of the debug level go to a stream of the test's.
    std::ostringstream out;
    qrk::rt::redirect_unit(qrk::rt::standard_output_unit, &out);
    for (const auto& [name, set] : settings) {
        SCOPED_TRACE(name);
        set(true);
        const Converted again = convert_in_mark(curve_);
        set(false);
        EXPECT_EQ(again, first);
        EXPECT_EQ(pile::conversions_replayed(), replayed);
    }
    qrk::rt::redirect_unit(qrk::rt::standard_output_unit, nullptr);
    // A record below the mark moves every position up: converted afresh, then replayed there.
    int32_t st = 0;
    ASSERT_GT(pile::append_record(40, nullptr, &st), 0);
    const Converted higher = convert_in_mark(curve_);
    EXPECT_EQ(pile::conversions_replayed(), replayed);
    EXPECT_NE(higher.result, first.result);
    EXPECT_EQ(convert_in_mark(curve_), higher);
    EXPECT_EQ(pile::conversions_replayed(), replayed + 1);
    EXPECT_EQ(fresh(curve_), higher);
}

TEST_F(ConversionReplay, AConversionThatFindsEntriesInTheMemoIsNotReplayed) {
    // Converted inside a caller's memo that already holds the segment: the memo's answer takes
    // part, so nothing is kept or replayed.
    const int32_t segment = db_segment({0, 0, 0}, {1, 0, 0});
    const int32_t curve = db_aggregate_curve({segment}, {0.0, 1.0});
    ASSERT_EQ(pile::push_mark("OUTER"), 0);
    int32_t s = segment;
    ASSERT_GT(wlzall(&s), 0);
    const uint64_t replayed = pile::conversions_replayed();
    for (int k = 0; k < 2; ++k) {
        int32_t c = curve;
        EXPECT_GT(wlzall(&c), 0);
    }
    EXPECT_EQ(pile::conversions_replayed(), replayed);
    EXPECT_EQ(pile::release_mark("OUTER"), 0);
}

// Converted after another object, whose entries the memo holds: replayed with those entries
// left and its own added; a memo holding an entry of a source it meets converts afresh.
TEST_F(ConversionReplay, AConversionBesideOtherEntriesReplaysOnlyWhereItMeetsNone) {
    const int32_t point = db_point({0.5, 0.5, 0.5});
    const Converted first = convert_after(point, curve_);
    ASSERT_GT(first.result, 0);
    const uint64_t replayed = pile::conversions_replayed();
    // The curve's each time, beside the point's entries: a point without images, one small
    // record, is converted afresh rather than recorded.
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(convert_after(point, curve_), first);
    EXPECT_EQ(pile::conversions_replayed(), replayed + 2);
    EXPECT_EQ(unkept_reference([&] { return convert_after(point, curve_); }), first);
    // The middle piece converted first: the curve's conversion meets its entry.
    const Converted shared = convert_after(middle_, curve_);
    EXPECT_EQ(pile::conversions_replayed(), replayed + 2);
    EXPECT_EQ(unkept_reference([&] { return convert_after(middle_, curve_); }), shared);
    EXPECT_EQ(convert_in_mark(curve_), fresh(curve_));
    // Under the same top: the middle piece's entry put beside the point's, naming its records
    // made below, which the curve's conversion then takes.
    pile::forget_conversion_replays();
    int32_t m = middle_;
    const int32_t below = wlzall(&m);
    ASSERT_GT(below, 0);
    wzclos();
    const Converted beside = convert_after(point, curve_);
    const auto with_entry = [&] {
        return convert_with(
            [&] {
                int32_t f = point, source = middle_, result = below;
                const int32_t mode = 1;
                EXPECT_GT(wlzall(&f), 0);
                wzsave(&source, &result, &mode);
            },
            curve_);
    };
    const uint64_t before = pile::conversions_replayed();
    const Converted taken = with_entry();
    EXPECT_EQ(pile::conversions_replayed(), before) << "the curve meets the middle's entry";
    EXPECT_NE(taken.records, beside.records);
    EXPECT_EQ(unkept_reference(with_entry), taken);
}

// The images and connections a source's pieces list as lying on them (a point put on the curve
// and taken off again) are not read by its conversion: the replay stands, and gives what a fresh
// conversion gives.
TEST_F(ConversionReplay, APointPutOnTheCurveAndTakenOffKeepsTheReplay) {
    const Converted first = convert_in_mark(curve_);
    const uint64_t replayed = pile::conversions_replayed();
    const int32_t three = 3, one = 1, rank = 2;
    const double x[3] = {0.5, 0.4, 0.3}, u = 0.25;
    const int32_t point = wdlcoo(&three, x), image = wdlcoo(&one, &u);
    ASSERT_GT(point, 0);
    ASSERT_GT(image, 0);
    wdwimh(&point, &image, &curve_, &one, &rank);
    ASSERT_LE(wdnerrc(point), 0);
    ASSERT_EQ(LabelHandling::GiveObjectAs<OrientedCurve>(middle_)->Read_W_NBR_SUPIMA(), 1);
    EXPECT_EQ(convert_in_mark(curve_), first);
    EXPECT_EQ(pile::conversions_replayed(), replayed + 1);
    EXPECT_EQ(unkept_reference([&] { return convert_in_mark(curve_); }), first);
    wddcnima(&point);
    LabelHandling::DeleteObject(point);
    ASSERT_EQ(LabelHandling::GiveObjectAs<OrientedCurve>(middle_)->Read_W_NBR_SUPIMA(), 0);
    EXPECT_EQ(convert_in_mark(curve_), first);
    EXPECT_EQ(pile::conversions_replayed(), replayed + 2);
    // What the pieces hold still counts.
    db_set(middle_, W_ARR_APLNUM, 7);
    const Converted changed = convert_in_mark(curve_);
    EXPECT_EQ(pile::conversions_replayed(), replayed + 2);
    EXPECT_EQ(fresh(curve_), changed);
}

// A reference taken on a source leaves what it holds: the replay stands. A source changed at
// every call converts as afresh at every call, however seldom it is recorded.
TEST_F(ConversionReplay, AReferenceKeepsTheReplayAndAChangeAtEachCallConvertsAfresh) {
    const Converted first = convert_in_mark(curve_);
    const uint64_t replayed = pile::conversions_replayed();
    LabelHandling::UpdateCountRef(middle_, 1);
    EXPECT_EQ(convert_in_mark(curve_), first);
    EXPECT_EQ(pile::conversions_replayed(), replayed + 1);
    LabelHandling::UpdateCountRef(middle_, -1);
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        std::vector<double> c(12, 0.25 * k);
        const int32_t attr = W_EQU_PARAME, n = 12;
        wudaat(&equation_, &attr, &n, c.data());
        const Converted again = convert_in_mark(curve_);
        EXPECT_EQ(again, unkept_reference([&] { return convert_in_mark(curve_); }));
        EXPECT_NE(again.records, first.records);
    }
    EXPECT_EQ(pile::conversions_replayed(), replayed + 1);
    // Unchanged again: recorded once more, then replayed.
    const Converted settled = convert_in_mark(curve_);
    for (int k = 0; k < 80 && pile::conversions_replayed() == replayed + 1; ++k)
        EXPECT_EQ(convert_in_mark(curve_), settled);
    EXPECT_GT(pile::conversions_replayed(), replayed + 1);
    EXPECT_EQ(fresh(curve_), settled);
}

} // namespace
