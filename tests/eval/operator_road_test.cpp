// The road of an operator call: its mark, its flushes, its option checks and its end report.
#include "eval/operator_road.h"

#include "eval/operator_road_fixture.h"
#include "pile/marks.h"
#include "pile/memo.h"
#include "platform/database/messages.h"

namespace qrk::test {
namespace {

class Road : public OperatorTest {};

TEST_F(Road, MarkAndFlushesOnEveryExit) {
    // The height is taken as a baseline, so the checks below hold whatever marks are already
    // stacked.
    const int32_t height = pile::mark_height();
    const int32_t mode = 1;
    {
        eval::OperatorRoad road({.mark = "ROADTEST"});
        EXPECT_EQ(pile::mark_height(), height + 1);
        // The stacked mark is blank-padded to 16 characters: 8 letters and 8 spaces here.
        EXPECT_EQ(pile::stacked_marks().back(), "ROADTEST        ");
        // This sets the memo direction, so the zero read after the block shows that the road's
        // destructor flushed it.
        ASSERT_EQ(wzopen(&mode), 1);
    }
    EXPECT_EQ(pile::mark_height(), height);
    EXPECT_EQ(pile::memo_direction(), 0);
    // Without an exit flush the conversion memo stays for the caller.
    {
        eval::OperatorRoad road({.flush_on_entry = false, .flush_on_exit = false});
        ASSERT_EQ(wzopen(&mode), 1);
    }
    EXPECT_NE(pile::memo_direction(), 0);
    {
        // Relies on the memo left set by the block before: with default options, the flush on
        // entry must already have cleared it.
        eval::OperatorRoad road({});
        EXPECT_EQ(pile::memo_direction(), 0);
    }
}

TEST_F(Road, ReportsAnErrorResultAtDebugLevel) {
    const int32_t level = 1;
    wmdibb(&level);
    {
        eval::OperatorRoad road({.report = "ROADTEST"});
        road.finish(eval::error_result(1500));
    }
    {
        eval::OperatorRoad road({.report = "ROADTEST"});
        road.finish(eval::error_result(-11117));
    }
    const int32_t off = 0;
    wmdibb(&off);
    const std::string text = out_.str();
    EXPECT_NE(text.find(" EN SORTIE DE ROADTEST ***"), std::string::npos) << text;
    // First and last match coincide, so just one of the two results, 1500 and -11117, was
    // reported; the check above rules out both searches returning npos.
    EXPECT_EQ(text.find(" EN SORTIE DE ROADTEST ***"), text.rfind(" EN SORTIE DE ROADTEST ***"));
}

TEST_F(Road, OptionSetChecks) {
    // Identifier 0 stands for no options and is accepted, whereas a point passed as the set gives
    // 1500, like an unsupported option.
    EXPECT_EQ(eval::check_option_set(0, 60300), 0);
    EXPECT_EQ(eval::check_option_set(options({{"CODE_ORDER", 1002}, {"IMAGE", 1}}), 60300), 0);
    EXPECT_EQ(eval::check_option_set(options({{"SIDE_SWEEPING", 1}}), 60300), 1500);
    EXPECT_EQ(eval::check_option_set(point({1.0}), 60300), 1500);
    int32_t value = 0;
    const int32_t set = options({{"IMAGE", 1}});
    EXPECT_TRUE(eval::read_integer_option(set, "IMAGE", &value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(eval::read_integer_option(set, "CODE_ORDER", &value));
    EXPECT_FALSE(eval::read_integer_option(0, "IMAGE", &value));
}

} // namespace
} // namespace qrk::test
