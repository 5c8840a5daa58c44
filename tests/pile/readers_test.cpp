// Typed attribute readers: stored, indirect, counted, constant, array and derived attributes.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "pile/layout.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "pile_fixture.h"
#include "platform/database/messages.h"

namespace qrk::test {
namespace {

using namespace pile;

class ReadersTest : public PileTest {
  protected:
    int32_t int_of(int32_t label, const std::string& key, int32_t* status) {
        int32_t v = -12345;
        vrdint(&label, key.data(), &v, status, static_cast<int>(key.size()));
        return v;
    }
    double real_of(int32_t label, const std::string& key, int32_t* status) {
        double v = -12345.0;
        vrddbl(&label, key.data(), &v, status, static_cast<int>(key.size()));
        return v;
    }
    // A cubic segment: ECB of dimension 3 with 2 coefficients, its CBL and CRB.
    int32_t curve(int32_t cbl_label_override = -1) {
        ecb_ = put(ECB, Data().i(3).i(2).r(0).r(0).r(0).r(3).r(4).r(0));
        cbl_ = put(CBL, Data().i(ecb_).i(0).r(-1.0).r(0.25).r(0.75).i(0));
        const int32_t cbl = cbl_label_override >= 0 ? cbl_label_override : cbl_;
        return put(CRB, Data().i(11).i(cbl).i(0).i(0).i(1).i(-1));
    }
    int32_t ecb_ = 0, cbl_ = 0;
};

TEST_F(ReadersTest, IndirectAttributesOfACurve) {
    const int32_t crb = curve();
    int32_t st = -1;
    EXPECT_EQ(int_of(crb, "NBR_COEFU", &st), 2);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(int_of(crb, "DIM_ESPAC", &st), 3);
    EXPECT_EQ(int_of(crb, "NBR_COEFV", &st), 1); // constant of the ECB
    EXPECT_EQ(int_of(crb, "COD_ORIEN", &st), -1);
    EXPECT_EQ(int_of(crb, "APL_NUMEN", &st), 11);
    EXPECT_EQ(int_of(crb, "DIM_PARAM", &st), 1);
    EXPECT_EQ(real_of(crb, "FIN_PARAU", &st), 0.75);
    EXPECT_EQ(real_of(crb, "DBL__LONG", &st), -1.0);
    double coef[6] = {};
    vrddbl(&crb, "TBL_COEFF", coef, &st, 9);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(coef[4], 4.0);
    int32_t d = 0, n = 0;
    double c2[6] = {};
    vrdecb(&crb, &d, &n, c2, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(c2[3], 3.0);
}

TEST_F(ReadersTest, Statuses) {
    const int32_t broken = curve(0); // a CRB whose CBL label is 0
    const int32_t pnt = put(PNT, Data().i(0).i(0).i(0).i(1));
    const int32_t loop = put(CBL, Data().i(0).i(0).r(0).r(0).r(0).i(0));
    // A CBL whose equation label names the CBL itself: the way never ends.
    int32_t l = loop, len = 36;
    std::vector<unsigned char> data(36, 0);
    std::memcpy(data.data(), &l, 4);
    vlmrec(&l, &len, data.data());
    struct Case {
        int32_t label;
        std::string key;
        int32_t status;
    };
    const Case cases[] = {
        {broken, "NBR_COEFU", 2},
        {pnt, "COD_PARAM", 3},
        {pnt, "COD_PARA ", 4},
        {0, "NBR_COEFU", 1},
        {-5, "NBR_COEFU", 1},
        {loop, "NBR_COEFU", 2},
        {pile::top() + 8, "NBR_COEFU", 2},
    };
    for (const Case& c : cases) {
        int32_t st = -1;
        EXPECT_EQ(int_of(c.label, c.key, &st), -12345) << c.key; // output unchanged
        EXPECT_EQ(st, c.status) << c.label << " " << c.key;
        EXPECT_EQ(db::message_trace().back().name, "VRDINT");
        EXPECT_EQ(real_of(c.label, c.key, &st), -12345.0);
        EXPECT_EQ(st, c.status) << c.label << " " << c.key;
    }
}

TEST_F(ReadersTest, LiteralKeysReadAsTheirText) {
    const int32_t crb = curve();
    // The literal and the text of the same key give the same value, status and report.
    const auto same = [&](int32_t label, const auto& literal, int32_t status) {
        int32_t a = -7, b = -7;
        db::clear_message_trace();
        EXPECT_EQ(pile::read_int(label, literal, &a), status) << literal;
        const auto literal_trace = db::message_trace();
        db::clear_message_trace();
        EXPECT_EQ(pile::read_int(label, std::string_view(literal), &b), status) << literal;
        EXPECT_EQ(a, b) << literal;
        EXPECT_EQ(literal_trace.size(), db::message_trace().size()) << literal;
        double x = -7.0, y = -7.0;
        EXPECT_EQ(pile::read_real(label, literal, &x),
                  pile::read_real(label, std::string_view(literal), &y))
            << literal;
        EXPECT_EQ(x, y) << literal;
    };
    same(crb, "NBR_COEFU", 0);
    same(crb, "COD_ORIEN", 0);
    same(crb, "FIN_PARAU", 0);
    same(crb, "COD_PARA ", 4);
    same(crb, "COD_PARAM", 3);
    same(crb, "NBR", 4);
    same(crb, "", 4);
    same(0, "NBR_COEFU", 1);
}

TEST_F(ReadersTest, ReadsUnderALineOrAFloorAreNoted) {
    const int32_t crb = curve();
    const int32_t ept = put(EPT, Data().r(1).r(2).r(3));
    const int32_t pnt = put(PNT, Data().i(0).i(ept).i(0).i(1));
    const int32_t lst = put(LST, Data().i(crb).i(pnt));
    const int32_t line = pile::top();
    put(LST, Data().i(lst)); // above the line: none of the notes
    struct Case {
        const char* name;
        std::function<bool()> read; // true when it read what the records hold
        int32_t first, end;         // the positions it touches, [first, end)
    };
    const auto word_is = [](int32_t label, std::string_view key, int32_t expected) {
        return [=] {
            int32_t v = 0;
            return pile::read_int(label, key, &v) == 0 && v == expected;
        };
    };
    const Case cases[] = {
        {"own word", word_is(ecb_, "NBR_COEFU", 2), ecb_, ecb_ + 12},
        {"word two labels away", word_is(crb, "DIM_ESPAC", 3), ecb_, crb + 12},
        {"real",
         [&] {
             double v = 0.0;
             return pile::read_real(cbl_, "FIN_PARAU", &v) == 0 && v == 0.75;
         },
         cbl_, cbl_ + 36},
        {"limits",
         [&] {
             double a = 0.0, b = 0.0;
             return pile::read_limits(crb, &a, &b) == 0 && a == 0.25 && b == 0.75;
         },
         cbl_, crb + 12},
        {"array",
         [&] {
             int32_t v[3] = {0, 0, -1};
             return pile::read_int(lst, "TBI_CONST", v) == 0 && v[0] == crb && v[1] == pnt &&
                    v[2] == -1;
         },
         lst, lst + 12},
        {"constituent",
         [&] {
             int32_t v = 0;
             return pile::read_constituents(lst, 2, 1, &v) == 0 && v == pnt;
         },
         lst, lst + 12},
        {"point",
         [&] {
             double xyz[3] = {};
             int32_t d = 0, st = -1;
             vrdept(&pnt, &d, xyz, &st);
             return st == 0 && d == 3 && xyz[2] == 3.0;
         },
         ept, pnt + 12},
        {"kind", [&] { return pile::record_kind(cbl_) == CBL; }, cbl_, cbl_ + 4},
        {"tag",
         [&] {
             std::string tag;
             return pile::read_tag(crb, &tag) == 0 && tag == "CRB";
         },
         crb, crb + 4},
    };
    for (const Case& c : cases) {
        {
            pile::SpanTracking span(line);
            ASSERT_TRUE(span.intact());
            EXPECT_TRUE(c.read()) << c.name;
            EXPECT_TRUE(span.intact()) << c.name;
            EXPECT_EQ(span.first(), c.first) << c.name;
            EXPECT_EQ(span.end(), c.end) << c.name;
        }
        pile::set_access_floor(line);
        EXPECT_TRUE(c.read()) << c.name;
        EXPECT_TRUE(pile::accessed_below_floor()) << c.name;
        pile::set_access_floor(1);
    }
}

TEST_F(ReadersTest, LimitsOfACurveAndTheFirstFailingStatus) {
    curve();
    double lower = -1.0, upper = -1.0;
    EXPECT_EQ(read_limits(cbl_, &lower, &upper), 0);
    EXPECT_EQ(lower, 0.25);
    EXPECT_EQ(upper, 0.75);
    const int32_t pnt = put(PNT, Data().i(0).i(0).i(0).i(1));
    lower = upper = -1.0;
    EXPECT_EQ(read_limits(pnt, &lower, &upper), 3);
    EXPECT_EQ(read_limits(0, &lower, &upper), 1);
    EXPECT_EQ(lower, -1.0);
    EXPECT_EQ(upper, -1.0);
}

// The four patch limits in one walk give what the four keyed reads give in turn: the values,
// the status of the first that fails and its reports, on a CAR (reached through its CAL), a
// CAL, an equation without limits and labels that name nothing.
TEST_F(ReadersTest, PatchLimitsAsTheKeyedReadsGiveThem) {
    const int32_t d = 3, nu = 2, nv = 2;
    const double block[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const double u0 = -1.5, u1 = 2.0, v0 = 0.25, v1 = 0.75;
    int32_t eca = 0, cal = 0, car = 0, st = 0;
    vwreca(&d, &nu, &nv, block, &eca, &st);
    vwrcal(&eca, &u0, &u1, &v0, &v1, &cal, &st);
    vwrcar(&cal, &car, &st);
    ASSERT_EQ(st, 0);
    const int32_t pnt = put(PNT, Data().i(0).i(0).i(0).i(1));
    for (const int32_t label : {car, cal, eca, pnt, 0, pile::top() + 8}) {
        double keyed[4] = {-7, -7, -7, -7}, walked[4] = {-7, -7, -7, -7};
        std::size_t reports = db::reports_made();
        int32_t want = 0;
        for (int k = 0; k < 4 && want == 0; ++k)
            want =
                read_real(label, std::array{"DEB_PARAU", "FIN_PARAU", "DEB_PARAV", "FIN_PARAV"}[k],
                          &keyed[k]);
        const std::size_t keyed_reports = db::reports_made() - reports;
        reports = db::reports_made();
        EXPECT_EQ(read_patch_limits(label, walked), want) << label;
        EXPECT_EQ(db::reports_made() - reports, keyed_reports) << label;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(walked[k], keyed[k]) << label << " limit " << k;
    }
    double limits[4] = {};
    EXPECT_EQ(read_patch_limits(car, limits), 0);
    EXPECT_EQ(limits[0], u0);
    EXPECT_EQ(limits[3], v1);
}

// The one-pass read of a record's own words gives what the keyed reads give, and declines,
// reporting nothing, wherever a keyed read would follow a label or fail.
TEST_F(ReadersTest, OwnWordsInOnePass) {
    const int32_t crb = curve();
    const int32_t are = put(ARE, Data().i(33).i(0).r(0).r(1));
    const int32_t shortened = put(CRB, Data().i(11).i(cbl_));
    const auto n = [](std::string_view key) { return attribute_number(key); };
    struct Case {
        int32_t label;
        std::initializer_list<int32_t> numbers;
        bool read;
    };
    const Case cases[] = {
        {crb, {n("APL_NUMEN"), n("COD_ORIEN"), n("DIM_PARAM"), n("IDEN_ASSO")}, true},
        {are, {n("COD_GAUCH"), n("COD_ADJAC"), n("DBL__LONG")}, true},
        {crb, {n("APL_NUMEN"), n("IDEN_EQUA")}, false}, // reached through the CBL
        {crb, {n("NBR_CONST")}, false},                 // not an attribute of the kind
        {shortened, {n("APL_NUMEN"), n("COD_ORIEN")}, false},
        {0, {n("APL_NUMEN")}, false},
        {pile::top() + 8, {n("APL_NUMEN")}, false},
    };
    for (const Case& c : cases) {
        const std::size_t reports = db::message_trace().size();
        int32_t values[4] = {};
        EXPECT_EQ(read_own_ints_with(BlockReader{}, c.label, c.numbers, values), c.read) << c.label;
        EXPECT_EQ(db::message_trace().size(), reports) << c.label;
        if (!c.read)
            continue;
        int k = 0;
        for (const int32_t number : c.numbers) {
            int32_t st = -1;
            EXPECT_EQ(values[k++], int_of(c.label, std::string(attribute_key(number)), &st))
                << c.label << " " << attribute_key(number);
            EXPECT_EQ(st, 0);
        }
    }
}

// The one-pass read of a list's count and values gives what read_int and read_parameters give;
// it reads the count alone beyond the room, and declines, reporting nothing, elsewhere.
TEST_F(ReadersTest, ParameterListInOnePass) {
    const int32_t lpr = put(LPR, Data().r(-0.5).r(0.25).r(2.0));
    const int32_t single = put(LPR, Data().r(7.0));
    const int32_t scr = put(SCR, Data().i(lpr).i(0).i(1).i(0));
    struct Case {
        int32_t label, room;
        bool read;
        int32_t values; // read with the count
    };
    const Case cases[] = {
        {lpr, 3, true, 3},  {lpr, 2, true, 0}, {single, 3, true, 0},
        {scr, 3, false, 0}, {0, 3, false, 0},  {pile::top() + 8, 3, false, 0},
    };
    for (const Case& c : cases) {
        const std::size_t reports = db::message_trace().size();
        int32_t n = -1;
        double values[3] = {-9.0, -9.0, -9.0};
        EXPECT_EQ(read_own_parameters_with(BlockReader{}, c.label, c.room, &n, values), c.read)
            << c.label;
        EXPECT_EQ(db::message_trace().size(), reports) << c.label;
        if (!c.read)
            continue;
        int32_t st = -1;
        EXPECT_EQ(n, int_of(c.label, "NBR_PARAM", &st)) << c.label;
        EXPECT_EQ(st, 0);
        double expected[3] = {-9.0, -9.0, -9.0};
        if (c.values > 0) {
            EXPECT_EQ(read_parameters(c.label, 1, c.values, expected), 0);
        }
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(values[k], expected[k]) << c.label << " " << k;
    }
}

// The one-pass read of a curve's limits one label away and its own orientation gives what
// read_limits and read_int give, and declines, reporting nothing and writing nothing, elsewhere.
TEST_F(ReadersTest, HeldLimitsAndOwnWordInOnePass) {
    const int32_t crb = curve();
    const int32_t broken = curve(0);
    const int32_t shortened = put(CRB, Data().i(11).i(cbl_));
    const int32_t pnt = put(PNT, Data().i(0).i(0).i(0).i(1));
    const int32_t on_point = curve(pnt);
    struct Case {
        int32_t label;
        bool read;
    };
    const Case cases[] = {
        {crb, true},
        {cbl_, false}, // the limits are the CBL's own words
        {broken, false},
        {shortened, false},
        {on_point, false},
        {0, false},
        {pile::top() + 8, false},
    };
    const int32_t orien = attribute_number("COD_ORIEN");
    for (const Case& c : cases) {
        const std::size_t reports = db::message_trace().size();
        double lower = -9.0, upper = -9.0;
        int32_t orientation = -9;
        EXPECT_EQ(read_held_limits_and_own_int_with(BlockReader{}, c.label, orien, &lower, &upper,
                                                    &orientation),
                  c.read)
            << c.label;
        EXPECT_EQ(db::message_trace().size(), reports) << c.label;
        if (!c.read) {
            EXPECT_EQ(lower, -9.0);
            EXPECT_EQ(upper, -9.0);
            EXPECT_EQ(orientation, -9);
            continue;
        }
        double a = 0.0, b = 0.0;
        EXPECT_EQ(read_limits(c.label, &a, &b), 0);
        EXPECT_EQ(lower, a);
        EXPECT_EQ(upper, b);
        int32_t st = -1;
        EXPECT_EQ(orientation, int_of(c.label, "COD_ORIEN", &st));
        EXPECT_EQ(st, 0);
    }
}

// Alongside the limits, a word held by the record they are read from comes back as read_int gives
// it; a word reached another way (the record's own, or one label further) comes back as 0.
TEST_F(ReadersTest, HeldWordBesideTheLimits) {
    const int32_t crb = curve();
    int32_t st = -1;
    const int32_t gauche = int_of(crb, "COD_GAUCH", &st);
    ASSERT_EQ(st, 0);
    const struct {
        std::string_view key;
        int32_t expected;
    } cases[] = {{"IDEN_EQUA", ecb_}, {"COD_GAUCH", gauche}, {"DIM_ESPAC", 0}, {"APL_NUMEN", 0}};
    for (const auto& c : cases) {
        double lower = 0.0, upper = 0.0;
        int32_t orientation = 0, held = -9;
        EXPECT_TRUE(read_held_limits_and_own_int_with(
            BlockReader{}, crb, attribute_number("COD_ORIEN"), &lower, &upper, &orientation,
            attribute_number(c.key), &held));
        EXPECT_EQ(held, c.expected) << c.key;
        EXPECT_EQ(lower, 0.25);
        EXPECT_EQ(upper, 0.75);
        EXPECT_EQ(orientation, -1);
    }
}

// The one-pass read of a word one label away gives what read_int gives, and declines, reporting
// nothing and writing nothing, where the word is the record's own, two labels away or unreadable.
TEST_F(ReadersTest, HeldWordInOnePass) {
    const int32_t crb = curve();
    const int32_t broken = curve(0);
    const auto n = [](std::string_view key) { return attribute_number(key); };
    struct Case {
        int32_t label;
        int32_t number;
        bool read;
    };
    const Case cases[] = {
        {crb, n("IDEN_EQUA"), true},   {crb, n("COD_GAUCH"), true},
        {cbl_, n("IDEN_EQUA"), false}, {crb, n("APL_NUMEN"), false},
        {crb, n("DIM_ESPAC"), false},  {broken, n("IDEN_EQUA"), false},
        {0, n("IDEN_EQUA"), false},    {pile::top() + 8, n("IDEN_EQUA"), false},
    };
    for (const Case& c : cases) {
        const std::size_t reports = db::message_trace().size();
        int32_t value = -9;
        EXPECT_EQ(read_held_int_with(BlockReader{}, c.label, c.number, &value), c.read)
            << c.label << " " << attribute_key(c.number);
        EXPECT_EQ(db::message_trace().size(), reports) << c.label;
        if (!c.read) {
            EXPECT_EQ(value, -9);
            continue;
        }
        int32_t st = -1;
        EXPECT_EQ(value, int_of(c.label, std::string(attribute_key(c.number)), &st))
            << attribute_key(c.number);
        EXPECT_EQ(st, 0);
    }
}

// The one-pass read of a list's constituent gives what read_constituents gives, and declines,
// reporting nothing and writing nothing, beyond the count or on a record without such a list.
TEST_F(ReadersTest, OwnConstituentInOnePass) {
    const int32_t lst = put(LST, Data().i(7).i(8).i(9));
    const int32_t crb = curve();
    struct Case {
        int32_t label, k;
        bool read;
    };
    const Case cases[] = {
        {lst, 1, true},
        {lst, 3, true},
        {lst, 4, false},
        {lst, 0, false},
        {crb, 1, false},
        {0, 1, false},
        {pile::top() + 8, 1, false},
    };
    for (const Case& c : cases) {
        const std::size_t reports = db::message_trace().size();
        int32_t label = -9;
        EXPECT_EQ(read_own_constituent_with(BlockReader{}, c.label, c.k, &label), c.read)
            << c.label << " " << c.k;
        EXPECT_EQ(db::message_trace().size(), reports) << c.label;
        int32_t expected = -9;
        if (c.read) {
            EXPECT_EQ(read_constituents(c.label, c.k, 1, &expected), 0);
        }
        EXPECT_EQ(label, expected) << c.label << " " << c.k;
    }
}

// The one-pass read of a list's count and labels gives what read_int and read_constituents give,
// and declines, reporting nothing and writing nothing, on another kind, a count past the room, or
// a record without such a list.
TEST_F(ReadersTest, OwnListInOnePass) {
    const int32_t lim = put(LIM, Data().i(11).i(12).i(13));
    const int32_t lst = put(LST, Data().i(7).i(8));
    const int32_t crb = curve();
    struct Case {
        int32_t label, kind, room;
        bool read;
    };
    const Case cases[] = {
        {lim, LIM, 4, true},  {lim, LIM, 3, true}, {lim, LIM, 2, false},
        {lim, LST, 4, false}, {lst, LST, 2, true}, {lst, LIM, 2, false},
        {crb, CRB, 4, false}, {0, LIM, 4, false},  {pile::top() + 8, LIM, 4, false},
    };
    for (const Case& c : cases) {
        const std::size_t reports = db::message_trace().size();
        std::array<int32_t, 5> labels;
        labels.fill(-9);
        int32_t n = -9;
        EXPECT_EQ(read_own_list_with(BlockReader{}, c.label, c.kind, c.room, &n, labels.data()),
                  c.read)
            << c.label << " " << c.kind << " " << c.room;
        EXPECT_EQ(db::message_trace().size(), reports) << c.label;
        std::array<int32_t, 5> expected;
        expected.fill(-9);
        int32_t count = -9;
        if (c.read) {
            EXPECT_EQ(read_int(c.label, "NBR_CONST", &count), 0);
            EXPECT_EQ(read_constituents(c.label, 1, count, expected.data()), 0);
        }
        EXPECT_EQ(n, count) << c.label;
        EXPECT_EQ(labels, expected) << c.label << " " << c.kind << " " << c.room;
    }
}

// The one-pass read of an equation record gives what read_curve_equation gives, and declines,
// reporting nothing and writing nothing, when the coefficients do not fit the room or the record
// reaches its equation through a label.
TEST_F(ReadersTest, OwnCurveEquationInOnePass) {
    const int32_t crb = curve();
    const int32_t bare = put(ECB, Data().i(2).i(0));
    struct Case {
        int32_t label;
        std::size_t room;
        bool read;
    };
    const Case cases[] = {
        {ecb_, 48, true}, {ecb_, 64, true},  {ecb_, 47, false}, {bare, 0, true},
        {crb, 48, false}, {cbl_, 48, false}, {0, 48, false},    {pile::top() + 8, 48, false},
    };
    for (const Case& c : cases) {
        const std::size_t reports = db::message_trace().size();
        int32_t d = -9, n = -9;
        double coefficients[8] = {-9, -9, -9, -9, -9, -9, -9, -9};
        EXPECT_EQ(
            read_own_curve_equation_with(BlockReader{}, c.label, c.room, &d, &n, coefficients),
            c.read)
            << c.label << " " << c.room;
        EXPECT_EQ(db::message_trace().size(), reports) << c.label;
        int32_t expected_d = -9, expected_n = -9;
        double expected[8] = {-9, -9, -9, -9, -9, -9, -9, -9};
        if (c.read) {
            EXPECT_EQ(
                read_curve_equation(BlockReader{}, c.label, &expected_d, &expected_n, expected), 0);
        }
        EXPECT_EQ(d, expected_d) << c.label;
        EXPECT_EQ(n, expected_n) << c.label;
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(coefficients[k], expected[k]) << c.label << " " << k;
    }
}

TEST_F(ReadersTest, CountsConstantsAndDerivedValues) {
    const int32_t lst3 = put(LST, Data().i(7).i(8).i(9));
    int32_t n = 1;
    const unsigned char one = 0;
    int32_t empty = 0;
    vlwrec(&n, &one, &empty);
    int32_t kind = LST, st = 0;
    vwrtyp(&empty, &kind, &st);
    const int32_t lim0 = put(LIM, Data().i(0).i(0));
    const int32_t frn =
        put(FRN, Data().i(1).i(101).i(0).i(-1).i(102).i(0).i(1).i(103).i(0).i(1).i(104).i(0));
    Data eca_data = Data().i(4).i(4);
    for (int k = 0; k < 48; ++k)
        eca_data.r(k);
    const int32_t eca = put(ECA, eca_data);
    const int32_t eca_empty = put(ECA, Data().i(0).i(4));
    const int32_t are = put(ARE, Data().i(21).i(0).r(0).r(1));
    struct Case {
        int32_t label;
        std::string key;
        int32_t value;
    };
    const Case cases[] = {
        {lst3, "NBR_CONST", 3},      {empty, "NBR_CONST", 0}, {lim0, "NBR_CONST", 2},
        {frn, "NBR_CONST", 4},       {frn, "DIM_ESPAC", 3},   {eca, "DIM_ESPAC", 3},
        {eca_empty, "DIM_ESPAC", 0}, {are, "DBL__LONG", -1},  {are, "COD_GAUCH", 2},
        {are, "COD_ADJAC", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(int_of(c.label, c.key, &st), c.value) << c.label << " " << c.key;
        EXPECT_EQ(st, 0);
    }
    EXPECT_EQ(real_of(are, "DBL__LONG", &st), -1.0);
    real_of(lst3, "NBR_CONST", &st); // counts are no reals
    EXPECT_EQ(st, 3);
}

TEST_F(ReadersTest, PackedWordsOfLocalRecords) {
    struct Case {
        int32_t word;
        int32_t gauch, adjac;
    };
    const Case edges[] = {{21, 2, 0}, {12, 1, 1}, {33, 3, -1}, {-22, -2, -2}, {45, 4, 5}};
    for (const Case& c : edges) {
        const int32_t are = put(ARE, Data().i(c.word).i(0).r(0).r(1));
        int32_t st = 0;
        EXPECT_EQ(int_of(are, "COD_GAUCH", &st), c.gauch) << c.word;
        EXPECT_EQ(int_of(are, "COD_ADJAC", &st), c.adjac) << c.word;
    }
    // A volume of kind 8 reaches its kind 22 record for COD_GAUCH, but holds COD__BORD itself.
    const int32_t local = put(EVL_LOCAL, Data().i(12).i(501));
    const int32_t evl = put(EVL, Data().i(0).i(local).i(0).i(77).i(0));
    int32_t st = 0;
    EXPECT_EQ(int_of(evl, "COD_GAUCH", &st), 2);
    EXPECT_EQ(int_of(evl, "COD__BORD", &st), 77);
    EXPECT_EQ(int_of(local, "COD__BORD", &st), 0);
    EXPECT_EQ(int_of(evl, "DIM_PARAM", &st), 2);
    EXPECT_EQ(int_of(evl, "UNIT_MULT", &st), 2);
    EXPECT_EQ(int_of(evl, "NBR_CONST", &st), 1);
}

TEST_F(ReadersTest, ArraysCopyTheRecordsBytesOnly) {
    const int32_t lpr = put(LPR, Data().r(0.0).r(0.5).r(1.0));
    put(LPR, Data().r(99.0)); // the next record must not leak into the read
    double p[5] = {-1, -1, -1, -1, -1};
    int32_t st = 0;
    vrddbl(&lpr, "TBD_PARAM", p, &st, 9);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(p[2], 1.0);
    EXPECT_EQ(p[3], -1.0);
    int32_t raw[7] = {};
    vrdint(&lpr, "TBD_PARAM", raw, &st, 9); // the same bytes, as integers
    double second = 0.0;
    std::memcpy(&second, raw + 2, 8);
    EXPECT_EQ(second, 0.5);
}

TEST_F(ReadersTest, RangeReads) {
    const int32_t lst = put(LST, Data().i(11).i(12).i(13).i(14).i(15));
    struct Case {
        int32_t first, count, status;
        std::vector<int32_t> labels;
    };
    const Case cases[] = {
        {4, 2, 0, {14, 15}}, {1, 5, 0, {11, 12, 13, 14, 15}}, {5, 2, 1, {}}, {0, 1, 1, {}},
        {1, 0, 1, {}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> out(6, -1);
        int32_t st = -1;
        vrdcns(&lst, &c.first, &c.count, out.data(), &st);
        EXPECT_EQ(st, c.status) << c.first << "," << c.count;
        for (std::size_t k = 0; k < c.labels.size(); ++k)
            EXPECT_EQ(out[k], c.labels[k]);
        if (c.status != 0) {
            EXPECT_EQ(out[0], -1);
        }
    }
    // A composite curve's constituents through its LCB; a frontier's through its elements.
    const int32_t lcb = put(LCB, Data().i(0).i(0).i(0).i(0).i(-2).i(0).i(0).i(21).i(22).i(23));
    const int32_t lpr = put(LPR, Data().r(0).r(1).r(2).r(3));
    const int32_t scr = put(SCR, Data().i(lpr).i(lcb).i(1).i(0));
    int32_t out[3] = {}, st = -1;
    const int32_t two = 2, three = 3, one = 1;
    vrdcns(&scr, &two, &two, out, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(out[0], 22);
    EXPECT_EQ(out[1], 23);
    const int32_t frn = put(FRN, Data().i(1).i(101).i(7).i(-1).i(102).i(8).i(1).i(103).i(9));
    vrdcns(&frn, &two, &two, out, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(out[0], 102);
    EXPECT_EQ(out[1], 103);
    double params[3] = {};
    vrdpar(&lpr, &two, &three, params, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(params[2], 3.0);
    vrdpar(&scr, &one, &one, params, &st); // a curve has no parameter count
    EXPECT_EQ(st, 2);
    EXPECT_EQ(db::message_trace().back().name, "VRDPAR");
}

TEST_F(ReadersTest, PointAndPatchEquations) {
    const int32_t ept = put(EPT, Data().r(1).r(2).r(3));
    const int32_t pnt = put(PNT, Data().i(0).i(ept).i(0).i(1));
    double xyz[3] = {};
    int32_t d = 0, st = -1;
    vrdept(&pnt, &d, xyz, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(xyz[2], 3.0);
    Data eca_data = Data().i(2).i(2);
    for (int k = 0; k < 12; ++k)
        eca_data.r(k);
    const int32_t eca = put(ECA, eca_data);
    const int32_t cal = put(CAL, Data().i(eca).i(0).r(-1).r(0).r(1).r(0).r(1).i(0));
    const int32_t car = put(CAR, Data().i(0).i(cal).i(0).i(1));
    int32_t nu = 0, nv = 0;
    double c[12] = {};
    vrdeca(&car, &d, &nu, &nv, c, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(nu, 2);
    EXPECT_EQ(nv, 2);
    EXPECT_EQ(c[11], 11.0);
    vrdeca(&pnt, &d, &nu, &nv, c, &st); // a point reaches no patch of two coefficients... but
    EXPECT_EQ(st, 0);                   // its EPT gives counts 1 and 1: readers follow layouts
    EXPECT_EQ(nu, 1);
    const int32_t lst = put(LST, Data().i(1));
    d = -9;
    vrdept(&lst, &d, xyz, &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(d, -9);
    EXPECT_EQ(db::message_trace().back().name, "VRDEPT");
    // A curve equation read as a point: its dimension's worth of coefficients, never the eight
    // triples it holds.
    Data ecb_data = Data().i(3).i(8);
    for (int k = 0; k < 24; ++k)
        ecb_data.r(k + 1);
    const int32_t ecb = put(ECB, ecb_data);
    double room[4] = {0, 0, 0, -7};
    vrdept(&ecb, &d, room, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(d, 3);
    EXPECT_EQ(room[2], 3.0);
    EXPECT_EQ(room[3], -7.0);
    // read_coordinates refuses a dimension beyond its room before copying.
    EXPECT_EQ(pile::read_coordinates(ecb, 2, &d, room), 1);
    EXPECT_EQ(pile::read_coordinates(ept, 3, &d, room), 0);
}

} // namespace
} // namespace qrk::test
