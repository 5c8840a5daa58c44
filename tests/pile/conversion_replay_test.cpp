// Conversions kept for replay: a conversion made again under the same name mark writes what a
// fresh one would, and anything that could make them differ converts afresh.
#include "pile/conversion_replay.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <functional>
#include <sstream>
#include <tuple>
#include <vector>

#include "conversion_fixture.h"
#include "pile/db_to_pile.h"
#include "pile/images.h"
#include "pile/marks.h"
#include "pile/memo.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/store.h"
#include "pile/writers.h"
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

// The conversion of source by a converter (wlzall's by default) after what before does, in one
// memo, under a name mark: what the conversion wrote, and the whole memo.
template <class Before>
Converted convert_with(Before before, int32_t source, int32_t (*converter)(int32_t*) = wlzall) {
    Converted c;
    EXPECT_EQ(pile::push_mark("REPLAY"), 0);
    before();
    const int32_t top = pile::top();
    c.label = source;
    c.result = converter(&c.label);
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

// A point of three coordinates without images converted by wlzall writes the records and memo
// entries, and gives the answer, that the general conversion (wlzone) gives it, whatever the memo
// holds already, and its record holds the point.
TEST_F(ConversionReplay, AFreshPointConvertsAsTheGeneralConversionDoes) {
    const std::vector<double> x{-2.5, 0.75, 1e-3};
    const int32_t point = db_point(x), numbered = db_point({4.0, -1.0, 0.5});
    db_set(numbered, W_ARR_APLNUM, 9);
    const int32_t sharing = db_point({7.0, 7.0, 7.0});
    db_set(sharing, W_PTR_HERDAT, db_int(point, W_PTR_HERDAT));
    const int32_t plane = db_point({1.0, 2.0});
    const auto converting = [](int32_t label) {
        return [label] {
            int32_t l = label;
            EXPECT_GT(wlzall(&l), 0);
        };
    };
    const auto reversed = [] {
        int32_t l = 1;
        const int32_t mode = 1, type = pile::PNT;
        wzmemo(&l, &mode, &type);
        wzchng();
    };
    const std::vector<std::tuple<const char*, int32_t, std::function<void()>>> cases{
        {"alone", point, [] {}},
        {"after the curve", point, converting(curve_)},
        {"numbered", numbered, [] {}},
        {"its equation converted already", sharing, converting(point)},
        {"met already", point, converting(point)},
        {"in a reversed memo", point, reversed},
        {"of two coordinates", plane, [] {}},
    };
    for (const auto& [name, source, before] : cases) {
        SCOPED_TRACE(name);
        const Converted general = convert_with(before, source, wlzone);
        ASSERT_GT(general.result, 0);
        EXPECT_EQ(convert_with(before, source), general);
    }
    const Converted alone = convert_with([] {}, point);
    ASSERT_EQ(alone.kind, pile::PNT);
    EXPECT_EQ(db_coordinates(point), x);
}

// The memo never answers a fresh point's conversion with a record a release freed or one of an
// object gone: a point converted again after a mark release (its pile labels re-used) or after its
// coordinates changed, and a new point after one given back, each get a record of what they hold.
TEST_F(ConversionReplay, AFreshPointConvertedAgainGetsARecordOfWhatItHolds) {
    const auto coordinates_of = [](int32_t pnt) {
        std::array<double, 3> c{};
        int32_t dim = 0;
        EXPECT_EQ(pile::read_coordinates(pnt, 3, &dim, c.data()), 0);
        return std::vector<double>(c.begin(), c.begin() + dim);
    };
    const auto convert = [](int32_t label) {
        int32_t l = label;
        const int32_t r = wlzall(&l);
        EXPECT_EQ(l, label);
        return r;
    };
    wzclos();
    const int32_t point = db_point({0.5, -1.5, 2.0});
    ASSERT_EQ(pile::push_mark("FRESH"), 0);
    const int32_t first = convert(point);
    ASSERT_EQ(pile::release_mark("FRESH"), 0);
    // What the release freed holds other records now.
    int32_t filler = 0;
    ASSERT_EQ(pile::write_equation(std::vector<double>{9.0, 9.0, 9.0}, &filler), 0);
    const int32_t again = convert(point);
    EXPECT_NE(again, first);
    EXPECT_EQ(pile::record_kind(again), pile::PNT);
    EXPECT_EQ(coordinates_of(again), (std::vector<double>{0.5, -1.5, 2.0}));
    EXPECT_EQ(convert(point), again);
    // Changed in the database, in the next operator's memo it gets its new coordinates.
    const std::vector<double> moved{3.0, 0.25, -4.0};
    const int32_t attr = W_EQU_PARAME, three = 3;
    int32_t equation = db_int(point, W_PTR_HERDAT);
    wudaat(&equation, &attr, &three, moved.data());
    wzclos();
    EXPECT_EQ(coordinates_of(convert(point)), moved);
    // Given back, the point converts to an error, and a new one to a record of its own, in the
    // memo that held the first.
    const int32_t held = convert(point);
    LabelHandling::DeleteObject(point);
    int32_t gone = point;
    EXPECT_EQ(wlzall(&gone), 0);
    EXPECT_EQ(wdnerrc(gone), 2);
    const int32_t next = db_point({-8.0, 1.0, 0.125});
    const int32_t record = convert(next);
    EXPECT_NE(record, held);
    EXPECT_EQ(coordinates_of(record), (std::vector<double>{-8.0, 1.0, 0.125}));
}

} // namespace
