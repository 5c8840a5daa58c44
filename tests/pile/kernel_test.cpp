// Kernel start and end, their failing steps, and the small kernel services.
#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <string>

#include "pile/context_read.h"
#include "pile/kernel.h"
#include "pile/marks.h"
#include "pile/memo.h"
#include "pile/store.h"
#include "platform/database/errors.h"
#include "platform/database/messages.h"
#include "platform/database/queries.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/units.h"

namespace qrk::test {
namespace {

// Runs the kernel's start and end, wkxini and wkxend, with single entries of the step table from
// pile::kernel_steps() replaced by functions that fail or throw. The tests then look at the
// returned status, the pile size and whether the context can still be read. That table and this
// call counter outlive a test, so the fixture resets both around each one. The last two tests do
// without the fixture and cover small services: the base label, the stop poll and the debug level.
int calls = 0;
void failing(int32_t* status) {
    ++calls;
    *status = 7;
}
// Leaves the status unwritten, so the status 1 seen by the caller comes from the barrier.
void throwing(int32_t*) {
    throw std::bad_alloc();
}

class KernelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        int32_t st = 0;
        wkxend(&st);
        calls = 0;
    }
    void TearDown() override {
        // The default steps go back first: otherwise wkxend would run the replacement, and the
        // next test would inherit it.
        pile::kernel_steps() = pile::default_kernel_steps();
        int32_t st = 0;
        wkxend(&st);
    }
    // Reading a tolerance succeeds only while the context is open, which makes it a probe for that
    // state.
    static bool context_open() {
        double v = 0.0;
        return tol::read_real("DDSPANUL", &v) == 0;
    }
};

TEST_F(KernelTest, StartBringsEverythingUpAndEndTakesItDown) {
    const int32_t first = 0;
    int32_t st = -1;
    // Called ahead of the start, with 9 as the length of the name; the start must still succeed
    // and give a mark height of 0.
    vlbmem("LEFT_OVER", &st, 9);
    wkxini(&first, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(pile::allocated_size(), 512000);
    EXPECT_EQ(pile::growth_increment(), 512000);
    EXPECT_EQ(pile::mark_height(), 0);
    double v = 0.0;
    EXPECT_EQ(tol::read_real("DDSPANUL", &v), 0);
    EXPECT_EQ(v, 1e-09);
    EXPECT_EQ(pile::fill_default_side_tolerance(), 0.0005);
    EXPECT_TRUE(pile::fill_side_table_unfilled());
    const int32_t label = 5, mode = 1, type = 1;
    // Gives the memo a nonzero direction, so that the 0 after wkxend shows a real reset.
    wzmemo(&label, &mode, &type);
    EXPECT_NE(pile::memo_direction(), 0);
    wkxend(&st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(pile::allocated_size(), 0);
    EXPECT_EQ(pile::memo_direction(), 0);
    EXPECT_FALSE(context_open());
}

TEST_F(KernelTest, AFailingStepEndsTheStartWithItsStatus) {
    struct Case {
        // Pointer to a member of the step table: it selects which step the loop replaces.
        void (*pile::KernelSteps::*step)(int32_t*);
        int32_t status;
        bool pile_created;
    };
    // The status tells which step failed, from 1 to 4. Only a failing context_start leaves a pile,
    // because pile_start has already run by then; TearDown ends that pile.
    const Case cases[] = {
        {&pile::KernelSteps::system_start, 1, false},
        {&pile::KernelSteps::increment_reset, 2, false},
        {&pile::KernelSteps::pile_start, 3, false},
        {&pile::KernelSteps::context_start, 4, true},
    };
    for (const Case& c : cases) {
        int32_t st = 0;
        wkxend(&st);
        pile::kernel_steps() = pile::default_kernel_steps();
        pile::kernel_steps().*c.step = failing;
        const int32_t first = 0;
        wkxini(&first, &st);
        EXPECT_EQ(st, c.status);
        EXPECT_EQ(pile::allocated_size() != 0, c.pile_created) << c.status;
        EXPECT_FALSE(context_open());
    }
}

TEST_F(KernelTest, EndRunsEveryStepAndReportsAnyFailure) {
    const int32_t first = 0;
    int32_t st = 0;
    wkxini(&first, &st);
    ASSERT_EQ(st, 0);
    // The step's own status 7 comes back from wkxend as 1, and the steps after it still run.
    pile::kernel_steps().database_end = failing;
    wkxend(&st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pile::allocated_size(), 0); // the pile ended after the failure
    EXPECT_FALSE(context_open());         // and the context was closed
}

TEST_F(KernelTest, AStepThatThrowsStopsAtTheBarrierWithStatusOne) {
    struct Case {
        void (*pile::KernelSteps::*step)(int32_t*);
        bool at_start;
        const char* routine;
    };
    const Case cases[] = {
        {&pile::KernelSteps::context_start, true, "WKXINI"},
        {&pile::KernelSteps::pile_end, false, "WKXEND"},
    };
    for (const Case& c : cases) {
        pile::kernel_steps() = pile::default_kernel_steps();
        const int32_t first = 0;
        int32_t st = -1;
        wkxini(&first, &st);
        ASSERT_EQ(st, 0);
        // A start case needs the kernel down again, while an end case needs it running. Both are
        // prepared with the default steps, before the throwing one goes in.
        if (c.at_start)
            wkxend(&st);
        pile::kernel_steps().*c.step = throwing;
        db::clear_message_trace();
        // The counter runs on across cases, so only its difference is compared.
        const int64_t stopped = rt::stopped_exceptions();
        st = -1;
        if (c.at_start)
            wkxini(&first, &st);
        else
            wkxend(&st);
        EXPECT_EQ(st, 1) << c.routine;
        EXPECT_EQ(rt::stopped_exceptions() - stopped, 1) << c.routine;
        const auto trace = db::message_trace();
        ASSERT_FALSE(trace.empty()) << c.routine;
        EXPECT_EQ(trace.back().name, c.routine);
        EXPECT_EQ(trace.back().status, 1);
    }
}

TEST(KernelServices, BaseAndPoll) {
    int32_t label = 0, value = 0, flag = 5;
    int32_t st = 0;
    wdkini(&st);
    wdobas(&label);
    EXPECT_NE(label, 0);
    EXPECT_EQ(wdnerr(&label), 0);
    wdxbas(&value);
    EXPECT_EQ(value, -1111);
    wiarmstop(&flag);
    wistop(&flag);
    EXPECT_EQ(flag, 0);
}

TEST(KernelServices, DebugLevelLineOnlyForANewLevel) {
    std::ostringstream out;
    rt::redirect_unit(rt::standard_output_unit, &out);
    const int32_t zero = 0, three = 3;
    wmdibb(&zero);
    EXPECT_EQ(out.str(), "");
    wmdibb(&three); // entry and exit follow the old level 0: no traces
    EXPECT_EQ(nfndeb(), 3);
    EXPECT_EQ(out.str(), " *** QRK Debug Level = 3 ***\n");
    out.str("");
    wmdibb(&three);
    EXPECT_EQ(out.str(), " Entree dans WMDIBB\n Sortie de WMDIBB\n");
    out.str("");
    // The traces follow the level in force on entry, here 3, so both lines appear although the new
    // level is 0.
    wmdibb(&zero);
    EXPECT_EQ(out.str(), " Entree dans WMDIBB\n *** QRK Debug Level = 0 ***\n Sortie de WMDIBB\n");
    // The stream is local to this test, so the unit must let go of it before it is destroyed.
    rt::redirect_unit(rt::standard_output_unit, nullptr);
    EXPECT_EQ(nfndeb(), 0);
}

} // namespace
} // namespace qrk::test
