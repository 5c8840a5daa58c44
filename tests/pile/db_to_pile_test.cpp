// Database to pile conversion, and back where a round trip shows both directions.
#include <gtest/gtest.h>

#include <vector>

#include "conversion_fixture.h"
#include "heap_fault.h"
#include "pile/db_to_pile.h"
#include "pile/layout.h"
#include "pile/pile_to_db.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "platform/database/images.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"

namespace {

using namespace qrk::db;
using namespace qrk::test;
namespace pile = qrk::pile;

// Starts from -12345, a value no test here expects, so a read that fails without writing cannot
// pass for a real answer. The failed expectation does not stop the test; it prints the key and the
// caller still gets a value.
int32_t pile_int(int32_t label, const char* key) {
    int32_t v = -12345;
    EXPECT_EQ(pile::read_int(label, key, &v), 0) << key;
    return v;
}

// Reads the count first and sizes the answer by it; a record with no constituents gives an empty
// vector and the second read is skipped.
std::vector<int32_t> pile_constituents(int32_t label) {
    const int32_t n = pile_int(label, "NBR_CONST");
    std::vector<int32_t> out(static_cast<std::size_t>(n));
    if (n > 0) {
        EXPECT_EQ(pile::read_constituents(label, 1, n, out.data()), 0);
    }
    return out;
}

// Rows are filled by position, so the member order must stay that of the table's columns: four
// codes set, four expected in the pile, four expected after the return.
struct CodeCase {
    int32_t geocon, closure, parametrisation, repartition;
    int32_t conti, ferme, param, repar;                         // in the pile
    int32_t geocon_back, closure_back, param_back, repart_back; // back in the database
};

TEST_F(ConversionTest, AggregateCurveCodesBothWays) {
    // The trip is not one to one. In the third row a parametrisation of -1 is written as 1 and so
    // returns as 1012, while a closure of -1 is written as 0 and returns as -1.
    const std::vector<CodeCase> cases = {
        {1002, 1005, 1012, 1014, 1, 2, 1, 1, 1002, 1005, 1012, 1014},
        {1003, 1004, 1013, 1015, 2, 1, 2, 2, 1003, 1004, 1013, 1015},
        {1001, -1, -1, 1016, 0, 0, 1, 3, 1001, -1, 1012, 1016},
        {1007, -1, 1012, -1, -1, 0, 1, 0, 1007, -1, 1012, -1},
        // 1006 returns as G1, 1051 and -1 are not carried.
        {1006, -1, 1012, -1, 1, 0, 1, 0, 1002, -1, 1012, -1},
        {1051, -1, 1012, -1, -2, 0, 1, 0, -1, -1, 1012, -1},
        {-1, -1, 1012, -1, -2, 0, 1, 0, -1, -1, 1012, -1},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.geocon);
        // Closes the memo so that no entry from the row before can answer for this one.
        wzclos();
        const int32_t first = db_segment({0, 0, 0}, {1, 0, 0}, 0.0, 2.0);
        // Reversed, and on a range of its own (5 to 6) unlike its span in the aggregate (1 to 3),
        // so a mix-up of orientation or constituent shows.
        const int32_t second = db_segment({1, 0, 0}, {1, 2, 0}, 5.0, 6.0, W_CST_REVERS);
        int32_t acv = db_aggregate_curve({first, second}, {0.0, 1.0, 3.0});
        db_set(acv, W_COD_GEOCON, c.geocon);
        db_set(acv, W_COD_CLOSTR, c.closure);
        db_set(acv, W_COD_PARAME, c.parametrisation);
        db_set(acv, W_COD_REPART, c.repartition);
        const std::array<int32_t, 4> number{42, 0, 0, 0};
        const int32_t attr = W_ARR_APLNUM, four = 4;
        wuiaat(&acv, &attr, &four, number.data());
        // A failed conversion puts an error label in the variable it was given, so comparing with
        // this copy shows that acv still names the source.
        const int32_t input = acv;
        const int32_t scr = wlzall(&acv);
        ASSERT_EQ(acv, input);
        ASSERT_EQ(pile::record_kind(scr), pile::SCR);
        EXPECT_EQ(pile_int(scr, "COD_CONTI"), c.conti);
        EXPECT_EQ(pile_int(scr, "COD_FERME"), c.ferme);
        EXPECT_EQ(pile_int(scr, "COD_PARAM"), c.param);
        EXPECT_EQ(pile_int(scr, "COD_REPAR"), c.repar);
        EXPECT_EQ(pile_int(scr, "APL_NUMEN"), 42);
        const std::vector<int32_t> crbs = pile_constituents(scr);
        ASSERT_EQ(crbs.size(), 2u);
        EXPECT_EQ(pile_int(crbs[1], "COD_ORIEN"), -1);

        const int32_t back = wzltot(&scr);
        ASSERT_EQ(wdnerrc(back), 0);
        // The memo has not been turned round with wzchng, so the way back builds a new object.
        // Were it the input itself, the checks below would compare it with itself.
        ASSERT_NE(back, input);
        EXPECT_EQ(db_int(back, W_COD_GEOCON), c.geocon_back);
        EXPECT_EQ(db_int(back, W_COD_CLOSTR), c.closure_back);
        EXPECT_EQ(db_int(back, W_COD_PARAME), c.param_back);
        EXPECT_EQ(db_int(back, W_COD_REPART), c.repart_back);
        EXPECT_EQ(db_int(back, W_ARR_APLNUM), 42);
        // The same geometry: breaks, constituent ranges and orientations, coefficients.
        int32_t curves = 0, parameters = 0;
        wdracv(&back, &curves, &parameters);
        // Two constituents have three breaks, one more than the curves.
        std::vector<double> breaks(3);
        const int32_t one = 1, three = 3;
        wdrflt(&parameters, &one, &three, breaks.data());
        EXPECT_EQ(breaks, (std::vector<double>{0.0, 1.0, 3.0}));
        const std::vector<int32_t> back_curves = db_labels(curves);
        ASSERT_EQ(back_curves.size(), 2u);
        EXPECT_EQ(db_int(back_curves[1], W_COD_ORIENT), W_CST_REVERS);
        // Two coefficients in each of three dimensions make six values. They are compared exactly:
        // the reversal travels as a code and leaves the coefficients as they were.
        std::vector<double> c0(6), c1(6);
        int32_t dim = 0, n = 0;
        wdreq1(&back_curves[1], &dim, &n, c0.data());
        wdreq1(&second, &dim, &n, c1.data());
        EXPECT_EQ(c0, c1);
    }
}

TEST_F(ConversionTest, RefusedCodesAndInputs) {
    int32_t acv = db_aggregate_curve({db_segment({0, 0, 0}, {1, 0, 0})}, {0.0, 1.0});
    db_set(acv, W_COD_GEOCON, W_CST_FREE);
    // The expectation holds acv by reference and compares after the call, so this says that the
    // answer equals the label the conversion left in acv, not the one passed in.
    EXPECT_EQ(wlzall(&acv), acv);
    EXPECT_EQ(wdnerrc(acv), 15000);
    // Free is accepted on an aggregate patch and writes no COD_CONTI.
    int32_t apa = db_aggregate_patch(1, 1, {0, 1}, {0, 1});
    db_set(apa, W_COD_GEOCON, W_CST_FREE);
    const int32_t sca = wlzall(&apa);
    ASSERT_GT(sca, 0);
    // The same -2 is read in the table above for 1051 and -1, the codes that are not carried.
    EXPECT_EQ(pile_int(sca, "COD_CONTI"), -2);
    // An input carrying an error.
    int32_t broken = db_point({1, 2, 3});
    // The point's own code, 101, is not passed on: the conversion answers 0 and leaves a label
    // with code 2.
    wdwerrc(broken, 101);
    EXPECT_EQ(wlzall(&broken), 0);
    EXPECT_EQ(wdnerrc(broken), 2);
    int32_t option_set = wdlwerc(0);
    EXPECT_EQ(wlzone(&option_set), option_set);
    EXPECT_EQ(wdnerrc(option_set), 101);
    int32_t face = db_face();
    const int32_t level = 3;
    EXPECT_EQ(wlzfac(&face, &level), 0);
    EXPECT_EQ(wdnerrc(face), 102);
}

TEST_F(ConversionTest, AllocationThatThrowsGivesAnErrorLabel) {
    int32_t acv = db_aggregate_curve(
        {db_segment({0, 0, 0}, {1, 0, 0}), db_segment({1, 0, 0}, {1, 1, 0})}, {0.0, 1.0, 2.0});
    // Emptied first, so that the last entry read below comes from this conversion.
    clear_message_trace();
    // With the cap at what is already in use, an allocation that needs more throws, and wlzacv has
    // to turn that into an error label.
    set_memory_cap(bytes_in_use(), CapFailure::exception);
    const int32_t mode = 1;
    const int32_t result = wlzacv(&acv, &mode);
    // Lifted before the checks, which may allocate themselves.
    set_memory_cap(0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(wdnerrc(acv), 15000);
    const auto trace = message_trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().name, "WLZACV");
    EXPECT_EQ(trace.back().status, 15000);
}

TEST_F(ConversionTest, SharedCurveBecomesOneRecord) {
    const int32_t shared = db_segment({0, 0, 0}, {1, 0, 0});
    int32_t a = db_aggregate_curve({shared, db_segment({1, 0, 0}, {2, 0, 0})}, {0, 1, 2});
    int32_t b = db_aggregate_curve({db_segment({0, 1, 0}, {0, 0, 0}), shared}, {0, 1, 2});
    // Both conversions run in one memo, with no wzclos between them, so the second finds the
    // shared segment's entry and reuses its record, although it is first in one curve and second
    // in the other.
    const int32_t sa = wlzall(&a), sb = wlzall(&b);
    EXPECT_EQ(pile_constituents(sa)[0], pile_constituents(sb)[1]);
    EXPECT_EQ(wlzall(&a), sa);
}

TEST_F(ConversionTest, ListsBecomeTheirListRecords) {
    int32_t points = db_list({db_point({0, 0, 0}), db_point({1, 0, 0})});
    EXPECT_EQ(pile::record_kind(wlzall(&points)), pile::LPT);
    const std::vector<int32_t> faces{db_face(), db_face()};
    const auto n = static_cast<int32_t>(faces.size());
    int32_t mixed = wdlrmu(&n, faces.data());
    const int32_t lst = wlzall(&mixed);
    ASSERT_EQ(pile::record_kind(lst), pile::LST);
    for (const int32_t f : pile_constituents(lst))
        EXPECT_EQ(pile::record_kind(f), pile::FAC);
}

// A curve with an image on an oriented patch, and a point with one.
TEST_F(ConversionTest, WithoutImagesThenComplete) {
    const int32_t patch = db_patch(0.0);
    const int32_t constituent = db_segment({0, 0, 0}, {1, 0, 0});
    const int32_t image_curve = db_segment({0.0, 0.5}, {1.0, 0.5});
    wdwima(&constituent, &image_curve, &patch);
    int32_t acv = db_aggregate_curve({constituent}, {0.0, 1.0});
    // Mode 0 leaves the images out, and -1 adds them to the record already made.
    const int32_t without = 0, complete = -1;
    const int32_t scr = wlzacv(&acv, &without);
    ASSERT_GT(scr, 0);
    const int32_t crb = pile_constituents(scr)[0];
    EXPECT_EQ(pile_int(crb, "IDEN_IMA1"), 0);
    const int32_t one = 1, kind = pile::SCR;
    // The memo knows the curve only without its images, so this query gives -1; once completed,
    // the same query gives the record.
    EXPECT_EQ(wzmemo(&acv, &one, &kind), -1);
    EXPECT_EQ(wlzacv(&acv, &complete), scr);
    EXPECT_EQ(wzmemo(&acv, &one, &kind), scr);
    // Completion fills the existing records in place, so labels taken before it, such as crb, stay
    // good.
    EXPECT_EQ(pile_constituents(scr)[0], crb);
    const int32_t img = pile_int(crb, "IDEN_IMA1");
    ASSERT_GT(img, 0);
    EXPECT_EQ(pile::record_kind(pile_int(img, "IDEN_EQUA")), pile::ECB);

    int32_t point = db_point({0.5, 0.5, 0.0});
    const int32_t image_point = db_point({0.5, 0.5});
    wdwima(&point, &image_point, &patch);
    const int32_t pnt = wlzxyz(&point, &without);
    EXPECT_EQ(pile_int(pnt, "IDEN_IMA1"), 0);
    EXPECT_EQ(wlzxyz(&point, &complete), pnt);
    EXPECT_GT(pile_int(pnt, "IDEN_IMA1"), 0);
}

TEST_F(ConversionTest, ShellHierarchyGetsTheEnvelopeLevel) {
    const int32_t shell = db_shell({db_face(), db_face(), db_face()});
    for (const std::vector<int32_t>& ranks :
         {std::vector<int32_t>{3, 2}, std::vector<int32_t>{3, 1, 1, 1, 1, 1, 1}}) {
        // The ranks leave out the envelope, which the conversion puts in front as level 1: ranks
        // 3, 2 become levels 1, 3, 2, hence one level more than ranks.
        int32_t hpr = wdlhprc(shell, static_cast<int32_t>(ranks.size()), ranks.data());
        const int32_t hnl = wlzhpr(&hpr);
        ASSERT_GT(hnl, 0);
        const int32_t n = pile_int(hnl, "NBR_NIVEA");
        ASSERT_EQ(n, static_cast<int32_t>(ranks.size()) + 1);
        // The read is given no length and fills the whole table, so the buffer must be large
        // enough beforehand; its spare word is cut off before comparing.
        std::vector<int32_t> levels(static_cast<std::size_t>(n) + 1);
        EXPECT_EQ(pile::read_int(hnl, "TBI_NIVEA", levels.data()), 0);
        levels.resize(static_cast<std::size_t>(n));
        std::vector<int32_t> expected{1};
        expected.insert(expected.end(), ranks.begin(), ranks.end());
        EXPECT_EQ(levels, expected);
        EXPECT_EQ(pile::record_kind(pile_int(hnl, "IDEN_RACN")), pile::EVL);
    }
}

TEST_F(ConversionTest, ReversedMemoMapsResultsOntoInputs) {
    int32_t acv = db_aggregate_curve({db_segment({0, 0, 0}, {1, 0, 0})}, {0.0, 1.0});
    const int32_t input = acv;
    const int32_t scr = wlzall(&acv);
    // Turns the memo round, so the record becomes the key and the way back finds the input instead
    // of building an object.
    EXPECT_EQ(wzchng(), 1);
    EXPECT_EQ(wzltot(&scr), input);
    // Without the reversal the same record makes a new object.
    wzclos();
    int32_t again = input;
    const int32_t scr2 = wlzall(&again);
    const int32_t copy = wzltot(&scr2);
    EXPECT_NE(copy, input);
    EXPECT_EQ(wdntypc(copy), KTDACV);
}

// A heap that refuses one allocation at every point of a hierarchy's conversion in turn: the
// conversion gives an error label in the caller's variable or the record, never an exception.
TEST_F(ConversionTest, HierarchyConversionRefusedAnywhereGivesAnErrorLabel) {
    const int32_t shell = db_shell({db_face(), db_face()});
    const std::vector<int32_t> ranks{2};
    // n picks the allocation to refuse. The loop ends with the first conversion that succeeds
    // without reaching it, when every earlier point has been tried.
    for (long n = 0;; ++n) {
        int32_t hpr = wdlhprc(shell, 1, ranks.data());
        const int32_t source = hpr;
        int32_t hnl = -1;
        bool fired = false;
        {
            // The fault lives only in this block, so the checks below run on a normal heap;
            // whether it fired is read before it goes.
            const HeapFault fault(n);
            hnl = wlzhpr(&hpr);
            fired = HeapFault::fired();
        }
        if (hnl > 0) {
            EXPECT_EQ(hpr, source) << n;
            EXPECT_EQ(pile::record_kind(hnl), pile::HNL) << n;
            if (!fired)
                break;
            // A conversion may succeed although an allocation was refused; later points still have
            // to be tried.
            continue;
        }
        // A failure with no refused allocation has another cause, and stopping here also keeps the
        // loop from running on without end.
        ASSERT_TRUE(fired) << n;
        EXPECT_EQ(hnl, 0) << n;
        EXPECT_NE(hpr, source) << n;
        EXPECT_GT(wdnerrc(hpr), 0) << n;
    }
}

} // namespace
