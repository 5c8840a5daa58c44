// The connector's messages under QRKDUMP and its status mapping.
#include "fog/fog_test_support.h"

namespace qrk::fog::test {
namespace {

TEST(FogStatusToCode, MapsInternalStatuses) {
    // Only 0, 1 and 6 have codes of their own here; the other statuses tried, a negative one
    // included, give 2.
    const int32_t cases[][2] = {{0, 0}, {1, 4}, {6, 3}, {5, 2}, {2, 2}, {-1, 2}};
    for (const auto& [status, code] : cases)
        EXPECT_EQ(FogStatusToCode(status), code) << status;
}

TEST_F(FogTest, MessagesFollowQrkdump) {
    struct Case {
        const char* dump;
        int32_t bug, test;
    };
    // The setting has to match in full: a trailing space turns the messages off, as does leaving
    // it unset.
    for (const Case c : {Case{"TEST_MESSAGES", 0, 1}, Case{"BUG_MESSAGES", 1, 0},
                         Case{nullptr, 0, 0}, Case{"BUG_MESSAGES ", 0, 0}}) {
        DumpSetting dump(c.dump);
        // The trace is shared by the cases, so it is emptied before each.
        trace_.clear();
        EXPECT_EQ(PrintBugMessage("bug\n"), c.bug);
        EXPECT_EQ(PrintTestMessage("test\n"), c.test);
        // A printed message gets one more newline after its own.
        const std::string expected =
            std::string(c.bug ? "bug\n\n" : "") + std::string(c.test ? "test\n\n" : "");
        EXPECT_EQ(trace_, expected) << (c.dump ? c.dump : "unset");
    }
}

} // namespace
} // namespace qrk::fog::test
