// Reading tolerances, the approximation parameters, the curvature test and the overrides.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "context_fixture.h"
#include "platform/database/scratch_file.h"
#include "platform/math/context.h"
#include "platform/system/constants.h"

namespace qrk::test {
namespace {

using ContextRead = ContextTest;

// Reads a real key through tol::read_real and passes the value on. A failing status is recorded
// against the key's name but does not stop the test, and v starts at -1.0 so that a read which
// wrote nothing would not look like a tolerance.
double real_of(std::string_view key) {
    double v = -1.0;
    EXPECT_EQ(tol::read_real(key, &v), 0) << key;
    return v;
}

int32_t integer_of(std::string_view key) {
    int32_t v = -1;
    EXPECT_EQ(tol::read_integer(key, &v), 0) << key;
    return v;
}

TEST_F(ContextRead, ReaderStatuses) {
    double r = -1.0;
    int32_t i = -1, st = -1;
    // ACORDMAX is an integer key, so the real reader answers 3 and sets the value to zero instead
    // of converting the 15 the next call finds. The last argument is the length of the name.
    scxrdd("ACORDMAX", &r, &st, 8);
    EXPECT_EQ(st, 3);
    EXPECT_EQ(r, 0.0);
    scxrdi("ACORDMAX", &i, &st, 8);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(i, 15);
    // A name the context does not have gives 2, which keeps it apart from the 3 of a key read
    // under the wrong type. Here too the value becomes 0.
    scxrdd("NOSUCHKY", &r, &st, 8);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(r, 0.0);
    scxrdi("DDSPANUL", &i, &st, 8);
    EXPECT_EQ(st, 3);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(db::message_trace().back().name, "SCXRDI");

    // Without a context nothing can be read.
    scxucl(&st);
    // DDSPANUL exists, yet a closed context gives the same status 2 as an unknown name, so a
    // caller cannot tell the two apart by the status.
    scxrdd("DDSPANUL", &r, &st, 8);
    EXPECT_EQ(st, 2);
}

TEST_F(ContextRead, AnglesInRadians) {
    // The factor turns degrees into radians, as the check against pi / 180 below shows: 0.01
    // degrees is about 1.745e-4 radians.
    const double factor = sys::real_constant(4);
    double v = 0.0;
    int32_t st = -1;
    scxrda("DDANGNUL", &v, &st, 8);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(v, 0.01 * factor);
    EXPECT_NEAR(v, 0.01 * std::acos(-1.0) / 180.0, 1e-18);
    // DDSPANUL is a length, not an angle. Until the debug level is raised the reader converts it
    // all the same, to 1e-09 times the factor, and leaves no message. At level 1 the same call is
    // refused with 1001 and a zero value.
    scxrda("DDSPANUL", &v, &st, 8);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(v, 1e-09 * factor);
    EXPECT_TRUE(db::message_trace().empty());

    set_debug_level(1);
    scxrda("DDSPANUL", &v, &st, 8);
    EXPECT_EQ(st, 1001);
    EXPECT_EQ(v, 0.0);
    scxrda("EPSANGG2", &v, &st, 8);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(v, 0.01 * factor);
    const auto trace = db::message_trace();
    // At level 1 both calls leave a record, the successful one with status 0 as well, whereas the
    // two reads before the level was raised left none.
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].name, "SCXRDA");
    EXPECT_EQ(trace[0].status, 1001);
    EXPECT_EQ(trace[1].status, 0);
}

TEST_F(ContextRead, AnOverrideHoldsUntilRestored) {
    const int32_t number = 13;
    const double value = 1e-6;
    // Real parameter 13 is DDSPANUL. The override is addressed by number but seen by name in the
    // reads that follow.
    EXPECT_EQ(wacndb(&number, &value), 0);
    EXPECT_EQ(real_of("DDSPANUL"), 1e-6);
    // The mathematics layer keeps what the context sent.
    EXPECT_EQ(math::spatial_tolerance(), 1e-09);
    // Restoring brings back the value saved when the override was made and empties the list of
    // real overrides, so the count is 0 again.
    walast();
    EXPECT_EQ(real_of("DDSPANUL"), 1e-09);
    EXPECT_EQ(tol::override_count_real(), 0);
}

TEST_F(ContextRead, TwoOverridesRestoreTheFirstValue) {
    const int32_t accuracy = 3, parameter = 2;
    const double first = 50.0, second = 70.0;
    const int32_t order1 = 9, order2 = -1;
    EXPECT_EQ(wacndb(&accuracy, &first), 0);
    // KAMAXLEN goes from 10000 to 50 and then to 70. The second override finds 50 in place, so a
    // restore that ended on the value it replaced would leave 50 instead of 10000.
    EXPECT_EQ(wacndb(&accuracy, &second), 0);
    EXPECT_EQ(wacnit(&parameter, &order1), 0);
    // An order of -1 is accepted, while the next test has -2 refused: -1 is the lowest value the
    // override takes for this parameter.
    EXPECT_EQ(wacnit(&parameter, &order2), 0);
    EXPECT_EQ(real_of("KAMAXLEN"), 70.0);
    EXPECT_EQ(integer_of("ACORDMAX"), -1);
    walast();
    EXPECT_EQ(real_of("KAMAXLEN"), 10000.0);
    EXPECT_EQ(integer_of("ACORDMAX"), 15);
}

TEST_F(ContextRead, RefusedOverridesChangeNothing) {
    const int32_t number = 1;
    // Each accepted override takes a place in the list, even when it changes the same key again.
    // With number 1 alone the loop uses up the capacity, and the key ends at 0.001 times that
    // capacity.
    for (int k = 1; k <= tol::override_capacity; ++k) {
        const double v = 0.001 * k;
        ASSERT_EQ(wacndb(&number, &v), 0);
    }
    const double sixteenth = 1.0;
    // One more than the capacity is refused with 1, and the key keeps the value of the last
    // accepted override.
    EXPECT_EQ(wacndb(&number, &sixteenth), 1);
    EXPECT_EQ(real_of("AKSPACAR"), 0.001 * tol::override_capacity);
    // The list must be emptied here, or the refusals below could come from the full list and not
    // from the bad values.
    walast();

    const double bad_reals[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()};
    // Zero, a negative number, NaN and infinity are each refused, so the key still holds its
    // starting 0.001 afterwards.
    for (double v : bad_reals)
        EXPECT_EQ(wacndb(&number, &v), 1) << v;
    EXPECT_EQ(real_of("AKSPACAR"), 0.001);

    const int32_t parameter = 2, below = -2;
    EXPECT_EQ(wacnit(&parameter, &below), 1);
    EXPECT_EQ(integer_of("ACORDMAX"), 15);
    // A refused override takes no place in either list and, at this debug level, prints nothing.
    EXPECT_EQ(tol::override_count_real() + tol::override_count_integer(), 0);
    EXPECT_EQ(lines(), "");
}

TEST_F(ContextRead, UnknownNumbersAreSaidAtEveryDebugLevel) {
    // Neither 14 among the real parameters nor 6 among the integer ones is known. Both calls
    // return 1 and print a line though the test never raises the debug level. Only the real one
    // repeats the number.
    const int32_t accuracy = 14, parameter = 6, order = 3;
    const double value = 1.0;
    EXPECT_EQ(wacndb(&accuracy, &value), 1);
    EXPECT_EQ(wacnit(&parameter, &order), 1);
    EXPECT_EQ(lines(), " WACNDB: this accuracy is unknown !  14\n"
                       " WACNIT: this parameter is unknown !\n");

    int32_t st = 0;
    scxucl(&st);
    // Dropping the two lines already captured leaves just the message of the closed context for
    // the last check.
    lines_.str("");
    const int32_t known = 13;
    // Number 13 is known, so the refusal comes from reading the old value, which must be saved
    // first: the printed IER = 2 is the real reader's status without a context.
    EXPECT_EQ(wacndb(&known, &value), 1);
    EXPECT_EQ(lines(), " WACNDB: SCXRDD IER =  2\n");
}

TEST_F(ContextRead, DebugLinesOfOverridesAndRestore) {
    set_debug_level(1);
    const int32_t accuracy = 13, parameter = 5, order = 9;
    const double value = 1e-6;
    wacndb(&accuracy, &value);
    wacnit(&parameter, &order);
    walast();
    // The key indexes are looked up by name, so the expected lines do not depend on where the keys
    // stand in the dictionary.
    const std::string d = std::to_string(tol::key_index("DDSPANUL"));
    const std::string v = std::to_string(tol::key_index("AKORDMXV"));
    // The WACNXX line shows the counts before the override is added: 0 and 0 at first, then 0
    // integers and 1 real. Each following line shows the old value saved, 1e-09 and then 15, and
    // the restore lists integers before reals.
    EXPECT_EQ(lines(), " WACNDB: PARNUM, PARVAL  13 1e-06\n"
                       " WACNXX: INCINI, NBINT, NDDBL  1 0 0\n"
                       " WACNDB: NBDBL, DBLVAL, DBLPNT  1 1e-09 " +
                           d +
                           "\n"
                           " WACNIT: PARNUM, PARVAL  5 9\n"
                           " WACNXX: INCINI, NBINT, NDDBL  1 0 1\n"
                           " WACNIT: NBINT, INTVAL, INTPNT  1 15 " +
                           v +
                           "\n"
                           " WALAST: NBINT, NBDBL  1 1\n"
                           " WALAST: IP, INTPNT(IP), INTVAL(IP)  1 " +
                           v +
                           " 15\n"
                           " WALAST: IP, DBLPNT(IP), DBLVAL(IP)  1 " +
                           d + " 1e-09\n");
}

class Parameters : public ContextTest {
  protected:
    int32_t get(int32_t number, double* value) {
        const int32_t mode = 1;
        int32_t st = -1;
        vlparm(&mode, &number, value, &st);
        return st;
    }
    // The mode is a parameter so that a test can also pass one that is neither reading (1) nor
    // setting (2).
    int32_t set(int32_t mode, int32_t number, double value) {
        int32_t st = -1;
        vlparm(&mode, &number, &value, &st);
        return st;
    }
    // Parameter 9 is the one these tests change. It goes back to 21, the value ByNumber expects,
    // so that no test depends on which one ran before it.
    void TearDown() override {
        set(2, 9, 21.0);
        ContextTest::TearDown();
    }
};

TEST_F(Parameters, ByNumber) {
    const std::pair<int32_t, double> served[] = {
        {1, 1.0},   {2, 120.0}, {3, 0.001}, {4, 33.0}, {5, 15.0}, {6, 0.001},
        {7, 0.001}, {9, 21.0},  {10, 0.1},  {11, 0.0}, {12, 0.0},
    };
    for (const auto& [number, expected] : served) {
        double v = -1.0;
        EXPECT_EQ(get(number, &v), 0) << number;
        EXPECT_EQ(v, expected) << number;
    }
    // 8 is a gap inside the served range, 0 and 13 lie just outside its ends. All three give 2 and
    // leave the caller's value alone.
    for (int32_t number : {8, 0, 13}) {
        double v = -5.0;
        EXPECT_EQ(get(number, &v), 2) << number;
        EXPECT_EQ(v, -5.0);
    }
    EXPECT_EQ(set(3, 1, 0.0), 1);
    const auto trace = db::message_trace();
    // The 11 served reads, the 3 refused ones and the call with mode 3 make 15 records: vlparm
    // leaves one for each call, whether it succeeds or not.
    EXPECT_EQ(trace.size(), std::size(served) + 4);
    EXPECT_EQ(trace.back().name, "VLPARM");
    EXPECT_EQ(trace.back().status, 1);
}

TEST_F(Parameters, TheKeptParameterIsTruncated) {
    // The value is cut towards zero: 7.9 becomes 7 and -7.9 becomes -7, where rounding down would
    // give -8.
    EXPECT_EQ(set(2, 9, 7.9), 0);
    double v = 0.0;
    get(9, &v);
    EXPECT_EQ(v, 7.0);
    EXPECT_EQ(set(2, 9, -7.9), 0);
    get(9, &v);
    EXPECT_EQ(v, -7.0);
    // Parameter 3 can be read but not set. NaN and 1e300, which no 32-bit integer can hold, get
    // the same 2, and the kept -7 survives them.
    EXPECT_EQ(set(2, 3, 5.0), 2);
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), 1e300})
        EXPECT_EQ(set(2, 9, bad), 2);
    get(9, &v);
    EXPECT_EQ(v, -7.0);
}

TEST_F(Parameters, OrdersAndNegativeCounts) {
    int32_t order = 0, st = -1;
    vndegm(&order, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(order, 15);

    // The order in V is the one returned.
    const int32_t in_v = 5, nine = 9;
    ASSERT_EQ(wacnit(&in_v, &nine), 0);
    vndegm(&order, &st);
    EXPECT_EQ(order, 9);

    const int32_t count = 3, minus_one = -1;
    // The override accepts -1 as a count; it is the later read of parameter 12, 0 by default, that
    // answers 3.
    ASSERT_EQ(wacnit(&count, &minus_one), 0);
    double v = 0.0;
    EXPECT_EQ(get(12, &v), 3);
}

TEST_F(ContextRead, CurvatureTest) {
    double inverse = 0.0, limit = 0.0, percentage = 0.0;
    int32_t st = -1;
    sepscur(&inverse, &limit, &percentage, &st);
    EXPECT_EQ(st, 0);
    // With the default length limit of 10000, R = 1e8 * 0.125 / 0.001 = 1.25e10. The inverse is 1
    // / R = 8e-11, but the limit stops at 1 / 1e-09 = 1e9 because R lies above it.
    EXPECT_NEAR(inverse, 8e-11, 8e-11 * 1e-15);
    EXPECT_NEAR(limit, 1e9, 1e9 * 1e-15);
    EXPECT_EQ(percentage, 0.02);

    // A shorter length limit: R = 100 * 100 * 0.125 / 0.001 = 1.25e6, below 1 / d.
    const int32_t length = 3;
    const double hundred = 100.0;
    ASSERT_EQ(wacndb(&length, &hundred), 0);
    sepscur(&inverse, &limit, &percentage, &st);
    EXPECT_NEAR(inverse, 8e-7, 8e-7 * 1e-15);
    EXPECT_NEAR(limit, 1.25e6, 1.25e6 * 1e-15);

    scxucl(&st);
    sepscur(&inverse, &limit, &percentage, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(ContextRead, ReadersAreServedByTheCache) {
    // This first read brings the context into the cache, so the file reads are counted only after
    // it.
    real_of("DDSPANUL");
    const int64_t reads = db::scratch_file_reads();
    for (int n = 1; n <= tol::key_count; ++n) {
        const tol::KeyDefault k = tol::key_default(n);
        double r = 0.0;
        int32_t i = 0;
        if (k.type == tol::real_type)
            tol::read_real(k.name, &r);
        else
            tol::read_integer(k.name, &i);
    }
    const int32_t number = 6;
    const double value = 1e-5;
    // Overriding and restoring must also work on the cache alone, as must the curvature test and
    // the order read below.
    wacndb(&number, &value);
    walast();
    double v = 0.0;
    int32_t order = 0, st = 0;
    sepscur(&v, &v, &v, &st);
    vndegm(&order, &st);
    EXPECT_EQ(db::scratch_file_reads(), reads);
}

// The reader remembers the keys it found last: more keys than it remembers, read in turn, give
// their own values, an override shows through a remembered key, and a store opened anew serves
// its keys afresh.
TEST_F(ContextRead, KeysReadInTurnGiveTheirOwnValues) {
    auto check_all = [] {
        // The second pass asks for keys again after all the others have gone by, when a remembered
        // place may have been taken over by another key.
        for (int pass = 0; pass < 2; ++pass)
            for (int n = 1; n <= tol::key_count; ++n) {
                const tol::KeyDefault k = tol::key_default(n);
                if (k.type == tol::real_type)
                    EXPECT_EQ(real_of(k.name), k.real) << k.name;
                else
                    EXPECT_EQ(integer_of(k.name), k.integer) << k.name;
            }
    };
    check_all();
    const int32_t number = 13; // DDSPANUL
    const double value = 1e-5;
    const double before = real_of("DDSPANUL");
    wacndb(&number, &value);
    EXPECT_EQ(real_of("DDSPANUL"), 1e-5);
    walast();
    EXPECT_EQ(real_of("DDSPANUL"), before);
    int32_t st = 0;
    scxucl(&st);
    const int32_t mode = tol::creation_mode;
    wctini(&mode, &st);
    ASSERT_EQ(st, 0);
    check_all();
}

} // namespace
} // namespace qrk::test
