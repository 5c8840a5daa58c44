// List records and small writers: reversal, concatenation, merge, lists from temporary record
// stores, fixed equations, a curve from a block, and copies of curves and composite curves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pile/accumulators.h"
#include "pile/layout.h"
#include "pile/lists.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "pile_fixture.h"
#include "platform/database/temp_records.h"
#include "vocabulary_builders.h"

namespace qrk::test {
namespace {

using namespace pile;

// Exercises the routines that reverse, join, merge and copy list records, along with small writers
// of curves and fixed equations. A test builds its input records, passes their labels and counts
// by pointer, and then reads the label and status handed back, looking into the new record through
// its kind, constituents, parameters or attribute keys. Outputs are often preset to a value such
// as -1 or -9, so that an untouched result can be told from a written 0. Label 0 stands for an
// absent list, whereas an empty list is a real record with no values.
class ListsTest : public PileTest {};

TEST_F(ListsTest, Reversal) {
    const int32_t c1 = curve(), c2 = curve(), lcb = labels_record(vwrlcb, {c1, c2});
    const int32_t one = 1;
    int32_t st = 0, reversed = -1;
    // Both attributes are set to 1 on the source so that the reversed list, which reads -2 and 0
    // for them below, shows that reversal carries neither over. The trailing 9 is the length of
    // the key.
    vwrint(&lcb, "COD_CONTI", &one, &st, 9);
    vwrint(&lcb, "APL_NUMEN", &one, &st, 9);
    sinvls(&lcb, &reversed, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(record_kind(reversed), LCB);
    EXPECT_EQ(constituents_of(reversed), (std::vector<int32_t>{c2, c1}));
    EXPECT_EQ(int_of(reversed, "COD_CONTI"),
              -2); // the writer's value, not the source's
    EXPECT_EQ(int_of(reversed, "APL_NUMEN"), 0);

    const int32_t params = lpr({0, 1, 5});
    sinvls(&params, &reversed, &st);
    EXPECT_EQ(parameters_of(reversed), (std::vector<double>{5, 1, 0}));
    const int32_t lim = labels_record(vwrlim, {0, 44});
    sinvls(&lim, &reversed, &st);
    EXPECT_EQ(int_of(reversed, "IDEN_IMA1"), 44);

    struct Case {
        int32_t label, status, result;
    };
    // Label 0 succeeds and gives 0. An empty list, of labels or of parameters, gives status 1, and
    // a curve, being no list, gives status 2; in these cases the result keeps the -1 set before
    // the call.
    const Case cases[] = {
        {0, 0, 0}, {labels_record(vwrlst, {}), 1, -1}, {c1, 2, -1}, {lpr({}), 1, -1}};
    for (const Case& k : cases) {
        reversed = -1;
        sinvls(&k.label, &reversed, &st);
        EXPECT_EQ(st, k.status) << k.label;
        EXPECT_EQ(reversed, k.result) << k.label;
    }
}

TEST_F(ListsTest, ConcatenationOfParameterLists) {
    const int32_t three = lpr({0, 0.5, 1}), empty = lpr({}), a = lpr({0, 1}), b = lpr({1, 2});
    int32_t result = -1, st = 0;
    const int32_t lists1[3] = {0, three, empty}, two = 2, n3 = 3;
    slpfus(&n3, lists1, &result, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(result, three); // the one non-empty list itself
    // Joining keeps both copies of the shared bound: {0, 1} and {1, 2} give four values, where the
    // sorted merge of vfulpr gives 0, 1, 2.
    const int32_t lists2[2] = {a, b};
    slpfus(&two, lists2, &result, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(parameters_of(result), (std::vector<double>{0, 1, 1, 2}));

    // Option 2 is raised to 1 around the two failing calls, whose messages are then searched for
    // in the captured output. Having no non-empty list gives -1; a curve among the lists gives 1.
    const int32_t level_option = 2;
    int32_t on = 1, off = 0;
    acinit(&level_option, &on);
    const int32_t lists3[2] = {0, empty};
    slpfus(&two, lists3, &result, &st);
    EXPECT_EQ(st, -1);
    const int32_t lists4[2] = {a, curve()};
    slpfus(&two, lists4, &result, &st);
    EXPECT_EQ(st, 1);
    acinit(&level_option, &off);
    EXPECT_NE(output().find("SLPFUS: Les listes sont toutes vides"), std::string::npos);
    EXPECT_NE(output().find("SLPFUS: Un des elt n'est pas une liste de param."), std::string::npos);
}

TEST_F(ListsTest, ConcatenationOfLabelLists) {
    const int32_t c = curve(), p = point();
    const int32_t lcb = labels_record(vwrlcb, {c, curve()}),
                  composite = scr({curve(), curve(), curve()});
    const int32_t lpt = labels_record(vwrlpt, {p});
    struct Case {
        const char* what;
        std::vector<int32_t> lists;
        int32_t status, kind, count;
    };
    // An LCB of 2 curves and a composite of 3 make an LCB of 5, while a point list joined with
    // curves falls back to the general LST, 1 + 2 = 3. Kind 0 marks the rows whose result must be
    // 0. Among them, image lists alone still report status 0, so a zero status does not promise a
    // label.
    const Case cases[] = {
        {"LCB and SCR", {lcb, composite}, 0, LCB, 5},
        {"LPT and LCB", {lpt, 0, lcb}, 0, LST, 3},
        {"one non-empty", {labels_record(vwrlst, {}), lcb}, 0, LCB, 2},
        {"all empty", {0, labels_record(vwrlst, {})}, -1, 0, 0},
        {"a parameter list", {lcb, lpr({1})}, 2, 0, 0},
        {"a curve", {lcb, c}, 1, 0, 0},
        {"image lists only", {labels_record(vwrlim, {1, 2}), labels_record(vwrlim, {})}, 0, 0, 0},
    };
    for (const Case& k : cases) {
        const auto n = static_cast<int32_t>(k.lists.size());
        int32_t result = -1, st = -9;
        slsfus(&n, k.lists.data(), &result, &st);
        EXPECT_EQ(st, k.status) << k.what;
        if (k.kind == 0) {
            EXPECT_EQ(result, 0) << k.what;
            continue;
        }
        EXPECT_EQ(record_kind(result), k.kind) << k.what;
        EXPECT_EQ(int_of(result, "NBR_CONST"), k.count) << k.what;
    }
}

TEST_F(ListsTest, SortedMerge) {
    // The value 1 lies in both lists within the tolerance and comes out once.
    const int32_t a = lpr({0, 1}), b = lpr({1, 2}), c = curve();
    int32_t result = 0, st = 0;
    const double tolerance = 1e-9;
    vfulpr(&tolerance, &a, &b, &result, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(parameters_of(result), (std::vector<double>{0, 1, 2}));
    // Tables longer than ten values go through the scratch area.
    std::vector<double> evens, odds, all;
    // Evens and odds hold 15 values each and alternate throughout, so the merge has to change
    // source at each step.
    for (int i = 0; i < 30; ++i) {
        (i % 2 == 0 ? evens : odds).push_back(i);
        all.push_back(i);
    }
    const int32_t e = lpr(evens), o = lpr(odds), empty = lpr({});
    vfulpr(&tolerance, &e, &o, &result, &st);
    EXPECT_EQ(parameters_of(result), all);
    vfulpr(&tolerance, &empty, &a, &result, &st);
    EXPECT_EQ(parameters_of(result), (std::vector<double>{0, 1}));
    vfulpr(&tolerance, &a, &c, &result, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(ListsTest, ListsFromTemporaryStores) {
    const int32_t eight = 8, four = 4, block = 2000;
    int32_t reals = 0, ints = 0, st = 0, k = 0;
    qgmuop(&eight, &block, &reals, &st);
    qgmuop(&four, &block, &ints, &st);
    for (const double t : {0.5, 0.25, 2.0})
        qgmbws(&reals, &t, &eight, &k, &st);
    for (const int32_t v : {7, 8})
        qgmbws(&ints, &v, &four, &k, &st);
    // The same store is given twice and the second result is the one checked, so building the
    // first list must leave the store readable for the next.
    const int32_t stores[2] = {reals, reals}, one = 1, two = 2;
    int32_t results[2] = {};
    slpstr(&two, stores, results, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(parameters_of(results[1]), (std::vector<double>{0.5, 0.25, 2.0}));
    slssor(&one, &ints, results, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(constituents_of(results[0]), (std::vector<int32_t>{7, 8}));
    // The store is closed through a copy of its handle, so that ints still holds the old value for
    // the next call, which must report status 1.
    int32_t closed = ints;
    qgmucl(&closed, &st);
    slssor(&one, &ints, results, &st);
    EXPECT_EQ(st, 1);
    qgmucl(&reals, &st);
}

TEST_F(ListsTest, CurvesFromBlocksAndFixedEquations) {
    const double block[4] = {1, 2, 3, 4}, limits[2] = {0.0, 1.0}, reversed[2] = {1.0, 0.0};
    const int32_t d = 2, n = 2, max1 = 1, max2 = 2;
    int32_t crb = 0, st = 0;
    // Two refusals share status 2: a maximum of 1 below the count of 2, and limits in descending
    // order.
    semgcb(&d, &max1, &n, block, limits, &crb, &st);
    EXPECT_EQ(st, 2);
    semgcb(&d, &max2, &n, block, reversed, &crb, &st);
    EXPECT_EQ(st, 2);
    semgcb(&d, &max2, &n, block, limits, &crb, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(record_kind(crb), CRB);
    EXPECT_EQ(int_of(crb, "DIM_ESPAC"), 2);
    EXPECT_EQ(real_of(crb, "FIN_PARAU"), 1.0);

    // The equation holds the start point and then the difference of the points: (1, 2) and (3 - 1,
    // 5 - 2) = (2, 3). Parameter 0 thus gives p0 and parameter 1 gives p1.
    const double p0[2] = {1, 2}, p1[2] = {3, 5};
    int32_t ecb = 0;
    vlwe2d(p0, p1, &ecb, &st);
    ASSERT_EQ(st, 0);
    double coefficients[4] = {};
    int32_t dim = 0, count = 0;
    vrdecb(&ecb, &dim, &count, coefficients, &st);
    EXPECT_EQ(std::vector<double>(coefficients, coefficients + 4),
              (std::vector<double>{1, 2, 2, 3}));

    int32_t sides[4] = {};
    vlwiso(sides, &st);
    ASSERT_EQ(st, 0);
    // A row is a start point followed by a direction. The four are the sides x = 0, x = 1, y = 0
    // and y = 1 of the unit square, run in the increasing sense.
    const std::vector<double> expected[4] = {
        {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        vrdecb(&sides[i], &dim, &count, coefficients, &st);
        EXPECT_EQ(std::vector<double>(coefficients, coefficients + 4), expected[i]) << i;
    }
}

TEST_F(ListsTest, CopiesShareTheEquations) {
    const int32_t c1 = curve(), c2 = curve(), source = scr({c1, c2});
    const int32_t minus = -1, seven = 7, two = 2, one = 1, image = 55;
    const double length = 10.0;
    int32_t st = 0, cbl1 = 0, lcb = 0;
    // c1 gets distinctive values while c2 is left as built, so the copy has to take attributes
    // curve by curve: the lengths read back below are 10 and -1.
    vwrint(&c1, "COD_ORIEN", &minus, &st, 9);
    vwrint(&c1, "APL_NUMEN", &seven, &st, 9);
    vwrint(&c1, "IDEN_IMA2", &image, &st, 9);
    vrdint(&c1, "IDEN_ASSO", &cbl1, &st, 9);
    vwrdbl(&cbl1, "DBL__LONG", &length, &st, 9);
    vrdint(&source, "IDEN_ASSO", &lcb, &st, 9);
    vwrint(&lcb, "COD_CONTI", &one, &st, 9);
    vwrint(&source, "COD_PARAM", &two, &st, 9);
    // The shared LCB accumulator held open by a caller does not get in the way.
    voplis("LCB", &st, 3);

    int32_t copy = 0;
    sclomg(&source, &copy, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(record_kind(copy), SCR);
    EXPECT_EQ(int_of(copy, "COD_PARAM"), 2);
    EXPECT_EQ(int_of(copy, "COD_CONTI"), 1);
    EXPECT_NE(int_of(copy, "IDEN_LPRM"), int_of(source, "IDEN_LPRM"));
    EXPECT_EQ(parameters_of(int_of(copy, "IDEN_LPRM")), (std::vector<double>{0, 1, 2}));
    const auto curves = constituents_of(copy);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_NE(curves[0], c1);
    // The equation is shared by label, while the curve and its associated record are new, so a
    // length written through the copy does not reach the source.
    EXPECT_EQ(int_of(curves[0], "IDEN_EQUA"), int_of(c1, "IDEN_EQUA"));
    EXPECT_EQ(int_of(curves[0], "COD_ORIEN"), -1);
    EXPECT_EQ(int_of(curves[0], "APL_NUMEN"), 7);
    EXPECT_EQ(int_of(curves[0], "IDEN_IMA2"), 55);
    EXPECT_EQ(int_of(curves[0], "RANG_PREF"), 1);
    EXPECT_EQ(real_of(curves[0], "DBL__LONG"), 10.0);
    EXPECT_EQ(real_of(curves[1], "DBL__LONG"), -1.0);
    EXPECT_NE(int_of(curves[0], "IDEN_ASSO"), cbl1);

    int32_t single = 0;
    sclomg(&c1, &single, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(record_kind(single), CRB);
    EXPECT_EQ(int_of(single, "COD_ORIEN"), -1);
    const int32_t p = point();
    // Preset so that the refusal of a point can be seen to leave the result alone.
    single = -1;
    sclomg(&p, &single, &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(single, -1);
    int32_t label = 0;
    vcllis("ZZZ", &label, &st, 3);
}

} // namespace
} // namespace qrk::test
