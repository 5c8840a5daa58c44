// Creation of the tolerance context: keys, defaults, the group tree and the values sent to the
// mathematics layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context_fixture.h"
#include "platform/math/context.h"

namespace qrk::test {
namespace {

using ContextKeys = ContextTest;

// The name of a key or group record.
std::string record_name(int32_t record) {
    // The name fills all 8 characters with no room for a terminator, so the string must be built
    // with an explicit length.
    char name[8];
    tol::Value v;
    int32_t st = 0;
    scxurp(&record, name, &v.integer, &v.real, &v.type, &st, 8);
    // A group record is not readable as a key: scxurp answers 700255, and the name is then taken
    // from scxurs, whose member list is dropped. Another failure stays in st and trips the check
    // below.
    if (st == 700255) {
        // scxurs is given no capacity, so the buffer has to hold the largest possible group.
        std::vector<int32_t> m(tol::max_members);
        int32_t count = 0;
        scxurs(&record, name, m.data(), &count, &st, 8);
    }
    EXPECT_EQ(st, 0);
    return std::string(name, 8);
}

// The names come back in the order in which the group stores its members, which is what the tree
// test compares. A member may itself be a group, since record_name handles both kinds.
std::vector<std::string> member_names(int32_t record) {
    std::vector<int32_t> m(tol::max_members);
    char name[8];
    int32_t count = 0, st = 0;
    scxurs(&record, name, m.data(), &count, &st, 8);
    EXPECT_EQ(st, 0);
    std::vector<std::string> names;
    for (int32_t k = 0; k < count; ++k)
        names.push_back(record_name(m[static_cast<std::size_t>(k)]));
    return names;
}

TEST_F(ContextKeys, AnotherModeCreatesNothing) {
    int32_t st = 0;
    // The fixture has already created a context, so it is closed first; otherwise the final status
    // could not show that the refused creation left nothing behind.
    scxucl(&st);
    const int32_t mode = 0;
    wctini(&mode, &st);
    EXPECT_EQ(st, 1);
    scxxci(&st);
    EXPECT_EQ(st, 700305);
}

TEST_F(ContextKeys, Defaults) {
    const std::pair<std::string, double> reals[] = {
        {"KAMAXLEN", 10000.0}, {"DCLNGMAX", 10000.0}, {"DRRACPAR", 1e-06},
        {"DDSPANUL", 1e-09},   {"KPERCENT", 0.02},    {"EPSNK2GR", 0.01},
    };
    for (const auto& [key, expected] : reals) {
        double v = 0.0;
        EXPECT_EQ(tol::read_real(key, &v), 0) << key;
        // Exact equality is intended: a default must come back as the very double written in the
        // table, without rounding on the way.
        EXPECT_EQ(v, expected) << key;
    }
    int32_t order = 0;
    EXPECT_EQ(tol::read_integer("ACORDMAX", &order), 0);
    EXPECT_EQ(order, 15);

    double general[6], parameters[4];
    wcxgen(general);
    wcxprm(parameters);
    // The fifth and sixth values are the same as the KAMAXLEN and KPERCENT defaults checked above.
    EXPECT_EQ(std::vector<double>(general, general + 6),
              (std::vector<double>{0.001, 0.01, 0.01, 0.01, 10000.0, 0.02}));
    EXPECT_EQ(std::vector<double>(parameters, parameters + 4), std::vector<double>(4, 0.01));
}

TEST_F(ContextKeys, EveryKeyIsReadWithItsTypeOnly) {
    // Keys are numbered from 1, so the loop includes key_count itself.
    for (int n = 1; n <= tol::key_count; ++n) {
        const tol::KeyDefault k = tol::key_default(n);
        double r = -1.0;
        int32_t i = -1;
        if (k.type == tol::integer_type) {
            EXPECT_EQ(tol::read_integer(k.name, &i), 0) << k.name;
            EXPECT_EQ(i, k.integer) << k.name;
            // Asking for a key with the wrong type gives status 3 rather than a converted value.
            EXPECT_EQ(tol::read_real(k.name, &r), 3) << k.name;
        } else {
            EXPECT_EQ(tol::read_real(k.name, &r), 0) << k.name;
            EXPECT_EQ(r, k.real) << k.name;
            EXPECT_EQ(tol::read_integer(k.name, &i), 3) << k.name;
        }
    }
}

TEST_F(ContextKeys, TheTreeKeepsTheTablesOrder) {
    const int32_t root = tol::current_context();
    EXPECT_EQ(member_names(root), (std::vector<std::string>{"FAMILDEC", "FAMILLIS", "FAMILDIG",
                                                            "FAMILDIV", "FAMILKAV"}));
    int32_t record = 0;
    // Reading a group's name as an integer yields its record number, which member_names can then
    // open.
    ASSERT_EQ(tol::read_integer("FAMILLIS", &record), 0);
    EXPECT_EQ(member_names(record),
              (std::vector<std::string>{"SFAPPCRB", "SFLISCRB", "SFAPPCAR", "SFLISCAR"}));
    // SFDIVDST and KAVRIN01 are not direct members of the root, yet they are read by name alone,
    // without walking down the tree.
    ASSERT_EQ(tol::read_integer("SFDIVDST", &record), 0);
    EXPECT_EQ(member_names(record), (std::vector<std::string>{"DDPARNUL", "DDSPANUL", "DDANGNUL",
                                                              "DDCRVNUL", "DDAIRNUL", "DDVOLNUL"}));
    ASSERT_EQ(tol::read_integer("KAVRIN01", &record), 0);
    EXPECT_EQ(member_names(record), (std::vector<std::string>{"KAEPSDIS", "EPSANGG1", "EPSANGN1",
                                                              "EPSANGG2", "KAMAXLEN", "KPERCENT"}));
}

TEST_F(ContextKeys, TheMathematicsLayerHoldsTheContextsValues) {
    struct Slot {
        std::string key;
        int slot;
    };
    // Together the two tables name each slot from 1 to 22 once, so a key that moves to another
    // slot must be changed here too.
    const Slot reals[] = {{"ACSPACRB", 1},  {"PTVARANG", 2},  {"PTVARRAY", 3},  {"DDSPANUL", 12},
                          {"DDPARNUL", 13}, {"DADERNUL", 14}, {"DDANGNUL", 15}, {"DRRACSPA", 16},
                          {"CBVARTGT", 17}, {"CBVARCRB", 18}, {"CBVARNOR", 19}, {"PAPASPAR", 22}};
    const Slot integers[] = {{"ACORDMIN", 4},  {"ACORDMAX", 5}, {"LCNBRPAS", 6},  {"LCINCORD", 7},
                             {"PAFLGDEC", 8},  {"ACNBRCRB", 9}, {"DANBRITP", 10}, {"DANBRITR", 11},
                             {"ENNBRCRB", 20}, {"ENNBRCTR", 21}};
    for (const Slot& s : reals) {
        double v = 0.0;
        tol::read_real(s.key, &v);
        EXPECT_EQ(math::context_real(s.slot), v) << s.key;
        // A slot has both an integer and a real side; the side its key does not use must stay
        // zero, which catches a value sent with the wrong type.
        EXPECT_EQ(math::context_integer(s.slot), 0) << s.key;
    }
    for (const Slot& s : integers) {
        int32_t v = 0;
        tol::read_integer(s.key, &v);
        EXPECT_EQ(math::context_integer(s.slot), v) << s.key;
        EXPECT_EQ(math::context_real(s.slot), 0.0) << s.key;
    }
    EXPECT_EQ(math::spatial_tolerance(), 1e-09);
    EXPECT_EQ(math::parametric_tolerance(), 1e-08);

    // One entry short of the 22 slots is refused with status 1. The arrays hold zeros, so a
    // partial copy would show as a spatial tolerance of 0 instead of 1e-09.
    const int32_t count = 21;
    int32_t ints[22] = {}, st = 0;
    double values[22] = {};
    mcxcom(&count, ints, values, &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(math::spatial_tolerance(), 1e-09);
}

TEST_F(ContextKeys, AContextIsSentOncePerOpening) {
    const int32_t count = math::context_size;
    int32_t ints[math::context_size] = {}, st = 1;
    double values[math::context_size] = {};
    // Zeros are written straight into the mathematics layer, behind the context's back, as a
    // marker: if the context were sent again, the spatial tolerance would return to 1e-09.
    mcxcom(&count, ints, values, &st);
    ASSERT_EQ(st, 0);

    const int32_t root = tol::current_context();
    scxcom(&root, &st);
    EXPECT_EQ(st, 0);
    // The call succeeds but sends nothing, because the creation in SetUp already sent this
    // context; the zero marker survives.
    EXPECT_EQ(math::spatial_tolerance(), 0.0);
    const auto trace = db::message_trace();
    ASSERT_FALSE(trace.empty());
    // The call leaves a trace entry even though its status is 0; SetUp cleared the trace, so the
    // entry does not come from the creation.
    EXPECT_EQ(trace.back().name, "SCXCOM");
    EXPECT_EQ(trace.back().status, 0);

    // A new file numbers its records afresh, so its default context is sent again.
    scxucl(&st);
    const int32_t mode = tol::creation_mode;
    wctini(&mode, &st);
    EXPECT_EQ(st, 0);
    // The new context gets the same record number as the old one. Comparing numbers alone would
    // therefore skip the sending and leave the zeros in place, so closing has to forget what was
    // sent.
    EXPECT_EQ(tol::current_context(), root);
    EXPECT_EQ(math::spatial_tolerance(), 1e-09);
}

TEST_F(ContextKeys, ASecondCreationAppendsANewCurrentContext) {
    const int32_t first = tol::current_context();
    const int32_t mode = tol::creation_mode;
    int32_t st = 1;
    wctini(&mode, &st);
    EXPECT_EQ(st, 0);
    // The first context is not closed, so the new records follow the existing ones and the current
    // context gets a higher number.
    EXPECT_GT(tol::current_context(), first);
    double v = 0.0;
    EXPECT_EQ(tol::read_real("DDSPANUL", &v), 0);
    EXPECT_EQ(v, 1e-09);
}

} // namespace
} // namespace qrk::test
