// Substitute routines: their lines and statuses.
#include <gtest/gtest.h>

#include <sstream>

#include "pile/substitutes.h"
#include "platform/modeler/trace_stream.h"
#include "platform/runtime/units.h"

namespace qrk::test {
namespace {

// Runs the substitute routines one after another and checks the fixed status and the message each
// leaves. Most messages go to the standard output unit, but the SDSCAS one goes to the modeler
// trace, so both are redirected into local strings first. Each text is compared as a whole at the
// end, so a reordered call or an extra line from a silent routine such as geftmp fails the test.
TEST(Substitutes, LinesAndStatuses) {
    std::ostringstream out;
    rt::redirect_unit(rt::standard_output_unit, &out);
    std::string trace;
    modeler::redirect_trace(&trace);
    int32_t st = -7;
    double v = 0.0;
    bfdwri("X", &v, &st, 1);
    EXPECT_EQ(st, 3);
    bumere("X", &v, &v, &st, 1);
    EXPECT_EQ(st, 2);
    saffic("X", 1);
    svslw1(&v, &v, "X", &st, 1);
    EXPECT_EQ(st, 1);
    sdscas(nullptr, nullptr, nullptr, nullptr);
    // Set to a nonzero value before each call, so that the 0 expected afterwards must have been
    // written by the routine.
    st = 5;
    stmpcn(nullptr, nullptr, &st);
    EXPECT_EQ(st, 0);
    st = 5;
    shcaiv(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &st);
    EXPECT_EQ(st, 0);
    st = 5;
    gaftmp(nullptr, nullptr, nullptr, nullptr, &st);
    EXPECT_EQ(st, 0);
    st = 5;
    geftmp(&st);
    EXPECT_EQ(st, 0);
    effmsg();
    int32_t code = 1;
    vforma("VLRREC", &code, nullptr, nullptr, nullptr, 6, 0);
    // Both redirections point at locals, so they are undone before the test returns and out and
    // trace are destroyed.
    rt::redirect_unit(rt::standard_output_unit, nullptr);
    modeler::redirect_trace(nullptr);
    EXPECT_EQ(trace, " ATTENTION Appel au FAUX  SDSCAS \n");
    EXPECT_EQ(out.str(), " ATTENTION APPEL AU FAUX BFDWRI \n"
                         " ****  ATTENTION APPEL A BUMERE FAUX !!!!!!!! **** \n"
                         " ATTENTION APPEL AU FAUX SAFFIC\n"
                         " ATTENTION APPEL AU FAUX SVSLW1 \n"
                         " **** ATTENTION APPEL AU FAUX VFORMA **** \n");
}

} // namespace
} // namespace qrk::test
