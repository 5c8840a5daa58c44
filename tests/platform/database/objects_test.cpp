// Status words, error labels, queries on labels and attributes by W_ number.
#include <algorithm>
#include <array>
#include <limits>
#include <new>

#include "platform/database/attributes.h"
#include "platform/database/db_fixture.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/objects.h"
#include "platform/database/registry.h"

namespace qrk::db::test {
namespace {

using StatusWords = Database;

// Code 0 still makes an object of type KTDERR, although its status reads as no error. A caller
// therefore has to look at the type, not just the status, to recognise an error label.
TEST_F(StatusWords, ErrorLabelsCarryTheirCodeIncludingZero) {
    for (const int32_t code : {0, 2, 101, 15000, -11115}) {
        const int32_t label = wdlwer(&code);
        EXPECT_EQ(wdntyp(&label), KTDERR);
        EXPECT_EQ(wdnerr(&label), code);
        EXPECT_EQ(wdnerrc(wdlwerc(code)), code);
    }
}

TEST_F(StatusWords, SetClearAndListWarnings) {
    const int32_t p = point({1.0, 2.0, 3.0});
    EXPECT_EQ(wdnerr(&p), 0);
    wdwerrc(p, -11115);
    EXPECT_EQ(wdnerr(&p), -11115);
    const int32_t w1 = -11105;
    const int32_t w2 = -12016;
    wdwler(&p, &w1);
    wdwler(&p, &w2);
    const int32_t zero = 0;
    // Status and warning list are separate: writing 0 resets the status but leaves both warnings
    // readable, in the order they were added. Positions count from 1, so 3 (past the end) and 0
    // (before the start) give 0.
    wdwerr(&p, &zero);
    EXPECT_EQ(wdnerr(&p), 0);
    const std::array<int32_t, 4> ks{1, 2, 3, 0};
    EXPECT_EQ(wdnler(&p, &ks[0]), w1);
    EXPECT_EQ(wdnler(&p, &ks[1]), w2);
    EXPECT_EQ(wdnler(&p, &ks[2]), 0);
    EXPECT_EQ(wdnler(&p, &ks[3]), 0);
}

TEST_F(StatusWords, LabelsNamingNothingAreReadErrorsWithoutType) {
    const int32_t p = point({1.0});
    // Zero, a negative number and a number beyond the labels made so far are treated alike: type
    // 0, status 2, size 0.
    for (const int32_t bad : {0, -5, p + 1000}) {
        EXPECT_EQ(wdntyp(&bad), 0);
        EXPECT_EQ(wdnerr(&bad), 2);
        EXPECT_EQ(wdnsiz(&bad), 0);
        const int32_t code = -1;
        // There is no object to hold a status or a warning here, so both writes must pass without
        // effect. The 77 then shows that a failed attribute read leaves its output alone.
        wdwerr(&bad, &code);
        wdwler(&bad, &code);
        int32_t value = 77;
        const int32_t attr = W_PTR_HERDAT;
        wriatt(&bad, &attr, &value);
        EXPECT_EQ(value, 77);
    }
}

TEST_F(StatusWords, QueriesOnTheWrongTypeSetWrongType) {
    const int32_t p = point({1.0, 2.0});
    EXPECT_EQ(wdnsiz(&p), 0);
    EXPECT_EQ(wdnerr(&p), 101);
    // Without this reset the next check would prove nothing, because the 101 from the size query
    // would still be there.
    wdwerrc(p, 0);
    EXPECT_EQ(wdnord(&p), 0);
    EXPECT_EQ(wdnerr(&p), 101);
    wdwerrc(p, 0);
    EXPECT_EQ(wdndim(&p), 2);
    const int32_t list = float_list({1.0});
    EXPECT_EQ(wdndimc(list), 0);
    EXPECT_EQ(wdnerrc(list), 101);
}

// A failing query on an object that already carries an error leaves that error in place, while
// one on a clean or merely warned object reports its own code.
TEST_F(StatusWords, FailingQueriesKeepAnErrorAlreadyCarried) {
    // Size, dimension and order do not apply to an error label and would report 101 on a clean
    // object. Keeping 1200 preserves the first cause for whoever reads the status later.
    const int32_t error = wdlwerc(1200);
    EXPECT_EQ(wdnsiz(&error), 0);
    EXPECT_EQ(wdnerr(&error), 1200);
    EXPECT_EQ(wdndimc(error), 0);
    EXPECT_EQ(wdnord(&error), 0);
    EXPECT_EQ(wdnerr(&error), 1200);

    const int32_t list = float_list({1.0, 2.0});
    wdwerrc(list, 2);
    EXPECT_EQ(wdnlisc(list, 5), 0);
    // A float list has no dimension, so on a clean list this query sets 101. The 2 written above
    // has to survive it.
    EXPECT_EQ(wdndimc(list), 0);
    EXPECT_EQ(wdnerrc(list), 2);

    const int32_t warned = point({1.0, 2.0});
    // Negative codes are warnings and do not protect the status: the failing size query replaces
    // -11115 with 101.
    wdwerrc(warned, -11115);
    EXPECT_EQ(wdnsizc(warned), 0);
    EXPECT_EQ(wdnerrc(warned), 101);
}

TEST_F(StatusWords, ReadersOfTheWrongTypeLeaveOutputsAndSetStatus) {
    const int32_t p = point({1.0, 2.0, 3.0});
    // The starting values 5.0, 6.0 and 9 are markers. A reader that refuses the type must not
    // touch its outputs, so a caller has to check the status before using them.
    double umin = 5.0;
    double umax = 6.0;
    int32_t equation = 9;
    wdrlcv(&p, &umin, &umax, &equation);
    EXPECT_EQ(wdnerr(&p), 101);
    EXPECT_EQ(umin, 5.0);
    EXPECT_EQ(equation, 9);
}

using Attributes = Database;

TEST_F(Attributes, IntegerAndRealRoundTripsByNumber) {
    const int32_t ocv = segment({0, 0, 0}, {1, 0, 0});
    struct Case {
        int32_t attr;
        std::vector<int32_t> values;
    };
    // The lengths 1, 4, 1 and 3 cover single values and arrays through the same array calls. The
    // count comes from the vector, so a new case needs no other change.
    for (const Case& c : {Case{W_COD_GEOCON, {W_CST_G1}}, Case{W_ARR_APLNUM, {42, 0, 0, 0}},
                          Case{W_COD_SHAPE, {W_CST_LINE}}, Case{W_ARR_CCON_U, {1, 2, 3}}}) {
        const auto n = static_cast<int32_t>(c.values.size());
        wuiaat(&ocv, &c.attr, &n, c.values.data());
        std::vector<int32_t> back(c.values.size(), -99);
        const int32_t start = 1;
        wriaat(&ocv, &c.attr, &start, &n, back.data());
        EXPECT_EQ(back, c.values) << c.attr;
        int32_t first = 0;
        // The single-value read returns the first entry of an array, for example 42 for
        // W_ARR_APLNUM.
        wriattc(ocv, c.attr, &first);
        EXPECT_EQ(first, c.values.front());
    }
    const int32_t length = W_FLT_LENGTH;
    const double value = 2.5;
    wudatt(&ocv, &length, &value);
    double back = 0.0;
    wrdatt(&ocv, &length, &back);
    EXPECT_EQ(back, 2.5);
    const int32_t box = W_ARR_UV_BOX;
    const std::array<double, 4> uv{0.0, 1.0, 2.0, 3.0};
    const int32_t four = 4;
    wudaat(&ocv, &box, &four, uv.data());
    std::array<double, 2> second{};
    // Start 3 with count 2 takes the last two of the four box values, 2.0 and 3.0.
    wrdaatc(ocv, box, 3, 2, second.data());
    EXPECT_EQ(second, (std::array<double, 2>{2.0, 3.0}));
    EXPECT_EQ(wdnerr(&ocv), 0);
}

TEST_F(Attributes, UnwrittenCodesReadAsTheirDefaults) {
    const int32_t acv = two_segment_curve();
    struct Case {
        int32_t attr;
        int32_t value;
    };
    // The defaults are not uniform: several codes read -1, but W_COD_PARAME reads W_CST_CANONI,
    // and labels and counts read 0. W_NBR_ELEMEN gives 2 for this two-segment curve.
    for (const Case& c : {Case{W_COD_GEOCON, -1}, Case{W_COD_CLOSTR, -1},
                          Case{W_COD_PARAME, W_CST_CANONI}, Case{W_COD_REPART, -1},
                          Case{W_LBL_SHAPE, 0}, Case{W_NBR_SUPCON, 0}, Case{W_NBR_ELEMEN, 2}}) {
        int32_t v = 99;
        wriattc(acv, c.attr, &v);
        EXPECT_EQ(v, c.value) << c.attr;
    }
    double length = 0.0;
    const int32_t attr = W_FLT_LENGTH;
    wrdatt(&acv, &attr, &length);
    EXPECT_EQ(length, -1.0);
    std::array<int32_t, 2> geocon{};
    // The default also serves array reads and fills every entry asked for. None of these reads
    // counts as a failure, so the status is still 0 at the end.
    wriaatc(acv, W_ARR_GEOCON, 1, 2, geocon.data());
    EXPECT_EQ(geocon, (std::array<int32_t, 2>{-1, -1}));
    EXPECT_EQ(wdnerrc(acv), 0);
}

TEST_F(Attributes, BadReadsAndWritesSetTheirStatus) {
    const int32_t ocv = segment({0, 0, 0}, {1, 0, 0});
    int32_t i = 7;
    double r = 7.0;
    // The flag real picks the reader to call, not the kind of the stored attribute. Setting it
    // against the stored kind is how the wrong-kind cases are made.
    struct Read {
        int32_t attr, start, count;
        bool real;
    };
    // Absent, the other kind, start below 1, range past the end, negative count, bad number.
    for (const Read& c : {Read{W_LBL_U_PARA, 1, 1, false}, Read{W_ARR_U_BOX, 1, 1, false},
                          Read{W_COD_ORIENT, 1, 1, true}, Read{W_ARR_U_BOX, 0, 1, true},
                          Read{W_ARR_U_BOX, 2, 2, true}, Read{W_ARR_U_BOX, 1, -1, true},
                          Read{0, 1, 1, false}, Read{201, 1, 1, false}}) {
        // Reset before each case, or the 2 left by one failure would make the following cases pass
        // without testing them.
        wdwerrc(ocv, 0);
        if (c.real)
            wrdaatc(ocv, c.attr, c.start, c.count, &r);
        else
            wriaatc(ocv, c.attr, c.start, c.count, &i);
        EXPECT_EQ(wdnerrc(ocv), 2) << c.attr << " " << c.start << " " << c.count;
    }
    // Checked once after all the cases: any failed read that wrote something would have changed
    // one of the two shared outputs from 7.
    EXPECT_EQ(i, 7);
    EXPECT_EQ(r, 7.0);
    struct Write {
        int32_t attr, count;
        bool real;
    };
    // Integers into a real array, a real into an integer code, two bad numbers and a negative
    // count. Writes fail with status 1 where reads fail with 2.
    for (const Write& c : {Write{W_ARR_U_BOX, 1, false}, Write{W_COD_ORIENT, 1, true},
                           Write{0, 1, false}, Write{201, 1, true}, Write{W_COD_CCON, -1, false}}) {
        wdwerrc(ocv, 0);
        if (c.real)
            wudaat(&ocv, &c.attr, &c.count, &r);
        else
            wuiaat(&ocv, &c.attr, &c.count, &i);
        EXPECT_EQ(wdnerrc(ocv), 1) << c.attr;
    }
    int32_t orientation = 0;
    // One refused case aimed a real at this attribute. It must still hold its earlier integer
    // value, so a refused write does not change the stored kind or value.
    wriattc(ocv, W_COD_ORIENT, &orientation);
    EXPECT_EQ(orientation, W_CST_SAME);
}

TEST_F(Attributes, ArraysKeepTheirCountAttribute) {
    const int32_t list = label_list({point({1.0}), point({2.0})});
    const std::array<int32_t, 3> labels{point({3.0}), point({4.0}), point({5.0})};
    const int32_t attr = W_ARR_LABELS;
    const int32_t three = 3;
    // Only the label array is written here, through the general attribute call. The element count
    // must follow from 2 to 3 by itself, because wdnsizc and W_NBR_ELEMEN both have to agree with
    // the array.
    wuiaat(&list, &attr, &three, labels.data());
    int32_t count = 0;
    wriattc(list, W_NBR_ELEMEN, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(wdnsizc(list), 3);
}

// A point holds its dimensions and equation already; more attributes, written out of order and
// some longer than a small array, move the table past the room kept inside the object.
TEST_F(Attributes, ManyAttributesWrittenOutOfOrderReadBack) {
    const int32_t p = point({1.0, 2.0, 3.0});
    struct Case {
        int32_t attr;
        std::vector<int32_t> values;
    };
    // The order 199, 181, 190, 185, 195 makes later attributes land before or between earlier
    // ones, so entries already stored have to move without losing their values.
    const std::vector<Case> cases{{199, {7}},
                                  {181, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                                  {190, {-3, 4}},
                                  {185, {11}},
                                  {195, {5, 6, 7, 8, 9}}};
    for (const Case& c : cases) {
        const auto n = static_cast<int32_t>(c.values.size());
        wuiaat(&p, &c.attr, &n, c.values.data());
    }
    // A real array whose number falls between 185 and 190, so both kinds share one table and one
    // more insertion happens in the middle.
    const int32_t real_attr = 188;
    const std::array<double, 5> reals{0.5, -1.5, 2.25, 3.0, 4.0};
    const int32_t five = 5;
    wudaat(&p, &real_attr, &five, reals.data());
    for (const Case& c : cases) {
        std::vector<int32_t> back(c.values.size(), -99);
        wriaatc(p, c.attr, 1, static_cast<int32_t>(c.values.size()), back.data());
        EXPECT_EQ(back, c.values) << c.attr;
    }
    std::array<double, 5> reals_back{};
    wrdaatc(p, real_attr, 1, 5, reals_back.data());
    EXPECT_EQ(reals_back, reals);
    int32_t dim = 0;
    std::array<double, 3> xyz{};
    // The coordinates were there before any of these writes, so reading them back shows that the
    // original entries survived the moves as well.
    wdrcooc(p, &dim, xyz.data());
    EXPECT_EQ(dim, 3);
    EXPECT_EQ(xyz, (std::array<double, 3>{1.0, 2.0, 3.0}));
    EXPECT_EQ(wdnerr(&p), 0);
}

// Fifty attributes in a scattered order move the table out of the object and make it grow
// several times with insertions before its end; integer and real values longer than fit inside
// an attribute, and rewrites that shorten and lengthen them, all read back.
TEST_F(Attributes, AFiftyAttributeTableKeepsEveryValue) {
    const int32_t p = point({1.0, 2.0, 3.0});
    constexpr int32_t first = 150, count = 50;
    auto ints_for = [](int32_t attr, int32_t pass) {
        // Lengths run from 1 to 9 and change with the pass. Attribute 181 has 181 % 9 + 1 = 2
        // values in pass 0 and 185 % 9 + 1 = 6 in pass 4, while attribute 185 shrinks from 6 to 1.
        // Values encode attribute, position and pass, so a mix-up shows in the comparison.
        std::vector<int32_t> v(static_cast<std::size_t>((attr + pass) % 9 + 1));
        for (std::size_t k = 0; k < v.size(); ++k)
            v[k] = attr * 100 + static_cast<int32_t>(k) + pass;
        return v;
    };
    auto reals_for = [](int32_t attr, int32_t pass) {
        // Between 1 and 5 reals. Attribute 150 has one value, 150.0, in pass 0 and five, starting
        // at 146.0, in pass 4.
        std::vector<double> v(static_cast<std::size_t>((attr + pass) % 5 + 1));
        for (std::size_t k = 0; k < v.size(); ++k)
            v[k] = attr + 0.25 * static_cast<double>(k) - pass;
        return v;
    };
    auto write = [&](int32_t pass) {
        for (int32_t k = 0; k < count; ++k) {
            // 17 and 50 share no factor, so k from 0 to 49 reaches each of the 50 attributes
            // exactly once, in the order 150, 167, 184, 151 and so on. Changing count to a
            // multiple of 17 would leave attributes unwritten.
            const int32_t attr = first + (k * 17) % count;
            // The kind depends on the attribute number alone, not on the pass. A rewrite therefore
            // keeps the stored kind, which matters because a write of the other kind is refused.
            if (attr % 3 == 0) {
                const auto v = reals_for(attr, pass);
                const auto n = static_cast<int32_t>(v.size());
                wudaat(&p, &attr, &n, v.data());
            } else {
                const auto v = ints_for(attr, pass);
                const auto n = static_cast<int32_t>(v.size());
                wuiaat(&p, &attr, &n, v.data());
            }
        }
    };
    auto check = [&](int32_t pass) {
        for (int32_t attr = first; attr < first + count; ++attr) {
            if (attr % 3 == 0) {
                const auto want = reals_for(attr, pass);
                std::vector<double> back(want.size(), -99.0);
                wrdaatc(p, attr, 1, static_cast<int32_t>(back.size()), back.data());
                EXPECT_EQ(back, want) << attr << " pass " << pass;
            } else {
                const auto want = ints_for(attr, pass);
                std::vector<int32_t> back(want.size(), -99);
                wriaatc(p, attr, 1, static_cast<int32_t>(back.size()), back.data());
                EXPECT_EQ(back, want) << attr << " pass " << pass;
            }
        }
    };
    write(0);
    check(0);
    // The second pass rewrites existing entries with other lengths and values, where the first
    // pass only inserted them.
    write(4);
    check(4);
    int32_t dim = 0;
    std::array<double, 3> xyz{};
    wdrcooc(p, &dim, xyz.data());
    EXPECT_EQ(dim, 3);
    EXPECT_EQ(xyz, (std::array<double, 3>{1.0, 2.0, 3.0}));
    EXPECT_EQ(wdnerrc(p), 0);
    // Deletion is tried on an object whose table has outgrown the object and whose values have
    // been resized.
    EXPECT_TRUE(LabelHandling::DeleteObject(p));
}

// An attribute's store counts its bytes in 32 bits: a write past 4 GB is refused whole (the
// barriers turn it into a write failure) before a value is read, never cut to a smaller store.
TEST(AttributeStore, AWritePastItsLimitIsRefusedBeforeAnyValueIsRead) {
    const std::array<int32_t, 1> one{5};
    for (const bool as_real : {false, true}) {
        Attribute a = Attribute::of_kind(181, as_real);
        if (as_real) {
            const double x = 1.5;
            a.assign(&x, 1);
            // 2^29 reals of 8 bytes are 2^32 bytes, one more than 32 bits can count; the integer
            // case reaches the same size with 2^30 values of 4 bytes. The pointer leads to a
            // single value, so the size must be checked before any copying starts.
            EXPECT_THROW(a.append(&x, std::size_t{1} << 29), std::bad_alloc);
            EXPECT_EQ(a.reals().size(), 1u);
        } else {
            a.assign(one.data(), 1);
            EXPECT_THROW(a.append(one.data(), std::size_t{1} << 30), std::bad_alloc);
            // The refused append leaves the attribute as it was, with its one value 5.
            EXPECT_EQ(a.ints().size(), 1u);
            EXPECT_EQ(a.ints().front(), 5);
        }
    }
}

// Storage freed by a deletion serves the next objects; the deleted label names nothing and the
// new objects carry only what was written on them.
TEST_F(Attributes, ObjectsMadeAfterADeletionStartClean) {
    const int32_t old = point({9.0, 9.0});
    const int32_t attr = 190, marker = 77;
    wuiatt(&old, &attr, &marker);
    int32_t equation = 0;
    // The equation's label has to be fetched before the deletion, since the point's attributes
    // cannot be read afterwards.
    wriattc(old, W_PTR_HERDAT, &equation);
    ASSERT_TRUE(LabelHandling::DeleteObject(old));
    EXPECT_EQ(wdntypc(old), 0);
    EXPECT_EQ(wdnerrc(old), read_failure);
    const int32_t fresh = point({1.0, -2.0});
    // Labels are not handed out again, so a label kept from before the deletion cannot end up
    // naming the new point.
    EXPECT_NE(fresh, old);
    int32_t value = -1;
    const int32_t one = 1;
    // Attribute 190 was written on the deleted point only. Finding 77 here would mean that the new
    // point inherited old contents.
    wriaatc(fresh, attr, 1, one, &value);
    EXPECT_EQ(wdnerrc(fresh), read_failure);
    int32_t dim = 0;
    std::array<double, 3> xyz{};
    // Deleting the point left its equation object alone: it still gives dimension 2 and 9.0.
    wdrcooc(equation, &dim, xyz.data());
    EXPECT_EQ(dim, 2);
    EXPECT_EQ(xyz[0], 9.0);
}

using Watching = Database;

// While the store watches, every object found is listed once, objects made meanwhile too, and
// labels naming nothing stay null; afterwards lookups list nothing more, and only the changes of
// what was found move the generation. Clearing the store while it watches keeps it watching.
TEST_F(Watching, ObjectsFoundAreListedAndTheirChangesMoveTheGeneration) {
    const int32_t a = point({1.0}), b = point({2.0}), unseen = point({3.0});
    Store::watch(true);
    // The lookups themselves put objects on the list. Asking for a twice must still leave a single
    // entry for it.
    EXPECT_NE(Store::find(a), nullptr);
    EXPECT_NE(Store::find(b), nullptr);
    EXPECT_NE(Store::find(a), nullptr);
    const int32_t made = point({4.0});
    EXPECT_NE(Store::find(made), nullptr);
    for (const int32_t none : {0, -1, made + 100, std::numeric_limits<int32_t>::min()})
        EXPECT_EQ(Store::find(none), nullptr) << none;
    Store::watch(false);
    // This lookup comes after watching has ended, so the object is found but not listed. That is
    // why the change to it further down leaves the generation as it was.
    EXPECT_NE(Store::find(unseen), nullptr);
    const auto found = Store::found_while_watching();
    // Counting one label at a time keeps the checks independent of other objects that may have
    // been looked up while the store was watching.
    const auto times = [&](int32_t label) { return std::count(found.begin(), found.end(), label); };
    EXPECT_EQ(times(a), 1);
    EXPECT_EQ(times(b), 1);
    EXPECT_EQ(times(made), 1);
    EXPECT_EQ(times(unseen), 0);
    EXPECT_TRUE(Store::found_all_listed());

    const int32_t attr = 190, value = 5;
    // Only changes to listed objects count: writing on unseen keeps this number, and the same
    // write on b raises it.
    const uint64_t before = Store::generation();
    wuiatt(&unseen, &attr, &value);
    EXPECT_EQ(Store::generation(), before);
    wuiatt(&b, &attr, &value);
    EXPECT_GT(Store::generation(), before);

    Store::watch(true);
    // Cleared between the two watch calls on purpose: the point made next must be listed although
    // watching was never switched on again.
    Store::clear();
    const int32_t again = point({5.0});
    EXPECT_EQ(again, 2); // its equation took label 1
    EXPECT_NE(Store::find(again), nullptr);
    Store::watch(false);
    EXPECT_EQ(std::count(Store::found_while_watching().begin(), Store::found_while_watching().end(),
                         again),
              1);
    EXPECT_NE(Store::find(again), nullptr);
    EXPECT_EQ(Store::find(again + 1), nullptr);
}

// Several first integers read at once answer what one read of each answers: stored values,
// the type's defaults, in any order of numbers; a read that cannot be made stops the rest.
TEST_F(Attributes, SeveralFirstIntegersReadAtOnce) {
    const int32_t acv = two_segment_curve();
    const std::array<int32_t, 2> pair{3, 4};
    const int32_t two = 2, attr_181 = 181, attr_190 = 190, five = 5;
    wuiaat(&acv, &attr_181, &two, pair.data());
    wuiatt(&acv, &attr_190, &five);
    const QrkObject& o = *Store::find(acv);
    std::array<int32_t, 4> up{};
    // Results follow the order of the numbers asked for. Here they are two defaults, 0 and -1,
    // then 3 as the first entry of the pair, then 5.
    ASSERT_TRUE(o.first_ints({W_ARR_APLNUM, W_COD_GEOCON, 181, 190}, up.data()));
    EXPECT_EQ(up, (std::array<int32_t, 4>{0, -1, 3, 5}));
    std::array<int32_t, 4> down{};
    ASSERT_TRUE(o.first_ints({190, W_COD_PARAME, 181, W_NBR_ELEMEN}, down.data()));
    EXPECT_EQ(down, (std::array<int32_t, 4>{5, W_CST_CANONI, 3, 2}));
    // A real, an attribute the type lacks, and numbers outside the table.
    for (const int32_t bad : {W_FLT_LENGTH, 150, 0, max_attribute + 1}) {
        std::array<int32_t, 3> v{-9, -9, -9};
        // The good number before the bad one is already answered with its default, -1. The bad
        // slot and the one after it keep -9, even though 190 is stored, so on false a caller
        // cannot count on the whole array being filled.
        EXPECT_FALSE(o.first_ints({W_COD_CLOSTR, bad, 190}, v.data())) << bad;
        EXPECT_EQ(v, (std::array<int32_t, 3>{-1, -9, -9})) << bad;
    }
    // Unlike the label-based reads, a refused first_ints leaves no status on the object.
    EXPECT_EQ(wdnerrc(acv), 0);
}

} // namespace
} // namespace qrk::db::test
