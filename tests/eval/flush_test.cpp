// The end-of-operation flush: every memo emptied, the conversion memo freed, and a pile label
// reused after a mark release evaluated afresh.
#include "eval/flush.h"

#include "eval/dispatch.h"
#include "eval/memo_registry.h"
#include "eval/operator_road_fixture.h"
#include "pile/marks.h"
#include "pile/memo.h"
#include "platform/database/messages.h"

namespace qrk::test {
namespace {

class Flush : public OperatorTest {
  protected:
    static std::array<double, 3> point_at(int32_t curve, double t) {
        std::array<double, 18> out{};
        const double tol = 1e-8;
        const int32_t order = 0, selector = 0;
        int32_t st = -1;
        spomg1(&curve, &t, &tol, &order, &selector, out.data(), &st);
        EXPECT_EQ(st, 0);
        return {out[0], out[1], out[2]};
    }
};

TEST_F(Flush, ReusedLabelIsEvaluatedAfresh) {
    int32_t st = 0;
    vlbmem("TEST", &st, 4);
    const int32_t first = pile_curve({0, 0, 0, 1, 0, 0});
    EXPECT_EQ(point_at(first, 0.5), (std::array<double, 3>{0.5, 0, 0}));
    vlbbak("TEST", &st, 4);
    sidini(&st);
    EXPECT_EQ(st, 0);
    vlbmem("TEST", &st, 4);
    const int32_t second = pile_curve({0, 5, 0, 0, 0, 2});
    ASSERT_EQ(second, first);
    EXPECT_EQ(point_at(second, 0.5), (std::array<double, 3>{0, 5, 1}));
    vlbbak("TEST", &st, 4);
}

TEST_F(Flush, FreesTheConversionMemoAndRepeats) {
    const int32_t mode = 1;
    ASSERT_EQ(wzopen(&mode), 1);
    ASSERT_NE(pile::memo_direction(), 0);
    int32_t st = -1;
    sidini(&st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(pile::memo_direction(), 0);
    st = -1;
    sidini(&st);
    EXPECT_EQ(st, 0);
    // The owners that keep the second-derivative factors and the composite memos are emptied too.
    bool factor_owner = false;
    for (std::size_t i = 0; i < eval::memo_owner_count(); ++i)
        factor_owner = factor_owner || eval::memo_owner_name(i) == "SSD2AC";
    EXPECT_TRUE(factor_owner);
}

// Emptying a memo that holds nothing is passed over, except where its debug line shows it.
TEST_F(Flush, AtDebugLevelTwoTheLinesDoNotDependOnWhatTheMemosHold) {
    const int32_t level_option = 2;
    int32_t level = 2, st = 0;
    acinit(&level_option, &level);
    sidini(&st);
    out_.str("");
    sidini(&st);
    const std::string idle = out_.str();
    const int32_t curve = pile_curve({0, 0, 0, 1, 2, 0});
    EXPECT_EQ(point_at(curve, 0.5), (std::array<double, 3>{0.5, 1, 0}));
    out_.str("");
    sidini(&st);
    const std::string busy = out_.str();
    level = 0;
    acinit(&level_option, &level);
    EXPECT_EQ(st, 0);
    EXPECT_NE(idle.find("ON DESTOCKE"), std::string::npos);
    EXPECT_EQ(busy, idle);
}

// An owner that cannot empty its memo, and one registered after it that must still be called.
int32_t failing_calls = 0;
int32_t later_calls = 0;
bool fail_now = false;
int32_t failing_owner() {
    ++failing_calls;
    return fail_now ? 3 : 0;
}
int32_t later_owner() {
    ++later_calls;
    return 0;
}
const bool registered = eval::register_memo_owner("TESTFAIL", &failing_owner) &&
                        eval::register_memo_owner("TESTLATER", &later_owner);

TEST_F(Flush, AFailingOwnerStopsNoOtherAndGivesStatusOne) {
    ASSERT_TRUE(registered);
    fail_now = true;
    db::clear_message_trace();
    const int32_t before = later_calls;
    int32_t st = 0;
    sidini(&st);
    fail_now = false;
    EXPECT_EQ(st, 1);
    EXPECT_EQ(later_calls, before + 1);
    const auto trace = db::message_trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().name, "SIDINI");
    EXPECT_EQ(trace.back().status, 1);
}

} // namespace
} // namespace qrk::test
