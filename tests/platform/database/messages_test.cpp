// Message service: the bounded trace and its silencing around a call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// Names of every length come back whole and trimmed, also when the ring's slots are taken again
// by a name much shorter or longer than the one they held.
TEST(Messages, NamesOfAnyLengthComeBackWhole) {
    const std::vector<std::string> names{"A",
                                         std::string(55, 'B'),
                                         std::string(56, 'C'),
                                         std::string(57, 'D'),
                                         "Coordinates::Complete_W_ARR_IMAGES",
                                         std::string(300, 'E') + "F"};
    db::clear_message_trace();
    for (std::size_t round = 0; round < db::trace_capacity; ++round)
        for (std::size_t k = 0; k < names.size(); ++k) {
            // Each round moves the names one slot on, and pads some with blanks to trim.
            const std::string& name = names[(k + round) % names.size()];
            const std::string passed = round % 2 == 0 ? name : name + "   ";
            const auto status = static_cast<int32_t>(round * names.size() + k);
            aermsg(passed.data(), &status, static_cast<int>(passed.size()));
        }
    const auto trace = db::message_trace();
    ASSERT_EQ(trace.size(), db::trace_capacity);
    for (const db::MessageReport& r : trace) {
        const auto k = static_cast<std::size_t>(r.status) % names.size();
        const auto round = static_cast<std::size_t>(r.status) / names.size();
        EXPECT_EQ(r.name, names[(k + round) % names.size()]) << r.status;
    }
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
