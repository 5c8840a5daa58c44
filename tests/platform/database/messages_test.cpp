// Message service: the bounded trace and its silencing around a call.
#include <gtest/gtest.h>

#include "platform/database/messages.h"

namespace qrk::test {
namespace {

TEST(Messages, TraceKeepsTheMostRecentReports) {
    db::clear_message_trace();
    for (int32_t k = 1; k <= static_cast<int32_t>(db::trace_capacity) + 10; ++k)
        aermsg("ROUTINE ", &k, 8);
    const auto trace = db::message_trace();
    ASSERT_EQ(trace.size(), db::trace_capacity);
    EXPECT_EQ(trace.front().status, 11);
    EXPECT_EQ(trace.back().name, "ROUTINE");
}

TEST(Messages, ReportingCanBeSilencedAndRestored) {
    db::clear_message_trace();
    const int32_t save = -2, set = 4;
    int32_t saved = -1, off = 0, status = 7;
    acinit(&save, &saved);
    EXPECT_EQ(saved, 1);
    acinit(&set, &off);
    aermsg("SILENT", &status, 6);
    EXPECT_TRUE(db::message_trace().empty());
    acinit(&set, &saved);
    aermsg("HEARD", &status, 5);
    ASSERT_EQ(db::message_trace().size(), 1u);
    EXPECT_EQ(db::message_trace().back().name, "HEARD");
}

} // namespace
} // namespace qrk::test
